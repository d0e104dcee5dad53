// The script-file driver of the host program.
#include <memory>
#include <sstream>

#include "platform/ui/scriptdriver.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/texto_mostrado.h"

namespace {

using namespace ui;

class TF_Login : public TForm {
 public:
  explicit TF_Login(rtl::TComponent* AOwner) : TForm(AOwner) {
    SetName("F_Login_Confirmacao");
    SetCaption("Login");
    Usuario = New<TEdit>(this, "Usuario", this);
    Senha = New<TEdit>(this, "Senha", this);
    Senha->SetPasswordChar(U'*');
    Lembrar = New<TCheckBox>(this, "Lembrar", this);
    B_OK = New<TSpeedButton>(this, "B_OK", this);
    B_OK->OnClick = [this](rtl::TObject*) {
      if (Senha->Text() == "segredo") SetModalResult(mrOk);
      else MessageDlg("Senha e usuário não combinam !", TMsgDlgType::mtError, mbOK);
    };
  }
  RTL_CLASSNAME(TF_Login)
  TEdit* Usuario;
  TEdit* Senha;
  TCheckBox* Lembrar;
  TSpeedButton* B_OK;
};

class ScriptDriverTest : public UiTest {
 protected:
  void Use(TScriptFileDriver& d) { Application->SetDialogDriver(&d); }
  std::ostringstream log;
};

TEST_F(ScriptDriverTest, BadLinesAreRefusedWithTheirNumber) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"message yes\nmessage maybe\n", "line 2: unknown answer (\"message maybe\")"},
      {"# comment\n\nfly away\n", "line 3: unknown line (\"fly away\")"},
      {"form F_Login\n  click B_OK\n", "line 1: form without end"},
      {"printer-setup later\n", "line 1: printer-setup takes print, preview or cancel (\"printer-setup later\")"},
      {"open\n", "line 1: which file? (\"open\")"},
  };
  for (const auto& c : cases) {
    try {
      TScriptFileDriver d(c.script);
      ADD_FAILURE() << "accepted: " << c.script;
    } catch (const EScriptError& e) {
      EXPECT_EQ(e.Message, c.message);
    }
  }
}

TEST_F(ScriptDriverTest, AnswersTheDialogsInOrderAndActsOnModalForms) {
  TScriptFileDriver d(
      "message no\n"
      "input \"  5,00% \"\n"
      "form F_Login_Confirmacao\n"
      "  set Usuario ANA\n"
      "  set Senha errada\n"
      "  click B_OK\n"
      "  set Senha segredo\n"
      "  check Lembrar\n"
      "  click B_OK\n"
      "end\n"
      "file-cancel\n"
      "printer-setup print\n",
      &log);
  Use(d);
  EXPECT_EQ(MessageDlg("Deseja gravar os dados?", TMsgDlgType::mtConfirmation, mbYesNoCancel), mrNo);
  EXPECT_EQ(InputBox("Condições Especiais", "", "x"), "  5,00% ");
  std::unique_ptr<TF_Login> f(Create<TF_Login>(nullptr));
  EXPECT_EQ(f->ShowModal(), mrOk);
  EXPECT_EQ(f->Usuario->Text(), "ANA");
  EXPECT_TRUE(f->Lembrar->Checked());
  auto* open = New<TOpenDialog>(f.get(), "OpenDialog1");
  EXPECT_FALSE(open->Execute());
  TPrinterSetupRequest setup;
  EXPECT_EQ(PrinterSetup(setup), TPrinterSetupResult::Print);
  EXPECT_TRUE(d.Finished());
  EXPECT_TRUE(d.Errors().empty()) << d.Errors().front();
  const std::string text = log.str();
  EXPECT_NE(text.find("message \"Confirmação\" \"Deseja gravar os dados?\" -> No"), std::string::npos);
  EXPECT_NE(text.find("TEdit Senha \"\""), std::string::npos);  // the form's dump when it showed
  EXPECT_NE(text.find("message \"Erro\" \"Senha e usuário não combinam !\" -> OK"), std::string::npos);
  EXPECT_NE(text.find("form \"Login\" \"TF_Login\" -> OK"), std::string::npos);
  EXPECT_EQ(text.find("segredo"), std::string::npos);  // typed secrets are not logged by the dump
  Application->SetDialogDriver(&driver);
}

// An OK-only box has nothing to choose: the next answer stays for the box
// that asks something.
TEST_F(ScriptDriverTest, AnOkOnlyBoxTakesNoLine) {
  TScriptFileDriver d("message no\n", &log);
  Use(d);
  EXPECT_EQ(MessageDlg("CEP não encontrado!", TMsgDlgType::mtWarning, mbOK), mrOk);
  EXPECT_FALSE(d.Finished());
  EXPECT_EQ(MessageDlg("Deseja gravar os dados?", TMsgDlgType::mtConfirmation, mbYesNoCancel), mrNo);
  EXPECT_TRUE(d.Finished());
  EXPECT_TRUE(d.Errors().empty()) << d.Errors().front();
  EXPECT_NE(log.str().find("\"CEP não encontrado!\" -> OK"), std::string::npos) << log.str();
  Application->SetDialogDriver(&driver);
}

