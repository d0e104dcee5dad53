/*
 * Builds and runs the detail form of one entity: its row, the roles it holds, its phones and its
 * e-mail addresses. The constructor creates the queries, the statements that write them back and
 * the controls, then binds the handlers; FormCreate opens the configuration, PreparaDetalhe loads
 * or appends the entity, and FormShow decides what may be edited. Edits gather in cached updates
 * inside a transaction, and leaving the form or starting a new entity goes through the save and
 * confirm steps. The role queries take their entity from dsEntidade, so they are handled around
 * the opening and closing of qryEntidade. The member situacao, "A" for an existing entity and "N"
 * for a new one, steers the locks and the checks on closing.
 */
#include "registry/U_Entidade2_Detalhe.h"

#include <memory>
#include <string_view>
#include <vector>

#include "framework/C_Pesquisa.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/U_Construcao.h"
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
#include "registry/registers/U_CepCadastro.h"
#include "registry/U_Entidade2_Detalhe_Interno.h"
#include "registry/U_Entidade2_Regras.h"
#include "registry/U_Historico_Entidade.h"
#include "registry/U_SEFAZ.h"

// The form created last: FormCreate sets it, and FormDestroy clears it only while it still names
// the form being destroyed.
TF_Entidade2_Detalhe* F_Entidade2_Detalhe = nullptr;
TEntidade Entidade;
// Built before any other unit's initialiser, so that the rancher unit's
// installation at start-up is not wiped by this one.
__attribute__((init_priority(101))) std::function<void(TF_Entidade2_Detalhe&, const std::string&, const std::string&)>
    TF_Entidade2_Detalhe::AtualizaDocumentoPecuarista;

namespace registry::detalhe {

// The caller owns the query, which is freed when the pointer leaves its scope; FormShow puts it in
// a block of its own for that reason.
std::unique_ptr<db::TQuery> Curta(const rtl::TStringList& sql) { return framework::ConsultaCurta(sql); }

void Erro(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtError, ui::mbOK); }
void Aviso(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtWarning, ui::mbOK); }
void Informa(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtInformation, ui::mbOK); }
void Mensagem(const std::string& texto, unsigned icone) {
  ui::Application->MessageBox(texto, "Mensagem", ui::MB_OK | icone);
}

// Null is accepted and a control that cannot take the focus is passed over. The exception is
// caught as well, because SetFocus may still refuse after CanFocus said yes, and a missed focus
// must not break off the command that asked for it.
void Foca(ui::TWinControl* c) {
  if (c == nullptr || !c->CanFocus()) return;
  try {
    c->SetFocus();
  } catch (const ui::EInvalidOperation&) {
  }
}

// A null or empty value counts as 0, so an option that was never filled in reads as switched off,
// as in FormShow, where it hides the temporary document box.
int Inteiro(const rtl::Variant& v) { return v.IsNull() || v.IsEmpty() ? 0 : static_cast<int>(v.AsInteger()); }

// Active is tested first, so a closed dataset is simply not being edited. Browsing gives false
// too; edit and insert are the two states that hold a row not yet posted.
bool EmEdicao(const db::TDataSet* ds) {
  return ds->Active() && (ds->State() == db::dsEdit || ds->State() == db::dsInsert);
}

}  // namespace registry::detalhe

using namespace registry::detalhe;

namespace {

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

// The update statement of a role table: the copied columns by the old key.
rtl::TStringList ModificaPapel(const char* tabela, const std::vector<TCopia>& copia, const char* extra,
                               const char* chave) {
  // Writes one column a line. For copied columns A and B, extra X and key K the result reads: set
  // A = :A, B = :B, X = :X where K = :OLD_K. The list must hold at least one column, because its
  // first entry brings the word "set".
  rtl::TStringList sql;
  sql.Add(std::string("update /*PRG#4370*/ ") + tabela);
  // The comma after the last copied column depends on extra: with it another line follows, without
  // it the "where" does, and a comma there would break the statement.
  for (size_t i = 0; i < copia.size(); ++i)
    sql.Add(std::string(i == 0 ? "   set " : "       ") + copia[i].coluna + " = :" + copia[i].coluna +
            (i + 1 < copia.size() || extra ? "," : ""));
  if (extra) sql.Add(std::string("       ") + extra + " = :" + extra);
  // The OLD_ parameter carries the value the row had when it was read, so the row is still found
  // if its key was edited. This line must stay last, since the carrier's statement adds a further
  // condition after it.
  sql.Add(std::string(" where ") + chave + " = :OLD_" + chave);
  return sql;
}
// Names and parameters grow in step, so each value lands on its own column. For key K, copied
// column A and extra X: (K, ID_ENTIDADE, A, X) values (:K, :ID_ENTIDADE, :A, :X). A null extra
// adds nothing to either list.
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

// A label at (left, top), as wide as its caption.
ui::TLabel* RotuloEm(ui::TLabel* l, int left, int top) {
  // Eight pixels a character, so "CNPJ" gets 32. The width is worked out once, from the caption
  // the label has at this moment; a longer caption set later does not widen it.
  l->SetBounds(left, top, 8 * static_cast<int>(rtl::Length(l->Caption())), 13);
  return l;
}

// A speed button of the usual size at (left, top).
ui::TSpeedButton* BotaoEm(ui::TSpeedButton* b, int left, int top) {
  b->SetBounds(left, top, 23, 22);
  return b;
}

}  // namespace

// ---- Creation --------------------------------------------------------------------------

