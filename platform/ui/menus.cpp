#include "platform/ui/menus.h"

#include <algorithm>

#include "platform/rtl/sysutils.h"
#include "platform/ui/dump.h"
#include "platform/ui/forms.h"

namespace ui {

namespace {

struct KeyName {
  Word key;
  const char* name;
};
constexpr KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"}, {VK_TAB, "Tab"},   {VK_ESCAPE, "Esc"},  {VK_RETURN, "Enter"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"}, {VK_END, "End"},    {VK_HOME, "Home"},    {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"}, {VK_INSERT, "Ins"},  {VK_DELETE, "Del"},
};

std::string KeyText(Word key) {
  for (const auto& k : kKeyNames)
    if (k.key == key) return k.name;
  if (key >= VK_F1 && key <= VK_F12) return "F" + rtl::IntToStr(key - VK_F1 + 1);
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
  return {};
}

Word KeyFromText(std::string_view name) {
  for (const auto& k : kKeyNames)
    if (rtl::SameText(name, k.name)) return k.key;
  if (rtl::SameText(name, "Return")) return VK_RETURN;
  if (rtl::SameText(name, "Escape")) return VK_ESCAPE;
  if (rtl::SameText(name, "Insert")) return VK_INSERT;
  if (rtl::SameText(name, "Delete")) return VK_DELETE;
  if (rtl::SameText(name, "Backspace")) return VK_BACK;
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    int n = 0;
    if (rtl::TryStrToInt(name.substr(1), n) && n >= 1 && n <= 12) return static_cast<Word>(VK_F1 + n - 1);
  }
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<Word>(c);
  }
  return 0;
}

}  // namespace

TShortCut ShortCut(Word key, TShiftState shift) {
  if ((key & 0xFF00) != 0) return scNone;
  TShortCut sc = key;
  if ((shift & ssShift) != 0) sc |= scShift;
  if ((shift & ssCtrl) != 0) sc |= scCtrl;
  if ((shift & ssAlt) != 0) sc |= scAlt;
  return sc;
}

void ShortCutToKey(TShortCut sc, Word& key, TShiftState& shift) {
  key = sc & 0xFF;
  shift = 0;
  if ((sc & scShift) != 0) shift |= ssShift;
  if ((sc & scCtrl) != 0) shift |= ssCtrl;
  if ((sc & scAlt) != 0) shift |= ssAlt;
}

std::string ShortCutToText(TShortCut sc) {
  std::string name = KeyText(sc & 0xFF);
  if (name.empty()) return {};
  std::string s;
  if ((sc & scShift) != 0) s += "Shift+";
  if ((sc & scCtrl) != 0) s += "Ctrl+";
  if ((sc & scAlt) != 0) s += "Alt+";
  return s + name;
}

TShortCut TextToShortCut(std::string_view text) {
  TShortCut mods = 0;
  for (;;) {
    size_t plus = text.find('+');
    if (plus == std::string_view::npos || plus + 1 == text.size()) break;
    std::string_view mod = text.substr(0, plus);
    if (rtl::SameText(mod, "Shift")) {
      mods |= scShift;
    } else if (rtl::SameText(mod, "Ctrl")) {
      mods |= scCtrl;
    } else if (rtl::SameText(mod, "Alt")) {
      mods |= scAlt;
    } else {
      return scNone;
    }
    text = text.substr(plus + 1);
  }
  Word key = KeyFromText(text);
  return key == 0 ? scNone : static_cast<TShortCut>(key | mods);
}

// ---- TMenuItem -------------------------------------------------------------------

TMenuItem::TMenuItem(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
  if (parent_ != nullptr) parent_->Remove(this);
  for (TMenuItem* i : items_) i->parent_ = nullptr;
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) throw rtl::EListError("Menu index out of range");
  return items_[static_cast<size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (item == nullptr) return;
  for (TMenuItem* p = this; p != nullptr; p = p->parent_)
    if (p == item) throw EInvalidOperation("A menu item cannot contain itself");
  if (item->parent_ != nullptr) item->parent_->Remove(item);
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

TMenu* TMenuItem::Menu() const {
  const TMenuItem* i = this;
  while (i->parent_ != nullptr) i = i->parent_;
  return i->menu_;
}

TMenuItem* TMenuItem::FindByShortCut(TShortCut sc) {
  if (sc == scNone) return nullptr;
  if (shortCut_ == sc) return this;
  for (TMenuItem* i : items_) {
    if (TMenuItem* found = i->FindByShortCut(sc)) return found;
  }
  return nullptr;
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

bool TMenuItem::GetProp(std::string_view name, std::string& value) const {
  if (rtl::SameText(name, "Caption")) {
    value = caption_;
  } else if (rtl::SameText(name, "Hint")) {
    value = hint_;
  } else {
    return false;
  }
  return true;
}

bool TMenuItem::SetProp(std::string_view name, const std::string& value) {
  if (rtl::SameText(name, "Caption")) {
    caption_ = value;
  } else if (rtl::SameText(name, "Hint")) {
    hint_ = value;
  } else {
    return false;
  }
  return true;
}

void TMenuItem::DumpState(TDumpLine& line) const {
  line.SetText(caption_);
  if (shortCut_ != scNone) line.Add("shortcut", ShortCutToText(shortCut_), false);
  if (!visible_) line.Flag("hidden");
  if (!enabled_) line.Flag("disabled");
  if (checked_) line.Flag("checked");
}

void TMenuItem::DumpChildren(TDumpWriter& out, int depth) const {
  for (TMenuItem* i : items_) out.Component(*i, depth);
}

// ---- TMenu -------------------------------------------------------------------------

TMenu::TMenu(rtl::TComponent* AOwner) : rtl::TComponent(AOwner), items_(new TMenuItem(this)) {
  items_->menu_ = this;
}

TMenu::~TMenu() = default;  // the root item is owned, and freed, by the menu

TMenuItem* TMenu::FindItem(TShortCut sc) const { return items_->FindByShortCut(sc); }

bool TMenu::IsShortCut(TShortCut sc) {
  TMenuItem* item = FindItem(sc);
  if (item == nullptr) return false;
  // Click the item's parents from the root down, then the item; a disabled
  // one stops the chain (the key is consumed all the same).
  std::vector<TMenuItem*> chain;
  for (TMenuItem* i = item; i != nullptr; i = i->ParentItem()) chain.push_back(i);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    TMenuItem* i = *it;
    if (!i->Enabled()) break;
    Application->Guard(i, [i] { i->Click(); });
  }
  return true;
}

void TMenu::DumpChildren(TDumpWriter& out, int depth) const { items_->DumpChildren(out, depth); }

}  // namespace ui
