#include "framework/C_PesquisaGlobal.h"

#include <tuple>

#include "framework/C_Bases.h"
#include "framework/C_Pesquisa.h"
#include "framework/U_Construcao.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/compose.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace {

ui::TRadioButton* Modo(TF_PesquisaGlobal* f, const char* nome, ui::TWinControl* pai, const char* caption,
                       const char* hint) {
  ui::TRadioButton* r = framework::Radio(f, pai, nome, caption);
  r->SetHint(hint);
  r->SetShowHint(true);
  return r;
}

using TParametrosSalvos = std::vector<std::tuple<std::string, db::TFieldType, rtl::Variant>>;

TParametrosSalvos SalvaParametros(db::TQuery& q) {
  TParametrosSalvos out;
  for (int i = 0; i < q.Params().Count(); ++i) {
    const db::TParam* p = q.Params()[i];
    out.emplace_back(p->Name(), p->DataType(), p->Value());
  }
  return out;
}

void RestauraParametros(db::TQuery& q, const TParametrosSalvos& salvos) {
  for (const auto& [nome, tipo, valor] : salvos) {
    if (db::TParam* p = q.Params().FindParam(nome)) {
      p->SetDataType(tipo);
      p->SetValue(valor);
    }
  }
}

}  // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(rtl::TComponent* AOwner) : TForm(AOwner) {
  SetName("F_PesquisaGlobal");
  SetCaption("Pesquisa ");
  SetPosition(ui::TPosition::poScreenCenter);

  Query = framework::Consulta(this, "Query");
  DataSource1 = ui::New<db::TDataSource>(this, "DataSource1");
  DataSource1->SetDataSet(Query);

  Panel1 = ui::New<ui::TPanel>(this, "Panel1", this);
  Word_Search = ui::New<ui::TEdit>(this, "Word_Search", Panel1);
  Word_Search->SetText("%");
  Label1 = ui::New<ui::TLabel>(this, "Label1", Panel1);
  Label1->SetCaption("Modo de Pesquisa:");
  RadioButton1 =
      Modo(this, "RadioButton1", Panel1, "Conteúdo", "Considera o conteúdo do campo para executar a pesquisa");
  RadioButton1->SetChecked(true);
  RadioButton2 =
      Modo(this, "RadioButton2", Panel1, "Iniciado por", "Considera o início do campo para executar a pesquisa");
  RadioButton3 =
      Modo(this, "RadioButton3", Panel1, "Finalizado por", "Considera o final do campo para executar a pesquisa");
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
  Pesquisar1 = framework::Item(this, PopupMenu1, "Pesquisar1", "&Pesquisar", "F3");
  OK1 = framework::Item(this, PopupMenu1, "OK1", "&OK", "Enter");
  Cancela1 = framework::Item(this, PopupMenu1, "Cancela1", "&Cancela", "Esc");
  DBGrid1->SetPopupMenu(PopupMenu1);
  PopupMenu2 = ui::New<ui::TPopupMenu>(this, "PopupMenu2");
  Pesquisar2 = framework::Item(this, PopupMenu2, "Pesquisar2", "&Localizar", "Enter");
  Panel1->SetPopupMenu(PopupMenu2);

  OnShow = ui::Bind(this, &TF_PesquisaGlobal::FormShow);
  B_Pesquisa->OnClick = ui::Bind(this, &TF_PesquisaGlobal::B_PesquisaClick);
  B_OK->OnClick = ui::Bind(this, &TF_PesquisaGlobal::B_OKClick);
  B_Cancela->OnClick = ui::Bind(this, &TF_PesquisaGlobal::B_CancelaClick);
  DBGrid1->OnTitleClick = ui::Bind(this, &TF_PesquisaGlobal::DBGrid1TitleClick);
  DBGrid1->OnDblClick = ui::Bind(this, &TF_PesquisaGlobal::DBGrid1DblClick);
  Pesquisar1->OnClick = ui::Bind(this, &TF_PesquisaGlobal::Pesquisar1Click);
  OK1->OnClick = ui::Bind(this, &TF_PesquisaGlobal::OK1Click);
  Cancela1->OnClick = ui::Bind(this, &TF_PesquisaGlobal::Cancela1Click);
  Pesquisar2->OnClick = ui::Bind(this, &TF_PesquisaGlobal::Pesquisar2Click);
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() {
  if (F_PesquisaGlobal == this) F_PesquisaGlobal = nullptr;
}

rtl::Variant TF_PesquisaGlobal::Open() {
  rtl::Variant resultado = rtl::Null;
  try {
    // What every show does, before the form appears, so that a statement
    // the database refuses reaches the caller.
    Pesquisar1->SetEnabled(WordSearch);
    Word_Search->Clear();
    Panel1->SetVisible(WordSearch);
    if (WordSearch) PreparaParametro();
    Query->Close();
    Query->Open();
    if (ShowModal() == ui::mrOk) {
      if (Query->Active() && !Query->IsEmpty()) {
        resultado = Query->Fields(ResultField - 1)->Value();
        Results.clear();
        for (int i = 0; i < Query->FieldCount(); ++i) Results.push_back(Query->Fields(i)->Value());
      } else {
        Results.clear();
      }
    }
  } catch (...) {
    Query->Close();
    throw;
  }
  Query->Close();
  return resultado;
}

