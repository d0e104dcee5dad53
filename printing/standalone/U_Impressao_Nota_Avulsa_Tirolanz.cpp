/*
 * Prints through the Varnholt family layout as variant Tirolanz; both pointers must be non-null.
 */
#include "printing/standalone/U_Impressao_Nota_Avulsa_Tirolanz.h"

#include "printing/standalone/U_Impressao_Nota_Avulsa_Varnholt_Familia.h"

void impressao_nota_avulsa_tirolanz(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint) {
  standalone::varnholt::Imprime(*Form, *RDprint, standalone::varnholt::TVariante::Tirolanz);
}
