// The Hestowin transit guide: rows in product order, the observation block,
// and the host's Q_Relatorio text put back after every call.
#include "certificado_test.h"
#include "platform/db/dbtables.h"
#include "printing/sanitary/U_Impressao_Guia_Transito_Avulso_Hestowin.h"

using namespace sanitario;

namespace {

// The row columns the expected placements are built with. The quantity is nine wide here, which is
// also the width of its total in the footer.
const TColunasItem kItem = [] {
  TColunasItem c{5, 76, 96, 115};
  c.LarguraQuantidade = 9;
  return c;
}();

class GuiaHestowinTest : public CertificadoTest {
 protected:
  void Guia() { impressao_guia_transito_hestowin(&host->formVar); }
};

TEST_F(GuiaHestowinTest, ThreeRowsAndAFiftyCharacterObservation) {
  host->Linhas(3);
  host->Prepara();
  const std::string obs = TextoDe(50);
  host->form->Memo1->SetText(obs);
  Guia();
  ASSERT_EQ(host->Pages().size(), 1u);
  const prn::TPage& p = Pagina(1);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(NaLinha(p, 11 + i), Item(11 + i, i, kItem)) << i;
  EXPECT_EQ(NaLinha(p, 15), (std::vector<prn::TPlacement>{{15, 5, std::string(126, '*'), C17}}));
  // The observation is filled up to the full width of 126: 4 characters of "Obs:", 50 of text and
  // 72 of X. The lines left in the body, 17 to 26, are crossed out in full.
  EXPECT_EQ(NaLinha(p, 16), (std::vector<prn::TPlacement>{{16, 5, "Obs:" + obs + std::string(72, 'X'), C17}}));
  for (int l = 17; l <= 26; ++l)
    EXPECT_EQ(NaLinha(p, l), (std::vector<prn::TPlacement>{{l, 5, std::string(126, 'X'), C17}})) << l;
  // The quantities of the rows are 1, 2 and 3, which add up to 6,00.
  EXPECT_EQ(TextoEm(p, 27, 96), Direita("6,00", 9));
  EXPECT_EQ(TextoEm(p, 31, 28), "CARIMBO OFICIAL");
  EXPECT_EQ(TextoEm(p, 31, 84), "MERCADO CENTRAL LTDA");
  EXPECT_EQ(TextoEm(p, 34, 84), "CAMPINAS - SP");
  EXPECT_EQ(TextoEm(p, 32, 35), "FRIGORIFICO MODELO");
  EXPECT_EQ(TextoEm(p, 35, 84), " / S.I.F 1234");
  EXPECT_EQ(TextoEm(p, 35, 35), "00:00:00");
  EXPECT_EQ(Em(p, 39, 128), (std::vector<prn::TPlacement>{{39, 128, "2025", N10}}));
}

TEST_F(GuiaHestowinTest, ConsigneeAndDestinationDifferingFromTheFirstRowPrintDiversos) {
  host->Linhas(2);
  host->session.Linhas[1].Consignatario = "OUTRO CLIENTE";
  host->session.Linhas[1].Destino = "SANTOS - SP";
  host->Prepara();
  Guia();
  EXPECT_EQ(TextoEm(Pagina(1), 31, 84), "DIVERSOS");
  EXPECT_EQ(TextoEm(Pagina(1), 34, 86), "DIVERSOS");
  // The city and the word DIVERSOS start at different columns, 84 and 86, so the usual column must
  // stay empty when the destinations differ.
  EXPECT_EQ(TextoEm(Pagina(1), 34, 84), "<none>");
}

TEST_F(GuiaHestowinTest, SixteenRowsContinueOnASecondPage) {
  host->Linhas(16);
  host->Prepara();
  Guia();
  ASSERT_EQ(host->Pages().size(), 2u);
  EXPECT_EQ(NaLinha(Pagina(1), 26), Item(26, 15, kItem));
  EXPECT_EQ(NaLinha(Pagina(2), 12), Item(12, 16, kItem));
  EXPECT_EQ(TextoEm(Pagina(2), 13, 5), std::string(126, '*'));
  // Totals are per page: page 2 shows the 1.016,000 of row 16 alone, not the sum of all sixteen
  // rows.
  EXPECT_EQ(TextoEm(Pagina(2), 27, 76), Direita("1.016,000", 15));
}

TEST_F(GuiaHestowinTest, PrintedTwiceFromOneFormTheSameAndTheHostsTextBack) {
  host->Linhas(4);
  // The rows come in another order than the products': the guide sorts them.
  for (int i = 0; i < 4; ++i) host->session.Linhas[i].Produto = 600 - i;
  host->Prepara();
  const std::string texto = host->form->Q_Relatorio->SQL().Text();
  Guia();
  EXPECT_EQ(host->form->Q_Relatorio->SQL().Text(), texto);
  EXPECT_TRUE(host->form->Q_Relatorio->Active());
  // A copy, because the second call appends to the same page. Its size then marks where the
  // placements of the second call begin.
  const prn::TPage primeira = Pagina(1);
  // The second call places the same texts again, onto the same open page.
  Guia();
  EXPECT_EQ(host->form->Q_Relatorio->SQL().Text(), texto);
  ASSERT_EQ(host->Pages().size(), 1u);
  const prn::TPage segunda(Pagina(1).begin() + static_cast<long>(primeira.size()), Pagina(1).end());
  EXPECT_EQ(segunda, primeira);
  // Each call ran the host's text wrapped once.
  const auto ordenadas = host->session.CallsWith(") ORDER BY PRODUTO");
  ASSERT_EQ(ordenadas.size(), 2u);
  for (const auto& c : ordenadas) {
    EXPECT_EQ(c.sql, "SELECT * FROM ( " + texto + " ) ORDER BY PRODUTO, DESCRICAO, NATUREZA_VOLUME\r\n");
    // The parameter must still reach the query after its text has been wrapped, or the sorted
    // query would run for no invoice.
    EXPECT_EQ(c.Bind("NOTA_SAIDA"), rtl::Variant(9001.0));
  }
}

TEST_F(GuiaHestowinTest, AnAbortRestoresTheHostsText) {
  host->Linhas(2);
  host->Prepara();
  db::TQuery& q = *host->form->Q_Relatorio;
  const std::string texto = q.SQL().Text();
  EXPECT_THROW(
      {
        TOrdenaPorProduto ordem(q);
        EXPECT_EQ(q.SQL().Text(),
                  "SELECT * FROM ( " + texto + " ) ORDER BY PRODUTO, DESCRICAO, NATUREZA_VOLUME\r\n");
        rtl::Abort();
      },
      rtl::EAbort);
  EXPECT_EQ(q.SQL().Text(), texto);
  EXPECT_TRUE(q.Active());
  EXPECT_EQ(q.RecordCount(), 2);
}

}  // namespace