// The transcript holds a form's whole dump as it shows, a line for each
// control however long the dump, and no control character of a text acts.
TEST_F(ScriptDriverTest, TheTranscriptHoldsAFormsWholeDumpALineForEachControl) {
  TScriptFileDriver d(
      "form F_Login_Confirmacao\n"
      "  set Senha segredo\n"
      "  click B_OK\n"
      "end\n",
      &log);
  Use(d);
  std::unique_ptr<TF_Login> f(Create<TF_Login>(nullptr));
  constexpr int kCampos = 40;
  for (int i = 0; i < kCampos; ++i) New<TEdit>(f.get(), "Campo" + std::to_string(i), f.get());
  f->Usuario->SetText("a\x1B[2Jb");
  EXPECT_EQ(f->ShowModal(), mrOk);
  EXPECT_TRUE(d.Errors().empty()) << d.Errors().front();
  const std::string text = log.str();
  EXPECT_NE(text.find("\n  TEdit Usuario \"a\\x1B[2Jb\""), std::string::npos) << text;
  for (int i = 0; i < kCampos; ++i)
    EXPECT_NE(text.find("\n  TEdit Campo" + std::to_string(i) + " \"\""), std::string::npos) << i << "\n" << text;
  EXPECT_EQ(text.find('\x1B'), std::string::npos) << text;
  Application->SetDialogDriver(&driver);
}

// A message of several lines (a server's error with its detail and hint)
// is a line of the transcript for each of its lines, each under the
// dialog's head and whole up to the bound, the answer on the last; so is
// the box of an error of several lines an action raises. No line break of
// theirs starts a line of its own, and no control character acts.
TEST_F(ScriptDriverTest, EachLineOfAMessageIsALineOfTheTranscriptUnderItsHead) {
  TScriptFileDriver d(
      "message yes\n"
      "form *\n"
      "  click B_Falha\n"
      "  set Senha segredo\n"
      "  click B_OK\n"
      "end\n",
      &log);
  Use(d);
  const std::string a(700, 'a'), b(700, 'b'), c(60, 'c');
  const std::string forjada = "document 579008 (number 1002): printed and stored";
  EXPECT_EQ(MessageDlg(a + "\n" + b + "\r\n" + forjada + "\u202E" + c, TMsgDlgType::mtError, mbYesNo), mrYes);
  std::unique_ptr<TF_Login> f(Create<TF_Login>(nullptr));
  New<TSpeedButton>(f.get(), "B_Falha", f.get())->OnClick = [&](rtl::TObject*) {
    throw rtl::Exception("ORA-20001: recusada\r" + forjada + "\nHINT: " + c);
  };
  EXPECT_EQ(f->ShowModal(), mrOk);
  const std::string text = log.str();
  EXPECT_NE(text.find("message \"Erro\" \"" + a + "\"\nmessage \"Erro\" \"" + b + "\"\nmessage \"Erro\" \"" + forjada +
                      "\\u202E" + c + "\" -> Yes\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n> click B_Falha\nmessage \"QUELM\" \"ORA-20001: recusada\"\nmessage \"QUELM\" \"" + forjada +
                      "\"\nmessage \"QUELM\" \"HINT: " + c + ".\" -> OK\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("\n" + forjada), std::string::npos) << text;
  EXPECT_EQ(texto_mostrado::NadaAgeNoTerminal(text), "") << text;
  Application->SetDialogDriver(&driver);
}

TEST_F(ScriptDriverTest, MismatchesAreReportedAndAnsweredByDefault) {
  TScriptFileDriver d(
      "input nome\n"
      "form OutroForm\n"
      "end\n",
      &log);
  Use(d);
  // A yes/no box where the script has an input line: the default button.
  EXPECT_EQ(MessageDlg("Continuar?", TMsgDlgType::mtConfirmation, mbYesNo), mrYes);
  EXPECT_EQ(InputBox("Nome", "", ""), "nome");
  std::unique_ptr<TF_Login> f(Create<TF_Login>(nullptr));
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_FALSE(d.Finished());
  ASSERT_EQ(d.Errors().size(), 2u);
  EXPECT_EQ(d.Errors()[0], "no answer for message \"Confirmação\" \"Continuar?\"");
  EXPECT_EQ(d.Errors()[1], "no actions for form \"Login\" \"TF_Login\"");
  Application->SetDialogDriver(&driver);
}

TEST_F(ScriptDriverTest, FailedActionsAndAFormLeftOpenAreReported) {
  TScriptFileDriver d(
      "form *\n"
      "  click Inexistente\n"
      "  fly B_OK\n"
      "  set Usuario ANA\n"
      "end\n",
      &log);
  Use(d);
  std::unique_ptr<TF_Login> f(Create<TF_Login>(nullptr));
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_EQ(f->Usuario->Text(), "ANA");
  ASSERT_EQ(d.Errors().size(), 3u);
  EXPECT_EQ(d.Errors()[0], "line 2: The form F_Login_Confirmacao has no component named Inexistente");
  EXPECT_EQ(d.Errors()[1], "line 3: Unknown action \"fly B_OK\"");
  EXPECT_EQ(d.Errors()[2], "line 1: form \"Login\" \"TF_Login\" still open after its actions");
  Application->SetDialogDriver(&driver);
}

}  // namespace
