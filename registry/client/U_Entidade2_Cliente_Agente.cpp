/*
 * Edits one link between a client and a sales agent through the data source handed to the
 * constructor. Leaving an edit or saving runs AgenteValido, which checks the agent against the
 * client's region and the block history and fills in the name. A save then passes through
 * ValidaVisita, which clears the visit days the periodicity does not use and keeps the rest in
 * d1_, d2_ and dm_. The OnCommit handler writes those to the stored row while limpa_ is set.
 * Reativa can replace the save of a new link by restoring a removed one, and then the inserted row
 * no longer exists.
 */
#include "registry/client/U_Entidade2_Cliente_Agente.h"

#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Agentes.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Pesquisa.h"

using namespace registry::cliente;

// Set and freed by the agents page, which opens the editor through this pointer. Null means that
// no editor exists.
TF_Entidade2_Cliente_Agente* F_Entidade2_Cliente_Agente = nullptr;

namespace {

// The texts must match the weekday list of the agents page letter for letter: its BeforePost looks
// the chosen name up there to get the day number, so "Terça", third in the list, is stored as 3. A
// name spelled differently here would leave the old number in place.
const char* const kDias[] = {"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"};

// The agents of the client's region (the region and, for one agent, its
// code bound).
const char* const kAgentesRegiao =
    "SELECT rs.Codigo_representante \"Código\", rs.Nome_Fantasia \"Fantasia\", rs.CGC_CPF \"CPF/CNPJ\" FROM "
    "QUELM_FIN.REGIAO_REPRESENTANTE rp, QUELM_FIN.REGIAO_VENDA rv, QUELM_FIN.REPRESENTANTE rs WHERE "
    "rp.SEQUENCIAL_REGIAO_VENDA = rv.SEQUENCIAL_REGIAO_VENDA AND rp.CODIGO_REPRESENTANTE = rs.CODIGO_REPRESENTANTE "
    "AND rp.SEQUENCIAL_REGIAO_REPRESENTANT > 0 AND rv.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA";

// Read from the client form at every use, so a region changed there counts at the next check. It
// may be empty, and b_agenteClick tests for that before it searches.
rtl::Variant Regiao() { return Cliente().qryCliente->FieldByName("SEQUENCIAL_REGIAO_VENDA")->Value(); }

}  // namespace

