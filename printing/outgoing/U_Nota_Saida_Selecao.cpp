// The host's list of the invoices chosen for printing.
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/sysutils.h"
#include "printing/outgoing/U_Nota_Saida.h"

namespace saida {

// Splits at the commas and keeps only items made of digits: "12, x7,,345" gives 12 and 345. Order
// and repeats are kept, and an empty list gives an empty vector.
std::vector<double> NotasSelecionadas(std::string_view lista) {
  std::vector<double> chaves;
  std::size_t inicio = 0;
  while (inicio <= lista.size()) {
    std::size_t virgula = lista.find(',', inicio);
    // The last item has no comma after it, so the end of the text closes it; inicio then becomes
    // size + 1 and ends the loop.
    if (virgula == std::string_view::npos) virgula = lista.size();
    const std::string item = rtl::Trim(lista.substr(inicio, virgula - inicio));
    // Fifteen digits is a length that a double holds exactly, so no accepted key is rounded into
    // another one.
    const bool numero = !item.empty() && item.size() <= 15 &&
                        item.find_first_not_of("0123456789") == std::string::npos;
    if (numero) chaves.push_back(rtl::StrToFloat(item));
    inicio = virgula + 1;
  }
  return chaves;
}

}  // namespace saida
