// Forms, data modules, the application object and the screen, in the manner
// of the VCL's Forms unit.
//
// A form class derives from TForm, creates its components in its
// constructor (ui::New) and is created with ui::Create<T>(owner), which also
// runs OnCreate once the constructor is done and OnDestroy before any part of
// the form is destroyed (delete is Free):
//
//   class TF_Teste : public ui::TForm {
//    public:
//     explicit TF_Teste(rtl::TComponent* AOwner) : TForm(AOwner) {
//       SetName("F_Teste");
//       Edit1 = ui::New<ui::TEdit>(this, "Edit1", this);
//       B_OK = ui::New<ui::TButton>(this, "B_OK", this);
//       B_OK->OnClick = ui::Bind(this, &TF_Teste::B_OKClick);
//     }
//     RTL_CLASSNAME(TF_Teste)
//     ui::TEdit* Edit1;
//     ui::TButton* B_OK;
//     void B_OKClick(rtl::TObject* Sender);
//   };
//   auto* f = ui::Create<TF_Teste>(ui::Application);
#pragma once

#include <concepts>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/ui/controls.h"

namespace ui {

class TMainMenu;
class TButton;
class TDialogDriver;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(rtl::TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(rtl::TObject* Sender, bool& CanClose)>;
using TExceptionEvent = std::function<void(rtl::TObject* Sender, const rtl::Exception& E)>;

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;
enum class TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
                       poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

// Something created with ui::Create: told when its constructor is done and
// before its destruction begins.
class ICreated {
 public:
  virtual ~ICreated() = default;
  virtual void AfterConstruction() = 0;
  virtual void BeforeDestruction() = 0;
};

// ---- TCustomForm -------------------------------------------------------------
class TCustomForm : public TWinControl, public ICreated {
 public:
  explicit TCustomForm(rtl::TComponent* AOwner);
  ~TCustomForm() override;
  RTL_CLASSNAME(TCustomForm)

  // Shows the form and makes it the active one (OnShow, OnActivate, then the
  // focus enters its active control, or the first in tab order).
  void Show();
  // Hides the form; the form that was active before it becomes active again.
  void Hide();
  void SetVisible(bool v) override;
  // Shows the form modally: the dialog driver acts on it until its modal
  // result is set (then it closes, unless OnCloseQuery refuses) or it closes;
  // gives the modal result. EInvalidOperation on a visible form.
  TModalResult ShowModal();
  // Modal: sets the modal result to mrCancel (the modal loop closes it).
  // Otherwise OnCloseQuery, OnClose, then the close action (caHide hides,
  // caFree releases, caMinimize minimises, caNone keeps it open).
  void Close();
  // OnCloseQuery's answer.
  virtual bool CloseQuery();
  // Frees the form the next time messages are processed (after the action
  // that is running now ends).
  void Release();
  // Brings the form to the front and makes it active.
  void SetFocus() override;
  bool CanFocus() const override;

  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult r) { modalResult_ = r; }
  bool Modal() const { return modal_; }
  // The modal loop accepted the close: ShowModal is about to return.
  bool ModalDone() const { return modalDone_; }
  bool Active() const { return active_; }

  // The control that has (or, while the form is not active, will get) the
  // focus. Setting it moves the focus like SetFocus; null moves it to the form.
  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* c);
  // SetFocus of a control lands here.
  void FocusControl(TWinControl* c);

  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool v) { keyPreview_ = v; }
  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* m);

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle v) { borderStyle_ = v; }
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons v) { borderIcons_ = v; }
  TPosition Position() const { return position_; }
  void SetPosition(TPosition v) { position_ = v; }
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState v) { windowState_ = v; }
  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  void SetClientWidth(int v) { SetWidth(v); }
  void SetClientHeight(int v) { SetHeight(v); }

  // The buttons that Enter and Esc click (TButton Default and Cancel).
  TButton* DefaultButton() const;
  TButton* CancelButton() const;

  void AfterConstruction() override;
  void BeforeDestruction() override;
  // Created through ui::Create (OnCreate has run).
  bool Created() const { return created_; }

  // Focus machinery: the exit and enter handlers from the control that has
  // the focus now to `control` (the form itself clears it).
  void SetFocusedControl(TWinControl* control);
  // Called when `control` (or a parent of the active control) is hidden,
  // disabled or destroyed.
  void DefocusControl(TWinControl* control, bool removing);
  // Runs the modal close when the modal result is set (used by the
  // application after each action of a modal loop).
  void CloseModal();

  void DumpState(TDumpLine& line) const override;

  rtl::TNotifyEvent OnCreate;
  rtl::TNotifyEvent OnDestroy;
  rtl::TNotifyEvent OnShow;
  rtl::TNotifyEvent OnHide;
  rtl::TNotifyEvent OnActivate;
  rtl::TNotifyEvent OnDeactivate;
  TCloseQueryEvent OnCloseQuery;
  TCloseEvent OnClose;

 protected:
  void Notification(rtl::TComponent* c, rtl::TOperation op) override;
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void Activate();
  virtual void Deactivate();
  virtual void DoClose(TCloseAction& action);

 private:
  friend class TScreen;
  friend class TApplication;
  void ShowWindow(bool activate);
  void HideWindow();
  void SetActive(bool active);

  TModalResult modalResult_ = mrNone;
  bool modal_ = false;
  bool modalDone_ = false;
  bool active_ = false;
  bool inActivate_ = false;
  bool inShowHide_ = false;
  bool destroying_ = false;
  bool created_ = false;
  bool released_ = false;
  TWinControl* activeControl_ = nullptr;
  TWinControl* focused_ = nullptr;  // where the focus chain stands
  int focusMoving_ = 0;             // exit and enter handlers of a focus move are running
  bool keyPreview_ = false;
  TMainMenu* menu_ = nullptr;
  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
  TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  TPosition position_ = TPosition::poDesigned;
  TWindowState windowState_ = TWindowState::wsNormal;
};

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
  RTL_CLASSNAME(TForm)
};

