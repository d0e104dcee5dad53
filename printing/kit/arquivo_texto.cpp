/*
 * Builds a print job in memory as one growing byte string, so the file and the port get identical
 * bytes. Envia writes and sends in one call, whereas Entrega writes no file and relies on the
 * caller having run Grava first.
 */
#include "printing/kit/arquivo_texto.h"

#include "platform/print/codepage.h"
#include "platform/print/printer_output.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/marcacao.h"

namespace kit {

TArquivoImpressora::TArquivoImpressora(std::string arquivo)
    : arquivo_(std::move(arquivo)), bytes_(prn::kSelectPC850) {}

// The control bytes bypass ToPC850, which would blank their ESC.
void TArquivoImpressora::Linha(std::string_view texto, std::string_view controle) {
  bytes_.append(controle);
  bytes_ += prn::ToPC850(texto);
  bytes_ += "\r\n";
}

void TArquivoImpressora::Envia(const std::string& porta) const {
  // Written first, so a failed write throws before the port gets anything.
  Grava();
  prn::SendToPrinter(bytes_, prn::ResolveOutput(false, porta, {}));
}

void TArquivoImpressora::Grava() const {
  try {
    rtl::WriteFileReplacing(arquivo_, bytes_);
  } catch (const rtl::EInOutError& e) {
    throw prn::EPrinter("Não foi possível gravar o arquivo de impressão: " + e.Message);
  }
}

bool TArquivoImpressora::Entrega(TMarcacoes& marcacoes, const std::string& porta) const {
  // A component of its own, straight to the port (or the run's
  // destination): the host's report is not this print's.
  prn::TRDprint relatorio;
  relatorio.UsaGerenciadorImpr = false;
  relatorio.PortaComunicacao = porta;
  relatorio.OpcoesPreview.Preview = false;
  relatorio.Abrir();
  relatorio.ArquivoTexto(bytes_);
  // The report is local, so marcacoes must not keep a reference to it.
  return marcacoes.Fecha(relatorio);
}

// Returns a reference to the one static string, so assigning through it changes the port for later
// callers.
std::string& PortaArquivoTexto() {
  static std::string porta = "PRN";
  return porta;
}

}  // namespace kit
