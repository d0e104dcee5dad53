/*
 * Dispatches company 6 to the Quimica form first, then runs the shared sheet printer with the
 * Pendax variant for the group's form.
 */
#include "printing/outgoing/U_Impressao_Nota_Saida_Pendax.h"

#include "printing/outgoing/U_Impressao_Nota_Saida_Pendax_Quimica.h"
#include "printing/outgoing/U_Nota_Saida.h"
#include "printing/outgoing/U_Nota_Saida_Folhas.h"

void impressao_nota_saida_pendax(TF_Nota_Faturada** Form) {
  saida::DespachoPorEmpresa(Form, {{6, [Form] { impressao_nota_saida_pendax_quimica(Form); }}});
  saida::folhas::ImprimeNotasFolhas(Form, saida::folhas::TVariante::Pendax);
}
