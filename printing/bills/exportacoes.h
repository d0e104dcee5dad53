// The print exports of the duplicatas and boletos: X(kind, export, routine), one
// line per export; the routines are declared in rotinas.h.
#pragma once

#define QUELM_EXPORTACOES_BILLS(X)                                       \
  X(Duplicata, ex_impressao_duplicata_saltrevo, impressao_duplicata_saltrevo) \
  X(Duplicata, ex_impressao_duplicata_ostravene, impressao_duplicata_ostravene) \
  X(Duplicata, ex_impressao_duplicata_mervaso, impressao_duplicata_mervaso)     \
  X(Duplicata, ex_impressao_duplicata_caspelune, impressao_duplicata_caspelune)
