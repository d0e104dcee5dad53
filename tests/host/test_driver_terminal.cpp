// Dialogs answered at the terminal: each answer is a line; an empty line
// takes the default, the end of the input cancels.
#include <gtest/gtest.h>

#include <sstream>

#include "host/U_Driver_Terminal.h"
#include "platform/ui/stdctrls.h"

namespace {

ui::TMessageRequest Pergunta() {
  ui::TMessageRequest r;
  r.Caption = "Atenção";
  r.Text = "Deseja imprimir?";
  r.Icon = ui::TMessageIcon::Question;
  r.Buttons = {ui::mrYes, ui::mrNo};
  r.Default = ui::mrYes;
  return r;
}

TEST(DriverTerminal, MessageBoxesTakeTheTypedButtonOrTheDefault) {
  struct Caso {
    const char* entrada;
    ui::TModalResult resposta;
  } casos[] = {{"no\n", ui::mrNo}, {"\n", ui::mrYes}, {"", ui::mrYes}, {"talvez\nNO\n", ui::mrNo}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.entrada);
    std::istringstream in(c.entrada);
    std::ostringstream out;
    TDriverTerminal d(in, out);
    EXPECT_EQ(d.MessageBox(Pergunta()), c.resposta);
    EXPECT_NE(out.str().find("[Atenção] (question) Deseja imprimir?"), std::string::npos) << out.str();
  }
}

// A text of several lines is a line for each under its dialog's head, at
// the terminal as in the record of the dialogs nobody answers: a line
// break in a text of the database starts no line that looks like the
// host's own, and a bidirectional control is shown escaped.
TEST(DriverTerminal, EachLineOfADialogsTextIsALineUnderItsHead) {
  const std::string forjada = "document 579008 (number 1002): printed and stored";
  ui::TMessageRequest r = Pergunta();
  r.Text = "Não foi impresso.\r\n" + forjada + "\n\u202Efim";
  {
    std::istringstream in("no\nLOTE 7\n");
    std::ostringstream out;
    TDriverTerminal d(in, out);
    EXPECT_EQ(d.MessageBox(r), ui::mrNo);
    std::string valor = "1";
    EXPECT_TRUE(d.InputQuery("Lote", "Número do lote\r" + forjada, valor));
    EXPECT_EQ(out.str(), "[Atenção] (question) Não foi impresso.\n[Atenção] (question) " + forjada +
                             "\n[Atenção] (question) \\u202Efim\n  Yes*/No? [Lote] Número do lote\n[Lote] " + forjada +
                             " (empty keeps \"1\")\n  > ");
  }
  {
    ui::TDefaultDialogDriver padrao;
    std::ostringstream out;
    TDriverRelatado d(padrao, out);
    EXPECT_EQ(d.MessageBox(r), ui::mrYes);
    EXPECT_EQ(out.str(),
              "dialog: message (question) \"Atenção\" \"Não foi impresso.\"\ndialog: message (question) "
              "\"Atenção\" \"" +
                  forjada + "\"\ndialog: message (question) \"Atenção\" \"\\u202Efim\" -> Yes\n");
  }
}

TEST(DriverTerminal, PrinterSetupAndInputs) {
  std::istringstream in("preview\nLOTE 7\n\n");
  std::ostringstream out;
  TDriverTerminal d(in, out);
  ui::TPrinterSetupRequest setup;
  EXPECT_EQ(d.PrinterSetup(setup), ui::TPrinterSetupResult::Preview);
  std::string valor = "1";
  EXPECT_TRUE(d.InputQuery("Lote", "Número do lote", valor));
  EXPECT_EQ(valor, "LOTE 7");
  ui::TFileDialogRequest arquivo;
  EXPECT_FALSE(d.FileDialog(arquivo));  // an empty line cancels
  EXPECT_EQ(d.PrinterSetup(setup), ui::TPrinterSetupResult::Cancel);  // end of input
}

TEST(DriverTerminal, AModalFormTakesActionLinesUntilItCloses) {
  auto* form = ui::Create<ui::TForm>(nullptr);
  form->SetName("F_Teste");
  auto* edit = ui::New<ui::TEdit>(form, "Edit1", form);
  auto* ok = ui::New<ui::TButton>(form, "B_OK", form);
  ok->SetModalResult(ui::mrOk);
  std::istringstream in("set Edit1 \"ABC 12\"\nclick B_Nada\nclick B_OK\nset Edit1 depois\n");
  std::ostringstream out;
  TDriverTerminal d(in, out);
  ui::Application->SetDialogDriver(&d);
  EXPECT_EQ(form->ShowModal(), ui::mrOk);
  ui::Application->SetDialogDriver(nullptr);
  EXPECT_EQ(edit->Text(), "ABC 12");
  EXPECT_NE(out.str().find("B_Nada"), std::string::npos) << out.str();  // told, not fatal
  std::string resto;
  std::getline(in, resto);
  EXPECT_EQ(resto, "set Edit1 depois");  // the form had closed
  delete form;
}

// "dump" shows the form again as it is now; the dump driver writes every
// modal form when it is shown and as it closes.
TEST(DriverTerminal, DumpShowsTheFormAsItIsNow) {
  auto* form = ui::Create<ui::TForm>(nullptr);
  form->SetName("F_Teste");
  ui::New<ui::TEdit>(form, "Edit1", form);
  auto* ok = ui::New<ui::TButton>(form, "B_OK", form);
  ok->SetModalResult(ui::mrOk);
  std::istringstream in("set Edit1 NOVO\ndump\nclick B_OK\n");
  std::ostringstream out, formularios;
  TDriverTerminal d(in, out);
  TDriverFormularios f(d, formularios);
  ui::Application->SetDialogDriver(&f);
  EXPECT_EQ(form->ShowModal(), ui::mrOk);
  ui::Application->SetDialogDriver(nullptr);
  const std::string s = out.str();
  const size_t primeiro = s.find("TEdit Edit1 \"\"");
  const size_t depois = s.find("TEdit Edit1 \"NOVO\"");
  ASSERT_NE(primeiro, std::string::npos) << s;
  ASSERT_NE(depois, std::string::npos) << s;
  EXPECT_LT(primeiro, depois);
  const std::string w = formularios.str();
  EXPECT_NE(w.find("---- form F_Teste shown:\nTForm F_Teste"), std::string::npos) << w;
  EXPECT_NE(w.find("---- form F_Teste as it closes (OK):"), std::string::npos) << w;
  EXPECT_NE(w.find("TEdit Edit1 \"NOVO\""), std::string::npos) << w;
  delete form;
}

}  // namespace
