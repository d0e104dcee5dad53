// Delphi's Currency: a signed 64-bit count of ten-thousandths. Sums and
// differences are exact; a product or a quotient is worked out in extended
// precision and stored back to four decimals rounding half to even, as the
// FPU's store does. Formatting goes through the currency path of FormatFloat
// (half to even at the last decimal shown, FormatCurr and CurrToStrF) or
// FormatFloat's (half away from zero).
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/sysutils.h"

namespace rtl {

class Currency {
 public:
  constexpr Currency() = default;
  // A Double assigned to a Currency: four decimals, half to even. Raises
  // EInvalidOp outside the type's range, as the FPU does.
  static Currency FromDouble(double v);
  // An extended-precision result assigned to a Currency, rounded the same way.
  static Currency FromExtended(long double v);
  static constexpr Currency FromRaw(int64_t raw) {
    Currency c;
    c.raw_ = raw;
    return c;
  }

  constexpr int64_t Raw() const { return raw_; }
  double AsDouble() const { return static_cast<double>(raw_) / 10000.0; }

  constexpr Currency operator+(Currency o) const { return FromRaw(raw_ + o.raw_); }
  constexpr Currency operator-(Currency o) const { return FromRaw(raw_ - o.raw_); }
  constexpr Currency operator-() const { return FromRaw(-raw_); }
  Currency& operator+=(Currency o) {
    raw_ += o.raw_;
    return *this;
  }
  Currency& operator-=(Currency o) {
    raw_ -= o.raw_;
    return *this;
  }
  // Currency times Currency: exact, then four decimals half to even.
  Currency operator*(Currency o) const;
  // Currency times or over a Double (a rate, a count): in extended
  // precision, then four decimals half to even.
  Currency operator*(double f) const;
  Currency operator/(double f) const;
  // To `decimals` places (0 to 4), half away from zero: an amount of money
  // rounded to its cents.
  Currency RoundTo(int decimals = 2) const;

  constexpr auto operator<=>(const Currency&) const = default;

 private:
  int64_t raw_ = 0;
};

// FormatFloat's and FloatToStrF's rules on a Currency (FormatCurr, CurrToStrF).
std::string FormatCurr(std::string_view format, Currency v);
// FormatFloat given a Currency: its exact value, the last decimal shown
// rounded half away from zero, as the value is once converted to extended
// (37,035 shows as 37,04 and 37,045 as 37,05, where the doubles nearest them
// show 37,03 and 37,04).
std::string FormatFloat(std::string_view format, Currency v);
std::string CurrToStrF(Currency v, TFloatFormat format, int digits);

}  // namespace rtl
