/*
 * Dereferences both pointers, so neither may be null, and selects the Nervalt variant of
 * Caspelune.
 */
#include "printing/standalone/U_Impressao_Nota_Avulsa_Nervalt.h"

#include "printing/standalone/U_Impressao_Nota_Avulsa_Caspelune_Familia.h"

void impressao_nota_avulsa_nervalt(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint) {
  standalone::caspelune::Imprime(*Form, *RDprint, standalone::caspelune::TVariante::Nervalt);
}
