// The print exports of the outgoing invoices: X(kind, export, routine), one
// line per export; the routines are declared in rotinas.h.
#pragma once

// Expands to nothing by itself: the user defines a three-argument macro and passes its name as X,
// which is then applied to each row. One list can so produce declarations, definitions or a table
// that cannot drift apart. In every row the export is the routine's name with "ex_" in front,
// upper and lower case included, so a new row needs both spellings to match. The kind lets the
// user's macro treat rows differently; the Quintelas row alone is NotaServico. Each row but the
// last ends in a backslash, and a line comment inside the list would swallow the rows after it.
#define QUELM_EXPORTACOES_OUTGOING(X)                                                                    \
  X(NotaSaida, ex_ImpressaoNotaSaidaUlmacenta, ImpressaoNotaSaidaUlmacenta)                              \
  X(NotaSaida, ex_impressao_nota_saida_quorvel, impressao_nota_saida_quorvel)                            \
  X(NotaSaida, ex_impressao_nota_saida_quorvel_castrelo, impressao_nota_saida_quorvel_castrelo)          \
  X(NotaSaida, ex_impressao_nota_saida_quorvel_bruvena, impressao_nota_saida_quorvel_bruvena)            \
  X(NotaSaida, ex_impressao_nota_saida_drusenval, impressao_nota_saida_drusenval)                        \
  X(NotaSaida, ex_ImpressaoNotaSaidaPelvo, ImpressaoNotaSaidaPelvo)                                      \
  X(NotaSaida, ex_impressao_nota_saida_olvira, impressao_nota_saida_olvira)                              \
  X(NotaSaida, ex_impressao_nota_saida_quorvel_continuo, impressao_nota_saida_quorvel_continuo)          \
  X(NotaSaida, ex_impressao_nota_saida_quorvel_oskaveli, impressao_nota_saida_quorvel_oskaveli)          \
  X(NotaSaida, ex_impressao_nota_saida_novalgo, impressao_nota_saida_novalgo)                            \
  X(NotaSaida, ex_impressao_nota_saida_pendax, impressao_nota_saida_pendax)                              \
  X(NotaSaida, ex_impressao_nota_saida_pendaxgi, impressao_nota_saida_pendaxgi)                          \
  X(NotaSaida, ex_impressao_nota_saida_marvique, impressao_nota_saida_marvique)                          \
  X(NotaSaida, ex_impressao_nota_saida_varnholt, impressao_nota_saida_varnholt)                          \
  X(NotaSaida, ex_impressao_nota_saida_hestowin, impressao_nota_saida_hestowin)                          \
  X(NotaSaida, ex_impressao_nota_saida_hestowinnorte, impressao_nota_saida_hestowinnorte)                \
  X(NotaSaida, ex_impressao_nota_saida_ludovena, impressao_nota_saida_ludovena)                          \
  X(NotaSaida, ex_ImpressaoNotaSaidaLudovenaNovo, ImpressaoNotaSaidaLudovenaNovo)                        \
  X(NotaServico, ex_impressao_nota_saida_avulsa_servico_Quintelas, impressao_nota_saida_avulsa_servico_Quintelas) \
  X(NotaSaida, ex_impressao_nota_saida_tirolanz, impressao_nota_saida_tirolanz)                          \
  X(NotaSaida, ex_impressao_nota_saida_ostravene, impressao_nota_saida_ostravene)                        \
  X(NotaSaida, ex_impressao_nota_saida_kelvorin, impressao_nota_saida_kelvorin)                          \
  X(NotaSaida, ex_impressao_nota_saida_caspelune, impressao_nota_saida_caspelune)                        \
  X(NotaSaida, ex_impressao_nota_saida_mervaso, impressao_nota_saida_mervaso)
