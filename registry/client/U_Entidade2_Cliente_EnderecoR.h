// TF_Entidade2_Cliente_EnderecoR: the clients registered at the address of
// the entity that is about to become a client, listed from the detail
// form's dsLocalizaEnderecoClientes. "&Confirmar" goes on to the client
// form, "&Cancelar" stops; closing the window by its close box goes on.
// The answer is written into the detail form's cadastraEnderecoCliente.
#pragma once

#include "platform/ui/forms.h"

namespace ui {
class TButton;
class TDBGrid;
class TPanel;
}  // namespace ui

class TF_Entidade2_Cliente_EnderecoR : public ui::TForm {
 public:
  explicit TF_Entidade2_Cliente_EnderecoR(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Entidade2_Cliente_EnderecoR)

  void B_ConfirmaClick(rtl::TObject* Sender);
  void b_cancelarClick(rtl::TObject* Sender);

  ui::TPanel* Panel1;
  ui::TDBGrid* DBGrid1;
  ui::TButton* B_Confirma;
  ui::TButton* b_cancelar;
};

extern TF_Entidade2_Cliente_EnderecoR* F_Entidade2_Cliente_EnderecoR;
