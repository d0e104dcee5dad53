/*
 * Lists logged field changes for client records in a read-only grid, narrowed by a date range and
 * by one table or all of them. The constructor builds the query, the filter controls and the grid,
 * and binds the handlers. FormCreate then presets the filters and the query parameters to today
 * and every table, so that the list the base form opens on show already has its values. After that
 * b_executaClick is the way to a new list: it checks the dates, closes MainTable, sets the three
 * parameters and opens it again. The grid follows through DS_MainTable.
 */
#include "registry/U_Historico_Entidade.h"

#include "framework/C_Bases.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/rxctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_CEP.h"

TF_Historico_Entidade* F_Historico_Entidade = nullptr;

namespace {

// The same text stands as a literal in the DECODE of the query. The two must stay equal, or
// choosing all tables would look for a table with this name.
constexpr const char* kTodas = "<<TODAS>>";

void Informa(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtInformation, ui::mbOK); }

}  // namespace

// One list feeds both the IN clause of the query and the chooser, so a table added here becomes
// searchable and selectable at once. It is built on the first call and shared afterwards.
const std::vector<std::string>& TF_Historico_Entidade::Tabelas() {
  static const std::vector<std::string> tabelas = {
      "QUELM_PEC.PECUARISTA",          "QUELM_PEC.ASSESSOR_PECUARIO",       "QUELM_FIN.REPRESENTANTE",
      "QUELM_COOP.COOPERADO",          "QUELM_VEN.TRANSPORTADORA",          "QUELM_VEN.ENTIDADE",
      "QUELM_RH.FUNCIONARIO",          "QUELM_FIN.CLIENTE",                 "QUELM_MAT.FORNECEDOR",
      "QUELM_VEN.TRANSPORTADORA_SEGURO", "QUELM_FIN.INSTRUCAO_CLIENTE",     "QUELM_FIN.ESPECIE_COBRANCA_CLIENTE",
      "QUELM_VEN.LINHA_CLIENTE",       "QUELM_FIN.CLIENTE_ETIQUETA",        "QUELM_VEN.CATEGORIA_PEDIDO_CLIENTE",
      "QUELM_FIN.CLIENTE_TABELA_PRECO", "QUELM_VEN.CNAE_CLIENTE"};
  return tabelas;
}

