// RxLib-like numeric and date edits (TCurrencyEdit, TRxCalcEdit, TDateEdit)
// and the numeric edit TNumEdit.
#pragma once

#include <string>

#include "platform/rtl/datetime.h"
#include "platform/ui/mask.h"

namespace ui {

// An edit of a number. While it has the focus it shows the plain number
// ("1234,5"); otherwise the number in DisplayFormat ("1.234,50"). Typing
// takes digits, one decimal separator ("," or ".") and a leading minus.
// Leaving it reads the text into Value; a value outside MinValue..MaxValue
// (when they differ) or an unreadable text raises and keeps the focus.
class TCustomNumEdit : public TCustomMaskEdit {
 public:
  explicit TCustomNumEdit(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TCustomNumEdit)

  // The number the text reads as now (0 for an empty text).
  double Value() const;
  void SetValue(double v);
  int DecimalPlaces() const { return decimalPlaces_; }
  void SetDecimalPlaces(int v);
  const std::string& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const std::string& f);
  double MinValue() const { return minValue_; }
  void SetMinValue(double v) { minValue_ = v; }
  double MaxValue() const { return maxValue_; }
  void SetMaxValue(double v) { maxValue_ = v; }
  // Show an empty text for zero.
  bool ZeroEmpty() const { return zeroEmpty_; }
  void SetZeroEmpty(bool v);

  void SetText(const std::string& s) override;
  void DoEnter() override;
  void DoExit() override;

 protected:
  std::string FilterText(const std::string& s) const override { return s; }
  void TypeChar(rtl::Char ch) override;
  std::string EditingText(double v) const;
  std::string DisplayText(double v) const;
  void Reformat();

  double value_ = 0.0;
  bool editing_ = false;  // between entering and leaving

 private:
  int decimalPlaces_ = 2;
  std::string displayFormat_;
  double minValue_ = 0.0;
  double maxValue_ = 0.0;
  bool zeroEmpty_ = false;
};

class TCurrencyEdit : public TCustomNumEdit {
 public:
  explicit TCurrencyEdit(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TCurrencyEdit)
};

class TRxCalcEdit : public TCustomNumEdit {
 public:
  explicit TRxCalcEdit(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TRxCalcEdit)
};

// A numeric edit with a number of decimals (0: integers).
class TNumEdit : public TCustomNumEdit {
 public:
  explicit TNumEdit(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TNumEdit)
  int Decimals() const { return DecimalPlaces(); }
  void SetDecimals(int v);
};

// A date edit: the mask "!99/99/9999;1; " over the short date format.
// Date is 0 when the edit is empty or does not read as a date; leaving it
// with a text that is not a date raises EConvertError and keeps the focus.
class TCustomDateEdit : public TCustomMaskEdit {
 public:
  explicit TCustomDateEdit(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TCustomDateEdit)
  rtl::TDateTime Date() const;
  void SetDate(rtl::TDateTime d);
  // Nothing typed in it.
  bool IsEmpty() const;
  void DoExit() override;
};

class TDateEdit : public TCustomDateEdit {
 public:
  using TCustomDateEdit::TCustomDateEdit;
  RTL_CLASSNAME(TDateEdit)
};

}  // namespace ui
