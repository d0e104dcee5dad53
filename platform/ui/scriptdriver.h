// A dialog driver that takes its answers from a script, one per line, in the
// order the dialogs appear (the host program's unattended runs):
//
//   # a comment; blank lines are skipped
//   message yes                 answer a message box: ok cancel yes no abort
//                               retry ignore all yestoall notoall
//   input Some text             answer an input box (the rest of the line;
//                               quote it to keep blanks: input "  x ")
//   input-cancel
//   open /path/file.txt         answer an open dialog (save for a save dialog)
//   file-cancel                 cancel an open or save dialog
//   printer-setup print         print, preview or cancel
//   print ok                    the print dialog: ok or cancel
//   form F_Login                a modal form (its Name or class, or * for any),
//     set Usuario ANA           then action lines (ui::user::Perform) up to
//     click B_OK                "end"
//   end
//
// A message box whose only button is OK needs no line. Any other dialog
// whose line is of another kind, or that comes after the last line, is
// reported (Errors, and the log) and answered by default: the
// default button, cancel, or closing the form with mrCancel; the line stays
// for the next dialog. Every dialog is written to the log with its answer,
// and a modal form's dump when it is shown; the text typed into a password
// edit is logged as ***.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/ui/dialogs.h"

namespace ui {

// A script line the driver does not understand (with its line number).
class EScriptError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
  std::string ClassName() const override { return "EScriptError"; }
};

class TScriptFileDriver : public TDialogDriver {
 public:
  // EInOutError when the file cannot be read; EScriptError for a bad line.
  static TScriptFileDriver FromFile(const std::string& path, std::ostream* log = nullptr);
  // The script as text; `log` (optional) receives the transcript.
  // EScriptError for a line it does not understand.
  explicit TScriptFileDriver(const std::string& script, std::ostream* log = nullptr);

  const std::vector<std::string>& Errors() const { return errors_; }
  bool Finished() const;  // every line used
  // The lines no dialog used, each "line N: <its text>" (a form line with
  // its actions counted as one).
  std::vector<std::string> Unused() const;

  TModalResult MessageBox(const TMessageRequest& request) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  bool FileDialog(TFileDialogRequest& request) override;
  TPrinterSetupResult PrinterSetup(TPrinterSetupRequest& request) override;
  bool PrintDialog(TPrintDialogRequest& request) override;
  void RunModal(TCustomForm& form) override;

 private:
  struct Line {
    int number;
    std::string verb;
    std::string arg;
    std::vector<std::pair<int, std::string>> actions;  // form: its action lines
  };
  void Parse(const std::string& script);
  const Line* Next(const std::string& verb) const;
  // A dialog as the transcript names it.
  struct Shown;
  // An error, `head` then `text`: kept (Errors) and written to the log
  // after "error: ", a line for each line of the text, each under the head.
  void Report(const std::string& head, const std::string& text = {});
  void Report(const std::string& before, const Shown& dialog, const std::string& after = {});
  // The log's lines for `text`, each under `head`; a dialog's under its
  // head, `after` (what came of it) on its last line.
  void Log(const std::string& head, const std::string& text = {});
  void Log(const Shown& dialog, const std::string& after);

  std::vector<Line> lines_;
  size_t next_ = 0;
  std::vector<std::string> errors_;
  std::ostream* log_ = nullptr;
};

}  // namespace ui
