// Standard controls in the manner of the VCL's StdCtrls unit: edits, memos,
// buttons, check boxes, radio buttons, combo and list boxes, labels, group
// boxes. The class tree follows the VCL's, so tests of kind (dynamic_cast to
// TCustomEdit, TCustomMemo, ...) mean what they meant there.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/ui/controls.h"

namespace ui {

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// ---- Edits ---------------------------------------------------------------------
// An edit holds its text and a selection (caret) counted in characters.
// Typing goes through KeyPress: read-only edits ignore it; CharCase and
// MaxLength apply to typed and assigned text alike.
class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TCustomEdit)

  void SetText(const std::string& s) override;
  virtual bool ReadOnly() const { return readOnly_; }
  virtual void SetReadOnly(bool v) { readOnly_ = v; }
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int v) { maxLength_ = v; }
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase v);
  rtl::Char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(rtl::Char c) { passwordChar_ = c; }
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool v) { autoSelect_ = v; }
  // Set by typing and by assigning Text; cleared by the program.
  bool Modified() const { return modified_; }
  void SetModified(bool v) { modified_ = v; }

  int SelStart() const { return selStart_; }
  void SetSelStart(int v);
  int SelLength() const { return selLength_; }
  void SetSelLength(int v);
  std::string SelText() const;
  void SetSelText(const std::string& s);
  void SelectAll();
  void Clear() { SetText(""); }
  // Text put in at the caret as pasting does: character by character as
  // typed (CharCase, MaxLength, a mask), a tab included; nothing when the
  // edit cannot be changed.
  void InsertText(std::string_view s);

  void DoEnter() override;
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(rtl::Char& key) override;
  bool FocusOnClick() const override { return true; }
  bool GetProp(std::string_view name, std::string& value) const override;
  void DumpState(TDumpLine& line) const override;

  rtl::TNotifyEvent OnChange;

 protected:
  void TextChanged() override;
  std::string DumpText() const override;
  // Applies CharCase (and what derived edits add) to text entering the edit.
  virtual std::string FilterText(const std::string& s) const;
  // Typing one printable character at the caret (masked edits override).
  virtual void TypeChar(rtl::Char ch);
  virtual void Backspace();
  virtual void DeleteForward();
  // Replaces the characters [start, start + count) by s and moves the caret
  // after it; runs OnChange when the text changed.
  void ReplaceRange(int start, int count, const std::string& s);
  // Whether a key may change the text now (data-aware edits first put their
  // dataset into edit).
  virtual bool EditCanModify() { return !readOnly_; }
  // The read-only state of the edit itself (a data-aware edit's ReadOnly is
  // its link's).
  void SetEditReadOnly(bool v) { readOnly_ = v; }

  int selStart_ = 0;
  int selLength_ = 0;
  bool modified_ = false;

  // Characters in the text; with CharByte, kept between keystrokes so that
  // typing into a long text does not scan all of it each time.
  int CharCount() const;
  // Byte offset in the text of a character index (clamped).
  size_t CharByte(int index) const;

 private:
  struct TTextIndex {
    const char* data = nullptr;  // the text it was taken from: buffer, size and change count
    size_t size = 0;
    unsigned changes = 0;
    int chars = 0;
    int atChar = 0;  // one known character boundary
    size_t atByte = 0;
  };
  bool IndexValid() const;
  void Reindex() const;
  mutable TTextIndex index_;
  unsigned changes_ = 0;  // counted by TextChanged

  bool readOnly_ = false;
  int maxLength_ = 0;
  TEditCharCase charCase_ = TEditCharCase::ecNormal;
  rtl::Char passwordChar_ = 0;
  bool autoSelect_ = true;
};

class TEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;
  RTL_CLASSNAME(TEdit)
};

// A multi-line edit: Text is the lines joined by CR LF; Lines is the same
// content as a list. Enter inserts a line break unless WantReturns is off.
class TCustomMemo : public TCustomEdit {
 public:
  explicit TCustomMemo(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TCustomMemo)

