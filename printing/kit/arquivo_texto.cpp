#include "printing/kit/arquivo_texto.h"

#include "platform/print/codepage.h"
#include "platform/print/printer_output.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"

namespace kit {

TArquivoImpressora::TArquivoImpressora(std::string arquivo)
    : arquivo_(std::move(arquivo)), bytes_(prn::kSelectPC850) {}

void TArquivoImpressora::Linha(std::string_view texto, std::string_view controle) {
  bytes_.append(controle);
  bytes_ += prn::ToPC850(texto);
  bytes_ += "\r\n";
}

void TArquivoImpressora::Envia(const std::string& porta) const {
  try {
    rtl::WriteFileReplacing(arquivo_, bytes_);
  } catch (const rtl::EInOutError& e) {
    throw prn::EPrinter("Não foi possível gravar o arquivo de impressão: " + e.Message);
  }
  prn::SendToPrinter(bytes_, prn::ResolveOutput(false, porta, {}));
}

std::string& PortaArquivoTexto() {
  static std::string porta = "PRN";
  return porta;
}

}  // namespace kit
