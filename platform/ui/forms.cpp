#include "platform/ui/forms.h"

#include <algorithm>
#include <iostream>

#include "platform/rtl/shown_text.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dump.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace ui {

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

struct Globals {
  Globals() {
    Screen = new TScreen(nullptr);
    Application = new TApplication(nullptr);
  }
  ~Globals() {
    delete Application;
    Application = nullptr;
    delete Screen;
    Screen = nullptr;
  }
};
Globals globals;

int gFocusCount = 0;

template <class T>
void EraseAll(std::vector<T*>& v, const T* p) {
  v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

TButton* FindButton(const TWinControl* parent, bool wantDefault) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (auto* b = dynamic_cast<TButton*>(c)) {
      if (wantDefault ? b->Default() : b->Cancel()) return b;
    }
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
      if (TButton* found = FindButton(w, wantDefault)) return found;
    }
  }
  return nullptr;
}

}  // namespace

namespace detail {
void NotifyLoaded(rtl::TComponent* owner) {
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    if (auto* l = dynamic_cast<ILoaded*>(owner->Components(i))) l->Loaded();
  }
}
}  // namespace detail

// ---- TCustomForm -----------------------------------------------------------------

TCustomForm::TCustomForm(rtl::TComponent* AOwner) : TWinControl(AOwner) {
  TControl::SetVisible(false);
  if (Screen != nullptr) Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  destroying_ = true;
  if (Application != nullptr) {
    Application->DropRelease(this);
    EraseAll(Application->modal_, this);
  }
  if (Screen != nullptr) {
    if (active_) Screen->FormHidden(this);
    Screen->RemoveForm(this);
  }
  DestroyComponents();
  activeControl_ = nullptr;
  focused_ = nullptr;
}

void TCustomForm::AfterConstruction() {
  created_ = true;
  detail::NotifyLoaded(this);
  DoCreate();
}

void TCustomForm::BeforeDestruction() { DoDestroy(); }

void TCustomForm::DoCreate() {
  if (OnCreate) Application->Guard(this, [this] { OnCreate(this); });
}

void TCustomForm::DoDestroy() {
  if (OnDestroy) Application->Guard(this, [this] { OnDestroy(this); });
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

void TCustomForm::Show() { SetVisible(true); }

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::SetVisible(bool v) {
  if (inShowHide_) throw EInvalidOperation("Cannot change Visible in OnShow or OnHide");
  if (v == Visible()) {
    if (v && !active_) SetFocus();
    return;
  }
  if (v) {
    ShowWindow(true);
  } else {
    HideWindow();
  }
}

void TCustomForm::ShowWindow(bool activate) {
  TControl::SetVisible(true);
  inShowHide_ = true;
  Application->Guard(this, [this] { DoShow(); });
  inShowHide_ = false;
  if (!Visible() || destroying_) return;
  if (activeControl_ == nullptr) {
    TWinControl* first = FindNextControl(nullptr, true, true, false);
    if (first != nullptr && first->CanFocus()) activeControl_ = first;
  }
  if (activate) {
    const auto& modal = Application->ModalForms();
    if (modal.empty() || modal.back() == this) Screen->ActivateForm(this);
  }
}

void TCustomForm::HideWindow() {
  inShowHide_ = true;
  Application->Guard(this, [this] { DoHide(); });
  inShowHide_ = false;
  TControl::SetVisible(false);
  if (active_) Screen->FormHidden(this);
}

void TCustomForm::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (active) {
    if (!inActivate_) {
      inActivate_ = true;
      Application->Guard(this, [this] { Activate(); });
      inActivate_ = false;
    }
    // A dialog shown by an exit or enter handler gives the focus back to
    // where the move stands; the move itself goes on (or the handler
    // redirects it).
    if (active_ && Screen->ActiveForm() == this && focusMoving_ == 0)
      SetFocusedControl(activeControl_ != nullptr ? activeControl_ : this);
  } else {
    Application->Guard(this, [this] { Deactivate(); });
  }
}

void TCustomForm::SetFocus() {
  if (active_) return;
  if (!(Visible() && Enabled())) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (inShowHide_) return;
  const auto& modal = Application->ModalForms();
  if (!modal.empty() && modal.back() != this) return;  // the modal form keeps the focus
  Screen->ActivateForm(this);
}

bool TCustomForm::CanFocus() const { return Visible() && Enabled(); }

