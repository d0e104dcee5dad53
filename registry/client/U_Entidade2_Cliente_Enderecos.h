// The addresses page of the client form: the billing postal code's exit
// and local lookup, the main address repeated from the entity, and the
// delivery places (qryLocalEntrega) with their editor.
#pragma once

#include "platform/rtl/classes.h"

class TF_Entidade2_Cliente;
namespace ui {
class TDBEdit;
class TDBGrid;
class TGroupBox;
class TSpeedButton;
}  // namespace ui

class TPaginaEnderecos : public rtl::TComponent {
 public:
  explicit TPaginaEnderecos(TF_Entidade2_Cliente& f);
  RTL_CLASSNAME(TPaginaEnderecos)

  void dbeCEPExit(rtl::TObject* Sender);
  void sbPesquisaCEPClick(rtl::TObject* Sender);
  void sbInsLocalEntregaClick(rtl::TObject* Sender);
  void sbEditLocalEntregaClick(rtl::TObject* Sender);
  void sbDelLocalEntregaClick(rtl::TObject* Sender);

  ui::TSpeedButton* sbPesquisaCEP;
  ui::TGroupBox* GroupBox5;  // "Principal"
  ui::TGroupBox* GroupBox2;  // "Local de Entrega"
  ui::TDBGrid* DBGrid3;
  ui::TSpeedButton* SpeedButton2;
  ui::TSpeedButton* SpeedButton4;
  ui::TSpeedButton* SpeedButton5;
  ui::TDBEdit* DBEdit24;

 private:
  void AbreEditor(bool novo);
  TF_Entidade2_Cliente& f_;
};
