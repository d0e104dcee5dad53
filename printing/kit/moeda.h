// Money in the layouts is worked out as Currency (rtl::Currency), as the
// forms' amounts are: sums are exact, and a product or a rate is computed in
// extended precision and held to four decimals (half to even) before it is
// added to, printed or carried. Printed with rtl::FormatFloat, a Currency
// shows its exact value rounded half away from zero.
#pragma once

#include "platform/rtl/currency.h"

namespace kit {

// A dataset's amount (a double) held as Currency.
inline rtl::Currency Moeda(double valor) { return rtl::Currency::FromDouble(valor); }
// valor × fator.
rtl::Currency Produto(double valor, double fator);
// valor × percentual / 100.
rtl::Currency Percentual(double valor, double percentual);

}  // namespace kit
