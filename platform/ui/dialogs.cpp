/*
 * Turns requests for messages, input, files and printing into calls on the application's dialog
 * driver and hands the answers back. Each driver call made here runs inside a DialogScope, and
 * input, file and print results are copied out only when the dialog was accepted. MessageDlg and
 * ShowMessage both go through ShowMessageRequest, which keeps the answer within the buttons
 * offered. Opening a file takes another path: to the opener installed with SetFileOpener, or else
 * to xdg-open as a child process.
 */
#include "platform/ui/dialogs.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

// POSIX leaves the declaration of environ to the program; posix_spawnp needs it to pass the
// environment on.
extern char** environ;

#include <algorithm>

#include "platform/rtl/compose.h"
#include "platform/ui/dump.h"
#include "platform/ui/silang.h"

namespace ui {

namespace {

// The active form is deactivated while a dialog is up.
class DialogScope {
 public:
  DialogScope() { Screen->BeginDialog(); }
  // Runs on every way out of the scope, so BeginDialog is balanced even when the driver throws.
  ~DialogScope() { Screen->EndDialog(); }
  DialogScope(const DialogScope&) = delete;
  DialogScope& operator=(const DialogScope&) = delete;
};

// The language of the form the message comes from: its TsiLang's, else
// Portuguese (the language of the library's own texts).
int MessageLanguage() {
  // The first TsiLang among the components the active form owns decides.
  if (TCustomForm* f = Screen->ActiveForm()) {
    for (int i = 0; i < f->ComponentCount(); ++i)
      if (auto* lang = dynamic_cast<TsiLang*>(f->Components(i))) return lang->ActiveLanguage();
  }
  return siPortuguese;
}

// The titles of MessageDlg, per language (a language outside 1..3 is Portuguese).
std::string MessageTitle(TMsgDlgType type) {
  struct Titles {
    const char* warning;
    const char* error;
    const char* information;
    const char* confirmation;
  };
  static const Titles kTitles[] = {
      {"Aviso", "Erro", "Informação", "Confirmação"},
      {"Advertencia", "Error", "Información", "Confirmación"},
      {"Warning", "Error", "Information", "Confirm"},
  };
  const int language = MessageLanguage();
  // Languages count from 1 and rows from 0, so 3 picks the third row, while 0 or 7 falls back to
  // the first.
  const Titles& t = kTitles[language >= siPortuguese && language <= siEnglish ? language - 1 : 0];
  switch (type) {
    case TMsgDlgType::mtWarning: return t.warning;
    case TMsgDlgType::mtError: return t.error;
    case TMsgDlgType::mtInformation: return t.information;
    case TMsgDlgType::mtConfirmation: return t.confirmation;
    case TMsgDlgType::mtCustom: break;
  }
  // A custom message has no title of its own kind and takes the application's.
  return Application->Title();
}

}  // namespace

std::string MessageIconName(TMessageIcon icon) {
  switch (icon) {
    case TMessageIcon::Error: return "error";
    case TMessageIcon::Warning: return "warning";
    case TMessageIcon::Information: return "information";
    case TMessageIcon::Question: return "question";
    case TMessageIcon::None: break;
  }
  return {};
}

TModalResult ShowMessageRequest(const TMessageRequest& request) {
  TModalResult r;
  {
    // The inner block ends the scope before the answer is examined, so the dialog state is already
    // undone when the caller goes on.
    DialogScope scope;
    r = Application->DialogDriver().MessageBox(request);
  }
  // An answer that is not one of the buttons becomes the default: if the driver returns mrCancel
  // for a Yes/No question, the caller gets mrYes.
  if (std::find(request.Buttons.begin(), request.Buttons.end(), r) == request.Buttons.end()) r = request.Default;
  return r;
}

TModalResult MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int /*helpCtx*/) {
  TMessageRequest r;
  r.Text = msg;
  r.Caption = MessageTitle(type);
  switch (type) {
    case TMsgDlgType::mtWarning: r.Icon = TMessageIcon::Warning; break;
    case TMsgDlgType::mtError: r.Icon = TMessageIcon::Error; break;
    case TMsgDlgType::mtInformation: r.Icon = TMessageIcon::Information; break;
    case TMsgDlgType::mtConfirmation: r.Icon = TMessageIcon::Question; break;
    case TMsgDlgType::mtCustom: break;
  }
  // The table fixes the order of the buttons; the set itself is only bits and carries none.
  static constexpr std::pair<TMsgDlgBtn, TModalResult> kOrder[] = {
      {mbYes, mrYes},     {mbNo, mrNo},         {mbOK, mrOk},          {mbCancel, mrCancel},
      {mbAbort, mrAbort}, {mbRetry, mrRetry},   {mbIgnore, mrIgnore},  {mbAll, mrAll},
      {mbNoToAll, mrNoToAll}, {mbYesToAll, mrYesToAll}};
  for (const auto& [b, result] : kOrder)
    if ((buttons & b) != 0) r.Buttons.push_back(result);
  // An empty set still gets an OK button, which also keeps front() below valid.
  if (r.Buttons.empty()) r.Buttons.push_back(mrOk);
  // OK is preferred as default, then Yes, then Retry, then the first button shown: Abort, Retry
  // and Ignore give Retry, while No and Cancel give No.
  if ((buttons & mbOK) != 0) {
    r.Default = mrOk;
  } else if ((buttons & mbYes) != 0) {
    r.Default = mrYes;
  } else if ((buttons & mbRetry) != 0) {
    r.Default = mrRetry;
  } else {
    r.Default = r.Buttons.front();
  }
  return ShowMessageRequest(r);
}

