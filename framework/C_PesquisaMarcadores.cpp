#include "framework/C_PesquisaMarcadores.h"

#include "framework/C_Bases.h"
#include "framework/U_Construcao.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

TF_PesquisaMarcadores::TF_PesquisaMarcadores(rtl::TComponent* AOwner, const char* nome) : TForm(AOwner) {
  SetName(nome);
  SetCaption("Pesquisa ");
  SetPosition(ui::TPosition::poScreenCenter);
}

void TF_PesquisaMarcadores::CriaQuery() {
  Query = framework::Consulta(this, "Query");
  DataSource1 = ui::New<db::TDataSource>(this, "DataSource1");
  DataSource1->SetDataSet(Query);
}

void TF_PesquisaMarcadores::CriaPainel(std::initializer_list<const char*> operadores) {
  Panel1 = ui::New<ui::TPanel>(this, "Panel1", this);
  ComboBox1 = ui::New<ui::TComboBox>(this, "ComboBox1", Panel1);
  ComboBox1->SetStyle(ui::TComboBoxStyle::csDropDownList);
  ComboBox2 = ui::New<ui::TComboBox>(this, "ComboBox2", Panel1);
  ComboBox2->SetStyle(ui::TComboBoxStyle::csDropDownList);
  for (const char* op : operadores) ComboBox2->Items().Add(op);
  Word_Search = ui::New<ui::TEdit>(this, "Word_Search", Panel1);
  RadioMaiuscula = ui::New<ui::TRadioButton>(this, "RadioMaiuscula", Panel1);
  RadioMaiuscula->SetCaption("&Maiúsculas");
  RadioMaiuscula->SetChecked(true);
  RadioMinuscula = ui::New<ui::TRadioButton>(this, "RadioMinuscula", Panel1);
  RadioMinuscula->SetCaption("Mi&núsculas");
  RadioIdentico = ui::New<ui::TRadioButton>(this, "RadioIdentico", Panel1);
  RadioIdentico->SetCaption("&Idêntico");
}

void TF_PesquisaMarcadores::CriaBotoesEMenus(const char* pesquisar) {
  B_OK = ui::New<ui::TSpeedButton>(this, "B_OK", this);
  B_OK->SetCaption("&OK");
  B_Cancela = ui::New<ui::TSpeedButton>(this, "B_Cancela", this);
  B_Cancela->SetCaption("&Cancela");

  PopupMenu1 = ui::New<ui::TPopupMenu>(this, "PopupMenu1");
  Pesquisar1 = framework::Item(this, PopupMenu1, "Pesquisar1", pesquisar, "F3");
  OK1 = framework::Item(this, PopupMenu1, "OK1", "&OK", "Enter");
  Cancela1 = framework::Item(this, PopupMenu1, "Cancela1", "&Cancela", "Esc");
  SetPopupMenu(PopupMenu1);
  PopupMenu2 = ui::New<ui::TPopupMenu>(this, "PopupMenu2");
  Localizar1 = framework::Item(this, PopupMenu2, "Localizar1", "&Localizar", "Enter");

  B_OK->OnClick = ui::Bind(this, &TF_PesquisaMarcadores::B_OKClick);
  B_Cancela->OnClick = ui::Bind(this, &TF_PesquisaMarcadores::B_CancelaClick);
  OK1->OnClick = ui::Bind(this, &TF_PesquisaMarcadores::OK1Click);
  Cancela1->OnClick = ui::Bind(this, &TF_PesquisaMarcadores::Cancela1Click);
}

void TF_PesquisaMarcadores::EnvolveSQL(const char* abre, const std::string& sql, const char* fecha,
                                       const std::string& ordem) {
  rtl::TStringList& linhas = Query->SQL();
  linhas.BeginUpdate();
  linhas.Clear();
  linhas.Add(abre);
  linhas.Add(sql);
  linhas.Add(fecha);
  linhas.Add(std::string(MarcadorWhere));
  linhas.Add(std::string(MarcadorOrderBy));
  if (!ordem.empty()) linhas.Add(ordem);
  linhas.EndUpdate();
}

void TF_PesquisaMarcadores::VerificaPesquisa() {
  const db::TField* campo = Query->Active() ? Query->FindField(ComboBox1->Text()) : nullptr;
  const std::string recusa = RecusaPesquisa(campo, ComboBox2->Text(), Word_Search->Text());
  if (recusa.empty()) return;
  ui::MessageDlg(recusa, ui::TMsgDlgType::mtInformation, ui::mbOK);
  if (Word_Search->CanFocus()) Word_Search->SetFocus();
  rtl::Abort();
}

void TF_PesquisaMarcadores::PreparaPesquisa() {
  const TCaixaPesquisa caixa = RadioMaiuscula->Checked()   ? cpMaiusculas
                               : RadioMinuscula->Checked() ? cpMinusculas
                                                           : cpIdentico;
  AplicaPesquisa(*Query, ComboBox1->Text(), ComboBox2->Text(), Word_Search->Text(), caixa);
}

void TF_PesquisaMarcadores::OrdenaPor(std::string campo) {
  ui::THourGlass ampulheta;
  Query->Close();
  ReescreveOrderBy(Query->SQL(), campo);
  Query->Open();
}

void TF_PesquisaMarcadores::ConfirmaResultadoUnico() {
  if (Query->IsEmpty()) return;
  Query->First();
  if (Query->RecordCount() == 1) {
    B_OK->Click();
    return;
  }
  Query->First();
  rtl::Abort();
}

std::string TF_PesquisaMarcadores::Predicado(const std::string& operador, const std::string& /*valor*/) const {
  return PredicadoPesquisa(operador);
}

void TF_PesquisaMarcadores::B_OKClick(rtl::TObject* /*Sender*/) { SetModalResult(ui::mrOk); }
void TF_PesquisaMarcadores::B_CancelaClick(rtl::TObject* /*Sender*/) { SetModalResult(ui::mrCancel); }
void TF_PesquisaMarcadores::OK1Click(rtl::TObject* /*Sender*/) { B_OK->Click(); }
void TF_PesquisaMarcadores::Cancela1Click(rtl::TObject* /*Sender*/) { B_Cancela->Click(); }