// ---- TDataModule ----------------------------------------------------------------
class TDataModule : public rtl::TComponent, public IPublished, public ICreated {
 public:
  explicit TDataModule(rtl::TComponent* AOwner);
  ~TDataModule() override;
  RTL_CLASSNAME(TDataModule)
  void AfterConstruction() override;
  void BeforeDestruction() override;
  rtl::TNotifyEvent OnCreate;
  rtl::TNotifyEvent OnDestroy;
};

// ---- Creation helpers ------------------------------------------------------------
namespace detail {
template <class T>
class Created final : public T {
 public:
  template <class... A>
  explicit Created(A&&... args) : T(std::forward<A>(args)...) {}
  ~Created() override { this->BeforeDestruction(); }
};
// Hands Loaded to the owned components that want it (translations).
void NotifyLoaded(rtl::TComponent* owner);
}  // namespace detail

// Delphi's TF_X.Create(AOwner): constructs, then runs AfterConstruction
// (translations, OnCreate); destruction runs OnDestroy first.
template <class T, class... A>
  requires std::derived_from<T, ICreated>
T* Create(A&&... args) {
  T* obj = new detail::Created<T>(std::forward<A>(args)...);
  obj->AfterConstruction();
  return obj;
}

// Creates a component with its owner, name and (for controls) parent.
template <class T>
T* New(rtl::TComponent* owner, std::string_view name, TWinControl* parent = nullptr) {
  T* c = new T(owner);
  if (!name.empty()) c->SetName(std::string(name));
  if constexpr (std::is_base_of_v<TControl, T>) {
    if (parent != nullptr) c->SetParent(parent);
  }
  return c;
}

// A component that wants to know when its owner's construction is done.
class ILoaded {
 public:
  virtual ~ILoaded() = default;
  virtual void Loaded() = 0;
};

