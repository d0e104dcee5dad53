#include "framework/C_PesquisaGlobal5.h"

#include "platform/db/dbtables.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {

ui::TMenuItem* Item(rtl::TComponent* owner, ui::TPopupMenu* menu, const char* nome, const char* caption,
                    const char* atalho) {
  auto* item = ui::New<ui::TMenuItem>(owner, nome);
  item->SetCaption(caption);
  item->SetShortCut(ui::TextToShortCut(atalho));
  menu->Items()->Add(item);
  return item;
}

bool ERowid(const std::string& nome) { return rtl::UpperCase(nome) == "ROWID"; }

}  // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(rtl::TComponent* AOwner) : TForm(AOwner) {
  SetName("F_PesquisaGlobal5");
  SetCaption("Pesquisa ");
  SetPosition(ui::TPosition::poScreenCenter);

  Query = ui::New<db::TQuery>(this, "Query");
  Query->SetDatabaseName("Data_Base");
  DataSource1 = ui::New<db::TDataSource>(this, "DataSource1");
  DataSource1->SetDataSet(Query);

  Panel1 = ui::New<ui::TPanel>(this, "Panel1", this);
  ComboBox1 = ui::New<ui::TComboBox>(this, "ComboBox1", Panel1);
  ComboBox1->SetStyle(ui::TComboBoxStyle::csDropDownList);
  ComboBox2 = ui::New<ui::TComboBox>(this, "ComboBox2", Panel1);
  ComboBox2->SetStyle(ui::TComboBoxStyle::csDropDownList);
  for (const char* op : {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}) {
    ComboBox2->Items().Add(op);
  }
  Word_Search = ui::New<ui::TEdit>(this, "Word_Search", Panel1);
  RadioMaiuscula = ui::New<ui::TRadioButton>(this, "RadioMaiuscula", Panel1);
  RadioMaiuscula->SetCaption("&Maiúsculas");
  RadioMaiuscula->SetChecked(true);
  RadioMinuscula = ui::New<ui::TRadioButton>(this, "RadioMinuscula", Panel1);
  RadioMinuscula->SetCaption("Mi&núsculas");
  RadioIdentico = ui::New<ui::TRadioButton>(this, "RadioIdentico", Panel1);
  RadioIdentico->SetCaption("&Idêntico");
  B_Localiza = ui::New<ui::TSpeedButton>(this, "B_Localiza", Panel1);
  B_Localiza->SetCaption("&Localizar");
  B_Localiza->SetEnabled(false);

  DBGrid1 = ui::New<ui::TDBGrid>(this, "DBGrid1", this);
  DBGrid1->SetDataSource(DataSource1);
  DBGrid1->SetReadOnly(true);

  B_OK = ui::New<ui::TSpeedButton>(this, "B_OK", this);
  B_OK->SetCaption("&OK");
  B_Cancela = ui::New<ui::TSpeedButton>(this, "B_Cancela", this);
  B_Cancela->SetCaption("&Cancela");

  PopupMenu1 = ui::New<ui::TPopupMenu>(this, "PopupMenu1");
  Pesquisar1 = Item(this, PopupMenu1, "Pesquisar1", "&Localizar", "F3");
  OK1 = Item(this, PopupMenu1, "OK1", "&OK", "Enter");
  Cancela1 = Item(this, PopupMenu1, "Cancela1", "&Cancela", "Esc");
  SetPopupMenu(PopupMenu1);
  DBGrid1->SetPopupMenu(PopupMenu1);
  PopupMenu2 = ui::New<ui::TPopupMenu>(this, "PopupMenu2");
  Localizar1 = Item(this, PopupMenu2, "Localizar1", "&Localizar", "Enter");
  Word_Search->SetPopupMenu(PopupMenu2);

  OnShow = ui::Bind(this, &TF_PesquisaGlobal5::FormShow);
  Query->AfterOpen = ui::Bind(this, &TF_PesquisaGlobal5::QueryAfterOpen);
  Word_Search->OnChange = ui::Bind(this, &TF_PesquisaGlobal5::Word_SearchChange);
  B_Localiza->OnClick = ui::Bind(this, &TF_PesquisaGlobal5::B_LocalizaClick);
  B_OK->OnClick = ui::Bind(this, &TF_PesquisaGlobal5::B_OKClick);
  B_Cancela->OnClick = ui::Bind(this, &TF_PesquisaGlobal5::B_CancelaClick);
  DBGrid1->OnTitleClick = ui::Bind(this, &TF_PesquisaGlobal5::DBGrid1TitleClick);
  DBGrid1->OnDblClick = ui::Bind(this, &TF_PesquisaGlobal5::DBGrid1DblClick);
  Pesquisar1->OnClick = ui::Bind(this, &TF_PesquisaGlobal5::Pesquisar1Click);
  OK1->OnClick = ui::Bind(this, &TF_PesquisaGlobal5::OK1Click);
  Cancela1->OnClick = ui::Bind(this, &TF_PesquisaGlobal5::Cancela1Click);
  Localizar1->OnClick = ui::Bind(this, &TF_PesquisaGlobal5::Localizar1Click);
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() {
  if (F_PesquisaGlobal5 == this) F_PesquisaGlobal5 = nullptr;
}

