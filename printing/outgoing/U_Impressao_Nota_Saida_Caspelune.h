#pragma once

class TF_Nota_Faturada;

// The Caspelune form (66 lines, 12 cpi): the host's key list, one report,
// each invoice not yet printed numbered from its company's sequence (six
// digits); the items carried over pages of 16 lines; the order's lots take
// the number once the report was printed.
void impressao_nota_saida_caspelune(TF_Nota_Faturada** Form);
