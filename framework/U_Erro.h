// The error route: TF_Erro.Translate is the application's exception
// handler. A message holding "CTB_ONLINE" comes from the online accounting:
// its inconsistencies are recorded and listed. A save that met another
// user's work, a list that could not read on, and any work that met the
// connection lost or a right refused (U_Concorrencia) show the library's
// text for it. Any other
// message is shown in F_Erro as the user text QUELM.PKG_ERRO.MENSAGEM_ERRO
// gives for it. The raw message is kept as technical detail the user can
// copy. A silent abort never gets here (the application object drops it).
#pragma once

#include <string>

#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

class TF_Erro : public ui::TForm {
 public:
  explicit TF_Erro(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Erro)

  ui::TImage* Image1;
  ui::TImage* Image2;
  ui::TMemo* Memo1;
  ui::TSpeedButton* SpeedButton1;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem* Copiarinformaestcnicas1;
  ui::TMenuItem* Fechar1;

  // The exception handler (Application->OnException).
  void Translate(rtl::TObject* Sender, const rtl::Exception& E);
  // Closes with the modal result OK (also Fechar1, Enter).
  void SpeedButton1Click(rtl::TObject* Sender);
  // The shown text and the raw message, as plain text on the clipboard.
  void Copiarinformaestcnicas1Click(rtl::TObject* Sender);

 private:
  void MostraMensagem(const std::string& mensagem);
  void Mostra(const std::string& texto, const std::string& tecnica);
  void RegistraInconsistencia();
  std::string sMensagemTecnica;
};

// Created at load, freed by LibExit.
extern TF_Erro* F_Erro;
