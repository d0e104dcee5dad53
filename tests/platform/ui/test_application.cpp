// The application's exception route and the dialogs through the driver.
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "platform/db/session.h"
#include "tests/platform/ui/ui_fixture.h"

namespace {

using namespace ui;

class ApplicationTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    f.reset(Create<TForm>(nullptr));
    f->SetName("F_Teste");
    button = New<TButton>(f.get(), "Button1", f.get());
    f->Show();
  }
  void TearDown() override {
    f.reset();
    UiTest::TearDown();
  }
  std::unique_ptr<TForm> f;
  TButton* button = nullptr;
};

TEST_F(ApplicationTest, OnExceptionGetsEveryHandlerExceptionButTheSilentAbort) {
  std::vector<std::string> seen;
  Application->OnException = [&](rtl::TObject* sender, const rtl::Exception& e) {
    seen.push_back(e.ClassName() + ":" + e.Message + "@" + dynamic_cast<rtl::TComponent*>(sender)->Name());
    if (auto* db = dynamic_cast<const db::EDBEngineError*>(&e)) seen.push_back("ora " + rtl::IntToStr(db->ErrorCode));
  };
  const std::function<void()> raisers[] = {
      [] { throw rtl::Exception("Erro simples"); },
      [] { rtl::Abort(); },
      [] { throw db::EDBEngineError("Key violation.\nORA-00001: unique constraint", 1, "ORA-00001"); },
      [] { throw std::runtime_error("falha da biblioteca"); },
  };
  for (const auto& raise : raisers) {
    button->OnClick = [raise](rtl::TObject*) { raise(); };
    EXPECT_TRUE(user::Click(button));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Exception:Erro simples@Button1",
                                            "EDBEngineError:Key violation.\nORA-00001: unique constraint@Button1",
                                            "ora 1", "Exception:falha da biblioteca@Button1"}));
  EXPECT_TRUE(driver.Shown().empty());
}

TEST_F(ApplicationTest, WithoutAHandlerTheErrorIsShownInAMessageBox) {
  button->OnClick = [](rtl::TObject*) { throw rtl::Exception("Falhou"); };
  user::Click(button);
  button->OnClick = [](rtl::TObject*) { throw rtl::Exception("Falhou de novo!"); };
  user::Click(button);
  EXPECT_EQ(driver.Transcript(),
            "message error \"QUELM\" \"Falhou.\" [OK] -> OK\n"
            "message error \"QUELM\" \"Falhou de novo!\" [OK] -> OK\n");
}

TEST_F(ApplicationTest, AnExceptionOfTheHandlerItselfIsShown) {
  Application->OnException = [](rtl::TObject*, const rtl::Exception& e) {
    throw rtl::Exception("tradução falhou: " + e.Message);
  };
  button->OnClick = [](rtl::TObject*) { throw rtl::Exception("ORA-1"); };
  user::Click(button);
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"tradução falhou: ORA-1."});
}

// An error that cannot be shown either (the handler and the message box
// fail) is written to std::cerr, where the host routes its error output.
TEST_F(ApplicationTest, AnErrorThatCannotBeShownGoesToStdCerr) {
  struct TFalha : TDefaultDialogDriver {
    TModalResult MessageBox(const TMessageRequest&) override { throw rtl::Exception("sem tela"); }
  } falha;
  Application->SetDialogDriver(&falha);
  struct TCaso {
    const char* nome;
    TExceptionEvent tratador;
    std::string escrito;
  };
  const TCaso casos[] = {
      {"the handler fails and so does its box",
       [](rtl::TObject*, const rtl::Exception& e) { throw rtl::Exception("tradução falhou: " + e.Message); },
       "unhandled exception: tradução falhou: ORA-1\n"},
      {"the handler fails with a library error",
       [](rtl::TObject*, const rtl::Exception&) { throw std::runtime_error("falha da biblioteca"); },
       "unhandled exception: falha da biblioteca\n"},
      {"the handler fails with something else", [](rtl::TObject*, const rtl::Exception&) { throw 7; },
       "unhandled exception\n"},
  };
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.nome);
    Application->OnException = c.tratador;
    button->OnClick = [](rtl::TObject*) { throw rtl::Exception("ORA-1"); };
    std::ostringstream erros;
    std::streambuf* antes = std::cerr.rdbuf(erros.rdbuf());
    user::Click(button);
    std::cerr.rdbuf(antes);
    EXPECT_EQ(erros.str(), c.escrito);
  }
  Application->SetDialogDriver(&driver);
}

TEST_F(ApplicationTest, CodeCallingAHandlerDirectlySeesTheException) {
  button->OnClick = [](rtl::TObject*) { throw rtl::Exception("direto"); };
  EXPECT_THROW(button->Click(), rtl::Exception);
}

// Answers every message box with its default button and keeps the request.
struct DefaultAnswer : TDefaultDialogDriver {
  TMessageRequest last;
  TModalResult MessageBox(const TMessageRequest& r) override {
    last = r;
    return r.Default;
  }
};

