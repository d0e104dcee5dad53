// DevExpress-like editors: a value (EditValue, a Variant) edited as text and
// posted when the editor is left; date, time and currency editors, check
// boxes and radio groups with item values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/variant.h"
#include "platform/ui/stdctrls.h"

namespace ui {

class TcxControl : public TCustomControl {
 public:
  explicit TcxControl(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TcxControl)
  bool FocusOnClick() const override { return true; }
};

// The date the date editors give when empty.
constexpr double cxNullDate = -700000.0;

// Typing edits the text; leaving the editor posts it: EditValue becomes the
// value the text reads as (Null for an empty text), which runs
// OnEditValueChanged and OnChange. A text that does not read raises
// EConvertError and keeps the focus.
class TcxCustomEdit : public TcxControl {
 public:
  explicit TcxCustomEdit(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TcxCustomEdit)

  const rtl::Variant& EditValue() const { return value_; }
  virtual void SetEditValue(const rtl::Variant& v);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }

  // The edited text (the value's text unless the user is typing).
  std::string Text() const override { return text_; }
  // Posts the text as the value.
  void SetText(const std::string& s) override;
  // Makes the typed text the value.
  void PostEditValue();
  // Empties the text as the user selecting all and deleting it does (the
  // value changes when the editor posts).
  void ClearText();

  void DoExit() override;
  void KeyPress(rtl::Char& key) override;
  bool GetProp(std::string_view name, std::string& value) const override;
  void DumpState(TDumpLine& line) const override;

  rtl::TNotifyEvent OnChange;
  rtl::TNotifyEvent OnEditValueChanged;

 protected:
  // Whether typing may change the text now (data-aware editors put their
  // dataset into edit first).
  virtual bool EditCanModify() { return !readOnly_; }
  // Shows a value without the change events (data-aware editors showing
  // their field).
  void ShowValue(const rtl::Variant& v);
  virtual std::string ValueToText(const rtl::Variant& v) const;
  // EConvertError when the text does not read as a value.
  virtual rtl::Variant TextToValue(const std::string& s) const;
  std::string DumpText() const override { return text_; }

 private:
  rtl::Variant value_ = rtl::Variant::MakeNull();
  bool readOnly_ = false;
  bool typing_ = false;
};

class TcxCustomDateEdit : public TcxCustomEdit {
 public:
  using TcxCustomEdit::TcxCustomEdit;
  RTL_CLASSNAME(TcxCustomDateEdit)
  // cxNullDate when empty.
  rtl::TDateTime Date() const;
  void SetDate(rtl::TDateTime d);

 protected:
  std::string ValueToText(const rtl::Variant& v) const override;
  rtl::Variant TextToValue(const std::string& s) const override;
};

class TcxDateEdit : public TcxCustomDateEdit {
 public:
  using TcxCustomDateEdit::TcxCustomDateEdit;
  RTL_CLASSNAME(TcxDateEdit)
};

class TcxCustomTimeEdit : public TcxCustomEdit {
 public:
  using TcxCustomEdit::TcxCustomEdit;
  RTL_CLASSNAME(TcxCustomTimeEdit)
  // The time of day (0 when empty).
  rtl::TDateTime Time() const;
  void SetTime(rtl::TDateTime t);

 protected:
  std::string ValueToText(const rtl::Variant& v) const override;
  rtl::Variant TextToValue(const std::string& s) const override;
};

class TcxTimeEdit : public TcxCustomTimeEdit {
 public:
  using TcxCustomTimeEdit::TcxCustomTimeEdit;
  RTL_CLASSNAME(TcxTimeEdit)
};

class TcxCustomCurrencyEdit : public TcxCustomEdit {
 public:
  using TcxCustomEdit::TcxCustomEdit;
  RTL_CLASSNAME(TcxCustomCurrencyEdit)
  // 0 when empty.
  double Value() const;
  void SetValue(double v);
  const std::string& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const std::string& f);

 protected:
  std::string ValueToText(const rtl::Variant& v) const override;
  rtl::Variant TextToValue(const std::string& s) const override;

 private:
  std::string displayFormat_ = ",0.00";
};