TF_Entidade2_Detalhe::TF_Entidade2_Detalhe(rtl::TComponent* AOwner) : TF_DetailGrid2(AOwner) {
  // The order of the constructor matters: queries and their update objects come first, the
  // controls that bind to them next, the handlers last. The handlers reach across the whole form,
  // so the members they touch must exist before an event can arrive. No dataset is opened here;
  // that is left to FormCreate, PreparaDetalhe and FormShow.
  SetName(NomeFormLivre(AOwner, "F_Entidade2_Detalhe"));
  SetCaption("Entidade Detalhe");
  SetBounds(0, 0, 745, 560);

  // ---- Entity
  qryEntidade = framework::Consulta(this, "qryEntidade",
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
  // The select joins the country and the employee and adds composed columns, so its rows are
  // written back through usqlEntidade rather than directly. With cached updates a Post only stores
  // the change on the form's side until the updates are applied. The outer joins keep the entity's
  // row when it has no country or no employee.
  qryEntidade->RequestLive = true;
  qryEntidade->SetCachedUpdates(true);
  {
    rtl::TStringList insere, modifica;
    std::string colunas, valores;
    insere.Add("insert /*PRG#4370*/ into QUELM_VEN.ENTIDADE");
    modifica.Add("update /*PRG#4370*/ QUELM_VEN.ENTIDADE");
    const size_t n = std::size(kColunasEntidade);
    // One column array feeds the insert's names, its parameters and the update's assignments, so a
    // new column is added in that array alone and the lists cannot drift apart. Index 0 opens the
    // parenthesis or writes "set", the last index closes it or drops the comma. Joined columns
    // such as CODIGO_PAIS and CADASTRO are absent because they do not belong to the table.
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
    usqlEntidade = framework::Atualizacao(
        this, "usqlEntidade", modifica, insere,
        {"delete /*PRG#4370*/ from QUELM_VEN.ENTIDADE", " where ID_ENTIDADE = :OLD_ID_ENTIDADE"});
  }
  qryEntidade->SetUpdateObject(usqlEntidade);
  dsEntidade = framework::Fonte(this, "dsEntidade", qryEntidade);
  qryProximoIdEntidade = framework::Consulta(this, "qryProximoIdEntidade",
                                             {"SELECT /*PRG#4370*/ QUELM_VEN.SQ_ENTIDADE.NEXTVAL RESULT FROM DUAL"});

  // Config and ConfigTexto look up their column in this result, so an option read through them has
  // to be listed in this select first.
  Q_ConfigQuelm = framework::Consulta(
      this, "Q_ConfigQuelm",
      {"SELECT /*PRG#4370*/ CODIGO_PAIS_EMPRESA, NOMENCLATURA_REGISTRO_EXTERIOR, EXTERIOR_NOMENCLATURA_FISICA,",
       "       EXTERIOR_MASCARA_PESSOA_JURID, EXTERIOR_MASCARA_PESSOA_FISICA, VALIDA_RUC_REGISTRO_EXTERIOR,",
       "       ANALISE_CREDITO_TERCEIROS, UTILIZA_WEBSERVICE_CEP, UTILIZA_TELEMARKETING, OBRIGATORIEDADE_TELEFONE,",
       "       ENTIDADE_INICIO_VALIDA_EMAIL, MASCARA_CNPJ, MASCARA_CPF, VALIDAR_CNPJ_CPF, VALIDAR_INSCRICAO_ESTADUAL,",
       "       UTILIZA_CONTROLE_CNPJ_TEMP, APROVACAO_LIMITE_CREDITO, VALIDAR_ENDERECO_CLIENTE,",
       "       UTILIZA_FOLHA_PAGAMENTO",
       "  FROM QUELM.CONFIG_QUELM"});
  Q_Parametro_Setup = framework::Consulta(this, "Q_Parametro_Setup", SqlTiposEntidade());

  // ---- Roles
  qryCliente = framework::Consulta(this, "qryCliente",
                                   {"SELECT /*PRG#4370*/ C.*", "  FROM QUELM_FIN.V_CLIENTE C",
                                    " WHERE C.ID_ENTIDADE = :ID_ENTIDADE", " ORDER BY C.RAZAO_SOCIAL"});
  qryFornecedor = framework::Consulta(this, "qryFornecedor",
                                      {"SELECT /*PRG#4370*/ F.*", "  FROM QUELM_MAT.FORNECEDOR F",
                            " WHERE F.ID_ENTIDADE = :ID_ENTIDADE"});
  // Employees and third parties share one table and are told apart by TIPO, 'PR' here and 'TR' in
  // qryTerceiro. Oracle puts nulls first in a descending order, so a row without a dismissal date,
  // if there is one, becomes the current row, followed by the latest dismissals.
  qryFuncionario = framework::Consulta(this, "qryFuncionario",
                                       {"SELECT /*PRG#4370*/ F.*", "  FROM QUELM_RH.FUNCIONARIO F",
                             " WHERE F.ID_ENTIDADE = :ID_ENTIDADE", "   AND F.TIPO = 'PR'",
                             " ORDER BY F.DATA_DEMISSAO DESC"});
  qryRepresentante = framework::Consulta(this, "qryRepresentante",
                                         {"SELECT /*PRG#4370*/ R.*", "  FROM QUELM_FIN.REPRESENTANTE R",
                               " WHERE R.ID_ENTIDADE = :ID_ENTIDADE"});
  qryTransportadora = framework::Consulta(this, "qryTransportadora",
                                          {"SELECT /*PRG#4370*/ T.*", "  FROM QUELM_VEN.TRANSPORTADORA T",
                                " WHERE T.ID_ENTIDADE = :ID_ENTIDADE"});
  qryTerceiro = framework::Consulta(this, "qryTerceiro",
                                    {"SELECT /*PRG#4370*/ F.*", "  FROM QUELM_RH.FUNCIONARIO F",
                          " WHERE F.ID_ENTIDADE = :ID_ENTIDADE", "   AND F.TIPO = 'TR'",
                          " ORDER BY F.DATA_DEMISSAO DESC"});
  qry_Cooperado = framework::Consulta(this, "qry_Cooperado",
                                      {"SELECT /*PRG#4370*/ C.*", "  FROM QUELM_COOP.COOPERADO C",
                            " WHERE C.ID_ENTIDADE = :ID_ENTIDADE"});
  qryPecuarista = framework::Consulta(this, "qryPecuarista",
                                      {"SELECT /*PRG#4370*/ R.*", "  FROM QUELM_VEN.RELACIONAMENTO_ENTIDADE R",
                            " WHERE R.ID_ENTIDADE = :ID_ENTIDADE", "   AND R.ID_TIPO_ENTIDADE = :ID_TIPO_ENTIDADE"});
  // Two sources count as holding this role: a record in the advisor table, or just a relation row
  // of the given type, which comes back with the id 0. UNION ALL keeps both rows when the entity
  // has both, so code that needs the advisor's key must look for an id other than 0.
  qryAssessorPecuario = framework::Consulta(this, "qryAssessorPecuario",
                                            {"SELECT /*PRG#4370*/ A.ID_ASSESSOR_PECUARIO, A.ID_ENTIDADE",
                                  "  FROM QUELM_PEC.ASSESSOR_PECUARIO A", " WHERE A.ID_ENTIDADE = :ID_ENTIDADE",
                                  " UNION ALL", "SELECT 0 ID_ASSESSOR_PECUARIO, R.ID_ENTIDADE",
                                  "  FROM QUELM_VEN.RELACIONAMENTO_ENTIDADE R", " WHERE R.ID_ENTIDADE = :ID_ENTIDADE",
                                  "   AND R.ID_TIPO_ENTIDADE = :ID_TIPO_ENTIDADE"});

  const auto& copiaCliente = kCopiaCliente;
  const auto& copiaFornecedor = kCopiaFornecedor;
  const auto& copiaRepresentante = kCopiaRepresentante;
  const auto& copiaFuncionario = kCopiaFuncionario;
  // The client is read from the view V_CLIENTE but written to the table CLIENTE, which is why the
  // statements are spelled out here. CODIGO_CIDADE goes in as the extra column because it is
  // written in addition to the copied list. The delete goes by entity, not by client code.
  usqlCliente = framework::Atualizacao(
      this, "usqlCliente", ModificaPapel("QUELM_FIN.CLIENTE", copiaCliente, "CODIGO_CIDADE", "CODIGO_CLIENTE"),
      InserePapel("QUELM_FIN.CLIENTE", copiaCliente, "CODIGO_CIDADE", "CODIGO_CLIENTE"),
      {"delete /*PRG#4370*/ from QUELM_FIN.CLIENTE", " where ID_ENTIDADE = :OLD_ID_ENTIDADE"});
  usqlFornecedor = framework::Atualizacao(
      this, "usqlFornecedor", ModificaPapel("QUELM_MAT.FORNECEDOR", copiaFornecedor, nullptr, "CODIGO_FORNECEDOR"),
      InserePapel("QUELM_MAT.FORNECEDOR", copiaFornecedor, nullptr, "CODIGO_FORNECEDOR"),
      {"delete /*PRG#4370*/ from QUELM_MAT.FORNECEDOR", " where ID_ENTIDADE = :OLD_ID_ENTIDADE"});
  // The delete takes just the row without a dismissal date and of type 'PR'. Past employments stay
  // as history, and the third-party rows in the same table are left to usqlTerceiro.
  usqlFuncionario = framework::Atualizacao(
      this, "usqlFuncionario",
      ModificaPapel("QUELM_RH.FUNCIONARIO", copiaFuncionario, "DATA_NASCIMENTO", "CODIGO_FUNCIONARIO"),
      InserePapel("QUELM_RH.FUNCIONARIO", copiaFuncionario, "DATA_NASCIMENTO", "CODIGO_FUNCIONARIO"),
      {"delete /*PRG#4370*/ from QUELM_RH.FUNCIONARIO", " where ID_ENTIDADE = :OLD_ID_ENTIDADE",
       "   and DATA_DEMISSAO is null", "   and TIPO = 'PR'"});
  usqlRepresentante = framework::Atualizacao(
      this, "usqlRepresentante",
      ModificaPapel("QUELM_FIN.REPRESENTANTE", copiaRepresentante, "FONE_CELULAR", "CODIGO_REPRESENTANTE"),
      InserePapel("QUELM_FIN.REPRESENTANTE", copiaRepresentante, "FONE_CELULAR", "CODIGO_REPRESENTANTE"),
      {"delete /*PRG#4370*/ from QUELM_FIN.REPRESENTANTE", " where ID_ENTIDADE = :OLD_ID_ENTIDADE"});
  {
    rtl::TStringList modifica =
        ModificaPapel("QUELM_VEN.TRANSPORTADORA", kCopiaTransportadora, nullptr, "SEQUENCIAL_TRANSPORTADORA");
    // Narrows the update to the row of this entity as well as its sequential number, matching the
    // two conditions of the delete below. It relies on ModificaPapel ending with its "where" line.
    modifica.Add("   and ID_ENTIDADE = :OLD_ID_ENTIDADE");
    usqlTransportadora = framework::Atualizacao(
        this, "usqlTransportadora", modifica,
        InserePapel("QUELM_VEN.TRANSPORTADORA", kCopiaTransportadora, nullptr, "SEQUENCIAL_TRANSPORTADORA"),
        {"delete /*PRG#4370*/ from QUELM_VEN.TRANSPORTADORA",
         " where SEQUENCIAL_TRANSPORTADORA = :OLD_SEQUENCIAL_TRANSPORTADORA", "   and ID_ENTIDADE = :OLD_ID_ENTIDADE"});
  }
  // The empty update and insert lists mean that rows of this query can be removed through it but
  // not changed or added. The same holds for the three update objects that follow.
  usqlTerceiro =
      framework::Atualizacao(this, "usqlTerceiro", {}, {},
                             {"delete /*PRG#4370*/ from QUELM_RH.FUNCIONARIO", " where ID_ENTIDADE = :OLD_ID_ENTIDADE",
                              "   and DATA_DEMISSAO is null", "   and TIPO = 'TR'"});
  UsqlCooperado = framework::Atualizacao(
      this, "UsqlCooperado", {}, {},
      {"delete /*PRG#4370*/ from QUELM_COOP.COOPERADO", " where ID_COOPERADO = :OLD_ID_COOPERADO"});
  // qryPecuarista reads the relation table, while this delete empties the rancher table. The
  // relation row itself is removed by a statement of its own, qryDelRelacEntidade, so dropping the
  // role involves both.
  usqlPecuarista = framework::Atualizacao(
      this, "usqlPecuarista", {}, {},
      {"delete /*PRG#4370*/ from QUELM_PEC.PECUARISTA", " where ID_ENTIDADE = :OLD_ID_ENTIDADE"});
  usqlAssessorPecuario =
      framework::Atualizacao(this, "usqlAssessorPecuario", {}, {},
                             {"delete /*PRG#4370*/ from QUELM_PEC.ASSESSOR_PECUARIO",
                   " where ID_ASSESSOR_PECUARIO = :OLD_ID_ASSESSOR_PECUARIO"});
  const std::pair<db::TQuery*, db::TUpdateSQL*> papeis[] = {
      {qryCliente, usqlCliente},         {qryFornecedor, usqlFornecedor},   {qryFuncionario, usqlFuncionario},
      {qryRepresentante, usqlRepresentante}, {qryTransportadora, usqlTransportadora}, {qryTerceiro, usqlTerceiro},
      {qry_Cooperado, UsqlCooperado},    {qryPecuarista, usqlPecuarista},   {qryAssessorPecuario, usqlAssessorPecuario}};
  // Linking the data source lets the queries take :ID_ENTIDADE from the current entity row, so no
  // code has to pass it to each one. A role added to the form needs its pair in the table above;
  // without it the query would neither cache its changes nor follow the entity.
  for (const auto& [q, u] : papeis) {
    q->SetCachedUpdates(true);
    q->SetUpdateObject(u);
    q->SetDataSource(dsEntidade);
  }
  qryCliente->OnNewRecord = ui::Bind(this, &TF_Entidade2_Detalhe::qryClienteNewRecord);

  qrySetupEntidade = framework::Consulta(this, "qrySetupEntidade", SqlSetupEntidade());
  // Looks for another entity with the same document. The entity itself is left out, otherwise an
  // unchanged document would be reported as its own duplicate. The old id must be given a value:
  // in SQL a comparison with null is never true, so a null there finds no duplicate at all.
  qryCPF_CNPJ = framework::Consulta(this, "qryCPF_CNPJ",
                                    {"SELECT /*PRG#4370*/ ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ",
                          "  FROM QUELM_VEN.ENTIDADE", " WHERE CPF_CNPJ = :CPF_CNPJ",
                          "   AND ID_ENTIDADE <> :OLD_ID_ENTIDADE"});
  // Fetches personal data for a vehicle owner through the shared document number. The joins are
  // inner ones, so an owner with no entity of type 'F' or no employee record gives no row, not a
  // row with blanks.
  Q_Proprietario = framework::Consulta(this, "Q_Proprietario",
                                       {"SELECT /*PRG#4370*/ F.NOME_MAE, F.NUMERO_PIS, E.DATA_NASCIMENTO, E.FONE",
                             "  FROM QUELM_FRO.PROPRIETARIO P, QUELM_VEN.ENTIDADE E, QUELM_RH.FUNCIONARIO F",
                             " WHERE E.CPF_CNPJ = P.CNPJ_CPF", "   AND F.ID_ENTIDADE = E.ID_ENTIDADE",
                             "   AND E.TIPO_ENTIDADE = 'F'", "   AND P.CNPJ_CPF = :CPF_CNPJ"});

  // ---- Phones and e-mails
  Q_Telefones = framework::Consulta(this, "Q_Telefones",
                                    {"SELECT /*PRG#4370*/ T.*,",
                          "       DECODE(T.TIPO_TELEFONE, 'PR', 'Principal', 'CO', 'Comercial', 'RS', 'Residencial',",
                          "              'CE', 'Celular', 'OU', 'Outros', 'RC', 'Recado', 'FX', 'Fax') DESCRICAO_TIPO",
                          "  FROM QUELM_VEN.TELEFONE_ENTIDADE T", " WHERE T.ID_ENTIDADE = :ID_ENTIDADE",
                          " ORDER BY T.ID_TELEFONE_ENTIDADE"});
  // The type's description is decoded in the select for the grid and is not part of the statements
  // below, which write the code in TIPO_TELEFONE. A code outside the decoded list shows an empty
  // description.
  Q_Telefones->SetCachedUpdates(true);
  Upd_Telefones = framework::Atualizacao(
      this, "Upd_Telefones",
      {"update QUELM_VEN.TELEFONE_ENTIDADE", "   set TIPO_TELEFONE = :TIPO_TELEFONE,", "       DDI = :DDI,",
       "       DDD = :DDD,", "       NUMERO_TELEFONE = :NUMERO_TELEFONE",
       " where ID_TELEFONE_ENTIDADE = :OLD_ID_TELEFONE_ENTIDADE"},
      {"insert into QUELM_VEN.TELEFONE_ENTIDADE",
       "  (ID_TELEFONE_ENTIDADE, ID_ENTIDADE, TIPO_TELEFONE, DDI, DDD, NUMERO_TELEFONE)", "values",
       "  (:ID_TELEFONE_ENTIDADE, :ID_ENTIDADE, :TIPO_TELEFONE, :DDI, :DDD, :NUMERO_TELEFONE)"},
      {"delete from QUELM_VEN.TELEFONE_ENTIDADE", " where ID_TELEFONE_ENTIDADE = :OLD_ID_TELEFONE_ENTIDADE"});
  Q_Telefones->SetUpdateObject(Upd_Telefones);
  Ds_Telefones = framework::Fonte(this, "Ds_Telefones", Q_Telefones);

  Q_Email = framework::Consulta(
      this, "Q_Email", {"select t.* ", "  from quelm_ven.entidade_email t ", " where t.id_entidade = :id_entidade "});
  Q_Email->SetCachedUpdates(true);
  Upd_Email = framework::Atualizacao(
      this, "Upd_Email",
      {"update QUELM_VEN.ENTIDADE_EMAIL", "   set ID_ENTIDADE_EMAIL = :ID_ENTIDADE_EMAIL,",
       "       ID_ENTIDADE = :ID_ENTIDADE,", "       TIPO_MAIL = :TIPO_MAIL,", "       EMAIL = :EMAIL",
       " where ID_ENTIDADE_EMAIL = :OLD_ID_ENTIDADE_EMAIL"},
      {"insert into QUELM_VEN.ENTIDADE_EMAIL", "  (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL)", "values",
       "  (:ID_ENTIDADE_EMAIL, :ID_ENTIDADE, :TIPO_MAIL, :EMAIL)"},
      {"delete from QUELM_VEN.ENTIDADE_EMAIL", " where ID_ENTIDADE_EMAIL = :OLD_ID_ENTIDADE_EMAIL"});
  Q_Email->SetUpdateObject(Upd_Email);
  Ds_emails = framework::Fonte(this, "Ds_emails", Q_Email);
  Q_TipoEmail =
      framework::Consulta(this, "Q_TipoEmail", {"SELECT V.CODIGO, V.DESCRICAO FROM QUELM_VEN.V_TIPO_EMAIL V"});
  Ds_TipoEmail = framework::Fonte(this, "Ds_TipoEmail", Q_TipoEmail);

  qryCEP = framework::Consulta(this, "qryCEP",
                               {"SELECT /*PRG#4370*/ CEP.*", "  FROM QUELM_FIN.CEP CEP", " WHERE CEP.CEP = :CEP"});
  // Finds the city through the postal code record, so a code that is registered without a matching
  // city gives no row here although qryCEP still finds it.
  qryCidade = framework::Consulta(
      this, "qryCidade",
      {"SELECT /*PRG#4370*/ C.DESCRICAO, C.UF, C.ID_CIDADE", "  FROM QUELM_FIN.CEP CEP,", "       QUELM_FIN.CIDADE C",
       " WHERE CEP.CODIGO_CIDADE = C.ID_CIDADE", "   AND CEP.CEP = :CEP"});
  CheckCPF1 = ui::New<br::TCheckCPF>(this, "CheckCPF1");
  qryDelRelacEntidade =
      framework::Consulta(this, "qryDelRelacEntidade",
                          {"DELETE /*PRG#4370*/ FROM QUELM_VEN.RELACIONAMENTO_ENTIDADE",
                           " WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE", "   AND ID_TIPO_ENTIDADE = :ID_TIPO_ENTIDADE"});
  // Lists other clients at the same address. Postal code, street and number must all be equal as
  // written, so a street spelled differently is not found; the entity's own client record is
  // excluded and the newest registration comes first.
  qryLocalizaEnderecoClientes = framework::Consulta(
      this, "qryLocalizaEnderecoClientes",
      {"SELECT /*PRG#4370*/ C.CODIGO_CLIENTE, C.RAZAO_SOCIAL, C.CGC CNPJ, C.CEP, C.ENDERECO, C.NUMERO,",
       "       C.BAIRRO, C.DATA_CADASTRO", "  FROM QUELM_FIN.CLIENTE C", " WHERE C.CEP = :CEP",
       "   AND C.ENDERECO = :ENDERECO", "   AND C.NUMERO = :NUMERO", "   AND C.ID_ENTIDADE <> :ID_ENTIDADE",
       " ORDER BY C.DATA_CADASTRO DESC"});
  dsLocalizaEnderecoClientes = framework::Fonte(this, "dsLocalizaEnderecoClientes", qryLocalizaEnderecoClientes);
  // Changes the active flag with a direct statement rather than through the cached updates of
  // qryEntidade. The moment and the user are taken from the database, so neither depends on the
  // workstation.
  Q_BloqueioDesbloqueio = framework::Consulta(this, "Q_BloqueioDesbloqueio",
                                              {"UPDATE QUELM_VEN.ENTIDADE", "   SET ATIVA = :ATIVA,",
                                    "       DATA_BLOQUEIO_DESBLOQUEIO = SYSDATE,",
                                    "       USUARIO_BLOQUEIO_DESBLOQUEIO = TRIM(USER)",
                                    " WHERE ID_ENTIDADE = :ID_ENTIDADE"});

  // ---- Tool bar
  B_Historico = framework::Botao(this, ToolBar1, "B_Historico", "&Histórico");
  B_Bloquear = framework::Botao(this, ToolBar1, "B_Bloquear", "&Inativar");
  PnlEntidadeBloqueada = ui::New<ui::TPanel>(this, "PnlEntidadeBloqueada", this);
  PnlEntidadeBloqueada->SetCaption("ENTIDADE INATIVADA");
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
    ui::TDBEdit* e = framework::EditCampo(this, parent, nome, dsEntidade, campo);
    e->SetBounds(left, top, width, 21);
    return e;
  };
  auto caixa = [this](ui::TWinControl* parent, const char* nome, const char* caption, const char* campo, int left,
                      int top) {
    ui::TDBCheckBox* c = framework::CaixaCampo(this, parent, nome, caption, dsEntidade, campo);
    c->SetBounds(left, top, 160, 17);
    return c;
  };

  // ---- Identification
  Label1 = RotuloEm(framework::Rotulo(this, p, "Label1", "Código"), 8, 8);
  dbeEntidade = edit(p, "dbeEntidade", "CODIGO_ENTIDADE", 8, 24, 80);
  dbrgFormaJuridica = ui::New<ui::TDBRadioGroup>(this, "dbrgFormaJuridica", p);
  dbrgFormaJuridica->SetCaption("Forma Jurídica");
  // Items and Values are paired by position: the second button shows "Pessoa Física" and stores
  // "F" in TIPO_ENTIDADE. An entry must be added or moved in both lists alike. AplicaMascaras
  // tests these same letters.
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
  Label13 = RotuloEm(framework::Rotulo(this, p, "Label13", "CNPJ"), 432, 8);
  dbeCPF_CNPJ = edit(p, "dbeCPF_CNPJ", "CPF_CNPJ", 432, 24, 130);
  sbPesquisaCPF_CNPJ = BotaoEm(framework::Botao(this, p, "sbPesquisaCPF_CNPJ", ""), 564, 23);
  sbPesquisaCPF_CNPJ->SetHint("Pesquisa CPF/CNPJ existente");
  Label14 = RotuloEm(framework::Rotulo(this, p, "Label14", "Inscrição Estadual"), 590, 8);
  dbeRG_IE = edit(p, "dbeRG_IE", "RG_INSCRICAO", 590, 24, 130);
  Label2 = RotuloEm(framework::Rotulo(this, p, "Label2", "Razão Social"), 8, 50);
  dbeRazaoSocial = edit(p, "dbeRazaoSocial", "NOME", 8, 66, 420);
  Label3 = RotuloEm(framework::Rotulo(this, p, "Label3", "Nome Fantasia"), 432, 50);
  dbeNomeFantasia = edit(p, "dbeNomeFantasia", "FANTASIA", 432, 66, 288);
  Panel4 = ui::New<ui::TPanel>(this, "Panel4", p);
  Panel4->SetCaption("");
  Panel4->SetBounds(8, 92, 140, 42);
  Label15 = RotuloEm(framework::Rotulo(this, Panel4, "Label15", "RG"), 0, 0);
  DBERG = edit(Panel4, "DBERG", "NUMERO_RG", 0, 16, 130);
  Label16 = RotuloEm(framework::Rotulo(this, p, "Label16", "Inscrição Municipal"), 156, 92);
  DBIE_MUNI = edit(p, "DBIE_MUNI", "INSCRICAO_MUNICIPAL", 156, 108, 130);
  Label24 = RotuloEm(framework::Rotulo(this, p, "Label24", "CNAE"), 294, 92);
  dbeCNAE = edit(p, "dbeCNAE", "CODIGO_CNAE", 294, 108, 90);
  Label23 = RotuloEm(framework::Rotulo(this, p, "Label23", "Código Integração"), 392, 92);
  DBCodigoIntegracao = edit(p, "DBCodigoIntegracao", "CODIGO_ANTIGO", 392, 108, 100);
  DBECadastro = edit(p, "DBECadastro", "CADASTRO", 500, 108, 220);
  // CADASTRO is a text composed by the select, or by qryEntidadeAfterInsert for a new entity, and
  // is not written back. It is therefore shown read-only and skipped by the Tab key.
  DBECadastro->SetReadOnly(true);
  DBECadastro->SetTabStop(false);

  // ---- Address
  Label4 = RotuloEm(framework::Rotulo(this, p, "Label4", "CEP"), 8, 140);
  dbeCEP = edit(p, "dbeCEP", "CEP", 8, 156, 80);
  sbPesquisaCEP = BotaoEm(framework::Botao(this, p, "sbPesquisaCEP", ""), 90, 155);
  sbCadastroCep = BotaoEm(framework::Botao(this, p, "sbCadastroCep", ""), 114, 155);
  sbCadastroCep->SetHint("Cadastrar Cep");
  Label5 = RotuloEm(framework::Rotulo(this, p, "Label5", "Endereço"), 142, 140);
  dbeEndereco = edit(p, "dbeEndereco", "ENDERECO", 142, 156, 330);
  Label6 = RotuloEm(framework::Rotulo(this, p, "Label6", "Número"), 480, 140);
  DBENUMERO = edit(p, "DBENUMERO", "NUMERO", 480, 156, 70);
  Label7 = RotuloEm(framework::Rotulo(this, p, "Label7", "Bairro"), 8, 182);
  dbeBairro = edit(p, "dbeBairro", "BAIRRO", 8, 198, 200);
  Label8 = RotuloEm(framework::Rotulo(this, p, "Label8", "Cidade"), 216, 182);
  dbeCidade = edit(p, "dbeCidade", "CIDADE", 216, 198, 200);
  Label9 = RotuloEm(framework::Rotulo(this, p, "Label9", "UF"), 424, 182);
  dbeUF = edit(p, "dbeUF", "UF", 424, 198, 30);
  Label19 = RotuloEm(framework::Rotulo(this, p, "Label19", "País"), 462, 182);
  // The field shows the code of the joined country, which the entity's statements do not save.
  // What is stored is ID_PAIS, so a country chosen here has to reach that column to be kept.
  DBEPais = edit(p, "DBEPais", "CODIGO_PAIS", 462, 198, 50);
  b_pais = BotaoEm(framework::Botao(this, p, "b_pais", ""), 514, 197);
  DBEDescricaoPais = edit(p, "DBEDescricaoPais", "DESCRICAO_PAIS", 540, 198, 180);
  DBEDescricaoPais->SetReadOnly(true);
  DBEDescricaoPais->SetTabStop(false);
  Label10 = RotuloEm(framework::Rotulo(this, p, "Label10", "E-Mail"), 8, 224);
  dbeEMail = edit(p, "dbeEMail", "E_MAIL", 8, 240, 300);
  Label17 = RotuloEm(framework::Rotulo(this, p, "Label17", "Caixa Postal"), 316, 224);
  dbeCaixaPostal = edit(p, "dbeCaixaPostal", "CAIXA_POSTAL", 316, 240, 100);
  Label20 = RotuloEm(framework::Rotulo(this, p, "Label20", "Observações"), 8, 266);
  dbeObservacoes = edit(p, "dbeObservacoes", "OBSERVACAO", 8, 282, 430);

  GrbDadosAdicionais = ui::New<ui::TGroupBox>(this, "GrbDadosAdicionais", p);
  GrbDadosAdicionais->SetCaption("Dados Adicionais");
  GrbDadosAdicionais->SetBounds(448, 275, 266, 123);
  // This panel and PnlDadosAddF start at the same corner of the group, (2, 15), and so cover each
  // other: one holds the data of a company, the other that of a person.
  PnlDadosAddJ = ui::New<ui::TPanel>(this, "PnlDadosAddJ", GrbDadosAdicionais);
  PnlDadosAddJ->SetCaption("");
  PnlDadosAddJ->SetBounds(2, 15, 262, 100);
  CkSimplesNacional = caixa(PnlDadosAddJ, "CkSimplesNacional", "Simples Nacional", "SIMPLES_NACIONAL", 8, 8);
  SpeedButton1 = BotaoEm(framework::Botao(this, PnlDadosAddJ, "SpeedButton1", ""), 200, 6);
  SpeedButton1->SetHint("Obter dados na SEFAZ e atualizar");
  PnlDadosAddF = ui::New<ui::TPanel>(this, "PnlDadosAddF", GrbDadosAdicionais);
  PnlDadosAddF->SetCaption("");
  PnlDadosAddF->SetBounds(2, 15, 262, 80);
  Label25 = RotuloEm(framework::Rotulo(this, PnlDadosAddF, "Label25", "Data Nascimento"), 8, 4);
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
  Label21 = RotuloEm(framework::Rotulo(this, p, "Label21", "Complemento"), 8, 350);
  // At top 348 and 21 high it reaches 369 and overlaps the phone field at 358. LayoutComplemento
  // resolves this by showing it for foreign entities alone and moving the phone rows down at the
  // same time.
  DBECOMPLEMENTOENDERECO = edit(p, "DBECOMPLEMENTOENDERECO", "COMPLEMENTO_ENDERECO", 80, 348, 300);
  Label11 = RotuloEm(framework::Rotulo(this, p, "Label11", "Telefone"), 8, 361);
  dbeTelefone = edit(p, "dbeTelefone", "FONE", 80, 358, 120);
  Label12 = RotuloEm(framework::Rotulo(this, p, "Label12", "FAX"), 8, 383);
  dbeFAX = edit(p, "dbeFAX", "FAX", 80, 380, 120);
  Label18 = RotuloEm(framework::Rotulo(this, p, "Label18", "Celular"), 8, 405);
  DBEdit1 = edit(p, "DBEdit1", "CELULAR", 80, 403, 120);
  Label22 = RotuloEm(framework::Rotulo(this, p, "Label22", "Contato"), 216, 361);
  DBContato = ui::New<ui::TDBMemo>(this, "DBContato", p);
  DBContato->SetDataSource(dsEntidade);
  DBContato->SetDataField("CONTATO");
  DBContato->SetBounds(216, 377, 222, 48);

  // ---- Roles
  gbTiposEntidade = ui::New<ui::TGroupBox>(this, "gbTiposEntidade", this);
  gbTiposEntidade->SetCaption("Tipos da Entidade");
  gbTiposEntidade->SetBounds(560, 300, 170, 200);
  // Per role a disabled check box (held) and a radio button (picked), a row apart.
  const struct {
    // The table holds the addresses of the form's own pointer members, so the loops below can
    // create each control and store it in its member in one step.
    ui::TCheckBox** caixa;
    const char* nomeCaixa;
    ui::TRadioButton** radio;
    const char* nomeRadio;
    const char* caption;
  } papeisBox[] = {
      {&cbAssessorPecuario, "cbAssessorPecuario", &rbAssessorPecuario, "rbAssessorPecuario", "Assessor Pecuário"},
      {&cbCliente, "cbCliente", &rbCliente, "rbCliente", "Cliente"},
      {&cbFornecedor, "cbFornecedor", &rbFornecedor, "rbFornecedor", "Fornecedor"},
      {&cbFuncionario, "cbFuncionario", &rbFuncionario, "rbFuncionario", "Funcionário"},
      {&cbPecuarista, "cbPecuarista", &rbPecuarista, "rbPecuarista", "Pecuarista"},
      {&cbRepresentante, "cbRepresentante", &rbRepresentante, "rbRepresentante", "Agente"},
      {&cbTransportadora, "cbTransportadora", &rbTransportadora, "rbTransportadora", "Transportadora"},
      {&cbCooperado, "cbCooperado", &rbCooperado, "rbCooperado", "Cooperado"},
      {&cbTerceiro, "cbTerceiro", &rbTerceiro, "rbTerceiro", "Terceiro"},
  };
  // Rows are 18 pixels apart: the first lies at 16, the second at 34, the ninth at 160, just above
  // the two buttons at 176. A tenth role would need those buttons moved.
  int linha = 16;
  for (const auto& papel : papeisBox) {
    *papel.caixa = framework::Caixa(this, gbTiposEntidade, papel.nomeCaixa, "");
    (*papel.caixa)->SetBounds(8, linha, 16, 17);
    (*papel.caixa)->SetEnabled(false);
    linha += 18;
  }
  // Starts again from the same height, so each radio button lands beside the check box of its
  // role; both loops walk the same table in the same order.
  linha = 16;
  for (const auto& papel : papeisBox) {
    *papel.radio = framework::Radio(this, gbTiposEntidade, papel.nomeRadio, papel.caption);
    (*papel.radio)->SetBounds(28, linha, 120, 17);
    linha += 18;
  }
  bbEditTipoEntidade = ui::New<ui::TButton>(this, "bbEditTipoEntidade", gbTiposEntidade);
  bbEditTipoEntidade->SetCaption("&Detalhe");
  bbEditTipoEntidade->SetBounds(8, 176, 75, 20);
  bbEditTipoEntidade->SetEnabled(false);
  bbDelTipoEntidade = ui::New<ui::TButton>(this, "bbDelTipoEntidade", gbTiposEntidade);
  bbDelTipoEntidade->SetCaption("&Excluir");
  bbDelTipoEntidade->SetBounds(88, 176, 75, 20);
  bbDelTipoEntidade->SetEnabled(false);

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
  // Picked by its description from the e-mail types; the row keeps the code.
  cxGrid1DBTableView1TIPO_MAIL->SetLookup(Ds_TipoEmail, "CODIGO", "DESCRICAO");
  cxGrid1DBTableView1->AddColumn(cxGrid1DBTableView1TIPO_MAIL);
  cxGrid1DBTableView1EMAIL = ui::New<ui::TcxGridDBColumn>(this, "cxGrid1DBTableView1EMAIL");
  cxGrid1DBTableView1EMAIL->SetCaption("E-Mail");
  cxGrid1DBTableView1EMAIL->DataBinding().FieldName = "EMAIL";
  cxGrid1DBTableView1->AddColumn(cxGrid1DBTableView1EMAIL);
  SpeedButton24 = BotaoEm(framework::Botao(this, TabSheet2, "SpeedButton24", "&Adiciona"), 8, 8);
  // BotaoEm gives the 23 pixels of an icon button; buttons with a caption are widened afterwards.
  SpeedButton24->SetWidth(80);
  SpeedButton25 = BotaoEm(framework::Botao(this, TabSheet2, "SpeedButton25", "E&xclui"), 92, 8);
  SpeedButton25->SetWidth(80);

  // ---- Phones page
  cc = ui::New<ui::TcxGrid>(this, "cc", TabSheet3);
  cc->SetBounds(8, 36, 720, 400);
  cc->SetPopupMenu(PopupMenu2);
  ccDBTableView1 = ui::New<ui::TcxGridDBTableView>(this, "ccDBTableView1");
  ccDBTableView1->DataController().SetDataSource(Ds_Telefones);
  cc->AddView(ccDBTableView1);
  // Creates a column of the phones grid and adds it to the view at once, so the order of the calls
  // below is the order of the columns on screen.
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
  B_Adiciona = BotaoEm(framework::Botao(this, TabSheet3, "B_Adiciona", "&Adiciona"), 8, 8);
  B_Adiciona->SetWidth(80);
  B_Exclui = BotaoEm(framework::Botao(this, TabSheet3, "B_Exclui", "E&xclui"), 92, 8);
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
  // The nine radio buttons share one handler, despite its name, so a change made there affects the
  // picking of each role.
  for (ui::TRadioButton* rb : {rbAssessorPecuario, rbCliente, rbFornecedor, rbFuncionario, rbPecuarista,
                               rbRepresentante, rbTransportadora, rbCooperado, rbTerceiro})
    rb->OnClick = ui::Bind(this, &TF_Entidade2_Detalhe::rbAssessorPecuarioClick);
  bbEditTipoEntidade->OnClick = ui::Bind(this, &TF_Entidade2_Detalhe::bbEditTipoEntidadeClick);
  bbDelTipoEntidade->OnClick = ui::Bind(this, &TF_Entidade2_Detalhe::bbDelTipoEntidadeClick);
  B_Bloquear->OnClick = ui::Bind(this, &TF_Entidade2_Detalhe::B_BloquearClick);
  B_Historico->OnClick = ui::Bind(this, &TF_Entidade2_Detalhe::B_HistoricoClick);
  B_Historico->SetHint("Histórico de alterações");
  dbrgFormaJuridica->OnClick = ui::Bind(this, &TF_Entidade2_Detalhe::dbrgFormaJuridicaClick);
  dbrgFormaJuridica->OnExit = ui::Bind(this, &TF_Entidade2_Detalhe::dbrgFormaJuridicaExit);
  dbeCPF_CNPJ->OnExit = ui::Bind(this, &TF_Entidade2_Detalhe::dbeCPF_CNPJExit);
  // The CNAE field shares the exit handler of the document, and below the municipal registration
  // shares that of the state registration. Whoever changes one of these handlers has to consider
  // both fields.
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
  // The popup items go through the buttons instead of calling the handlers, so menu and button
  // follow one path. The button is looked up at the click, not when the menu is wired.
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
  // The components are destroyed here, while the members of this class still exist. Left to the
  // base destructor, it would happen after they are gone, and an event raised on the way could
  // reach a form that is already half destroyed.
  DestroyComponents();
}

