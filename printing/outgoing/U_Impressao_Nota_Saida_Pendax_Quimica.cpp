/*
 * Runs the shared sheet printer with the PendaxQuimica variant, which selects the layout.
 */
#include "printing/outgoing/U_Impressao_Nota_Saida_Pendax_Quimica.h"

#include "printing/outgoing/U_Nota_Saida_Folhas.h"

void impressao_nota_saida_pendax_quimica(TF_Nota_Faturada** Form) {
  saida::folhas::ImprimeNotasFolhas(Form, saida::folhas::TVariante::PendaxQuimica);
}
