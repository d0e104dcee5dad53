// The Pendax family of standalone-invoice forms (Pendax, PendaxGi and the
// company-6 form Pendax_Quimica): one field table with a column of positions
// per form, printed by the standalone print run.
#pragma once

class TF_Nota_Avulsa;
namespace prn {
class TRDprint;
}

namespace standalone::pendax {

enum class TVariante { Pendax, PendaxGi, PendaxQuimica, Quantidade };

void Imprime(TF_Nota_Avulsa& form, prn::TRDprint& rd, TVariante variante);

}  // namespace standalone::pendax
