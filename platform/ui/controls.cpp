#include "platform/ui/controls.h"

#include <algorithm>

#include "platform/rtl/compose.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dump.h"
#include "platform/ui/forms.h"
#include "platform/ui/internal.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace ui {

namespace {

struct ColorName {
  TColor color;
  const char* name;
};
constexpr ColorName kColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
};

}  // namespace

std::string ColorToString(TColor c) {
  for (const auto& n : kColorNames)
    if (n.color == c) return n.name;
  return "$" + rtl::IntToHex(static_cast<uint32_t>(c), 8);
}

rtl::Char KeyToChar(Word key, TShiftState shift) {
  if ((shift & ssAlt) != 0) return 0;
  switch (key) {
    case VK_RETURN: return U'\r';
    case VK_ESCAPE: return 27;
    case VK_BACK: return 8;
    case VK_TAB: return (shift & ssCtrl) != 0 ? 0 : U'\t';
    case VK_SPACE: return (shift & ssCtrl) != 0 ? 0 : U' ';
    default: break;
  }
  if (key >= 'A' && key <= 'Z') {
    if ((shift & ssCtrl) != 0) return static_cast<rtl::Char>(key - 'A' + 1);
    return (shift & ssShift) != 0 ? static_cast<rtl::Char>(key) : static_cast<rtl::Char>(key - 'A' + 'a');
  }
  if (key >= '0' && key <= '9' && (shift & (ssCtrl | ssShift)) == 0) return static_cast<rtl::Char>(key);
  return 0;
}

std::string ModalResultName(TModalResult r) {
  switch (r) {
    case mrNone: return "None";
    case mrOk: return "OK";
    case mrCancel: return "Cancel";
    case mrAbort: return "Abort";
    case mrRetry: return "Retry";
    case mrIgnore: return "Ignore";
    case mrYes: return "Yes";
    case mrNo: return "No";
    case mrAll: return "All";
    case mrNoToAll: return "NoToAll";
    case mrYesToAll: return "YesToAll";
    default: return rtl::IntToStr(r);
  }
}

// ---- IPublished --------------------------------------------------------------

bool IPublished::GetProp(std::string_view, std::string&) const { return false; }
bool IPublished::SetProp(std::string_view, const std::string&) { return false; }
void IPublished::DumpState(TDumpLine&) const {}
void IPublished::DumpChildren(TDumpWriter&, int) const {}

// ---- TControl ------------------------------------------------------------------

TControl::TControl(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}

TControl::~TControl() {
  if (popupMenu_ != nullptr) RemoveFreeNotification(popupMenu_);
  if (parent_ != nullptr) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  for (TWinControl* p = parent; p != nullptr; p = p->parent_)
    if (p == this) throw EInvalidOperation("A control cannot have one of its children as its parent");
  if (parent_ != nullptr) {
    RemoveFocus(true);
    parent_->RemoveControl(this);
  }
  if (parent != nullptr) parent->InsertControl(this);
}

void TControl::SetVisible(bool v) { visible_ = v; }

bool TControl::Showing() const {
  const TControl* c = this;
  while (c != nullptr) {
    if (!c->Visible()) return false;
    if (c->parent_ == nullptr) return dynamic_cast<const TCustomForm*>(c) != nullptr;
    c = c->parent_;
  }
  return false;
}

void TControl::SetEnabled(bool v) { enabled_ = v; }

bool TControl::EnabledChain() const {
  for (const TControl* c = this; c != nullptr; c = c->parent_)
    if (!c->enabled_) return false;
  return true;
}

std::string TControl::Text() const { return rtl::AsRead(text_); }

void TControl::SetText(const std::string& s) {
  if (s == text_) return;
  text_ = s;
  TextChanged();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
  if (menu == popupMenu_) return;
  if (popupMenu_ != nullptr) RemoveFreeNotification(popupMenu_);
  popupMenu_ = menu;
  if (menu != nullptr) FreeNotification(menu);
}

void TControl::Notification(rtl::TComponent* c, rtl::TOperation op) {
  rtl::TComponent::Notification(c, op);
  if (op == rtl::TOperation::opRemove && c == static_cast<rtl::TComponent*>(popupMenu_)) popupMenu_ = nullptr;
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::RemoveFocus(bool removing) {
  auto* self = dynamic_cast<TWinControl*>(this);
  if (self == nullptr) return;
  TCustomForm* form = GetParentForm(this);
  if (form != nullptr && form != this) form->DefocusControl(self, removing);
}

bool TControl::GetProp(std::string_view name, std::string& value) const {
  if (rtl::SameText(name, "Caption")) {
    value = Caption();
  } else if (rtl::SameText(name, "Text")) {
    value = Text();
  } else if (rtl::SameText(name, "Hint")) {
    value = hint_;
  } else {
    return false;
  }
  return true;
}

bool TControl::SetProp(std::string_view name, const std::string& value) {
  if (rtl::SameText(name, "Caption")) {
    SetCaption(value);
  } else if (rtl::SameText(name, "Text")) {
    SetText(value);
  } else if (rtl::SameText(name, "Hint")) {
    hint_ = value;
  } else {
    return false;
  }
  return true;
}

void TControl::DumpState(TDumpLine& line) const {
  std::string t = DumpText();
  if (!t.empty()) line.SetText(t);
  if (!Visible()) line.Flag("hidden");
  if (!enabled_) line.Flag("disabled");
}

// ---- TWinControl ---------------------------------------------------------------

TWinControl::TWinControl(rtl::TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  if (Parent() != nullptr) RemoveFocus(true);
  // Children outlive their container when another component owns them.
  for (TControl* c : controls_) c->parent_ = nullptr;
  controls_.clear();
  tabList_.clear();
}

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount()) throw rtl::EListError("List index out of bounds (" + rtl::IntToStr(index) + ")");
  return controls_[static_cast<size_t>(index)];
}