// Builds the controls in code and binds them to the list's current row. The five edits share one
// exit and one key handler, so leaving any of them checks the agent again and F3 in any of them
// starts the agent search.
TF_Entidade2_Cliente_Agente::TF_Entidade2_Cliente_Agente(rtl::TComponent* AOwner, db::TDataSource* fonte)
    : TF_DetailGrid2(AOwner), fonte_(fonte) {
  SetName("F_Entidade2_Cliente_Agente");
  SetCaption("Detalhes Agente");
  SetClientWidth(520);
  SetClientHeight(280);
  DBEdit1 = EditRotulado(this, this, fonte, "DBEdit1", "Agente", "CODIGO_REPRESENTANTE", 8, 56, 80);
  b_agente = BotaoPesquisa(this, this, "b_agente", 90, 55);
  DBText2 = TextoCampo(this, this, "DBText2", fonte, "FANTASIA", 118, 58);
  AdrockDBRadioGroup1 = ui::New<ui::TDBRadioGroup>(this, "AdrockDBRadioGroup1", this);
  AdrockDBRadioGroup1->SetCaption("Periodicidade");
  AdrockDBRadioGroup1->SetColumns(5);
  for (const char* i : {"Semanal", "Bi-Semanal", "Quinzenal", "Mensal", "Diário"}) AdrockDBRadioGroup1->Items().Add(i);
  // Values runs parallel to Items: the button at index 1 shows "Bi-Semanal" and stores "B".
  // AdrockDBRadioGroup1Click and ValidaVisita work with the same indexes, so a new or moved entry
  // must be carried through both lists and both methods.
  for (const char* v : {"S", "B", "Q", "M", "D"}) AdrockDBRadioGroup1->Values().Add(v);
  AdrockDBRadioGroup1->SetDataSource(fonte);
  AdrockDBRadioGroup1->SetDataField("PERIODICIDADE_VISITA");
  AdrockDBRadioGroup1->SetBounds(8, 84, 500, 40);
  DBEdit2 = EditRotulado(this, this, fonte, "DBEdit2", "Rota", "ROTA_VISITA", 8, 148, 80);
  DBEdit3 = EditRotulado(this, this, fonte, "DBEdit3", "Sequencia Visita", "SEQUENCIA_VISITA", 96, 148, 90);
  DBEdit4 = EditRotulado(this, this, fonte, "DBEdit4", "Média Compra", "MEDIA_COMPRA", 194, 148, 90);
  DBEdit5 = EditRotulado(this, this, fonte, "DBEdit5", "Limite Pedido", "LIMITE_PEDIDO", 292, 148, 90);
  Label7 = framework::Rotulo(this, this, "Label7", "Dia Semana");
  Label7->SetBounds(8, 180, 80, 13);
  auto combo = [&](const char* nome, const char* campo, int left, int top) {
    auto* c = ui::New<ui::TDBComboBox>(this, nome, this);
    c->SetDataSource(fonte);
    c->SetDataField(campo);
    c->SetBounds(left, top, 100, 21);
    return c;
  };
  // The two weekday lists are bound to the description fields, which hold names. The numbers in
  // DIA_VISITA and DIA_VISITA2 follow from them when the row is posted. The day of the month below
  // has no such step and is bound to its own column.
  DBComboBox1 = combo("DBComboBox1", "DESC_DIA_VISITA", 8, 196);
  DBComboBoxDias2 = combo("DBComboBoxDias2", "DESC_DIA_VISITA2", 116, 196);
  for (const char* d : kDias) {
    DBComboBox1->Items().Add(d);
    DBComboBoxDias2->Items().Add(d);
  }
  LBL_DiaMes = framework::Rotulo(this, this, "LBL_DiaMes", "Dia do Mês");
  LBL_DiaMes->SetBounds(224, 180, 80, 13);
  DBComboBoxDiaMes = combo("DBComboBoxDiaMes", "DIA_MES_VISITA", 224, 196);
  for (int d = 1; d <= 31; ++d) DBComboBoxDiaMes->Items().Add(std::to_string(d));
  for (ui::TDBEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5}) {
    e->OnExit = ui::Bind(this, &TF_Entidade2_Cliente_Agente::DBEdit1Exit);
    e->OnKeyDown = ui::Bind(this, &TF_Entidade2_Cliente_Agente::DBEdit1KeyDown);
  }
  b_agente->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Agente::b_agenteClick);
  AdrockDBRadioGroup1->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Agente::AdrockDBRadioGroup1Click);
  B_Grava->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Agente::B_GravaClick);
  B_Novo->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Agente::B_NovoClick);
  OnShow = ui::Bind(this, &TF_Entidade2_Cliente_Agente::FormShow);
  OnActivate = ui::Bind(this, &TF_Entidade2_Cliente_Agente::FormActivate);
  OnClose = ui::Bind(this, &TF_Entidade2_Cliente_Agente::FormClose);
  FirstTabField = DBEdit1;
  // The stored link loses the days of its old periodicity with the save.
  OnCommit = [this](int operacao) {
    if (operacao == 0 && limpa_) LimpaDadosVisita(d1_, d2_, dm_);
  };
}

// The pointer is cleared only if it still refers to this form, so destroying another instance does
// not cut off the one in use. It also covers the case where the owning client form destroys the
// editor.
TF_Entidade2_Cliente_Agente::~TF_Entidade2_Cliente_Agente() {
  if (F_Entidade2_Cliente_Agente == this) F_Entidade2_Cliente_Agente = nullptr;
}

void TF_Entidade2_Cliente_Agente::FormShow(rtl::TObject* Sender) {
  TF_DetailGrid2::FormShow(Sender);
  // Any state other than dsEdit counts as a new link. The agent code can be chosen only then; an
  // existing link keeps its agent.
  const bool novo = fonte_->DataSet()->State() != db::dsEdit;
  auto agente = [&] {
    DBEdit1->SetEnabled(novo);
    DBEdit1->SetColor(novo ? ui::clWindow : ui::clBtnFace);
    b_agente->SetEnabled(novo);
  };
  // The order differs between the branches on purpose. For an active client everything is enabled
  // first and the agent code is then closed again if the link already exists. For an inactive one
  // the general disabling comes last, so that agente() cannot reopen the code, and B_Sair is
  // enabled again to leave a way out.
  if (Numero(CampoEntidade("ATIVA")) != 0) {
    HabilitaComponentes(this, true);
    agente();
  } else {
    agente();
    HabilitaComponentes(this, false);
    B_Sair->SetEnabled(true);
  }
}

