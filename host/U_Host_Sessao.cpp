#include "host/U_Host_Sessao.h"

#include "platform/db/dbtables.h"
#include "platform/rtl/classes.h"

std::unique_ptr<db::Session> AbreSessaoHost(const TConexaoHost& c) {
  rtl::TStringList params;
  params.Add("SERVER NAME=" + c.Servidor);
  params.Add("USER NAME=" + c.Usuario);
  params.Add("PASSWORD=" + c.Senha);
  params.Add("LOCK WAIT=" + std::to_string(c.EsperaBloqueio));
  std::unique_ptr<db::Session> sessao = db::OpenSession(db::ConnectParamsFromParams(params));
  sessao->Execute("BEGIN QUELM.SET_NLS_PARAMETERS; END;", {});
  sessao->Execute("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(:empresa); END;",
                  {{"empresa", db::TFieldType::ftFloat, static_cast<double>(c.Empresa)}});
  return sessao;
}

void GravaSessaoBDE(db::Session& sessao, const TConexaoHost& c) {
  const std::pair<const char*, std::string> linhas[] = {
      {"*BDE*SERVER NAME", c.Servidor},
      {"*BDE*USER NAME", c.Usuario},
      {"*BDE*LANGUAGE", std::to_string(c.Idioma)},
      {"*BDE*DEFAULT COMPANY", std::to_string(c.Empresa)},
  };
  double ordem = 0;
  for (const auto& [nome, valor] : linhas)
    sessao.Execute("INSERT INTO QUELM.QUELM_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:NAME, :C_VALUE, :N_VALUE)",
                   {{"NAME", db::TFieldType::ftString, std::string(nome)},
                    {"C_VALUE", db::TFieldType::ftString, valor},
                    {"N_VALUE", db::TFieldType::ftFloat, ++ordem}});
}
