/*
 * Stands in for the user in tests by answering dialogs from a prepared script and recording each
 * one shown. Each dialog method fills a TShownDialog from the request, looks at the front answer
 * through Next, copies what it needs, removes the answer with Pop and stores the record in shown_.
 * Answers must therefore be scripted in the order in which the dialogs appear. A dialog without a
 * fitting answer is recorded and then raises EUnscriptedDialog. Transcript and Messages read the
 * records back.
 */
#include "platform/ui/testdriver.h"

#include <algorithm>

#include "platform/rtl/sysutils.h"
#include "platform/ui/dump.h"

namespace ui {

std::string DialogKindName(TDialogKind k) {
  switch (k) {
    case TDialogKind::Message: return "message";
    case TDialogKind::Input: return "input";
    case TDialogKind::OpenFile: return "open";
    case TDialogKind::SaveFile: return "save";
    case TDialogKind::PrinterSetup: return "printer-setup";
    case TDialogKind::Print: return "print";
    case TDialogKind::Form: return "form";
  }
  return {};
}

// Gives one line of the transcript: kind, icon if there is one, quoted caption and text, the
// buttons in brackets if there are some, and the answer. Tests that compare transcripts depend on
// this format.
std::string TShownDialog::Str() const {
  std::string s = DialogKindName(Kind);
  const std::string icon = MessageIconName(Icon);
  if (!icon.empty()) s += " " + icon;
  s += " " + DumpQuote(Caption) + " " + DumpQuote(Text);
  if (!Buttons.empty()) {
    s += " [";
    for (size_t i = 0; i < Buttons.size(); ++i) {
      if (i > 0) s += ",";
      s += ModalResultName(Buttons[i]);
    }
    s += "]";
  }
  s += " -> " + Answer;
  return s;
}

// ---- Scripting ------------------------------------------------------------------------

void TScriptedDialogDriver::Answer(TModalResult r) { Add(TDialogKind::Message).result = r; }

void TScriptedDialogDriver::AnswerInput(const std::string& text) { Add(TDialogKind::Input).text = text; }

void TScriptedDialogDriver::CancelInput() { Add(TDialogKind::Input).ok = false; }

void TScriptedDialogDriver::AnswerFile(const std::string& path) { AnswerFiles({path}); }

void TScriptedDialogDriver::AnswerFiles(const std::vector<std::string>& paths) {
  // One kind of answer serves both open and save dialogs, see Next. An empty list of paths has the
  // same effect as CancelFile.
  Add(TDialogKind::OpenFile).files = paths;
}

void TScriptedDialogDriver::CancelFile() { Add(TDialogKind::OpenFile).ok = false; }

void TScriptedDialogDriver::AnswerPrinterSetup(TPrinterSetupResult r) { Add(TDialogKind::PrinterSetup).setup = r; }

void TScriptedDialogDriver::AnswerPrint(bool ok) { Add(TDialogKind::Print).ok = ok; }

// An empty name fits whichever form comes next. The script runs inside RunModal and has to close
// the form or set its modal result.
void TScriptedDialogDriver::OnModal(const std::string& name, TFormScript script) {
  Scripted& a = Add(TDialogKind::Form);
  a.formName = name;
  a.script = std::move(script);
}

// ---- Reading back ---------------------------------------------------------------------

std::string TScriptedDialogDriver::Transcript() const {
  std::string s;
  for (const auto& d : shown_) s += d.Str() + "\n";
  return s;
}

std::vector<std::string> TScriptedDialogDriver::Messages() const {
  std::vector<std::string> out;
  for (const auto& d : shown_)
    if (d.Kind == TDialogKind::Message) out.push_back(d.Text);
  return out;
}

// Drops unused answers as well as records, so nothing carries over into the next part of a test.
void TScriptedDialogDriver::Clear() {
  answers_.clear();
  shown_.clear();
}

// Looks only at the front and removes nothing. An answer of another kind there is not skipped:
// with an input answer in front, a message box gets nullptr. The pointer is good only until Pop.
const TScriptedDialogDriver::Scripted* TScriptedDialogDriver::Next(TDialogKind kind) const {
  if (answers_.empty()) return nullptr;
  if (kind == TDialogKind::SaveFile) kind = TDialogKind::OpenFile;
  return answers_.front().kind == kind ? &answers_.front() : nullptr;
}

void TScriptedDialogDriver::Unscripted(TShownDialog shown, const std::string& what) {
  shown.Unscripted = true;
  shown.Answer = "unscripted";
  // The record is stored before the throw, so the transcript also shows the dialog that ended the
  // run.
  shown_.push_back(std::move(shown));
  throw EUnscriptedDialog("No scripted answer for " + what);
}

// ---- TDialogDriver ----------------------------------------------------------------------

TModalResult TScriptedDialogDriver::MessageBox(const TMessageRequest& request) {
  TShownDialog d;
  d.Kind = TDialogKind::Message;
  d.Caption = request.Caption;
  d.Text = request.Text;
  d.Icon = request.Icon;
  d.Buttons = request.Buttons;
  if (const Scripted* a = Next(TDialogKind::Message)) {
    // Copied because Pop removes the entry that a points to.
    const TModalResult r = a->result;
    if (std::find(request.Buttons.begin(), request.Buttons.end(), r) == request.Buttons.end()) {
      // An answer that names a button the box does not have is used up too, so it is not offered
      // to the next dialog.
      Pop();
      Unscripted(d, "the message box \"" + request.Text + "\" (the answer " + ModalResultName(r) +
                        " is none of its buttons)");
    }
    Pop();
    d.Answer = ModalResultName(r);
    shown_.push_back(std::move(d));
    return r;
  }
  // A box with one button leaves no choice, so it needs no scripted answer. This is reached only
  // if the front answer is not for a message box, and that answer stays in place.
  if (request.Buttons.size() == 1) {
    d.Answer = ModalResultName(request.Buttons.front());
    shown_.push_back(std::move(d));
    return request.Buttons.front();
  }
  Unscripted(d, "the message box \"" + request.Text + "\"");
}

bool TScriptedDialogDriver::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  TShownDialog d;
  d.Kind = TDialogKind::Input;
  d.Caption = caption;
  d.Text = prompt;
  const Scripted* a = Next(TDialogKind::Input);
  // Unscripted always throws, so a is not null below this line. The other dialog methods rely on
  // this too.
  if (a == nullptr) Unscripted(d, "the input box \"" + caption + "\"");
  const bool ok = a->ok;
  // On cancel the caller's value stays as it was.
  if (ok) value = a->text;
  Pop();
  d.Answer = ok ? DumpQuote(value) : "cancel";
  shown_.push_back(std::move(d));
  return ok;
}