class TcxCurrencyEdit : public TcxCustomCurrencyEdit {
 public:
  using TcxCustomCurrencyEdit::TcxCustomCurrencyEdit;
  RTL_CLASSNAME(TcxCurrencyEdit)
};

// A whole-number editor with up and down buttons (Up and Down keys step
// by Increment). Without bounds (MinValue = MaxValue) any value is taken;
// with them a posted value is clamped into them.
class TcxCustomSpinEdit : public TcxCustomEdit {
 public:
  explicit TcxCustomSpinEdit(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TcxCustomSpinEdit)
  // 0 when empty.
  int64_t Value() const;
  void SetValue(int64_t v);
  int64_t MinValue() const { return minValue_; }
  void SetMinValue(int64_t v) { minValue_ = v; }
  int64_t MaxValue() const { return maxValue_; }
  void SetMaxValue(int64_t v) { maxValue_ = v; }
  int64_t Increment() const { return increment_; }
  void SetIncrement(int64_t v) { increment_ = v; }

  void KeyDown(Word& key, TShiftState shift) override;

 protected:
  std::string ValueToText(const rtl::Variant& v) const override;
  rtl::Variant TextToValue(const std::string& s) const override;

 private:
  int64_t Clamp(int64_t v) const;
  int64_t minValue_ = 0;
  int64_t maxValue_ = 0;
  int64_t increment_ = 1;
};

class TcxSpinEdit : public TcxCustomSpinEdit {
 public:
  using TcxCustomSpinEdit::TcxCustomSpinEdit;
  RTL_CLASSNAME(TcxSpinEdit)
};

// A check box whose value is ValueChecked or ValueUnchecked (1 and 0 by
// default). Changing Checked runs OnClick and OnChange.
class TcxCustomCheckBox : public TcxControl {
 public:
  explicit TcxCustomCheckBox(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TcxCustomCheckBox)
  bool Checked() const { return checked_; }
  virtual void SetChecked(bool v);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  rtl::Variant ValueChecked = 1;
  rtl::Variant ValueUnchecked = 0;
  void MouseClick() override;
  void KeyPress(rtl::Char& key) override;
  void DumpState(TDumpLine& line) const override;
  rtl::TNotifyEvent OnChange;

 protected:
  virtual bool EditCanModify() { return !readOnly_; }
  void ShowChecked(bool v) { checked_ = v; }

 private:
  bool checked_ = false;
  bool readOnly_ = false;
};

class TcxCheckBox : public TcxCustomCheckBox {
 public:
  using TcxCustomCheckBox::TcxCustomCheckBox;
  RTL_CLASSNAME(TcxCheckBox)
};

struct TcxRadioGroupItem {
  std::string Caption;
  rtl::Variant Value;
};

// Items with captions and values. Changing ItemIndex (by code or the user)
// runs OnChange; the user choosing an item then runs OnClick.
class TcxCustomRadioGroup : public TcxControl {
 public:
  explicit TcxCustomRadioGroup(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TcxCustomRadioGroup)

  std::vector<TcxRadioGroupItem>& Items() { return items_; }
  const std::vector<TcxRadioGroupItem>& Items() const { return items_; }
  void AddItem(const std::string& caption, const rtl::Variant& value = {});
  int ItemIndex() const { return itemIndex_; }
  virtual void SetItemIndex(int index);
  // The selected item's value (Null when none is selected).
  rtl::Variant EditValue() const;
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }

  bool CanFocus() const override;
  virtual void SelectByUser(int index);
  bool GetProp(std::string_view name, std::string& value) const override;
  bool SetProp(std::string_view name, const std::string& value) override;
  void DumpState(TDumpLine& line) const override;

  rtl::TNotifyEvent OnChange;

 protected:
  virtual bool EditCanModify() { return !readOnly_; }
  void ShowItemIndex(int index) { itemIndex_ = index; }

 private:
  std::vector<TcxRadioGroupItem> items_;
  int itemIndex_ = -1;
  bool readOnly_ = false;
};

class TcxRadioGroup : public TcxCustomRadioGroup {
 public:
  using TcxCustomRadioGroup::TcxCustomRadioGroup;
  RTL_CLASSNAME(TcxRadioGroup)
};

}  // namespace ui
