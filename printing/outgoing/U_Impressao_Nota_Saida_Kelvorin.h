#pragma once

class TF_Nota_Faturada;

// The Kelvorin form (66 lines, 17 cpi): the host's key list, one report,
// each invoice with its own number or counted on from the host's; the items
// carried over pages of 18 lines.
void impressao_nota_saida_kelvorin(TF_Nota_Faturada** Form);
