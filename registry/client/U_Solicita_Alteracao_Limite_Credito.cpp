/*
 * Lists the credit-limit requests of a period, for one client or for all, in a two-band grid, and
 * passes each new, changed or deleted request to the detail form. FormCreate builds that detail
 * form on this form's data source, so both forms work on the same MainTable and its current row.
 * Showing the form and pressing the search button both go through Consulta, which binds the filter
 * edits and reopens the table. After the first reading, FormShow checks the user's permission and
 * closes the form when it is missing. The table's insert and open events fill in the defaults and
 * the number formats.
 */
#include "registry/client/U_Solicita_Alteracao_Limite_Credito.h"

#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/rxctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente_Paginas.h"
#include "registry/client/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"

// Set by the constructor and cleared by the destructor; the detail form finds the list's MainTable
// through it.
TF_Solicita_Alteracao_Limite_Credito* F_Solicita_Alteracao_Limite_Credito = nullptr;

using namespace registry::cliente;

namespace {

// A TColor holds blue, green and red from the high byte down: $6A, $24, $0A is 106, 36, 10, and
// 106*65536 + 36*256 + 10 = 6956042, a dark blue.
const ui::TColor kCorSelecionada = 6956042;  // $6A240A

// The quoted aliases keep their accents and case in Oracle. The detail form has its own copy of
// this text, so a change to the client search has to be made in both.
const char* const kClientes =
    "SELECT /*PRG# 9086*/ C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL \"Razão Social\", C.CGC \"CNPJ\" FROM "
    "QUELM_FIN.CLIENTE C ORDER BY C.RAZAO_SOCIAL";

// Goes through the whole parameter list without stopping at the first match, because the list's
// SELECT names :codigo_cliente twice and each entry of that name needs the value. Names are
// compared without regard to case, and a name that isn't there changes nothing.
void Liga(db::TQuery& q, const char* nome, const rtl::Variant& valor) {
  db::TParams& p = q.Params();
  for (int i = 0; i < p.Count(); ++i)
    if (rtl::SameText(p[i]->Name(), nome)) p[i]->SetValue(valor);
}

}  // namespace

