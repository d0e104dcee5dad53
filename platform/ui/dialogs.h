// Dialogs: every message box, input box, file dialog, print dialog, printer
// setup and modal form goes through one driver set on the application
// (Application->SetDialogDriver). Tests script a TScriptedDialogDriver
// (platform/ui/testdriver.h); the host program answers from a script file
// (platform/ui/scriptdriver.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/forms.h"

namespace ui {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned {
  mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64,
  mbAll = 128, mbNoToAll = 256, mbYesToAll = 512, mbHelp = 1024
};
using TMsgDlgButtons = unsigned;  // a set of TMsgDlgBtn bits
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;

enum class TMessageIcon { None, Error, Warning, Information, Question };
// "error", "warning", "information", "question" ("" for none).
std::string MessageIconName(TMessageIcon icon);

// A message box as shown: buttons in display order, each the modal result it
// gives; Default is the button that Enter presses.
struct TMessageRequest {
  std::string Caption;
  std::string Text;
  TMessageIcon Icon = TMessageIcon::None;
  std::vector<TModalResult> Buttons;
  TModalResult Default = mrOk;
};

enum class TFileDialogKind { Open, Save };
struct TFileDialogRequest {
  TFileDialogKind Kind = TFileDialogKind::Open;
  std::string Title;
  std::string Filter;  // "Text|*.txt|All|*.*"
  int FilterIndex = 1;
  std::string InitialDir;
  std::string DefaultExt;
  bool MultiSelect = false;
  std::string FileName;                // in: proposed name; out: the chosen file
  std::vector<std::string> Files;      // out: every chosen file (multi-select)
};

enum class TPrinterSetupResult { Print, Preview, Cancel };
struct TPrinterSetupRequest {
  std::string Caption;
  std::string Printer;  // in/out
  int Copies = 1;       // in/out
  bool PreviewOffered = true;
};

struct TPrintDialogRequest {
  std::string Printer;  // in/out
  int Copies = 1;       // in/out
  int FromPage = 0, ToPage = 0;
};

class TDialogDriver {
 public:
  virtual ~TDialogDriver() = default;
  // The answer: one of the request's buttons.
  virtual TModalResult MessageBox(const TMessageRequest& request) = 0;
  // True with `value` set to the answer; false when cancelled.
  virtual bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) = 0;
  // True with the request's FileName (and Files) set; false when cancelled.
  virtual bool FileDialog(TFileDialogRequest& request) = 0;
  virtual TPrinterSetupResult PrinterSetup(TPrinterSetupRequest& request) = 0;
  virtual bool PrintDialog(TPrintDialogRequest& request) = 0;
  // Acts on a form shown modally (through the user actions, ui/user.h) until
  // it closes. A form still open afterwards is closed with mrCancel.
  virtual void RunModal(TCustomForm& form) = 0;
};

// Answers with the defaults: the default button, cancel for everything
// else; closes modal forms with mrCancel.
class TDefaultDialogDriver : public TDialogDriver {
 public:
  TModalResult MessageBox(const TMessageRequest& request) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  bool FileDialog(TFileDialogRequest& request) override;
  TPrinterSetupResult PrinterSetup(TPrinterSetupRequest& request) override;
  bool PrintDialog(TPrintDialogRequest& request) override;
  void RunModal(TCustomForm& form) override;
};

// ---- Dialog routines (Dialogs unit) ---------------------------------------------
// Caption by type in the language of the active form's TsiLang (Portuguese
// without one): "Aviso", "Erro", "Informação", "Confirmação"; Spanish
// "Advertencia", "Error", "Información", "Confirmación"; English "Warning",
// "Error", "Information", "Confirm" (the application title for mtCustom). Buttons in the VCL's order: Yes, No, OK,
// Cancel, Abort, Retry, Ignore, All, NoToAll, YesToAll, Help.
TModalResult MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx = 0);
// An OK box captioned with the application title.
void ShowMessage(const std::string& msg);
// The answer (as a print reads it, rtl::AsRead), or `defaultValue` when
// cancelled.
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue);
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);
// The printer-setup dialog of the print component.
TPrinterSetupResult PrinterSetup(TPrinterSetupRequest& request);
// Shows any request through the driver, deactivating the active form while
// it is up.
TModalResult ShowMessageRequest(const TMessageRequest& request);

// ---- Dialog components ---------------------------------------------------------
class TCommonDialog : public rtl::TComponent, public IPublished {
 public:
  using rtl::TComponent::TComponent;
  RTL_CLASSNAME(TCommonDialog)
  virtual bool Execute() = 0;
};

enum TOpenOption : unsigned { ofOverwritePrompt = 1, ofAllowMultiSelect = 2, ofFileMustExist = 4, ofPathMustExist = 8 };
using TOpenOptions = unsigned;

class TOpenDialog : public TCommonDialog {
 public:
  using TCommonDialog::TCommonDialog;
  RTL_CLASSNAME(TOpenDialog)
  bool Execute() override;

  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& v) { fileName_ = v; }
  const rtl::TStringList& Files() const { return files_; }
  const std::string& Filter() const { return filter_; }
  void SetFilter(const std::string& v) { filter_ = v; }
  int FilterIndex() const { return filterIndex_; }
  void SetFilterIndex(int v) { filterIndex_ = v; }
  const std::string& InitialDir() const { return initialDir_; }
  void SetInitialDir(const std::string& v) { initialDir_ = v; }
  const std::string& DefaultExt() const { return defaultExt_; }
  void SetDefaultExt(const std::string& v) { defaultExt_ = v; }
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& v) { title_ = v; }
  TOpenOptions Options() const { return options_; }
  void SetOptions(TOpenOptions v) { options_ = v; }

  void DumpState(TDumpLine& line) const override;

 protected:
  virtual TFileDialogKind Kind() const { return TFileDialogKind::Open; }

 private:
  std::string fileName_, filter_, initialDir_, defaultExt_, title_;
  int filterIndex_ = 1;
  TOpenOptions options_ = 0;
  rtl::TStringList files_;
};

class TSaveDialog : public TOpenDialog {
 public:
  using TOpenDialog::TOpenDialog;
  RTL_CLASSNAME(TSaveDialog)

 protected:
  TFileDialogKind Kind() const override { return TFileDialogKind::Save; }
};

class TPrintDialog : public TCommonDialog {
 public:
  using TCommonDialog::TCommonDialog;
  RTL_CLASSNAME(TPrintDialog)
  bool Execute() override;
  int Copies() const { return copies_; }
  void SetCopies(int v) { copies_ = v; }
  const std::string& Printer() const { return printer_; }

 private:
  int copies_ = 1;
  std::string printer_;
};

// ---- Opening a file with the desktop's program for its type ------------------------
// The opener the program set (the host's), or else the desktop's: xdg-open,
// started without a shell, waited for; rtl::Exception when it fails.
using TFileOpener = std::function<void(const std::string& path)>;
void SetFileOpener(TFileOpener opener);  // empty: the desktop's again
void OpenWithDesktop(const std::string& path);

}  // namespace ui
