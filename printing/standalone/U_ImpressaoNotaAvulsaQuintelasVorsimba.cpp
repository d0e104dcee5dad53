#include "printing/standalone/U_ImpressaoNotaAvulsaQuintelasVorsimba.h"

#include "printing/standalone/U_Impressao_Nota_Avulsa_Continuo.h"

void ImpressaoNotaAvulsaQuintelasVorsimba(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint) {
  standalone::continuo::ImprimeNotasContinuas(Form, RDprint, standalone::continuo::TContinuo::Quintelas);
}