// Builds the SQL, the filter controls and the grid in code, then binds the events. The detail form
// is not made here but in FormCreate, so the handlers that use it rely on FormCreate having run.
TF_Solicita_Alteracao_Limite_Credito::TF_Solicita_Alteracao_Limite_Credito(rtl::TComponent* AOwner)
    : TF_EntryGrid5(AOwner) {
  SetName("F_Solicita_Alteracao_Limite_Credito");
  SetCaption("Solicitação de Limite de Crédito");
  SetBounds(0, 0, 900, 520);
  F_Solicita_Alteracao_Limite_Credito = this;
  // The whole final day, up to the next midnight (not including it).
  MainTable->SetSQL({"SELECT L.ID_LIMITE_SOLICITACAO, L.CODIGO_CLIENTE, L.DATA, L.USUARIO, L.VALOR_SOLICITADO,",
                     "       L.SITUACAO, L.DATA_SITUACAO, L.VALOR_ANTERIOR, L.MOTIVO, L.VALOR_APROVADO,",
                     "       L.VALOR_RECOMENDADO, L.OBSERVACAO, L.SEQUENCIAL_SITUACAO_CLIENTE, L.SITUACAO_APROVADA,",
                     "       L.DATA_APROVACAO, L.USUARIO_APROVACAO, L.ORIGEM,",
                     "       C.TIPO_PESSOA, C.CGC, C.RAZAO_SOCIAL, C.NOME_FANTAZIA,",
                     "DECODE(L.SITUACAO, 'P', 'Pendente', 'E', 'Em Avaliação', 'A', 'Aprovada', 'C', 'Recusada') "
                     "Info_Situacao,",
                     "DECODE(L.ORIGEM, 'MA', 'Manual', 'TE', 'Telemarketing', 'EN', 'Entidade Novo', 'ES', "
                     "'Entidade Solicitação', 'PD', 'Pedido Desktop', 'PW', 'Pedido Web', 'FC', 'Perfil Cliente') "
                     "ORIGEM_SOLICITACAO",
                     "FROM   QUELM_FIN.LIMITE_SOLICITACAO L,", "       QUELM_FIN.CLIENTE C",
                     "WHERE  L.CODIGO_CLIENTE = C.CODIGO_CLIENTE",
                     "AND    C.CODIGO_CLIENTE = decode(:codigo_cliente,0,c.codigo_cliente,:codigo_cliente)",
                     "AND    L.DATA >= :DATA_INICIO", "AND    L.DATA < :DATA_FINAL + 1", "ORDER BY L.DATA"});
  // The SELECT joins the request to its client and adds decoded texts, so changes are held in the
  // cache and written with the three statements below, which touch LIMITE_SOLICITACAO alone.
  MainTable->SetCachedUpdates(true);
  // Takes just the request's own columns. The client's name and document and the decoded texts are
  // also set in the row while it is edited, but they are for display and are not written.
  UPD_MainTable->SetSQL(db::ukInsert,
                        {"INSERT INTO QUELM_FIN.LIMITE_SOLICITACAO",
                         "  (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, MOTIVO, VALOR_SOLICITADO, SITUACAO, "
                         "ORIGEM)",
                         "VALUES (:ID_LIMITE_SOLICITACAO, :CODIGO_CLIENTE, :DATA, :USUARIO, :MOTIVO, :VALOR_SOLICITADO, "
                         ":SITUACAO, :ORIGEM)"});
  // Writes the reason and the requested value and nothing else, so a different client code on an
  // existing request would not be stored; the detail form disables the code field while editing.
  // The OLD_ prefix gives the key as it was read.
  UPD_MainTable->SetSQL(db::ukModify, {"UPDATE QUELM_FIN.LIMITE_SOLICITACAO",
                                       "   SET MOTIVO = :MOTIVO, VALOR_SOLICITADO = :VALOR_SOLICITADO",
                                       " WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO"});
  UPD_MainTable->SetSQL(db::ukDelete, {"DELETE FROM QUELM_FIN.LIMITE_SOLICITACAO",
                                       " WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO"});
  MainTable->AfterInsert = ui::Bind(this, &TF_Solicita_Alteracao_Limite_Credito::MainTableAfterInsert);
  MainTable->AfterOpen = ui::Bind(this, &TF_Solicita_Alteracao_Limite_Credito::MainTableAfterOpen);

  framework::Rotulo(this, this, "Label1", "Período")->SetBounds(8, 44, 50, 13);
  edtDataInicial = ui::New<ui::TDateEdit>(this, "edtDataInicial", this);
  edtDataInicial->SetBounds(8, 60, 100, 21);
  framework::Rotulo(this, this, "Label2", "a")->SetBounds(112, 64, 10, 13);
  edtDataFinal = ui::New<ui::TDateEdit>(this, "edtDataFinal", this);
  edtDataFinal->SetBounds(124, 60, 100, 21);
  framework::Rotulo(this, this, "Label3", "Cliente")->SetBounds(236, 44, 50, 13);
  edtCliente = ui::New<ui::TCurrencyEdit>(this, "edtCliente", this);
  edtCliente->SetBounds(236, 60, 80, 21);
  // Client codes are whole numbers, and an empty search shows as 0, the value that stands for all
  // clients.
  edtCliente->SetDecimalPlaces(0);
  edtCliente->SetDisplayFormat("0");
  edtCliente->OnExit = ui::Bind(this, &TF_Solicita_Alteracao_Limite_Credito::edtClienteExit);
  edtCliente->OnKeyDown = ui::Bind(this, &TF_Solicita_Alteracao_Limite_Credito::edtClienteKeyDown);
  B_ClienteSolicitaLimite = framework::Botao(this, this, "B_ClienteSolicitaLimite", "...");
  B_ClienteSolicitaLimite->SetBounds(318, 59, 23, 22);
  B_ClienteSolicitaLimite->OnClick =
      ui::Bind(this, &TF_Solicita_Alteracao_Limite_Credito::B_ClienteSolicitaLimiteClick);
  lblCliente = framework::Rotulo(this, this, "lblCliente", "< Todos >");
  lblCliente->SetBounds(346, 64, 300, 13);
  gridManutencaoCredito = ui::New<ui::TcxGrid>(this, "gridManutencaoCredito", this);
  gridManutencaoCredito->SetBounds(8, 90, 880, 400);
  gridManutencaoCreditoDBBandedTableView1 =
      ui::New<ui::TcxGridDBBandedTableView>(this, "gridManutencaoCreditoDBBandedTableView1");
  ui::TcxGridDBBandedTableView* visao = gridManutencaoCreditoDBBandedTableView1;
  visao->DataController().SetDataSource(DS_MainTable);
  visao->OptionsView.GroupByBox = false;
  // The grid only displays: rows are added, changed and removed through the detail form, which a
  // double click also opens.
  visao->OptionsData.Editing = false;
  visao->OptionsData.Inserting = false;
  visao->OptionsData.Deleting = false;
  visao->Bands() = {{"Solicitação"}, {"Aprovação"}};
  struct TColunaGrade {
    int faixa;
    const char* campo;
    const char* titulo;
  };
  // The first number is the index into the two bands above. "Valor", "Data" and "Usuário" occur in
  // both bands, so the band tells the request's value from the approved one.
  const TColunaGrade colunas[] = {{0, "ID_LIMITE_SOLICITACAO", "ID"},
                                  {0, "ORIGEM_SOLICITACAO", "Origem"},
                                  {0, "CODIGO_CLIENTE", "Código Cliente"},
                                  {0, "RAZAO_SOCIAL", "Razão Social"},
                                  {0, "DATA", "Data"},
                                  {0, "USUARIO", "Usuário"},
                                  {0, "MOTIVO", "Motivo"},
                                  {0, "VALOR_SOLICITADO", "Valor"},
                                  {1, "VALOR_APROVADO", "Valor"},
                                  {1, "DATA_APROVACAO", "Data"},
                                  {1, "USUARIO_APROVACAO", "Usuário"},
                                  {1, "INFO_SITUACAO", "Situação"}};
  for (const TColunaGrade& c : colunas) {
    auto* coluna = static_cast<ui::TcxGridDBBandedColumn*>(visao->CreateColumn());
    coluna->Position.BandIndex = c.faixa;
    coluna->DataBinding().FieldName = c.campo;
    coluna->SetCaption(c.titulo);
    coluna->Options.Editing = false;
  }
  // Has to follow the loop that creates the columns. The drawing handler reads the row's situation
  // through this column, so INFO_SITUACAO must stay in the table above.
  colSituacaoAprovacaoCredito = static_cast<ui::TcxGridDBBandedColumn*>(visao->GetColumnByFieldName("INFO_SITUACAO"));
  visao->OnCellDblClick =
      ui::Bind(this, &TF_Solicita_Alteracao_Limite_Credito::gridManutencaoCreditoDBBandedTableView1CellDblClick);
  visao->OnCustomDrawCell =
      ui::Bind(this, &TF_Solicita_Alteracao_Limite_Credito::gridManutencaoCreditoDBBandedTableView1CustomDrawCell);
  gridManutencaoCredito->AddView(visao);
  cxGridBandTV = visao;
  Localiza1 = framework::Item(this, PopupMenu1, "Localiza1", "&Localiza", "F9",
                              ui::Bind(this, &TF_Solicita_Alteracao_Limite_Credito::Localiza1Click));
  // Brings the company's switch for credit analysis and the user's right to request credit in one
  // row. A user without a permission row for the company gets an empty result, which
  // VerificaPermissaoUsuario treats as a refusal.
  Q_ValidaUsuario = framework::Consulta(this, "Q_ValidaUsuario",
                                        {"SELECT P.ATIVAR_CONTROLE_ANALI_CREDITO, AC.SOLICITAR_CREDITO",
                                         "FROM QUELM_VEN.PARAMETROS P, QUELM_VEN.PERMISSAO_ANALISE_CREDITO AC ",
                                         "WHERE P.CODIGO_EMPRESA = AC.CODIGO_EMPRESA",
                                         "AND   P.CODIGO_EMPRESA   = :CODIGO_EMPRESA", "AND   AC.USUARIO = :USER"});
  OnCreate = ui::Bind(this, &TF_Solicita_Alteracao_Limite_Credito::FormCreate);
  OnShow = ui::Bind(this, &TF_Solicita_Alteracao_Limite_Credito::FormShow);
  B_Novo->OnClick = ui::Bind(this, &TF_Solicita_Alteracao_Limite_Credito::B_NovoClick);
  B_Altera->OnClick = ui::Bind(this, &TF_Solicita_Alteracao_Limite_Credito::B_AlteraClick);
  B_Exclui->OnClick = ui::Bind(this, &TF_Solicita_Alteracao_Limite_Credito::B_ExcluiClick);
  B_Localiza->OnClick = ui::Bind(this, &TF_Solicita_Alteracao_Limite_Credito::B_LocalizaClick);
}

