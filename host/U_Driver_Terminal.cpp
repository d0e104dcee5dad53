#include "host/U_Driver_Terminal.h"

#include <istream>
#include <ostream>

#include "platform/rtl/shown_text.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dump.h"
#include "platform/ui/user.h"

namespace {

std::string Icone(ui::TMessageIcon icon) {
  const std::string nome = ui::MessageIconName(icon);
  return nome.empty() ? std::string() : " (" + nome + ")";
}

std::string Setup(ui::TPrinterSetupResult r) {
  switch (r) {
    case ui::TPrinterSetupResult::Print: return "print";
    case ui::TPrinterSetupResult::Preview: return "preview";
    case ui::TPrinterSetupResult::Cancel: break;
  }
  return "cancel";
}

}  // namespace

bool TDriverTerminal::Linha(const std::string& pergunta, std::string& resposta) {
  saida_ << pergunta << std::flush;
  if (!std::getline(entrada_, resposta)) {
    saida_ << "\n";
    return false;
  }
  resposta = rtl::Trim(resposta);
  return true;
}

ui::TModalResult TDriverTerminal::MessageBox(const ui::TMessageRequest& r) {
  saida_ << rtl::ShownLines("[" + rtl::ShownLine(r.Caption) + "]" + Icone(r.Icon) + " ", r.Text);
  std::string botoes;
  for (ui::TModalResult b : r.Buttons)
    botoes += (botoes.empty() ? "" : "/") + ui::ModalResultName(b) + (b == r.Default ? "*" : "");
  while (true) {
    std::string resposta;
    if (!Linha("  " + botoes + "? ", resposta) || resposta.empty()) return r.Default;
    for (ui::TModalResult b : r.Buttons)
      if (rtl::SameText(resposta, ui::ModalResultName(b))) return b;
    saida_ << "  answer one of " << botoes << " (* is the default)\n";
  }
}

bool TDriverTerminal::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  saida_ << rtl::ShownLines("[" + rtl::ShownLine(caption) + "] ", prompt,
                            " (empty keeps \"" + rtl::ShownLine(value) + "\")");
  std::string resposta;
  if (!Linha("  > ", resposta)) return false;
  if (!resposta.empty()) value = resposta;
  return true;
}

bool TDriverTerminal::FileDialog(ui::TFileDialogRequest& r) {
  saida_ << "[" << rtl::ShownLine(r.Title) << "] " << (r.Kind == ui::TFileDialogKind::Save ? "save as" : "open") << " ("
         << rtl::ShownLine(r.Filter) << "; empty cancels)\n";
  std::string resposta;
  if (!Linha("  file: ", resposta) || resposta.empty()) return false;
  r.FileName = resposta;
  r.Files = {resposta};
  return true;
}

ui::TPrinterSetupResult TDriverTerminal::PrinterSetup(ui::TPrinterSetupRequest& r) {
  saida_ << "[" << rtl::ShownLine(r.Caption) << "] printer setup\n";
  while (true) {
    std::string resposta;
    if (!Linha(r.PreviewOffered ? "  print*/preview/cancel? " : "  print*/cancel? ", resposta))
      return ui::TPrinterSetupResult::Cancel;
    if (resposta.empty() || rtl::SameText(resposta, "print")) return ui::TPrinterSetupResult::Print;
    if (r.PreviewOffered && rtl::SameText(resposta, "preview")) return ui::TPrinterSetupResult::Preview;
    if (rtl::SameText(resposta, "cancel")) return ui::TPrinterSetupResult::Cancel;
  }
}

bool TDriverTerminal::PrintDialog(ui::TPrintDialogRequest& r) {
  saida_ << "print to " << (r.Printer.empty() ? "the default printer" : rtl::ShownLine(r.Printer)) << "\n";
  while (true) {
    std::string resposta;
    if (!Linha("  ok*/cancel? ", resposta)) return false;
    if (resposta.empty() || rtl::SameText(resposta, "ok")) return true;
    if (rtl::SameText(resposta, "cancel")) return false;
  }
}

void TDriverTerminal::RunModal(ui::TCustomForm& form) {
  saida_ << ui::Dump(form) << "\n";
  saida_ << "actions on " << form.Name()
         << " (set NAME TEXT, click NAME, key KEYS, ...; dump shows the form; end leaves it):\n";
  while (!form.ModalDone() && form.ModalResult() == ui::mrNone) {
    std::string acao;
    if (!Linha("  > ", acao) || rtl::SameText(acao, "end")) return;
    if (acao.empty()) continue;
    if (rtl::SameText(acao, "dump")) {
      saida_ << ui::Dump(form) << "\n";
      continue;
    }
    try {
      if (!ui::user::Perform(form, acao)) saida_ << "  could not " << acao << "\n";
    } catch (const rtl::Exception& e) {
      saida_ << rtl::ShownLines("  ", e.Message);
    }
  }
}

// ---- TDriverRelatado ------------------------------------------------------------------
// Each dialog a line, its texts quoted as a dump quotes them (no control
// character acts); a text of several lines a line for each, under the
// dialog's head, what came of it on the last; each line cut to its bound.

ui::TModalResult TDriverRelatado::MessageBox(const ui::TMessageRequest& r) {
  const ui::TModalResult resposta = driver_.MessageBox(r);
  saida_ << rtl::ShownLines("dialog: message" + Icone(r.Icon) + " " + ui::DumpQuote(r.Caption) + " ", r.Text,
                            " -> " + ui::ModalResultName(resposta), rtl::TShownAs::Quoted);
  return resposta;
}

bool TDriverRelatado::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  const bool ok = driver_.InputQuery(caption, prompt, value);
  saida_ << rtl::ShownLines("dialog: input " + ui::DumpQuote(caption) + " ", prompt,
                            " -> " + (ok ? ui::DumpQuote(value) : std::string("cancel")), rtl::TShownAs::Quoted);
  return ok;
}

bool TDriverRelatado::FileDialog(ui::TFileDialogRequest& r) {
  const bool ok = driver_.FileDialog(r);
  saida_ << rtl::ShownLines("dialog: file ", r.Title, " -> " + (ok ? ui::DumpQuote(r.FileName) : "cancel"),
                            rtl::TShownAs::Quoted);
  return ok;
}

ui::TPrinterSetupResult TDriverRelatado::PrinterSetup(ui::TPrinterSetupRequest& r) {
  const ui::TPrinterSetupResult resposta = driver_.PrinterSetup(r);
  saida_ << rtl::ShownLines("dialog: printer-setup ", r.Caption, " -> " + Setup(resposta), rtl::TShownAs::Quoted);
  return resposta;
}

bool TDriverRelatado::PrintDialog(ui::TPrintDialogRequest& r) {
  const bool ok = driver_.PrintDialog(r);
  saida_ << "dialog: print -> " << (ok ? "ok" : "cancel") << "\n";
  return ok;
}

void TDriverRelatado::RunModal(ui::TCustomForm& form) {
  saida_ << rtl::ShownLines("dialog: form ", form.Caption(), " " + form.ClassName(), rtl::TShownAs::Quoted);
  driver_.RunModal(form);
}

// ---- TDriverFormularios ------------------------------------------------------------------

void TDriverFormularios::RunModal(ui::TCustomForm& form) {
  saida_ << "---- form " << form.Name() << " shown:\n" << ui::Dump(form) << "\n";
  driver_.RunModal(form);
  saida_ << "---- form " << form.Name() << " as it closes (" << ui::ModalResultName(form.ModalResult()) << "):\n"
         << ui::Dump(form) << "\n";
}
