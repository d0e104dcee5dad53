/*
 * Edits one credit-limit request, the current row of the list's MainTable, beside a read-only
 * panel with the client's credit position. The identification fields are bound to the list's data
 * source, while the panel has its own query, reopened each time the form is shown. The list form
 * starts the ordinary path; DadosCliente is the other, which opens the list's table itself,
 * inserts a row for a given client and shows the form. FormShow disables controls according to the
 * table's state and the request's situation, and FormClose enables them again for the next
 * request.
 */
#include "registry/client/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"

#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente_Paginas.h"
#include "registry/client/U_Solicita_Alteracao_Limite_Credito.h"

// Assigned by the list's FormCreate and deleted by the list, not by this form.
TF_Solicita_Alteracao_Limite_Credito_Detalhe* F_Solicita_Alteracao_Limite_Credito_Detalhe = nullptr;

using namespace registry::cliente;

namespace {

// The same text as in the list form; keep the two alike so that both searches offer the same
// clients.
const char* const kClientes =
    "SELECT /*PRG# 9086*/ C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL \"Razão Social\", C.CGC \"CNPJ\" FROM "
    "QUELM_FIN.CLIENTE C ORDER BY C.RAZAO_SOCIAL";

// Gives the list's table, or null when no list form exists. FormShow tests for null before using
// it.
db::TQuery* Lista() {
  return F_Solicita_Alteracao_Limite_Credito == nullptr ? nullptr : F_Solicita_Alteracao_Limite_Credito->MainTable;
}

}  // namespace

