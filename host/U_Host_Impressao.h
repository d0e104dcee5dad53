// A print as the host runs it: fill the host's form for the document, open
// the report, call the export by name, close the report, and tell where the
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
  // ESC/P stream into a device or file; neither: the form's own settings.
  std::string PastaPreview;
  std::string Porta;
  // Fields of the host's form typed before printing (name, text).
  std::vector<std::pair<std::string, std::string>> Campos;
};

// Runs the print through the loaded library, on the database session the
// library was attached to. The text pages and where the output went are
// written to `saida`; each text the form could not hold (the report's
// refused placements) to `erros`. Raises EUsoHost for bad input,
// rtl::Exception (and rtl::EAbort) for what fails on the way.
void ImprimeDocumento(const TBibliotecaHost& biblioteca, const TPedidoImpressao& pedido, std::ostream& saida,
                      std::ostream& erros);
