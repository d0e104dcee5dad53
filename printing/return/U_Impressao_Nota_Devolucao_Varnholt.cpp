/*
 * Prints a return invoice on the shared Varnholt design, selecting its Varnholt variant.
 */
#include "printing/return/U_Devolucao_Varnholt.h"
#include "printing/return/rotinas.h"

void impressao_nota_devolucao_varnholt(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint) {
  devolucao::ImprimeVarnholt(*Form, *RDprint, devolucao::TVarnholt::Varnholt);
}
