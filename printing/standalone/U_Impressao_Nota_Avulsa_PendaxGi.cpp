/*
 * Hands the form and printer to the family's shared print run, choosing the PendaxGi positions.
 */
#include "printing/standalone/U_Impressao_Nota_Avulsa_PendaxGi.h"

#include "printing/standalone/U_Impressao_Nota_Avulsa_Pendax_Familia.h"

void impressao_nota_avulsa_pendaxgi(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint) {
  standalone::pendax::Imprime(*Form, *RDprint, standalone::pendax::TVariante::PendaxGi);
}
