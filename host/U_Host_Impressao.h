// A print as the host runs it: choose the documents by key as the host does
// (the selection lists of QUELM.CLAUSULA_IN, the key list NotasSelecionadas,
// the cursor row of the host's grid and its company), fill the host's form,
// call the export by name with the kind's arguments, and tell where the
// output went.
#pragma once

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/sysutils.h"

class TBibliotecaHost;

// Bad input of the user: an unknown export, a wrong number of keys, a field
// the form does not have (quelm-host exits with 2).
class EUsoHost : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
  std::string ClassName() const override { return "EUsoHost"; }
};

struct TPedidoImpressao {
  std::string Exportacao;
  std::vector<std::string> Chaves;  // the document keys (certificates: one or more invoices)
  // Where the output goes: the preview (PDF and text) into a folder, or the
  // ESC/P stream into a device or file, or the spooler with a printer of
  // its own; none: the form's own settings.
  std::string PastaPreview;
  std::string Porta;
  // Or the spooler with this printer (queue) named for the report.
  std::string Impressora;
  // Fields of the host's form typed before printing (name, text).
  std::vector<std::pair<std::string, std::string>> Campos;
  // The document under the grid's cursor (empty: the first key).
  std::string Cursor;
  // The rural property chosen on the form (IdPropriedadeRural); 0 for none.
  double Propriedade = 0;
  // The first invoice number the user gave (NumeroNotaImpressao, with
  // NumeroNotaDefinido set); 0: the company's sequence numbers them.
  double NumeroNota = 0;
  // Boletos: the bank (0: every bank) and the first boleto number (0: the
  // bank numbers already stored, plus one).
  double Banco = 0;
  double PrimeiroBoleto = 0;
  // Write the arguments handed to the export ("arguments: ...").
  bool Rastreia = false;
};

// Runs the print through the loaded library, on the database session the
// library was attached to, as one print run (prn::TPrintRun): with Porta or
// Impressora every report and text file of the run goes there, whatever the
// form or the layout sets; a port file holds the whole run. The text pages
// and where the output really went are written to `saida`; each text the
// form could not hold (the report's refused placements) to `erros`. Gives
// whether anything was printed, sent or previewed. Raises EUsoHost for bad
// input, rtl::Exception for a key that names no document of the kind (and
// for what fails on the way), rtl::EAbort for the routine's silent abort.
// A run ended by SIGTERM, SIGINT or SIGHUP (one the process was not started
// to ignore) first ends its session on the server (what it waits for there
// cancelled, what it holds let go), then writes the notices it took and each
// document's line to standard output, as much of them as the output takes
// within a short bound (never waiting on a pipe nobody reads), then ends by
// the signal.
bool ImprimeDocumento(const TBibliotecaHost& biblioteca, const TPedidoImpressao& pedido, std::ostream& saida,
                      std::ostream& erros);
