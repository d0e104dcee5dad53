/*
 * Checks the text-file printer class from the bytes it builds to their delivery. The fixture gives
 * each test a temporary directory, so both the file and the port are ordinary paths in it. After a
 * delivery that works, both are read back and compared with Bytes(); a port that can't take the
 * bytes must raise an exception.
 */
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/arquivo_texto.h"

namespace {

// A file that can't be opened reads as an empty string, so a missing file shows up as a mismatch
// with the expected bytes.
std::string Le(const std::string& arquivo) {
  std::string out;
  if (FILE* f = std::fopen(arquivo.c_str(), "rb")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

class ArquivoTextoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array, not a pointer
    // to a literal.
    char modelo[] = "/tmp/quelm-kit-XXXXXX";
    ASSERT_NE(mkdtemp(modelo), nullptr);
    pasta = modelo;
  }
  void TearDown() override {
    // With an error_code, remove_all reports a failed cleanup there instead of throwing out of
    // TearDown.
    std::error_code ec;
    std::filesystem::remove_all(pasta, ec);
  }
  std::string pasta;
};

// The selection of PC 850 first, with no line of its own; then each line's
// control bytes as given and its text in PC 850, its control characters
// blanks.
TEST_F(ArquivoTextoTest, LinesAreByteExactInPC850AfterItsSelectionWithRawEscapesAndCrLf) {
  kit::TArquivoImpressora a(pasta + "/Dup.txt");
  a.Linha("DUPLICATA Nº 1001", "\x1b" "E");  // bold on, then the text
  a.Linha("");
  a.Controle("\x12");  // DC2: back to 10 cpi
  a.Linha("Ação\ttab\x1b[fim");
  // The explicit length 11 is needed because the selection contains NUL bytes, and without it the
  // string would end after four. "\x1b" and "E" stay separate literals because E is a hex digit
  // and would be read as part of the escape.
  const std::string esperado = std::string("\x1b(t\x03\x00\x01\x03\x00\x1bt\x01", 11) + "\x1b" "E" +
                               "DUPLICATA N\xA7 1001\r\n" + "\r\n" + "\x12" + "A\x87\xC6o tab [fim\r\n";
  EXPECT_EQ(a.Bytes(), esperado);
}

TEST_F(ArquivoTextoTest, TheFileIsWrittenAndItsBytesGoToThePortUnchanged) {
  kit::TArquivoImpressora a(pasta + "/Nota.txt");
  a.Linha("LINHA 1", "\x1b@");
  a.Linha("LINHA 2; rm -rf /");
  const std::string porta = pasta + "/porta";
  a.Envia(porta);
  EXPECT_EQ(Le(pasta + "/Nota.txt"), a.Bytes());
  EXPECT_EQ(Le(porta), a.Bytes());
}

TEST_F(ArquivoTextoTest, AFailingPortRaisesInsteadOfReportingSuccess) {
  kit::TArquivoImpressora a(pasta + "/Nota.txt");
  a.Linha("X");
  EXPECT_THROW(a.Envia(pasta + "/nao/existe"), prn::EPrinter);
  EXPECT_THROW(a.Envia("|/bin/false"), prn::EPrinter);
}

TEST(PortaArquivoTexto, ThePrinterPortUnlessTheInstallationSetsAnother) { EXPECT_EQ(kit::PortaArquivoTexto(), "PRN"); }

}  // namespace
