// TExtenso: an amount of money in Brazilian Portuguese words.
#pragma once

#include <string>

#include "platform/rtl/classes.h"

namespace rtl {

// 1234.56 -> "mil, duzentos e trinta e quatro reais e cinquenta e seis centavos":
// groups of billions, millions, thousands and units joined by ", ", the last
// one by " e " when it is below 100 or a round hundred; the cents after " e ";
// "de reais" after whole millions or billions. Cents are rounded half away from zero.
// Empty for 0, for negative amounts and for 10^12 or more.
std::string ValorPorExtenso(double value);

class TExtenso : public TComponent {
 public:
  explicit TExtenso(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  RTL_CLASSNAME(TExtenso)
  double Value() const { return value_; }
  void SetValue(double v);  // Text changes only when a different value is set
  const std::string& Text() const { return text_; }

 private:
  double value_ = 0.0;
  std::string text_;
};

}  // namespace rtl
