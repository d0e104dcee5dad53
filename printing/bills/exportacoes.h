// The print exports of the duplicatas and boletos: X(kind, export, routine), one
// line per export; the routines are declared in rotinas.h.
#pragma once

#define QUELM_EXPORTACOES_BILLS(X)                                                    \
  X(Duplicata, ex_impressao_duplicata_saltrevo, impressao_duplicata_saltrevo)         \
  X(Duplicata, ex_impressao_duplicata_ostravene, impressao_duplicata_ostravene)       \
  X(Duplicata, ex_impressao_duplicata_mervaso, impressao_duplicata_mervaso)           \
  X(Duplicata, ex_impressao_duplicata_caspelune, impressao_duplicata_caspelune)       \
  X(Duplicata, ex_impressao_duplicata_ludovena, impressao_duplicata_ludovena)         \
  X(Boleto, ex_impressao_boleto_mervaso, impressao_boleto_mervaso)                    \
  X(Boleto, ex_imprime_boletos_nota_saida_banco_do_brasil, imprime_boletos_nota_saida_banco_do_brasil) \
  X(Boleto, ex_imprime_boletos_nota_saida_bradesco, imprime_boletos_nota_saida_bradesco) \
  X(Boleto, ex_imprime_boletos_nota_saida_credinosp, imprime_boletos_nota_saida_credinosp) \
  X(Boleto, ex_imprime_boletos_nota_saida_real, imprime_boletos_nota_saida_real)