// The detail form shows data from this form's DS_MainTable, so it is destroyed here, before the
// base class goes. Its pointer is cleared because FormCreate deletes whatever it finds there.
TF_Solicita_Alteracao_Limite_Credito::~TF_Solicita_Alteracao_Limite_Credito() {
  delete F_Solicita_Alteracao_Limite_Credito_Detalhe;
  F_Solicita_Alteracao_Limite_Credito_Detalhe = nullptr;
  // Another instance may have put itself in the global since; in that case the pointer is left
  // alone.
  if (F_Solicita_Alteracao_Limite_Credito == this) F_Solicita_Alteracao_Limite_Credito = nullptr;
}

void TF_Solicita_Alteracao_Limite_Credito::FormCreate(rtl::TObject* Sender) {
  TF_EntryGrid5::FormCreate(Sender);
  // One detail form exists at a time, and one left by an earlier list would still be tied to that
  // list's data source.
  delete F_Solicita_Alteracao_Limite_Credito_Detalhe;
  F_Solicita_Alteracao_Limite_Credito_Detalhe =
      ui::Create<TF_Solicita_Alteracao_Limite_Credito_Detalhe>(ui::Application, DS_MainTable);
  edtDataInicial->SetDate(rtl::Date());
  edtDataFinal->SetDate(rtl::Date());
  // Until a search, the list reads nothing.
  db::TParams& p = MainTable->Params();
  // Each parameter first gets a value of its type and is then cleared to null. In SQL a comparison
  // such as L.DATA >= null is not true, so opening the table in this state yields an empty set.
  // DadosCliente relies on this when it opens the table just to insert a request without the list
  // being shown.
  for (int i = 0; i < p.Count(); ++i) {
    if (rtl::SameText(p[i]->Name(), "codigo_cliente"))
      p[i]->SetAsFloat(0);
    else
      p[i]->SetAsDateTime(0);
    p[i]->Clear();
  }
}