// The controls bound to `fonte` follow the list's current row by themselves. Those of the credit
// panel are bound to DS_Situacao_Cliente and change when its query is opened.
TF_Solicita_Alteracao_Limite_Credito_Detalhe::TF_Solicita_Alteracao_Limite_Credito_Detalhe(rtl::TComponent* AOwner,
                                                                                           db::TDataSource* fonte)
    : TF_DetailGrid5(AOwner) {
  SetName("F_Solicita_Alteracao_Limite_Credito_Detalhe");
  SetCaption("Detalhes Solicitação de Limite de Crédito");
  SetClientWidth(640);
  SetClientHeight(420);
  auto rotulo = [this](const char* nome, const char* caption, int left, int top) {
    auto* l = framework::Rotulo(this, this, nome, caption);
    l->SetBounds(left, top, 110, 13);
    return l;
  };
  // The parent is a parameter because the same helper places texts on the form and inside the two
  // group boxes; positions count from that parent. This form is the owner in each case.
  auto texto = [this](ui::TWinControl* pai, const char* nome, db::TDataSource* ds, const char* campo, int left,
                      int top) {
    auto* t = ui::New<ui::TDBText>(this, nome, pai);
    t->SetDataSource(ds);
    t->SetDataField(campo);
    t->SetBounds(left, top, 200, 17);
    return t;
  };
  rotulo("Label1", "Cliente", 8, 44);
  DBE_Codigo = framework::EditCampo(this, this, "DBE_Codigo", fonte, "CODIGO_CLIENTE");
  DBE_Codigo->SetBounds(120, 40, 80, 21);
  DBE_Codigo->OnExit = ui::Bind(this, &TF_Solicita_Alteracao_Limite_Credito_Detalhe::DBE_CodigoExit);
  B_ProcuraCliente = framework::Botao(this, this, "B_ProcuraCliente", "...");
  B_ProcuraCliente->SetBounds(202, 39, 23, 22);
  B_ProcuraCliente->OnClick = ui::Bind(this, &TF_Solicita_Alteracao_Limite_Credito_Detalhe::B_ProcuraClienteClick);
  LBL_CNPJ = rotulo("LBL_CNPJ", "CNPJ ", 8, 68);
  DBT_CNPJ = texto(this, "DBT_CNPJ", fonte, "CGC", 120, 68);
  LBL_RazaoSocial = rotulo("LBL_RazaoSocial", "Razão Social ", 8, 88);
  DBT_RazaoSocial = texto(this, "DBT_RazaoSocial", fonte, "RAZAO_SOCIAL", 120, 88);
  rotulo("Label2", "Nome Fantasia", 8, 108);
  DBT_NomeFantasia = texto(this, "DBT_NomeFantasia", fonte, "NOME_FANTAZIA", 120, 108);
  rotulo("Label3", "Limite Solicitado", 8, 136);
  DBE_LimiteSolicitado = framework::EditCampo(this, this, "DBE_LimiteSolicitado", fonte, "VALOR_SOLICITADO");
  DBE_LimiteSolicitado->SetBounds(120, 132, 120, 21);
  rotulo("Label4", "Motivo", 8, 164);
  DBM_Motivo = ui::New<ui::TDBMemo>(this, "DBM_Motivo", this);
  DBM_Motivo->SetDataSource(fonte);
  DBM_Motivo->SetDataField("MOTIVO");
  DBM_Motivo->SetMaxLength(128);
  DBM_Motivo->SetBounds(120, 160, 300, 60);
  auto* esta = ui::New<ui::TGroupBox>(this, "GroupBox1", this);
  esta->SetCaption("Esta Solicitação");
  esta->SetBounds(8, 228, 300, 120);
  rotulo("Label5", "Situação", 8, 244)->SetParent(esta);
  DBT_Situacao = texto(esta, "DBT_Situacao", fonte, "INFO_SITUACAO", 100, 16);
  DBT_User = texto(esta, "DBT_User", fonte, "USUARIO", 100, 36);
  DBT_DataUser = texto(esta, "DBT_DataUser", fonte, "DATA_SITUACAO", 100, 56);
  DBT_AprovadoPor = texto(esta, "DBT_AprovadoPor", fonte, "USUARIO_APROVACAO", 100, 76);
  DBT_Origem = texto(esta, "DBT_Origem", fonte, "ORIGEM_SOLICITACAO", 100, 96);

  // The outer SELECT exists because the available balance is built from aliases of the inner one.
  // With a credit limit of 10000, a tolerance of 10%, a debt of 3000 and pending orders of 2000,
  // it gives 10000 + 1000 - 3000 - 2000 = 6000. Without a category the tolerance is 0 and the
  // balance 5000. The second join to CLIENTE finds the head office by CGC_MATRIZ and supplies its
  // order limit.
  Q_Situacao_Cliente = framework::Consulta(
      this, "Q_Situacao_Cliente",
      {"SELECT TMP.*,", "       NVL(TMP.VALOR_CREDITO_TOTAL, 0) + TMP.VALOR_TOLERANCIA_CTG",
       "         - NVL(TMP.VALOR_DEBITO_FINANCEIRO, 0) - NVL(TMP.VALOR_DEBITO_PED_EXIBICAO, 0) VALOR_DISPONIVEL_EXIBICAO",
       "  FROM (SELECT C.CGC_MATRIZ, S.DESCRICAO DESCRICAO_SITUACAO,", "               NVL(C.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO,",
       "               NVL(M.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO_REDE,",
       "               QUELM_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE) VALOR_CREDITO_TOTAL,",
       "               NVL(QUELM_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE), 0) *",
       "               NVL((SELECT CP.TOLERANCIA / 100 FROM QUELM_VEN.CATEGORIA_PEDIDO CP",
       "                     WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO), 0) VALOR_TOLERANCIA_CTG,",
       "               QUELM_FIN.PKG_CLIENTE.VALOR_DEBITO(C.CODIGO_CLIENTE) VALOR_DEBITO_FINANCEIRO,",
       "               QUELM_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, 0, 0) VALOR_DEBITO_PED_EXIBICAO",
       "          FROM QUELM_FIN.CLIENTE C",
       "          LEFT JOIN QUELM_FIN.SITUACAO_CLIENTE S ON S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE",
       "          LEFT JOIN QUELM_FIN.CLIENTE M ON M.CGC = C.CGC_MATRIZ",
       "         WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE) TMP"});
  Q_Situacao_Cliente->AfterOpen =
      ui::Bind(this, &TF_Solicita_Alteracao_Limite_Credito_Detalhe::Q_Situacao_ClienteAfterOpen);
  DS_Situacao_Cliente = framework::Fonte(this, "DS_Situacao_Cliente", Q_Situacao_Cliente);
  GBX_SituacaoCliente = ui::New<ui::TGroupBox>(this, "GBX_SituacaoCliente", this);
  GBX_SituacaoCliente->SetCaption("Situação do Cliente");
  GBX_SituacaoCliente->SetBounds(316, 228, 316, 180);
  // One line of the panel: the caption, the names of the two text controls and the field each of
  // them shows.
  struct Linha {
    const char* caption;
    const char* cliente;
    const char* rede;
    const char* campoCliente;
    const char* campoRede;
  };
  const Linha linhas[] = {
      {"Limite Crédito", "dbLimiteCreditoC", "dbLimiteCreditoR", "VALOR_CREDITO_TOTAL", "VALOR_CREDITO_TOTAL"},
      {"Tolerância Categ.", "dbTolLimiteCreditoC", "dbTolLimiteCreditoR", "VALOR_TOLERANCIA_CTG",
       "VALOR_TOLERANCIA_CTG"},
      {"Limite p/ Pedido", "dbLimitePedidoC", "dbLimitePedidoR", "VALOR_LIMITE_PEDIDO", "VALOR_LIMITE_PEDIDO_REDE"},
      {"Débito", "dbDebitoC", "dbDebitoR", "VALOR_DEBITO_FINANCEIRO", "VALOR_DEBITO_FINANCEIRO"},
      {"Pedidos Pendentes", "dbPedPendenteC", "dbPedPendenteR", "VALOR_DEBITO_PED_EXIBICAO",
       "VALOR_DEBITO_PED_EXIBICAO"},
      {"Saldo", "dbSaldoC", "dbSaldoR", "VALOR_DISPONIVEL_EXIBICAO", "VALOR_DISPONIVEL_EXIBICAO"}};
  int top = 36;
  int n = 0;
  // Lines are 20 pixels apart from 36 on, so the six of them end with top at 156, where the
  // situation's description is placed. A further line moves that text down and needs a taller
  // group box, now 180.
  for (const Linha& l : linhas) {
    // The running number makes the names lblSituacao1 to lblSituacao6, since component names must
    // be unique within their owner.
    auto* r = framework::Rotulo(this, GBX_SituacaoCliente, std::string("lblSituacao") + std::to_string(++n),
                                l.caption);
    r->SetBounds(8, top, 100, 13);
    texto(GBX_SituacaoCliente, l.cliente, DS_Situacao_Cliente, l.campoCliente, 110, top)->SetWidth(90);
    // The second column is kept in rede_ so that ExibeValoresRede can show or hide it as a whole.
    rede_.push_back(texto(GBX_SituacaoCliente, l.rede, DS_Situacao_Cliente, l.campoRede, 210, top));
    rede_.back()->SetWidth(90);
    top += 20;
  }
  DBT_Dias = texto(GBX_SituacaoCliente, "DBT_Dias", DS_Situacao_Cliente, "DESCRICAO_SITUACAO", 8, top);
  OnShow = ui::Bind(this, &TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormShow);
  OnClose = ui::Bind(this, &TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormClose);
}

