// The print exports of the return invoices: X(kind, export, routine), one
// line per export; the routines are declared in rotinas.h.
#pragma once

// Holds the print exports as one table, so code that needs the whole list defines its own X,
// expands the macro and gets one result per row. In each row the export name is the routine's name
// with ex_ in front, spelled out and not pasted together, and the kind is Devolucao. The macro
// puts no separator between rows, so X has to supply its own semicolon or comma. Where X uses a
// routine as a function, the declarations in rotinas.h must come first. A row added at the end
// needs a continuation backslash on the row before it.
#define QUELM_EXPORTACOES_RETURN(X)                                                                     \
  X(Devolucao, ex_impressao_nota_devolucao_pendax, impressao_nota_devolucao_pendax)                     \
  X(Devolucao, ex_impressao_nota_devolucao_pendaxgi, impressao_nota_devolucao_pendaxgi)                 \
  X(Devolucao, ex_impressao_nota_devolucao_quorvel_castrelo, impressao_nota_devolucao_quorvel_castrelo) \
  X(Devolucao, ex_impressao_nota_devolucao_quorvel_bruvane, impressao_nota_devolucao_quorvel_bruvane)   \
  X(Devolucao, ex_impressao_nota_devolucao_quorvel, impressao_nota_devolucao_quorvel)                   \
  X(Devolucao, ex_impressao_nota_devolucao_quorvel_continuo, impressao_nota_devolucao_quorvel_continuo) \
  X(Devolucao, ex_ImpressaoNotaDevolucaoUlmacenta, ImpressaoNotaDevolucaoUlmacenta)                     \
  X(Devolucao, ex_impressao_nota_devolucao_drusenval, impressao_nota_devolucao_drusenval)               \
  X(Devolucao, ex_ImpressaoNotaDevolucaoPelvo, ImpressaoNotaDevolucaoPelvo)                             \
  X(Devolucao, ex_impressao_nota_devolucao_quorvel_novalgo, impressao_nota_devolucao_quorvel_novalgo)   \
  X(Devolucao, ex_impressao_nota_devolucao_quorvel_oskaveli, impressao_nota_devolucao_quorvel_oskaveli) \
  X(Devolucao, ex_impressao_nota_devolucao_hestowinnorte, impressao_nota_devolucao_hestowinnorte)       \
  X(Devolucao, ex_impressao_nota_devolucao_mervaso, impressao_nota_devolucao_mervaso)                   \
  X(Devolucao, ex_impressao_nota_devolucao_ludovena, impressao_nota_devolucao_ludovena)                 \
  X(Devolucao, ex_ImpressaoNotaDevolucaoLudovenaNovo, ImpressaoNotaDevolucaoLudovenaNovo)               \
  X(Devolucao, ex_impressao_nota_devolucao_kelvorine, impressao_nota_devolucao_kelvorine)               \
  X(Devolucao, ex_impressao_nota_devolucao_marvique, impressao_nota_devolucao_marvique)                 \
  X(Devolucao, ex_impressao_nota_devolucao_varnholt, impressao_nota_devolucao_varnholt)                 \
  X(Devolucao, ex_impressao_nota_devolucao_tirolanz, impressao_nota_devolucao_tirolanz)                 \
  X(Devolucao, ex_impressao_nota_devolucao_caspelune, impressao_nota_devolucao_caspelune)