// The configuration is opened before the helper forms are created, because Config answers 0 until
// it is. The type codes are assigned between Close and Open, since they are the parameters of that
// query. The three helpers are kept both in globals and in members; the members record which ones
// this form made and must free.
void TF_Entidade2_Detalhe::FormCreate(rtl::TObject* Sender) {
  TF_DetailGrid2::FormCreate(Sender);
  F_Entidade2_Detalhe = this;
  Q_ConfigQuelm->Close();
  Q_ConfigQuelm->Open();
  Q_Parametro_Setup->Close();
  AtribuiCodigosTiposEntidade(*Q_Parametro_Setup);
  Q_Parametro_Setup->Open();
  historico_ = ui::Create<TF_Historico_Entidade>(ui::Application);
  F_Historico_Entidade = historico_;
  cep_ = ui::Create<TF_CEP>(ui::Application);
  F_CEP = cep_;
  sefaz_ = ui::Create<TF_SEFAZ>(ui::Application);
  F_SEFAZ = sefaz_;
}

// A global is cleared only if it still points to this form's helper. If form A is open and form B
// is created, F_CEP names B's helper; when A goes, its cep_ differs from F_CEP, so the global
// stays and just A's own helper is freed. Each global is cleared before the object it names is
// freed, so it is not left pointing at a dead one.
void TF_Entidade2_Detalhe::FormDestroy(rtl::TObject*) {
  if (F_Entidade2_Detalhe == this) F_Entidade2_Detalhe = nullptr;
  if (F_SEFAZ == sefaz_) F_SEFAZ = nullptr;
  if (F_CEP == cep_) F_CEP = nullptr;
  rtl::FreeAndNil(sefaz_);
  rtl::FreeAndNil(cep_);
  if (F_Historico_Entidade == historico_) F_Historico_Entidade = nullptr;
  rtl::FreeAndNil(historico_);
}

