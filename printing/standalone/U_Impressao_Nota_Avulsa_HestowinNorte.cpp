/*
 * Passes the form and printer to the shared Hestowin print run, choosing the HestowinNorte
 * variant.
 */
#include "printing/standalone/U_Impressao_Nota_Avulsa_HestowinNorte.h"

#include "printing/standalone/U_Impressao_Nota_Avulsa_Hestowin_Familia.h"

void impressao_nota_avulsa_hestowinnorte(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint) {
  standalone::hestowin::Imprime(*Form, *RDprint, standalone::hestowin::TVariante::HestowinNorte);
}
