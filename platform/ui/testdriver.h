// A dialog driver for tests: answers are scripted in order, and everything
// shown is recorded in order (kind, caption, text, buttons, answer).
//
// Each dialog takes the next scripted answer when it is of its kind. A
// message box whose only button is OK needs no answer (it is answered OK
// when the next answer is of another kind). Any other dialog without its
// answer, and a modal form still open after its script, raise
// EUnscriptedDialog (and are recorded with Unscripted set).
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/dialogs.h"

namespace ui {

class EUnscriptedDialog : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
  std::string ClassName() const override { return "EUnscriptedDialog"; }
};

enum class TDialogKind { Message, Input, OpenFile, SaveFile, PrinterSetup, Print, Form };
std::string DialogKindName(TDialogKind k);  // "message", "input", "open", ...

struct TShownDialog {
  TDialogKind Kind = TDialogKind::Message;
  std::string Caption;  // message caption, input caption, dialog title, form caption
  std::string Text;     // message text, input prompt, file filter, form class name
  TMessageIcon Icon = TMessageIcon::None;
  std::vector<TModalResult> Buttons;
  std::string Answer;   // "Yes", the typed text, the chosen file, "cancel", the modal result
  bool Unscripted = false;
  // "message warning \"Mensagem\" \"Texto\" [Yes,No] -> Yes"
  std::string Str() const;
};

class TScriptedDialogDriver : public TDialogDriver {
 public:
  using TFormScript = std::function<void(TCustomForm&)>;

  // ---- Scripting (in the order the dialogs will appear) ----
  void Answer(TModalResult r);                 // the next message box
  void AnswerInput(const std::string& text);   // the next input box
  void CancelInput();
  void AnswerFile(const std::string& path);    // the next open or save dialog
  void AnswerFiles(const std::vector<std::string>& paths);
  void CancelFile();
  void AnswerPrinterSetup(TPrinterSetupResult r);
  void AnswerPrint(bool ok);
  // The next modal form; `name` ("" for any) is its Name or ClassName.
  void OnModal(const std::string& name, TFormScript script);
  // The next modal form, of class F (EUnscriptedDialog when it is not).
  template <class F, class S>
  void OnModal(S script);

  // ---- Reading back ----
  const std::vector<TShownDialog>& Shown() const { return shown_; }
  // Every shown dialog's Str(), one per line.
  std::string Transcript() const;
  // The texts of the message boxes shown, in order.
  std::vector<std::string> Messages() const;
  // Scripted answers not used yet.
  int Pending() const { return static_cast<int>(answers_.size()); }
  void Clear();

  // ---- TDialogDriver ----
  TModalResult MessageBox(const TMessageRequest& request) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  bool FileDialog(TFileDialogRequest& request) override;
  TPrinterSetupResult PrinterSetup(TPrinterSetupRequest& request) override;
  bool PrintDialog(TPrintDialogRequest& request) override;
  void RunModal(TCustomForm& form) override;

 private:
  struct Scripted {
    TDialogKind kind = TDialogKind::Message;
    TModalResult result = mrNone;
    bool ok = true;
    std::string text;
    std::vector<std::string> files;
    TPrinterSetupResult setup = TPrinterSetupResult::Cancel;
    std::string formName;
    TFormScript script;
  };
  // The next answer when it is of that kind (file answers serve both file
  // kinds), else null.
  const Scripted* Next(TDialogKind kind) const;
  void Pop() { answers_.pop_front(); }
  // A new answer of that kind, after the others.
  Scripted& Add(TDialogKind kind) {
    Scripted& a = answers_.emplace_back();
    a.kind = kind;
    return a;
  }
  [[noreturn]] void Unscripted(TShownDialog shown, const std::string& what);

  std::deque<Scripted> answers_;
  std::vector<TShownDialog> shown_;
};

template <class F, class S>
void TScriptedDialogDriver::OnModal(S script) {
  OnModal(std::string(), [script = std::move(script)](TCustomForm& form) {
    F* f = dynamic_cast<F*>(&form);
    if (f == nullptr) throw EUnscriptedDialog("modal form " + form.ClassName() + " is not of the scripted class");
    script(*f);
  });
}

}  // namespace ui
