// The Hestowin family of standalone-invoice forms (Hestowin, HestowinNorte,
// Saltrevo and Mervaso, the last with or without the IPI columns of its item
// rows): one field table with a column of positions per form, printed by the
// standalone print run. These forms number their invoices from the
// company's sequence.
#pragma once

class TF_Nota_Avulsa;
namespace prn {
class TRDprint;
}

namespace standalone::hestowin {

enum class TVariante { Hestowin, HestowinNorte, Saltrevo, Mervaso, MervasoIpi, Quantidade };

void Imprime(TF_Nota_Avulsa& form, prn::TRDprint& rd, TVariante variante);

}  // namespace standalone::hestowin