void ShowMessage(const std::string& msg) {
  TMessageRequest r;
  r.Caption = Application->Title();
  r.Text = msg;
  r.Buttons = {mrOk};
  ShowMessageRequest(r);
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  // The driver edits a copy, so a cancelled dialog leaves the caller's value untouched.
  std::string answer = value;
  bool ok;
  {
    DialogScope scope;
    ok = Application->DialogDriver().InputQuery(caption, prompt, answer);
  }
  if (ok) value = rtl::AsRead(std::move(answer));
  return ok;
}

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue) {
  std::string value = defaultValue;
  // Only cancelling gives the default back; an accepted empty answer is returned empty.
  return InputQuery(caption, prompt, value) ? value : defaultValue;
}

TPrinterSetupResult PrinterSetup(TPrinterSetupRequest& request) {
  DialogScope scope;
  return Application->DialogDriver().PrinterSetup(request);
}

// ---- TDefaultDialogDriver --------------------------------------------------------

TModalResult TDefaultDialogDriver::MessageBox(const TMessageRequest& request) { return request.Default; }
// Input, file and print requests are answered as cancelled, so the calling functions keep their
// old values, whereas a message gets its default answer.
bool TDefaultDialogDriver::InputQuery(const std::string&, const std::string&, std::string&) { return false; }
bool TDefaultDialogDriver::FileDialog(TFileDialogRequest&) { return false; }
TPrinterSetupResult TDefaultDialogDriver::PrinterSetup(TPrinterSetupRequest&) { return TPrinterSetupResult::Cancel; }
bool TDefaultDialogDriver::PrintDialog(TPrintDialogRequest&) { return false; }
void TDefaultDialogDriver::RunModal(TCustomForm&) {}

// ---- Dialog components -------------------------------------------------------------

bool TOpenDialog::Execute() {
  TFileDialogRequest r;
  r.Kind = Kind();
  r.Title = title_;
  r.Filter = filter_;
  r.FilterIndex = filterIndex_;
  r.InitialDir = initialDir_;
  r.DefaultExt = defaultExt_;
  r.MultiSelect = (options_ & ofAllowMultiSelect) != 0;
  r.FileName = fileName_;
  bool ok;
  {
    DialogScope scope;
    ok = Application->DialogDriver().FileDialog(r);
  }
  if (!ok) return false;
  // Reached only after acceptance, so a cancelled dialog keeps the previous name and file list.
  fileName_ = r.FileName;
  files_.Clear();
  // The driver may answer with a single FileName or with a list, and both forms end up consistent.
  // Files a and b with an empty FileName give the list a, b and the name a; a FileName alone gives
  // a list of one.
  if (r.Files.empty()) {
    if (!r.FileName.empty()) files_.Add(r.FileName);
  } else {
    for (const auto& f : r.Files) files_.Add(f);
    if (fileName_.empty()) fileName_ = r.Files.front();
  }
  return true;
}

void TOpenDialog::DumpState(TDumpLine& line) const {
  if (!fileName_.empty()) line.Add("file", fileName_);
}

bool TPrintDialog::Execute() {
  TPrintDialogRequest r;
  r.Copies = copies_;
  r.Printer = printer_;
  bool ok;
  {
    DialogScope scope;
    ok = Application->DialogDriver().PrintDialog(r);
  }
  if (ok) {
    copies_ = r.Copies;
    printer_ = r.Printer;
  }
  return ok;
}

// ---- Opening a file -------------------------------------------------------------

namespace {
TFileOpener& Opener() {
  // Built on first use, so SetFileOpener works even when called while other files' globals are
  // being initialized.
  static TFileOpener opener;
  return opener;
}
}  // namespace

// Setting an empty opener brings xdg-open back into use.
void SetFileOpener(TFileOpener opener) { Opener() = std::move(opener); }

void OpenWithDesktop(const std::string& path) {
  if (Opener()) {
    Opener()(path);
    return;
  }
  // argv wants writable characters, hence the local strings. The path is passed as one argument
  // without a shell, so spaces and quotes in it need no escaping.
  std::string programa = "xdg-open", arg = path;
  char* argv[] = {programa.data(), arg.data(), nullptr};
  pid_t pid = 0;
  const int r = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ);
  // posix_spawnp returns the error number instead of setting errno, so r goes straight to
  // strerror.
  if (r != 0) throw rtl::Exception("Não foi possível abrir " + path + ": " + std::strerror(r));
  // The wait blocks the caller until xdg-open ends; it collects the child, which would otherwise
  // remain as a zombie, and gets its exit status.
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code and counts as a failure, like a non-zero code.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw rtl::Exception("Não foi possível abrir " + path + ".");
}

}  // namespace ui
