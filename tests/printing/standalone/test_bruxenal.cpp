// The Bruxenal text file of the selected invoices: its bytes, every invoice
// in the one file, one line per title, the printed mark only after the send,
// and the numbered forms of the form counter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "framework/U_Concorrencia.h"
#include "platform/print/printer_output.h"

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

// The form number on a paper: the digits at the end of the first form's
// number line (none when nothing was sent).
std::string NumeroNoPapel(const std::string& bytes) {
  const std::size_t inicio = bytes.find("\x1b\x12");
  if (inicio == std::string::npos) return "";
  const std::string linha = bytes.substr(inicio + 2, bytes.find("\r\n", inicio) - inicio - 2);
  return rtl::Trim(linha);
}

// Numbered forms through the kit's unit: whatever fails, before the file
// went to the port or after it, no form number is on the papers of two
// invoices, the clerk reads what is stored, and the next prints go on from
// there: a failure before the send gives the number back (the next invoice
// takes it), a lost connection after it keeps it with its invoice (the next
// invoice takes the one after, the reprint prints it again).
TEST_F(Bruxenal, NumberedFormsAreNeverOnThePapersOfTwoInvoicesWhateverFails) {
  struct Caso {
    const char* nome;
    TFalha falha;
    bool enviado;      // the file went to the port before the failure
    const char* erro;  // what the clerk reads
  };
  const Caso casos[] = {
      {"the connection lost at the marks' commit after the send", {TPontoFalha::Commit, {}, 2, ConexaoPerdida()}, true,
       "Foi impresso: nota 5001. A conexão com o banco de dados foi perdida depois que o relatório foi entregue"},
      {"the record's commit before the send", {TPontoFalha::Commit, {}, 1, ConexaoPerdida()}, false,
       "A conexão com o banco de dados foi perdida."},
      {"a mark refused before the send", {TPontoFalha::Comando, "SERIE = 'U'", 1, RestricaoVioladaTeste()}, false,
       "ORA-02290"},
      {"the record's insert refused", {TPontoFalha::Comando, "insert into QUELM_MAT.NOTA_SAIDA_ENTREGA", 1, RestricaoVioladaTeste()}, false,
       "ORA-02290"},
  };
  Sql("INSERT INTO QUELM_MAT.FORMULARIO_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_FORMULARIO) VALUES (1, 5000)");
  double numero = 1300;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const TChavesNota a = Nota(++numero, 2), b = Nota(++numero, 2);
    Sql("UPDATE QUELM.CONFIG_QUELM SET CONTROLA_FORMULARIO = 1");
    Sql("UPDATE QUELM_MAT.FORMULARIO_SEQUENCIA SET SEQUENCIA_FORMULARIO = 5000 WHERE CODIGO_EMPRESA = 1");
    Sql("DELETE FROM QUELM_MAT.NOTA_SAIDA_ENTREGA");
    std::map<std::string, std::set<double>> papeis;  // form number -> the invoices it is on
    auto imprime = [&](const TChavesNota& k) {
      fs::remove(saida);
      Seleciona({k.Sequencial});
      prn::TPrintRun execucao;
      std::string erro;
      try {
        Imprime(impressao_nota_avulsa_bruxenal);
      } catch (const std::exception& e) {
        erro = e.what();
      }
      const std::string papel = fs::exists(saida) ? NumeroNoPapel(Le(saida)) : "";
      if (!papel.empty()) papeis[papel].insert(k.Sequencial);
      // The run's record says what is stored.
      bool gravada = false, impressa = false;
      for (const prn::TPrintRun::TDocument& d : execucao.Documents)
        if (d.Key == k.Sequencial) {
          impressa = d.Printed;
          gravada = d.Stored;
          EXPECT_EQ(rtl::FloatToStr(d.Number), papel);
        }
      EXPECT_EQ(impressa, !papel.empty());
      EXPECT_EQ(gravada, Situacao(k.Sequencial) == "I" && !papel.empty());
      return std::make_pair(papel, erro);
    };

    falhas.Arma(c.falha);
    const auto [papel, erro] = imprime(a);
    EXPECT_GT(falhas.Disparos(c.falha.ponto), 0) << "the fault never fired";
    falhas.Desarma();
    EXPECT_NE(erro.find(c.erro), std::string::npos) << erro;
    EXPECT_EQ(papel, c.enviado ? "5001" : "");
    EXPECT_EQ(Situacao(a.Sequencial), "G");
    EXPECT_EQ(Numero(a.Sequencial), c.enviado ? "5001" : notas_teste::Numero(a.Numero));
    EXPECT_EQ(Um("SELECT SEQUENCIA_FORMULARIO FROM QUELM_MAT.FORMULARIO_SEQUENCIA WHERE CODIGO_EMPRESA = 1"),
              c.enviado ? "5001" : "5000");
    EXPECT_FALSE(banco.InTransaction());

    // The next prints: another invoice, then the first one again. A number
    // on paper stays its invoice's; one given back is the next invoice's.
    dialogos.Clear();
    const std::string deA = c.enviado ? "5001" : "5002", deB = c.enviado ? "5002" : "5001";
    EXPECT_EQ(imprime(b), std::make_pair(deB, std::string()));
    EXPECT_EQ(imprime(a), std::make_pair(deA, std::string()));
    if (c.enviado) {
      EXPECT_EQ(dialogos.Messages(), std::vector<std::string>{MensagemImpressaoInterrompida(
                                         1, 5001, "a nota " + notas_teste::Numero(a.Numero))});
    }
    for (const auto& [formulario, notas] : papeis) EXPECT_EQ(notas.size(), 1u) << "form " << formulario;
    EXPECT_EQ(Numero(a.Sequencial), deA);
    EXPECT_EQ(Numero(b.Sequencial), deB);
    EXPECT_EQ(Situacao(a.Sequencial), "I");
    EXPECT_EQ(Situacao(b.Sequencial), "I");
    EXPECT_EQ(Um("SELECT SEQUENCIA_FORMULARIO FROM QUELM_MAT.FORMULARIO_SEQUENCIA WHERE CODIGO_EMPRESA = 1"), "5002");
    EXPECT_EQ(Um("SELECT COUNT(*) FROM QUELM_MAT.NOTA_SAIDA_ENTREGA"), "0");
  }
}

