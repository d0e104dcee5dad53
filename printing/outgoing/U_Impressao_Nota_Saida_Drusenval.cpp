/*
 * Three entry points that differ only in the variant they pass; the host form goes straight to
 * saida::ImprimeNotasSaida, which does the printing.
 */
#include "printing/outgoing/U_Impressao_Nota_Saida_Drusenval.h"

#include "printing/outgoing/U_Nota_Saida.h"

void impressao_nota_saida_drusenval(TF_Nota_Faturada** Form) {
  saida::ImprimeNotasSaida(Form, saida::TVariante::Drusenval);
}

void ImpressaoNotaSaidaPelvo(TF_Nota_Faturada** Form) { saida::ImprimeNotasSaida(Form, saida::TVariante::Pelvo); }

void impressao_nota_saida_olvira(TF_Nota_Faturada** Form) { saida::ImprimeNotasSaida(Form, saida::TVariante::Olvira); }
