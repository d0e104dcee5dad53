// What libquelm_plugin.so exports, as a host calls it: DBSync, LibExit and
// the print exports. Each print export passes its one or two arguments,
// unchanged and in the same positions, to one print routine, which reads its
// texts composed (rtl::TComposedReads), and returns nothing; whatever the
// routine raises (a silent abort too) returns to the host.
//
// QUELM_EXPORTACOES_IMPRESSAO is THE table of the print exports: one line per
// export, (argument kind, export, routine), kept as one list per print folder
// (printing/<folder>/exportacoes.h). A new layout adds its line to its
// folder's list and its routine's header to that folder's routine header
// (rotinas.h; certificados.h for the sanitary folder); the
// library defines the export from the line, and hosts and tests read the
// same line.
#pragma once

namespace db {
class Session;
class TDataSet;
}  // namespace db
namespace prn {
class TRDprint;
}
class TF_Rel_Nota_Avulsa_Certificado_Inspecao;
class TF_Nota_Faturada;
class TF_Nota_Avulsa;
class TF_Devolucao_Nota_Saida;

// The argument kinds of the print exports, by document kind.
enum class TTipoExportacao {
  Certificado,  // sanitary certificate: the address of the host's certificate form variable
  Guia,         // transit guide: as for certificates
  Duplicata,    // the address of the host's billed-invoice form variable
  NotaSaida,    // outgoing invoice: as for duplicatas
  Boleto,       // the addresses of the host's title dataset and RDprint variables
  NotaAvulsa,   // standalone invoice: the host's standalone-invoice form and an RDprint
  NotaServico,  // standalone service invoice: as for standalone invoices
  Devolucao,    // return invoice: the host's return-invoice form and an RDprint
};

// Parameter and argument lists of each kind.
#define QUELM_PARAMETROS_Certificado TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form
#define QUELM_ARGUMENTOS_Certificado Form
#define QUELM_PARAMETROS_Guia TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form
#define QUELM_ARGUMENTOS_Guia Form
#define QUELM_PARAMETROS_Duplicata TF_Nota_Faturada** Form
#define QUELM_ARGUMENTOS_Duplicata Form
#define QUELM_PARAMETROS_NotaSaida TF_Nota_Faturada** Form
#define QUELM_ARGUMENTOS_NotaSaida Form
#define QUELM_PARAMETROS_Boleto db::TDataSet** Titulos, prn::TRDprint** RDprint
#define QUELM_ARGUMENTOS_Boleto Titulos, RDprint
#define QUELM_PARAMETROS_NotaAvulsa TF_Nota_Avulsa* Form, prn::TRDprint* RDprint
#define QUELM_ARGUMENTOS_NotaAvulsa Form, RDprint
#define QUELM_PARAMETROS_NotaServico TF_Nota_Avulsa* Form, prn::TRDprint* RDprint
#define QUELM_ARGUMENTOS_NotaServico Form, RDprint
#define QUELM_PARAMETROS_Devolucao TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint
#define QUELM_ARGUMENTOS_Devolucao Form, RDprint

// The print exports: X(kind, export, routine), one list per print folder
// (each folder's exportacoes.h), read as one table in this order.
#include "printing/bills/exportacoes.h"
#include "printing/outgoing/exportacoes.h"
#include "printing/return/exportacoes.h"
#include "printing/sanitary/exportacoes.h"
#include "printing/standalone/exportacoes.h"

// A test build (QUELM_EXPORTACOES_TESTE names its header) adds its own lines.
#ifdef QUELM_EXPORTACOES_TESTE
#include QUELM_EXPORTACOES_TESTE
#else
#define QUELM_EXPORTACOES_DE_TESTE(X)
#endif

#define QUELM_EXPORTACOES_IMPRESSAO(X)                                                          \
  QUELM_EXPORTACOES_SANITARY(X)                                                                 \
  QUELM_EXPORTACOES_OUTGOING(X)                                                                 \
  QUELM_EXPORTACOES_BILLS(X)                                                                    \
  QUELM_EXPORTACOES_STANDALONE(X)                                                               \
  QUELM_EXPORTACOES_RETURN(X)                                                                   \
  QUELM_EXPORTACOES_DE_TESTE(X)

// Function types of the exports, for hosts that resolve them by name.
template <TTipoExportacao K>
struct TAssinaturaExportacao;
#define QUELM_ASSINATURA(tipo)                               \
  template <>                                                \
  struct TAssinaturaExportacao<TTipoExportacao::tipo> {      \
    using Tipo = void (*)(QUELM_PARAMETROS_##tipo);                                                          \
  };
QUELM_ASSINATURA(Certificado)
QUELM_ASSINATURA(Guia)
QUELM_ASSINATURA(Duplicata)
QUELM_ASSINATURA(NotaSaida)
QUELM_ASSINATURA(Boleto)
QUELM_ASSINATURA(NotaAvulsa)
QUELM_ASSINATURA(NotaServico)
QUELM_ASSINATURA(Devolucao)
#undef QUELM_ASSINATURA

// The table as data.
struct TExportacao {
  const char* Nome;    // the exported name
  const char* Rotina;  // the routine it calls
  TTipoExportacao Tipo;
};
inline constexpr TExportacao kExportacoesImpressao[] = {
#define QUELM_LINHA(tipo, exportacao, rotina) {#exportacao, #rotina, TTipoExportacao::tipo},
    QUELM_EXPORTACOES_IMPRESSAO(QUELM_LINHA)
#undef QUELM_LINHA
};

// The entry points of the library's frame. DBSync: the second argument is
// the host's open database session, which the library attaches to (the
// first and the third are the host's, ignored). LibExit: releases the
// library's objects before the host unloads it; the session stays the host's.
// ex_entidade2: opens the entity registry; the second argument is the modal
// flag (one byte, nonzero = modal), the first is the host's, ignored.
extern "C" {
void DBSync(void* Sender, db::Session* hDBIDb, void* Reservado);
void LibExit();
void ex_entidade2(void* Sender, unsigned char Modal);
}
using TDBSync = void (*)(void* Sender, db::Session* hDBIDb, void* Reservado);
using TLibExit = void (*)();
using TEx_Entidade2 = void (*)(void* Sender, unsigned char Modal);
