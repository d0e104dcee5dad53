#pragma once

class TF_Nota_Faturada;

// Marvique's form (66 lines of 160 columns, through the print dialog).
void impressao_nota_saida_marvique(TF_Nota_Faturada** Form);
