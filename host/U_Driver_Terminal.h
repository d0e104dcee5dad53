// Dialogs answered by the user at a terminal: each dialog is written to the
// output and its answer read from the input, one line. An empty line takes
// the default (the default button; print for the printer setup); the end of
// the input cancels what is left. Every text a dialog holds is written as
// a terminal shows it (rtl::ShownLines): none of its bytes acts there, each
// of its lines is a line under the dialog's head (none of them looks like
// the host's own), and no line passes the bound.
#pragma once

#include <iosfwd>

#include "platform/ui/dialogs.h"

class TDriverTerminal : public ui::TDialogDriver {
 public:
  TDriverTerminal(std::istream& entrada, std::ostream& saida) : entrada_(entrada), saida_(saida) {}

  ui::TModalResult MessageBox(const ui::TMessageRequest& request) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  bool FileDialog(ui::TFileDialogRequest& request) override;
  ui::TPrinterSetupResult PrinterSetup(ui::TPrinterSetupRequest& request) override;
  bool PrintDialog(ui::TPrintDialogRequest& request) override;
  // Shows the form's dump, then reads action lines (ui::user::Perform:
  // "set Edit1 text", "click B_OK", ...) until the form closes; "dump" shows
  // the form again as it is now; "end" or the end of the input leaves it.
  void RunModal(ui::TCustomForm& form) override;

 private:
  bool Linha(const std::string& pergunta, std::string& resposta);
  std::istream& entrada_;
  std::ostream& saida_;
};

// Every dialog of another driver also written to a stream, with its answer
// (the host's record of what was asked when nobody answers).
class TDriverRelatado : public ui::TDialogDriver {
 public:
  TDriverRelatado(ui::TDialogDriver& driver, std::ostream& saida) : driver_(driver), saida_(saida) {}

  ui::TModalResult MessageBox(const ui::TMessageRequest& request) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  bool FileDialog(ui::TFileDialogRequest& request) override;
  ui::TPrinterSetupResult PrinterSetup(ui::TPrinterSetupRequest& request) override;
  bool PrintDialog(ui::TPrintDialogRequest& request) override;
  void RunModal(ui::TCustomForm& form) override;

 private:
  ui::TDialogDriver& driver_;
  std::ostream& saida_;
};

// Every modal form of another driver's dialogs also written to a stream as
// text (ui::Dump) when it is shown and as it is when it closes, each under
// a heading line.
class TDriverFormularios : public ui::TDialogDriver {
 public:
  TDriverFormularios(ui::TDialogDriver& driver, std::ostream& saida) : driver_(driver), saida_(saida) {}

  ui::TModalResult MessageBox(const ui::TMessageRequest& request) override { return driver_.MessageBox(request); }
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override {
    return driver_.InputQuery(caption, prompt, value);
  }
  bool FileDialog(ui::TFileDialogRequest& request) override { return driver_.FileDialog(request); }
  ui::TPrinterSetupResult PrinterSetup(ui::TPrinterSetupRequest& request) override {
    return driver_.PrinterSetup(request);
  }
  bool PrintDialog(ui::TPrintDialogRequest& request) override { return driver_.PrintDialog(request); }
  void RunModal(ui::TCustomForm& form) override;

 private:
  ui::TDialogDriver& driver_;
  std::ostream& saida_;
};
