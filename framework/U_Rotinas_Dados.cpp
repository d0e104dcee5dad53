// The global data routines: small lookups through short-lived queries on
// "Data_Base".
#include <exception>

#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/print/picture.h"
#include "platform/ui/forms.h"
#include "platform/rtl/sysutils.h"

namespace {

constexpr const char* kDataBase = "Data_Base";

bool IdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IdentChar(char c) { return IdentStart(c) || (c >= '0' && c <= '9') || c == '$' || c == '#'; }

// NAME or SCHEMA.NAME (at most three parts), nothing else.
bool PlainName(std::string_view s) {
  if (s.empty()) return false;
  int parts = 1;
  bool start = true;
  for (char c : s) {
    if (c == '.') {
      if (start || ++parts > 3) return false;
      start = true;
    } else if (start ? IdentStart(c) : IdentChar(c)) {
      start = false;
    } else {
      return false;
    }
  }
  return !start;
}

[[noreturn]] void InvalidName(std::string_view s) {
  throw rtl::Exception("Identificador inválido: \"" + std::string(s) + "\"");
}

std::string CheckName(std::string_view s) {
  if (!PlainName(s)) InvalidName(s);
  return std::string(s);
}

// "*" or a comma-separated list of names (blanks around them allowed).
std::string CheckColumns(std::string_view s) {
  if (rtl::Trim(s) == "*") return std::string(s);
  size_t from = 0;
  while (true) {
    const size_t comma = s.find(',', from);
    const std::string item = rtl::Trim(s.substr(from, comma == std::string_view::npos ? s.npos : comma - from));
    if (!PlainName(item)) InvalidName(s);
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  return std::string(s);
}

// A query on "Data_Base" with the lines given.
struct Consulta {
  db::TQuery q;
  explicit Consulta(std::initializer_list<std::string> linhas) {
    q.SetDatabaseName(kDataBase);
    rtl::TStringList sql;
    for (const std::string& l : linhas) sql.Add(l);
    q.SetSQL(sql);
  }
  db::TParam* Param(std::string_view name) { return q.ParamByName(name); }
};

std::unique_ptr<Consulta> ConsultaChave(std::string_view tabela, std::string_view campo, std::string_view campoChave,
                                        std::string_view condicao) {
  const std::string linha1 = "SELECT " + CheckColumns(campo) + " FROM " + CheckName(tabela) + " WHERE " +
                             CheckName(campoChave) + " = :1";
  if (condicao.empty()) return std::make_unique<Consulta>(std::initializer_list<std::string>{linha1});
  return std::make_unique<Consulta>(
      std::initializer_list<std::string>{linha1, "AND (" + std::string(condicao) + ")"});
}

}  // namespace

rtl::Variant PegaCampo(std::string_view tabela, std::string_view campo, std::string_view campoChave,
                       std::string_view condicao, const rtl::Variant& valor) {
  auto c = ConsultaChave(tabela, campo, campoChave, condicao);
  c->Param("1")->SetAsString(rtl::VarToStr(valor));
  c->q.Open();
  if (c->q.IsEmpty()) return rtl::Null;
  return c->q.Fields(0)->Value();
}

std::unique_ptr<db::TParams> PegaRegistro(std::string_view tabela, std::string_view campo,
                                          std::string_view campoChave, std::string_view condicao,
                                          const rtl::Variant& valor) {
  auto c = ConsultaChave(tabela, campo, campoChave, condicao);
  c->Param("1")->SetValue(valor);
  c->q.Open();
  if (c->q.IsEmpty()) return nullptr;
  auto params = std::make_unique<db::TParams>();
  for (int i = 0; i < c->q.FieldCount(); ++i) {
    const db::TField* f = c->q.Fields(i);
    db::TParam* p = params->CreateParam(f->DataType(), f->FieldName(), db::ptInputOutput);
    p->SetValue(rtl::Variant(f->IsNull() ? std::string() : f->AsString()));
  }
  return params;
}

rtl::Variant PegaConfig(std::string_view coluna) {
  Consulta c{"SELECT " + CheckName(coluna) + " FROM QUELM.CONFIG_QUELM"};
  c.q.Open();
  if (c.q.IsEmpty()) return rtl::Null;
  return c.q.FieldByName(coluna)->Value();
}

rtl::Variant EmpresaAtual() {
  Consulta c{"select QUELM.PKG_QUELM.Get_Empresa EMPRESA from dual"};
  c.q.Open();
  const db::TField* f = c.q.FieldByName("EMPRESA");
  return rtl::Variant(f->IsNull() ? 0 : static_cast<int>(f->AsInteger()));
}

std::string UsuarioAtual() {
  Consulta c{"SELECT USER \"USER\" FROM DUAL"};
  c.q.Open();
  return c.q.FieldByName("USER")->AsString();
}

std::string NomeEmpresa(double codigoEmpresa) {
  if (codigoEmpresa <= 0) return "<Todas>";
  Consulta c{"select RAZAO_SOCIAL NOME from QUELM_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"};
  c.Param("empresa")->SetAsFloat(codigoEmpresa);
  c.q.Open();
  return rtl::AnsiUpperCase(c.q.FieldByName("NOME")->AsString());
}

std::string RamoAtividadeEmpresa(double codigoEmpresa) {
  Consulta c{"SELECT RAMO_ATIVIDADE FROM QUELM_FIS.EMPRESA ", " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA "};
  c.Param("CODIGO_EMPRESA")->SetAsFloat(codigoEmpresa);
  c.q.Open();
  return c.q.FieldByName("RAMO_ATIVIDADE")->AsString();
}

std::unique_ptr<prn::TPicture> LogotipoEmpresa() {
  try {
    Consulta c{"SELECT LOGOTIPO FROM QUELM_FIS.EMPRESA", " WHERE CODIGO_EMPRESA = QUELM.PKG_QUELM.GET_EMPRESA"};
    c.q.Open();
    if (c.q.IsEmpty()) return nullptr;
    const db::TField* f = c.q.FieldByName("LOGOTIPO");
    if (f->IsNull()) return nullptr;
    auto logo = std::make_unique<prn::TPicture>();
    logo->LoadFromBytes(f->AsString());
    if (logo->Empty()) return nullptr;
    return logo;
  } catch (const std::exception&) {
    return nullptr;
  }
}

double ProximoSequencial(std::string_view sequencia) {
  const std::string nome = rtl::Trim(sequencia);
  try {
    Consulta c{"SELECT " + CheckName(nome) + ".NEXTVAL SEQUENCIAL FROM DUAL"};
    c.q.Open();
    return c.q.FieldByName("SEQUENCIAL")->AsFloat();
  } catch (const std::exception&) {
    std::throw_with_nested(rtl::Exception("Sequence " + nome + " não existe!"));
  }
}

rtl::TDateTime DataHoraServidor() {
  Consulta c{"SELECT SYSDATE \"Data\" FROM DUAL"};
  c.q.Open();
  return c.q.FieldByName("Data")->AsDateTime();
}

bool PossuiRole(std::string_view role) {
  Consulta c{"SELECT name USERNAME, user# USER_ID",
             "    FROM sys.user$",
             "    WHERE exists (select * from sys.sysauth$ privs, sys.user$ role",
             "                          where privs.grantee# = user$.user#",
             "                            and privs.privilege# = role.user#",
             "                            and role.name = :ROLE)",
             "      AND name = USER"};
  c.Param("ROLE")->SetAsString(role);
  c.q.Open();
  return !c.q.IsEmpty();
}

bool CategoriaPedidoAtiva(double codigo) {
  if (codigo == 0) return true;
  Consulta c{" Select Ativa ", "   from quelm_ven.categoria_pedido ",
             "  where sequencial_categoria_pedido = :sequencial_categoria_pedido"};
  c.Param("sequencial_categoria_pedido")->SetAsFloat(codigo);
  c.q.Open();
  if (c.q.IsEmpty()) {
    c.q.Close();
    ui::Application->MessageBox("Categoria não cadastrada!", "Atenção", ui::MB_OK | ui::MB_ICONWARNING);
    return false;
  }
  const bool desativada = c.q.FieldByName("Ativa")->AsInteger() == 0;  // a Null reads as 0
  c.q.Close();
  if (desativada) {
    ui::Application->MessageBox("Atenção! Esta categoria está desativada!", "Atenção", ui::MB_OK | ui::MB_ICONERROR);
    return false;
  }
  return true;
}

double LayoutExportacaoAtivo(double codigo) {
  Consulta c{"SELECT ativo FROM quelm_ven.layout_exp WHERE id_layout_exp = :id_layout_exp"};
  c.Param("id_layout_exp")->SetAsFloat(codigo);
  c.q.Open();
  if (c.q.IsEmpty()) return 0;
  const db::TField* f = c.q.FieldByName("ativo");
  return f->IsNull() ? 0 : f->AsFloat();
}

std::string LeParametrosSessaoBDE() {
  Consulta c{"select * from quelm.quelm_session where name like '*BDE*%' order by n_value"};
  c.q.Open();
  std::string texto;
  for (c.q.First(); !c.q.Eof(); c.q.Next())
    texto += SubstituiTexto(c.q.FieldByName("name")->AsString(), "*BDE*", "") + "=" +
             c.q.FieldByName("c_value")->AsString() + "\r\n";
  return texto;
}

std::string ParametrosSessaoBDE() {
  const std::string texto = LeParametrosSessaoBDE();
  Consulta c{"delete quelm.quelm_session where name like '*BDE*%'"};
  c.q.ExecSQL();
  return texto;
}