TF_Historico_Entidade::TF_Historico_Entidade(rtl::TComponent* AOwner) : TF_EntryGrid5(AOwner) {
  SetName(NomeFormLivre(AOwner, "F_Historico_Entidade"));
  SetCaption("Histórico de alterações Efetuadas...");
  SetBounds(0, 0, 900, 520);
  // The form only reads the log, so the inherited buttons are hidden and disabled together, and
  // the matching menu items are hidden below.
  for (ui::TSpeedButton* b : {B_Novo, B_Altera, B_Exclui, B_Filtro, B_Print, B_Localiza, B_Pesquisa_Principal}) {
    b->SetVisible(false);
    b->SetEnabled(false);
  }
  for (ui::TMenuItem* m : {Novo1, Altera1, Exclui1, Filtro1, Imprime1}) m->SetVisible(false);

  // The names become a quoted list for the IN clause: two tables A and B give 'A', 'B'. They are
  // joined into the SQL as they are, so a name in Tabelas must not contain a quote. In the query,
  // DECODE turns "<<TODAS>>" into the row's own NOME_TABELA, which makes that condition true for
  // every listed table; another value must equal the column.
  std::string tabelas;
  for (const std::string& t : Tabelas()) tabelas += (tabelas.empty() ? "'" : ", '") + t + "'";
  // The day's changes whatever their time: from the first day's midnight to
  // the one after the last day.
  MainTable->SetSQL({"SELECT TMP.*",
                     "  FROM (SELECT /*PRG# 8419*/ L.DATA_ALTERACAO, L.USUARIO, L.NOME_TABELA, L.CHAVE_TABELA,",
                     "               L.NOME_CAMPO, L.VALOR_ANTERIOR, L.VALOR_ATUAL, E.CODIGO_ENTIDADE",
                     "          FROM QUELM.PARAMETRO_LOG L, QUELM_FIN.CLIENTE C, QUELM_VEN.ENTIDADE E",
                     "         WHERE L.CHAVE_TABELA = TO_CHAR(C.CODIGO_CLIENTE)",
                     "           AND C.ID_ENTIDADE = E.ID_ENTIDADE",
                     "           AND L.NOME_TABELA IN (" + tabelas + ")",
                     "           AND L.DATA_ALTERACAO >= :DATA_ALTERACAO_INICIAL",
                     "           AND L.DATA_ALTERACAO < :DATA_ALTERACAO_FINAL + 1",
                     "           AND L.NOME_TABELA = DECODE(:NOME_TABELA, '<<TODAS>>', L.NOME_TABELA, :NOME_TABELA)",
                     "         ORDER BY L.DATA_ALTERACAO DESC) TMP"});

  Label1 = ui::New<ui::TLabel>(this, "Label1", this);
  Label1->SetCaption("Tabela");
  Label1->SetBounds(8, 44, 40, 13);
  cboTabela = ui::New<ui::TComboBox>(this, "cboTabela", this);
  cboTabela->SetBounds(8, 60, 280, 21);
  // With a fixed list the user cannot type a name, so the text sent as NOME_TABELA is one of the
  // items added below.
  cboTabela->SetStyle(ui::TComboBoxStyle::csDropDownList);
  // Added first because FormCreate selects index 0 as the default.
  cboTabela->Items().Add(kTodas);
  for (const std::string& t : Tabelas()) cboTabela->Items().Add(t);
  Label2 = ui::New<ui::TLabel>(this, "Label2", this);
  Label2->SetCaption("Data Inicial");
  Label2->SetBounds(296, 44, 60, 13);
  dtAlteracaoInicial = ui::New<ui::TDateEdit>(this, "dtAlteracaoInicial", this);
  dtAlteracaoInicial->SetBounds(296, 60, 100, 21);
  Label3 = ui::New<ui::TLabel>(this, "Label3", this);
  Label3->SetCaption("Data Final");
  Label3->SetBounds(404, 44, 60, 13);
  dtAlteracaoFinal = ui::New<ui::TDateEdit>(this, "dtAlteracaoFinal", this);
  dtAlteracaoFinal->SetBounds(404, 60, 100, 21);
  b_executa = ui::New<ui::TSpeedButton>(this, "b_executa", this);
  b_executa->SetHint("Pesquisar");
  b_executa->SetBounds(512, 58, 25, 25);

  cc = ui::New<ui::TcxGrid>(this, "cc", this);
  cc->SetBounds(0, 90, 900, 400);
  ccDBTableView1 = ui::New<ui::TcxGridDBTableView>(this, "ccDBTableView1");
  ccDBTableView1->DataController().SetDataSource(DS_MainTable);
  ccDBTableView1->OptionsData.Editing = false;
  ccDBTableView1->OptionsData.Inserting = false;
  ccDBTableView1->OptionsData.Deleting = false;
  cc->AddView(ccDBTableView1);
  // Each first value must be a column name of the query above, since it becomes the FieldName of
  // the grid column. It also ends the component's name, as in "ccDBTableView1USUARIO", so a field
  // can appear here only once.
  const std::pair<const char*, const char*> colunas[] = {
      {"DATA_ALTERACAO", "Data"},  {"USUARIO", "Usuário"},        {"NOME_TABELA", "Tabela"},
      {"CHAVE_TABELA", "Código Entidade"}, {"NOME_CAMPO", "Campo"}, {"VALOR_ANTERIOR", "Valor Anterior"},
      {"VALOR_ATUAL", "Valor Novo"}};
  for (const auto& [campo, titulo] : colunas) {
    auto* c = ui::New<ui::TcxGridDBColumn>(this, std::string("ccDBTableView1") + campo);
    c->SetCaption(titulo);
    c->DataBinding().FieldName = campo;
    c->Options.Editing = false;
    ccDBTableView1->AddColumn(c);
  }
  cxGridTV = ccDBTableView1;

  // These assignments put the handlers of this class in place, which is why FormCreate and
  // FormShow call the base versions themselves.
  OnCreate = ui::Bind(this, &TF_Historico_Entidade::FormCreate);
  OnShow = ui::Bind(this, &TF_Historico_Entidade::FormShow);
  b_executa->OnClick = ui::Bind(this, &TF_Historico_Entidade::b_executaClick);
  // Leaving the final date also starts the search, without a click on the button.
  dtAlteracaoFinal->OnExit = ui::Bind(this, &TF_Historico_Entidade::dtAlteracaoFinalExit);
  cboTabela->OnKeyPress = ui::Bind(this, &TF_Historico_Entidade::cboTabelaKeyPress);
  dtAlteracaoInicial->OnKeyPress = ui::Bind(this, &TF_Historico_Entidade::ev_Data_Inicial);
  dtAlteracaoFinal->OnKeyPress = ui::Bind(this, &TF_Historico_Entidade::ev_Data_Final);
}