// ---- TApplication ---------------------------------------------------------------
// Windows MessageBox flags and answers.
constexpr unsigned MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
                   MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5, MB_ICONHAND = 0x10, MB_ICONERROR = 0x10,
                   MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
                   MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40, MB_ICONINFORMATION = 0x40,
                   MB_DEFBUTTON1 = 0x0, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200;
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

class TApplication : public rtl::TComponent {
 public:
  explicit TApplication(rtl::TComponent* AOwner);
  ~TApplication() override;
  RTL_CLASSNAME(TApplication)

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& t) { title_ = t; }

  // The driver that answers every dialog and acts on modal forms; not owned.
  // Without one, the default driver answers with the default button and
  // closes modal forms with mrCancel.
  TDialogDriver& DialogDriver() const;
  void SetDialogDriver(TDialogDriver* driver) { driver_ = driver; }

  // Call inside a catch block: an EAbort is dropped silently; any other
  // exception goes to OnException, or to ShowException when it is not set.
  // An exception raised by OnException itself is shown by ShowException.
  void HandleException(rtl::TObject* Sender);
  // An error message box with the exception's message.
  void ShowException(const rtl::Exception& E);
  // A message box; gives IDOK, IDCANCEL, IDYES, IDNO, ...
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags = MB_OK);

  // Frees the released forms (those not showing modally).
  void ProcessMessages();

  void CreateHandle() { handle_ = 1; }
  bool HandleAllocated() const { return handle_ != 0; }
  intptr_t Handle() const { return handle_; }

  // One message of the message loop: runs the action; exceptions go to
  // HandleException; then a modal form whose modal result was set closes;
  // the outermost action frees the released forms when it ends. The user
  // actions (ui::user) run through it.
  void Dispatch(rtl::TObject* Sender, const std::function<void()>& action);
  // Runs the action, sending its exceptions to HandleException.
  void Guard(rtl::TObject* Sender, const std::function<void()>& action);

  // The forms showing modally, innermost last.
  const std::vector<TCustomForm*>& ModalForms() const { return modal_; }

  TExceptionEvent OnException;

 private:
  friend class TCustomForm;
  void QueueRelease(TCustomForm* f);
  void DropRelease(TCustomForm* f);
  std::string title_ = "QUELM";
  TDialogDriver* driver_ = nullptr;
  intptr_t handle_ = 0;
  int depth_ = 0;
  bool inHandler_ = false;
  std::vector<TCustomForm*> modal_;
  std::vector<TCustomForm*> released_;
};

// ---- TScreen ---------------------------------------------------------------------
class TScreen : public rtl::TComponent {
 public:
  explicit TScreen(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TScreen)

  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor c) { cursor_ = c; }
  TCustomForm* ActiveForm() const { return activeForm_; }
  TWinControl* ActiveControl() const;
  // Every form that exists, in creation order.
  int FormCount() const { return static_cast<int>(forms_.size()); }
  TCustomForm* Forms(int index) const;

  // Message boxes and other dialogs: the active form is deactivated while
  // the dialog is up and activated again afterwards.
  void BeginDialog();
  void EndDialog();

 private:
  friend class TCustomForm;
  void AddForm(TCustomForm* f);
  void RemoveForm(TCustomForm* f);
  void ActivateForm(TCustomForm* f);
  void FormHidden(TCustomForm* f);
  TCursor cursor_ = crDefault;
  TCustomForm* activeForm_ = nullptr;
  std::vector<TCustomForm*> forms_;
  std::vector<TCustomForm*> zorder_;  // most recently activated last
  std::vector<TCustomForm*> dialogSaved_;
};

// The process's application object and screen (Delphi's globals).
extern TApplication* Application;
extern TScreen* Screen;

// Shows the hourglass while it lives, restoring the previous cursor.
class THourGlass {
 public:
  THourGlass();
  ~THourGlass();
  THourGlass(const THourGlass&) = delete;
  THourGlass& operator=(const THourGlass&) = delete;

 private:
  TCursor saved_;
};

}  // namespace ui
