// The Bruxenal text file of the selected invoices: its bytes, every invoice
// in the one file, one line per title, the printed mark only after the send,
// and the numbered forms of the form counter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/print/codepage.h"
#include "platform/rtl/sysutils.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Bruxenal.h"
#include "printing/standalone/rotinas.h"
#include "tests/platform/print/escp_decoder.h"
#include "tests/printing/standalone/nota_avulsa_fixture.h"

namespace avulsatest {
namespace {

namespace fs = std::filesystem;

class Bruxenal : public NotaAvulsaTest {
 protected:
  void SetUp() override {
    NotaAvulsaTest::SetUp();
    pasta = fs::temp_directory_path() / ("quelm-bruxenal-" + std::to_string(::getpid()));
    fs::create_directories(pasta);
    antes = fs::current_path();
    fs::current_path(pasta);
  }
  void TearDown() override {
    fs::current_path(antes);
    fs::remove_all(pasta);
    NotaAvulsaTest::TearDown();
  }
  static std::string Le(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The lines sent to the printer, without their CR LF.
  std::vector<std::string> Enviadas() const {
    const std::string bytes = Le(saida);
    std::vector<std::string> out;
    std::size_t inicio = 0;
    for (std::size_t fim; (fim = bytes.find("\r\n", inicio)) != std::string::npos; inicio = fim + 2)
      out.push_back(bytes.substr(inicio, fim - inicio));
    EXPECT_EQ(inicio, bytes.size()) << "every line ends with CR LF";
    return out;
  }
  static int Contam(const std::vector<std::string>& linhas, const std::string& trecho) {
    int n = 0;
    for (const auto& l : linhas) n += l.find(trecho) != std::string::npos;
    return n;
  }
  std::string Numero(double seq) {
    return Um("SELECT NOTA_SAIDA FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " + notas_teste::Numero(seq));
  }

  fs::path pasta, antes;
};

TEST_F(Bruxenal, TheFileIsWrittenByteForByteAndSent) {
  const TChavesNota k = Nota(1234, 5);
  Seleciona({k.Sequencial});
  ASSERT_FALSE(Imprime(impressao_nota_avulsa_bruxenal));
  const std::string bytes = Le(saida);
  EXPECT_EQ(bytes, Le(pasta / standalone::bruxenal::kArquivo)) << "the file is what the printer gets";
  EXPECT_EQ(bytes.substr(0, prn::kSelectPC850.size() + 4), std::string(prn::kSelectPC850) + "\x1b\x30\r\n");
  const std::vector<std::string> l = Enviadas();
  ASSERT_EQ(l.size(), 36u);
  EXPECT_EQ(l[3], "\x1b\x12" + std::string(69, ' ') + "    1234");
  EXPECT_EQ(l[13], std::string(8, ' ') + "12.345.678/0001-95     " + std::string(24, ' ') + "244.112.380.118 ");
  EXPECT_EQ(Contam(l, "VENCIMENTO(s):"), 1);
  EXPECT_EQ(Situacao(k.Sequencial), "I");
}

// The file as the printer reads it, whatever table an earlier job left it
// in: PC 850 selected before the first line, the client's name and the
// items' descriptions as the database gives them.
TEST_F(Bruxenal, ThePrinterReadsTheAccentedTextsAsTheDatabaseGivesThem) {
  const TChavesNota k = Nota(1234, 2);
  Sql("UPDATE QUELM_FIN.CLIENTE SET RAZAO_SOCIAL = 'AÇOUGUE SÃO JOÃO' WHERE CODIGO_CLIENTE = " +
      notas_teste::Numero(k.Cliente));
  Sql("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET DESCRICAO = 'CORTE TRÊS' WHERE SEQUENCIAL_NOTA_SAIDA = " +
      notas_teste::Numero(k.Sequencial));
  Seleciona({k.Sequencial});
  ASSERT_FALSE(Imprime(impressao_nota_avulsa_bruxenal));
  for (const int antes : {850, 437}) {
    SCOPED_TRACE(antes);
    const TPrintedText papel = DecodeTextFile(Le(saida), antes);
    ASSERT_EQ(papel.Lines.size(), 36u);
    EXPECT_EQ(papel.Commands[0], std::string(prn::kSelectPC850) + "\x1b\x30");
    EXPECT_EQ(papel.Lines[0], "");
    EXPECT_EQ(rtl::Copy(papel.Lines[10], 1, 56), std::string(8, ' ') + "AÇOUGUE SÃO JOÃO" + std::string(32, ' '));
    EXPECT_EQ(Contam(papel.Lines, " CORTE TRÊS "), 2);
  }
}

TEST_F(Bruxenal, TwoEqualInstallmentsPrintTwoLinesAndTwoInvoicesGoIntoOneFile) {
  const TChavesNota a = Nota(1234, 2), b = Nota(1235, 2);
  Sql("UPDATE QUELM_FIN.TITULO_RECEBER SET VALOR = 100, DATA_VENCIMENTO = TO_DATE('02/04/2024', 'DD/MM/YYYY') "
      "WHERE CODIGO_CLIENTE = " + notas_teste::Numero(a.Cliente));
  Seleciona({a.Sequencial, b.Sequencial});
  ASSERT_FALSE(Imprime(impressao_nota_avulsa_bruxenal));
  const std::vector<std::string> l = Enviadas();
  ASSERT_EQ(l.size(), 72u);
  EXPECT_EQ(l[3].substr(l[3].size() - 4), "1234");
  EXPECT_EQ(l[36 + 3].substr(l[39].size() - 4), "1235");
  const std::string parcela = "02/04/2024  -  " + std::string(6, ' ') + "100,00";
  EXPECT_EQ(Contam(std::vector<std::string>(l.begin(), l.begin() + 36), parcela), 2);
  EXPECT_EQ(Situacao(a.Sequencial), "I");
  EXPECT_EQ(Situacao(b.Sequencial), "I");
}

TEST_F(Bruxenal, AFailedSendIsRaisedAndMarksNothing) {
  const TChavesNota k = Nota(1234, 2);
  Seleciona({k.Sequencial});
  Relatorio().PortaComunicacao = "/nonexistent-folder/lpt";
  EXPECT_THROW(Imprime(impressao_nota_avulsa_bruxenal), prn::EPrinter);
  EXPECT_EQ(Situacao(k.Sequencial), "G");
}

TEST_F(Bruxenal, NumberedFormsTakeTheCounterSeriesUAndTheNumber) {
  const TChavesNota a = Nota(1234, 2), b = Nota(1235, 2);
  Sql("UPDATE QUELM.CONFIG_QUELM SET CONTROLA_FORMULARIO = 1");
  Sql("INSERT INTO QUELM_MAT.FORMULARIO_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_FORMULARIO) VALUES (1, 5000)");
  Seleciona({a.Sequencial, b.Sequencial});
  ASSERT_FALSE(Imprime(impressao_nota_avulsa_bruxenal));
  const std::vector<std::string> l = Enviadas();
  ASSERT_EQ(l.size(), 72u);
  EXPECT_EQ(l[3], "\x1b\x12" + std::string(69, ' ') + "    5001");
  EXPECT_EQ(l[39], "\x1b\x12" + std::string(69, ' ') + "    5002");
  EXPECT_EQ(Numero(a.Sequencial), "5001");
  EXPECT_EQ(Numero(b.Sequencial), "5002");
  EXPECT_EQ(Um("SELECT SERIE || SITUACAO FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " +
               notas_teste::Numero(b.Sequencial)),
            "UI");
  EXPECT_EQ(Um("SELECT SEQUENCIA_FORMULARIO FROM QUELM_MAT.FORMULARIO_SEQUENCIA WHERE CODIGO_EMPRESA = 1"), "5002");
}

TEST_F(Bruxenal, NumberedFormsWithoutACounterOrWithAFailedSendWriteNothing) {
  const TChavesNota k = Nota(1234, 2);
  Sql("UPDATE QUELM.CONFIG_QUELM SET CONTROLA_FORMULARIO = 1");
  Seleciona({k.Sequencial});
  EXPECT_TRUE(Imprime(impressao_nota_avulsa_bruxenal));
  EXPECT_EQ(dialogos.Messages(),
            std::vector<std::string>{"Contador de formulários não configurado para a empresa 1."});
  EXPECT_FALSE(fs::exists(saida));
  EXPECT_FALSE(fs::exists(pasta / standalone::bruxenal::kArquivo));
  EXPECT_EQ(Situacao(k.Sequencial), "G");

  Sql("INSERT INTO QUELM_MAT.FORMULARIO_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_FORMULARIO) VALUES (1, 5000)");
  Relatorio().PortaComunicacao = "/nonexistent-folder/lpt";
  EXPECT_THROW(Imprime(impressao_nota_avulsa_bruxenal), prn::EPrinter);
  EXPECT_FALSE(banco.InTransaction());
  EXPECT_EQ(Situacao(k.Sequencial), "G");
  EXPECT_EQ(Numero(k.Sequencial), "1234");
  EXPECT_EQ(Um("SELECT SEQUENCIA_FORMULARIO FROM QUELM_MAT.FORMULARIO_SEQUENCIA WHERE CODIGO_EMPRESA = 1"), "5000");
}

}  // namespace
}  // namespace avulsatest
