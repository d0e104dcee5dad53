#include "framework/C_PesquisaGlobal5.h"

#include "platform/db/dbtables.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {

bool ERowid(const std::string& nome) { return rtl::UpperCase(nome) == "ROWID"; }

}  // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(rtl::TComponent* AOwner) : TF_PesquisaMarcadores(AOwner, "F_PesquisaGlobal5") {
  CriaQuery();
  CriaPainel({"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"});
  B_Localiza = ui::New<ui::TSpeedButton>(this, "B_Localiza", Panel1);
  B_Localiza->SetCaption("&Localizar");
  B_Localiza->SetEnabled(false);

  DBGrid1 = ui::New<ui::TDBGrid>(this, "DBGrid1", this);
  DBGrid1->SetDataSource(DataSource1);
  DBGrid1->SetReadOnly(true);

  CriaBotoesEMenus("&Localizar");
  DBGrid1->SetPopupMenu(PopupMenu1);
  Word_Search->SetPopupMenu(PopupMenu2);

  OnShow = ui::Bind(this, &TF_PesquisaGlobal5::FormShow);
  Query->AfterOpen = ui::Bind(this, &TF_PesquisaGlobal5::QueryAfterOpen);
  Word_Search->OnChange = ui::Bind(this, &TF_PesquisaGlobal5::Word_SearchChange);
  B_Localiza->OnClick = ui::Bind(this, &TF_PesquisaGlobal5::B_LocalizaClick);
  DBGrid1->OnTitleClick = ui::Bind(this, &TF_PesquisaGlobal5::DBGrid1TitleClick);
  DBGrid1->OnDblClick = ui::Bind(this, &TF_PesquisaGlobal5::DBGrid1DblClick);
  Pesquisar1->OnClick = ui::Bind(this, &TF_PesquisaGlobal5::Pesquisar1Click);
  Localizar1->OnClick = ui::Bind(this, &TF_PesquisaGlobal5::Localizar1Click);
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() {
  if (F_PesquisaGlobal5 == this) F_PesquisaGlobal5 = nullptr;
}

rtl::Variant TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                      pgStyle Style, const std::string& OrderField) {
  Query->Close();
  EnvolveSQL("SELECT * FROM (", SQL, ")", OrderField.empty() ? "" : "ORDER BY " + AspasCampo(rtl::Trim(OrderField)));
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
  VerificaPesquisa();
  {
    ui::THourGlass ampulheta;
    PreparaPesquisa();
    Query->Open();
  }
  ConfirmaResultadoUnico();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(rtl::TObject* /*Sender*/, ui::TColumn* Column) {
  OrdenaPor(Column->FieldName());  // a copy, taken before the query closes
}

void TF_PesquisaGlobal5::DBGrid1DblClick(rtl::TObject* /*Sender*/) { B_OK->Click(); }
void TF_PesquisaGlobal5::Pesquisar1Click(rtl::TObject* /*Sender*/) { B_Localiza->Click(); }

void TF_PesquisaGlobal5::Localizar1Click(rtl::TObject* /*Sender*/) {
  B_Localiza->Click();
  if (DBGrid1->CanFocus()) DBGrid1->SetFocus();
}
