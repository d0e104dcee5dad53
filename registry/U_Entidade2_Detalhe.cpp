#include "registry/U_Entidade2_Detalhe.h"

#include <memory>
#include <string_view>
#include <vector>

#include "framework/C_Pesquisa.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/U_Rotinas.h"
#include "platform/br/checkdoc.h"
#include "platform/db/dbtables.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_CEP.h"
#include "registry/U_CepCadastro.h"
#include "registry/U_Entidade2_Regras.h"
#include "registry/U_SEFAZ.h"

TF_Entidade2_Detalhe* F_Entidade2_Detalhe = nullptr;
TEntidade Entidade;
std::function<void(TF_Entidade2_Detalhe&, const std::string&, const std::string&)>
    TF_Entidade2_Detalhe::AtualizaDocumentoPecuarista;

namespace {

constexpr const char* kDataBase = "Data_Base";
constexpr const char* kMascaraCEP = "00000\\-000;1;_";
constexpr const char* kCepExterior = "00000-000";
constexpr const char* kFalhaCommit = "Problemas ao confirmar as alterações no Banco.\rAs alterações foram descartadas.";
constexpr const char* kCepNaoEncontrado = "CEP não encontrado!";
constexpr const char* kCPFNulo = "O campo CPF/CNPJ não pode ser nulo.";
constexpr const char* kEmailInvalido = "Atenção! Este email é inválido! Por favor verifique!";

// The columns of QUELM_VEN.ENTIDADE the form writes, in the order of its insert.
constexpr const char* kColunasEntidade[] = {
    "ID_ENTIDADE",          "CODIGO_ENTIDADE",       "ID_SETUP_TIPO_CADASTRO", "NOME",
    "FANTASIA",             "ENDERECO",              "NUMERO",                 "BAIRRO",
    "CIDADE",               "CEP",                   "UF",                     "E_MAIL",
    "CAIXA_POSTAL",         "FONE",                  "FAX",                    "TIPO_ENTIDADE",
    "CPF_CNPJ",             "RG_INSCRICAO",          "INSCRICAO_MUNICIPAL",    "APROVACAO",
    "DATA_VALIDADE",        "OBSERVACAO",            "CODIGO_ANTIGO",          "IERG",
    "COMISSAO",             "CELULAR",               "CONTATO",                "DATA_NASCIMENTO",
    "DATA_CADASTRO",        "USUARIO",               "REGIME_ESPECIAL",        "COMPLEMENTO_ENDERECO",
    "DOCUMENTO_TEMPORARIO", "ID_PAIS",               "SIMPLES_NACIONAL",       "NUMERO_RG",
    "SENHA_EMAIL_REMETENTE", "CODIGO_CNAE",          "NAO_CONTRIBUINTE_ICMS",  "PARTE_RELACIONADA",
    "ATIVA",
};

// One column copied from the entity record into a role row.
struct TCopia {
  const char* coluna;
  std::string TEntidade::*campo;
};

// The entity data a client, a supplier and a sales representative repeat.
std::vector<TCopia> CopiaComercial(const char* cgc, const char* ie, const char* fantasia) {
  return {{"TIPO_PESSOA", &TEntidade::TipoPessoa}, {cgc, &TEntidade::CGC},
          {ie, &TEntidade::IE},                    {"RAZAO_SOCIAL", &TEntidade::Nome},
          {fantasia, &TEntidade::Fantasia},        {"CEP", &TEntidade::CEP},
          {"ENDERECO", &TEntidade::Endereco},      {"NUMERO", &TEntidade::Numero},
          {"BAIRRO", &TEntidade::Bairro},          {"CIDADE", &TEntidade::Cidade},
          {"UF", &TEntidade::UF},                  {"CAIXA_POSTAL", &TEntidade::CaixaPostal},
          {"E_MAIL", &TEntidade::EMail},           {"FONE", &TEntidade::Fone},
          {"FAX", &TEntidade::FAX}};
}
const std::vector<TCopia> kCopiaCliente = CopiaComercial("CGC", "INSCRICAO_ESTADUAL", "NOME_FANTAZIA");
const std::vector<TCopia> kCopiaFornecedor = CopiaComercial("CGC", "INSCRICAO_ESTADUAL", "NOME_FANTASIA");
const std::vector<TCopia> kCopiaRepresentante = CopiaComercial("CGC_CPF", "INSCRICAO_ESTADUAL_RG", "NOME_FANTASIA");
const std::vector<TCopia> kCopiaFuncionario = {{"NOME", &TEntidade::Nome}};

const std::vector<TCopia> kCopiaTransportadora = {
    {"RAZAO_SOCIAL", &TEntidade::Nome}, {"ENDERECO", &TEntidade::Endereco}, {"NUMERO", &TEntidade::Numero},
    {"BAIRRO", &TEntidade::Bairro},     {"CIDADE", &TEntidade::Cidade},     {"CEP", &TEntidade::CEP},
    {"UF", &TEntidade::UF},             {"CGC", &TEntidade::CGC},           {"INSCRICAO_ESTADUAL", &TEntidade::IE},
    {"TELEFONE", &TEntidade::Fone},     {"FAX", &TEntidade::FAX},
};

// The update statement of a role table: the copied columns by the old key.
rtl::TStringList ModificaPapel(const char* tabela, const std::vector<TCopia>& copia, const char* extra,
                               const char* chave) {
  rtl::TStringList sql;
  sql.Add(std::string("update /*PRG#4370*/ ") + tabela);
  for (size_t i = 0; i < copia.size(); ++i)
    sql.Add(std::string(i == 0 ? "   set " : "       ") + copia[i].coluna + " = :" + copia[i].coluna +
            (i + 1 < copia.size() || extra ? "," : ""));
  if (extra) sql.Add(std::string("       ") + extra + " = :" + extra);
  sql.Add(std::string(" where ") + chave + " = :OLD_" + chave);
  return sql;
}
rtl::TStringList InserePapel(const char* tabela, const std::vector<TCopia>& copia, const char* extra,
                             const char* chave) {
  std::string colunas = std::string(chave) + ", ID_ENTIDADE";
  std::string valores = std::string(":") + chave + ", :ID_ENTIDADE";
  for (const TCopia& c : copia) {
    colunas += std::string(", ") + c.coluna;
    valores += std::string(", :") + c.coluna;
  }
  if (extra) {
    colunas += std::string(", ") + extra;
    valores += std::string(", :") + extra;
  }
  return {std::string("insert /*PRG#4370*/ into ") + tabela, "  (" + colunas + ")", "values", "  (" + valores + ")"};
}

db::TQuery* Consulta(rtl::TComponent* owner, const char* nome, const rtl::TStringList& sql) {
  auto* q = ui::New<db::TQuery>(owner, nome);
  q->SetDatabaseName(kDataBase);
  q->SetSQL(sql);
  return q;
}

db::TUpdateSQL* Atualizacao(rtl::TComponent* owner, const char* nome, const rtl::TStringList& modifica,
                            const rtl::TStringList& insere, const rtl::TStringList& exclui) {
  auto* u = ui::New<db::TUpdateSQL>(owner, nome);
  u->SetSQL(db::ukModify, modifica);
  u->SetSQL(db::ukInsert, insere);
  u->SetSQL(db::ukDelete, exclui);
  return u;
}

// A short-lived query on "Data_Base".
std::unique_ptr<db::TQuery> Curta(const rtl::TStringList& sql) {
  auto q = std::make_unique<db::TQuery>();
  q->SetDatabaseName(kDataBase);
  q->SetSQL(sql);
  return q;
}

void Erro(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtError, ui::mbOK); }
void Aviso(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtWarning, ui::mbOK); }
void Informa(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtInformation, ui::mbOK); }
void Mensagem(const std::string& texto, unsigned icone) {
  ui::Application->MessageBox(texto, "Mensagem", ui::MB_OK | icone);
}

// The focus on a control that can take it (a refusal's focus is a courtesy:
// a control on a hidden page cannot).
void Foca(ui::TWinControl* c) {
  if (c == nullptr || !c->CanFocus()) return;
  try {
    c->SetFocus();
  } catch (const ui::EInvalidOperation&) {
  }
}

int Inteiro(const rtl::Variant& v) { return v.IsNull() || v.IsEmpty() ? 0 : static_cast<int>(v.AsInteger()); }

bool EmEdicao(const db::TDataSet* ds) {
  return ds->Active() && (ds->State() == db::dsEdit || ds->State() == db::dsInsert);
}

ui::TLabel* Rotulo(rtl::TComponent* owner, ui::TWinControl* parent, const char* nome, const std::string& caption,
                   int left, int top) {
  auto* l = ui::New<ui::TLabel>(owner, nome, parent);
  l->SetCaption(caption);
  l->SetBounds(left, top, 8 * static_cast<int>(rtl::Length(caption)), 13);
  return l;
}

ui::TSpeedButton* Botao(rtl::TComponent* owner, ui::TWinControl* parent, const char* nome, const std::string& caption,
                        int left, int top) {
  auto* b = ui::New<ui::TSpeedButton>(owner, nome, parent);
  b->SetCaption(caption);
  b->SetBounds(left, top, 23, 22);
  return b;
}

ui::TCheckBox* CaixaPapel(rtl::TComponent* owner, ui::TWinControl* parent, const char* nome, const char* caption,
                          int top) {
  auto* c = ui::New<ui::TCheckBox>(owner, nome, parent);
  c->SetCaption(caption);
  c->SetBounds(8, top, 16, 17);
  c->SetEnabled(false);
  return c;
}

ui::TRadioButton* RadioPapel(rtl::TComponent* owner, ui::TWinControl* parent, const char* nome, const char* caption,
                             int top) {
  auto* r = ui::New<ui::TRadioButton>(owner, nome, parent);
  r->SetCaption(caption);
  r->SetBounds(28, top, 120, 17);
  return r;
}

}  // namespace

// ---- Creation --------------------------------------------------------------------------

