/*
 * Entry point that prints the return on the Pendax layout's Gi variant.
 */
#include "printing/return/U_Devolucao_Pendax.h"
#include "printing/return/rotinas.h"

void impressao_nota_devolucao_pendaxgi(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint) {
  devolucao::ImprimePendax(*Form, *RDprint, devolucao::TPendax::Gi);
}