// Closes the table first so that the new parameter values take effect when it opens again. The
// same date in both edits gives one full day: for the 10th, from the 10th at 0:00 to before the
// 11th at 0:00.
void TF_Solicita_Alteracao_Limite_Credito::Consulta() {
  MainTable->Close();
  // The SELECT's decode turns 0 into the row's own code, which matches every client; with 57 it
  // compares against 57 and leaves that client's requests. Liga is used instead of ParamByName
  // because the name occurs twice.
  Liga(*MainTable, "codigo_cliente", edtCliente->Value());
  MainTable->ParamByName("DATA_INICIO")->SetAsDateTime(edtDataInicial->Date());
  MainTable->ParamByName("DATA_FINAL")->SetAsDateTime(edtDataFinal->Date());
  MainTable->Open();
}

// The list is read with the dates FormCreate set, today unless changed, before the permission is
// checked.
void TF_Solicita_Alteracao_Limite_Credito::FormShow(rtl::TObject* Sender) {
  TF_EntryGrid5::FormShow(Sender);
  Consulta();
  Q_ValidaUsuario->Close();
  Q_ValidaUsuario->ParamByName("CODIGO_EMPRESA")->SetValue(EmpresaAtual());
  Q_ValidaUsuario->ParamByName("USER")->SetAsString(UsuarioAtual());
  Q_ValidaUsuario->Open();
  VerificaPermissaoUsuario();
}

