// The Varnholt forms (Varnholt and Tirolanz): a product area and a service
// area below it, each with its own running total and carrying lines, turned
// together; one field table with a column of positions per form.
#pragma once

class TF_Nota_Avulsa;
namespace prn {
class TRDprint;
}

namespace standalone::varnholt {

enum class TVariante { Varnholt, Tirolanz, Quantidade };

void Imprime(TF_Nota_Avulsa& form, prn::TRDprint& rd, TVariante variante);

}  // namespace standalone::varnholt
