/*
 * Converts a credit amount into a quantity of a chosen crop, and that quantity into hectares and
 * kilograms, with two queries on the crop table. Leaving the crop or the base date runs the first
 * query and then the second; leaving the quantity runs only the second, so a quantity typed by
 * hand is kept and converted. The results pass from one step to the next through the edits, not
 * through members. Only the amount leaves the dialog, in `valor`, which the caller sets before
 * showing it.
 */
#include "registry/client/U_Simulador_Credito.h"

#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/rxctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente_Paginas.h"

// Set by the credit request editor while the dialog is open and null again afterwards; the editor,
// not this pointer, owns the dialog.
TF_Simulador_Credito* F_Simulador_Credito = nullptr;

using namespace registry::cliente;

namespace {

// Every occurrence of the parameter (the conversion names one twice).
void Liga(db::TQuery& q, const char* nome, double valor) {
  db::TParams& p = q.Params();
  // The conversion query uses :quantidade in both of its columns, so stopping at the first match
  // would leave the kilograms without a value.
  for (int i = 0; i < p.Count(); ++i)
    if (rtl::SameText(p[i]->Name(), nome)) p[i]->SetAsFloat(valor);
}

// No row, as for an unknown crop code, and a null column both give 0, so the edits show 0 instead
// of keeping an earlier result.
double Valor(db::TQuery& q, const char* campo) {
  if (q.IsEmpty()) return 0;
  db::TField* f = q.FieldByName(campo);
  return f->IsNull() ? 0 : f->AsFloat();
}

}  // namespace

TF_Simulador_Credito::TF_Simulador_Credito(rtl::TComponent* AOwner) : TFilter(AOwner) {
  SetName("F_Simulador_Credito");
  SetCaption("Simulador de Crédito");
  SetClientWidth(420);
  SetClientHeight(230);
  auto rotulo = [this](const char* nome, const char* caption, int left, int top) {
    auto* l = framework::Rotulo(this, this, nome, caption);
    l->SetBounds(left, top, 110, 13);
    return l;
  };
  auto numero = [this](auto* e, int top, const char* formato, int decimais) {
    e->SetParent(this);
    e->SetBounds(120, top, 140, 21);
    e->SetDecimalPlaces(decimais);
    e->SetDisplayFormat(formato);
    return e;
  };
  rotulo("Label1", "Valor Solicitado", 8, 44);
  edValor = numero(ui::New<ui::TRxCalcEdit>(this, "edValor"), 40, ",0.00", 2);
  rotulo("Label2", "Tipo Garantia", 8, 72);
  edCultura = numero(ui::New<ui::TCurrencyEdit>(this, "edCultura"), 68, "0", 0);
  edCultura->OnExit = ui::Bind(this, &TF_Simulador_Credito::edCulturaExit);
  edCultura->OnKeyDown = ui::Bind(this, &TF_Simulador_Credito::edCulturaKeyDown);
  SpeedButton1 = framework::Botao(this, this, "SpeedButton1", "...");
  SpeedButton1->SetBounds(262, 67, 23, 22);
  SpeedButton1->OnClick = ui::Bind(this, &TF_Simulador_Credito::SpeedButton1Click);
  lbCultura = rotulo("lbCultura", "-", 290, 72);
  rotulo("Label3", "Data Base", 8, 100);
  edDataBase = ui::New<ui::TDateEdit>(this, "edDataBase", this);
  edDataBase->SetBounds(120, 96, 100, 21);
  edDataBase->OnExit = ui::Bind(this, &TF_Simulador_Credito::edDataBaseExit);
  rotulo("Label4", "Quantidade", 8, 128);
  edQuantidade = numero(ui::New<ui::TCurrencyEdit>(this, "edQuantidade"), 124, "0", 0);
  edQuantidade->OnExit = ui::Bind(this, &TF_Simulador_Credito::edQuantidadeExit);
  lbUnidade = rotulo("lbUnidade", "-", 264, 128);
  edQuantidadeHA = numero(ui::New<ui::TCurrencyEdit>(this, "edQuantidadeHA"), 152, "0", 0);
  rotulo("Label5", "HA", 264, 156);
  edQuantidadeKG = numero(ui::New<ui::TCurrencyEdit>(this, "edQuantidadeKG"), 180, "#,0.000;-#,0.000;#,0.000", 3);
  rotulo("Label6", "KG", 264, 184);
  // Hectares and kilograms are results only: they are read-only, and a different background sets
  // them apart from the edits that take input.
  for (ui::TCurrencyEdit* e : {edQuantidadeHA, edQuantidadeKG}) {
    e->SetReadOnly(true);
    e->SetColor(ui::clInfoBk);
  }
  // The row is found by the crop code typed by the user, while the database function is given that
  // row's id_cultura. The unit comes from the same row and labels the quantity.
  Q_Calculo_Quantidade = framework::Consulta(
      this, "Q_Calculo_Quantidade",
      {"SELECT quelm_agr.pkg_cpr.converte_valor_unidade(id_cultura,", ":valor,", ":data_base) quantidade,",
       "codigo_unidade_medida", "FROM quelm_agr.cultura", "WHERE codigo_cultura = :codigo_cultura"});
  // DECODE returns 0 for a crop with a yield of 0, which avoids a division by zero. With a
  // quantity of 1200, a yield of 50 per hectare and a factor of 60, the result is 24 hectares and
  // 72000 kg. Hectares are rounded to whole numbers, kilograms are not.
  Q_Calculo_Conversao = framework::Consulta(
      this, "Q_Calculo_Conversao",
      {"SELECT ROUND(DECODE(media_produtividade_ha, 0, 0, :quantidade / media_produtividade_ha)) Quantidade_HA,",
       "(:quantidade * fator_conversao_kg) Quantidade_KG", "FROM quelm_agr.cultura",
       "WHERE codigo_cultura = :codigo_cultura"});
  OnShow = ui::Bind(this, &TF_Simulador_Credito::FormShow);
  B_OK->OnClick = ui::Bind(this, &TF_Simulador_Credito::B_OKClick);
}

