// The forms of Drusenval, Pelvo and Olvira: the installments in four
// columns, the "." text rows, the observation in pieces of 133, Olvira's
// driver in the carrier's place, and the price list in groups of four.
#include "platform/rtl/sysutils.h"
#include "printing/outgoing/rotinas.h"
#include "tests/printing/outgoing/nota_saida_fixture.h"

namespace saidatest {
namespace {

class DrusenvalTest : public NotaSaidaTest {
 protected:
  TChavesNota Uma(int itens = 2, int titulos = 2) {
    TNota n;
    n.Itens = itens;
    n.Titulos = titulos;
    return Nota(n);
  }
};

TEST_F(DrusenvalTest, FourInstallmentsInTheirColumnsAndNotTheFifth) {
  Seleciona({Uma(2, 5)});
  // Roda returns true when the routine aborts, so false here means that the print ran to its end.
  ASSERT_FALSE(Roda(impressao_nota_saida_drusenval));
  const prn::TPage& p = Pagina(0);
  const int colunas[] = {59, 85, 113, 139};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rtl::Trim(TextoEm(p, 26, colunas[i])), "1001-" + std::to_string(i + 1));
    EXPECT_EQ(TextoEm(p, 28, colunas[i]).size(), 20u);
    EXPECT_NE(TextoEm(p, 29, colunas[i]), "<none>");
  }
  // Searches the whole page, so a fifth installment would be caught even outside the four columns
  // checked above.
  for (const prn::TPlacement& t : p) EXPECT_EQ(t.Texto.find("1001-5"), std::string::npos);
  EXPECT_TRUE(form->RDprint->Refusals().empty());
}

TEST_F(DrusenvalTest, ADotRowPrintsNoDescriptionAndAFourHundredCharacterObservationThreePieces) {
  const TChavesNota k = Uma(1);
  construtor.Executa(*sessao);
  const std::string observacao = notas_teste::TConstrutorNotas::Texto(400);
  Sql("UPDATE QUELM_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = " + notas_teste::Literal(observacao));
  // Without a seal number there is no seal row, so the observation can start right below the last
  // item.
  Sql("UPDATE QUELM_VEN.ROMANEIO SET NUMERO_LACRE = NULL");
  Seleciona({k});
  // The item rows: the product, then a text row "." with an amount.
  form->Q_Item_Nota_Frig->SQL().SetText(
      "SELECT * FROM (" + form->Q_Item_Nota_Frig->SQL().Text() +
      ") UNION ALL SELECT 2, NULL, NULL, '.', NULL, NULL, NULL, NULL, NULL, 12.5, 0, NULL, NULL, NULL, NULL, 1, NULL,"
      " NULL, 0, NULL, NULL, 2, 0 FROM DUAL WHERE :SEQUENCIAL_NOTA_SAIDA > 0");
  ASSERT_FALSE(Roda(impressao_nota_saida_drusenval));
  const prn::TPage& p = Pagina(0);
  EXPECT_EQ(TextoEm(p, 35, 20), "CORTE BOVINO CONGELADO 1");
  EXPECT_EQ(TextoEm(p, 36, 20), "<none>");
  EXPECT_EQ(TextoEm(p, 36, 145), "     12,50");
  // the observation follows the last item line: 37, 38, 39
  EXPECT_EQ(TextoEm(p, 37, 20), observacao.substr(0, 133));
  EXPECT_EQ(TextoEm(p, 38, 20), observacao.substr(133, 133));
  EXPECT_EQ(TextoEm(p, 39, 20), observacao.substr(266, 133));
  // Three pieces of 133 cover 399 characters; the 400th is dropped rather than carried to a fourth
  // line.
  EXPECT_EQ(TextoEm(p, 40, 20), "<none>");
}

TEST_F(DrusenvalTest, OlviraPrintsTheLoadsDriverInTheCarriersPlace) {
  // Only the load of com gets a driver below; sem is the control that must leave the driver's name
  // and document blank.
  const TChavesNota com = Uma(), sem = Uma();
  construtor.Executa(*sessao);
  Sql("INSERT INTO QUELM_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE) "
      "VALUES (909, 909, 'ANTONIO PEREIRA', '52998224725', 'F')");
  Sql("INSERT INTO QUELM_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME) VALUES (77, 909, 'ANTONIO PEREIRA')");
  Sql("UPDATE QUELM_VEN.ROMANEIO SET CODIGO_MOTORISTA = 77 WHERE SEQUENCIAL_ROMANEIO = " +
      notas_teste::Numero(com.Romaneio));
  Seleciona({com, sem});
  ASSERT_FALSE(Roda(impressao_nota_saida_olvira));
  ASSERT_EQ(Relatorios().size(), 2u);
  EXPECT_EQ(TextoEm(Pagina(0), 67, 12), "ANTONIO PEREIRA");
  EXPECT_EQ(TextoEm(Pagina(0), 67, 133), "529.982.247-25");
  EXPECT_EQ(TextoEm(Pagina(1), 67, 12), "<none>");
  EXPECT_EQ(TextoEm(Pagina(1), 67, 133), "<none>");
  // These positions do not depend on the driver, so both invoices must show them; the number runs
  // on from 001001 to 001002.
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(TextoEm(Pagina(i), 67, 99), "1");
    EXPECT_EQ(TextoEm(Pagina(i), 67, 104), "BRA2E19");
    EXPECT_EQ(TextoEm(Pagina(i), 7, 106), "00100" + std::to_string(i + 1));
  }
}

TEST_F(DrusenvalTest, PelvoListsThePriceListInGroupsOfFourUnderTheirHeadings) {
  const TChavesNota k = Uma(6);
  construtor.Executa(*sessao);
  // The list number set here must match the 77 in the price rows inserted below.
  Sql("UPDATE QUELM.CONFIG_QUELM SET TABELA_PAUTA = 77");
  for (int i = 0; i < 6; ++i)
    Sql("INSERT INTO QUELM_VEN.ITEM_TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) VALUES (77, " +
        std::to_string(800010 + i) + ", 99)");
  Seleciona({k});
  ASSERT_FALSE(Roda(ImpressaoNotaSaidaPelvo));
  const prn::TPage& p = Pagina(0);
  EXPECT_EQ(TextoEm(p, 75, 12), "Pauta Fiscal:");
  EXPECT_EQ(TextoEm(p, 76, 12), "Produto   Valor Pauta");
  EXPECT_EQ(TextoEm(p, 76, 36), "Produto   Valor Pauta");
  for (int linha = 77; linha <= 80; ++linha) EXPECT_NE(TextoEm(p, linha, 12), "<none>");
  EXPECT_EQ(TextoEm(p, 77, 36), " 800014");
  EXPECT_EQ(TextoEm(p, 78, 45), "       99,00");
  EXPECT_EQ(TextoEm(p, 79, 36), "<none>");
  EXPECT_EQ(TextoEm(p, 82, 97), "A-02023000");  // the classification codes
}

}  // namespace
}  // namespace saidatest
