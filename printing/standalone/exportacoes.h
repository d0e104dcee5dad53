// The print exports of the standalone invoices: X(kind, export, routine), one
// line per export; the routines are declared in rotinas.h.
#pragma once

#define QUELM_EXPORTACOES_STANDALONE(X)                                                         \
  X(NotaAvulsa, ex_impressao_nota_avulsa_quorvel, impressao_nota_avulsa_quorvel)                \
  X(NotaAvulsa, ex_impressao_nota_avulsa_quorvel_castrelo, impressao_nota_avulsa_quorvel_castrelo) \
  X(NotaAvulsa, ex_impressao_nota_avulsa_quorvel_bruvena, impressao_nota_avulsa_quorvel_bruvena) \
  X(NotaAvulsa, ex_ImpressaoNotaAvulsaUlmacenta, ImpressaoNotaAvulsaUlmacenta)                  \
  X(NotaAvulsa, ex_impressao_nota_avulsa_bruxenal, impressao_nota_avulsa_bruxenal) \
  X(NotaAvulsa, ex_impressao_nota_avulsa_quorvel_continuo, impressao_nota_avulsa_quorvel_continuo) \
  X(NotaAvulsa, ex_impressao_nota_avulsa_quorvel_novalgo, impressao_nota_avulsa_quorvel_novalgo) \
  X(NotaAvulsa, ex_impressao_nota_avulsa_quorvel_oskaveli, impressao_nota_avulsa_quorvel_oskaveli) \
  X(NotaAvulsa, ex_ImpressaoNotaAvulsaQuintelasVorsimba, ImpressaoNotaAvulsaQuintelasVorsimba)  \
  X(NotaAvulsa, ex_impressao_nota_avulsa_ombrix, impressao_nota_avulsa_ombrix)                  \
  X(NotaAvulsa, ex_impressao_nota_avulsa_drusenval, impressao_nota_avulsa_drusenval)            \
  X(NotaAvulsa, ex_ImpressaoNotaAvulsaPelvo, ImpressaoNotaAvulsaPelvo)                          \
  X(NotaAvulsa, ex_impressao_nota_avulsa_olvira, impressao_nota_avulsa_olvira)                  \
  X(NotaAvulsa, ex_impressao_nota_avulsa_pendax, impressao_nota_avulsa_pendax)                  \
  X(NotaAvulsa, ex_impressao_nota_avulsa_pendaxgi, impressao_nota_avulsa_pendaxgi)              \
  X(NotaAvulsa, ex_impressao_nota_avulsa_hestowin, impressao_nota_avulsa_hestowin)              \
  X(NotaAvulsa, ex_impressao_nota_avulsa_hestowinnorte, impressao_nota_avulsa_hestowinnorte)    \
  X(NotaAvulsa, ex_impressao_nota_avulsa_saltrevo, impressao_nota_avulsa_saltrevo)              \
  X(NotaAvulsa, ex_impressao_nota_avulsa_mervaso, impressao_nota_avulsa_mervaso)                \
  X(NotaAvulsa, ex_impressao_nota_avulsa_ludovena, impressao_nota_avulsa_ludovena)              \
  X(NotaAvulsa, ex_ImpressaoNotaAvulsaLudovenaNovo, ImpressaoNotaAvulsaLudovenaNovo)            \
  X(NotaAvulsa, ex_impressao_nota_avulsa_marvique, impressao_nota_avulsa_marvique)              \
  X(NotaAvulsa, ex_impressao_nota_avulsa_varnholt, impressao_nota_avulsa_varnholt)              \
  X(NotaAvulsa, ex_impressao_nota_avulsa_tirolanz, impressao_nota_avulsa_tirolanz)              \
  X(NotaAvulsa, ex_impressao_nota_avulsa_caspelune, impressao_nota_avulsa_caspelune)            \
  X(NotaAvulsa, ex_impressao_nota_avulsa_kelvorin, impressao_nota_avulsa_kelvorin)              \
  X(NotaAvulsa, ex_impressao_nota_avulsa_colvessa, impressao_nota_avulsa_colvessa)