TF_Entidade2_Detalhe::TF_Entidade2_Detalhe(rtl::TComponent* AOwner) : TF_DetailGrid2(AOwner) {
  SetName(NomeFormLivre(AOwner, "F_Entidade2_Detalhe"));
  SetCaption("Entidade Detalhe");
  SetBounds(0, 0, 745, 560);

  // ---- Entity
  qryEntidade = Consulta(this, "qryEntidade",
                         {"SELECT /*PRG#4370*/ E.*,",
                          "       E.CODIGO_ENTIDADE || ' - ' || E.NOME DESCRICAO_ENTIDADE,",
                          "       E.USUARIO || ' - ' || TO_CHAR(E.DATA_CADASTRO, 'DD/MM/YYYY') CADASTRO,",
                          "       P.DESCRICAO DESCRICAO_PAIS,",
                          "       P.CODIGO_PAIS,",
                          "       F.CODIGO_FUNCIONARIO",
                          "  FROM QUELM_VEN.ENTIDADE E,",
                          "       QUELM_FIS.PAIS P,",
                          "       QUELM_RH.FUNCIONARIO F",
                          " WHERE E.ID_ENTIDADE = :ID_ENTIDADE",
                          "   AND P.ID_PAIS (+) = E.ID_PAIS",
                          "   AND F.ID_ENTIDADE (+) = E.ID_ENTIDADE"});
  qryEntidade->RequestLive = true;
  qryEntidade->SetCachedUpdates(true);
  {
    rtl::TStringList insere, modifica;
    std::string colunas, valores;
    insere.Add("insert /*PRG#4370*/ into QUELM_VEN.ENTIDADE");
    modifica.Add("update /*PRG#4370*/ QUELM_VEN.ENTIDADE");
    const size_t n = std::size(kColunasEntidade);
    for (size_t i = 0; i < n; ++i) {
      const std::string c = kColunasEntidade[i];
      const std::string sep = i + 1 < n ? "," : "";
      colunas += (i == 0 ? "  (" : "   ") + c + (i + 1 < n ? "," : ")");
      insere.Add(colunas);
      colunas.clear();
      modifica.Add((i == 0 ? "   set " : "       ") + c + " = :" + c + sep);
    }
    insere.Add("values");
    for (size_t i = 0; i < n; ++i)
      insere.Add(std::string(i == 0 ? "  (" : "   ") + ":" + kColunasEntidade[i] + (i + 1 < n ? "," : ")"));
    modifica.Add(" where ID_ENTIDADE = :OLD_ID_ENTIDADE");
    usqlEntidade = Atualizacao(this, "usqlEntidade", modifica, insere,
                               {"delete /*PRG#4370*/ from QUELM_VEN.ENTIDADE", " where ID_ENTIDADE = :OLD_ID_ENTIDADE"});
  }
  qryEntidade->SetUpdateObject(usqlEntidade);
  dsEntidade = ui::New<db::TDataSource>(this, "dsEntidade");
  dsEntidade->SetDataSet(qryEntidade);
  qryProximoIdEntidade =
      Consulta(this, "qryProximoIdEntidade", {"SELECT /*PRG#4370*/ QUELM_VEN.SQ_ENTIDADE.NEXTVAL RESULT FROM DUAL"});

  Q_ConfigQuelm = Consulta(
      this, "Q_ConfigQuelm",
      {"SELECT /*PRG#4370*/ CODIGO_PAIS_EMPRESA, NOMENCLATURA_REGISTRO_EXTERIOR, EXTERIOR_NOMENCLATURA_FISICA,",
       "       EXTERIOR_MASCARA_PESSOA_JURID, EXTERIOR_MASCARA_PESSOA_FISICA, VALIDA_RUC_REGISTRO_EXTERIOR,",
       "       ANALISE_CREDITO_TERCEIROS, UTILIZA_WEBSERVICE_CEP, UTILIZA_TELEMARKETING, OBRIGATORIEDADE_TELEFONE,",
       "       ENTIDADE_INICIO_VALIDA_EMAIL, MASCARA_CNPJ, MASCARA_CPF, VALIDAR_CNPJ_CPF, VALIDAR_INSCRICAO_ESTADUAL,",
       "       UTILIZA_CONTROLE_CNPJ_TEMP, APROVACAO_LIMITE_CREDITO, VALIDAR_ENDERECO_CLIENTE,",
       "       UTILIZA_FOLHA_PAGAMENTO",
       "  FROM QUELM.CONFIG_QUELM"});
  Q_Parametro_Setup = Consulta(this, "Q_Parametro_Setup", SqlTiposEntidade());

  // ---- Roles
  qryCliente = Consulta(this, "qryCliente",
                        {"SELECT /*PRG#4370*/ C.*", "  FROM QUELM_FIN.V_CLIENTE C", " WHERE C.ID_ENTIDADE = :ID_ENTIDADE",
                         " ORDER BY C.RAZAO_SOCIAL"});
  qryFornecedor = Consulta(this, "qryFornecedor",
                           {"SELECT /*PRG#4370*/ F.*", "  FROM QUELM_MAT.FORNECEDOR F",
                            " WHERE F.ID_ENTIDADE = :ID_ENTIDADE"});
  qryFuncionario = Consulta(this, "qryFuncionario",
                            {"SELECT /*PRG#4370*/ F.*", "  FROM QUELM_RH.FUNCIONARIO F",
                             " WHERE F.ID_ENTIDADE = :ID_ENTIDADE", "   AND F.TIPO = 'PR'",
                             " ORDER BY F.DATA_DEMISSAO DESC"});
  qryRepresentante = Consulta(this, "qryRepresentante",
                              {"SELECT /*PRG#4370*/ R.*", "  FROM QUELM_FIN.REPRESENTANTE R",
                               " WHERE R.ID_ENTIDADE = :ID_ENTIDADE"});
  qryTransportadora = Consulta(this, "qryTransportadora",
                               {"SELECT /*PRG#4370*/ T.*", "  FROM QUELM_VEN.TRANSPORTADORA T",
                                " WHERE T.ID_ENTIDADE = :ID_ENTIDADE"});
  qryTerceiro = Consulta(this, "qryTerceiro",
                         {"SELECT /*PRG#4370*/ F.*", "  FROM QUELM_RH.FUNCIONARIO F",
                          " WHERE F.ID_ENTIDADE = :ID_ENTIDADE", "   AND F.TIPO = 'TR'",
                          " ORDER BY F.DATA_DEMISSAO DESC"});
  qry_Cooperado = Consulta(this, "qry_Cooperado",
                           {"SELECT /*PRG#4370*/ C.*", "  FROM QUELM_COOP.COOPERADO C",
                            " WHERE C.ID_ENTIDADE = :ID_ENTIDADE"});
  qryPecuarista = Consulta(this, "qryPecuarista",
                           {"SELECT /*PRG#4370*/ R.*", "  FROM QUELM_VEN.RELACIONAMENTO_ENTIDADE R",
                            " WHERE R.ID_ENTIDADE = :ID_ENTIDADE", "   AND R.ID_TIPO_ENTIDADE = :ID_TIPO_ENTIDADE"});
  qryAssessorPecuario = Consulta(this, "qryAssessorPecuario",
                                 {"SELECT /*PRG#4370*/ A.ID_ASSESSOR_PECUARIO, A.ID_ENTIDADE",
                                  "  FROM QUELM_PEC.ASSESSOR_PECUARIO A", " WHERE A.ID_ENTIDADE = :ID_ENTIDADE",
                                  " UNION ALL", "SELECT 0 ID_ASSESSOR_PECUARIO, R.ID_ENTIDADE",
                                  "  FROM QUELM_VEN.RELACIONAMENTO_ENTIDADE R", " WHERE R.ID_ENTIDADE = :ID_ENTIDADE",
                                  "   AND R.ID_TIPO_ENTIDADE = :ID_TIPO_ENTIDADE"});

  const auto& copiaCliente = kCopiaCliente;
  const auto& copiaFornecedor = kCopiaFornecedor;
  const auto& copiaRepresentante = kCopiaRepresentante;
  const auto& copiaFuncionario = kCopiaFuncionario;
  usqlCliente = Atualizacao(this, "usqlCliente",
                            ModificaPapel("QUELM_FIN.CLIENTE", copiaCliente, "CODIGO_CIDADE", "CODIGO_CLIENTE"),
                            InserePapel("QUELM_FIN.CLIENTE", copiaCliente, "CODIGO_CIDADE", "CODIGO_CLIENTE"),
                            {"delete /*PRG#4370*/ from QUELM_FIN.CLIENTE", " where ID_ENTIDADE = :OLD_ID_ENTIDADE"});
  usqlFornecedor =
      Atualizacao(this, "usqlFornecedor",
                  ModificaPapel("QUELM_MAT.FORNECEDOR", copiaFornecedor, nullptr, "CODIGO_FORNECEDOR"),
                  InserePapel("QUELM_MAT.FORNECEDOR", copiaFornecedor, nullptr, "CODIGO_FORNECEDOR"),
                  {"delete /*PRG#4370*/ from QUELM_MAT.FORNECEDOR", " where ID_ENTIDADE = :OLD_ID_ENTIDADE"});
  usqlFuncionario =
      Atualizacao(this, "usqlFuncionario",
                  ModificaPapel("QUELM_RH.FUNCIONARIO", copiaFuncionario, "DATA_NASCIMENTO", "CODIGO_FUNCIONARIO"),
                  InserePapel("QUELM_RH.FUNCIONARIO", copiaFuncionario, "DATA_NASCIMENTO", "CODIGO_FUNCIONARIO"),
                  {"delete /*PRG#4370*/ from QUELM_RH.FUNCIONARIO", " where ID_ENTIDADE = :OLD_ID_ENTIDADE",
                   "   and DATA_DEMISSAO is null", "   and TIPO = 'PR'"});
  usqlRepresentante = Atualizacao(
      this, "usqlRepresentante",
      ModificaPapel("QUELM_FIN.REPRESENTANTE", copiaRepresentante, "FONE_CELULAR", "CODIGO_REPRESENTANTE"),
      InserePapel("QUELM_FIN.REPRESENTANTE", copiaRepresentante, "FONE_CELULAR", "CODIGO_REPRESENTANTE"),
      {"delete /*PRG#4370*/ from QUELM_FIN.REPRESENTANTE", " where ID_ENTIDADE = :OLD_ID_ENTIDADE"});
  {
    rtl::TStringList modifica =
        ModificaPapel("QUELM_VEN.TRANSPORTADORA", kCopiaTransportadora, nullptr, "SEQUENCIAL_TRANSPORTADORA");
    modifica.Add("   and ID_ENTIDADE = :OLD_ID_ENTIDADE");
    usqlTransportadora = Atualizacao(
        this, "usqlTransportadora", modifica,
        InserePapel("QUELM_VEN.TRANSPORTADORA", kCopiaTransportadora, nullptr, "SEQUENCIAL_TRANSPORTADORA"),
        {"delete /*PRG#4370*/ from QUELM_VEN.TRANSPORTADORA",
         " where SEQUENCIAL_TRANSPORTADORA = :OLD_SEQUENCIAL_TRANSPORTADORA", "   and ID_ENTIDADE = :OLD_ID_ENTIDADE"});
  }
  usqlTerceiro = Atualizacao(this, "usqlTerceiro", {}, {},
                             {"delete /*PRG#4370*/ from QUELM_RH.FUNCIONARIO", " where ID_ENTIDADE = :OLD_ID_ENTIDADE",
                              "   and DATA_DEMISSAO is null", "   and TIPO = 'TR'"});
  UsqlCooperado = Atualizacao(this, "UsqlCooperado", {}, {},
                              {"delete /*PRG#4370*/ from QUELM_COOP.COOPERADO", " where ID_COOPERADO = :OLD_ID_COOPERADO"});
  usqlPecuarista = Atualizacao(this, "usqlPecuarista", {}, {},
                               {"delete /*PRG#4370*/ from QUELM_PEC.PECUARISTA", " where ID_ENTIDADE = :OLD_ID_ENTIDADE"});
  usqlAssessorPecuario =
      Atualizacao(this, "usqlAssessorPecuario", {}, {},
                  {"delete /*PRG#4370*/ from QUELM_PEC.ASSESSOR_PECUARIO",
                   " where ID_ASSESSOR_PECUARIO = :OLD_ID_ASSESSOR_PECUARIO"});
  const std::pair<db::TQuery*, db::TUpdateSQL*> papeis[] = {
      {qryCliente, usqlCliente},         {qryFornecedor, usqlFornecedor},   {qryFuncionario, usqlFuncionario},
      {qryRepresentante, usqlRepresentante}, {qryTransportadora, usqlTransportadora}, {qryTerceiro, usqlTerceiro},
      {qry_Cooperado, UsqlCooperado},    {qryPecuarista, usqlPecuarista},   {qryAssessorPecuario, usqlAssessorPecuario}};
  for (const auto& [q, u] : papeis) {
    q->SetCachedUpdates(true);
    q->SetUpdateObject(u);
    q->SetDataSource(dsEntidade);
  }
  qryCliente->OnNewRecord = ui::Bind(this, &TF_Entidade2_Detalhe::qryClienteNewRecord);

  qrySetupEntidade = Consulta(this, "qrySetupEntidade", SqlSetupEntidade());
  qryCPF_CNPJ = Consulta(this, "qryCPF_CNPJ",
                         {"SELECT /*PRG#4370*/ ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ",
                          "  FROM QUELM_VEN.ENTIDADE", " WHERE CPF_CNPJ = :CPF_CNPJ",
                          "   AND ID_ENTIDADE <> :OLD_ID_ENTIDADE"});
  Q_Proprietario = Consulta(this, "Q_Proprietario",
                            {"SELECT /*PRG#4370*/ F.NOME_MAE, F.NUMERO_PIS, E.DATA_NASCIMENTO, E.FONE",
                             "  FROM QUELM_FRO.PROPRIETARIO P, QUELM_VEN.ENTIDADE E, QUELM_RH.FUNCIONARIO F",
                             " WHERE E.CPF_CNPJ = P.CNPJ_CPF", "   AND F.ID_ENTIDADE = E.ID_ENTIDADE",
                             "   AND E.TIPO_ENTIDADE = 'F'", "   AND P.CNPJ_CPF = :CPF_CNPJ"});

  // ---- Phones and e-mails
  Q_Telefones = Consulta(this, "Q_Telefones",
                         {"SELECT /*PRG#4370*/ T.*,",
                          "       DECODE(T.TIPO_TELEFONE, 'PR', 'Principal', 'CO', 'Comercial', 'RS', 'Residencial',",
                          "              'CE', 'Celular', 'OU', 'Outros', 'RC', 'Recado', 'FX', 'Fax') DESCRICAO_TIPO",
                          "  FROM QUELM_VEN.TELEFONE_ENTIDADE T", " WHERE T.ID_ENTIDADE = :ID_ENTIDADE",
                          " ORDER BY T.ID_TELEFONE_ENTIDADE"});
  Q_Telefones->SetCachedUpdates(true);
  Upd_Telefones = Atualizacao(
      this, "Upd_Telefones",
      {"update QUELM_VEN.TELEFONE_ENTIDADE", "   set TIPO_TELEFONE = :TIPO_TELEFONE,", "       DDI = :DDI,",
       "       DDD = :DDD,", "       NUMERO_TELEFONE = :NUMERO_TELEFONE",
       " where ID_TELEFONE_ENTIDADE = :OLD_ID_TELEFONE_ENTIDADE"},
      {"insert into QUELM_VEN.TELEFONE_ENTIDADE",
       "  (ID_TELEFONE_ENTIDADE, ID_ENTIDADE, TIPO_TELEFONE, DDI, DDD, NUMERO_TELEFONE)", "values",
       "  (:ID_TELEFONE_ENTIDADE, :ID_ENTIDADE, :TIPO_TELEFONE, :DDI, :DDD, :NUMERO_TELEFONE)"},
      {"delete from QUELM_VEN.TELEFONE_ENTIDADE", " where ID_TELEFONE_ENTIDADE = :OLD_ID_TELEFONE_ENTIDADE"});
  Q_Telefones->SetUpdateObject(Upd_Telefones);
  Ds_Telefones = ui::New<db::TDataSource>(this, "Ds_Telefones");
  Ds_Telefones->SetDataSet(Q_Telefones);

  Q_Email = Consulta(this, "Q_Email",
                     {"select t.* ", "  from quelm_ven.entidade_email t ", " where t.id_entidade = :id_entidade "});
  Q_Email->SetCachedUpdates(true);
  Upd_Email = Atualizacao(this, "Upd_Email",
                          {"update QUELM_VEN.ENTIDADE_EMAIL", "   set ID_ENTIDADE_EMAIL = :ID_ENTIDADE_EMAIL,",
                           "       ID_ENTIDADE = :ID_ENTIDADE,", "       TIPO_MAIL = :TIPO_MAIL,",
                           "       EMAIL = :EMAIL", " where ID_ENTIDADE_EMAIL = :OLD_ID_ENTIDADE_EMAIL"},
                          {"insert into QUELM_VEN.ENTIDADE_EMAIL", "  (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL)",
                           "values", "  (:ID_ENTIDADE_EMAIL, :ID_ENTIDADE, :TIPO_MAIL, :EMAIL)"},
                          {"delete from QUELM_VEN.ENTIDADE_EMAIL", " where ID_ENTIDADE_EMAIL = :OLD_ID_ENTIDADE_EMAIL"});
  Q_Email->SetUpdateObject(Upd_Email);
  Ds_emails = ui::New<db::TDataSource>(this, "Ds_emails");
  Ds_emails->SetDataSet(Q_Email);
  Q_TipoEmail = Consulta(this, "Q_TipoEmail", {"SELECT V.CODIGO, V.DESCRICAO FROM QUELM_VEN.V_TIPO_EMAIL V"});
  Ds_TipoEmail = ui::New<db::TDataSource>(this, "Ds_TipoEmail");
  Ds_TipoEmail->SetDataSet(Q_TipoEmail);

  qryCEP = Consulta(this, "qryCEP", {"SELECT /*PRG#4370*/ CEP.*", "  FROM QUELM_FIN.CEP CEP", " WHERE CEP.CEP = :CEP"});
  qryCidade = Consulta(this, "qryCidade",
                       {"SELECT /*PRG#4370*/ C.DESCRICAO, C.UF, C.ID_CIDADE", "  FROM QUELM_FIN.CEP CEP,",
                        "       QUELM_FIN.CIDADE C", " WHERE CEP.CODIGO_CIDADE = C.ID_CIDADE",
                        "   AND CEP.CEP = :CEP"});
  CheckCPF1 = ui::New<br::TCheckCPF>(this, "CheckCPF1");

  // ---- Tool bar
  B_Historico = ui::New<ui::TSpeedButton>(this, "B_Historico", ToolBar1);
  B_Historico->SetCaption("&Histórico");
  B_Bloquear = ui::New<ui::TSpeedButton>(this, "B_Bloquear", ToolBar1);
  B_Bloquear->SetCaption("&Inativar");
  PnlEntidadeBloqueada = ui::New<ui::TPanel>(this, "PnlEntidadeBloqueada", this);
  PnlEntidadeBloqueada->SetCaption("Entidade Inativa");
  PnlEntidadeBloqueada->SetBounds(0, 30, 745, 20);
  PnlEntidadeBloqueada->SetVisible(false);

  PageControl1 = ui::New<ui::TPageControl>(this, "PageControl1", this);
  PageControl1->SetBounds(0, 52, 745, 480);
  TabSheet1 = ui::New<ui::TTabSheet>(this, "TabSheet1");
  TabSheet1->SetPageControl(PageControl1);
  TabSheet1->SetCaption("Dados");
  TabSheet2 = ui::New<ui::TTabSheet>(this, "TabSheet2");
  TabSheet2->SetPageControl(PageControl1);
  TabSheet2->SetCaption("E&mail");
  TabSheet3 = ui::New<ui::TTabSheet>(this, "TabSheet3");
  TabSheet3->SetPageControl(PageControl1);
  TabSheet3->SetCaption("&Telefones");
  ui::TWinControl* p = TabSheet1;

  auto edit = [this](ui::TWinControl* parent, const char* nome, const char* campo, int left, int top, int width) {
    auto* e = ui::New<ui::TDBEdit>(this, nome, parent);
    e->SetDataSource(dsEntidade);
    e->SetDataField(campo);
    e->SetBounds(left, top, width, 21);
    return e;
  };
  auto caixa = [this](ui::TWinControl* parent, const char* nome, const char* caption, const char* campo, int left,
                      int top) {
    auto* c = ui::New<ui::TDBCheckBox>(this, nome, parent);
    c->SetCaption(caption);
    c->SetDataSource(dsEntidade);
    c->SetDataField(campo);
    c->SetValueChecked("1");
    c->SetValueUnchecked("0");
    c->SetBounds(left, top, 160, 17);
    return c;
  };

  // ---- Identification
  Label1 = Rotulo(this, p, "Label1", "Código", 8, 8);
  dbeEntidade = edit(p, "dbeEntidade", "CODIGO_ENTIDADE", 8, 24, 80);
  dbrgFormaJuridica = ui::New<ui::TDBRadioGroup>(this, "dbrgFormaJuridica", p);
  dbrgFormaJuridica->SetCaption("Forma Jurídica");
  dbrgFormaJuridica->Items().Add("Pessoa Jurídica");
  dbrgFormaJuridica->Items().Add("Pessoa Física");
  dbrgFormaJuridica->Items().Add("Exterior");
  dbrgFormaJuridica->Values().Add("J");
  dbrgFormaJuridica->Values().Add("F");
  dbrgFormaJuridica->Values().Add("E");
  dbrgFormaJuridica->SetColumns(3);
  dbrgFormaJuridica->SetDataSource(dsEntidade);
  dbrgFormaJuridica->SetDataField("TIPO_ENTIDADE");
  dbrgFormaJuridica->SetBounds(96, 8, 330, 37);
  Label13 = Rotulo(this, p, "Label13", "CNPJ", 432, 8);
  dbeCPF_CNPJ = edit(p, "dbeCPF_CNPJ", "CPF_CNPJ", 432, 24, 130);
  sbPesquisaCPF_CNPJ = Botao(this, p, "sbPesquisaCPF_CNPJ", "", 564, 23);
  sbPesquisaCPF_CNPJ->SetHint("Pesquisa CPF/CNPJ existente");
  Label14 = Rotulo(this, p, "Label14", "Inscrição Estadual", 590, 8);
  dbeRG_IE = edit(p, "dbeRG_IE", "RG_INSCRICAO", 590, 24, 130);
  Label2 = Rotulo(this, p, "Label2", "Razão Social", 8, 50);
  dbeRazaoSocial = edit(p, "dbeRazaoSocial", "NOME", 8, 66, 420);
  Label3 = Rotulo(this, p, "Label3", "Nome Fantasia", 432, 50);
  dbeNomeFantasia = edit(p, "dbeNomeFantasia", "FANTASIA", 432, 66, 288);
  Panel4 = ui::New<ui::TPanel>(this, "Panel4", p);
  Panel4->SetCaption("");
  Panel4->SetBounds(8, 92, 140, 42);
  Label15 = Rotulo(this, Panel4, "Label15", "RG", 0, 0);
  DBERG = edit(Panel4, "DBERG", "NUMERO_RG", 0, 16, 130);
  Label16 = Rotulo(this, p, "Label16", "Inscrição Municipal", 156, 92);
  DBIE_MUNI = edit(p, "DBIE_MUNI", "INSCRICAO_MUNICIPAL", 156, 108, 130);
  Label24 = Rotulo(this, p, "Label24", "CNAE", 294, 92);
  dbeCNAE = edit(p, "dbeCNAE", "CODIGO_CNAE", 294, 108, 90);
  Label23 = Rotulo(this, p, "Label23", "Código Integração", 392, 92);
  DBCodigoIntegracao = edit(p, "DBCodigoIntegracao", "CODIGO_ANTIGO", 392, 108, 100);
  DBECadastro = edit(p, "DBECadastro", "CADASTRO", 500, 108, 220);
  DBECadastro->SetReadOnly(true);
  DBECadastro->SetTabStop(false);

  // ---- Address
  Label4 = Rotulo(this, p, "Label4", "CEP", 8, 140);
  dbeCEP = edit(p, "dbeCEP", "CEP", 8, 156, 80);
  sbPesquisaCEP = Botao(this, p, "sbPesquisaCEP", "", 90, 155);
  sbCadastroCep = Botao(this, p, "sbCadastroCep", "", 114, 155);
  sbCadastroCep->SetHint("Cadastrar Cep");
  Label5 = Rotulo(this, p, "Label5", "Endereço", 142, 140);
  dbeEndereco = edit(p, "dbeEndereco", "ENDERECO", 142, 156, 330);
  Label6 = Rotulo(this, p, "Label6", "Número", 480, 140);
  DBENUMERO = edit(p, "DBENUMERO", "NUMERO", 480, 156, 70);
  Label7 = Rotulo(this, p, "Label7", "Bairro", 8, 182);
  dbeBairro = edit(p, "dbeBairro", "BAIRRO", 8, 198, 200);
  Label8 = Rotulo(this, p, "Label8", "Cidade", 216, 182);
  dbeCidade = edit(p, "dbeCidade", "CIDADE", 216, 198, 200);
  Label9 = Rotulo(this, p, "Label9", "UF", 424, 182);
  dbeUF = edit(p, "dbeUF", "UF", 424, 198, 30);
  Label19 = Rotulo(this, p, "Label19", "País", 462, 182);
  DBEPais = edit(p, "DBEPais", "CODIGO_PAIS", 462, 198, 50);
  b_pais = Botao(this, p, "b_pais", "", 514, 197);
  DBEDescricaoPais = edit(p, "DBEDescricaoPais", "DESCRICAO_PAIS", 540, 198, 180);
  DBEDescricaoPais->SetReadOnly(true);
  DBEDescricaoPais->SetTabStop(false);
  Label10 = Rotulo(this, p, "Label10", "E-Mail", 8, 224);
  dbeEMail = edit(p, "dbeEMail", "E_MAIL", 8, 240, 300);
  Label17 = Rotulo(this, p, "Label17", "Caixa Postal", 316, 224);
  dbeCaixaPostal = edit(p, "dbeCaixaPostal", "CAIXA_POSTAL", 316, 240, 100);
  Label20 = Rotulo(this, p, "Label20", "Observações", 8, 266);
  dbeObservacoes = edit(p, "dbeObservacoes", "OBSERVACAO", 8, 282, 430);

  GrbDadosAdicionais = ui::New<ui::TGroupBox>(this, "GrbDadosAdicionais", p);
  GrbDadosAdicionais->SetCaption("Dados Adicionais");
  GrbDadosAdicionais->SetBounds(448, 275, 266, 123);
  PnlDadosAddJ = ui::New<ui::TPanel>(this, "PnlDadosAddJ", GrbDadosAdicionais);
  PnlDadosAddJ->SetCaption("");
  PnlDadosAddJ->SetBounds(2, 15, 262, 100);
  CkSimplesNacional = caixa(PnlDadosAddJ, "CkSimplesNacional", "Simples Nacional", "SIMPLES_NACIONAL", 8, 8);
  SpeedButton1 = Botao(this, PnlDadosAddJ, "SpeedButton1", "", 200, 6);
  SpeedButton1->SetHint("Obter dados na SEFAZ e atualizar");
  PnlDadosAddF = ui::New<ui::TPanel>(this, "PnlDadosAddF", GrbDadosAdicionais);
  PnlDadosAddF->SetCaption("");
  PnlDadosAddF->SetBounds(2, 15, 262, 80);
  Label25 = Rotulo(this, PnlDadosAddF, "Label25", "Data Nascimento", 8, 4);
  DBDateEdit1 = ui::New<ui::TDBDateEdit>(this, "DBDateEdit1", PnlDadosAddF);
  DBDateEdit1->SetDataSource(dsEntidade);
  DBDateEdit1->SetDataField("DATA_NASCIMENTO");
  DBDateEdit1->SetBounds(8, 20, 100, 21);

  CB_DocumentoTemporario = caixa(p, "CB_DocumentoTemporario", "Doc. Temporário", "DOCUMENTO_TEMPORARIO", 8, 308);
  CB_NaoContribuenteICMS = caixa(p, "CB_NaoContribuenteICMS", "Não Contribuinte ICMS", "NAO_CONTRIBUINTE_ICMS", 8, 328);
  chkParteRelacional = caixa(p, "chkParteRelacional", "Parte Relacionada", "PARTE_RELACIONADA", 176, 308);
  pnlRegimeEspecial = ui::New<ui::TPanel>(this, "pnlRegimeEspecial", p);
  pnlRegimeEspecial->SetCaption("");
  pnlRegimeEspecial->SetBounds(176, 326, 170, 21);
  chkRegimeEspecial = caixa(pnlRegimeEspecial, "chkRegimeEspecial", "Regime Especial", "REGIME_ESPECIAL", 0, 2);

  // ---- Phones, complement, contact
  Label21 = Rotulo(this, p, "Label21", "Complemento", 8, 350);
  DBECOMPLEMENTOENDERECO = edit(p, "DBECOMPLEMENTOENDERECO", "COMPLEMENTO_ENDERECO", 80, 348, 300);
  Label11 = Rotulo(this, p, "Label11", "Telefone", 8, 361);
  dbeTelefone = edit(p, "dbeTelefone", "FONE", 80, 358, 120);
  Label12 = Rotulo(this, p, "Label12", "FAX", 8, 383);
  dbeFAX = edit(p, "dbeFAX", "FAX", 80, 380, 120);
  Label18 = Rotulo(this, p, "Label18", "Celular", 8, 405);
  DBEdit1 = edit(p, "DBEdit1", "CELULAR", 80, 403, 120);
  Label22 = Rotulo(this, p, "Label22", "Contato", 216, 361);
  DBContato = ui::New<ui::TDBMemo>(this, "DBContato", p);
  DBContato->SetDataSource(dsEntidade);
  DBContato->SetDataField("CONTATO");
  DBContato->SetBounds(216, 377, 222, 48);

  // ---- Roles
  gbTiposEntidade = ui::New<ui::TGroupBox>(this, "gbTiposEntidade", this);
  gbTiposEntidade->SetCaption("Tipos da Entidade");
  gbTiposEntidade->SetBounds(560, 300, 170, 200);
  cbAssessorPecuario = CaixaPapel(this, gbTiposEntidade, "cbAssessorPecuario", "", 16);
  cbCliente = CaixaPapel(this, gbTiposEntidade, "cbCliente", "", 34);
  cbFornecedor = CaixaPapel(this, gbTiposEntidade, "cbFornecedor", "", 52);
  cbFuncionario = CaixaPapel(this, gbTiposEntidade, "cbFuncionario", "", 70);
  cbPecuarista = CaixaPapel(this, gbTiposEntidade, "cbPecuarista", "", 88);
  cbRepresentante = CaixaPapel(this, gbTiposEntidade, "cbRepresentante", "", 106);
  cbTransportadora = CaixaPapel(this, gbTiposEntidade, "cbTransportadora", "", 124);
  cbCooperado = CaixaPapel(this, gbTiposEntidade, "cbCooperado", "", 142);
  cbTerceiro = CaixaPapel(this, gbTiposEntidade, "cbTerceiro", "", 160);
  rbAssessorPecuario = RadioPapel(this, gbTiposEntidade, "rbAssessorPecuario", "Assessor Pecuário", 16);
  rbCliente = RadioPapel(this, gbTiposEntidade, "rbCliente", "Cliente", 34);
  rbFornecedor = RadioPapel(this, gbTiposEntidade, "rbFornecedor", "Fornecedor", 52);
  rbFuncionario = RadioPapel(this, gbTiposEntidade, "rbFuncionario", "Funcionário", 70);
  rbPecuarista = RadioPapel(this, gbTiposEntidade, "rbPecuarista", "Pecuarista", 88);
  rbRepresentante = RadioPapel(this, gbTiposEntidade, "rbRepresentante", "Agente", 106);
  rbTransportadora = RadioPapel(this, gbTiposEntidade, "rbTransportadora", "Transportadora", 124);
  rbCooperado = RadioPapel(this, gbTiposEntidade, "rbCooperado", "Cooperado", 142);
  rbTerceiro = RadioPapel(this, gbTiposEntidade, "rbTerceiro", "Terceiro", 160);

  PnlSefaz = ui::New<ui::TPanel>(this, "PnlSefaz", this);
  PnlSefaz->SetCaption("Realizando consulta na SEFAZ, por favor aguarde!");
  PnlSefaz->SetBounds(0, 276, 745, 40);
  PnlSefaz->SetVisible(false);

  // ---- E-mail page
  cxGrid1 = ui::New<ui::TcxGrid>(this, "cxGrid1", TabSheet2);
  cxGrid1->SetBounds(8, 36, 720, 400);
  cxGrid1DBTableView1 = ui::New<ui::TcxGridDBTableView>(this, "cxGrid1DBTableView1");
  cxGrid1DBTableView1->DataController().SetDataSource(Ds_emails);
  cxGrid1->AddView(cxGrid1DBTableView1);
  cxGrid1DBTableView1TIPO_MAIL = ui::New<ui::TcxGridDBColumn>(this, "cxGrid1DBTableView1TIPO_MAIL");
  cxGrid1DBTableView1TIPO_MAIL->SetCaption("Tipo");
  cxGrid1DBTableView1TIPO_MAIL->DataBinding().FieldName = "TIPO_MAIL";
  cxGrid1DBTableView1->AddColumn(cxGrid1DBTableView1TIPO_MAIL);
  cxGrid1DBTableView1EMAIL = ui::New<ui::TcxGridDBColumn>(this, "cxGrid1DBTableView1EMAIL");
  cxGrid1DBTableView1EMAIL->SetCaption("E-Mail");
  cxGrid1DBTableView1EMAIL->DataBinding().FieldName = "EMAIL";
  cxGrid1DBTableView1->AddColumn(cxGrid1DBTableView1EMAIL);
  SpeedButton24 = Botao(this, TabSheet2, "SpeedButton24", "&Adiciona", 8, 8);
  SpeedButton24->SetWidth(80);
  SpeedButton25 = Botao(this, TabSheet2, "SpeedButton25", "E&xclui", 92, 8);
  SpeedButton25->SetWidth(80);

  // ---- Phones page
  cc = ui::New<ui::TcxGrid>(this, "cc", TabSheet3);
  cc->SetBounds(8, 36, 720, 400);
  cc->SetPopupMenu(PopupMenu2);
  ccDBTableView1 = ui::New<ui::TcxGridDBTableView>(this, "ccDBTableView1");
  ccDBTableView1->DataController().SetDataSource(Ds_Telefones);
  cc->AddView(ccDBTableView1);
  auto coluna = [this](const char* nome, const char* caption, const char* campo) {
    auto* c = ui::New<ui::TcxGridDBColumn>(this, nome);
    c->SetCaption(caption);
    c->DataBinding().FieldName = campo;
    ccDBTableView1->AddColumn(c);
    return c;
  };
  ccDBTableView1DESCRICAO_TIPO = coluna("ccDBTableView1DESCRICAO_TIPO", "Tipo", "DESCRICAO_TIPO");
  ccDBTableView1DDI = coluna("ccDBTableView1DDI", "DDI", "DDI");
  ccDBTableView1DDD = coluna("ccDBTableView1DDD", "DDD", "DDD");
  ccDBTableView1NUMERO_TELEFONE = coluna("ccDBTableView1NUMERO_TELEFONE", "Número", "NUMERO_TELEFONE");
  B_Adiciona = Botao(this, TabSheet3, "B_Adiciona", "&Adiciona", 8, 8);
  B_Adiciona->SetWidth(80);
  B_Exclui = Botao(this, TabSheet3, "B_Exclui", "E&xclui", 92, 8);
  B_Exclui->SetWidth(80);

  FirstTabField = dbeCPF_CNPJ;

  // ---- Events
  OnCreate = ui::Bind(this, &TF_Entidade2_Detalhe::FormCreate);
  OnShow = ui::Bind(this, &TF_Entidade2_Detalhe::FormShow);
  OnCloseQuery = ui::Bind(this, &TF_Entidade2_Detalhe::FormCloseQuery);
  OnClose = ui::Bind(this, &TF_Entidade2_Detalhe::FormClose);
  OnDestroy = ui::Bind(this, &TF_Entidade2_Detalhe::FormDestroy);
  B_Novo->OnClick = ui::Bind(this, &TF_Entidade2_Detalhe::B_NovoClick);
  B_Grava->OnClick = ui::Bind(this, &TF_Entidade2_Detalhe::B_GravaClick);
  B_Sair->OnClick = ui::Bind(this, &TF_Entidade2_Detalhe::B_SairClick);
  dsEntidade->OnDataChange = ui::Bind(this, &TF_Entidade2_Detalhe::dsEntidadeDataChange);
  dsEntidade->OnStateChange = ui::Bind(this, &TF_Entidade2_Detalhe::dsEntidadeStateChange);
  qryEntidade->OnNewRecord = ui::Bind(this, &TF_Entidade2_Detalhe::qryEntidadeNewRecord);
  qryEntidade->AfterInsert = ui::Bind(this, &TF_Entidade2_Detalhe::qryEntidadeAfterInsert);
  qryEntidade->BeforePost = ui::Bind(this, &TF_Entidade2_Detalhe::qryEntidadeBeforePost);
  qryEntidade->AfterPost = ui::Bind(this, &TF_Entidade2_Detalhe::qryEntidadeAfterPost);
  qryEntidade->AfterOpen = ui::Bind(this, &TF_Entidade2_Detalhe::qryEntidadeAfterOpen);
  qryEntidade->OnUpdateRecord = ui::Bind(this, &TF_Entidade2_Detalhe::qryEntidadeUpdateRecord);
  qryEntidade->OnUpdateError = ui::Bind(this, &TF_Entidade2_Detalhe::qryEntidadeUpdateError);
  dbrgFormaJuridica->OnClick = ui::Bind(this, &TF_Entidade2_Detalhe::dbrgFormaJuridicaClick);
  dbrgFormaJuridica->OnExit = ui::Bind(this, &TF_Entidade2_Detalhe::dbrgFormaJuridicaExit);
  dbeCPF_CNPJ->OnExit = ui::Bind(this, &TF_Entidade2_Detalhe::dbeCPF_CNPJExit);
  dbeCNAE->OnExit = ui::Bind(this, &TF_Entidade2_Detalhe::dbeCPF_CNPJExit);
  dbeRG_IE->OnExit = ui::Bind(this, &TF_Entidade2_Detalhe::dbeRG_IEExit);
  DBIE_MUNI->OnExit = ui::Bind(this, &TF_Entidade2_Detalhe::dbeRG_IEExit);
  for (ui::TDBEdit* e : {DBERG, dbeRG_IE, DBIE_MUNI}) e->OnKeyPress = ui::Bind(this, &TF_Entidade2_Detalhe::dbeRG_IEKeyPress);
  dbeRazaoSocial->OnExit = ui::Bind(this, &TF_Entidade2_Detalhe::dbeRazaoSocialExit);
  sbPesquisaCPF_CNPJ->OnClick = ui::Bind(this, &TF_Entidade2_Detalhe::sbPesquisaCPF_CNPJClick);
  SpeedButton1->OnClick = ui::Bind(this, &TF_Entidade2_Detalhe::SpeedButton1Click);
  dbeCEP->OnExit = ui::Bind(this, &TF_Entidade2_Detalhe::dbeCEPExit);
  dbeCEP->OnKeyDown = ui::Bind(this, &TF_Entidade2_Detalhe::dbeCEPKeyDown);
  sbPesquisaCEP->OnClick = ui::Bind(this, &TF_Entidade2_Detalhe::sbPesquisaCEPClick);
  sbCadastroCep->OnClick = ui::Bind(this, &TF_Entidade2_Detalhe::sbCadastroCepClick);
  b_pais->OnClick = ui::Bind(this, &TF_Entidade2_Detalhe::b_paisClick);
  DBEPais->OnExit = ui::Bind(this, &TF_Entidade2_Detalhe::DBEPaisExit);
  DBEPais->OnKeyDown = ui::Bind(this, &TF_Entidade2_Detalhe::DBEPaisKeyDown);
  dbeTelefone->OnExit = ui::Bind(this, &TF_Entidade2_Detalhe::dbeTelefoneExit);
  dbeFAX->OnExit = ui::Bind(this, &TF_Entidade2_Detalhe::dbeFAXExit);
  DBEdit1->OnExit = ui::Bind(this, &TF_Entidade2_Detalhe::DBEdit1Exit);
  B_Adiciona->OnClick = ui::Bind(this, &TF_Entidade2_Detalhe::B_AdicionaClick);
  B_Exclui->OnClick = ui::Bind(this, &TF_Entidade2_Detalhe::B_ExcluiClick);
  Adiciona1->OnClick = [this](rtl::TObject*) { ClicaBotao(B_Adiciona); };
  Exclui1->OnClick = [this](rtl::TObject*) { ClicaBotao(B_Exclui); };
  Modifica1->SetVisible(false);
  Q_Telefones->AfterOpen = ui::Bind(this, &TF_Entidade2_Detalhe::Q_TelefonesAfterOpen);
  Q_Telefones->AfterInsert = ui::Bind(this, &TF_Entidade2_Detalhe::Q_TelefonesAfterInsert);
  Q_Telefones->BeforePost = ui::Bind(this, &TF_Entidade2_Detalhe::Q_TelefonesBeforePost);
  Q_Telefones->AfterPost = ui::Bind(this, &TF_Entidade2_Detalhe::Q_TelefonesAfterPost);
  Q_Telefones->AfterDelete = ui::Bind(this, &TF_Entidade2_Detalhe::Q_TelefonesAfterDelete);
  SpeedButton24->OnClick = ui::Bind(this, &TF_Entidade2_Detalhe::SpeedButton24Click);
  SpeedButton25->OnClick = ui::Bind(this, &TF_Entidade2_Detalhe::SpeedButton25Click);
  Q_Email->BeforeOpen = ui::Bind(this, &TF_Entidade2_Detalhe::Q_EmailBeforeOpen);
  Q_Email->AfterInsert = ui::Bind(this, &TF_Entidade2_Detalhe::Q_EmailAfterInsert);
  Q_Email->BeforePost = ui::Bind(this, &TF_Entidade2_Detalhe::Q_EmailBeforePost);
  Q_Email->AfterPost = ui::Bind(this, &TF_Entidade2_Detalhe::Q_EmailAfterPost);
  Q_Email->AfterDelete = ui::Bind(this, &TF_Entidade2_Detalhe::Q_EmailAfterDelete);
  Ds_emails->OnDataChange = ui::Bind(this, &TF_Entidade2_Detalhe::Ds_emailsDataChange);
}

