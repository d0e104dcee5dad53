#pragma once

class TF_Nota_Faturada;

// The Ostravene form (66 lines, 12 cpi): behind the print dialog, one page
// per invoice in one report, each numbered from its company's sequence or
// counted on from the host's number.
void impressao_nota_saida_ostravene(TF_Nota_Faturada** Form);
