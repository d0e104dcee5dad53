#include "platform/rtl/currency.h"

#include <cmath>
#include <limits>

namespace rtl {

namespace {

constexpr long double kLimite = 9.2233720368547758e18L;

// A scaled value stored back as a count of ten-thousandths, half to even.
Currency Guarda(long double escalado) {
  if (!(std::fabs(escalado) < kLimite)) throw EInvalidOp("Invalid floating point operation");
  return Currency::FromRaw(static_cast<int64_t>(std::llrintl(escalado)));
}

}  // namespace

Currency Currency::FromDouble(double v) { return FromExtended(v); }

Currency Currency::FromExtended(long double v) { return Guarda(v * 10000.0L); }

Currency Currency::operator*(Currency o) const {
  const __int128 p = static_cast<__int128>(raw_) * o.raw_;
  __int128 q = p / 10000;
  const __int128 r = p % 10000;
  const __int128 r2 = (r < 0 ? -r : r) * 2;
  if (r2 > 10000 || (r2 == 10000 && (q & 1) != 0)) q += p < 0 ? -1 : 1;
  if (q > std::numeric_limits<int64_t>::max() || q < std::numeric_limits<int64_t>::min())
    throw EInvalidOp("Invalid floating point operation");
  return FromRaw(static_cast<int64_t>(q));
}

Currency Currency::operator*(double f) const { return Guarda(static_cast<long double>(raw_) * f); }

Currency Currency::operator/(double f) const {
  if (f == 0) throw EInvalidOp("Floating point division by zero");
  return Guarda(static_cast<long double>(raw_) / f);
}

Currency Currency::RoundTo(int decimals) const {
  if (decimals >= 4) return *this;
  int64_t passo = 1;
  for (int i = decimals < 0 ? 0 : decimals; i < 4; ++i) passo *= 10;
  const int64_t a = raw_ < 0 ? -raw_ : raw_;
  const int64_t r = (a + passo / 2) / passo * passo;
  return FromRaw(raw_ < 0 ? -r : r);
}

}  // namespace rtl