// Lets the user stay only when the query has a row and both flags are non-zero. Otherwise it shows
// one of two messages and closes the form.
void TF_Solicita_Alteracao_Limite_Credito::VerificaPermissaoUsuario() {
  // A null flag counts as 0, that is, as not granted.
  auto valor = [this](const char* campo) {
    db::TField* f = Q_ValidaUsuario->FieldByName(campo);
    return f->IsNull() ? 0.0 : TextoParaFloat(f->AsString(), 0);
  };
  // Tested first in each condition below, so that the flags are read only from an existing row.
  const bool linha = !Q_ValidaUsuario->IsEmpty();
  if (linha && valor("ATIVAR_CONTROLE_ANALI_CREDITO") != 0 && valor("SOLICITAR_CREDITO") != 0) return;
  // The first text is for a company with the control switched on and a user without the right; the
  // second covers the control switched off and an empty result.
  ui::MessageDlg(linha && valor("ATIVAR_CONTROLE_ANALI_CREDITO") != 0
                     ? "Atenção! Usuário concectado não possui permissão para Solicitar Crédito! Por favor, verifique "
                       "em Parâmetros de Vendas, abas Crédito e Cobrança, Análise de Crédito."
                     : "Atenção! Só é permitido utilizar esse programa se o Parâmetro de Vendas \"Ativar Controle de "
                       "Análise de Crédito\" estiver marcado. Por favor, verifique!",
                 ui::TMsgDlgType::mtError, ui::mbOK);
  Close();
}

// The client label is refreshed here as well, since a search started from the F9 menu item leaves
// the focus in the code field and its exit event has not run. An unknown code is therefore
// reported after the query has run.
void TF_Solicita_Alteracao_Limite_Credito::B_LocalizaClick(rtl::TObject* Sender) {
  TF_EntryGrid5::B_LocalizaClick(Sender);
  Consulta();
  edtClienteExit(edtCliente);
}

void TF_Solicita_Alteracao_Limite_Credito::Localiza1Click(rtl::TObject*) { B_LocalizaClick(B_Localiza); }

void TF_Solicita_Alteracao_Limite_Credito::gridManutencaoCreditoDBBandedTableView1CellDblClick(
    ui::TcxCustomGridTableView*, ui::TcxGridCellViewInfo&, ui::TShiftState, bool&) {
  B_AlteraClick(B_Altera);
}

// A pending request in red; the selected row white on dark blue.
void TF_Solicita_Alteracao_Limite_Credito::gridManutencaoCreditoDBBandedTableView1CustomDrawCell(
    ui::TcxCustomGridTableView*, ui::TCanvas& ACanvas, ui::TcxGridCellViewInfo& AViewInfo, bool&) {
  // Reads the situation column of the row being drawn, not the cell being drawn, so all cells of a
  // pending row turn red. The text must equal what the SELECT's DECODE gives for 'P'.
  if (rtl::VarToStr(AViewInfo.Values(colSituacaoAprovacaoCredito->Index())) == "Pendente")
    ACanvas.Font.Color = ui::clRed;
  // Comes after the pending test so that white replaces red on a selected row, where red would be
  // hard to read on dark blue.
  if (AViewInfo.Selected) {
    ACanvas.Brush.Color = kCorSelecionada;
    ACanvas.Font.Color = ui::clWhite;
  }
}

