/*
 * Entry point that prints the return on the Ludovena layout's Antigo variant.
 */
#include "printing/return/U_Devolucao_Ludovena.h"
#include "printing/return/rotinas.h"

void impressao_nota_devolucao_ludovena(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint) {
  devolucao::ImprimeLudovena(*Form, *RDprint, devolucao::TLudovena::Antigo);
}