// ---- Small helpers -----------------------------------------------------------------------

db::TDatabase& TF_Entidade2_Detalhe::Banco() const {
  db::TDatabase* d = db::DefaultSession().OpenDatabase(kDataBase);
  return *d;
}

// Answers 0 when the configuration is closed or has no row, which callers cannot tell from an
// option stored as 0. A test for 0, like the one for the postal code service in FormShow,
// therefore also holds without a configuration.
int TF_Entidade2_Detalhe::Config(const char* coluna) const {
  if (!Q_ConfigQuelm->Active() || Q_ConfigQuelm->IsEmpty()) return 0;
  return static_cast<int>(Q_ConfigQuelm->FieldByName(coluna)->AsInteger());
}

std::string TF_Entidade2_Detalhe::ConfigTexto(const char* coluna) const {
  if (!Q_ConfigQuelm->Active() || Q_ConfigQuelm->IsEmpty()) return {};
  return Q_ConfigQuelm->FieldByName(coluna)->AsString();
}

// Without a configuration row Config gives 0, so the company counts as foreign and AplicaMascaras
// takes the masks for abroad.
bool TF_Entidade2_Detalhe::EmpresaBrasileira() const { return Config("CODIGO_PAIS_EMPRESA") == 55; }

bool TF_Entidade2_Detalhe::Editando() const { return EmEdicao(qryEntidade); }

