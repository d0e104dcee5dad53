// TF_Simulador_Credito, "Simulador de Crédito": how much of a crop, given as
// guarantee, covers a credit amount on a base date, in the crop's unit, in
// hectares and in kilograms. The credit request editor opens it with the
// amount in `valor` and reads `valor` back after OK.
#pragma once

#include "framework/C_Filter.h"

namespace db {
class TQuery;
}
namespace ui {
class TCurrencyEdit;
class TDateEdit;
class TLabel;
class TRxCalcEdit;
class TSpeedButton;
}  // namespace ui

class TF_Simulador_Credito : public TFilter {
 public:
  explicit TF_Simulador_Credito(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Simulador_Credito)

  // The requested amount: shown at show, written back by OK only.
  double valor = 0;

  void FormShow(rtl::TObject* Sender);
  void edCulturaExit(rtl::TObject* Sender);
  void edCulturaKeyDown(rtl::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void SpeedButton1Click(rtl::TObject* Sender);
  void edDataBaseExit(rtl::TObject* Sender);
  void edQuantidadeExit(rtl::TObject* Sender);
  void B_OKClick(rtl::TObject* Sender) override;

  ui::TRxCalcEdit* edValor;
  ui::TCurrencyEdit* edCultura;
  ui::TSpeedButton* SpeedButton1;
  ui::TLabel* lbCultura;
  ui::TDateEdit* edDataBase;
  ui::TCurrencyEdit* edQuantidade;
  ui::TLabel* lbUnidade;
  ui::TCurrencyEdit* edQuantidadeHA;
  ui::TCurrencyEdit* edQuantidadeKG;
  db::TQuery* Q_Calculo_Quantidade;
  db::TQuery* Q_Calculo_Conversao;

 private:
  void CalculaQuantidade();
  void CalculaConversao();
};

extern TF_Simulador_Credito* F_Simulador_Credito;
