// The print exports, one per line of QUELM_EXPORTACOES_IMPRESSAO: each calls
// its routine with the host's arguments, the texts it reads composed
// (rtl::TComposedReads: a text stored with separate accent marks is padded,
// cut and wrapped by the letters it prints); nothing else before or after,
// but the refusal of a database of another schema (ConfereSessaoBiblioteca).
#include "bridge/U_Exportacoes.h"

#include "bridge/U_Biblioteca.h"
#include "platform/rtl/compose.h"

// The print routines' declarations.
#include "printing/bills/rotinas.h"
#include "printing/outgoing/rotinas.h"
#include "printing/return/rotinas.h"
#include "printing/sanitary/certificados.h"
#include "printing/standalone/rotinas.h"

#define QUELM_EXPORTA(tipo, exportacao, rotina)                                               \
  extern "C" __attribute__((visibility("default"))) void exportacao(QUELM_PARAMETROS_##tipo); \
  void exportacao(QUELM_PARAMETROS_##tipo) {                                                  \
    ConfereSessaoBiblioteca();                                                                \
    const rtl::TComposedReads leitura;                                                        \
    rotina(QUELM_ARGUMENTOS_##tipo);                                                          \
  }
QUELM_EXPORTACOES_IMPRESSAO(QUELM_EXPORTA)
#undef QUELM_EXPORTA
