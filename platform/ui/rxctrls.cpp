#include "platform/ui/rxctrls.h"

#include <algorithm>

#include "platform/rtl/sysutils.h"

namespace ui {

namespace {

// The number a numeric edit's text reads as; false when it does not read.
bool ParseNumber(const std::string& text, double& value) {
  std::string s;
  for (char c : rtl::Trim(text))
    if (c != rtl::FormatSettings.ThousandSeparator) s += c;
  if (s.empty()) {
    value = 0.0;
    return true;
  }
  return rtl::TryStrToFloat(s, value);
}

}  // namespace

// ---- TCustomNumEdit ----------------------------------------------------------------

TCustomNumEdit::TCustomNumEdit(rtl::TComponent* AOwner) : TCustomMaskEdit(AOwner) {
  SetAutoSelect(true);
  text_ = DisplayText(0.0);
}

std::string TCustomNumEdit::EditingText(double v) const {
  if (v == 0.0 && zeroEmpty_) return {};
  return rtl::FloatToStrF(v, rtl::ffFixed, 18, decimalPlaces_);
}

std::string TCustomNumEdit::DisplayText(double v) const {
  if (v == 0.0 && zeroEmpty_) return {};
  if (!displayFormat_.empty()) return rtl::FormatFloat(displayFormat_, v);
  return rtl::FormatFloat(decimalPlaces_ > 0 ? "0." + std::string(static_cast<size_t>(decimalPlaces_), '0') : "0", v);
}

void TCustomNumEdit::Reformat() {
  std::string next = editing_ ? EditingText(value_) : DisplayText(value_);
  selStart_ = 0;
  selLength_ = 0;
  if (next == text_) return;
  text_ = std::move(next);
  TextChanged();
}

double TCustomNumEdit::Value() const {
  double v = value_;
  if (editing_ && ParseNumber(text_, v)) return v;
  return value_;
}

void TCustomNumEdit::SetValue(double v) {
  if (maxValue_ != minValue_) v = std::clamp(v, minValue_, maxValue_);
  value_ = v;
  modified_ = false;
  Reformat();
}

void TCustomNumEdit::SetDecimalPlaces(int v) {
  decimalPlaces_ = std::max(0, v);
  Reformat();
}

void TCustomNumEdit::SetDisplayFormat(const std::string& f) {
  displayFormat_ = f;
  Reformat();
}

void TCustomNumEdit::SetZeroEmpty(bool v) {
  zeroEmpty_ = v;
  Reformat();
}

void TCustomNumEdit::SetText(const std::string& s) {
  double v = 0.0;
  if (!ParseNumber(s, v)) throw rtl::EConvertError("'" + s + "' is not a valid floating point value");
  SetValue(v);
}

void TCustomNumEdit::DoEnter() {
  if (reEnter_) return;
  editing_ = true;
  text_ = EditingText(value_);
  selStart_ = 0;
  selLength_ = 0;
  TCustomMaskEdit::DoEnter();
}

void TCustomNumEdit::DoExit() {
  double v = 0.0;
  if (!ParseNumber(text_, v)) {
    Refocus();
    throw rtl::EConvertError("'" + text_ + "' is not a valid floating point value");
  }
  if (maxValue_ != minValue_ && (v < minValue_ || v > maxValue_)) {
    Refocus();
    throw rtl::Exception("Value must be between " + rtl::FloatToStr(minValue_) + " and " + rtl::FloatToStr(maxValue_));
  }
  value_ = v;
  editing_ = false;
  std::string next = DisplayText(v);
  if (next != text_) {
    text_ = std::move(next);
    TextChanged();
  }
  TCustomMaskEdit::DoExit();
}

void TCustomNumEdit::TypeChar(rtl::Char ch) {
  const char sep = rtl::FormatSettings.DecimalSeparator;
  if (ch >= U'0' && ch <= U'9') {
    TCustomMaskEdit::TypeChar(ch);
  } else if (ch == U',' || ch == U'.') {
    if (decimalPlaces_ == 0) return;
    std::string rest = rtl::Copy(text_, 1, selStart_) + rtl::Copy(text_, selStart_ + selLength_ + 1);
    if (rest.find(sep) != std::string::npos) return;
    TCustomMaskEdit::TypeChar(static_cast<rtl::Char>(sep));
  } else if (ch == U'-') {
    if (selStart_ != 0) return;
    std::string rest = rtl::Copy(text_, selLength_ + 1);
    if (rest.find('-') != std::string::npos) return;
    TCustomMaskEdit::TypeChar(ch);
  }
}

TCurrencyEdit::TCurrencyEdit(rtl::TComponent* AOwner) : TCustomNumEdit(AOwner) { SetDisplayFormat(",0.00"); }

TRxCalcEdit::TRxCalcEdit(rtl::TComponent* AOwner) : TCustomNumEdit(AOwner) { SetDisplayFormat(",0.##"); }

TNumEdit::TNumEdit(rtl::TComponent* AOwner) : TCustomNumEdit(AOwner) { SetDecimalPlaces(0); }

void TNumEdit::SetDecimals(int v) { SetDecimalPlaces(v); }

// ---- TCustomDateEdit ----------------------------------------------------------------

TCustomDateEdit::TCustomDateEdit(rtl::TComponent* AOwner) : TCustomMaskEdit(AOwner) {
  SetEditMask("!99/99/9999;1; ");
}

bool TCustomDateEdit::IsEmpty() const { return rtl::Trim(Mask().ToRaw(EditText())).empty(); }

rtl::TDateTime TCustomDateEdit::Date() const {
  if (IsEmpty()) return 0.0;
  rtl::TDateTime d;
  return rtl::TryStrToDate(Text(), d) ? d : rtl::TDateTime(0.0);
}

void TCustomDateEdit::SetDate(rtl::TDateTime d) {
  if (d.Value == 0.0) {
    SetText("");
  } else {
    SetText(rtl::FormatDateTime("dd/mm/yyyy", d));
  }
}

void TCustomDateEdit::DoExit() {
  rtl::TDateTime d;
  if (!IsEmpty() && !rtl::TryStrToDate(Text(), d)) {
    Refocus();
    throw rtl::EConvertError("'" + Text() + "' is not a valid date");
  }
  TCustomMaskEdit::DoExit();
}

}  // namespace ui
