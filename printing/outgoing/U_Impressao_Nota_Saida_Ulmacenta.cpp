/*
 * Passes the form and its Ulmacenta variant on to the shared print run.
 */
#include "printing/outgoing/U_Impressao_Nota_Saida_Ulmacenta.h"

#include "printing/outgoing/U_Nota_Saida.h"

void ImpressaoNotaSaidaUlmacenta(TF_Nota_Faturada** Form) {
  saida::ImprimeNotasSaida(Form, saida::TVariante::Ulmacenta);
}
