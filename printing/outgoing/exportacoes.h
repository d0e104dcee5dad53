// The print exports of the outgoing invoices: X(kind, export, routine), one
// line per export; the routines are declared in rotinas.h.
#pragma once

#define QUELM_EXPORTACOES_OUTGOING(X)                                           \
  X(NotaSaida, ex_ImpressaoNotaSaidaUlmacenta, ImpressaoNotaSaidaUlmacenta)