  rtl::TStringList& Lines() {
    SyncLines();
    return lines_;
  }
  const rtl::TStringList& Lines() const {
    SyncLines();
    return lines_;
  }
  bool WantReturns() const { return wantReturns_; }
  void SetWantReturns(bool v) { wantReturns_ = v; }
  bool WantTabs() const { return wantTabs_; }
  void SetWantTabs(bool v) { wantTabs_ = v; }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v) { wordWrap_ = v; }

  void SetText(const std::string& s) override;
  void KeyPress(rtl::Char& key) override;
  bool WantsKey(Word key) const override;
  bool GetProp(std::string_view name, std::string& value) const override;
  bool SetProp(std::string_view name, const std::string& value) override;

 protected:
  void TextChanged() override;
  std::string DumpText() const override;

 private:
  void LinesChanged();
  // The lines are split from the text when they are next read, not at every
  // keystroke.
  void SyncLines() const;
  mutable rtl::TStringList lines_;
  mutable bool linesStale_ = false;
  mutable bool syncing_ = false;
  bool wantReturns_ = true;
  bool wantTabs_ = false;
  bool wordWrap_ = true;
};

class TMemo : public TCustomMemo {
 public:
  using TCustomMemo::TCustomMemo;
  RTL_CLASSNAME(TMemo)
};

// ---- Buttons ---------------------------------------------------------------------
class TButtonControl : public TWinControl {
 public:
  explicit TButtonControl(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TButtonControl)
  bool FocusOnClick() const override { return true; }
};

// Clicking sets the form's modal result to the button's ModalResult first.
// Enter clicks the focused button, or else the Default button; Esc clicks
// the Cancel button.
class TButton : public TButtonControl {
 public:
  using TButtonControl::TButtonControl;
  RTL_CLASSNAME(TButton)

  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult r) { modalResult_ = r; }
  bool Default() const { return default_; }
  void SetDefault(bool v) { default_ = v; }
  bool Cancel() const { return cancel_; }
  void SetCancel(bool v) { cancel_ = v; }

  void Click() override;
  void KeyPress(rtl::Char& key) override;

 private:
  TModalResult modalResult_ = mrNone;
  bool default_ = false;
  bool cancel_ = false;
};

enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// Changing the state (by the user or by code) runs OnClick.
class TCustomCheckBox : public TButtonControl {
 public:
  using TButtonControl::TButtonControl;
  RTL_CLASSNAME(TCustomCheckBox)

  TCheckBoxState State() const { return state_; }
  virtual void SetState(TCheckBoxState s);
  bool Checked() const { return state_ == TCheckBoxState::cbChecked; }
  void SetChecked(bool v) { SetState(v ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked); }
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool v) { allowGrayed_ = v; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v) { alignment_ = v; }

  // Unchecked -> checked -> unchecked; with AllowGrayed unchecked -> grayed
  // -> checked -> unchecked.
  virtual void Toggle();
  void MouseClick() override { Toggle(); }
  void KeyPress(rtl::Char& key) override;
  void DumpState(TDumpLine& line) const override;

 private:
  TCheckBoxState state_ = TCheckBoxState::cbUnchecked;
  bool allowGrayed_ = false;
  TAlignment alignment_ = TAlignment::taRightJustify;
};

class TCheckBox : public TCustomCheckBox {
 public:
  using TCustomCheckBox::TCustomCheckBox;
  RTL_CLASSNAME(TCheckBox)
};

// Checking one unchecks the radio buttons of the same parent; only the
// checked one is a tab stop; checking runs OnClick.
class TRadioButton : public TButtonControl {
 public:
  explicit TRadioButton(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TRadioButton)
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  void MouseClick() override { SetChecked(true); }
  void DumpState(TDumpLine& line) const override;

 private:
  bool checked_ = false;
};