bool TScriptedDialogDriver::FileDialog(TFileDialogRequest& request) {
  TShownDialog d;
  d.Kind = request.Kind == TFileDialogKind::Save ? TDialogKind::SaveFile : TDialogKind::OpenFile;
  d.Caption = request.Title;
  d.Text = request.Filter;
  const Scripted* a = Next(d.Kind);
  if (a == nullptr) Unscripted(d, "the file dialog \"" + request.Title + "\"");
  // An answer without files counts as cancel, which also keeps front() below from being called on
  // an empty list. On cancel the request is left unchanged.
  const bool ok = a->ok && !a->files.empty();
  if (ok) {
    request.FileName = a->files.front();
    request.Files = a->files;
  }
  Pop();
  d.Answer = ok ? DumpQuote(request.FileName) : "cancel";
  shown_.push_back(std::move(d));
  return ok;
}

TPrinterSetupResult TScriptedDialogDriver::PrinterSetup(TPrinterSetupRequest& request) {
  TShownDialog d;
  d.Kind = TDialogKind::PrinterSetup;
  d.Caption = request.Caption;
  d.Text = request.Printer;
  const Scripted* a = Next(TDialogKind::PrinterSetup);
  if (a == nullptr) Unscripted(d, "the printer setup");
  const TPrinterSetupResult r = a->setup;
  Pop();
  d.Answer = r == TPrinterSetupResult::Print ? "print" : r == TPrinterSetupResult::Preview ? "preview" : "cancel";
  shown_.push_back(std::move(d));
  return r;
}

bool TScriptedDialogDriver::PrintDialog(TPrintDialogRequest& request) {
  TShownDialog d;
  d.Kind = TDialogKind::Print;
  d.Text = request.Printer;
  const Scripted* a = Next(TDialogKind::Print);
  if (a == nullptr) Unscripted(d, "the print dialog");
  const bool ok = a->ok;
  Pop();
  d.Answer = ok ? "ok" : "cancel";
  shown_.push_back(std::move(d));
  return ok;
}

void TScriptedDialogDriver::RunModal(TCustomForm& form) {
  TShownDialog d;
  d.Kind = TDialogKind::Form;
  d.Caption = form.Caption();
  d.Text = form.ClassName();
  const Scripted* a = Next(TDialogKind::Form);
  // A form answer fits by instance name or by class name, so a script can aim at one form or at a
  // whole class.
  if (a == nullptr || !(a->formName.empty() || rtl::SameText(a->formName, form.Name()) ||
                        rtl::SameText(a->formName, form.ClassName()))) {
    Unscripted(d, "the modal form " + form.ClassName() + " \"" + form.Caption() + "\"");
  }
  // Copied out and popped before it runs, because the script may open further dialogs, and those
  // must find their own answers at the front.
  TFormScript script = a->script;
  Pop();
  // An index, not a reference: dialogs opened by the script add to shown_ and may move its
  // elements. Storing the record first also puts the form ahead of those dialogs in the
  // transcript.
  const size_t index = shown_.size();
  shown_.push_back(std::move(d));
  if (script) script(form);
  shown_[index].Answer = ModalResultName(form.ModalResult());
  // A script that neither finishes the form nor sets a result would leave a real user in front of
  // an open window. The run ends here with an exception instead of returning mrNone as if the form
  // had closed.
  if (!form.ModalDone() && form.ModalResult() == mrNone) {
    shown_[index].Answer = "left open";
    throw EUnscriptedDialog("The modal form " + form.ClassName() + " was left open by its script");
  }
}

}  // namespace ui
