/*
 * Prints the group's invoices through one shared routine, with a variant choosing the layout. The
 * group entry first dispatches companies 4 and 5 to the two plant entries and then prints as
 * Quorvel.
 */
#include "printing/outgoing/U_Impressao_Nota_Saida_Quorvel.h"

#include "printing/outgoing/U_Nota_Saida.h"

void impressao_nota_saida_quorvel(TF_Nota_Faturada** Form) {
  saida::DespachoPorEmpresa(Form, {{4, [Form] { impressao_nota_saida_quorvel_castrelo(Form); }},
                                   {5, [Form] { impressao_nota_saida_quorvel_bruvena(Form); }}});
  saida::ImprimeNotasSaida(Form, saida::TVariante::Quorvel);
}

void impressao_nota_saida_quorvel_castrelo(TF_Nota_Faturada** Form) {
  saida::ImprimeNotasSaida(Form, saida::TVariante::Castrelo);
}

void impressao_nota_saida_quorvel_bruvena(TF_Nota_Faturada** Form) {
  saida::ImprimeNotasSaida(Form, saida::TVariante::Bruvena);
}