void TF_Solicita_Alteracao_Limite_Credito::edtClienteExit(rtl::TObject*) {
  // Zero means no client filter, as in the SELECT, so no client is looked up.
  if (edtCliente->Value() == 0) {
    lblCliente->SetCaption("< Todos >");
    return;
  }
  // A null name is taken as an unknown code. The field is then emptied and gets the focus back.
  const rtl::Variant nome = PegaCampo("QUELM_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "",
                                      rtl::FloatToStr(edtCliente->Value()));
  if (nome.IsNull()) {
    ui::MessageDlg("Cliente não Cadastrado no Sistema!", ui::TMsgDlgType::mtWarning, ui::mbOK);
    edtCliente->SetText("");
    // SetFocus raises an exception on a control that can't take the focus, for instance while the
    // form is hidden.
    if (edtCliente->CanFocus()) edtCliente->SetFocus();
    return;
  }
  lblCliente->SetCaption(rtl::VarToStr(nome));
}

void TF_Solicita_Alteracao_Limite_Credito::edtClienteKeyDown(rtl::TObject*, ui::Word& Key, ui::TShiftState) {
  if (Key == ui::VK_F3) B_ClienteSolicitaLimiteClick(B_ClienteSolicitaLimite);
}

void TF_Solicita_Alteracao_Limite_Credito::B_ClienteSolicitaLimiteClick(rtl::TObject*) {
  const rtl::Variant v = Pesquisa5(this, kClientes, 1, 2, 3);
  // When nothing was chosen, the current filter and label stay as they are.
  if (!framework::Escolhido(v)) return;
  edtCliente->SetText(rtl::VarToStr(v));
  // Setting the text from code does not raise the exit event, so the label is updated by a direct
  // call.
  edtClienteExit(edtCliente);
}

void TF_Solicita_Alteracao_Limite_Credito::B_NovoClick(rtl::TObject*) {
  F_Solicita_Alteracao_Limite_Credito_Detalhe->NovoRegistro(MainTable);
  // Reads the list again under the current filter, which also brings the decoded origin text: the
  // insert defaults don't fill it. A request outside the chosen period or client does not appear.
  B_LocalizaClick(B_Localiza);
}

void TF_Solicita_Alteracao_Limite_Credito::B_AlteraClick(rtl::TObject* Sender) {
  TF_EntryGrid5::B_AlteraClick(Sender);
  // Needs a current row, so nothing is opened while the table is closed or empty.
  if (MainTable->Active() && !MainTable->IsEmpty()) F_Solicita_Alteracao_Limite_Credito_Detalhe->AlteraRegistro(MainTable);
}

void TF_Solicita_Alteracao_Limite_Credito::B_ExcluiClick(rtl::TObject* Sender) {
  TF_EntryGrid5::B_ExcluiClick(Sender);
  if (MainTable->Active() && !MainTable->IsEmpty())
    F_Solicita_Alteracao_Limite_Credito_Detalhe->ExcluiRegistro(MainTable, true, ui::mrYes);
}

// Runs on each insert into MainTable, whether started by the new button or by DadosCliente, and
// sets what the user doesn't type. Values set after Insert win: DadosCliente replaces the origin
// "MA" with its own.
void TF_Solicita_Alteracao_Limite_Credito::MainTableAfterInsert(db::TDataSet*) {
  auto poe = [this](const char* c, const rtl::Variant& v) { MainTable->FieldByName(c)->SetValue(v); };
  poe("ID_LIMITE_SOLICITACAO", ProximoSequencial("QUELM_FIN.SQ_LIMITE_SOLICITACAO"));
  poe("DATA", DataHoraServidor());
  poe("USUARIO", UsuarioAtual());
  poe("SITUACAO", "P");
  // The SELECT computes this text on the server, so a new row has to be given it by hand; the
  // detail form colours the situation by it.
  poe("INFO_SITUACAO", "Pendente");
  poe("ORIGEM", "MA");
}

void TF_Solicita_Alteracao_Limite_Credito::MainTableAfterOpen(db::TDataSet* DataSet) {
  TF_EntryGrid5::MainTableAfterOpen(DataSet);
  // Done after opening, when the fields exist. 1234.5 shows with a thousands separator and two
  // decimals, and 0 shows as 0.00, with the separators of the system's locale.
  for (const char* c : {"VALOR_SOLICITADO", "VALOR_APROVADO"})
    if (auto* f = dynamic_cast<db::TNumericField*>(MainTable->FieldByName(c))) f->DisplayFormat = "###,###,##0.00";
}
