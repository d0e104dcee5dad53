#pragma once

class TF_Nota_Faturada;

// The Tirolanz form (96 lines, 20 cpi): one report per invoice, each with
// its own number; the items carried over pages of 20.
void impressao_nota_saida_tirolanz(TF_Nota_Faturada** Form);
