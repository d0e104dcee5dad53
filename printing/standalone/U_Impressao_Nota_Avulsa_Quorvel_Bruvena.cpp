/*
 * Prints the Bruvena variant by handing the form and report to the shared Quorvel run.
 */
#include "printing/standalone/U_Impressao_Nota_Avulsa_Quorvel_Comum.h"
#include "printing/standalone/rotinas.h"

void impressao_nota_avulsa_quorvel_bruvena(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint) {
  standalone::quorvel::ImprimeNotasAvulsasQuorvel(Form, RDprint, standalone::quorvel::TVariante::Bruvena);
}
