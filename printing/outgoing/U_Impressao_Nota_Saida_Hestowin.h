#pragma once

class TF_Nota_Faturada;

// Hestowin's form (96 columns, through the print dialog): a page per invoice in one report, numbered with the six-digit rule.
void impressao_nota_saida_hestowin(TF_Nota_Faturada** Form);
