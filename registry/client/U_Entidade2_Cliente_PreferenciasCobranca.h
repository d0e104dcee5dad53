// Three sub-pages of the client form's preferences: the charge species
// (one of them the default), the billing instructions and the product-line
// preferences with their SIF restrictions. The editors open on a saved
// client row only.
#pragma once

#include "platform/rtl/classes.h"
#include "registry/client/U_Entidade2_Cliente_Preferencias.h"

class TF_Entidade2_Cliente;
namespace ui {
class TDBGrid;
class TPageControl;
class TSpeedButton;
class TTabSheet;
}  // namespace ui

class TPaginaPreferencias : public rtl::TComponent {
 public:
  explicit TPaginaPreferencias(TF_Entidade2_Cliente& f);
  RTL_CLASSNAME(TPaginaPreferencias)

  void SpeedButto11Click(rtl::TObject* Sender);
  void SpeedButton7Click(rtl::TObject* Sender);
  void B_Adiciona_linhaClick(rtl::TObject* Sender);
  void b_modifica_linhaClick(rtl::TObject* Sender);
  void B_Exclui_LinhaClick(rtl::TObject* Sender);

  ui::TTabSheet* TsEspecieCobranca;
  ui::TTabSheet* TsInstrucaoCobranca;
  ui::TTabSheet* Linhas;
  ui::TDBGrid* DBGrid7;
  ui::TSpeedButton* SpeedButton11;
  ui::TSpeedButton* SpeedButton12;
  ui::TSpeedButton* SpeedButton13;
  ui::TDBGrid* DBGrid6;
  ui::TSpeedButton* SpeedButton7;
  ui::TSpeedButton* SpeedButton9;
  ui::TSpeedButton* SpeedButton10;
  ui::TDBGrid* DBGrid_Linha;
  ui::TSpeedButton* B_Adiciona_linha;
  ui::TSpeedButton* b_modifica_linha;
  ui::TSpeedButton* B_Exclui_Linha;

 private:
  // The client row saved before an editor opens; false when it was refused.
  bool GravaCliente();
  TF_Entidade2_Cliente& f_;
};

namespace registry::cliente {
// False (after the warning) when two species of the list are the default;
// the list stands on the species it stood on.
bool ValidaEspecieCobrancaPadrao(TF_Entidade2_Cliente& f);
}  // namespace registry::cliente
