#pragma once

class TF_Nota_Faturada;

// Varnholt's narrow form (72 lines of 83 columns), shown in the preview first.
void impressao_nota_saida_varnholt(TF_Nota_Faturada** Form);
