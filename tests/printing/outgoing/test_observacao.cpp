// The unit's right alignment and the body observation printed line by line
// in Drusenval's item area.
#include "printing/outgoing/U_Nota_Saida.h"
#include "printing/outgoing/rotinas.h"
#include "tests/printing/outgoing/nota_saida_fixture.h"

namespace saidatest {
namespace {

TEST(AlinhaDireitaTest, BlanksInFrontAndTheTextNeitherTrimmedNorCut) {
  struct Caso {
    const char* texto;
    int largura;
    const char* esperado;
  };
  for (const Caso& c : {Caso{"12345", 10, "     12345"}, Caso{"123456789012", 10, "123456789012"}, Caso{"", 4, "    "},
                        Caso{" 1 ", 5, "   1 "}})
    EXPECT_EQ(saida::AlinhaDireita(c.texto, c.largura), c.esperado) << c.texto;
}

TEST_F(NotaSaidaTest, ABodyObservationOfTwoLinesTakesTwoLinesOfTheItemArea) {
  TNota n;
  n.Itens = 1;
  const TChavesNota k = Nota(n);
  construtor.Executa(*sessao);
  Sql("UPDATE QUELM_VEN.ROMANEIO SET NUMERO_LACRE = NULL");
  Sql("UPDATE QUELM_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = 'ICMS'");
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = 'PRIMEIRA LINHA' || CHR(13) || CHR(10) || 'SEGUNDA' "
      "WHERE SEQUENCIAL_NOTA_SAIDA = " +
      notas_teste::Numero(k.Sequencial));
  Seleciona({k});
  ASSERT_FALSE(Roda(impressao_nota_saida_drusenval));
  const prn::TPage& p = Pagina(0);
  EXPECT_EQ(TextoEm(p, 35, 20), "CORTE BOVINO CONGELADO 1");
  EXPECT_EQ(TextoEm(p, 36, 20), "PRIMEIRA LINHA");
  EXPECT_EQ(TextoEm(p, 37, 20), "SEGUNDA");
  // Linha stays on the observation's last line; the ICMS observation follows it
  EXPECT_EQ(TextoEm(p, 38, 20), "ICMS");
}

// The frame counts an invoice's item lines before its number is drawn and
// the layout places them after: both read the rows of one run of the item
// query and of the ICMS observation query, and what is placed is what was
// counted.
TEST_F(NotaSaidaTest, TheItemsAndTheObservationsOfAnInvoiceAreReadOnceForTheCountAndThePrint) {
  using Rotina = void (*)(TF_Nota_Faturada**);
  struct {
    const char* nome;
    Rotina rotina;
    int linha, coluna;  // where the observation prints
  } const casos[] = {
      {"Drusenval, a layout of the group", impressao_nota_saida_drusenval, 36, 20},
      {"Quorvel continuous form", impressao_nota_saida_quorvel_continuo, 29, 14},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TNota n;
    n.Itens = 1;
    const TChavesNota k = Nota(n);
    construtor.Executa(*sessao);
    Sql("UPDATE QUELM_VEN.ROMANEIO SET NUMERO_LACRE = NULL");
    Sql("UPDATE QUELM_VEN.PEDIDO SET ID_LOCAL_ENTREGA = NULL");
    Sql("UPDATE QUELM_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = 'ICMS DIFERIDO'");
    Seleciona({k});
    int observacoes = 0, itens = 0;
    base.SetTrace([&](const db::TraceEntry& e) {
      observacoes += e.oracleSql.find("IGI.OBSERVACAO, CHR(13)") != std::string::npos;
      itens += e.oracleSql.find("QUANTIDADE_REGISTROS") != std::string::npos;
    });
    ASSERT_FALSE(Roda(c.rotina));
    base.SetTrace(nullptr);
    EXPECT_EQ(observacoes, 1);
    EXPECT_EQ(itens, 1);
    EXPECT_EQ(TextoEm(Relatorios().back().Pages.back(), c.linha, c.coluna), "ICMS DIFERIDO");
  }
}

}  // namespace
}  // namespace saidatest