TF_Entidade2_Detalhe::~TF_Entidade2_Detalhe() {
  // The data sources tell the form of the datasets they lose: not any more.
  for (db::TDataSource* ds : {dsEntidade, Ds_emails, Ds_Telefones, Ds_TipoEmail}) {
    ds->OnStateChange = nullptr;
    ds->OnDataChange = nullptr;
  }
  DestroyComponents();
}

void TF_Entidade2_Detalhe::FormCreate(rtl::TObject* Sender) {
  TF_DetailGrid2::FormCreate(Sender);
  F_Entidade2_Detalhe = this;
  Q_ConfigQuelm->Close();
  Q_ConfigQuelm->Open();
  Q_Parametro_Setup->Close();
  AtribuiCodigosTiposEntidade(*Q_Parametro_Setup);
  Q_Parametro_Setup->Open();
  cep_ = ui::Create<TF_CEP>(ui::Application);
  F_CEP = cep_;
  sefaz_ = ui::Create<TF_SEFAZ>(ui::Application);
  F_SEFAZ = sefaz_;
}

void TF_Entidade2_Detalhe::FormDestroy(rtl::TObject*) {
  if (F_Entidade2_Detalhe == this) F_Entidade2_Detalhe = nullptr;
  if (F_SEFAZ == sefaz_) F_SEFAZ = nullptr;
  if (F_CEP == cep_) F_CEP = nullptr;
  rtl::FreeAndNil(sefaz_);
  rtl::FreeAndNil(cep_);
}

