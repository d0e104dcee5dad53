/*
 * Passes the host form to the shared Ludovena routine with its Ludovena variant.
 */
#include "printing/outgoing/U_Impressao_Nota_Saida_Ludovena.h"

#include "printing/outgoing/U_Nota_Saida_Ludovena.h"

void impressao_nota_saida_ludovena(TF_Nota_Faturada** Form) { saida::ludovena::ImprimeNotasLudovena(Form, saida::ludovena::TVariante::Ludovena); }
