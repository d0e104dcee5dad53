// The plant pages of the family (Castrelo, Bruvena, Ulmacenta): titles,
// item areas, the producer block and the tagged statements.
#include <gtest/gtest.h>

#include "printing/standalone/U_Impressao_Nota_Avulsa_Quorvel_Comum.h"
#include "printing/standalone/rotinas.h"
#include "tests/printing/standalone/nota_avulsa_fixture.h"

namespace avulsatest {
namespace {

using VariantesQuorvel = NotaAvulsaTest;

std::string Chave(double v) { return notas_teste::Numero(v); }

TEST_F(VariantesQuorvel, CastreloTitleGridAndTwentyItemsTwice) {
  TNota extra;
  extra.Titulos = 6;
  const TChavesNota k = Nota(1234, 20, 4, extra);
  // No ICMS-group rule for the items: the area holds the twenty items alone.
  Sql("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET CODIGO_SITUACAO_TRIBUTARIA = '090' WHERE SEQUENCIAL_NOTA_SAIDA = " +
      Chave(k.Sequencial));
  Seleciona({k.Sequencial});
  ASSERT_FALSE(Imprime(impressao_nota_avulsa_quorvel_castrelo));
  const prn::TPage& p = Pagina(1);
  const std::pair<int, int> vagas[] = {{17, 12}, {17, 79}, {18, 12}, {18, 79}, {19, 79}};
  for (int t = 0; t < 5; ++t)
    EXPECT_EQ(TextoEm(p, vagas[t].first, vagas[t].second), "1234-" + std::to_string(t + 1)) << "title " << t + 1;
  EXPECT_TRUE(LinhasCom(p, "1234-6").empty()) << "a sixth title is not printed";
  std::vector<int> esperadas, recibo;
  for (int l = 22; l <= 41; ++l) esperadas.push_back(l);
  for (int l = 72; l <= 91; ++l) recibo.push_back(l);
  std::vector<int> itens, lista;
  for (const auto& x : p)
    if (x.Texto.rfind("CORTE BOVINO CONGELADO", 0) == 0) (x.Coluna == 16 ? itens : lista).push_back(x.Linha);
  EXPECT_EQ(itens, esperadas);
  EXPECT_EQ(lista, recibo);
  EXPECT_EQ(TextoEm(p, 70, 75), "001234");
  EXPECT_EQ(Relatorio().RefusalCount(), 0);
}

TEST_F(VariantesQuorvel, AdditionalObservationsFollowTheItemsWithoutSifAndTheProducerWithIt) {
  for (const bool sif : {false, true}) {
    SCOPED_TRACE(sif ? "with SIF" : "without SIF");
    Sql(std::string("UPDATE QUELM_FIS.EMPRESA SET SIF = ") + (sif ? "'1234'" : "NULL") + " WHERE CODIGO_EMPRESA = 4");
    const TChavesNota k = Nota(sif ? 1235 : 1234, 3, 4);
    Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET OBSERVACOES_ADICIONAIS = 'ENTREGA AGENDADA' WHERE SEQUENCIAL_NOTA_SAIDA = " +
        Chave(k.Sequencial));
    Seleciona({k.Sequencial});
    ASSERT_FALSE(Imprime(impressao_nota_avulsa_quorvel_castrelo));
    // Without SIF: three items and one ICMS-group observation on 22-25, a
    // blank line. With it: the producer's 58 characters on 55 and 56.
    EXPECT_EQ(LinhasCom(Pagina(1), "ENTREGA AGENDADA"), std::vector<int>{sif ? 57 : 27});
    EXPECT_EQ(LinhasCom(Pagina(1), "MERCADORIA PRODUZIDA POR").size(), sif ? 1u : 0u);
  }
}

TEST_F(VariantesQuorvel, ProducerNamesOfCompaniesTwoAndSixAreTheInstallations) {
  const TChavesNota notas[] = {Nota(1236, 3, 2), Nota(1237, 3, 3)};
  Sql("UPDATE QUELM_FIS.EMPRESA SET SIF = '2911' WHERE CODIGO_EMPRESA IN (2, 3)");
  Sql("INSERT INTO QUELM_MAT.NOTA_AVULSA_PRODUTOR (CODIGO_EMPRESA, RAZAO_SOCIAL_PRODUTOR) VALUES (2, 'FRIGORIFICO "
      "PRODUTOR LTDA')");
  for (const auto& [empresa, nome] : {std::pair{2, "FRIGORIFICO PRODUTOR LTDA"}, std::pair{3, "EMPRESA 3 ALIMENTOS LTDA"}}) {
    Seleciona({notas[empresa - 2].Sequencial});
    ASSERT_FALSE(Imprime(impressao_nota_avulsa_quorvel));
    EXPECT_EQ(TextoEm(Pagina(1), 71, 2), std::string("MERCADORIA PRODUZIDA POR ") + nome + " SIF 2911");
  }
}

TEST_F(VariantesQuorvel, BruvenaTagsEveryStatementOfItsRun) {
  const TChavesNota k = Nota(1250, 3, 5);
  Seleciona({k.Sequencial});
  std::vector<std::string> registrados;
  sessao->SetTrace([&](const db::TraceEntry& e) { registrados.push_back(e.oracleSql); });
  ASSERT_FALSE(Imprime(impressao_nota_avulsa_quorvel_bruvena));
  sessao->SetTrace(nullptr);
  EXPECT_EQ(Situacao(k.Sequencial), "I");
  ASSERT_GE(registrados.size(), 7u);
  bool bloco = false;
  for (const std::string& s : registrados) {
    EXPECT_NE(s.find("/*PRG#7919*/"), std::string::npos) << s;
    bloco = bloco || s.rfind("BEGIN  /*PRG#7919*/", 0) == 0;
  }
  EXPECT_TRUE(bloco) << "the mark is the tagged block";
  EXPECT_EQ(TextoEm(Pagina(1), 2, 85), "XX");
  EXPECT_EQ(TextoEm(Pagina(1), 17, 79), "1250-2");
}

TEST_F(VariantesQuorvel, UlmacentaTitlesFlowThreeToALine) {
  TNota extra;
  extra.Titulos = 4;
  const TChavesNota k = Nota(1234, 3, 1, extra);
  // "<18 characters>  dd/mm/yyyy  1.234,56": 40 characters.
  for (int t = 0; t < 4; ++t)
    Sql("UPDATE QUELM_FIN.TITULO_RECEBER SET VALOR = 1234.56, NUMERO_TITULO = 'TITULO-COM-18-CH-" +
        std::to_string(t + 1) + "' WHERE SEQUENCIAL_TITULO_RECEBER = " + Chave(k.Titulos[t]));
  Seleciona({k.Sequencial});
  ASSERT_FALSE(Imprime(ImpressaoNotaAvulsaUlmacenta));
  const prn::TReport& r = Relatorio().Reports().back();
  EXPECT_EQ(r.Setup.Linhas, 66);
  EXPECT_EQ(r.Setup.LPP, prn::Seis);
  EXPECT_TRUE(Relatorio().UsaGerenciadorImpr);
  std::vector<std::pair<int, int>> posicoes;
  for (const auto& x : Pagina(1))
    if (x.Texto.rfind("TITULO-COM-18-CH-", 0) == 0) {
      EXPECT_EQ(rtl::Length(x.Texto), 40) << x.Texto;
      posicoes.emplace_back(x.Linha, x.Coluna);
    }
  EXPECT_EQ(posicoes, (std::vector<std::pair<int, int>>{{18, 1}, {18, 51}, {18, 101}, {19, 1}}));
}

struct CasoUlmacenta {
  int linhas;
  bool frete;
  bool recusada;
  bool branco;
};
class UlmacentaLimite : public NotaAvulsaTest, public ::testing::WithParamInterface<CasoUlmacenta> {};

TEST_P(UlmacentaLimite, ThirteenLinesOneEach) {
  const CasoUlmacenta c = GetParam();
  const TChavesNota k = Nota(1234, c.linhas - 1);
  // A long description stays on its one line.
  Sql("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET DESCRICAO = RPAD('CORTE BOVINO CONGELADO', 60, '*') "
      "WHERE SEQUENCIAL_NOTA_SAIDA = " + Chave(k.Sequencial));
  if (c.frete) Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET FRETE = 50 WHERE SEQUENCIAL_NOTA_SAIDA = " + Chave(k.Sequencial));
  Seleciona({k.Sequencial});
  EXPECT_EQ(Imprime(ImpressaoNotaAvulsaUlmacenta), c.recusada);
  if (c.recusada) {
    EXPECT_EQ(dialogos.Messages(), std::vector<std::string>{standalone::quorvel::kItensDemais});
    EXPECT_EQ(Situacao(k.Sequencial), "G");
    return;
  }
  const std::vector<int> frete = LinhasCom(Pagina(1), "VENDA SOB. CLAUSULA CIF.");
  ASSERT_EQ(frete.size(), c.frete ? 1u : 0u);
  if (c.frete) {
    EXPECT_EQ(frete[0], 21 + c.linhas + (c.branco ? 2 : 1));
  }
  EXPECT_EQ(LinhasCom(Pagina(1), "CORTE BOVINO CONGELADO").size(), static_cast<std::size_t>(c.linhas - 1));
}

INSTANTIATE_TEST_SUITE_P(Linhas, UlmacentaLimite,
                         ::testing::Values(CasoUlmacenta{11, true, false, true}, CasoUlmacenta{12, true, false, false},
                                           CasoUlmacenta{13, false, false, false}, CasoUlmacenta{13, true, true, false},
                                           CasoUlmacenta{14, false, true, false}));

}  // namespace
}  // namespace avulsatest