rtl::Variant TF_PesquisaGlobal::GetResults(int index) const {
  if (index < 1 || index > static_cast<int>(Results.size())) {
    throw rtl::EListError("List index out of bounds (" + rtl::IntToStr(index) + ")");
  }
  return Results[index - 1];
}

void TF_PesquisaGlobal::PreparaParametro() {
  const std::string t = rtl::Trim(rtl::UpperCase(rtl::ComposedText(Word_Search->Text())));
  std::string padrao = "%" + t + "%";
  if (RadioButton2->Checked()) padrao = t + "%";
  if (RadioButton3->Checked()) padrao = "%" + t;
  Query->ParamByName(std::string(ParametroPalavra))->SetAsString(padrao);
}

void TF_PesquisaGlobal::FormShow(rtl::TObject* /*Sender*/) {
  if (WordSearch) Word_Search->SetFocus();
}

void TF_PesquisaGlobal::B_PesquisaClick(rtl::TObject* /*Sender*/) {
  PreparaParametro();
  Query->Close();
  Query->Open();
}

void TF_PesquisaGlobal::B_OKClick(rtl::TObject* /*Sender*/) { SetModalResult(ui::mrOk); }
void TF_PesquisaGlobal::B_CancelaClick(rtl::TObject* /*Sender*/) { SetModalResult(ui::mrCancel); }
void TF_PesquisaGlobal::DBGrid1TitleClick(rtl::TObject* /*Sender*/, ui::TColumn* Column) {
  OrdenaGridPorTitulo(DBGrid1, Column);
}
void TF_PesquisaGlobal::DBGrid1DblClick(rtl::TObject* /*Sender*/) { B_OK->Click(); }
void TF_PesquisaGlobal::Pesquisar1Click(rtl::TObject* /*Sender*/) { B_Pesquisa->Click(); }
void TF_PesquisaGlobal::OK1Click(rtl::TObject* /*Sender*/) { B_OK->Click(); }
void TF_PesquisaGlobal::Cancela1Click(rtl::TObject* /*Sender*/) { B_Cancela->Click(); }

void TF_PesquisaGlobal::Pesquisar2Click(rtl::TObject* /*Sender*/) {
  B_Pesquisa->Click();
  if (DBGrid1->CanFocus()) DBGrid1->SetFocus();
}

void OrdenaGridPorTitulo(ui::TDBGrid*& Grid, ui::TColumn* Column) {
  ui::THourGlass ampulheta;
  auto* query = dynamic_cast<db::TQuery*>(Grid->DataSet());
  if (query == nullptr) return;

  const std::string t = query->SQL().Text();
  const TParametrosSalvos parametros = SalvaParametros(*query);
  const std::string minusculo = rtl::LowerCase(t);
  const int pw = rtl::Pos("where", minusculo);
  const int po = rtl::Pos("order by", minusculo);
  const int n = rtl::Length(t);
  std::string cabeca = t, onde, ordem;
  if (pw > 0 && po > 0) {
    cabeca = rtl::Copy(t, 1, pw - 1);
    onde = rtl::Copy(t, pw + 6, po - pw - 6);
    ordem = rtl::Copy(t, po + 9, n - po - 10);
  } else if (pw > 0) {
    cabeca = rtl::Copy(t, 1, pw - 1);
    onde = rtl::Copy(t, pw + 6, n - pw - 7);
  } else if (po > 0) {
    cabeca = rtl::Copy(t, 1, po - 1);
    ordem = rtl::Copy(t, po + 9, n - po - 10);
  }
  std::string novo = cabeca;
  if (!onde.empty()) novo += " where " + rtl::Trim(onde);
  const std::string campo = AspasCampo(Column->FieldName());
  const std::string direcao = rtl::Pos(" order by " + campo + " ASC /* ORDER ASC */", t) > 0 ? " DESC /* ORDER DESC */"
                                                                                             : " ASC /* ORDER ASC */";
  if (ordem != campo) novo += " order by " + campo + direcao;

  query->Close();
  query->SQL().SetText(novo);
  RestauraParametros(*query, parametros);
  try {
    query->Open();
  } catch (const rtl::EAbort&) {
    throw;
  } catch (const rtl::Exception&) {
    ui::MessageDlg("Erro no filtro!", ui::TMsgDlgType::mtError, ui::mbOK);
    query->Close();
    query->SQL().SetText(t);
    RestauraParametros(*query, parametros);
    query->Open();
    rtl::Abort();
  }
}