// A closed entity reads as an empty text, so callers may ask before anything is loaded; an empty
// answer does not tell whether the field is blank or the dataset closed.
std::string TF_Entidade2_Detalhe::Campo(const char* nome) const {
  if (!qryEntidade->Active()) return {};
  return qryEntidade->FieldByName(nome)->AsString();
}

// Unlike Campo this has no check for a closed dataset. The entity must be open and in insert or
// edit state, as it is in the new-record and after-insert handlers that use it.
void TF_Entidade2_Detalhe::SetCampo(const char* nome, const rtl::Variant& valor) {
  qryEntidade->FieldByName(nome)->SetValue(valor);
}

// Gives the type id configured for a role, or 0 while the settings are not loaded. The query
// returns the types as columns of one row, hence the lookup by column name.
int TF_Entidade2_Detalhe::TipoPapel(const char* coluna) const {
  if (!Q_Parametro_Setup->Active() || Q_Parametro_Setup->IsEmpty()) return 0;
  return static_cast<int>(Q_Parametro_Setup->FieldByName(coluna)->AsInteger());
}


// ---- Loading -------------------------------------------------------------------------------


void TF_Entidade2_Detalhe::PreparaDetalhe(int IDEnt, bool Insere) {
  // The role queries depend on the entity row, so they are dealt with before it is closed and
  // again after the new one is open. Append comes later and fires the handlers that fill in the
  // defaults and the new id. The permissions are loaded before the roles are marked, and the
  // transaction is started once the data is in place.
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

// The leading :: reaches the free function of the same name; without it the method would call
// itself without end.
bool TF_Entidade2_Detalhe::Verifica_Permissao_Manutencao_Agente() { return ::Verifica_Permissao_Manutencao_Agente(); }


// ---- Show -------------------------------------------------------------------------------------

void TF_Entidade2_Detalhe::TravaFormaJuridica(bool travada) { dbrgFormaJuridica->SetEnabled(!travada); }

// Runs in three stages: enable the controls, lock what this entity's situation forbids, then
// reopen phones and e-mails and set the buttons. The lock for an inactive entity comes after the
// other changes because it overrides them. PreparaDetalhe should have run before, since the role
// boxes it marks are read here.
void TF_Entidade2_Detalhe::FormShow(rtl::TObject*) {
  SetWidth(745);
  // Registering a postal code by hand is offered only where the web service for postal codes is
  // switched off.
  sbCadastroCep->SetVisible(Config("UTILIZA_WEBSERVICE_CEP") == 0);
  PageControl1->SetActivePage(TabSheet1);
  {
    // The block frees this query as soon as the two masks are copied. They are kept in members
    // because AplicaMascaras needs them again whenever it sets the document's mask.
    auto q = Curta({"select /*PRG#4370*/ mascara_cnpj, mascara_cpf from quelm.config_quelm"});
    q->Open();
    MASK_CNPJ = q->FieldByName("MASCARA_CNPJ")->AsString();
    MASK_CPF = q->FieldByName("MASCARA_CPF")->AsString();
  }
  // An active entity's controls are all enabled first, so that what the
  // steps below lock stays locked.
  const bool ativa = !qryEntidade->Active() || qryEntidade->FieldByName("ATIVA")->AsInteger() != 0;
  // With no entity open the form counts as active. An inactive entity is not enabled here at all;
  // AplicaSituacaoAtiva locks it further down.
  if (ativa) HabilitaComponentes(this, true);

  dbrgFormaJuridicaClick(this);
  if (situacao == "A") TravaFormaJuridica(true);
  const bool novo = situacao == "N";
  // The code may be typed only while the entity is new. Enabled state, colour and read-only flag
  // are set together so that the field looks the way it behaves; qryEntidadeAfterPost locks it
  // again after the first post.
  dbeEntidade->SetEnabled(novo);
  dbeEntidade->SetColor(novo ? ui::clWindow : ui::cl3DLight);
  dbeEntidade->SetReadOnly(!novo);
  pnlRegimeEspecial->SetVisible(cbPecuarista->Checked());
  LayoutTelefones();

  if (Q_Telefones->Active()) Q_Telefones->Close();
  // Without an open entity the parameter is null, and as nothing equals null in SQL the grid opens
  // empty instead of failing.
  Q_Telefones->ParamByName("ID_ENTIDADE")->SetValue(qryEntidade->Active() ? qryEntidade->FieldByName("ID_ENTIDADE")->Value()
                                                                          : rtl::Null);
  Q_Telefones->Open();
  IniciaTransacao();

  // Has to follow HabilitaComponentes, which would otherwise enable the document field again. A
  // new entity skips it, because its document still has to be typed.
  if (situacao == "A") AplicaAlteraCpfCnpj();
  CB_DocumentoTemporario->SetVisible(Inteiro(PegaConfig("UTILIZA_CONTROLE_CNPJ_TEMP")) != 0);
  if (Q_Email->Active()) Q_Email->Close();
  Q_Email->Open();
  if (Q_TipoEmail->Active()) Q_TipoEmail->Close();
  Q_TipoEmail->Open();
  AplicaSituacaoAtiva();
  // Called by hand because enabling the whole form also enabled the save button; this sets it back
  // to whether something is being edited.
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
  // With telemarketing the phones are kept as rows on their own page and the three single fields
  // disappear; without it, the reverse. Only the value 1 switches it on, so a missing option
  // leaves the single fields in use.
  const bool telemarketing = Inteiro(PegaConfig("UTILIZA_TELEMARKETING")) == 1;
  TabSheet3->SetTabVisible(telemarketing);
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{Label11, dbeTelefone, Label12, dbeFAX, Label18, DBEdit1})
    c->SetVisible(!telemarketing);
  LayoutComplemento(qryEntidade->Active() && Campo("TIPO_ENTIDADE") == "E");
}

