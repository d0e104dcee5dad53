/*
 * Forwards to devolucao::ImprimeLudovena with variant Novo; both pointers are dereferenced and
 * must not be null.
 */
#include "printing/return/U_Devolucao_Ludovena.h"
#include "printing/return/rotinas.h"

void ImpressaoNotaDevolucaoLudovenaNovo(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint) {
  devolucao::ImprimeLudovena(*Form, *RDprint, devolucao::TLudovena::Novo);
}
