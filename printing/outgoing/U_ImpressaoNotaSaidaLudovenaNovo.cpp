/*
 * Forwards to the shared Ludovena invoice printing and selects its LudovenaNovo variant.
 */
#include "printing/outgoing/U_ImpressaoNotaSaidaLudovenaNovo.h"

#include "printing/outgoing/U_Nota_Saida_Ludovena.h"

void ImpressaoNotaSaidaLudovenaNovo(TF_Nota_Faturada** Form) {
  saida::ludovena::ImprimeNotasLudovena(Form, saida::ludovena::TVariante::LudovenaNovo);
}