// Needs an existing list form, since it works on that form's table, though the list need not be
// visible. The steps are ordered: opening with the list's parameters, inserting, which runs the
// list's defaults, and then setting the client and origin over those defaults.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::DadosCliente(double ACodigoCliente, const std::string& AOrigem) {
  MainTable = Lista();
  LeDireitos();
  MainTable->Close();
  MainTable->Open();
  MainTable->Insert();
  MainTable->FieldByName("CODIGO_CLIENTE")->SetAsFloat(ACodigoCliente);
  MainTable->FieldByName("ORIGEM")->SetAsString(AOrigem);
  // No exit event has happened, so the client's name, document and labels are filled in by a
  // direct call. It must follow the assignment of CODIGO_CLIENTE, which it reads.
  DBE_CodigoExit(DBE_Codigo);
  // The client is fixed by the caller, so the code, the search and further new requests are
  // blocked until FormClose enables them again.
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{B_Novo, DBE_Codigo, B_ProcuraCliente})
    c->SetEnabled(false);
  Novo1->SetEnabled(false);
  MostraEditando();
}

// MainTable must be assigned and open by now, as its fields are read at once. The panel's query is
// closed first so that it can take the new client.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormShow(rtl::TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  Q_Situacao_Cliente->Close();
  ConfiguraTipoPessoa(MainTable->FieldByName("TIPO_PESSOA")->AsString());
  db::TQuery* lista = Lista();
  // An existing request is being changed: its client can't be, as the UPDATE doesn't write the
  // code. A new request is in the insert state and skips this block.
  if (lista != nullptr && lista->State() == db::dsEdit) {
    if (GBX_SituacaoCliente->CanFocus()) GBX_SituacaoCliente->SetFocus();
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{DBE_Codigo, B_ProcuraCliente, B_Novo})
      c->SetEnabled(false);
    Novo1->SetEnabled(false);
    // An approved request can be looked at but not altered: the value, the reason and the save
    // button are disabled as well.
    if (MainTable->FieldByName("SITUACAO")->AsString() == "A")
      for (ui::TControl* c : std::initializer_list<ui::TControl*>{DBE_LimiteSolicitado, DBM_Motivo, B_Grava})
        c->SetEnabled(false);
  }
  // No order category applies to a limit request. With null the inner SELECT finds no category,
  // and NVL turns the tolerance into 0.
  Q_Situacao_Cliente->ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO")->SetValue(rtl::Null);
  // On a new request without a client yet this is null, so the query returns no row and the panel
  // stays blank.
  Q_Situacao_Cliente->ParamByName("CODIGO_CLIENTE")->SetValue(MainTable->FieldByName("CODIGO_CLIENTE")->Value());
  Q_Situacao_Cliente->Open();
  DBT_Situacao->Font().Color =
      MainTable->FieldByName("INFO_SITUACAO")->AsString() == "Pendente" ? ui::clRed : ui::clNavy;
  // Has to come after the query is opened, because it looks at the head office in its row.
  ExibeValoresRede();
  if (DBE_Codigo->Enabled() && DBE_Codigo->CanFocus()) DBE_Codigo->SetFocus();
  if (lista != nullptr && lista->State() == db::dsBrowse) DBE_CodigoExit(DBE_Codigo);
  ConfiguraMascaraValorSolicitado();
}