rtl::Variant TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                      pgStyle Style, const std::string& OrderField) {
  Query->Close();
  rtl::TStringList& linhas = Query->SQL();
  linhas.BeginUpdate();
  linhas.Clear();
  linhas.Add("SELECT * FROM (");
  linhas.Add(SQL);
  linhas.Add(")");
  linhas.Add(std::string(MarcadorWhere));
  linhas.Add(std::string(MarcadorOrderBy));
  if (!OrderField.empty()) linhas.Add("ORDER BY " + AspasCampo(rtl::Trim(OrderField)));
  linhas.EndUpdate();
  rtl::Variant resultado = rtl::Null;
  try {
    Query->Open();
    if (Style == pgWordSearch) {
      Panel1->Show();
      B_Localiza->Show();
      Pesquisar1->SetEnabled(true);
      Query->GetFieldNames(ComboBox1->Items());
      int rowid = -1;
      for (int i = 0; i < ComboBox1->Items().Count(); ++i) {
        if (ERowid(ComboBox1->Items()[i])) rowid = i;
      }
      // The default counts the caller's columns, ROWID included; the
      // selection stays on that column when the ROWID entry goes.
      ComboBox1->SetItemIndex(DefaultField - 1);
      const int escolhido = ComboBox1->ItemIndex();
      const std::string coluna = escolhido >= 0 ? ComboBox1->Items()[escolhido] : std::string();
      if (rowid >= 0) {
        ComboBox1->Items().Delete(rowid);
        ComboBox1->SetItemIndex(escolhido == rowid ? -1 : ComboBox1->Items().IndexOf(coluna));
      }
      ComboBox2->SetItemIndex(DefaultOperator - 1);
      SetTag(1);
    } else {
      Panel1->Hide();
      B_Localiza->Hide();
      Pesquisar1->SetEnabled(false);
      SetTag(0);
    }
    if (ShowModal() == ui::mrOk && Query->Active() && !Query->IsEmpty()) {
      resultado = Query->Fields(ResultField - 1)->Value();
    }
  } catch (...) {
    Query->Close();
    throw;
  }
  Query->Close();
  return resultado;
}

std::string TF_PesquisaGlobal5::Predicado(const std::string& operador, const std::string& /*valor*/) const {
  return PredicadoPesquisa(operador);
}

void TF_PesquisaGlobal5::QueryAfterOpen(db::TDataSet* DataSet) {
  for (int i = 0; i < DataSet->FieldCount(); ++i) {
    if (ERowid(DataSet->Fields(i)->FieldName())) DataSet->Fields(i)->Visible = false;
  }
  for (int i = 0; i < DBGrid1->Columns().Count(); ++i) {
    ui::TColumn* c = DBGrid1->Columns()[i];
    if (ERowid(c->FieldName())) c->SetVisible(false);
  }
}

void TF_PesquisaGlobal5::FormShow(rtl::TObject* /*Sender*/) {
  if (Tag() == 1) {
    Word_Search->SetFocus();
    Word_Search->SelectAll();
  } else {
    DBGrid1->SetFocus();
  }
}

void TF_PesquisaGlobal5::Word_SearchChange(rtl::TObject* /*Sender*/) {
  B_Localiza->SetEnabled(!Word_Search->Text().empty());
}

void TF_PesquisaGlobal5::B_LocalizaClick(rtl::TObject* /*Sender*/) {
  {
    ui::THourGlass ampulheta;
    const TCaixaPesquisa caixa = RadioMaiuscula->Checked()   ? cpMaiusculas
                                 : RadioMinuscula->Checked() ? cpMinusculas
                                                             : cpIdentico;
    AplicaPesquisa(*Query, ComboBox1->Text(), ComboBox2->Text(), Word_Search->Text(), caixa);
    Query->Open();
  }
  // One hit confirms it; several leave the first current and stop the action
  // that ran the search.
  if (Query->IsEmpty()) return;
  Query->First();
  if (Query->RecordCount() == 1) {
    B_OK->Click();
    return;
  }
  Query->First();
  rtl::Abort();
}

void TF_PesquisaGlobal5::B_OKClick(rtl::TObject* /*Sender*/) { SetModalResult(ui::mrOk); }
void TF_PesquisaGlobal5::B_CancelaClick(rtl::TObject* /*Sender*/) { SetModalResult(ui::mrCancel); }

void TF_PesquisaGlobal5::DBGrid1TitleClick(rtl::TObject* /*Sender*/, ui::TColumn* Column) {
  ui::THourGlass ampulheta;
  const std::string campo = Column->FieldName();  // the grid's columns go with the query's fields
  Query->Close();
  ReescreveOrderBy(Query->SQL(), campo);
  Query->Open();
}

void TF_PesquisaGlobal5::DBGrid1DblClick(rtl::TObject* /*Sender*/) { B_OK->Click(); }
void TF_PesquisaGlobal5::Pesquisar1Click(rtl::TObject* /*Sender*/) { B_Localiza->Click(); }
void TF_PesquisaGlobal5::OK1Click(rtl::TObject* /*Sender*/) { B_OK->Click(); }
void TF_PesquisaGlobal5::Cancela1Click(rtl::TObject* /*Sender*/) { B_Cancela->Click(); }

void TF_PesquisaGlobal5::Localizar1Click(rtl::TObject* /*Sender*/) {
  B_Localiza->Click();
  if (DBGrid1->CanFocus()) DBGrid1->SetFocus();
}
