// Internal: a floating-point value as decimal digits, the way Delphi's
// FloatToDecimal gives it (18 significant digits, rounded half away from zero
// at the requested place).
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/sysutils.h"

namespace rtl::detail {

struct FloatRec {
  int exponent = 0;  // digits before the decimal point (may be <= 0)
  bool negative = false;
  bool nan = false;
  bool inf = false;
  int count = 0;     // significant digits in `digits`, no trailing zeros; 0 for zero
  char digits[24] = {};
};

// `precision`: significant digits kept (at most 18); `decimals`: digits kept
// after the decimal point (9999 for no limit).
void FloatToDecimal(FloatRec& r, double v, int precision, int decimals);
// The same for a currency value (an integer count of 1/10000), rounded half
// to even as the FPU's store does, or, with `metadeAcima`, half away from
// zero, as its exact decimal value is once converted to extended.
void CurrToDecimal(FloatRec& r, int64_t c, int decimals, bool metadeAcima = false);

// Delphi's FloatToText on a prepared record.
std::string FloatToText(double v, TFloatFormat format, int precision, int digits, const TFormatSettings& fs);
// The same for a currency value (its digits as CurrToDecimal gives them).
std::string CurrToText(int64_t c, TFloatFormat format, int digits, const TFormatSettings& fs);

}  // namespace rtl::detail