bool TWinControl::ContainsControl(const TControl* c) const {
  for (; c != nullptr; c = c->Parent())
    if (c == this) return true;
  return false;
}

void TWinControl::InsertControl(TControl* c) {
  controls_.push_back(c);
  c->parent_ = this;
  if (auto* w = dynamic_cast<TWinControl*>(c)) tabList_.push_back(w);
}

void TWinControl::RemoveControl(TControl* c) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
  for (auto it = tabList_.begin(); it != tabList_.end(); ++it) {
    if (static_cast<TControl*>(*it) == c) {
      tabList_.erase(it);
      break;
    }
  }
  c->parent_ = nullptr;
}

int TWinControl::TabOrder() const {
  if (Parent() == nullptr) return -1;
  const auto& list = Parent()->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  if (Parent() == nullptr) return;
  auto& list = Parent()->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  order = std::clamp(order, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + order, this);
}

bool TWinControl::CanFocus() const {
  TCustomForm* form = GetParentForm(this);
  if (form == nullptr) return false;
  for (const TControl* c = this; c != form; c = c->Parent()) {
    if (c == nullptr || !c->Visible() || !c->Enabled()) return false;
  }
  return true;
}

bool TWinControl::Focused() const {
  TCustomForm* form = GetParentForm(this);
  return form != nullptr && form->Active() && form->ActiveControl() == this;
}

void TWinControl::SetFocus() {
  TCustomForm* form = GetParentForm(this);
  if (form == nullptr) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  form->FocusControl(this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  for (TWinControl* c : tabList_) {
    list.push_back(c);
    c->GetTabOrderList(list);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* cur, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  return detail::FindNextCyclic(list, cur, goForward, [&](TWinControl* c) {
    return c->CanFocus() && (!checkTabStop || c->TabStop()) && (!checkParent || c->Parent() == this);
  });
}

void TWinControl::SelectNext(TWinControl* cur, bool goForward, bool checkTabStop) {
  TWinControl* next = FindNextControl(cur, goForward, checkTabStop, !checkTabStop);
  if (next != nullptr) next->SetFocus();
}

void TWinControl::SelectFirst() {
  TCustomForm* form = GetParentForm(this);
  if (form == nullptr) return;
  TWinControl* first = FindNextControl(nullptr, true, true, false);
  if (first == nullptr) first = FindNextControl(nullptr, true, false, false);
  if (first != nullptr) form->SetActiveControl(first);
}

void TWinControl::SendKey(Word key, TShiftState shift) {
  TCustomForm* form = GetParentForm(this);
  const TShortCut sc = ShortCut(key, shift);
  // Menu shortcuts: this control's popup menu and its parents', then the
  // form's main menu; they consume the key.
  for (TControl* c = this; c != nullptr; c = c->Parent()) {
    if (c->PopupMenu() != nullptr && c->PopupMenu()->IsShortCut(sc)) return;
  }
  if (form != nullptr && form->Menu() != nullptr && form->Menu()->IsShortCut(sc)) return;
  // Containers that take keys of the controls inside them.
  for (TWinControl* p = this; p != nullptr; p = p->Parent()) {
    bool consumed = false;
    Application->Guard(p, [&] { consumed = p->ChildKey(key, shift); });
    if (consumed) return;
  }
  // Dialog keys.
  if (form != nullptr && !WantsKey(key)) {
    if (key == VK_TAB && (shift & (ssCtrl | ssAlt)) == 0) {
      Application->Guard(form, [&] { form->SelectNext(form->ActiveControl(), (shift & ssShift) == 0, true); });
      return;
    }
    if ((key == VK_RETURN || key == VK_ESCAPE) && shift == 0) {
      TButton* b = nullptr;
      if (key == VK_RETURN) {
        b = dynamic_cast<TButton*>(this);
        if (b == nullptr) b = form->DefaultButton();
      } else {
        b = form->CancelButton();
      }
      if (b != nullptr && b->CanFocus()) {
        Application->Guard(b, [&] { b->Click(); });
        return;
      }
    }
  }
  // Key down: the form first when it previews keys.
  Word k = key;
  Application->Guard(this, [&] {
    if (form != nullptr && form != this && form->KeyPreview()) {
      form->KeyDown(k, shift);
      if (k == 0) return;
    }
    KeyDown(k, shift);
  });
  if (k == 0) return;
  const rtl::Char ch = KeyToChar(key, shift);
  if (ch != 0) SendChar(ch);
}

void TWinControl::SendChar(rtl::Char ch) {
  TCustomForm* form = GetParentForm(this);
  Application->Guard(this, [&] {
    rtl::Char c = ch;
    if (form != nullptr && form != this && form->KeyPreview()) {
      form->KeyPress(c);
      if (c == 0) return;
    }
    KeyPress(c);
  });
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::KeyDown(Word& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyPress(rtl::Char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::SetVisible(bool v) {
  if (v == Visible()) return;
  TControl::SetVisible(v);
  if (!v) RemoveFocus(false);
}

void TWinControl::SetEnabled(bool v) {
  if (v == Enabled()) return;
  TControl::SetEnabled(v);
  if (!v) RemoveFocus(false);
}

void TWinControl::DumpState(TDumpLine& line) const {
  TControl::DumpState(line);
  TCustomForm* form = GetParentForm(this);
  if (form != nullptr && form != this && form->ActiveControl() == this) line.Flag("focused");
}

TCustomForm* GetParentForm(const TControl* control) {
  if (control == nullptr) return nullptr;
  const TControl* c = control;
  while (c->Parent() != nullptr) c = c->Parent();
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

}  // namespace ui