void TF_Entidade2_Detalhe::LayoutComplemento(bool exterior) {
  DBECOMPLEMENTOENDERECO->SetVisible(exterior);
  Label21->SetVisible(exterior);
  // One row of tops for each layout, in the order of the controls listed below. For a foreign
  // entity the phone field moves from 358 to 380 and the others go down by about as much, which
  // makes room for the complement. Visibility is untouched here, so fields hidden by
  // LayoutTelefones are moved but stay hidden.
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
  // Collects the codes of the roles held, in the order of the table above. An entity that is both
  // client and supplier passes ctCliente and ctFornecedor. The check boxes are the source, so they
  // must be marked before this runs.
  std::vector<int> codigos;
  for (const auto& [cb, codigo] : ordem)
    if (cb->Checked()) codigos.push_back(codigo);
  const std::optional<bool> altera = PermiteAlterarCpfCnpj(codigos);
  // An empty answer means that no rule decides the matter, which is not the same as false: the
  // field then stays as the earlier steps left it.
  if (!altera) return;
  dbeCPF_CNPJ->SetEnabled(*altera);
  dbeCPF_CNPJ->SetReadOnly(!*altera);
  dbeCPF_CNPJ->SetColor(*altera ? ui::clWindow : ui::clMenu);
}

void TF_Entidade2_Detalhe::AplicaSituacaoAtiva() {
  const bool ativa = !qryEntidade->Active() || qryEntidade->FieldByName("ATIVA")->AsInteger() != 0;
  // The caption names what the button will do, not the present state: an active entity shows
  // "Inativar".
  B_Bloquear->SetCaption(ativa ? "&Inativar" : "&Ativar");
  PnlEntidadeBloqueada->SetVisible(!ativa);
  // An active entity leaves here without anything being enabled, so a caller that returns from the
  // inactive state has to enable the controls itself, as FormShow does beforehand.
  if (ativa) return;
  // Everything is disabled first and the three buttons are enabled afterwards; in the other order
  // they would be locked too, and the user could neither leave nor activate the entity again.
  HabilitaComponentes(this, false);
  B_Sair->SetEnabled(true);
  B_Historico->SetEnabled(true);
  B_Bloquear->SetEnabled(true);
}