void TF_Entidade2_Cliente_Agente::FormActivate(rtl::TObject* Sender) {
  TF_DetailGridBase::FormActivate(Sender);
  // Run by hand because the visible day fields depend on the periodicity of the record just
  // loaded, and the user has clicked nothing yet.
  AdrockDBRadioGroup1Click(AdrockDBRadioGroup1);
}

// Shows the day fields that fit the periodicity: one weekday for indexes 0 and 2, two weekdays for
// 1, a day of the month for 3, and none for 4 ("Diário"). With no button chosen the controls stay
// as they were.
void TF_Entidade2_Cliente_Agente::AdrockDBRadioGroup1Click(rtl::TObject*) {
  const int item = AdrockDBRadioGroup1->ItemIndex();
  if (item < 0) return;
  const char* const textos[] = {"Semanal", "Bi-Semanal", "Quinzenal", "Mensal", "Diário"};
  db::TDataSet* ds = fonte_->DataSet();
  // The description is not a column of the link table, so it has to follow the button by hand for
  // the grid to show it. It is written only when it differs, since FormActivate also comes through
  // here and should not touch an unchanged record.
  if (EmEdicao(ds) && ds->FieldByName("DESCRICAO_PERIODICIDADE")->AsString() != textos[item])
    ds->FieldByName("DESCRICAO_PERIODICIDADE")->SetAsString(textos[item]);
  const bool semana = item == 0 || item == 1 || item == 2;
  DBComboBox1->SetVisible(semana);
  Label7->SetVisible(semana);
  DBComboBoxDias2->SetVisible(item == 1);
  DBComboBoxDiaMes->SetVisible(item == 3);
  LBL_DiaMes->SetVisible(item == 3);
  if (item == 3) {
    DBComboBoxDiaMes->SetTop(210);
    LBL_DiaMes->SetTop(215);
  }
}

void TF_Entidade2_Cliente_Agente::b_agenteClick(rtl::TObject*) {
  if (Texto(Regiao()).empty()) {
    Erro("Informe a Região de Venda para o Cliente!");
    rtl::Abort();
  }
  Foca(DBEdit1);
  const rtl::Variant v = Pesquisa2(this, kAgentesRegiao, 1, 2, 1, {{"SEQUENCIAL_REGIAO_VENDA", Numero(Regiao())}});
  if (!framework::Escolhido(v)) return;
  db::TDataSet* ds = fonte_->DataSet();
  Edita(ds);
  ds->FieldByName("CODIGO_REPRESENTANTE")->SetValue(v);
  // Runs the same check as typing the code. A refused agent raises an abort here, so the focus
  // moves on to the next edit only after an accepted one.
  DBEdit1Exit(DBEdit1);
  Foca(DBEdit2);
}

// The history row with the highest id decides: "B" means blocked, any other type means free. An
// agent without history gives a null MAX, hence no row, and counts as not blocked.
bool TF_Entidade2_Cliente_Agente::AgenteBloqueado(double CodigoRepresentante) {
  auto q = framework::ConsultaCurta({"SELECT TIPO FROM QUELM_FIN.HIST_BLOQUEIO_REPRESENTANTE ",
                                     "WHERE ID_HISTORICO_BLOQUEIO = (SELECT MAX(ID_HISTORICO_BLOQUEIO) ",
                                     "                                 FROM QUELM_FIN.HIST_BLOQUEIO_REPRESENTANTE ",
                                     "                                WHERE CODIGO_REPRESENTANTE = "
                                     ":codigo_representante) "});
  q->ParamByName("codigo_representante")->SetAsFloat(CodigoRepresentante);
  q->Open();
  return !q->IsEmpty() && Texto(q->Fields(0)->Value()) == "B";
}