// ---- Small helpers -----------------------------------------------------------------------

db::TDatabase& TF_Entidade2_Detalhe::Banco() const {
  db::TDatabase* d = db::DefaultSession().OpenDatabase(kDataBase);
  return *d;
}

int TF_Entidade2_Detalhe::Config(const char* coluna) const {
  if (!Q_ConfigQuelm->Active() || Q_ConfigQuelm->IsEmpty()) return 0;
  return static_cast<int>(Q_ConfigQuelm->FieldByName(coluna)->AsInteger());
}

std::string TF_Entidade2_Detalhe::ConfigTexto(const char* coluna) const {
  if (!Q_ConfigQuelm->Active() || Q_ConfigQuelm->IsEmpty()) return {};
  return Q_ConfigQuelm->FieldByName(coluna)->AsString();
}

bool TF_Entidade2_Detalhe::EmpresaBrasileira() const { return Config("CODIGO_PAIS_EMPRESA") == 55; }

bool TF_Entidade2_Detalhe::Editando() const { return EmEdicao(qryEntidade); }

std::string TF_Entidade2_Detalhe::Campo(const char* nome) const {
  if (!qryEntidade->Active()) return {};
  return qryEntidade->FieldByName(nome)->AsString();
}

void TF_Entidade2_Detalhe::SetCampo(const char* nome, const rtl::Variant& valor) {
  qryEntidade->FieldByName(nome)->SetValue(valor);
}

int TF_Entidade2_Detalhe::TipoPapel(const char* coluna) const {
  if (!Q_Parametro_Setup->Active() || Q_Parametro_Setup->IsEmpty()) return 0;
  return static_cast<int>(Q_Parametro_Setup->FieldByName(coluna)->AsInteger());
}

void TF_Entidade2_Detalhe::IniciaTransacao() {
  if (qryEntidade->Active() && !Banco().InTransaction()) Banco().StartTransaction();
}

void TF_Entidade2_Detalhe::ConfirmaAlteracoes(bool continua) {
  db::TDatabase& banco = Banco();
  if (!banco.InTransaction()) return;
  try {
    banco.Commit();
  } catch (const rtl::Exception&) {
    try {
      if (banco.InTransaction()) banco.Rollback();
    } catch (const rtl::Exception&) {
    }
    ReleListas();
    IniciaTransacao();
    ui::Application->MessageBox(kFalhaCommit, ".:: Advertência ::.", ui::MB_OK | ui::MB_ICONERROR);
    rtl::Abort();
  }
  if (continua) IniciaTransacao();
}

void TF_Entidade2_Detalhe::ReleListas() {
  for (db::TQuery* q : {Q_Telefones, Q_Email})
    if (q->Active() && !EmEdicao(q)) {
      q->Close();
      q->Open();
    }
}

void TF_Entidade2_Detalhe::PostaEmailPendente(bool soPreenchido) {
  if (!EmEdicao(Q_Email)) return;
  if (soPreenchido && (Q_Email->FieldByName("EMAIL")->IsNull() || Q_Email->FieldByName("TIPO_MAIL")->IsNull())) return;
  Q_Email->Post();
}

// ---- Loading -------------------------------------------------------------------------------

void TF_Entidade2_Detalhe::AbreTiposEntidade(bool Abre) {
  db::TQuery* papeis[] = {qryCliente,  qryFornecedor, qryFuncionario, qryRepresentante,   qryTransportadora,
                          qryTerceiro, qry_Cooperado, qryPecuarista,  qryAssessorPecuario};
  for (db::TQuery* q : papeis) q->Close();
  if (!Abre) return;
  qryAssessorPecuario->ParamByName("ID_TIPO_ENTIDADE")->SetAsFloat(TipoPapel("Assessor"));
  qryPecuarista->ParamByName("ID_TIPO_ENTIDADE")->SetAsFloat(TipoPapel("Pecuarista"));
  for (db::TQuery* q : papeis) q->Open();
}

void TF_Entidade2_Detalhe::PreparaDetalhe(int IDEnt, bool Insere) {
  AbreTiposEntidade(false);
  if (qryEntidade->Active()) qryEntidade->Close();
  qryEntidade->Prepare();
  qryEntidade->ParamByName("ID_ENTIDADE")->SetAsFloat(IDEnt);
  qryEntidade->Open();
  AbreTiposEntidade(true);
  if (Insere) qryEntidade->Append();
  CarregaPermissoesTipos(*qrySetupEntidade);
  MarcaTiposEntidade();
  IniciaTransacao();
}

void TF_Entidade2_Detalhe::PegaDadosEntidade(TEntidade& registro) { ::PegaDadosEntidade(*qryEntidade, registro); }

bool TF_Entidade2_Detalhe::Verifica_Permissao_Manutencao_Agente() { return ::Verifica_Permissao_Manutencao_Agente(); }

void TF_Entidade2_Detalhe::MarcaTiposEntidade() {
  cbAssessorPecuario->SetChecked(qryAssessorPecuario->Active() && !qryAssessorPecuario->IsEmpty());
  cbCliente->SetChecked(qryCliente->Active() && !qryCliente->IsEmpty());
  cbFornecedor->SetChecked(qryFornecedor->Active() && !qryFornecedor->IsEmpty());
  cbFuncionario->SetChecked(qryFuncionario->Active() && !qryFuncionario->IsEmpty());
  cbPecuarista->SetChecked(qryPecuarista->Active() && !qryPecuarista->IsEmpty());
  cbRepresentante->SetChecked(qryRepresentante->Active() && !qryRepresentante->IsEmpty());
  cbTransportadora->SetChecked(qryTransportadora->Active() && !qryTransportadora->IsEmpty());
  cbCooperado->SetChecked(qry_Cooperado->Active() && !qry_Cooperado->IsEmpty());
  cbTerceiro->SetChecked(qryTerceiro->Active() && !qryTerceiro->IsEmpty());
  HabilitaTiposEntidade();
}

