// Containers and other controls in the manner of the VCL's ExtCtrls,
// Buttons and ComCtrls units: panels, radio groups, images, bevels, speed and
// bitmap buttons, page controls with tab sheets, tool bars.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/ui/stdctrls.h"

namespace ui {

// ---- Panels --------------------------------------------------------------------
enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TCustomPanel : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  RTL_CLASSNAME(TCustomPanel)
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut v) { bevelOuter_ = v; }
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut v) { bevelInner_ = v; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v) { alignment_ = v; }

 private:
  TBevelCut bevelOuter_ = TBevelCut::bvRaised;
  TBevelCut bevelInner_ = TBevelCut::bvNone;
  TAlignment alignment_ = TAlignment::taCenter;
};

class TPanel : public TCustomPanel {
 public:
  using TCustomPanel::TCustomPanel;
  RTL_CLASSNAME(TPanel)
};

// ---- Radio groups ------------------------------------------------------------------
// A group of radio buttons made from Items. Changing ItemIndex, by the user
// or by code, runs OnClick. The group takes the focus as a whole (its
// buttons are not separate controls here).
class TCustomRadioGroup : public TCustomGroupBox {
 public:
  explicit TCustomRadioGroup(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TCustomRadioGroup)

  rtl::TStringList& Items() { return items_; }
  const rtl::TStringList& Items() const { return items_; }
  int ItemIndex() const { return itemIndex_; }
  // -1 .. Items.Count - 1 (clamped, as the VCL does).
  virtual void SetItemIndex(int index);
  int Columns() const { return columns_; }
  void SetColumns(int v) { columns_ = v; }

  bool CanFocus() const override;
  bool FocusOnClick() const override { return true; }
  // The user clicking item `index` (when CanModify lets it change).
  virtual void SelectByUser(int index);
  virtual bool CanModify() { return true; }
  bool GetProp(std::string_view name, std::string& value) const override;
  bool SetProp(std::string_view name, const std::string& value) override;
  void DumpState(TDumpLine& line) const override;

 private:
  rtl::TStringList items_;
  int itemIndex_ = -1;
  int columns_ = 1;
};

class TRadioGroup : public TCustomRadioGroup {
 public:
  using TCustomRadioGroup::TCustomRadioGroup;
  RTL_CLASSNAME(TRadioGroup)
};

// ---- Pictures ----------------------------------------------------------------------
// A picture as bytes and their format ("jpeg", "bmp", "png", "gif", or ""
// when unknown); decoding belongs to the image library.
class TPicture {
 public:
  bool Empty() const { return data_.empty(); }
  const std::string& Data() const { return data_; }
  const std::string& Format() const { return format_; }
  // Format "" detects it from the bytes.
  void Assign(std::string data, std::string format = {});
  void Clear();
  // EInOutError when the file cannot be read.
  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path) const;
  // The format the bytes announce ("" when unknown).
  static std::string DetectFormat(const std::string& data);

 private:
  std::string data_;
  std::string format_;
};

class TImage : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  RTL_CLASSNAME(TImage)
  TPicture& Picture() { return picture_; }
  const TPicture& Picture() const { return picture_; }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool v) { stretch_ = v; }
  bool Center() const { return center_; }
  void SetCenter(bool v) { center_ = v; }
  void DumpState(TDumpLine& line) const override;

 private:
  TPicture picture_;
  bool stretch_ = false;
  bool center_ = false;
};

class TBevel : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  RTL_CLASSNAME(TBevel)
};

// ---- Buttons ---------------------------------------------------------------------
// A flat button that never takes the focus (so clicking it runs no exit
// handler). With a GroupIndex it stays down like a radio button.
class TSpeedButton : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  RTL_CLASSNAME(TSpeedButton)
  bool Down() const { return down_; }
  void SetDown(bool v);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int v) { groupIndex_ = v; }
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool v) { allowAllUp_ = v; }
  bool Flat() const { return flat_; }
  void SetFlat(bool v) { flat_ = v; }
  void MouseClick() override;
  void DumpState(TDumpLine& line) const override;

 private:
  bool down_ = false;
  int groupIndex_ = 0;
  bool allowAllUp_ = false;
  bool flat_ = false;
};

enum class TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

// A button with a kind: OK, Cancel, Yes ... set the caption and modal
// result; Close closes the form when clicked.
class TBitBtn : public TButton {
 public:
  using TButton::TButton;
  RTL_CLASSNAME(TBitBtn)
  TBitBtnKind Kind() const { return kind_; }
  void SetKind(TBitBtnKind k);
  void Click() override;

 private:
  TBitBtnKind kind_ = TBitBtnKind::bkCustom;
};

// ---- Page controls -----------------------------------------------------------------
class TPageControl;

// A page of a page control: only the active page is visible; a page whose
// tab is hidden cannot be chosen by the user.
class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(rtl::TComponent* AOwner);
  ~TTabSheet() override;
  RTL_CLASSNAME(TTabSheet)

  TPageControl* PageControl() const { return pageControl_; }
  void SetPageControl(TPageControl* pc);
  int PageIndex() const;
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool v);
  void SetParent(TWinControl* parent) override;
  void DumpState(TDumpLine& line) const override;

 private:
  friend class TPageControl;
  TPageControl* pageControl_ = nullptr;
  bool tabVisible_ = true;
};

using TTabChangingEvent = std::function<void(rtl::TObject* Sender, bool& AllowChange)>;

class TPageControl : public TWinControl {
 public:
  explicit TPageControl(rtl::TComponent* AOwner);
  ~TPageControl() override;
  RTL_CLASSNAME(TPageControl)

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int index) const;
  TTabSheet* ActivePage() const { return activePage_; }
  // From code: no OnChanging/OnChange. The focus leaves the old page first
  // when it was inside it.
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  // The user clicking a tab: OnChanging may refuse; then OnChange.
  // False when the page was not chosen.
  bool SelectByUser(TTabSheet* page);
  // The next (or previous) page with a visible tab after `current`, wrapping.
  TTabSheet* FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const;
  bool FocusOnClick() const override { return true; }

  void DumpState(TDumpLine& line) const override;

  rtl::TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  void DetachPage(TTabSheet* page);  // a page being destroyed: no focus moves
  void PageTabHidden(TTabSheet* page);
  bool ChangeActivePage(TTabSheet* page);
  std::vector<TTabSheet*> pages_;
  TTabSheet* activePage_ = nullptr;
};

// ---- Tool bars -----------------------------------------------------------------------
class TToolBar : public TWinControl {
 public:
  using TWinControl::TWinControl;
  RTL_CLASSNAME(TToolBar)
};

enum class TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolButton : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  RTL_CLASSNAME(TToolButton)
  TToolButtonStyle Style() const { return style_; }
  void SetStyle(TToolButtonStyle s) { style_ = s; }

 private:
  TToolButtonStyle style_ = TToolButtonStyle::tbsButton;
};

}  // namespace ui
