/*
 * Entry point that prints the return on the Hestowin layout's Mervaso variant.
 */
#include "printing/return/U_Devolucao_Hestowin.h"
#include "printing/return/rotinas.h"

void impressao_nota_devolucao_mervaso(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint) {
  devolucao::ImprimeHestowin(*Form, *RDprint, devolucao::THestowin::Mervaso);
}