TModalResult TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || modal_) throw EInvalidOperation("Cannot make a visible window modal");
  modal_ = true;
  modalDone_ = false;
  Application->modal_.push_back(this);
  const TCursor savedCursor = Screen->Cursor();
  Screen->SetCursor(crDefault);
  TModalResult result = mrCancel;
  try {
    ShowWindow(true);
    modalResult_ = mrNone;
    if (Visible()) {
      Application->Guard(this, [this] { Application->DialogDriver().RunModal(*this); });
      if (!modalDone_ && modalResult_ != mrNone) CloseModal();
      if (!modalDone_) {
        // The driver left it open: closed as by Esc, without asking.
        modalResult_ = mrCancel;
        modalDone_ = true;
      }
    }
    result = modalResult_;
  } catch (...) {
    if (Visible()) HideWindow();
    modal_ = false;
    EraseAll(Application->modal_, this);
    Screen->SetCursor(savedCursor);
    throw;
  }
  if (Visible()) HideWindow();
  modal_ = false;
  EraseAll(Application->modal_, this);
  Screen->SetCursor(savedCursor);
  return result;
}

void TCustomForm::CloseModal() {
  try {
    TCloseAction action = TCloseAction::caNone;
    if (CloseQuery()) {
      action = TCloseAction::caHide;
      DoClose(action);
    }
    if (action == TCloseAction::caNone) {
      modalResult_ = mrNone;
    } else if (action == TCloseAction::caFree) {
      Release();
    }
  } catch (...) {
    modalResult_ = mrNone;
    Application->HandleException(this);
  }
  if (modalResult_ != mrNone) modalDone_ = true;
}

