#pragma once

class TF_Nota_Avulsa;
namespace prn {
class TRDprint;
}

// The Quintelas and Vorsimba plants' continuous form, whatever the companies.
void ImpressaoNotaAvulsaQuintelasVorsimba(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint);
