/*
 * Hands the form to the shared continuous printer with the Continuo variant.
 */
#include "printing/outgoing/U_Impressao_Nota_Saida_Quorvel_Continuo.h"

#include "printing/outgoing/U_Nota_Saida_Continuo.h"

void impressao_nota_saida_quorvel_continuo(TF_Nota_Faturada** Form) { saida::ImprimeNotasContinuas(Form, saida::TContinuo::Continuo); }
