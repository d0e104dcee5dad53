// Menus and shortcuts in the manner of the VCL's Menus unit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/controls.h"

namespace ui {

// A key with its modifiers: the key code in the low byte, scShift, scCtrl and
// scAlt above it (Delphi's encoding).
using TShortCut = uint16_t;
constexpr TShortCut scNone = 0, scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;

TShortCut ShortCut(Word key, TShiftState shift);
void ShortCutToKey(TShortCut sc, Word& key, TShiftState& shift);
// "Ctrl+S", "Alt+Enter", "Ins", "Ctrl+Del", "F3", "Esc", "Alt+F4", "Shift+Tab".
std::string ShortCutToText(TShortCut sc);
// The inverse, case-insensitive; scNone for a text it does not know.
TShortCut TextToShortCut(std::string_view text);

class TMenu;

class TMenuItem : public rtl::TComponent, public IPublished {
 public:
  explicit TMenuItem(rtl::TComponent* AOwner);
  ~TMenuItem() override;
  RTL_CLASSNAME(TMenuItem)

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& s) { caption_ = s; }
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& s) { hint_ = s; }
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut sc) { shortCut_ = sc; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) { enabled_ = v; }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  bool Checked() const { return checked_; }
  void SetChecked(bool v) { checked_ = v; }

  // Sub-items.
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const;
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);
  int IndexOf(const TMenuItem* item) const;
  TMenuItem* ParentItem() const { return parent_; }
  // The menu the item belongs to (through its parents), or null.
  TMenu* Menu() const;
  // The first item, this one or below it, with that shortcut.
  TMenuItem* FindByShortCut(TShortCut sc);

  // Runs OnClick (also when disabled, as code calling Click does).
  virtual void Click();

  bool GetProp(std::string_view name, std::string& value) const override;
  bool SetProp(std::string_view name, const std::string& value) override;
  void DumpState(TDumpLine& line) const override;
  void DumpChildren(TDumpWriter& out, int depth) const override;
  bool DumpedByParent() const override { return parent_ != nullptr; }

  rtl::TNotifyEvent OnClick;

 private:
  friend class TMenu;
  std::string caption_;
  std::string hint_;
  TShortCut shortCut_ = scNone;
  bool enabled_ = true;
  bool visible_ = true;
  bool checked_ = false;
  TMenuItem* parent_ = nullptr;
  TMenu* menu_ = nullptr;  // set on the root item only
  std::vector<TMenuItem*> items_;
};

class TMenu : public rtl::TComponent, public IPublished {
 public:
  explicit TMenu(rtl::TComponent* AOwner);
  ~TMenu() override;
  RTL_CLASSNAME(TMenu)

  // The root item whose sub-items are the menu's items.
  TMenuItem* Items() const { return items_; }
  // The item whose shortcut is sc, found depth first among every item
  // (disabled and hidden ones too, as the VCL does).
  TMenuItem* FindItem(TShortCut sc) const;
  // Menu-key handling: when an item has the shortcut, the key is consumed and
  // the item clicked when it and its parents are enabled. Exceptions of the
  // click go to Application->HandleException.
  bool IsShortCut(TShortCut sc);

  void DumpChildren(TDumpWriter& out, int depth) const override;

 private:
  TMenuItem* items_;
};

class TPopupMenu : public TMenu {
 public:
  using TMenu::TMenu;
  RTL_CLASSNAME(TPopupMenu)
};

class TMainMenu : public TMenu {
 public:
  using TMenu::TMenu;
  RTL_CLASSNAME(TMainMenu)
};

}  // namespace ui
