// The Caspelune forms: the Caspelune form itself and the forms of its
// companies 7 (Nervalt) and 3 (Yundra), one field table with a column of
// positions per form, printed by the standalone print run. Every invoice
// not yet printed gets its company's next number (Caspelune: with the forms
// numbered by the system).
#pragma once

#include <string>
#include <vector>

class TF_Nota_Avulsa;
namespace prn {
class TRDprint;
}

namespace standalone::caspelune {

enum class TVariante { Caspelune, Nervalt, Yundra, Quantidade };

void Imprime(TF_Nota_Avulsa& form, prn::TRDprint& rd, TVariante variante);

// The refusal of a selection whose companies print on different forms.
std::string EmpresasMisturadas(const std::vector<double>& empresas);

}  // namespace standalone::caspelune
