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

}  // namespace
}  // namespace saidatest
