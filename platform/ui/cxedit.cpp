#include "platform/ui/cxedit.h"

#include <algorithm>

#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dump.h"

namespace ui {

namespace {

bool SameValue(const rtl::Variant& a, const rtl::Variant& b) {
  if (a.Type() != b.Type()) return false;
  try {
    return a == b;
  } catch (const rtl::Exception&) {
    return false;
  }
}

}  // namespace

TcxControl::TcxControl(rtl::TComponent* AOwner) : TCustomControl(AOwner) {
  SetTabStop(true);
  SetColor(clWindow);
}

// ---- TcxCustomEdit -----------------------------------------------------------------

TcxCustomEdit::TcxCustomEdit(rtl::TComponent* AOwner) : TcxControl(AOwner) {}

void TcxCustomEdit::SetEditValue(const rtl::Variant& v) {
  typing_ = false;
  text_ = ValueToText(v);
  if (SameValue(v, value_)) return;
  value_ = v;
  if (OnEditValueChanged) OnEditValueChanged(this);
  if (OnChange) OnChange(this);
}

void TcxCustomEdit::SetText(const std::string& s) { SetEditValue(TextToValue(s)); }

void TcxCustomEdit::PostEditValue() {
  if (!typing_) return;
  SetEditValue(TextToValue(text_));
}

void TcxCustomEdit::ClearText() {
  if (!EditCanModify()) return;
  text_.clear();
  typing_ = true;
}

void TcxCustomEdit::DoExit() {
  if (typing_) {
    try {
      PostEditValue();
    } catch (...) {
      if (CanFocus()) SetFocus();
      throw;
    }
  }
  TcxControl::DoExit();
}

void TcxCustomEdit::ShowValue(const rtl::Variant& v) {
  typing_ = false;
  value_ = v;
  text_ = ValueToText(v);
}

void TcxCustomEdit::KeyPress(rtl::Char& key) {
  TcxControl::KeyPress(key);
  if (key == 0 || (key < 32 && key != 8) || key == 127 || !EditCanModify()) return;
  std::u32string t = rtl::ToChars(text_);
  if (key == 8) {
    if (t.empty()) return;
    t.pop_back();
  } else if (key >= 32 && key != 127) {
    t += key;
  } else {
    return;
  }
  text_ = rtl::FromChars(t);
  typing_ = true;
}

std::string TcxCustomEdit::ValueToText(const rtl::Variant& v) const { return rtl::VarToStr(v); }

rtl::Variant TcxCustomEdit::TextToValue(const std::string& s) const {
  if (s.empty()) return rtl::Variant::MakeNull();
  return rtl::Variant(s);
}

bool TcxCustomEdit::GetProp(std::string_view name, std::string& value) const {
  if (rtl::SameText(name, "Text")) {
    value = text_;
    return true;
  }
  return TcxControl::GetProp(name, value);
}

void TcxCustomEdit::DumpState(TDumpLine& line) const {
  TcxControl::DumpState(line);
  line.SetText(text_);
  if (readOnly_) line.Flag("readonly");
}

// ---- Date, time and currency ---------------------------------------------------------

rtl::TDateTime TcxCustomDateEdit::Date() const {
  return EditValue().IsNull() || EditValue().IsEmpty() ? rtl::TDateTime(cxNullDate) : EditValue().AsDateTime();
}

void TcxCustomDateEdit::SetDate(rtl::TDateTime d) {
  SetEditValue(d.Value == cxNullDate ? rtl::Variant::MakeNull() : rtl::Variant(rtl::DateOf(d)));
}

std::string TcxCustomDateEdit::ValueToText(const rtl::Variant& v) const {
  if (v.IsNull() || v.IsEmpty()) return {};
  return rtl::DateToStr(v.AsDateTime());
}

rtl::Variant TcxCustomDateEdit::TextToValue(const std::string& s) const {
  if (rtl::Trim(s).empty()) return rtl::Variant::MakeNull();
  rtl::TDateTime d;
  if (!rtl::TryStrToDate(rtl::Trim(s), d)) throw rtl::EConvertError("'" + s + "' is not a valid date");
  return rtl::Variant(d);
}

rtl::TDateTime TcxCustomTimeEdit::Time() const {
  return EditValue().IsNull() || EditValue().IsEmpty() ? rtl::TDateTime(0.0) : rtl::TimeOf(EditValue().AsDateTime());
}

void TcxCustomTimeEdit::SetTime(rtl::TDateTime t) { SetEditValue(rtl::Variant(rtl::TimeOf(t))); }

std::string TcxCustomTimeEdit::ValueToText(const rtl::Variant& v) const {
  if (v.IsNull() || v.IsEmpty()) return {};
  return rtl::FormatDateTime("hh:nn:ss", v.AsDateTime());
}

rtl::Variant TcxCustomTimeEdit::TextToValue(const std::string& s) const {
  if (rtl::Trim(s).empty()) return rtl::Variant::MakeNull();
  rtl::TDateTime t;
  if (!rtl::TryStrToTime(rtl::Trim(s), t)) throw rtl::EConvertError("'" + s + "' is not a valid time");
  return rtl::Variant(t);
}

double TcxCustomCurrencyEdit::Value() const {
  return EditValue().IsNull() || EditValue().IsEmpty() ? 0.0 : EditValue().AsFloat();
}

void TcxCustomCurrencyEdit::SetValue(double v) { SetEditValue(rtl::Variant(v)); }

void TcxCustomCurrencyEdit::SetDisplayFormat(const std::string& f) {
  displayFormat_ = f;
  SetEditValue(EditValue());
}

std::string TcxCustomCurrencyEdit::ValueToText(const rtl::Variant& v) const {
  if (v.IsNull() || v.IsEmpty()) return {};
  return rtl::FormatFloat(displayFormat_, v.AsFloat());
}

rtl::Variant TcxCustomCurrencyEdit::TextToValue(const std::string& s) const {
  std::string t;
  for (char c : rtl::Trim(s))
    if (c != rtl::FormatSettings.ThousandSeparator) t += c;
  if (t.empty()) return rtl::Variant::MakeNull();
  double v = 0.0;
  if (!rtl::TryStrToFloat(t, v)) throw rtl::EConvertError("'" + s + "' is not a valid floating point value");
  return rtl::Variant(v);
}

// ---- Spin edit ----------------------------------------------------------------------

TcxCustomSpinEdit::TcxCustomSpinEdit(rtl::TComponent* AOwner) : TcxCustomEdit(AOwner) {
  SetEditValue(rtl::Variant(0));
}

int64_t TcxCustomSpinEdit::Value() const {
  return EditValue().IsNull() || EditValue().IsEmpty() ? 0 : EditValue().AsInteger();
}

void TcxCustomSpinEdit::SetValue(int64_t v) { SetEditValue(rtl::Variant(static_cast<long long>(Clamp(v)))); }

int64_t TcxCustomSpinEdit::Clamp(int64_t v) const {
  if (minValue_ == maxValue_) return v;
  return std::clamp(v, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
}

void TcxCustomSpinEdit::KeyDown(Word& key, TShiftState shift) {
  TcxCustomEdit::KeyDown(key, shift);
  if ((key != VK_UP && key != VK_DOWN) || ReadOnly()) return;
  PostEditValue();
  SetValue(Value() + (key == VK_UP ? increment_ : -increment_));
  key = 0;
}

std::string TcxCustomSpinEdit::ValueToText(const rtl::Variant& v) const {
  if (v.IsNull() || v.IsEmpty()) return {};
  return rtl::IntToStr(v.AsInteger());
}

rtl::Variant TcxCustomSpinEdit::TextToValue(const std::string& s) const {
  const std::string t = rtl::Trim(s);
  if (t.empty()) return rtl::Variant::MakeNull();
  int64_t v = 0;
  if (!rtl::TryStrToInt64(t, v)) throw rtl::EConvertError("'" + s + "' is not a valid integer value");
  return rtl::Variant(static_cast<long long>(Clamp(v)));
}

// ---- Check box ----------------------------------------------------------------------

TcxCustomCheckBox::TcxCustomCheckBox(rtl::TComponent* AOwner) : TcxControl(AOwner) {}

void TcxCustomCheckBox::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  Click();
  if (OnChange) OnChange(this);
}

void TcxCustomCheckBox::MouseClick() {
  if (EditCanModify()) SetChecked(!checked_);
}

void TcxCustomCheckBox::KeyPress(rtl::Char& key) {
  TcxControl::KeyPress(key);
  if (key == U' ') {
    key = 0;
    MouseClick();
  }
}

void TcxCustomCheckBox::DumpState(TDumpLine& line) const {
  TcxControl::DumpState(line);
  if (checked_) line.Flag("checked");
  if (readOnly_) line.Flag("readonly");
}

// ---- Radio group ----------------------------------------------------------------------

TcxCustomRadioGroup::TcxCustomRadioGroup(rtl::TComponent* AOwner) : TcxControl(AOwner) {}

void TcxCustomRadioGroup::AddItem(const std::string& caption, const rtl::Variant& value) {
  items_.push_back({caption, value});
}

void TcxCustomRadioGroup::SetItemIndex(int index) {
  index = std::clamp(index, -1, static_cast<int>(items_.size()) - 1);
  if (index == itemIndex_) return;
  itemIndex_ = index;
  if (OnChange) OnChange(this);
}

rtl::Variant TcxCustomRadioGroup::EditValue() const {
  if (itemIndex_ < 0 || itemIndex_ >= static_cast<int>(items_.size())) return rtl::Variant::MakeNull();
  return items_[static_cast<size_t>(itemIndex_)].Value;
}

bool TcxCustomRadioGroup::CanFocus() const { return !items_.empty() && TcxControl::CanFocus(); }

void TcxCustomRadioGroup::SelectByUser(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size()) || !EditCanModify()) return;
  SetItemIndex(index);
  Click();
}

bool TcxCustomRadioGroup::GetProp(std::string_view name, std::string& value) const {
  if (rtl::SameText(name, "Items")) {
    value.clear();
    for (size_t i = 0; i < items_.size(); ++i) {
      if (i > 0) value += '\n';
      value += items_[i].Caption;
    }
    return true;
  }
  return TcxControl::GetProp(name, value);
}

bool TcxCustomRadioGroup::SetProp(std::string_view name, const std::string& value) {
  if (rtl::SameText(name, "Items")) {
    size_t i = 0, start = 0;
    while (i < items_.size() && start <= value.size()) {
      size_t nl = value.find('\n', start);
      items_[i++].Caption = value.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
    return true;
  }
  return TcxControl::SetProp(name, value);
}

void TcxCustomRadioGroup::DumpState(TDumpLine& line) const {
  TcxControl::DumpState(line);
  std::string items;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (i > 0) items += ',';
    items += DumpQuote(items_[i].Caption);
  }
  line.Add("items", items, false);
  line.Add("index", rtl::IntToStr(itemIndex_), false);
  if (readOnly_) line.Flag("readonly");
}

}  // namespace ui
