// TF_Login_Confirmacao: confirms a user by a second login. OK opens a
// second database connection (Database_Login) with the typed user name and
// password; the caller reads `conectou` and `Usuario` after the modal show.
// The password is used only as that connection's parameter: it is never
// shown, logged or kept once the connection is made.
#pragma once

#include <string>

#include "framework/C_Filter.h"
#include "platform/ui/stdctrls.h"

namespace db {
class TDatabase;
class TQuery;
}  // namespace db

class TF_Login_Confirmacao : public TFilter {
 public:
  explicit TF_Login_Confirmacao(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Login_Confirmacao)

  ui::TLabel* Label1;
  ui::TLabel* Label2;
  ui::TEdit* Usuario;
  ui::TLabel* Label3;
  ui::TEdit* Senha;
  ui::TImage* Image1;
  db::TQuery* Query1;
  db::TDatabase* Database_Login;

  bool conectou = false;
  std::string current_user;

  // PERMITE_CLIENTE_DEV_ROMANEIO of QUELM_RH.FUNCIONARIO for the user in
  // `Usuario` is 1; false for anything else or a user without a row.
  bool permiteClienteDevRomaneio();

  void B_OKClick(rtl::TObject* Sender) override;
  void B_CancelaClick(rtl::TObject* Sender) override;
  // Enter does not move on in this dialog.
  void FormKeyPress(rtl::TObject* Sender, rtl::Char& Key) override;
  void FormActivate(rtl::TObject* Sender);
  void FormShow(rtl::TObject* Sender);
  void FormClose(rtl::TObject* Sender, ui::TCloseAction& Action);
  void UsuarioExit(rtl::TObject* Sender);
  void UsuarioKeyDown(rtl::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void SenhaKeyDown(rtl::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);

 private:
  void Conecta();
};

extern TF_Login_Confirmacao* F_Login_Confirmacao;
