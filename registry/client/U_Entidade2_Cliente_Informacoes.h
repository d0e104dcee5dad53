// The information page of the client form (where clients are linked to
// suppliers): the suppliers the client has information for and, below,
// the information of the selected supplier with its editor.
#pragma once

#include "platform/rtl/classes.h"

class TF_Entidade2_Cliente;
namespace ui {
class TDBGrid;
class TSpeedButton;
}  // namespace ui

class TPaginaInformacoes : public rtl::TComponent {
 public:
  explicit TPaginaInformacoes(TF_Entidade2_Cliente& f);
  RTL_CLASSNAME(TPaginaInformacoes)

  void B_Adiciona_Info_EspecificasClick(rtl::TObject* Sender);
  void B_modifica_Info_EspecificasClick(rtl::TObject* Sender);
  void B_Exclui_Info_EspecificasClick(rtl::TObject* Sender);

  ui::TDBGrid* DBGrid11;
  ui::TDBGrid* DBGrid12;
  ui::TSpeedButton* B_Adiciona_Info_Especificas;
  ui::TSpeedButton* B_modifica_Info_Especificas;
  ui::TSpeedButton* B_Exclui_Info_Especificas;

 private:
  TF_Entidade2_Cliente& f_;
};
