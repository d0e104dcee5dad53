/*
 * Opens the host's database session and writes into it the rows that describe the connection.
 * AbreSessaoHost gives a session already set up for the company, and GravaSessaoBDE then works on
 * such a session.
 */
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
  // Runs before the session is handed out; if it raises, the unique_ptr destroys the session and
  // the caller gets none.
  sessao->Execute("BEGIN QUELM.SET_NLS_PARAMETERS; QUELM.PKG_QUELM.SET_EMPRESA(:empresa); END;",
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
  // One block: the rows go in one round trip, all of them or none.
  std::string bloco = "BEGIN\n";
  std::vector<db::BindValue> binds;
  double ordem = 0;
  for (const auto& [nome, valor] : linhas) {
    // The number goes up before use and loses its decimals, so the first row binds NAME_1,
    // C_VALUE_1 and N_VALUE_1.
    const std::string n = std::to_string(static_cast<int>(++ordem));
    bloco += "  INSERT INTO QUELM.QUELM_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:NAME_" + n + ", :C_VALUE_" + n +
             ", :N_VALUE_" + n + ");\n";
    binds.push_back({"NAME_" + n, db::TFieldType::ftString, std::string(nome)});
    binds.push_back({"C_VALUE_" + n, db::TFieldType::ftString, valor});
    // The row's place in `linhas` is its N_VALUE: the language row, third, gets 3.
    binds.push_back({"N_VALUE_" + n, db::TFieldType::ftFloat, ordem});
  }
  sessao.Execute(bloco + "END;", binds);
}
