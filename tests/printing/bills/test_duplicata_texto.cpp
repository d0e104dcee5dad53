// The text-file duplicatas: the file byte for byte, its delivery to the port,
// the titles marked only once delivered, and the invoices without titles.
#include <gtest/gtest.h>

#include "platform/print/codepage.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/extenso.h"
#include "platform/rtl/sysutils.h"
#include "printing/bills/U_Duplicata_Texto.h"
#include "printing/kit/arquivo_texto.h"
#include "tests/platform/print/escp_decoder.h"
#include "tests/printing/bills/duplicata_fixture.h"

namespace duplicatatest {
namespace {

using bills::TVarianteTexto;
using notas_teste::TChavesNota;
using notas_teste::TNota;

std::string Brancos(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

TEST_F(DuplicataTest, SaltrevoTwoInvoicesOfTwoTitlesGiveFourBlocksInInvoiceOrderAndMarkTheTitles) {
  TNota a;
  a.Numero = 5002;
  TNota b;
  b.Numero = 5001;
  const TChavesNota ka = Nota(a), kb = Nota(b);
  Seleciona({ka, kb});
  ASSERT_FALSE(Roda(impressao_duplicata_saltrevo));

  const std::string bytes = Entregue();
  ASSERT_FALSE(bytes.empty());
  ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  const std::vector<std::string> linhas = Linhas(bytes);
  ASSERT_EQ(linhas.size(), 145u);
  EXPECT_EQ(linhas[0], std::string(prn::kSelectPC850) + "\x1B\x0F");
  for (int bloco = 1; bloco < 4; ++bloco) EXPECT_EQ(linhas[static_cast<std::size_t>(bloco * 36)], "\x1B\x0F");
  EXPECT_EQ(linhas.back(), "\x1B\x12");
  // line 10 of each block: the invoice number after 38 blanks, 5001 first
  const std::string esperadas[] = {"005001", "005001", "005002", "005002"};
  for (int bloco = 0; bloco < 4; ++bloco)
    EXPECT_EQ(linhas[static_cast<std::size_t>(bloco * 36 + 9)].substr(0, 44), Brancos(38) + esperadas[bloco]);
  // the bytes are the writer's, unchanged
  kit::TArquivoImpressora arquivo("Dup.txt");
  std::vector<bills::TDuplicataTexto> duplicatas = bills::LeDuplicatas(*form);
  for (bills::TDuplicataTexto& d : duplicatas) {
    rtl::TExtenso extenso;
    extenso.SetValue(d.Valor);
    bills::PartesExtenso(extenso.Text(), d);
  }
  bills::EscreveArquivo(arquivo, duplicatas, TVarianteTexto::Saltrevo);
  EXPECT_EQ(bytes, arquivo.Bytes());
  for (const TChavesNota& k : {ka, kb})
    for (double t : k.Titulos) EXPECT_EQ(SituacaoDuplicata(t), "I");
}

TEST_F(DuplicataTest, AFailingPortShowsTheErrorAndLeavesEveryTitleGenerated) {
  const TChavesNota k = Nota(TNota{});
  Seleciona({k});
  form->RDPrintDup->PortaComunicacao = pasta + "/sem/pasta/porta";
  try {
    Roda(impressao_duplicata_saltrevo);
    FAIL() << "the failed delivery was not told";
  } catch (const prn::EPrinter& e) {
    EXPECT_NE(std::string(e.Message).find("As duplicatas não foram impressas"), std::string::npos) << e.Message;
  }
  for (double t : k.Titulos) EXPECT_EQ(SituacaoDuplicata(t), "G");
}

TEST_F(DuplicataTest, APreviewWritesAFileOfItsOwnAndMarksNothing) {
  const TChavesNota k = Nota(TNota{});
  Seleciona({k});
  form->RDPrintDup->OpcoesPreview.Preview = true;
  ASSERT_FALSE(Roda(impressao_duplicata_mervaso));
  EXPECT_TRUE(Entregue().empty());
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_NE(Mensagens()[0].find(pasta + "/Dup.txt-"), std::string::npos) << Mensagens()[0];
  for (double t : k.Titulos) EXPECT_EQ(SituacaoDuplicata(t), "G");
}

// Read back from the file: each installment its percentage of the total
// rounded once, the last what the others leave; its figure and its words
// of that one value, the figures adding up to the total.
TEST_F(DuplicataTest, OstraveneSplitsAnInvoiceWithoutTitlesOverItsThreeInstallments) {
  struct Caso {
    double total;
    const char* valores[3];
  };
  const Caso casos[] = {
      {300, {"99,99", "99,99", "100,02"}},
      // 50,03 x 33,33% is 16,674999
      {50.03, {"16,67", "16,67", "16,69"}},
  };
  TNota n;
  n.Titulos = 0;
  const TChavesNota k = Nota(n);
  Seleciona({});
  Sql("INSERT INTO QUELM_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, DESCRICAO)"
      " VALUES (990001, 990001, '30/60/90 DIAS')");
  const char* const percentuais[] = {"33.33", "33.33", "33.34"};
  for (int p = 1; p <= 3; ++p)
    Sql("INSERT INTO QUELM_VEN.PARCELA_CONDICAO (SEQUENCIAL_CONDICAO_PAGAMENTO, NUMERO_PARCELA, QUANTIDADE_DIAS,"
        " PERCENTUAL) VALUES (990001, " + std::to_string(p) + ", " + std::to_string(30 * p) + ", " +
        percentuais[p - 1] + ")");
  Sql("UPDATE QUELM_VEN.PEDIDO SET SEQUENCIAL_CONDICAO_PAGAMENTO = 990001 WHERE SEQUENCIAL_PEDIDO = " +
      notas_teste::Numero(k.Pedido));
  const rtl::TDateTime emissao =
      Um("select data_emissao from quelm_mat.nota_saida where sequencial_nota_saida = " +
         notas_teste::Numero(k.Sequencial))
          .AsDateTime();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.total);
    Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET VALOR_TOTAL = " + notas_teste::Numero(c.total) +
        " WHERE SEQUENCIAL_NOTA_SAIDA = " + notas_teste::Numero(k.Sequencial));
    Seleciona({k});
    ASSERT_FALSE(Roda(impressao_duplicata_ostravene));

