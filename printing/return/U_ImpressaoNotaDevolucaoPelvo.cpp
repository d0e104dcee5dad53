/*
 * Forwards to devolucao::ImprimeQuorvel with variant Pelvo; both pointers are dereferenced and
 * must not be null.
 */
#include "printing/return/U_Devolucao_Quorvel.h"
#include "printing/return/rotinas.h"

void ImpressaoNotaDevolucaoPelvo(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint) {
  devolucao::ImprimeQuorvel(*Form, *RDprint, devolucao::TQuorvel::Pelvo);
}