// Besides checking, this changes the record: it puts the dataset in edit and rewrites FANTASIA
// from the query, or empties it when the agent is outside the region. Callers must therefore
// expect a dataset in edit afterwards, whatever the result.
bool TF_Entidade2_Cliente_Agente::AgenteValido() {
  db::TDataSet* ds = fonte_->DataSet();
  const rtl::Variant codigo = ds->FieldByName("CODIGO_REPRESENTANTE")->Value();
  // The region query is wrapped so that the agent can be filtered by its quoted alias. Renaming
  // the "Código" or "Fantasia" alias in kAgentesRegiao breaks this method as well as the search
  // window's headings.
  auto q = framework::ConsultaCurta({"SELECT * FROM (", kAgentesRegiao, ") A WHERE A.\"Código\" = :CODIGO"});
  q->ParamByName("SEQUENCIAL_REGIAO_VENDA")->SetAsFloat(Numero(Regiao()));
  q->ParamByName("CODIGO")->SetAsFloat(Numero(codigo));
  q->Open();
  if (q->IsEmpty()) {
    Erro("O agente não pertence a região desse cliente!");
    Edita(ds);
    ds->FieldByName("FANTASIA")->SetAsString("");
    Foca(DBEdit1);
    return false;
  }
  Edita(ds);
  ds->FieldByName("FANTASIA")->SetValue(q->FieldByName("Fantasia")->Value());
  if (AgenteBloqueado(Numero(codigo))) {
    Erro("Não é possível realizar esta operação com um agente bloqueado !");
    Foca(DBEdit1);
    return false;
  }
  return true;
}

void TF_Entidade2_Cliente_Agente::DBEdit1Exit(rtl::TObject*) {
  db::TDataSet* ds = fonte_->DataSet();
  if (!EmEdicao(ds)) return;
  // With no code either typed or stored, the focus goes back without a message and without an
  // abort.
  if (rtl::Trim(DBEdit1->Text()).empty() && Texto(ds->FieldByName("CODIGO_REPRESENTANTE")->Value()).empty()) {
    Foca(DBEdit1);
    return;
  }
  // A refused agent stops the save that runs this exit.
  if (!AgenteValido()) rtl::Abort();
}

void TF_Entidade2_Cliente_Agente::DBEdit1KeyDown(rtl::TObject*, ui::Word& Key, ui::TShiftState) {
  if (TeclaF3(Key)) b_agente->Click();
}

// Must run after the focused control has given up its value and before Grava, because OnCommit
// uses what is left here. With "Mensal" and day 15, dm_ becomes "15" while d1_ and d2_ stay empty,
// and LimpaDadosVisita turns the empty ones into NULL. Without a chosen periodicity limpa_ stays
// false and no days are written.
void TF_Entidade2_Cliente_Agente::ValidaVisita() {
  db::TDataSet* ds = fonte_->DataSet();
  Edita(ds);
  limpa_ = false;
  const int item = AdrockDBRadioGroup1->ItemIndex();
  if (item < 0) return;
  auto valor = [&](const char* c) { return Texto(ds->FieldByName(c)->Value()); };
  auto limpa = [&](std::initializer_list<const char*> colunas) {
    for (const char* c : colunas) ds->FieldByName(c)->Clear();
  };
  std::string d1, d2, dm;
  switch (item) {
    case 0:
    case 2:
      limpa({"DIA_VISITA2", "DIA_MES_VISITA"});
      d1 = valor("DIA_VISITA");
      break;
    case 1:
      limpa({"DIA_MES_VISITA"});
      d1 = valor("DIA_VISITA");
      d2 = valor("DIA_VISITA2");
      break;
    case 3:
      // The weekday names go together with their numbers. BeforePost turns a name that is still
      // there into its number, which would bring the cleared day back.
      limpa({"DIA_VISITA", "DIA_VISITA2", "DESC_DIA_VISITA", "DESC_DIA_VISITA2"});
      dm = valor("DIA_MES_VISITA");
      break;
    default:
      limpa({"DIA_VISITA", "DIA_VISITA2", "DIA_MES_VISITA", "DESC_DIA_VISITA", "DESC_DIA_VISITA2"});
      break;
  }
  // Needed for indexes 0 and 2, whose cases clear the second day's number but not its name.
  if (item != 1) ds->FieldByName("DESC_DIA_VISITA2")->Clear();
  d1_ = d1;
  d2_ = d2;
  dm_ = dm;
  limpa_ = true;
}

