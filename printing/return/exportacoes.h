// The print exports of the return invoices: X(kind, export, routine), one
// line per export; the routines are declared in rotinas.h.
#pragma once

#define QUELM_EXPORTACOES_RETURN(X)                                                                  \
  X(Devolucao, ex_impressao_nota_devolucao_pendax, impressao_nota_devolucao_pendax)                  \
  X(Devolucao, ex_impressao_nota_devolucao_pendaxgi, impressao_nota_devolucao_pendaxgi)