void TF_Entidade2_Detalhe::HabilitaTiposEntidade() {
  if (!qryEntidade->Active()) return;
  const bool ativa = qryEntidade->FieldByName("ATIVA")->AsInteger() == 1;
  const std::pair<ui::TRadioButton*, std::pair<ui::TCheckBox*, const char*>> papeis[] = {
      {rbAssessorPecuario, {cbAssessorPecuario, "Assessor"}}, {rbCliente, {cbCliente, "Cliente"}},
      {rbFornecedor, {cbFornecedor, "Fornecedor"}},           {rbFuncionario, {cbFuncionario, "Funcionario"}},
      {rbPecuarista, {cbPecuarista, "Pecuarista"}},           {rbRepresentante, {cbRepresentante, "Representante"}},
      {rbTransportadora, {cbTransportadora, "Transportadora"}}, {rbCooperado, {cbCooperado, "Cooperado"}},
      {rbTerceiro, {cbTerceiro, "Terceiro"}}};
  for (const auto& [rb, papel] : papeis) {
    rb->SetEnabled(PodeManterTipoEntidade(PermissoesTipos, TipoPapel(papel.second), ativa, papel.first->Checked()));
    papel.first->SetEnabled(false);
  }
}

// ---- Show -------------------------------------------------------------------------------------

void TF_Entidade2_Detalhe::TravaFormaJuridica(bool travada) { dbrgFormaJuridica->SetEnabled(!travada); }

void TF_Entidade2_Detalhe::FormShow(rtl::TObject*) {
  SetWidth(745);
  sbCadastroCep->SetVisible(Config("UTILIZA_WEBSERVICE_CEP") == 0);
  PageControl1->SetActivePage(TabSheet1);
  {
    auto q = Curta({"select /*PRG#4370*/ mascara_cnpj, mascara_cpf from quelm.config_quelm"});
    q->Open();
    MASK_CNPJ = q->FieldByName("MASCARA_CNPJ")->AsString();
    MASK_CPF = q->FieldByName("MASCARA_CPF")->AsString();
  }
  // An active entity's controls are all enabled first, so that what the
  // steps below lock stays locked.
  const bool ativa = !qryEntidade->Active() || qryEntidade->FieldByName("ATIVA")->AsInteger() != 0;
  if (ativa) HabilitaComponentes(this, true);

  dbrgFormaJuridicaClick(this);
  if (situacao == "A") TravaFormaJuridica(true);
  const bool novo = situacao == "N";
  dbeEntidade->SetEnabled(novo);
  dbeEntidade->SetColor(novo ? ui::clWindow : ui::cl3DLight);
  dbeEntidade->SetReadOnly(!novo);
  pnlRegimeEspecial->SetVisible(cbPecuarista->Checked());
  LayoutTelefones();

  if (Q_Telefones->Active()) Q_Telefones->Close();
  Q_Telefones->ParamByName("ID_ENTIDADE")->SetValue(qryEntidade->Active() ? qryEntidade->FieldByName("ID_ENTIDADE")->Value()
                                                                          : rtl::Null);
  Q_Telefones->Open();
  IniciaTransacao();

  if (situacao == "A") AplicaAlteraCpfCnpj();
  CB_DocumentoTemporario->SetVisible(Inteiro(PegaConfig("UTILIZA_CONTROLE_CNPJ_TEMP")) != 0);
  if (Q_Email->Active()) Q_Email->Close();
  Q_Email->Open();
  if (Q_TipoEmail->Active()) Q_TipoEmail->Close();
  Q_TipoEmail->Open();
  AplicaSituacaoAtiva();
  dsEntidadeDataChange(dsEntidade, nullptr);
  HabilitaTiposEntidade();
  // The document of an existing entity, or its registration when the
  // document may not change (decided above).
  if (situacao == "A") {
    if (dbeCPF_CNPJ->Enabled() && dbeCPF_CNPJ->CanFocus())
      Foca(dbeCPF_CNPJ);
    else
      Foca(dbeRG_IE);
  }
}

void TF_Entidade2_Detalhe::LayoutTelefones() {
  const bool telemarketing = Inteiro(PegaConfig("UTILIZA_TELEMARKETING")) == 1;
  TabSheet3->SetTabVisible(telemarketing);
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{Label11, dbeTelefone, Label12, dbeFAX, Label18, DBEdit1})
    c->SetVisible(!telemarketing);
  LayoutComplemento(qryEntidade->Active() && Campo("TIPO_ENTIDADE") == "E");
}

void TF_Entidade2_Detalhe::LayoutComplemento(bool exterior) {
  DBECOMPLEMENTOENDERECO->SetVisible(exterior);
  Label21->SetVisible(exterior);
  const int tops[2][6] = {{361, 358, 383, 380, 405, 403}, {383, 380, 405, 403, 427, 425}};
  ui::TControl* controles[6] = {Label11, dbeTelefone, Label12, dbeFAX, Label18, DBEdit1};
  for (int i = 0; i < 6; ++i) controles[i]->SetTop(tops[exterior ? 1 : 0][i]);
}

void TF_Entidade2_Detalhe::AplicaAlteraCpfCnpj() {
  const std::pair<ui::TCheckBox*, int> ordem[] = {{cbCliente, ctCliente},           {cbRepresentante, ctRepresentante},
                                                  {cbFornecedor, ctFornecedor},     {cbTransportadora, ctTransportadora},
                                                  {cbPecuarista, ctPecuarista},     {cbFuncionario, ctFuncionario},
                                                  {cbAssessorPecuario, ctAssessor}, {cbCooperado, ctCooperado},
                                                  {cbTerceiro, ctTerceiro}};
  std::vector<int> codigos;
  for (const auto& [cb, codigo] : ordem)
    if (cb->Checked()) codigos.push_back(codigo);
  const std::optional<bool> altera = PermiteAlterarCpfCnpj(codigos);
  if (!altera) return;
  dbeCPF_CNPJ->SetEnabled(*altera);
  dbeCPF_CNPJ->SetReadOnly(!*altera);
  dbeCPF_CNPJ->SetColor(*altera ? ui::clWindow : ui::clMenu);
}

void TF_Entidade2_Detalhe::AplicaSituacaoAtiva() {
  const bool ativa = !qryEntidade->Active() || qryEntidade->FieldByName("ATIVA")->AsInteger() != 0;
  B_Bloquear->SetCaption(ativa ? "&Inativar" : "&Ativar");
  PnlEntidadeBloqueada->SetVisible(!ativa);
  if (ativa) return;
  HabilitaComponentes(this, false);
  B_Sair->SetEnabled(true);
  B_Historico->SetEnabled(true);
  B_Bloquear->SetEnabled(true);
}

// ---- Dataset events ------------------------------------------------------------------------------

void TF_Entidade2_Detalhe::dsEntidadeDataChange(rtl::TObject*, db::TField*) {
  B_Grava->SetEnabled(Editando() || EmEdicao(Q_Email));
}

void TF_Entidade2_Detalhe::dsEntidadeStateChange(rtl::TObject*) { HabilitaTiposEntidade(); }

void TF_Entidade2_Detalhe::Ds_emailsDataChange(rtl::TObject*, db::TField*) {
  B_Grava->SetEnabled(Editando() || EmEdicao(Q_Email));
}

void TF_Entidade2_Detalhe::qryEntidadeNewRecord(db::TDataSet*) {
  SetCampo("TIPO_ENTIDADE", "J");
  SetCampo("APROVACAO", "S");
}

void TF_Entidade2_Detalhe::qryEntidadeAfterInsert(db::TDataSet*) {
  const rtl::TDateTime hoje = rtl::DateOf(DataHoraServidor());
  const std::string usuario = UsuarioAtual();
  SetCampo("CADASTRO", usuario + " - " + rtl::DateToStr(hoje));
  SetCampo("DATA_CADASTRO", hoje);
  SetCampo("USUARIO", usuario);
  for (const char* c : {"REGIME_ESPECIAL", "DOCUMENTO_TEMPORARIO", "SIMPLES_NACIONAL", "NAO_CONTRIBUINTE_ICMS",
                        "PARTE_RELACIONADA"})
    SetCampo(c, 0);
  SetCampo("ATIVA", 1);
  qryProximoIdEntidade->Close();
  qryProximoIdEntidade->Open();
  const rtl::Variant id = qryProximoIdEntidade->FieldByName("RESULT")->Value();
  qryProximoIdEntidade->Close();
  SetCampo("ID_ENTIDADE", id);
  SetCampo("CODIGO_ENTIDADE", id);
}

void TF_Entidade2_Detalhe::qryEntidadeAfterPost(db::TDataSet*) {
  dbeEntidade->SetEnabled(false);
  dbeEntidade->SetReadOnly(true);
  TravaFormaJuridica(true);
}

void TF_Entidade2_Detalhe::AplicaMascaras() {
  if (!qryEntidade->Active()) return;
  db::TField* documento = qryEntidade->FieldByName("CPF_CNPJ");
  db::TField* cep = qryEntidade->FieldByName("CEP");
  qryEntidade->FieldByName("UF")->EditMask = ">ll";
  const std::string tipo = Campo("TIPO_ENTIDADE");
  const bool brasil = EmpresaBrasileira();
  if (tipo == "E") {
    documento->EditMask.clear();
    cep->EditMask.clear();
  } else if (tipo == "F") {
    documento->EditMask = brasil ? MASK_CPF : ConfigTexto("EXTERIOR_MASCARA_PESSOA_FISICA");
    cep->EditMask = kMascaraCEP;
  } else {
    documento->EditMask = brasil ? MASK_CNPJ : ConfigTexto("EXTERIOR_MASCARA_PESSOA_JURID");
    cep->EditMask = kMascaraCEP;
  }
  dbeCPF_CNPJ->SetEditMask(documento->EditMask);
  dbeCEP->SetEditMask(cep->EditMask);
  dbeUF->SetEditMask(">ll");
}

void TF_Entidade2_Detalhe::qryEntidadeAfterOpen(db::TDataSet*) { AplicaMascaras(); }

void TF_Entidade2_Detalhe::qryClienteNewRecord(db::TDataSet*) {
  qryCliente->FieldByName("TIPO_TROCA")->SetValue("ND");
}

// ---- Save ---------------------------------------------------------------------------------------

bool TF_Entidade2_Detalhe::GravaEntidade() {
  if (Editando()) qryEntidade->UpdateRecord();
  const bool exterior = dbrgFormaJuridica->ItemIndex() == 2;
  if (Config("UTILIZA_WEBSERVICE_CEP") != 1) {
    if (!exterior) {
      auto q = Curta({"SELECT /*PRG#4370*/ C.DESCRICAO  FROM QUELM_FIN.CIDADE C, QUELM_FIN.CEP CEP ",
                      " WHERE C.CODIGO = CEP.CODIGO_CIDADE ", "   AND CEP.CEP = :CEP "});
      q->ParamByName("CEP")->SetAsString(Campo("CEP"));
      q->Open();
      if (q->IsEmpty()) {
        Aviso(kCepNaoEncontrado);
        return false;
      }
    }
  } else if (cep_->Consulta(Campo("CEP")) != 0 && !exterior) {
    Erro(kCepNaoEncontrado);
    return false;
  }
  // The entity and its role rows are written together or not at all.
  db::TDatabase& banco = Banco();
  const bool marca = banco.InTransaction();
  if (marca) banco.Savepoint("GRAVA_ENTIDADE");
  try {
    qryEntidade->ApplyUpdates();
    if (marca) banco.ReleaseSavepoint("GRAVA_ENTIDADE");
  } catch (...) {
    if (marca) {
      try {
        banco.RollbackToSavepoint("GRAVA_ENTIDADE");
      } catch (const rtl::Exception&) {
      }
      // An e-mail row posted by the rules went with the rest.
      ReleListas();
    }
    if (qryEntidade->Active() && !qryEntidade->IsEmpty()) qryEntidade->Edit();
    throw;
  }
  return true;
}

void TF_Entidade2_Detalhe::qryEntidadeUpdateRecord(db::TDataSet*, db::TUpdateKind UpdateKind,
                                                   db::TUpdateAction& UpdateAction) {
  usqlEntidade->Apply(UpdateKind);
  ::PegaDadosEntidade(*qryEntidade, Entidade);
  if (UpdateKind != db::ukDelete) CopiaParaPapeis(UpdateKind);
  UpdateAction = db::uaApplied;
}

void TF_Entidade2_Detalhe::CopiaParaPapeis(db::TUpdateKind) {
  struct TPapel {
    ui::TCheckBox* caixa;
    db::TQuery* query;
    const std::vector<TCopia>* copia;
    const char* extra;
  };
  const TPapel papeis[] = {
      {cbCliente, qryCliente, &kCopiaCliente, "CODIGO_CIDADE"},
      {cbFornecedor, qryFornecedor, &kCopiaFornecedor, nullptr},
      {cbFuncionario, qryFuncionario, &kCopiaFuncionario, "DATA_NASCIMENTO"},
      {cbRepresentante, qryRepresentante, &kCopiaRepresentante, "FONE_CELULAR"},
      {cbTransportadora, qryTransportadora, &kCopiaTransportadora, nullptr},
  };
  for (const TPapel& p : papeis) {
    if (!p.caixa->Checked() || !p.query->Active()) continue;
    db::TQuery& q = *p.query;
    q.Edit();
    try {
      for (const TCopia& c : *p.copia) q.FieldByName(c.coluna)->SetValue(Entidade.*(c.campo));
      if (p.query == qryCliente) {
        auto cidade = Curta({"Select /*PRG#4370*/ C.ID_Cidade ", "  from quelm_fin.cep, quelm_fin.cidade c ",
                             " where cep.codigo_cidade = c.id_cidade ", "   and cep.cep = :cep "});
        cidade->ParamByName("cep")->SetAsString(Entidade.CEP);
        cidade->Open();
        q.FieldByName("CODIGO_CIDADE")->SetValue(cidade->IsEmpty() ? rtl::Null : cidade->Fields(0)->Value());
      } else if (p.query == qryFuncionario) {
        q.FieldByName("DATA_NASCIMENTO")
            ->SetValue(Entidade.DataNascimento.Value == 0 ? rtl::Null : rtl::Variant(Entidade.DataNascimento));
      } else if (p.query == qryRepresentante) {
        q.FieldByName("FONE_CELULAR")->SetValue(Entidade.Celular);
      }
      if (q.State() == db::dsInsert) {
        q.FieldByName("ID_ENTIDADE")->SetValue(Entidade.ID);
      }
      q.Post();
      q.ApplyUpdates();
      q.CommitUpdates();
    } catch (...) {
      // The role's row is read again at the next load; what failed is
      // reported by the entity's apply.
      if (q.Active()) q.CancelUpdates();
      throw;
    }
  }
}

void TF_Entidade2_Detalhe::qryEntidadeUpdateError(db::TDataSet*, db::EDatabaseError& E, db::TUpdateKind,
                                                  db::TUpdateAction& UpdateAction) {
  if (E.Message.find("QUELM_VEN.VEN0580_0009") != std::string::npos) {
    Mensagem(kCPFNulo, ui::MB_ICONWARNING);
    Foca(dbeCPF_CNPJ);
  } else {
    Erro("Erro durante a gravação dos dados.\r" + E.Message);
  }
  UpdateAction = db::uaAbort;
}

// ---- Commands ---------------------------------------------------------------------------------