void TF_Historico_Entidade::FormCreate(rtl::TObject* Sender) {
  TF_EntryGrid5::FormCreate(Sender);
  // The time is cut off, and the same value goes to the date fields and to the parameters, so the
  // first list matches the filters on screen.
  const rtl::TDateTime hoje = rtl::DateOf(DataHoraServidor());
  dtAlteracaoInicial->SetDate(hoje);
  dtAlteracaoFinal->SetDate(hoje);
  cboTabela->SetItemIndex(0);
  // The base's show opens the list: on the day's changes of every table.
  MainTable->ParamByName("DATA_ALTERACAO_INICIAL")->SetAsDateTime(hoje);
  MainTable->ParamByName("DATA_ALTERACAO_FINAL")->SetAsDateTime(hoje);
  MainTable->ParamByName("NOME_TABELA")->SetAsString(kTodas);
}

void TF_Historico_Entidade::FormShow(rtl::TObject* Sender) {
  TF_EntryGrid5::FormShow(Sender);
  // Focus is set only when the control can take it, because SetFocus on a hidden or disabled
  // control raises an error.
  if (dtAlteracaoInicial->CanFocus()) dtAlteracaoInicial->SetFocus();
}

void TF_Historico_Entidade::b_executaClick(rtl::TObject*) {
  // Abort ends the handler with a silent exception before MainTable is closed, so after a refused
  // search the previous list stays on screen.
  if (dtAlteracaoInicial->IsEmpty() || dtAlteracaoFinal->IsEmpty()) {
    Informa("Informe uma data inicial e final.");
    rtl::Abort();
  }
  // Equal dates pass and mean a single day.
  if (dtAlteracaoFinal->Date() < dtAlteracaoInicial->Date()) {
    Informa("A data inicial não pode ser maior que a data final.");
    rtl::Abort();
  }
  // The query is closed first because new parameter values take effect when it is opened again.
  MainTable->Close();
  // From the 10th to the 12th, the query takes rows from the 10th at 00:00 up to, but not
  // including, the 13th at 00:00. DateOf matters here: a time left in the final date would move
  // that upper limit into the 13th.
  MainTable->ParamByName("DATA_ALTERACAO_INICIAL")->SetAsDateTime(rtl::DateOf(dtAlteracaoInicial->Date()));
  MainTable->ParamByName("DATA_ALTERACAO_FINAL")->SetAsDateTime(rtl::DateOf(dtAlteracaoFinal->Date()));
  MainTable->ParamByName("NOME_TABELA")->SetAsString(cboTabela->Text());
  MainTable->Open();
}

// Runs the same checks as the button, so leaving the field with a missing or reversed date shows
// the message too.
void TF_Historico_Entidade::dtAlteracaoFinalExit(rtl::TObject* Sender) { b_executaClick(Sender); }

void TF_Historico_Entidade::cboTabelaKeyPress(rtl::TObject*, rtl::Char& Key) {
  if (Key == U'\r') ProximoControle(*this, Key);
}
void TF_Historico_Entidade::ev_Data_Inicial(rtl::TObject*, rtl::Char& Key) {
  if (Key == U'\r') ProximoControle(*this, Key);
}
// When Enter moves the focus away from this field, its OnExit runs the search as well.
void TF_Historico_Entidade::ev_Data_Final(rtl::TObject*, rtl::Char& Key) {
  if (Key == U'\r') ProximoControle(*this, Key);
}