void TF_Entidade2_Cliente_Agente::LimpaDadosVisita(const std::string& D1, const std::string& D2,
                                                   const std::string& DM) {
  auto q = framework::ConsultaCurta({" UPDATE QUELM_FIN.CLIENTE_REPRESENTANTE ", " SET DIA_VISITA = :DIA_VISITA, ",
                                     " DIA_VISITA2 = :DIA_VISITA2, ", " DIA_MES_VISITA = :DIA_MES_VISITA ",
                                     " WHERE ID_CLIENTE_REPRESENTANTE = :ID_CLIENTE_REPRESENTANTE"});
  // An empty string becomes NULL. The parameter gets its type first, as a null value carries none
  // of its own.
  auto liga = [&](const char* nome, const std::string& v) {
    if (v.empty())
      q->ParamByName(nome)->SetDataType(db::TFieldType::ftFloat), q->ParamByName(nome)->Clear();
    else
      q->ParamByName(nome)->SetAsFloat(Numero(v));
  };
  liga("DIA_VISITA", D1);
  liga("DIA_VISITA2", D2);
  liga("DIA_MES_VISITA", DM);
  q->ParamByName("ID_CLIENTE_REPRESENTANTE")
      ->SetAsFloat(Numero(fonte_->DataSet()->FieldByName("ID_CLIENTE_REPRESENTANTE")->Value()));
  q->ExecSQL();
}

// Has an effect only while the list is inserting. On true the inserted row is gone and the list
// has been reopened, so callers must not go on to save it.
bool TF_Entidade2_Cliente_Agente::Reativa() {
  db::TDataSet* ds = fonte_->DataSet();
  return agentes::AtualizaDataExclusaoAgente(Cliente(), Numero(ds->FieldByName("CODIGO_CLIENTE")->Value()),
                                              Numero(ds->FieldByName("CODIGO_REPRESENTANTE")->Value()));
}

// The focused control gives its value to its field (the base does it for
// an edit only; the day lists and the periodicity write on leaving).
void TF_Entidade2_Cliente_Agente::DaValor() {
  ui::TWinControl* ativo = ActiveControl();
  if (ativo == nullptr || dynamic_cast<ui::TDBEdit*>(ativo) != nullptr) {
    ExecutaOnExit();
    return;
  }
  // Taking the focus away makes the control run its leaving code, which writes the field. The
  // focus is then put back if the control can still take it.
  SetActiveControl(nullptr);
  if (ativo->CanFocus()) SetActiveControl(ativo);
}

void TF_Entidade2_Cliente_Agente::B_GravaClick(rtl::TObject*) {
  DaValor();
  if (!AgenteValido()) rtl::Abort();
  ValidaVisita();
  // The removed link comes back with the visit plan stored in it, as the row typed here was
  // cancelled. There is nothing left to save, so Grava is skipped and limpa_ is reset to keep the
  // days from reaching another row.
  if (Reativa()) {
    limpa_ = false;
    SetModalResult(ui::mrOk);
    return;
  }
  Grava();
  Close();
}

void TF_Entidade2_Cliente_Agente::B_NovoClick(rtl::TObject* Sender) {
  if (Reativa()) {
    fonte_->DataSet()->Insert();
    return;
  }
  DaValor();
  if (!AgenteValido()) rtl::Abort();
  ValidaVisita();
  Grava();
  Novo();
  // FormShow is run again so that the agent code is enabled according to the state the dataset has
  // after Novo, for instance when the record just saved was an existing link.
  if (OnShow) OnShow(Sender);
}

void TF_Entidade2_Cliente_Agente::FormClose(rtl::TObject* Sender, ui::TCloseAction& Action) {
  // Drops days left by an earlier ValidaVisita, so an OnCommit that runs from here on writes none
  // of them.
  limpa_ = false;
  if (fonte_->DataSet()->State() == db::dsInsert && Reativa()) return;
  TF_DetailGrid2::FormClose(Sender, Action);
}
