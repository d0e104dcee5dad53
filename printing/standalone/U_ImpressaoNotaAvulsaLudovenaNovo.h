// The newer Ludovena standalone-invoice form, with the IPI rate and value of
// each item.
#pragma once

class TF_Nota_Avulsa;
namespace prn {
class TRDprint;
}

void ImpressaoNotaAvulsaLudovenaNovo(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint);
