#pragma once

class TF_Nota_Faturada;

// HestowinNorte's form (166 columns, the printer setup once): a page per invoice in one report.
void impressao_nota_saida_hestowinnorte(TF_Nota_Faturada** Form);
