// The Quorvel page: header and client block, carrier and rural property,
// the item-area limit, the company hand-over and the mixed selection.
#include <gtest/gtest.h>

#include "printing/standalone/U_Impressao_Nota_Avulsa_Quorvel_Comum.h"
#include "printing/standalone/rotinas.h"
#include "tests/printing/standalone/nota_avulsa_fixture.h"

namespace avulsatest {
namespace {

using QuorvelAvulsa = NotaAvulsaTest;

TEST_F(QuorvelAvulsa, HeaderAndClientWhetherTheCnpjIsStoredAsDigitsOrMasked) {
  for (const char* cgc : {"12345678000195", "12.345.678/0001-95"}) {
    SCOPED_TRACE(cgc);
    const TChavesNota k = Nota(1234);
    Sql("UPDATE QUELM_FIN.CLIENTE SET CGC = '" + std::string(cgc) + "' WHERE CODIGO_CLIENTE = " +
        notas_teste::Numero(k.Cliente));
    Seleciona({k.Sequencial});
    Relatorio().ClearReports();
    ASSERT_FALSE(Imprime(impressao_nota_avulsa_quorvel));
    ASSERT_EQ(Paginas().size(), 1u);
    const prn::TPage& p = Pagina(1);
    EXPECT_EQ(Em(p, 4, 98), (std::vector<prn::TPlacement>{{4, 98, "001234", prn::Comprimir12}}));
    EXPECT_EQ(TextoEm(p, 6, 98), "XX");
    EXPECT_EQ(TextoEm(p, 12, 52), "5.101");
    EXPECT_EQ(TextoEm(p, 16, 96), "12.345.678/0001-95");
    EXPECT_EQ(TextoEm(p, 21, 96), "244.112.380.118");
    EXPECT_EQ(TextoEm(p, 19, 83), "JARDIM IPAUSSURAMA");
    EXPECT_EQ(Relatorio().RefusalCount(), 0);
  }
}

TEST_F(QuorvelAvulsa, ClientIdentificationFromTheStoredText) {
  struct Caso {
    const char* tipo;
    const char* documento;
    std::string esperado;
  };
  const Caso casos[] = {
      {"J", "12345678000195", "12.345.678/0001-95"}, {"J", "12.345.678/0001-95", "12.345.678/0001-95"},
      {"F", "123.456.789-09", "123.456.789-09"},     {"F", "12345678909", "123.456.789-09"},
      {"J", "", ""},                                 {"F", "ISENTO", "ISENTO"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(standalone::quorvel::IdentificacaoCliente(c.tipo, c.documento), c.esperado) << c.tipo << c.documento;
}

TEST_F(QuorvelAvulsa, NoCarrierPrintsOProprioAndARuralPropertyItsAddressWithoutDistrict) {
  const double propriedade = construtor.Propriedade("ESTRADA MUNICIPAL BRT-040", "BIRIGUI");
  TNota extra;
  extra.Transportadora = false;
  extra.Propriedade = propriedade;
  const TChavesNota k = Nota(1234, 3, 1, extra);
  Seleciona({k.Sequencial});
  ASSERT_FALSE(Imprime(impressao_nota_avulsa_quorvel));
  const prn::TPage& p = Pagina(1);
  EXPECT_EQ(TextoEm(p, 63, 2), "O PROPRIO");
  EXPECT_EQ(TextoEm(p, 19, 1), "ESTRADA MUNICIPAL BRT-040 S/N");
  EXPECT_EQ(TextoEm(p, 19, 83), "") << "the district of a rural property is empty";
  EXPECT_EQ(TextoEm(p, 19, 112), "16400-000");
  EXPECT_EQ(TextoEm(p, 21, 96), "123.456.789");
}

// Item-area lines: the items plus the one ICMS-group observation the
// builder's rules give every invoice, plus the CIF freight line.
struct CasoLimite {
  int linhas;  // items and observations
  bool frete;
  bool recusada;
  bool branco;  // a blank line before the freight line
};

class QuorvelLimite : public NotaAvulsaTest, public ::testing::WithParamInterface<CasoLimite> {};

TEST_P(QuorvelLimite, CountsItemsObservationsAndFreightAgainstTwenty) {
  const CasoLimite c = GetParam();
  const TChavesNota antes = Nota(1233, 2);
  const TChavesNota k = Nota(1234, c.linhas - 1);
  if (c.frete) Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET FRETE = 50 WHERE SEQUENCIAL_NOTA_SAIDA = " +
                   notas_teste::Numero(k.Sequencial));
  Seleciona({antes.Sequencial, k.Sequencial});
  const bool abortou = Imprime(impressao_nota_avulsa_quorvel);
  EXPECT_EQ(abortou, c.recusada);
  EXPECT_EQ(Situacao(antes.Sequencial), "I") << "the invoice before it prints";
  if (c.recusada) {
    EXPECT_EQ(dialogos.Messages(), std::vector<std::string>{standalone::quorvel::kItensDemais});
    EXPECT_EQ(Paginas().size(), 1u) << "nothing of the refused invoice is placed";
    EXPECT_EQ(Situacao(k.Sequencial), "G");
    EXPECT_FALSE(Relatorio().Aberto());
    return;
  }
  EXPECT_TRUE(dialogos.Messages().empty());
  ASSERT_EQ(Paginas().size(), 2u);
  EXPECT_EQ(Situacao(k.Sequencial), "I");
  const std::vector<int> frete = LinhasCom(Pagina(2), "VENDA SOB. CLAUSULA CIF.");
  ASSERT_EQ(frete.size(), c.frete ? 1u : 0u);
  if (c.frete) {
    EXPECT_EQ(frete[0], 32 + c.linhas + (c.branco ? 2 : 1));
  }
}

INSTANTIATE_TEST_SUITE_P(Linhas, QuorvelLimite,
                         ::testing::Values(CasoLimite{18, true, false, true}, CasoLimite{19, true, false, false},
                                           CasoLimite{20, false, false, false}, CasoLimite{20, true, true, false},
                                           CasoLimite{21, false, true, false}));

TEST_F(QuorvelAvulsa, TheFirstInvoiceRefusedOpensNoReport) {
  const TChavesNota k = Nota(1234, 21);
  Seleciona({k.Sequencial});
  EXPECT_TRUE(Imprime(impressao_nota_avulsa_quorvel));
  EXPECT_EQ(dialogos.Messages(), std::vector<std::string>{standalone::quorvel::kItensDemais});
  EXPECT_EQ(Relatorios(), 0);
  EXPECT_FALSE(Relatorio().Aberto());
  EXPECT_EQ(Situacao(k.Sequencial), "G");
}

TEST_F(QuorvelAvulsa, HighestCompanyFourPrintsCastreloPagesThenAborts) {
  const TChavesNota a = Nota(1234, 3, 4), b = Nota(1235, 3, 4);
  Seleciona({a.Sequencial, b.Sequencial});
  EXPECT_TRUE(Imprime(impressao_nota_avulsa_quorvel));
  ASSERT_EQ(Relatorios(), 1);
  const prn::TReport& r = Relatorio().Reports().back();
  EXPECT_EQ(r.Setup.Linhas, 96);
  EXPECT_EQ(r.Setup.Colunas, 150);
  ASSERT_EQ(r.Pages.size(), 2u);
  EXPECT_EQ(TextoEm(r.Pages[0], 3, 87), "XX");
  EXPECT_EQ(TextoEm(r.Pages[1], 3, 120), "001235");
}

TEST_F(QuorvelAvulsa, ASelectionOfTwoCompaniesIsRefusedAndNothingPrints) {
  const TChavesNota a = Nota(1234, 3, 1), b = Nota(1235, 3, 4);
  Seleciona({a.Sequencial, b.Sequencial});
  EXPECT_TRUE(Imprime(impressao_nota_avulsa_quorvel));
  ASSERT_EQ(dialogos.Messages().size(), 1u);
  EXPECT_NE(dialogos.Messages()[0].find("mais de uma empresa"), std::string::npos);
  EXPECT_EQ(Relatorios(), 0);
  EXPECT_EQ(Situacao(a.Sequencial), "G");
  EXPECT_EQ(Situacao(b.Sequencial), "G");
}

TEST_F(QuorvelAvulsa, EveryInvoiceOnAPageOfItsOwnInNumberOrder) {
  const TChavesNota b = Nota(1236), a = Nota(1235);
  Seleciona({b.Sequencial, a.Sequencial});
  ASSERT_FALSE(Imprime(impressao_nota_avulsa_quorvel));
  ASSERT_EQ(Paginas().size(), 2u);
  EXPECT_EQ(TextoEm(Pagina(1), 4, 98), "001235");
  EXPECT_EQ(TextoEm(Pagina(2), 4, 98), "001236");
  EXPECT_EQ(Relatorio().RefusalCount(), 0);
}

}  // namespace
}  // namespace avulsatest
