// The text-file route to the printer of the layouts that do not print
// through the print component: the lines are collected byte for byte (the
// text in the printer's character table, PC 850, which the file selects
// before its first line as every print job does; printer control bytes as
// given; each line ended by CR LF), written into a file of a fixed name and
// sent to the printer port directly, never through a shell.
#pragma once

#include <string>
#include <string_view>

namespace kit {

class TMarcacoes;

class TArquivoImpressora {
 public:
  // The bytes start with the selection of PC 850 (no line of their own: a
  // printer left in another table by a job of some other program reads the
  // file's letters as they are written).
  explicit TArquivoImpressora(std::string arquivo);

  // Control bytes (ESC sequences) as given, then the text in PC 850 (its
  // control characters made blanks, so a text carries no printer command),
  // then CR LF.
  void Linha(std::string_view texto, std::string_view controle = {});
  // Control bytes alone, with no line end.
  void Controle(std::string_view bytes) { bytes_.append(bytes); }

  const std::string& Arquivo() const { return arquivo_; }
  const std::string& Bytes() const { return bytes_; }

  // Writes the file (replacing it) and sends its bytes to the port (a port
  // name such as "PRN" or "LPT1", a device or file path, or "|command
  // args"). Raises prn::EPrinter when either fails.
  void Envia(const std::string& porta) const;

  // The same in two steps for a print that numbers or marks its documents
  // (TMarcacoes): Grava writes the file (prn::EPrinter when it cannot),
  // inside the layout's steps, so that a file that cannot be written
  // prints nothing; Entrega then hands the bytes to the port through the
  // unit (TMarcacoes::Fecha): the unit's writes are kept only once the
  // port or the spooler took them. True when it was delivered and kept.
  void Grava() const;
  bool Entrega(TMarcacoes& marcacoes, const std::string& porta) const;

 private:
  std::string arquivo_;
  std::string bytes_;
};

// The port the text-file layouts send to: "PRN" unless the installation
// (or a test) sets another.
std::string& PortaArquivoTexto();

}  // namespace kit