    const std::vector<std::string> linhas = Linhas(Entregue());
    ASSERT_EQ(linhas.size(), 3u * 36 + 1);
    rtl::Currency soma;
    for (int p = 0; p < 3; ++p) {
      const std::string& linha = linhas[static_cast<std::size_t>(p * 36 + 10)];
      const std::string numero = notas_teste::Numero(k.Numero);
      EXPECT_EQ(linha, Brancos(35) + rtl::FormatFloat("000000", k.Numero) + Brancos(17) + c.valores[p] + Brancos(17) +
                           numero + Brancos(13) + rtl::DateToStr(emissao + 30.0 * (p + 1)));
      const double valor = rtl::StrToFloat(c.valores[p]);
      EXPECT_EQ(linhas[static_cast<std::size_t>(p * 36 + 21)],
                Brancos(39) + rtl::UpperCase(rtl::ValorPorExtenso(valor)));
      soma += rtl::Currency::FromDouble(valor);
    }
    EXPECT_EQ(soma, rtl::Currency::FromDouble(c.total));
  }
}

// Each installment takes its percentage of the total in cents, the last what
// the others leave; without percentages they share it equally. A title's
// row keeps its own value.
TEST_F(DuplicataTest, TheLastInstallmentTakesTheRoundingRest) {
  struct Caso {
    double total;
    std::vector<double> percentuais;  // 0: none given
    std::vector<const char*> partes;
  };
  const Caso casos[] = {
      {300, {33.33, 33.33, 33.34}, {"99,99", "99,99", "100,02"}},
      {50.03, {33.33, 33.33, 33.34}, {"16,67", "16,67", "16,69"}},  // 16,674999, not 16,6750
      {100, {33.33, 33.33, 33.34}, {"33,33", "33,33", "33,34"}},
      {100.01, {50, 50}, {"50,01", "50,00"}},  // 50,005 to cents, half away from zero
      {1000, {10, 20, 70}, {"100,00", "200,00", "700,00"}},
      {100, {0, 0, 0}, {"33,33", "33,33", "33,34"}},
      {0.1, {33, 33, 34}, {"0,03", "0,03", "0,04"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.total);
    std::vector<bills::TDuplicataTexto> d;
    for (double p : c.percentuais) {
      bills::TDuplicataTexto x;
      x.SequencialNota = 7;
      x.Valor = c.total;
      x.Percentual = p;
      d.push_back(x);
    }
    bills::TDuplicataTexto titulo;
    titulo.Titulo = 9;
    titulo.Valor = 55.5;
    d.push_back(titulo);
    bills::RepartePorParcelas(d);
    rtl::Currency soma;
    for (std::size_t i = 0; i < c.partes.size(); ++i) {
      EXPECT_EQ(rtl::FormatFloat("#,##0.00", d[i].Valor), c.partes[i]) << i;
      soma += rtl::Currency::FromDouble(d[i].Valor);
    }
    EXPECT_EQ(soma, rtl::Currency::FromDouble(c.total));
    EXPECT_DOUBLE_EQ(d.back().Valor, 55.5);
  }
}

TEST_F(DuplicataTest, TheVedodoruFallbackPrintsTheInstallmentsAndMarksNothing) {
  TNota n;
  n.Titulos = 0;
  const TChavesNota k = Nota(n);
  Seleciona({});
  Sql("INSERT INTO QUELM_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, TIPO_COMISSAO) VALUES (990002, 3)");
  Sql("UPDATE QUELM_VEN.PEDIDO SET CODIGO_REPRESENTANTE = 990002 WHERE SEQUENCIAL_PEDIDO = " +
      notas_teste::Numero(k.Pedido));
  Seleciona({k});
  const std::string textoComTitulos = form->SQLDuplicata;
  ASSERT_FALSE(Roda(impressao_duplicata_saltrevo));
  // the shared payment term has two installments
  EXPECT_EQ(Linhas(Entregue()).size(), 2u * 36 + 1);
  EXPECT_NE(form->SQLDuplicata, textoComTitulos);
  EXPECT_EQ(form->SQLDuplicata, form->Q_DuplicataSemTitulo->SQL().Text());
}

struct TCasoExtenso {
  const char* Nome;
  int Tamanho;
  TVarianteTexto Variante;
  int Brancos;
  int Linha1;  // the block line of the first piece
  std::vector<std::pair<int, int>> Pecas;  // characters (from, to) of each printed piece; (0, 0): empty
};

class ExtensoTest : public ::testing::TestWithParam<TCasoExtenso> {};

TEST_P(ExtensoTest, ThePiecesOfTheAmountInWords) {
  const TCasoExtenso& c = GetParam();
  std::string texto;
  for (int i = 0; i < c.Tamanho; ++i) texto += static_cast<char>('a' + i % 26);
  bills::TDuplicataTexto d;
  bills::PartesExtenso(texto, d);
  const std::vector<std::string> linhas = bills::LinhasBloco(d, c.Variante);
  const std::string maiusculo = rtl::AnsiUpperCase(texto);
  for (std::size_t i = 0; i < c.Pecas.size(); ++i) {
    const auto [de, ate] = c.Pecas[i];
    const std::string peca = de == 0 ? std::string() : maiusculo.substr(static_cast<std::size_t>(de - 1),
                                                                        static_cast<std::size_t>(ate - de + 1));
    EXPECT_EQ(linhas[static_cast<std::size_t>(c.Linha1 - 1) + i], Brancos(c.Brancos) + peca) << "piece " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Duplicatas, ExtensoTest,
                         ::testing::Values(TCasoExtenso{"Saltrevo100", 100, TVarianteTexto::Saltrevo, 47, 25, {{1, 90}, {91, 100}, {0, 0}}},
                                           TCasoExtenso{"Mervaso100", 100, TVarianteTexto::Mervaso, 47, 22, {{1, 90}, {91, 100}, {0, 0}}},
                                           TCasoExtenso{"Ostravene100", 100, TVarianteTexto::Ostravene, 39, 22, {{1, 90}, {91, 100}, {0, 0}}},
                                           TCasoExtenso{"Saltrevo300", 300, TVarianteTexto::Saltrevo, 47, 25, {{1, 90}, {91, 180}, {181, 270}}},
                                           TCasoExtenso{"Ostravene300", 300, TVarianteTexto::Ostravene, 39, 22, {{1, 90}, {91, 180}, {181, 270}}}),
                         [](const ::testing::TestParamInfo<TCasoExtenso>& i) { return std::string(i.param.Nome); });

// The file as the printer reads it, whatever table an earlier job left it
// in: PC 850 selected before the first line, the client's accented name as
// the database holds it, and the amount in words upper-cased a to z only
// ("TRêS"), every line where the layout puts it.
TEST_F(DuplicataTest, ThePrinterReadsTheAccentedNameAndTheWordsAsWritten) {
  struct Caso {
    void (*rotina)(TF_Nota_Faturada**);
    int linhaNome, linhaExtenso;
    int brancos;
  };
  const Caso casos[] = {
      {impressao_duplicata_saltrevo, 17, 25, 47},
      {impressao_duplicata_mervaso, 16, 22, 47},
      {impressao_duplicata_ostravene, 16, 22, 39},
  };
  TNota n;
  n.Titulos = 1;
  const TChavesNota k = Nota(n);
  Seleciona({});
  Sql("UPDATE QUELM_FIN.TITULO_RECEBER SET VALOR = 3.33 WHERE SEQUENCIAL_TITULO_RECEBER = " +
      notas_teste::Numero(k.Titulos[0]));
  Sql("UPDATE QUELM_FIN.CLIENTE SET RAZAO_SOCIAL = 'AÇOUGUE SÃO JOÃO' WHERE CODIGO_CLIENTE = " +
      notas_teste::Numero(k.Cliente));
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linhaNome);
    Seleciona({k});
    ASSERT_FALSE(Roda(c.rotina));
    const std::string bytes = Entregue();
    for (const int antes : {850, 437}) {
      SCOPED_TRACE(antes);
      const TPrintedText papel = DecodeTextFile(bytes, antes);
      ASSERT_EQ(papel.Lines.size(), 37u);
      EXPECT_EQ(papel.Commands[0], std::string(prn::kSelectPC850) + "\x1B\x0F");
      EXPECT_EQ(papel.Commands[36], "\x1B\x12");
      EXPECT_EQ(papel.CodePage, 850);
      EXPECT_EQ(papel.Lines[static_cast<std::size_t>(c.linhaNome - 1)], Brancos(c.brancos) + "AÇOUGUE SÃO JOÃO");
      EXPECT_EQ(papel.Lines[static_cast<std::size_t>(c.linhaExtenso - 1)],
                Brancos(c.brancos) + "TRêS REAIS E TRINTA E TRêS CENTAVOS");
    }
  }
}

