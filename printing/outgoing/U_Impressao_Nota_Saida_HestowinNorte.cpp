/*
 * Passes the host form to the shared Hestowin routine with the HestowinNorte variant selected.
 */
#include "printing/outgoing/U_Impressao_Nota_Saida_HestowinNorte.h"

#include "printing/outgoing/U_Nota_Saida_Hestowin.h"

void impressao_nota_saida_hestowinnorte(TF_Nota_Faturada** Form) {
  saida::hestowin::ImprimeNotasHestowin(Form, saida::hestowin::TVariante::HestowinNorte);
}
