#include "framework/U_Login_Confirmacao.h"

#include <memory>

#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dialogs.h"

TF_Login_Confirmacao* F_Login_Confirmacao = nullptr;

TF_Login_Confirmacao::TF_Login_Confirmacao(rtl::TComponent* AOwner) : TFilter(AOwner) {
  SetName("F_Login_Confirmacao");
  SetCaption("Login");
  SetBorderIcons(ui::biSystemMenu);

  Image1 = ui::New<ui::TImage>(this, "Image1", this);
  Label1 = ui::New<ui::TLabel>(this, "Label1", this);
  Label1->SetCaption("Digite o nome do usuário e a senha");
  Label2 = ui::New<ui::TLabel>(this, "Label2", this);
  Label2->SetCaption("Usuário");
  Usuario = ui::New<ui::TEdit>(this, "Usuario", this);
  Usuario->SetCharCase(ui::TEditCharCase::ecUpperCase);
  Usuario->OnExit = ui::Bind(this, &TF_Login_Confirmacao::UsuarioExit);
  Usuario->OnKeyDown = ui::Bind(this, &TF_Login_Confirmacao::UsuarioKeyDown);
  Label2->SetFocusControl(Usuario);
  Label3 = ui::New<ui::TLabel>(this, "Label3", this);
  Label3->SetCaption("Senha");
  // The password keeps the letter case it is typed in.
  Senha = ui::New<ui::TEdit>(this, "Senha", this);
  Senha->SetPasswordChar(U'*');
  Senha->OnKeyDown = ui::Bind(this, &TF_Login_Confirmacao::SenhaKeyDown);
  Label3->SetFocusControl(Senha);

  Query1 = framework::Consulta(this, "Query1");
  Query1->SQL().Add("SELECT /*PRG #4760*/ * FROM DUAL");

  Database_Login = new db::TDatabase(this);
  Database_Login->SetName("Database_Login");
  Database_Login->SetDatabaseName("Database_Senha");
  Database_Login->AliasName = "Data_Base";
  Database_Login->HandleShared = true;
  Database_Login->LoginPrompt = false;
  Database_Login->SessionName = "Default";

  OnActivate = ui::Bind(this, &TF_Login_Confirmacao::FormActivate);
  OnShow = ui::Bind(this, &TF_Login_Confirmacao::FormShow);
  OnClose = ui::Bind(this, &TF_Login_Confirmacao::FormClose);
}

void TF_Login_Confirmacao::FormActivate(rtl::TObject*) { Usuario->SetText(UsuarioAtual()); }

void TF_Login_Confirmacao::FormShow(rtl::TObject*) { Query1->Open(); }

void TF_Login_Confirmacao::FormClose(rtl::TObject*, ui::TCloseAction&) { Database_Login->Close(); }

void TF_Login_Confirmacao::FormKeyPress(rtl::TObject*, rtl::Char&) {}

void TF_Login_Confirmacao::UsuarioExit(rtl::TObject*) { Usuario->SetText(rtl::AnsiUpperCase(Usuario->Text())); }

void TF_Login_Confirmacao::UsuarioKeyDown(rtl::TObject*, ui::Word& Key, ui::TShiftState) {
  if (Key == ui::VK_ESCAPE) {
    Key = 0;
    B_Cancela->Click();
  }
}

void TF_Login_Confirmacao::SenhaKeyDown(rtl::TObject*, ui::Word& Key, ui::TShiftState) {
  if (Key == ui::VK_RETURN) {
    Key = 0;
    B_OK->Click();
  } else if (Key == ui::VK_ESCAPE) {
    Key = 0;
    B_Cancela->Click();
  }
}

void TF_Login_Confirmacao::Conecta() {
  Query1->Open();
  Database_Login->Close();
  db::TDatabase* sessao = Query1->Database();
  rtl::TStringList params;
  if (sessao != nullptr) params.Assign(sessao->Params());
  const std::string servidor = params.Values("SERVER NAME");
  Database_Login->SetParams(params);
  Database_Login->Params().SetValues("SERVER NAME", servidor);
  Database_Login->Params().SetValues("USER NAME", Usuario->Text());
  Database_Login->Params().SetValues("PASSWORD", Senha->Text());
  try {
    Database_Login->Open();
  } catch (...) {
    Database_Login->Params().SetValues("PASSWORD", "");
    throw;
  }
  Database_Login->Params().SetValues("PASSWORD", "");
}

void TF_Login_Confirmacao::B_OKClick(rtl::TObject*) {
  try {
    Conecta();
  } catch (...) {
    // any failure reads as a refused login
  }
  if (Database_Login->Connected()) {
    current_user = Usuario->Text();
    conectou = true;
    Close();
  } else {
    conectou = false;
    ui::MessageDlg("Senha e usuário não combinam !", ui::TMsgDlgType::mtError, ui::mbOK);
    Senha->SetFocus();
  }
}

void TF_Login_Confirmacao::B_CancelaClick(rtl::TObject* Sender) {
  TFilter::B_CancelaClick(Sender);
  conectou = false;
  Close();
}

bool TF_Login_Confirmacao::permiteClienteDevRomaneio() {
  auto q = std::make_unique<db::TQuery>();
  q->SetDatabaseName("Data_Base");
  q->SQL().Add("SELECT PERMITE_CLIENTE_DEV_ROMANEIO");
  q->SQL().Add("  FROM QUELM_RH.FUNCIONARIO");
  q->SQL().Add(" WHERE USERNAME = :USUARIO");
  q->ParamByName("USUARIO")->SetAsString(Usuario->Text());
  q->Open();
  const rtl::Variant v = q->Fields(0)->Value();
  return !q->IsEmpty() && !v.IsNull() && rtl::VarToFloatDef(v, 0) == 1;
}