void TCustomForm::Close() {
  if (modal_) {
    if (!modalDone_) modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = TCloseAction::caHide;
  DoClose(action);
  switch (action) {
    case TCloseAction::caHide: Hide(); break;
    case TCloseAction::caMinimize: windowState_ = TWindowState::wsMinimized; break;
    case TCloseAction::caFree: Release(); break;
    case TCloseAction::caNone: break;
  }
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Release() {
  if (released_) return;
  released_ = true;
  Application->QueueRelease(this);
}

void TCustomForm::SetActiveControl(TWinControl* c) {
  if (c == activeControl_) return;
  if (c != nullptr && !(c != this && GetParentForm(c) == this && c->CanFocus()))
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  activeControl_ = c;
  if (active_) SetFocusedControl(c != nullptr ? c : this);
}

void TCustomForm::FocusControl(TWinControl* c) {
  const bool wasActive = active_;
  SetActiveControl(c);
  if (!wasActive) SetFocus();
}

void TCustomForm::SetFocusedControl(TWinControl* control) {
  if (destroying_ || control == nullptr) return;
  if (control != this && !ContainsControl(control)) return;
  ++gFocusCount;
  activeControl_ = control == this ? nullptr : control;
  if (focused_ == nullptr) focused_ = this;
  if (focused_ == control) return;
  struct Moving {
    int& depth;
    explicit Moving(int& d) : depth(d) { ++depth; }
    ~Moving() { --depth; }
  } moving(focusMoving_);
  // Leave the controls that do not hold the new one, innermost first.
  while (focused_ != nullptr && !focused_->ContainsControl(control)) {
    TWinControl* leaving = focused_;
    focused_ = leaving->Parent();
    const int count = gFocusCount;
    Application->Guard(leaving, [leaving] { leaving->DoExit(); });
    if (count != gFocusCount || destroying_) return;
  }
  if (focused_ == nullptr) focused_ = this;
  // Enter the containers down to the new control, outermost first.
  while (focused_ != control) {
    TWinControl* t = control;
    while (t != nullptr && t->Parent() != focused_) t = t->Parent();
    if (t == nullptr) return;
    focused_ = t;
    const int count = gFocusCount;
    Application->Guard(t, [t] { t->DoEnter(); });
    if (count != gFocusCount || destroying_) return;
  }
}

void TCustomForm::DefocusControl(TWinControl* control, bool removing) {
  if (destroying_ || control == nullptr) return;
  if (removing && control->ContainsControl(focused_)) focused_ = control->Parent();
  if (control->ContainsControl(activeControl_)) {
    if (active_) {
      activeControl_ = nullptr;
      SetFocusedControl(this);
    } else {
      activeControl_ = nullptr;
    }
  }
}

void TCustomForm::SetMenu(TMainMenu* m) {
  if (m == menu_) return;
  if (menu_ != nullptr) RemoveFreeNotification(menu_);
  menu_ = m;
  if (m != nullptr) FreeNotification(m);
}

TButton* TCustomForm::DefaultButton() const { return FindButton(this, true); }
TButton* TCustomForm::CancelButton() const { return FindButton(this, false); }

void TCustomForm::Notification(rtl::TComponent* c, rtl::TOperation op) {
  TWinControl::Notification(c, op);
  if (op != rtl::TOperation::opRemove) return;
  if (c == static_cast<rtl::TComponent*>(menu_)) menu_ = nullptr;
  if (c == static_cast<rtl::TComponent*>(activeControl_)) activeControl_ = nullptr;
  if (c == static_cast<rtl::TComponent*>(focused_)) focused_ = this;
}

void TCustomForm::DumpState(TDumpLine& line) const {
  line.SetText(Caption());
  if (!Visible()) line.Flag("hidden");
  if (!Enabled()) line.Flag("disabled");
  if (active_) line.Flag("active");
  if (modal_) line.Flag("modal");
}

// ---- TDataModule -----------------------------------------------------------------

TDataModule::TDataModule(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}

TDataModule::~TDataModule() { DestroyComponents(); }

void TDataModule::AfterConstruction() {
  detail::NotifyLoaded(this);
  if (OnCreate) Application->Guard(this, [this] { OnCreate(this); });
}

void TDataModule::BeforeDestruction() {
  if (OnDestroy) Application->Guard(this, [this] { OnDestroy(this); });
}

// ---- TApplication ----------------------------------------------------------------

TApplication::TApplication(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}

TApplication::~TApplication() {
  released_.clear();
  DestroyComponents();
}

TDialogDriver& TApplication::DialogDriver() const {
  static TDefaultDialogDriver defaultDriver;
  return driver_ != nullptr ? *driver_ : defaultDriver;
}

void TApplication::HandleException(rtl::TObject* Sender) {
  std::exception_ptr ep = std::current_exception();
  if (!ep) return;
  static int nesting = 0;
  auto route = [&](const rtl::Exception& e) {
    if (nesting > 8) {
      std::cerr << rtl::ShownLines("unhandled exception: ", e.Message);
      return;
    }
    ++nesting;
    try {
      if (OnException) {
        OnException(Sender, e);
      } else {
        ShowException(e);
      }
    } catch (const rtl::EAbort&) {
    } catch (const rtl::Exception& again) {
      try {
        ShowException(again);
      } catch (...) {
        std::cerr << rtl::ShownLines("unhandled exception: ", again.Message);
      }
    } catch (const std::exception& again) {
      std::cerr << rtl::ShownLines("unhandled exception: ", again.what());
    } catch (...) {
      std::cerr << "unhandled exception\n";
    }
    --nesting;
  };
  try {
    std::rethrow_exception(ep);
  } catch (const rtl::EAbort&) {
  } catch (const rtl::Exception& e) {
    route(e);
  } catch (const std::exception& e) {
    route(rtl::Exception(e.what()));
  } catch (...) {
    route(rtl::Exception("Unknown exception"));
  }
}

void TApplication::ShowException(const rtl::Exception& E) {
  std::string msg = E.Message;
  // As the VCL does: a message that does not end in punctuation gets a period.
  if (!msg.empty() && static_cast<unsigned char>(msg.back()) > '.') msg += '.';
  MessageBox(msg, title_, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  TMessageRequest r;
  r.Caption = caption;
  r.Text = text;
  switch (flags & 0xF) {
    case MB_OKCANCEL: r.Buttons = {mrOk, mrCancel}; break;
    case MB_ABORTRETRYIGNORE: r.Buttons = {mrAbort, mrRetry, mrIgnore}; break;
    case MB_YESNOCANCEL: r.Buttons = {mrYes, mrNo, mrCancel}; break;
    case MB_YESNO: r.Buttons = {mrYes, mrNo}; break;
    case MB_RETRYCANCEL: r.Buttons = {mrRetry, mrCancel}; break;
    default: r.Buttons = {mrOk}; break;
  }
  switch (flags & 0xF0) {
    case MB_ICONERROR: r.Icon = TMessageIcon::Error; break;
    case MB_ICONQUESTION: r.Icon = TMessageIcon::Question; break;
    case MB_ICONWARNING: r.Icon = TMessageIcon::Warning; break;
    case MB_ICONINFORMATION: r.Icon = TMessageIcon::Information; break;
    default: break;
  }
  const size_t def = std::min<size_t>((flags >> 8) & 0x3, r.Buttons.size() - 1);
  r.Default = r.Buttons[def];
  return ShowMessageRequest(r);
}

void TApplication::Guard(rtl::TObject* Sender, const std::function<void()>& action) {
  try {
    action();
  } catch (...) {
    HandleException(Sender);
  }
}

void TApplication::Dispatch(rtl::TObject* Sender, const std::function<void()>& action) {
  ++depth_;
  Guard(Sender, action);
  if (!modal_.empty()) {
    TCustomForm* top = modal_.back();
    if (top->ModalResult() != mrNone && !top->ModalDone()) top->CloseModal();
  }
  --depth_;
  if (depth_ == 0 && modal_.empty()) ProcessMessages();
}

void TApplication::ProcessMessages() {
  for (;;) {
    auto it = std::find_if(released_.begin(), released_.end(), [](TCustomForm* f) { return !f->Modal(); });
    if (it == released_.end()) break;
    TCustomForm* f = *it;
    released_.erase(it);
    delete f;
  }
}

void TApplication::QueueRelease(TCustomForm* f) {
  if (std::find(released_.begin(), released_.end(), f) == released_.end()) released_.push_back(f);
}

void TApplication::DropRelease(TCustomForm* f) { EraseAll(released_, f); }

// ---- TScreen ---------------------------------------------------------------------

TScreen::TScreen(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}

TWinControl* TScreen::ActiveControl() const {
  return activeForm_ != nullptr ? activeForm_->ActiveControl() : nullptr;
}

TCustomForm* TScreen::Forms(int index) const {
  if (index < 0 || index >= FormCount()) throw rtl::EListError("List index out of bounds (" + rtl::IntToStr(index) + ")");
  return forms_[static_cast<size_t>(index)];
}

void TScreen::AddForm(TCustomForm* f) { forms_.push_back(f); }

void TScreen::RemoveForm(TCustomForm* f) {
  EraseAll(forms_, f);
  EraseAll(zorder_, f);
  std::replace(dialogSaved_.begin(), dialogSaved_.end(), f, static_cast<TCustomForm*>(nullptr));
  if (activeForm_ == f) activeForm_ = nullptr;
}

void TScreen::ActivateForm(TCustomForm* f) {
  if (f == nullptr || f == activeForm_) return;
  if (activeForm_ != nullptr) {
    TCustomForm* old = activeForm_;
    activeForm_ = nullptr;
    old->SetActive(false);
  }
  EraseAll(zorder_, f);
  zorder_.push_back(f);
  activeForm_ = f;
  f->SetActive(true);
}

void TScreen::FormHidden(TCustomForm* f) {
  if (activeForm_ == f) {
    activeForm_ = nullptr;
    f->SetActive(false);
  }
  EraseAll(zorder_, f);
  if (activeForm_ != nullptr || !dialogSaved_.empty()) return;
  // The form that takes over: the innermost modal one, else the last active
  // one still showing.
  TCustomForm* next = nullptr;
  for (auto it = Application->ModalForms().rbegin(); it != Application->ModalForms().rend(); ++it) {
    if (*it != f && (*it)->Visible()) {
      next = *it;
      break;
    }
  }
  if (next == nullptr) {
    for (auto it = zorder_.rbegin(); it != zorder_.rend(); ++it) {
      if ((*it)->Visible()) {
        next = *it;
        break;
      }
    }
  }
  if (next != nullptr) ActivateForm(next);
}

void TScreen::BeginDialog() {
  TCustomForm* f = activeForm_;
  dialogSaved_.push_back(f);
  if (f != nullptr) {
    activeForm_ = nullptr;
    f->SetActive(false);
  }
}

void TScreen::EndDialog() {
  if (dialogSaved_.empty()) return;
  TCustomForm* f = dialogSaved_.back();
  dialogSaved_.pop_back();
  if (f != nullptr && f->Visible() && activeForm_ == nullptr) ActivateForm(f);
}

// ---- THourGlass ------------------------------------------------------------------

THourGlass::THourGlass() : saved_(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
THourGlass::~THourGlass() { Screen->SetCursor(saved_); }

}  // namespace ui
