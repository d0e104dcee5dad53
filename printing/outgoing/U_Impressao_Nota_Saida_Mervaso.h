#pragma once

class TF_Nota_Faturada;

// The Mervaso form (a wide form, text to column 164): behind the print
// dialog, one page per invoice in one report, numbered as the Ostravene
// form's; two column sets by the company's IPI setting.
void impressao_nota_saida_mervaso(TF_Nota_Faturada** Form);