// The list keeps one detail form and uses it again, so controls disabled for one request, such as
// an approved one, would otherwise stay disabled for the next.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormClose(rtl::TObject* Sender, ui::TCloseAction& Action) {
  TF_DetailGrid5::FormClose(Sender, Action);
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{DBE_Codigo, B_ProcuraCliente, B_Novo,
                                                               DBE_LimiteSolicitado, DBM_Motivo, B_Grava})
    c->SetEnabled(true);
  B_ProcuraCliente->SetVisible(true);
  Novo1->SetEnabled(true);
}

// Looks up the client by the code in the row, not by the text in the edit, and copies its
// identification into the row for display. B_ProcuraClienteClick, DadosCliente and FormShow call
// it directly too.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::DBE_CodigoExit(rtl::TObject*) {
  auto q = framework::ConsultaCurta({"  SELECT C.CODIGO_CLIENTE, C.CGC, C.RAZAO_SOCIAL, C.NOME_FANTAZIA, C.TIPO_PESSOA ",
                                     "  FROM QUELM_FIN.CLIENTE C ", "  WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE"});
  q->ParamByName("CODIGO_CLIENTE")->SetValue(MainTable->FieldByName("CODIGO_CLIENTE")->Value());
  q->Open();
  // Fields can be assigned only in an edit or insert state. A row already being edited or inserted
  // is left in its state.
  if (MainTable->State() == db::dsBrowse) MainTable->Edit();
  // An unknown code blanks the three fields, so the previous client's data does not remain beside
  // it. These columns are not in the INSERT or UPDATE.
  for (const char* c : {"CGC", "RAZAO_SOCIAL", "NOME_FANTAZIA"})
    MainTable->FieldByName(c)->SetValue(q->IsEmpty() ? rtl::Variant("") : q->FieldByName(c)->Value());
  ConfiguraTipoPessoa(q->IsEmpty() ? std::string() : q->FieldByName("TIPO_PESSOA")->AsString());
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::B_ProcuraClienteClick(rtl::TObject*) {
  if (DBE_Codigo->Enabled() && DBE_Codigo->CanFocus()) DBE_Codigo->SetFocus();
  const rtl::Variant v = Pesquisa5(this, kClientes, 1, 2, 3);
  // Without a choice the row isn't touched and isn't put into edit.
  if (!framework::Escolhido(v)) return;
  if (MainTable->State() == db::dsBrowse) MainTable->Edit();
  MainTable->FieldByName("CODIGO_CLIENTE")->SetValue(v);
  // Assigning the field from code raises no exit event, so the identification is refreshed here.
  DBE_CodigoExit(DBE_Codigo);
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::Q_Situacao_ClienteAfterOpen(db::TDataSet*) {
  // The panel's labels showed the row before the format was set: they are
  // told again once it is.
  Q_Situacao_Cliente->DisableControls();
  // Covers whichever numeric fields the query returns, so a value column added to the SELECT is
  // formatted too; text fields such as the description fail the cast and are skipped.
  for (int i = 0; i < Q_Situacao_Cliente->FieldCount(); ++i)
    if (auto* f = dynamic_cast<db::TNumericField*>(Q_Situacao_Cliente->Fields(i)))
      f->DisplayFormat = "#,###,###,##0.00";
  Q_Situacao_Cliente->EnableControls();
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::ExibeValoresRede() {
  // A client counts as part of a network when its row has a head office document. The tests run
  // left to right, so the field is read only when the query is open and has a row.
  const bool rede = Q_Situacao_Cliente->Active() && !Q_Situacao_Cliente->IsEmpty() &&
                    !Q_Situacao_Cliente->FieldByName("CGC_MATRIZ")->IsNull() &&
                    !Q_Situacao_Cliente->FieldByName("CGC_MATRIZ")->AsString().empty();
  for (ui::TDBText* t : rede_) t->SetVisible(rede);
}

// "F" is a person and "J" a company. With another value, such as the empty text passed for an
// unknown client, the labels and mask stay as they were.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::ConfiguraTipoPessoa(const std::string& TipoPessoa) {
  // The 0 in the mask's second part means that the punctuation is not stored: the digits
  // 11122233344 show as 111.222.333-44, and 11222333000144, under the company mask, as
  // 11.222.333/0001-44.
  if (TipoPessoa == "F")
    ConfiguraRotulosDocumento("CPF ", "Nome ", "999.999.999-99;0;_");
  else if (TipoPessoa == "J")
    ConfiguraRotulosDocumento("CNPJ ", "Razão Social ", "99.999.999/9999-99;0;_");
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::ConfiguraRotulosDocumento(const std::string& RotuloDocumento,
                                                                             const std::string& RotuloNome,
                                                                             const std::string& Mascara) {
  LBL_CNPJ->SetCaption(RotuloDocumento);
  // The mask belongs to the table's field, not to the text control, so it can be set only while
  // the table is open. The captions change either way.
  if (MainTable != nullptr && MainTable->Active()) MainTable->FieldByName("CGC")->EditMask = Mascara;
  LBL_RazaoSocial->SetCaption(RotuloNome);
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::ConfiguraMascaraValorSolicitado() {
  // Public and callable before a table is assigned or opened; without this test, looking up the
  // field would fail.
  if (MainTable == nullptr || !MainTable->Active()) return;
  if (auto* f = dynamic_cast<db::TNumericField*>(MainTable->FieldByName("VALOR_SOLICITADO")))
    f->DisplayFormat = "###,###,##0.00";
}
