#include "printing/standalone/U_ImpressaoNotaAvulsaPelvo.h"

#include "printing/standalone/U_Impressao_Nota_Avulsa_Drusenval.h"

void ImpressaoNotaAvulsaPelvo(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint) {
  standalone::drusenval::ImprimeNotas(Form, RDprint, standalone::drusenval::TFormulario::Pelvo);
}