// A title's value of more than two decimals is rounded once, at the cent,
// as the database wrote it: its figure and its words are of that one value
// (100,005 is 100,01 in both, where the double next to it is below the half).
TEST_F(DuplicataTest, TheFigureAndTheWordsAreOfTheValueRoundedOnce) {
  TNota n;
  n.Titulos = 1;
  const TChavesNota k = Nota(n);
  Seleciona({});
  Sql("UPDATE QUELM_FIN.TITULO_RECEBER SET VALOR = 100.005 WHERE SEQUENCIAL_TITULO_RECEBER = " +
      notas_teste::Numero(k.Titulos[0]));
  Seleciona({k});
  ASSERT_FALSE(Roda(impressao_duplicata_saltrevo));
  const std::vector<std::string> linhas = Linhas(Entregue());
  ASSERT_EQ(linhas.size(), 37u);
  EXPECT_EQ(linhas[9].substr(61, 6), "100,01");
  EXPECT_EQ(linhas[24], Brancos(47) + "CEM REAIS E UM CENTAVO");
}

TEST(AlinhaEsquerda, PadsOrCutsToTheWidth) {
  EXPECT_EQ(bills::AlinhaEsquerda("", 3), "   ");
  EXPECT_EQ(bills::AlinhaEsquerda("AB", 4), "AB  ");
  EXPECT_EQ(bills::AlinhaEsquerda(std::string(70, 'R'), 66), std::string(66, 'R'));
}

}  // namespace
}  // namespace duplicatatest
