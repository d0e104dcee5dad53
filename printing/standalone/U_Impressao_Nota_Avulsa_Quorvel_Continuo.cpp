/*
 * Hands the form and report to the dispatch first and, if that returns normally, prints with the
 * Continuo layout.
 */
#include "printing/standalone/U_Impressao_Nota_Avulsa_Quorvel_Continuo.h"

#include "printing/standalone/U_Impressao_Nota_Avulsa_Continuo.h"

void impressao_nota_avulsa_quorvel_continuo(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint) {
  standalone::continuo::DespachoQuorvel(Form, RDprint);
  standalone::continuo::ImprimeNotasContinuas(Form, RDprint, standalone::continuo::TContinuo::Continuo);
}