// ---- Dataset events ------------------------------------------------------------------------------

void TF_Entidade2_Detalhe::dsEntidadeDataChange(rtl::TObject*, db::TField*) {
  // Saving is offered while the entity or an e-mail row is being edited. Ds_emailsDataChange makes
  // the same test: if each looked at its own dataset alone, an event from one would switch the
  // button off while the other still held an unposted change.
  B_Grava->SetEnabled(Editando() || EmEdicao(Q_Email));
}

void TF_Entidade2_Detalhe::dsEntidadeStateChange(rtl::TObject*) { HabilitaTiposEntidade(); }

void TF_Entidade2_Detalhe::Ds_emailsDataChange(rtl::TObject*, db::TField*) {
  B_Grava->SetEnabled(Editando() || EmEdicao(Q_Email));
}

// Runs before qryEntidadeAfterInsert. "J" matches the first button of the legal form group, so a
// new entity starts as a company until the user picks otherwise.
void TF_Entidade2_Detalhe::qryEntidadeNewRecord(db::TDataSet*) {
  SetCampo("TIPO_ENTIDADE", "J");
  SetCampo("APROVACAO", "S");
}

void TF_Entidade2_Detalhe::qryEntidadeAfterInsert(db::TDataSet*) {
  // The date is the server's, cut to the day, so a wrong clock on the workstation does not reach
  // the record.
  const rtl::TDateTime hoje = rtl::DateOf(DataHoraServidor());
  const std::string usuario = UsuarioAtual();
  // Repeats the text the select composes, user and date joined by " - ", because a row just
  // inserted has not been read from the database yet.
  SetCampo("CADASTRO", usuario + " - " + rtl::DateToStr(hoje));
  SetCampo("DATA_CADASTRO", hoje);
  SetCampo("USUARIO", usuario);
  for (const char* c : {"REGIME_ESPECIAL", "DOCUMENTO_TEMPORARIO", "SIMPLES_NACIONAL", "NAO_CONTRIBUINTE_ICMS",
                        "PARTE_RELACIONADA"})
    SetCampo(c, 0);
  // The form takes an entity as active when this flag is other than 0, so it is set from the
  // start.
  SetCampo("ATIVA", 1);
  // Closing first makes the next Open draw a fresh number from the sequence; a query still open
  // would hand out the previous one again. The number is taken at insert time so that phones can
  // refer to the entity before it is saved. An abandoned entity leaves a gap, as a sequence does
  // not go back.
  qryProximoIdEntidade->Close();
  qryProximoIdEntidade->Open();
  const rtl::Variant id = qryProximoIdEntidade->FieldByName("RESULT")->Value();
  qryProximoIdEntidade->Close();
  SetCampo("ID_ENTIDADE", id);
  // The code starts equal to the id, but the two are separate columns: the field stays open while
  // the entity is new, so the user may type another code.
  SetCampo("CODIGO_ENTIDADE", id);
}

