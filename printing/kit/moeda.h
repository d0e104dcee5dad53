// Money in the layouts. An amount read from a dataset is held as Currency
// (rtl::Currency), whose sums are exact. A product, a rate or a share of an
// amount is worked out exactly (TValorExato) and rounded once, at the cent,
// where it is printed or carried on: a value held to four decimals first and
// rounded to the cent after (16,674999 -> 16,6750 -> 16,68) is the fault this
// avoids, and so is a double the speller rounds on its binary value
// (101,505 -> 101,50499...).
#pragma once

#include <gmpxx.h>

#include "platform/rtl/currency.h"

namespace kit {

// A dataset's amount (a double) held as Currency.
inline rtl::Currency Moeda(double valor) { return rtl::Currency::FromDouble(valor); }

// An amount worked out without rounding. A double is taken as the decimal the
// database wrote, the shortest one that reads back as that double (0.1 is
// 1/10, not the binary value next to it); products, quotients and sums are
// exact. Raises rtl::EInvalidOp for a value that is not a number, a division
// by zero and a result in cents beyond Currency.
class TValorExato {
 public:
  TValorExato() = default;
  explicit TValorExato(double valor);
  explicit TValorExato(rtl::Currency valor);

  TValorExato operator*(const TValorExato& o) const;
  TValorExato operator*(double fator) const { return *this * TValorExato(fator); }
  TValorExato operator/(double divisor) const;
  TValorExato operator+(const TValorExato& o) const;
  TValorExato operator-(const TValorExato& o) const;
  TValorExato& operator+=(const TValorExato& o);

  // To the cent, half away from zero: money as FormatFloat shows it.
  rtl::Currency Centavos() const;
  // To the cent, half to even: money as the currency format shows it.
  rtl::Currency CentavosPar() const;

 private:
  mpq_class q_;
};

// valor × fator, to the cent, rounded once (half away from zero).
rtl::Currency Produto(double valor, double fator);
// valor × percentual / 100, to the cent, rounded once (half away from zero).
rtl::Currency Percentual(double valor, double percentual);

}  // namespace kit
