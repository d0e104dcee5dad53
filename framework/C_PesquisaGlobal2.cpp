#include "framework/C_PesquisaGlobal2.h"

#include "platform/db/dbtables.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(rtl::TComponent* AOwner) : TF_PesquisaMarcadores(AOwner, "F_PesquisaGlobal2") {
  CriaQuery();
  CriaPainel({"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"});
  B_Pesquisa = ui::New<ui::TSpeedButton>(this, "B_Pesquisa", Panel1);
  B_Pesquisa->SetCaption("&Pesquisar");

  DBGrid1 = ui::New<ui::TDBGrid>(this, "DBGrid1", this);
  DBGrid1->SetDataSource(DataSource1);
  DBGrid1->SetReadOnly(true);

  CriaBotoesEMenus("&Pesquisar");
  DBGrid1->SetPopupMenu(PopupMenu1);
  Panel1->SetPopupMenu(PopupMenu2);

  OnShow = ui::Bind(this, &TF_PesquisaGlobal2::FormShow);
  B_Pesquisa->OnClick = ui::Bind(this, &TF_PesquisaGlobal2::B_PesquisaClick);
  DBGrid1->OnTitleClick = ui::Bind(this, &TF_PesquisaGlobal2::DBGrid1TitleClick);
  DBGrid1->OnDblClick = ui::Bind(this, &TF_PesquisaGlobal2::DBGrid1DblClick);
  Pesquisar1->OnClick = ui::Bind(this, &TF_PesquisaGlobal2::Pesquisar1Click);
  Localizar1->OnClick = ui::Bind(this, &TF_PesquisaGlobal2::Localizar1Click);
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() {
  if (F_PesquisaGlobal2 == this) F_PesquisaGlobal2 = nullptr;
}

rtl::Variant TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                      pgStyle Style) {
  Query->Close();
  EnvolveSQL("SELECT * FROM (", SQL, ")");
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

void TF_PesquisaGlobal2::FormShow(rtl::TObject* /*Sender*/) {
  if (Word_Search->CanFocus()) Word_Search->SetFocus();
}

void TF_PesquisaGlobal2::B_PesquisaClick(rtl::TObject* /*Sender*/) {
  VerificaPesquisa();
  ui::THourGlass ampulheta;
  PreparaPesquisa();
  Query->Open();
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(rtl::TObject* /*Sender*/, ui::TColumn* Column) {
  OrdenaPor(Column->FieldName());  // a copy, taken before the query closes
}

void TF_PesquisaGlobal2::DBGrid1DblClick(rtl::TObject* /*Sender*/) { B_OK->Click(); }
void TF_PesquisaGlobal2::Pesquisar1Click(rtl::TObject* /*Sender*/) { B_Pesquisa->Click(); }

void TF_PesquisaGlobal2::Localizar1Click(rtl::TObject* /*Sender*/) {
  B_Pesquisa->Click();
  if (DBGrid1->CanFocus()) DBGrid1->SetFocus();
}