void TF_Entidade2_Detalhe::RegraEmailFaturamento() {
  if (!qryEntidade->Active() || qryEntidade->IsEmpty()) return;
  const rtl::Variant inicio = Q_ConfigQuelm->Active() && !Q_ConfigQuelm->IsEmpty()
                                  ? Q_ConfigQuelm->FieldByName("ENTIDADE_INICIO_VALIDA_EMAIL")->Value()
                                  : rtl::Null;
  if (inicio.IsNull() || inicio.IsEmpty()) return;
  const rtl::Variant cadastro = qryEntidade->FieldByName("DATA_CADASTRO")->Value();
  if (cadastro.IsNull() || cadastro.AsDateTime() < inicio.AsDateTime()) return;
  if (!qryCliente->Active() || qryCliente->IsEmpty()) return;
  auto q = Curta({"select t.* ", "  from quelm_ven.entidade_email t ", " where t.id_entidade = :id_entidade ",
                  "   and t.tipo_mail = 'FA' "});
  q->ParamByName("id_entidade")->SetValue(qryEntidade->FieldByName("ID_ENTIDADE")->Value());
  q->Open();
  if (!q->IsEmpty()) return;
  Erro("É necessário informar ao menos um Email do tipo Faturamento na Aba Email para esta Entidade!");
  rtl::Abort();
}

void TF_Entidade2_Detalhe::RegraTipoEntidade() {
  for (ui::TCheckBox* cb : {cbAssessorPecuario, cbCliente, cbFornecedor, cbFuncionario, cbPecuarista, cbRepresentante,
                            cbTransportadora, cbCooperado, cbTerceiro})
    if (cb->Checked()) return;
  Informa("É necessario relacionar o novo registro a um Tipo de Entidade!");
  rtl::Abort();
}

void TF_Entidade2_Detalhe::B_GravaClick(rtl::TObject*) {
  if (!VerificaCPFCNPJDuplicado()) return;
  // With the postal-code service the save itself checks the code (a foreign
  // entity passes).
  if (GravaEntidade()) SetModalResult(ui::mrOk);
  PostaEmailPendente(true);
}

void TF_Entidade2_Detalhe::B_NovoClick(rtl::TObject*) {
  PostaEmailPendente(false);
  RegraEmailFaturamento();
  RegraTipoEntidade();
  bool gravou = true;
  if (Editando()) gravou = GravaEntidade();
  ConfirmaAlteracoes(false);
  if (!gravou) return;
  PreparaDetalhe(0, true);
  situacao = "N";
  TravaFormaJuridica(false);
  dbrgFormaJuridicaClick(this);
  dbeEntidade->SetEnabled(true);
  dbeEntidade->SetColor(ui::clWindow);
  dbeEntidade->SetReadOnly(false);
  if (Q_Email->Active()) Q_Email->Close();
  Q_Email->Open();
  if (EmEdicao(Q_Telefones)) Q_Telefones->Post();
  if (Q_Telefones->Active()) Q_Telefones->Close();
  Q_Telefones->ParamByName("ID_ENTIDADE")->SetValue(qryEntidade->FieldByName("ID_ENTIDADE")->Value());
  Q_Telefones->Open();
  PageControl1->SetActivePage(TabSheet1);
  dbeCPF_CNPJ->SetEnabled(true);
  dbeCPF_CNPJ->SetReadOnly(false);
  dbeCPF_CNPJ->SetColor(ui::clWhite);
  Foca(dbeCPF_CNPJ);
}

void TF_Entidade2_Detalhe::B_SairClick(rtl::TObject*) {
  PostaEmailPendente(false);
  RegraEmailFaturamento();
  SetModalResult(ui::mrCancel);
}

