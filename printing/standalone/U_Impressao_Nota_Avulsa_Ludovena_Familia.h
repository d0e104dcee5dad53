// The Ludovena forms (the first one and the newer one with the IPI columns
// of its item rows): one field table with a column of positions per form,
// printed by the standalone print run. They number their invoices from the
// company's sequence, and a rural property chosen in the host form stands
// for the client's address on every invoice of the run.
#pragma once

class TF_Nota_Avulsa;
namespace prn {
class TRDprint;
}

namespace standalone::ludovena {

enum class TVariante { Ludovena, LudovenaNovo, Quantidade };

void Imprime(TF_Nota_Avulsa& form, prn::TRDprint& rd, TVariante variante);

}  // namespace standalone::ludovena
