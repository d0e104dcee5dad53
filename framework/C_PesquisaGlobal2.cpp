#include "framework/C_PesquisaGlobal2.h"

#include "platform/db/dbtables.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

namespace {

ui::TMenuItem* Item(rtl::TComponent* owner, ui::TPopupMenu* menu, const char* nome, const char* caption,
                    const char* atalho) {
  auto* item = ui::New<ui::TMenuItem>(owner, nome);
  item->SetCaption(caption);
  item->SetShortCut(ui::TextToShortCut(atalho));
  menu->Items()->Add(item);
  return item;
}

}  // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(rtl::TComponent* AOwner) : TForm(AOwner) {
  SetName("F_PesquisaGlobal2");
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
  for (const char* op : {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}) {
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
  B_Pesquisa = ui::New<ui::TSpeedButton>(this, "B_Pesquisa", Panel1);
  B_Pesquisa->SetCaption("&Pesquisar");

  DBGrid1 = ui::New<ui::TDBGrid>(this, "DBGrid1", this);
  DBGrid1->SetDataSource(DataSource1);
  DBGrid1->SetReadOnly(true);

  B_OK = ui::New<ui::TSpeedButton>(this, "B_OK", this);
  B_OK->SetCaption("&OK");
  B_Cancela = ui::New<ui::TSpeedButton>(this, "B_Cancela", this);
  B_Cancela->SetCaption("&Cancela");

  PopupMenu1 = ui::New<ui::TPopupMenu>(this, "PopupMenu1");
  Pesquisar1 = Item(this, PopupMenu1, "Pesquisar1", "&Pesquisar", "F3");
  OK1 = Item(this, PopupMenu1, "OK1", "&OK", "Enter");
  Cancela1 = Item(this, PopupMenu1, "Cancela1", "&Cancela", "Esc");
  SetPopupMenu(PopupMenu1);
  DBGrid1->SetPopupMenu(PopupMenu1);
  PopupMenu2 = ui::New<ui::TPopupMenu>(this, "PopupMenu2");
  Localizar1 = Item(this, PopupMenu2, "Localizar1", "&Localizar", "Enter");
  Panel1->SetPopupMenu(PopupMenu2);

  OnShow = ui::Bind(this, &TF_PesquisaGlobal2::FormShow);
  B_Pesquisa->OnClick = ui::Bind(this, &TF_PesquisaGlobal2::B_PesquisaClick);
  B_OK->OnClick = ui::Bind(this, &TF_PesquisaGlobal2::B_OKClick);
  B_Cancela->OnClick = ui::Bind(this, &TF_PesquisaGlobal2::B_CancelaClick);
  DBGrid1->OnTitleClick = ui::Bind(this, &TF_PesquisaGlobal2::DBGrid1TitleClick);
  DBGrid1->OnDblClick = ui::Bind(this, &TF_PesquisaGlobal2::DBGrid1DblClick);
  Pesquisar1->OnClick = ui::Bind(this, &TF_PesquisaGlobal2::Pesquisar1Click);
  OK1->OnClick = ui::Bind(this, &TF_PesquisaGlobal2::OK1Click);
  Cancela1->OnClick = ui::Bind(this, &TF_PesquisaGlobal2::Cancela1Click);
  Localizar1->OnClick = ui::Bind(this, &TF_PesquisaGlobal2::Localizar1Click);
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() {
  if (F_PesquisaGlobal2 == this) F_PesquisaGlobal2 = nullptr;
}

rtl::Variant TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                      pgStyle Style) {
  Query->Close();
  rtl::TStringList& linhas = Query->SQL();
  linhas.BeginUpdate();
  linhas.Clear();
  linhas.Add("SELECT * FROM (");
  linhas.Add(SQL);
  linhas.Add(")");
  linhas.Add(std::string(MarcadorWhere));
  linhas.Add(std::string(MarcadorOrderBy));
  linhas.EndUpdate();
  rtl::Variant resultado = rtl::Null;
  try {
    Query->Open();
    if (Style == pgWordSearch) {
      Panel1->Show();
      B_Pesquisa->Show();
      Pesquisar1->SetEnabled(true);
      Query->GetFieldNames(ComboBox1->Items());
      ComboBox1->SetItemIndex(DefaultField - 1);
      ComboBox2->SetItemIndex(DefaultOperator - 1);
    } else {
      Panel1->Hide();
      B_Pesquisa->Hide();
      Pesquisar1->SetEnabled(false);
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

std::string TF_PesquisaGlobal2::Predicado(const std::string& operador, const std::string& /*valor*/) const {
  return PredicadoPesquisa(operador);
}

void TF_PesquisaGlobal2::FormShow(rtl::TObject* /*Sender*/) {
  if (Word_Search->CanFocus()) Word_Search->SetFocus();
}

void TF_PesquisaGlobal2::B_PesquisaClick(rtl::TObject* /*Sender*/) {
  ui::THourGlass ampulheta;
  const TCaixaPesquisa caixa = RadioMaiuscula->Checked()   ? cpMaiusculas
                               : RadioMinuscula->Checked() ? cpMinusculas
                                                           : cpIdentico;
  AplicaPesquisa(*Query, ComboBox1->Text(), ComboBox2->Text(), Word_Search->Text(), caixa);
  Query->Open();
}

void TF_PesquisaGlobal2::B_OKClick(rtl::TObject* /*Sender*/) { SetModalResult(ui::mrOk); }
void TF_PesquisaGlobal2::B_CancelaClick(rtl::TObject* /*Sender*/) { SetModalResult(ui::mrCancel); }

void TF_PesquisaGlobal2::DBGrid1TitleClick(rtl::TObject* /*Sender*/, ui::TColumn* Column) {
  ui::THourGlass ampulheta;
  const std::string campo = Column->FieldName();  // the grid's columns go with the query's fields
  Query->Close();
  ReescreveOrderBy(Query->SQL(), campo);
  Query->Open();
}

void TF_PesquisaGlobal2::DBGrid1DblClick(rtl::TObject* /*Sender*/) { B_OK->Click(); }
void TF_PesquisaGlobal2::Pesquisar1Click(rtl::TObject* /*Sender*/) { B_Pesquisa->Click(); }
void TF_PesquisaGlobal2::OK1Click(rtl::TObject* /*Sender*/) { B_OK->Click(); }
void TF_PesquisaGlobal2::Cancela1Click(rtl::TObject* /*Sender*/) { B_Cancela->Click(); }

void TF_PesquisaGlobal2::Localizar1Click(rtl::TObject* /*Sender*/) {
  B_Pesquisa->Click();
  if (DBGrid1->CanFocus()) DBGrid1->SetFocus();
}