// `valor` must be set before the dialog is shown, because it is copied to the edit here. The base
// date starts as the server's current day without its time. Nothing is calculated yet, as there
// may be no crop.
void TF_Simulador_Credito::FormShow(rtl::TObject*) {
  edValor->SetValue(valor);
  edDataBase->SetDate(rtl::DateOf(DataHoraServidor()));
}

// Takes the amount, date and crop from the edits as they stand and overwrites the quantity,
// including one typed by hand. Without a matching crop row the quantity becomes 0 and the unit
// label is emptied.
void TF_Simulador_Credito::CalculaQuantidade() {
  Q_Calculo_Quantidade->Close();
  Q_Calculo_Quantidade->ParamByName("valor")->SetAsFloat(edValor->Value());
  Q_Calculo_Quantidade->ParamByName("data_base")->SetAsDateTime(edDataBase->Date());
  Q_Calculo_Quantidade->ParamByName("codigo_cultura")->SetAsFloat(edCultura->Value());
  Q_Calculo_Quantidade->Open();
  edQuantidade->SetValue(Valor(*Q_Calculo_Quantidade, "QUANTIDADE"));
  lbUnidade->SetCaption(Q_Calculo_Quantidade->IsEmpty()
                            ? std::string()
                            : Q_Calculo_Quantidade->FieldByName("CODIGO_UNIDADE_MEDIDA")->AsString());
  // Setting the quantity from code does not raise its exit event, so the conversion is started
  // here; otherwise hectares and kilograms would still belong to the previous quantity.
  CalculaConversao();
  Q_Calculo_Quantidade->Close();
}

// Works from the quantity in the edit, whether calculated or typed, so it needs nothing from the
// first query.
void TF_Simulador_Credito::CalculaConversao() {
  Q_Calculo_Conversao->Close();
  Liga(*Q_Calculo_Conversao, "quantidade", edQuantidade->Value());
  Liga(*Q_Calculo_Conversao, "codigo_cultura", edCultura->Value());
  Q_Calculo_Conversao->Open();
  edQuantidadeHA->SetValue(Valor(*Q_Calculo_Conversao, "QUANTIDADE_HA"));
  edQuantidadeKG->SetValue(Valor(*Q_Calculo_Conversao, "QUANTIDADE_KG"));
  Q_Calculo_Conversao->Close();
}

void TF_Simulador_Credito::edCulturaExit(rtl::TObject*) {
  lbCultura->SetCaption(rtl::VarToStr(PegaCampo("QUELM_AGR.CULTURA", "DESCRICAO", "CODIGO_CULTURA", "",
                                                rtl::FloatToStr(edCultura->Value()))));
  CalculaQuantidade();
}

void TF_Simulador_Credito::edCulturaKeyDown(rtl::TObject*, ui::Word& Key, ui::TShiftState) {
  if (Key == ui::VK_F3) SpeedButton1Click(SpeedButton1);
}

void TF_Simulador_Credito::SpeedButton1Click(rtl::TObject*) {
  if (edCultura->CanFocus()) edCultura->SetFocus();
  const rtl::Variant v = Pesquisa5(
      this, "SELECT codigo_cultura \"Código\", descricao \"Descrição\" FROM quelm_agr.cultura", 1, 2, 1);
  if (!framework::Escolhido(v)) return;
  edCultura->SetText(rtl::VarToStr(v));
  // The focus stays in the crop edit after a pick, so its exit handler is called directly to show
  // the description and recalculate.
  edCulturaExit(edCultura);
}

void TF_Simulador_Credito::edDataBaseExit(rtl::TObject*) { CalculaQuantidade(); }

void TF_Simulador_Credito::edQuantidadeExit(rtl::TObject*) { CalculaConversao(); }

void TF_Simulador_Credito::B_OKClick(rtl::TObject* Sender) {
  // The amount is stored before the inherited OK handling, so `valor` is already up to date when
  // that runs. No other method here writes it, which leaves the caller's amount unchanged on
  // cancel.
  valor = edValor->Value();
  TFilter::B_OKClick(Sender);
}