TEST_F(ApplicationTest, MessageBoxFlagsGiveButtonsIconAndDefault) {
  struct Case {
    unsigned flags;
    std::vector<TModalResult> buttons;
    TMessageIcon icon;
    TModalResult answer;
  };
  const Case cases[] = {
      {MB_OK, {mrOk}, TMessageIcon::None, IDOK},
      {MB_OKCANCEL | MB_ICONINFORMATION, {mrOk, mrCancel}, TMessageIcon::Information, IDOK},
      {MB_YESNO | MB_ICONQUESTION, {mrYes, mrNo}, TMessageIcon::Question, IDYES},
      {MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2, {mrYes, mrNo, mrCancel}, TMessageIcon::Warning, IDNO},
      {MB_ABORTRETRYIGNORE | MB_ICONERROR | MB_DEFBUTTON3, {mrAbort, mrRetry, mrIgnore}, TMessageIcon::Error, IDIGNORE},
      {MB_RETRYCANCEL | MB_DEFBUTTON3, {mrRetry, mrCancel}, TMessageIcon::None, IDCANCEL},
  };
  DefaultAnswer d;
  Application->SetDialogDriver(&d);
  for (const auto& c : cases) {
    EXPECT_EQ(Application->MessageBox("T", "C", c.flags), c.answer);
    EXPECT_EQ(d.last.Buttons, c.buttons);
    EXPECT_EQ(d.last.Icon, c.icon);
    EXPECT_EQ(d.last.Caption, "C");
  }
  Application->SetDialogDriver(&driver);
}

TEST_F(ApplicationTest, DialogsAreRecordedInOrderWithTheirAnswers) {
  driver.Answer(mrNo);
  driver.AnswerInput("5,00%");
  driver.CancelInput();
  driver.AnswerFile("/tmp/anexo.pdf");
  driver.AnswerPrinterSetup(TPrinterSetupResult::Preview);
  driver.AnswerPrint(false);
  EXPECT_EQ(MessageDlg("Deseja excluir registro?", TMsgDlgType::mtConfirmation, mbYesNo), mrNo);
  EXPECT_EQ(InputBox("Condições Especiais", "", "x"), "5,00%");
  EXPECT_EQ(InputBox("Valor Final", "Valor", "padrão"), "padrão");
  ShowMessage("Gravado.");
  auto* open = New<TOpenDialog>(f.get(), "OpenDialog1");
  open->SetFilter("|*.txt||*.pdf");
  EXPECT_TRUE(open->Execute());
  EXPECT_EQ(open->FileName(), "/tmp/anexo.pdf");
  TPrinterSetupRequest setup;
  setup.Caption = "Configurar impressora";
  EXPECT_EQ(PrinterSetup(setup), TPrinterSetupResult::Preview);
  auto* print = New<TPrintDialog>(f.get(), "PrintDialog1");
  EXPECT_FALSE(print->Execute());
  EXPECT_EQ(driver.Transcript(),
            "message question \"Confirmação\" \"Deseja excluir registro?\" [Yes,No] -> No\n"
            "input \"Condições Especiais\" \"\" -> \"5,00%\"\n"
            "input \"Valor Final\" \"Valor\" -> cancel\n"
            "message \"QUELM\" \"Gravado.\" [OK] -> OK\n"
            "open \"\" \"|*.txt||*.pdf\" -> \"/tmp/anexo.pdf\"\n"
            "printer-setup \"Configurar impressora\" \"\" -> preview\n"
            "print \"\" \"\" -> cancel\n");
}

TEST_F(ApplicationTest, AChoiceWithoutAnAnswerIsAnError) {
  EXPECT_THROW(MessageDlg("Sim ou não?", TMsgDlgType::mtConfirmation, mbYesNo), EUnscriptedDialog);
  driver.AnswerInput("wrong kind");
  EXPECT_THROW(MessageDlg("Sim ou não?", TMsgDlgType::mtConfirmation, mbYesNo), EUnscriptedDialog);
  driver.Clear();
  driver.Answer(mrCancel);
  EXPECT_THROW(MessageDlg("Sim ou não?", TMsgDlgType::mtConfirmation, mbYesNo), EUnscriptedDialog);
  EXPECT_TRUE(driver.Shown().back().Unscripted);
}

TEST_F(ApplicationTest, HourGlassRestoresTheCursorAlsoOnFailure) {
  Screen->SetCursor(crArrow);
  try {
    THourGlass hg;
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    throw rtl::Exception("falha na pesquisa");
  } catch (const rtl::Exception&) {
  }
  EXPECT_EQ(Screen->Cursor(), crArrow);
}

TEST_F(ApplicationTest, HandleCreationAndClipboard) {
  Application->CreateHandle();
  EXPECT_TRUE(Application->HandleAllocated());
  Clipboard().SetAsText("****** Mensagem Exibida ******\r\n");
  EXPECT_EQ(Clipboard().AsText(), "****** Mensagem Exibida ******\r\n");
}

}  // namespace
