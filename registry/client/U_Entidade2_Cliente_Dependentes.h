// The dependants page of the client form (shown where the installation
// keeps dependants): the list Q_Dependentes, inactive ones in red, and its
// editor.
#pragma once

#include "platform/rtl/classes.h"

class TF_Entidade2_Cliente;
namespace ui {
class TDBGrid;
class TSpeedButton;
}  // namespace ui

class TPaginaDependentes : public rtl::TComponent {
 public:
  explicit TPaginaDependentes(TF_Entidade2_Cliente& f);
  RTL_CLASSNAME(TPaginaDependentes)

  void b_adiciona_dependenteClick(rtl::TObject* Sender);
  void b_modifica_dependenteClick(rtl::TObject* Sender);
  void b_exclui_dependenteClick(rtl::TObject* Sender);

  ui::TDBGrid* DBGrid9;
  ui::TSpeedButton* b_adiciona_dependente;
  ui::TSpeedButton* b_modifica_dependente;
  ui::TSpeedButton* b_exclui_dependente;

 private:
  TF_Entidade2_Cliente& f_;
};