// Once posted, the code and the legal form are fixed. B_NovoClick opens them again for the next
// entity.
void TF_Entidade2_Detalhe::qryEntidadeAfterPost(db::TDataSet*) {
  dbeEntidade->SetEnabled(false);
  dbeEntidade->SetReadOnly(true);
  TravaFormaJuridica(true);
}

void TF_Entidade2_Detalhe::AplicaMascaras() {
  if (!qryEntidade->Active()) return;
  db::TField* documento = qryEntidade->FieldByName("CPF_CNPJ");
  db::TField* cep = qryEntidade->FieldByName("CEP");
  // The mask turns what is typed into capitals and admits up to two letters, none of them
  // required, so the state may be left blank.
  qryEntidade->FieldByName("UF")->EditMask = ">ll";
  const std::string tipo = Campo("TIPO_ENTIDADE");
  const bool brasil = EmpresaBrasileira();
  // A foreign entity has no fixed format, so both masks are emptied, which also removes one left
  // by the type before. "F" takes the mask for persons, and any other value, an empty one
  // included, the mask for companies. For a company in Brazil that is MASK_CPF or MASK_CNPJ,
  // otherwise the text configured for abroad.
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
  // The edit controls receive the masks too, because they may already be on screen when the legal
  // form changes.
  dbeCPF_CNPJ->SetEditMask(documento->EditMask);
  dbeCEP->SetEditMask(cep->EditMask);
  dbeUF->SetEditMask(">ll");
}

void TF_Entidade2_Detalhe::qryEntidadeAfterOpen(db::TDataSet*) { AplicaMascaras(); }


// ---- Commands ---------------------------------------------------------------------------------


void TF_Entidade2_Detalhe::B_NovoClick(rtl::TObject*) {
  // The work on the present entity is finished before the next begins: the pending e-mail row, the
  // rules on billing e-mail and role, then the save.
  PostaEmailPendente(false);
  RegraEmailFaturamento();
  RegraTipoEntidade();
  // Starts as true so that an entity with nothing left to save does not block the command. A
  // refused save returns further down with the old entity still loaded.
  bool gravou = true;
  if (Editando()) gravou = GravaEntidade();
  ConfirmaAlteracoes(false);
  if (!gravou) return;
  // The id 0 serves to open an empty result, to which a row is then appended. It has to come
  // before the phones are reopened, since they need the id that the insert has just drawn.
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
  // Undoes the lock AplicaAlteraCpfCnpj may have put on the document of the entity shown before.
  dbeCPF_CNPJ->SetEnabled(true);
  dbeCPF_CNPJ->SetReadOnly(false);
  dbeCPF_CNPJ->SetColor(ui::clWhite);
  Foca(dbeCPF_CNPJ);
}

void TF_Entidade2_Detalhe::B_SairClick(rtl::TObject*) {
  PostaEmailPendente(false);
  RegraEmailFaturamento();
  // Asks nothing about unsaved data here: setting the result makes the modal form close, and
  // FormCloseQuery puts the question.
  SetModalResult(ui::mrCancel);
}

void TF_Entidade2_Detalhe::FormCloseQuery(rtl::TObject*, bool& CanClose) {
  // A phone row begun but left without a number is dropped first, so that it does not get in the
  // way of closing.
  DescartaLinhaVazia(*Q_Telefones, "NUMERO_TELEFONE");
  PostaEmailPendente(false);
  RegraEmailFaturamento();
  // With nothing being edited, CanClose keeps the value it came with and no question appears.
  if (!Editando()) return;
  const int r = ui::Application->MessageBox("Deseja gravar os dados?", "Mensagem",
                                            ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
  if (r == ui::IDCANCEL) {
    CanClose = false;
  } else if (r == ui::IDYES) {
    // Yes closes the form only if the save succeeds. No matches neither branch, so the form closes
    // with the entity still in edit state, which FormClose uses to recognise an abandoned one.
    CanClose = GravaEntidade();
  }
}

void TF_Entidade2_Detalhe::FormClose(rtl::TObject*, ui::TCloseAction&) {
  // Asks for a phone only when both options are on. With telemarketing off LayoutTelefones hides
  // the phones page, so the user would have no way to meet the demand. Abort leaves the handler
  // without a further message, and the confirmation below is not reached.
  if (Config("OBRIGATORIEDADE_TELEFONE") == 1 && Config("UTILIZA_TELEMARKETING") == 1 &&
      (!Q_Telefones->Active() || Q_Telefones->IsEmpty())) {
    Erro("É necessário inserir ao menos um telefone na aba \"Telefones\", por favor verifique! ");
    rtl::Abort();
  }
  // A new entity that is no longer being edited has been posted, so it must satisfy the rule on
  // roles. If the user declined to save, it is still in edit state and is spared that check.
  const bool fechaNovo = situacao == "N" && !Editando();
  if (fechaNovo) RegraTipoEntidade();
  PostaEmailPendente(false);
  // A refused commit keeps the form open on its data: the datasets close
  // only once the work is kept.
  ConfirmaAlteracoes(false);
  if (fechaNovo) {
    qrySetupEntidade->UnPrepare();
    qryCPF_CNPJ->UnPrepare();
    // The role queries go before the entity they depend on, the same order as in PreparaDetalhe.
    // For an existing entity these datasets are left open here.
    AbreTiposEntidade(false);
    qryEntidade->Close();
  }
}