// ---- Item lists ------------------------------------------------------------------
enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

// Items and a selected index. Setting ItemIndex or Text from code runs no
// event; the user choosing an item runs OnClick and then OnSelect (OnChange
// when OnSelect is not set).
class TCustomComboBox : public TWinControl {
 public:
  explicit TCustomComboBox(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TCustomComboBox)

  rtl::TStringList& Items() { return items_; }
  const rtl::TStringList& Items() const { return items_; }
  int ItemIndex() const;
  virtual void SetItemIndex(int index);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle s) { style_ = s; }
  bool Sorted() const { return items_.Sorted(); }
  void SetSorted(bool v) { items_.SetSorted(v); }
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int v) { dropDownCount_ = v; }
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase v) { charCase_ = v; }
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int v) { maxLength_ = v; }

  // A drop-down list selects the item with that text (none when absent).
  void SetText(const std::string& s) override;
  // The user picking an item from the list.
  virtual void SelectByUser(int index);
  void KeyPress(rtl::Char& key) override;
  bool FocusOnClick() const override { return true; }
  bool GetProp(std::string_view name, std::string& value) const override;
  bool SetProp(std::string_view name, const std::string& value) override;
  void DumpState(TDumpLine& line) const override;

  rtl::TNotifyEvent OnChange;
  rtl::TNotifyEvent OnSelect;
  rtl::TNotifyEvent OnDropDown;

 protected:
  std::string DumpText() const override { return Text(); }

 private:
  rtl::TStringList items_;
  int itemIndex_ = -1;
  TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
  int dropDownCount_ = 8;
  TEditCharCase charCase_ = TEditCharCase::ecNormal;
  int maxLength_ = 0;
};

class TComboBox : public TCustomComboBox {
 public:
  using TCustomComboBox::TCustomComboBox;
  RTL_CLASSNAME(TComboBox)
};

class TCustomListBox : public TWinControl {
 public:
  explicit TCustomListBox(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TCustomListBox)

  rtl::TStringList& Items() { return items_; }
  const rtl::TStringList& Items() const { return items_; }
  int ItemIndex() const;
  void SetItemIndex(int index);
  bool Sorted() const { return items_.Sorted(); }
  void SetSorted(bool v) { items_.SetSorted(v); }

  // The user clicking an item: selects it and runs OnClick.
  virtual void SelectByUser(int index);
  bool FocusOnClick() const override { return true; }
  bool GetProp(std::string_view name, std::string& value) const override;
  bool SetProp(std::string_view name, const std::string& value) override;
  void DumpState(TDumpLine& line) const override;

 protected:
  std::string DumpText() const override { return {}; }

 private:
  rtl::TStringList items_;
  int itemIndex_ = -1;
};

class TListBox : public TCustomListBox {
 public:
  using TCustomListBox::TCustomListBox;
  RTL_CLASSNAME(TListBox)
};

// ---- Labels and group boxes ----------------------------------------------------
class TCustomLabel : public TGraphicControl {
 public:
  explicit TCustomLabel(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TCustomLabel)
  TWinControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* c);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v) { alignment_ = v; }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v) { autoSize_ = v; }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v) { transparent_ = v; }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v) { wordWrap_ = v; }

 protected:
  void Notification(rtl::TComponent* c, rtl::TOperation op) override;

 private:
  TWinControl* focusControl_ = nullptr;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  bool autoSize_ = true;
  bool transparent_ = false;
  bool wordWrap_ = false;
};

class TLabel : public TCustomLabel {
 public:
  using TCustomLabel::TCustomLabel;
  RTL_CLASSNAME(TLabel)
};

class TCustomGroupBox : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  RTL_CLASSNAME(TCustomGroupBox)
};

class TGroupBox : public TCustomGroupBox {
 public:
  using TCustomGroupBox::TCustomGroupBox;
  RTL_CLASSNAME(TGroupBox)
};

}  // namespace ui
