#include "printing/kit/moeda.h"

namespace kit {

rtl::Currency Produto(double valor, double fator) {
  return rtl::Currency::FromExtended(static_cast<long double>(valor) * fator);
}

rtl::Currency Percentual(double valor, double percentual) {
  return rtl::Currency::FromExtended(static_cast<long double>(valor) * percentual / 100);
}

}  // namespace kit
