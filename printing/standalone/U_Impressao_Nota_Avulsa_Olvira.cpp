/*
 * Passes both pointers on unchanged to the shared Drusenval routine, selecting its Olvira form.
 */
#include "printing/standalone/U_Impressao_Nota_Avulsa_Olvira.h"

#include "printing/standalone/U_Impressao_Nota_Avulsa_Drusenval.h"

void impressao_nota_avulsa_olvira(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint) {
  standalone::drusenval::ImprimeNotas(Form, RDprint, standalone::drusenval::TFormulario::Olvira);
}