void TF_Entidade2_Detalhe::FormCloseQuery(rtl::TObject*, bool& CanClose) {
  PostaEmailPendente(false);
  RegraEmailFaturamento();
  if (!Editando()) return;
  const int r = ui::Application->MessageBox("Deseja gravar os dados?", "Mensagem",
                                            ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
  if (r == ui::IDCANCEL) {
    CanClose = false;
  } else if (r == ui::IDYES) {
    CanClose = GravaEntidade();
  }
}

void TF_Entidade2_Detalhe::FormClose(rtl::TObject*, ui::TCloseAction&) {
  if (Config("OBRIGATORIEDADE_TELEFONE") == 1 && Config("UTILIZA_TELEMARKETING") == 1 &&
      (!Q_Telefones->Active() || Q_Telefones->IsEmpty())) {
    Erro("É necessário inserir ao menos um telefone na aba \"Telefones\", por favor verifique! ");
    rtl::Abort();
  }
  const bool fechaNovo = situacao == "N" && !Editando();
  if (fechaNovo) RegraTipoEntidade();
  PostaEmailPendente(false);
  // A refused commit keeps the form open on its data: the datasets close
  // only once the work is kept.
  ConfirmaAlteracoes(false);
  if (fechaNovo) {
    qrySetupEntidade->UnPrepare();
    qryCPF_CNPJ->UnPrepare();
    AbreTiposEntidade(false);
    qryEntidade->Close();
  }
}

// ---- Person kind and documents ---------------------------------------------------------------------

void TF_Entidade2_Detalhe::dbrgFormaJuridicaClick(rtl::TObject*) {
  if (!qryEntidade->Active()) return;
  const bool insercao = qryEntidade->State() == db::dsInsert;
  const bool editando = Editando();
  const bool brasil = EmpresaBrasileira();
  db::TField* documento = qryEntidade->FieldByName("CPF_CNPJ");
  db::TField* cep = qryEntidade->FieldByName("CEP");
  auto pais = [this](bool habilita, ui::TColor cor) {
    DBEPais->SetEnabled(habilita);
    DBEPais->SetColor(cor);
    b_pais->SetEnabled(habilita);
  };
  auto paisDaEmpresa = [&](int codigo) {
    if (insercao) {
      SetCampo("CODIGO_PAIS", codigo);
      DBEPaisExit(DBEPais);
    } else if (qryEntidade->FieldByName("CODIGO_PAIS")->IsNull()) {
      pais(true, ui::clWindow);
    }
  };
  auto mascara = [&](const std::string& m) {
    documento->EditMask = m;
    dbeCPF_CNPJ->SetEditMask(m);
  };
  auto pesquisaDocumento = [this](bool v) {
    sbPesquisaCPF_CNPJ->SetEnabled(v);
    sbPesquisaCPF_CNPJ->SetVisible(v);
  };
  auto rgIsento = [&] {
    if (editando && qryEntidade->FieldByName("RG_INSCRICAO")->IsNull()) SetCampo("RG_INSCRICAO", "ISENTO");
  };

  cep->EditMask = kMascaraCEP;
  dbeCEP->SetEditMask(kMascaraCEP);
  if (insercao) {
    SetCampo("CPF_CNPJ", rtl::Null);
    SetCampo("RG_INSCRICAO", rtl::Null);
  }
  dbeCEP->SetEnabled(true);
  sbPesquisaCEP->SetEnabled(true);

  switch (dbrgFormaJuridica->ItemIndex()) {
    case 0:
      GrbDadosAdicionais->SetBounds(448, 275, 266, 123);
      PnlDadosAddJ->SetVisible(true);
      PnlDadosAddF->SetVisible(false);
      Label14->SetCaption("Inscrição Estadual");
      Label14->SetVisible(true);
      dbeRG_IE->SetVisible(true);
      dbeCidade->SetEnabled(false);
      dbeCidade->SetColor(ui::clMenu);
      dbeUF->SetEnabled(false);
      dbeUF->SetColor(ui::clMenu);
      Panel4->SetVisible(false);
      if (brasil) {
        pesquisaDocumento(false);
        mascara(MASK_CNPJ);
        Label13->SetCaption("CNPJ");
        Label2->SetCaption("Razão Social");
        pais(false, ui::clMenu);
        if (editando) SetCampo("TIPO_ENTIDADE", "J");
        paisDaEmpresa(55);
      } else {
        pesquisaDocumento(true);
        mascara(ConfigTexto("EXTERIOR_MASCARA_PESSOA_JURID"));
        const std::string nome = ConfigTexto("NOMENCLATURA_REGISTRO_EXTERIOR");
        Label13->SetCaption(nome.empty() ? "CNPJ" : nome);
        Label2->SetCaption("Nome");
        pais(true, ui::clWhite);
        if (editando) {
          SetCampo("TIPO_ENTIDADE", "J");
          rgIsento();
        }
        if (insercao) {
          SetCampo("CODIGO_PAIS", Config("CODIGO_PAIS_EMPRESA"));
          DBEPaisExit(DBEPais);
        }
      }
      break;
    case 1:
      GrbDadosAdicionais->SetHeight(101);
      PnlDadosAddJ->SetVisible(false);
      PnlDadosAddF->SetVisible(true);
      pesquisaDocumento(true);
      Label2->SetCaption("Nome");
      Label14->SetVisible(true);
      dbeRG_IE->SetVisible(true);
      dbeCidade->SetEnabled(false);
      dbeCidade->SetColor(ui::clMenu);
      dbeUF->SetEnabled(false);
      dbeUF->SetColor(ui::clMenu);
      Panel4->SetVisible(true);
      if (editando) {
        SetCampo("TIPO_ENTIDADE", "F");
        rgIsento();
      }
      if (brasil) {
        mascara(MASK_CPF);
        Label13->SetCaption("CPF");
        pais(false, ui::clMenu);
        paisDaEmpresa(55);
      } else {
        mascara(ConfigTexto("EXTERIOR_MASCARA_PESSOA_FISICA"));
        const std::string nome = ConfigTexto("EXTERIOR_NOMENCLATURA_FISICA");
        Label13->SetCaption(nome.empty() ? "CPF" : nome);
        pais(true, ui::clWindow);
        if (insercao) {
          SetCampo("CODIGO_PAIS", Config("CODIGO_PAIS_EMPRESA"));
          SetCampo("CPF_CNPJ", qryEntidade->FieldByName("CODIGO_ENTIDADE")->AsString());
          DBEPaisExit(DBEPais);
        }
      }
      break;
    case 2:
      GrbDadosAdicionais->SetHeight(101);
      PnlDadosAddJ->SetVisible(false);
      PnlDadosAddF->SetVisible(true);
      pesquisaDocumento(true);
      mascara("");
      Label13->SetCaption("NºDocumento");
      Label2->SetCaption("Nome");
      if (editando) {
        SetCampo("CPF_CNPJ", qryEntidade->FieldByName("CODIGO_ENTIDADE")->AsString());
        SetCampo("RG_INSCRICAO", "ISENTO");
      }
      for (ui::TDBEdit* e : {dbeCidade, dbeUF, DBEPais}) {
        e->SetEnabled(true);
        e->SetColor(ui::clWhite);
      }
      b_pais->SetEnabled(true);
      if (insercao) {
        SetCampo("CODIGO_PAIS", rtl::Null);
        SetCampo("DESCRICAO_PAIS", rtl::Null);
      }
      if (editando) {
        SetCampo("TIPO_ENTIDADE", "E");
        SetCampo("CEP", kCepExterior);
      }
      dbeCEP->SetEnabled(false);
      sbPesquisaCEP->SetEnabled(false);
      cep->EditMask.clear();
      dbeCEP->SetEditMask("");
      Panel4->SetVisible(false);
      break;
    default:
      break;
  }
  LayoutComplemento(dbrgFormaJuridica->ItemIndex() == 2);
}

void TF_Entidade2_Detalhe::dbrgFormaJuridicaExit(rtl::TObject*) {
  if (qryEntidade->State() != db::dsInsert) return;
  if (Campo("TIPO_ENTIDADE") == "E" || !EmpresaBrasileira()) SetCampo("RG_INSCRICAO", "ISENTO");
}

void TF_Entidade2_Detalhe::dbeRG_IEKeyPress(rtl::TObject*, rtl::Char& Key) {
  if (Key == U',' || Key == U'-' || Key == U'.' || Key == static_cast<rtl::Char>(rtl::FormatSettings.DecimalSeparator))
    Key = 0;
}

void TF_Entidade2_Detalhe::dbeRazaoSocialExit(rtl::TObject*) {
  if (!qryEntidade->Active() || !qryEntidade->FieldByName("NOME")->IsNull()) return;
  Informa("O campo Nome deve ser preenchido! ");
  Foca(dbeRazaoSocial);
}

bool TF_Entidade2_Detalhe::ValidaCPFCNPJ() {
  if (Config("VALIDAR_CNPJ_CPF") != 1 || qryEntidade->FieldByName("DOCUMENTO_TEMPORARIO")->AsInteger() != 0 ||
      Campo("TIPO_ENTIDADE") == "E" || !EmpresaBrasileira())
    return true;
  const std::string documento = Campo("CPF_CNPJ");
  const bool temporario = Config("UTILIZA_CONTROLE_CNPJ_TEMP") == 1;
  auto recusa = [&] {
    Foca(dbeCPF_CNPJ);
    if (!temporario) return false;
    if (Editando()) SetCampo("DOCUMENTO_TEMPORARIO", 1);
    return true;
  };
  if (Campo("TIPO_ENTIDADE") == "F") {
    CheckCPF1->SetDocumento(documento);
    // One repeated digit passes the check digits but is no CPF: it is an
    // invalid CPF like any other.
    if (CheckCPF1->Validar() && !CPFDigitosRepetidos(documento)) return true;
    Erro("CPF inválido !");
    return recusa();
  }
  auto q = Curta({"select /*PRG#4370*/ quelm_mat.cnpj(:cnpj) \"valido\" from dual"});
  q->ParamByName("cnpj")->SetAsString(documento);
  q->Open();
  if (CNPJAceito(q->Fields(0)->AsString(), documento)) return true;
  Informa("CNPJ inválido! ");
  return recusa();
}

bool TF_Entidade2_Detalhe::VerificaCPFCNPJDuplicado() {
  if (!Editando() || Campo("TIPO_ENTIDADE") == "E" || !EmpresaBrasileira()) return true;
  qryEntidade->UpdateRecord();
  const std::string documento = Campo("CPF_CNPJ");
  if (documento.empty()) {
    Mensagem(kCPFNulo, ui::MB_ICONWARNING);
    Foca(dbeCPF_CNPJ);
    rtl::Abort();
  }
  qryCPF_CNPJ->Close();
  qryCPF_CNPJ->ParamByName("CPF_CNPJ")->SetAsString(documento);
  qryCPF_CNPJ->ParamByName("OLD_ID_ENTIDADE")->SetValue(qryEntidade->FieldByName("ID_ENTIDADE")->Value());
  qryCPF_CNPJ->Open();
  if (!qryCPF_CNPJ->IsEmpty()) {
    const std::string outra = rtl::Format("\"%s\" (código %s)", {qryCPF_CNPJ->FieldByName("NOME")->AsString(),
                                                                 qryCPF_CNPJ->FieldByName("CODIGO_ENTIDADE")->AsString()});
    qryCPF_CNPJ->Close();
    Mensagem(rtl::Format("A entidade %s já possui o CPF/CNPJ \"%s\".", {outra, dbeCPF_CNPJ->Text()}), ui::MB_ICONWARNING);
    Foca(dbeCPF_CNPJ);
    rtl::Abort();
  }
  qryCPF_CNPJ->Close();
  return true;
}

void TF_Entidade2_Detalhe::dbeCPF_CNPJExit(rtl::TObject*) {
  if (!Editando() || !qryEntidade->Modified()) return;
  const std::string texto = dbeCPF_CNPJ->Text();
  if (texto != std::string(14, ' ') && !SomenteNumeros(texto).empty() && !ValidaCPFCNPJ()) {
    Foca(dbeCPF_CNPJ);
    rtl::Abort();
  }
  if (EmpresaBrasileira()) {
    auto q = Curta({" Select /*PRG#4370*/ * from quelm_ven.entidade ", " where cpf_cnpj = :CPF_CNPJ ",
                    " and id_entidade <> :old_id_entidade "});
    q->ParamByName("CPF_CNPJ")->SetAsString(Campo("CPF_CNPJ"));
    q->ParamByName("old_id_entidade")->SetValue(qryEntidade->FieldByName("ID_ENTIDADE")->Value());
    q->Open();
    if (!q->IsEmpty()) {
      if (q->FieldByName("ATIVA")->AsInteger() == 0)
        Erro("Este CNPJ/CPF já está cadastrado e a Entidade encontra-se Inativa, por favor verifique! ");
      else
        Erro("Este Documento já existe! ");
      Foca(dbeCPF_CNPJ);
      rtl::Abort();
    }
  }
  // A new legal person's data come from the taxpayer registry, once per CNPJ.
  if (qryEntidade->State() == db::dsInsert && Campo("TIPO_ENTIDADE") == "J" && sefaz_ != nullptr &&
      SomenteNumeros(dbeCPF_CNPJ->Text()) != SomenteNumeros(sefaz_->XMLCadastro.CNPJ)) {
    const double cliente =
        qryCliente->Active() && !qryCliente->IsEmpty() ? qryCliente->FieldByName("CODIGO_CLIENTE")->AsFloat() : 0;
    ConsultarDadosSefaz(Campo("CPF_CNPJ"), "", cliente, 0, TTipoConsulta::Cadastro);
  }
}

void TF_Entidade2_Detalhe::dbeRG_IEExit(rtl::TObject*) {
  const std::string tipo = Campo("TIPO_ENTIDADE");
  if (tipo != "J" && tipo != "F") return;
  if (Config("VALIDAR_INSCRICAO_ESTADUAL") != 1 || !EmpresaBrasileira()) return;
  if (ValidaInscricaoEstadual(Campo("RG_INSCRICAO"), Campo("UF")) == 1) {
    Erro("A Inscrição Estadual não é válida !");
    Foca(dbeRG_IE);
    rtl::Abort();
  }
}

void TF_Entidade2_Detalhe::sbPesquisaCPF_CNPJClick(rtl::TObject*) {
  if (!sbPesquisaCEP->Enabled() || F_PesquisaGlobal2 == nullptr) return;
  Foca(dbeCPF_CNPJ);
  std::string titulo = "CPF/CNPJ";
  if (!EmpresaBrasileira()) {
    const std::string tipo = Campo("TIPO_ENTIDADE");
    const std::string nome = tipo == "J"   ? ConfigTexto("NOMENCLATURA_REGISTRO_EXTERIOR")
                             : tipo == "F" ? ConfigTexto("EXTERIOR_NOMENCLATURA_FISICA")
                                           : std::string();
    if (!nome.empty()) titulo = nome;
  }
  const rtl::Variant v = F_PesquisaGlobal2->Open("SELECT /*PRG#4370*/ NOME \"Razão Social\", CPF_CNPJ " +
                                                     AspasCampo(titulo) +
                                                     ", CODIGO_ENTIDADE \"Código\" FROM QUELM_VEN.ENTIDADE",
                                                 2, 1, 1, pgWordSearch);
  if (v.IsNull() || v.IsEmpty()) return;
  if (!Editando()) qryEntidade->Edit();
  SetCampo("CPF_CNPJ", v);
  dbeCPF_CNPJExit(dbeCPF_CNPJ);
}

// ---- Taxpayer registry -------------------------------------------------------------------------------

void TF_Entidade2_Detalhe::ConsultarDadosSefaz(const std::string& CNPJ, const std::string& UF, double codigoEmpresa,
                                               double codigoCliente, TTipoConsulta tipo) {
  if (sefaz_ == nullptr) return;
  const TXMLCadastro& r = sefaz_->XMLCadastro;
  auto simples = [&] {
    return rtl::AnsiUpperCase(r.RegimeApuracao).find("SIMPLES") != std::string::npos && r.SituacaoCadastro != "0" ? 1
                                                                                                                  : 0;
  };
  switch (tipo) {
    case TTipoConsulta::Cadastro: {
      const int resultado = sefaz_->ConsultaNovoCNPJ(codigoEmpresa, CNPJ);
      if (resultado == 0 || resultado == 1 || resultado == 3) {
        if (!Editando()) qryEntidade->Edit();
        SetCampo("NOME", r.Nome);
        SetCampo("FANTASIA", r.Fantasia);
        SetCampo("RG_INSCRICAO", r.IE);
        SetCampo("ENDERECO", r.Endereco);
        SetCampo("NUMERO", r.Numero);
        SetCampo("BAIRRO", r.Bairro);
        SetCampo("CIDADE", r.Cidade);
        SetCampo("CEP", r.CEP);
        SetCampo("UF", r.UF);
        SetCampo("CODIGO_CNAE", r.CNAE);
        SetCampo("SIMPLES_NACIONAL", simples());
        dbeCPF_CNPJ->SetReadOnly(true);
        TravaFormaJuridica(true);
        if (resultado == 3) {
          Aviso("A consulta de dados no WebService retornou um CEP inválido! Será necessário corrigir essa "
                "informação.");
          if (dbeCEP->Enabled()) {
            Foca(dbeCEP);
            dbeCEP->SelectAll();
          }
        }
      } else {
        dbeCPF_CNPJ->SetEnabled(true);
        dbeCPF_CNPJ->SetReadOnly(false);
        TravaFormaJuridica(false);
      }
      break;
    }
    case TTipoConsulta::Consulta: {
      int resultado = 0;
      if (SomenteNumeros(r.CNPJ) != SomenteNumeros(CNPJ)) resultado = sefaz_->ConsultaCNPJ(codigoEmpresa, CNPJ, UF);
      if (resultado == 0 || resultado == 1) {
        GravaOcorrenciaSefaz(CNPJ, r.XML, codigoCliente);
        if (r.SituacaoCadastro != "1") BloqueiaClienteSefaz(codigoCliente);
      }
      sefaz_->XMLCadastro.CNPJ.clear();
      break;
    }
    case TTipoConsulta::Pesquisa:
      break;
    case TTipoConsulta::ConsultaParcial: {
      const int resultado = sefaz_->ConsultaCNPJ(codigoEmpresa, CNPJ, UF);
      if (resultado != 0 && resultado != 1) break;
      if (!Editando()) qryEntidade->Edit();
      SetCampo("CODIGO_CNAE", r.CNAE);
      SetCampo("SIMPLES_NACIONAL", simples());
      const std::pair<const char*, const std::string*> valores[] = {
          {"Nome: ", &r.Nome},     {"Fantasia: ", &r.Fantasia}, {"I.E.: ", &r.IE},
          {"Endereço: ", &r.Endereco}, {"Número: ", &r.Numero}, {"Bairro: ", &r.Bairro},
          {"Cidade: ", &r.Cidade}, {"UF: ", &r.UF},             {"CEP: ", &r.CEP}};
      std::string texto;
      for (const auto& [rotulo, valor] : valores)
        if (!valor->empty()) texto += std::string("\r") + rotulo + *valor;
      if (texto.empty()) break;
      if (ui::MessageDlg("Atualizar Dados?" + texto, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) break;
      const std::pair<const char*, const std::string*> campos[] = {
          {"NOME", &r.Nome},     {"FANTASIA", &r.Fantasia}, {"RG_INSCRICAO", &r.IE},
          {"ENDERECO", &r.Endereco}, {"NUMERO", &r.Numero}, {"BAIRRO", &r.Bairro},
          {"CIDADE", &r.Cidade}, {"CEP", &r.CEP},           {"UF", &r.UF}};
      for (const auto& [campo, valor] : campos)
        if (!valor->empty()) SetCampo(campo, *valor);
      break;
    }
  }
}

void TF_Entidade2_Detalhe::GravaOcorrenciaSefaz(const std::string& CNPJ, const std::string& XML, double codigoCliente) {
  auto q = Curta({"insert /*PRG#4370*/ into QUELM_FIN.OCORRENCIA_CLIENTE",
                  "  (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, DATA_CRIACAO, TIPO_CONSULTA,",
                  "   TIPO_OCORRENCIA, HISTORICO, USUARIO, NOME_ARQUIVO, ARQUIVO)",
                  "values",
                  "  (QUELM_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CODIGO_CLIENTE, SYSDATE, SYSDATE, 'Z',",
                  "   0, :HISTORICO, USER, :NOME_ARQUIVO, :ARQUIVO)"});
  q->ParamByName("CODIGO_CLIENTE")->SetAsFloat(codigoCliente);
  q->ParamByName("HISTORICO")->SetAsString("Consulta Automática Sefaz");
  q->ParamByName("NOME_ARQUIVO")->SetAsString(CNPJ + rtl::FormatDateTime("ddmmyyyy", rtl::Date()) + ".xml");
  q->ParamByName("ARQUIVO")->SetAsBlob(XML);
  q->ExecSQL();
}

void TF_Entidade2_Detalhe::BloqueiaClienteSefaz(double codigoCliente) {
  auto q = Curta({"insert /*PRG#4370*/ into QUELM_FIN.HISTORICO_BLOQUEIO_CLIENTE",
                  "  (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO)", "values",
                  "  (QUELM_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL, TRUNC(SYSDATE), 'NEGATIVADO - INATIVO NA SEFAZ',",
                  "   'B', :CODIGO_CLIENTE, USER, 7)"});
  q->ParamByName("CODIGO_CLIENTE")->SetAsFloat(codigoCliente);
  q->ExecSQL();
}

void TF_Entidade2_Detalhe::SpeedButton1Click(rtl::TObject*) {
  if (Editando()) qryEntidade->Post();
  qryEntidade->Edit();
  PnlSefaz->SetBounds(0, 276, PnlSefaz->Width(), PnlSefaz->Height());
  PnlSefaz->SetVisible(true);
  try {
    ConsultarDadosSefaz(Campo("CPF_CNPJ"), Campo("UF"), 1, 0, TTipoConsulta::ConsultaParcial);
  } catch (...) {
    PnlSefaz->SetVisible(false);
    throw;
  }
  PnlSefaz->SetVisible(false);
  if (qryEntidade->FieldByName("CODIGO_CNAE")->IsNull())
    Informa("A consulta não retonou os dados, favor inserir manualmente!");
}

// ---- Rules before post ----------------------------------------------------------------------------------

void TF_Entidade2_Detalhe::qryEntidadeBeforePost(db::TDataSet*) {
  auto recusa = [](const std::string& texto, ui::TWinControl* foco) {
    Erro(texto);
    Foca(foco);
    rtl::Abort();
  };
  const std::string tipo = Campo("TIPO_ENTIDADE");
  // Phones.
  if (Config("OBRIGATORIEDADE_TELEFONE") == 1 && Config("UTILIZA_TELEMARKETING") == 0 &&
      qryEntidade->FieldByName("FONE")->IsNull())
    recusa("É necessário informar o Telefone, por favor verifique! ", dbeTelefone);
  if (Inteiro(PegaConfig("UTILIZA_TELEMARKETING")) == 0) {
    const std::pair<const char*, const char*> fones[] = {{"FONE", "T"}, {"FAX", "F"}, {"CELULAR", "C"}};
    for (const auto& [campo, kind] : fones)
      if (!Campo(campo).empty()) ValidaTelefone(0, Campo(campo), kind);
  }
  // The address.
  db::TField* cep = qryEntidade->FieldByName("CEP");
  if ((situacao == "N" && cep->IsNull()) || (!cep->IsNull() && cep->AsString().empty()))
    recusa("O Campo CEP não pode ser nulo! ", dbeCEP);
  if (!EnderecoSuficiente(Campo("ENDERECO")))
    recusa("O campo endereço deve conter mais que três caracteres, diferentes de pontos e espaços! ", dbeEndereco);
  if (Campo("NUMERO").empty()) recusa("O Campo Número não pode ser nulo! ", DBENUMERO);
  if (Campo("BAIRRO").empty()) recusa("O Campo Bairro não pode ser nulo! ", dbeBairro);
  if (Campo("CIDADE").empty()) recusa("O Campo Cidade não pode ser nulo! ", dbeCidade);
  // The registration is not the empty text.
  if (qryEntidade->FieldByName("RG_INSCRICAO")->Value() == rtl::Variant("")) {
    Mensagem("O campo \"RG/Inscr. Est.\" não pode ser nulo.", ui::MB_ICONWARNING);
    rtl::Abort();
  }
  // The document.
  if (tipo == "E" && qryEntidade->FieldByName("CPF_CNPJ")->IsNull())
    SetCampo("CPF_CNPJ", qryEntidade->FieldByName("CODIGO_ENTIDADE")->AsString());
  if (!ValidaCPFCNPJ()) rtl::Abort();
  // The state registration of a legal person.
  if (tipo == "J" && EmpresaBrasileira() && Config("VALIDAR_INSCRICAO_ESTADUAL") == 1 &&
      ValidaInscricaoEstadual(Campo("RG_INSCRICAO"), Campo("UF")) == 1)
    recusa("A Inscrição Estadual não é válida !", dbeRG_IE);
  // Town and state for the credit analysis.
  if (Config("APROVACAO_LIMITE_CREDITO") == 1 && (Campo("CIDADE").empty() || Campo("UF").empty())) {
    Erro("É necessário informar a Cidade !");
    rtl::Abort();
  }
  // The country key.
  if (tipo != "E") {
    SetCampo("ID_PAIS", rtl::Null);
    const int pais = Config("CODIGO_PAIS_EMPRESA");
    if (pais == 55 || pais == 5860) SetCampo("ID_PAIS", PegaCampo("QUELM_FIS.PAIS", "ID_PAIS", "CODIGO_PAIS", "", pais));
  } else {
    const rtl::Variant codigo = qryEntidade->FieldByName("CODIGO_PAIS")->Value();
    SetCampo("ID_PAIS", codigo.IsNull() ? rtl::Null : PegaCampo("QUELM_FIS.PAIS", "ID_PAIS", "CODIGO_PAIS", "", codigo));
  }
  // A natural person's identity card.
  if (tipo == "F" && rtl::Trim(Campo("NUMERO_RG")).empty())
    recusa("Para Pessoa Física, é necessário preencher o campo RG! Por favor, verifique! ", DBERG);
  // The main e-mail.
  if (!ValidaEmail(Campo("E_MAIL"))) recusa(kEmailInvalido, dbeEMail);
  // A vehicle owner's birth date.
  if (!Campo("CPF_CNPJ").empty() && (cbTerceiro->Checked() || rbTerceiro->Checked()) &&
      qryEntidade->FieldByName("DATA_NASCIMENTO")->IsNull()) {
    Q_Proprietario->Close();
    Q_Proprietario->ParamByName("CPF_CNPJ")->SetAsString(Campo("CPF_CNPJ"));
    Q_Proprietario->Open();
    if (!Q_Proprietario->IsEmpty()) recusa("É Necessário Informar a Data de Nascimento! ", DBDateEdit1);
  }
  // The rancher's document follows the entity's.
  if (cbPecuarista->Checked() && AtualizaDocumentoPecuarista) {
    const std::string antigo = rtl::VarToStr(qryEntidade->FieldByName("CPF_CNPJ")->OldValue());
    const std::string novo = Campo("CPF_CNPJ");
    if (antigo != novo) AtualizaDocumentoPecuarista(*this, antigo, novo);
  }
  // E-mails.
  PostaEmailPendente(false);
  RegraEmailFaturamento();
}

// ---- Address and country ---------------------------------------------------------------------------------

bool TF_Entidade2_Detalhe::VerificaCEPCadastrado(const std::string& CEP) {
  qryCEP->Close();
  qryCEP->ParamByName("CEP")->SetAsString(CEP);
  qryCEP->Open();
  const bool achou = !qryCEP->IsEmpty();
  qryCEP->Close();
  if (achou) return true;
  Mensagem(rtl::Format("O CEP %s não está cadastrado.", {dbeCEP->Text()}), ui::MB_ICONWARNING);
  if (qryEntidade->State() == db::dsInsert) Foca(dbeCEP);
  return false;
}

void TF_Entidade2_Detalhe::dbeCEPExit(rtl::TObject*) {
  if (!qryEntidade->Active() || Campo("TIPO_ENTIDADE") == "E" || !Editando()) return;
  const std::string codigo = Campo("CEP");
  if (Config("UTILIZA_WEBSERVICE_CEP") != 1) {
    if (!codigo.empty() && VerificaCEPCadastrado(codigo) && Campo("ENDERECO").empty())
      SetCampo("ENDERECO", PegaCampo("QUELM_FIN.CEP", "LOGRADOURO", "CEP", "", codigo));
    qryCidade->Close();
    qryCidade->ParamByName("CEP")->SetAsString(codigo);
    qryCidade->Open();
    if (Config("APROVACAO_LIMITE_CREDITO") != 1) {
      if (!qryCidade->IsEmpty()) {
        SetCampo("CIDADE", qryCidade->FieldByName("DESCRICAO")->Value());
        SetCampo("UF", qryCidade->FieldByName("UF")->Value());
      } else if (situacao == "A") {
        // The town and state the entity was loaded with.
        SetCampo("CIDADE", qryEntidade->FieldByName("CIDADE")->OldValue());
        SetCampo("UF", qryEntidade->FieldByName("UF")->OldValue());
      }
    } else {
      auto q = Curta({"Select /*PRG#4370*/ codigo_cidade from quelm_fin.cep cep ", " Where cep.cep = :cep "});
      q->ParamByName("cep")->SetAsString(dbeCEP->Text());
      q->Open();
      const bool cidade = !qryCidade->IsEmpty();
      SetCampo("CIDADE", cidade ? qryCidade->FieldByName("DESCRICAO")->Value() : rtl::Null);
      SetCampo("UF", cidade ? qryCidade->FieldByName("UF")->Value() : rtl::Null);
    }
    qryCidade->Close();
    if (!codigo.empty()) {
      auto q = Curta({"SELECT /*PRG#4370*/ C.DESCRICAO  FROM QUELM_FIN.CIDADE C, QUELM_FIN.CEP CEP ",
                      " WHERE C.CODIGO = CEP.CODIGO_CIDADE ", "   AND CEP.CEP = :CEP "});
      q->ParamByName("CEP")->SetAsString(codigo);
      q->Open();
      if (q->IsEmpty()) Aviso("CEP Inválido!!");
    }
    return;
  }
  const int resultado = cep_->Consulta(codigo);
  if (resultado != 0) {
    Erro(resultado == -1 ? kCepNaoEncontrado : "Falha na Comunicação!");
    Foca(dbeCEP);
    rtl::Abort();
  }
  const TDadosCEP& d = cep_->Dados;
  if (!rtl::Trim(Campo("ENDERECO")).empty() &&
      ui::MessageDlg("Atualizar o campos?\rEndereço: " + d.Endereco + "\r" + "Bairro: " + d.Bairro + "\r" +
                         "Cidade: " + d.Municipio + "-" + d.UF,
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  SetCampo("ENDERECO", d.Endereco);
  SetCampo("BAIRRO", d.Bairro);
  SetCampo("CIDADE", d.Municipio);
  SetCampo("UF", d.UF);
  Foca(DBENUMERO);
}

void TF_Entidade2_Detalhe::dbeCEPKeyDown(rtl::TObject*, ui::Word& Key, ui::TShiftState) {
  if (Key == ui::VK_F3 && sbPesquisaCEP->Enabled()) sbPesquisaCEP->Click();
}

void TF_Entidade2_Detalhe::sbPesquisaCEPClick(rtl::TObject*) {
  if (!sbPesquisaCEP->Enabled()) return;
  if (Config("UTILIZA_WEBSERVICE_CEP") != 1) {
    if (F_PesquisaGlobal2 == nullptr) return;
    Foca(dbeCEP);
    const rtl::Variant v = F_PesquisaGlobal2->Open(
        "SELECT /*PRG#4370*/ CEP.CEP \"CEP\", CEP.LOGRADOURO \"Logradouro\",  C.DESCRICAO \"Cidade\", C.UF \"Estado\"  "
        "FROM QUELM_FIN.CEP, QUELM_FIN.CIDADE C  WHERE CEP.CODIGO_CIDADE = C.ID_CIDADE",
        1, 3, 1, pgWordSearch);
    if (v.IsNull() || v.IsEmpty()) return;
    if (!Editando()) qryEntidade->Edit();
    SetCampo("CEP", v);
    dbeCEPExit(dbeCEP);
    return;
  }
  const int resultado = cep_->Pesquisa();
  if (resultado == -2) return;
  if (!Editando()) qryEntidade->Edit();
  if (resultado != 0) {
    Erro(resultado == -1 ? kCepNaoEncontrado : "Falha na Comunicação!");
    Foca(dbeCEP);
    return;
  }
  const TDadosCEP& d = cep_->Dados;
  SetCampo("CEP", d.CEP);
  SetCampo("ENDERECO", d.Endereco);
  SetCampo("BAIRRO", d.Bairro);
  SetCampo("CIDADE", d.Municipio);
  SetCampo("UF", d.UF);
  Foca(DBENUMERO);
}

// The local postal-code register, modal; freed when it closes.
void TF_Entidade2_Detalhe::sbCadastroCepClick(rtl::TObject*) {
  std::unique_ptr<TF_CepCadastro> cadastro(ui::Create<TF_CepCadastro>(this));
  F_CepCadastro = cadastro.get();
  cadastro->ShowModal();
}

void TF_Entidade2_Detalhe::b_paisClick(rtl::TObject*) {
  if (F_PesquisaGlobal2 == nullptr) return;
  const rtl::Variant v = F_PesquisaGlobal2->Open(
      " SELECT /*PRG#4370*/                   p.codigo_pais \"Código\"        ,p.descricao   \"País\"      FROM "
      "quelm_fis.pais p       ",
      1, 2, 1, pgWordSearch);
  if (v.IsNull() || v.IsEmpty()) return;
  if (!Editando()) qryEntidade->Edit();
  SetCampo("CODIGO_PAIS", v);
  DBEPaisExit(DBEPais);
}

void TF_Entidade2_Detalhe::DBEPaisExit(rtl::TObject*) {
  if (!Editando()) return;
  const rtl::Variant codigo = qryEntidade->FieldByName("CODIGO_PAIS")->Value();
  const rtl::Variant descricao =
      codigo.IsNull() ? rtl::Null : PegaCampo("QUELM_FIS.PAIS", "DESCRICAO", "CODIGO_PAIS", "", codigo);
  SetCampo("DESCRICAO_PAIS", descricao);
}

void TF_Entidade2_Detalhe::DBEPaisKeyDown(rtl::TObject*, ui::Word& Key, ui::TShiftState) {
  if (Key == ui::VK_F3 && b_pais->Enabled()) b_pais->Click();
}

// ---- Phones -----------------------------------------------------------------------------------------

void TF_Entidade2_Detalhe::ValidaTelefone(int Origem, const std::string& Numero, const std::string& Tipo) {
  const bool telemarketing = Inteiro(PegaConfig("UTILIZA_TELEMARKETING")) == 1;
  const TFalhaTelefone falha = VerificaTelefone(Numero, false);
  if (falha != TFalhaTelefone::Nenhuma) {
    Aviso(MensagemTelefone(falha, Origem, Tipo));
    if (Tipo == "F")
      Foca(dbeFAX);
    else if (Tipo == "C")
      Foca(DBEdit1);
    else if (telemarketing)
      Foca(dbeTelefone);
    rtl::Abort();
  }
  if (Origem == 0 || telemarketing) VerificaDigitosRepetidos(Numero, Tipo);
}

void TF_Entidade2_Detalhe::VerificaDigitosRepetidos(const std::string& Numero, const std::string& Tipo) {
  if (VerificaTelefone(Numero, true) != TFalhaTelefone::Repetido) return;
  Aviso(MensagemTelefone(TFalhaTelefone::Repetido, 0, Tipo));
  if (Tipo == "F")
    Foca(dbeFAX);
  else if (Tipo == "C")
    Foca(DBEdit1);
  else if (Inteiro(PegaConfig("UTILIZA_TELEMARKETING")) == 1)
    Foca(dbeTelefone);
  rtl::Abort();
}

void TF_Entidade2_Detalhe::dbeTelefoneExit(rtl::TObject*) {
  if (!dbeTelefone->Text().empty()) ValidaTelefone(0, dbeTelefone->Text(), "T");
}

void TF_Entidade2_Detalhe::dbeFAXExit(rtl::TObject*) {
  if (!dbeFAX->Text().empty()) ValidaTelefone(0, dbeFAX->Text(), "F");
}

void TF_Entidade2_Detalhe::DBEdit1Exit(rtl::TObject*) {
  if (!DBEdit1->Text().empty()) ValidaTelefone(0, DBEdit1->Text(), "C");
}

void TF_Entidade2_Detalhe::ccDBTableView1NUMERO_TELEFONEPropertiesValidate(db::TField* Sender) {
  const rtl::Variant v = Sender->Value();
  if (v.IsNull() || v.IsEmpty()) return;
  ValidaTelefone(1, rtl::VarToStr(v), "T");
}

void TF_Entidade2_Detalhe::Q_TelefonesAfterOpen(db::TDataSet*) {
  Q_Telefones->FieldByName("NUMERO_TELEFONE")->OnValidate =
      ui::Bind(this, &TF_Entidade2_Detalhe::ccDBTableView1NUMERO_TELEFONEPropertiesValidate);
}

void TF_Entidade2_Detalhe::Q_TelefonesAfterInsert(db::TDataSet*) {
  Q_Telefones->FieldByName("ID_TELEFONE_ENTIDADE")->SetValue(ProximoSequencial("QUELM_VEN.SQ_TELEFONE_ENTIDADE"));
  Q_Telefones->FieldByName("ID_ENTIDADE")->SetValue(qryEntidade->FieldByName("ID_ENTIDADE")->Value());
}

void TF_Entidade2_Detalhe::Q_TelefonesBeforePost(db::TDataSet*) {
  GravaEntidade();
  const std::string tipo = TipoTelefoneDaDescricao(Q_Telefones->FieldByName("DESCRICAO_TIPO")->AsString());
  if (tipo.empty()) {
    Erro("Tipo de Telefone inválido!");
    rtl::Abort();
  }
  Q_Telefones->FieldByName("TIPO_TELEFONE")->SetValue(tipo);
}

void TF_Entidade2_Detalhe::Q_TelefonesAfterPost(db::TDataSet*) {
  Q_Telefones->ApplyUpdates();
  Q_Telefones->CommitUpdates();
}

void TF_Entidade2_Detalhe::Q_TelefonesAfterDelete(db::TDataSet*) {
  Q_Telefones->ApplyUpdates();
  Q_Telefones->CommitUpdates();
}

void TF_Entidade2_Detalhe::B_AdicionaClick(rtl::TObject*) {
  GravaEntidade();
  Q_Telefones->Append();
  Foca(cc);
}

void TF_Entidade2_Detalhe::B_ExcluiClick(rtl::TObject*) {
  GravaEntidade();
  if (ui::MessageDlg("Deseja excluir registro?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
  if (!Q_Telefones->IsEmpty()) Q_Telefones->Delete();
}

// ---- E-mails ----------------------------------------------------------------------------------------

void TF_Entidade2_Detalhe::Q_EmailBeforeOpen(db::TDataSet*) {
  Q_Email->ParamByName("id_entidade")
      ->SetValue(qryEntidade->Active() ? qryEntidade->FieldByName("ID_ENTIDADE")->Value() : rtl::Null);
}

void TF_Entidade2_Detalhe::Q_EmailAfterInsert(db::TDataSet*) {
  Q_Email->FieldByName("ID_ENTIDADE")->SetValue(qryEntidade->FieldByName("ID_ENTIDADE")->Value());
  Q_Email->FieldByName("ID_ENTIDADE_EMAIL")->SetValue(ProximoSequencial("QUELM_VEN.SQ_ENTIDADE_EMAIL"));
  Q_Email->FieldByName("TIPO_MAIL")->SetValue("FA");
}

void TF_Entidade2_Detalhe::Q_EmailBeforePost(db::TDataSet*) {
  const std::string email = Q_Email->FieldByName("EMAIL")->AsString();
  if (email.empty()) {
    Erro("O campo E-Mail está vazio! Não é possível Gravar!");
    rtl::Abort();
  }
  if (EmailFaturamentoComVarios(Q_Email->FieldByName("TIPO_MAIL")->AsString(), email)) {
    Erro("Atenção!\r\nSomente é possível adicionar um email por vez. Por favor, verifique!");
    rtl::Abort();
  }
  if (!ValidaEmail(email)) {
    Erro(kEmailInvalido);
    rtl::Abort();
  }
}

void TF_Entidade2_Detalhe::Q_EmailAfterPost(db::TDataSet*) {
  Q_Email->ApplyUpdates();
  Q_Email->CommitUpdates();
}

void TF_Entidade2_Detalhe::Q_EmailAfterDelete(db::TDataSet*) {
  Q_Email->ApplyUpdates();
  Q_Email->CommitUpdates();
}

void TF_Entidade2_Detalhe::SpeedButton24Click(rtl::TObject*) {
  PostaEmailPendente(false);
  Q_Email->Append();
}

void TF_Entidade2_Detalhe::SpeedButton25Click(rtl::TObject*) {
  if (ui::MessageDlg("Deseja excluir o registro ?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
  if (!Q_Email->IsEmpty()) Q_Email->Delete();
}