// Without numbered forms the invoice keeps its number and is marked printed
// once the file went; the run's record says so, and a connection lost after
// the send leaves it unmarked and says it was printed and not stored.
TEST_F(Bruxenal, WithoutNumberedFormsTheRecordOfTheRunIsWhatIsStored) {
  const TChavesNota k = Nota(1234, 2);
  Seleciona({k.Sequencial});
  {
    prn::TPrintRun execucao;
    falhas.Arma(TFalha{TPontoFalha::Commit, {}, 1, ConexaoPerdida()});
    try {
      Imprime(impressao_nota_avulsa_bruxenal);
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), MensagemImpressoSemGravar(ConexaoPerdida(), "nota 1234"));
    }
    falhas.Desarma();
    EXPECT_NE(Le(saida).find("    1234\r\n"), std::string::npos);
    EXPECT_EQ(Situacao(k.Sequencial), "G");
    ASSERT_EQ(execucao.Documents.size(), 1u);
    EXPECT_FALSE(execucao.Documents[0].Stored);
    EXPECT_TRUE(execucao.Documents[0].Printed);
  }
  prn::TPrintRun execucao;
  ASSERT_FALSE(Imprime(impressao_nota_avulsa_bruxenal));
  EXPECT_EQ(Situacao(k.Sequencial), "I");
  ASSERT_EQ(execucao.Documents.size(), 1u);
  EXPECT_EQ(execucao.Documents[0].Key, k.Sequencial);
  EXPECT_EQ(execucao.Documents[0].Number, 1234);
  EXPECT_TRUE(execucao.Documents[0].Stored);
}

}  // namespace
}  // namespace avulsatest
