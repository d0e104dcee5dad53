// The Marvique return form: the carry at every full page with the real page
// total on every sheet, and a carrier document without digits printed as
// stored.
#include <string>

#include "platform/rtl/sysutils.h"
#include "printing/return/rotinas.h"
#include "tests/printing/return/devolucao_fixture.h"

namespace {

using devolucao_teste::DevolucaoTest;
using notas_teste::TDevolucao;

// Builds returns in the test database, prints them through the Marvique routine and reads the
// placed text back by page, line and column. Each case goes the same way: Devolucao queues a
// return and gives its key, Imprime runs the form on it, and the checks read the pages and then
// the stored status. A case deletes its return at the end, so the next one starts without it.
class DevolucaoMarviqueTest : public DevolucaoTest {
 public:
  // Discounts alternate between CO and PR with rising values: three of them are CO 1, PR 2 and CO
  // 3.
  double Devolucao(int itens, int descontos = 0, bool transportadora = false) {
    TDevolucao d;
    d.Itens = itens;
    d.Transportadora = transportadora;
    d.SituacaoEntrada = "A";
    for (int i = 0; i < descontos; ++i) d.Descontos.push_back({i % 2 ? "PR" : "CO", 1.0 + i});
    return construtor.Devolucao(d).Id;
  }
  bool Imprime(double id) {
    Form({id});
    // The print answer has to be set before the routine runs.
    dialogos.AnswerPrint(true);
    return Roda(impressao_nota_devolucao_marvique);
  }
};

TEST_F(DevolucaoMarviqueTest, EveryFullPageCarriesItsTotalAndEverySheetShowsTheRealPageTotal) {
  struct Caso {
    int itens, descontos, paginas;
  };
  for (const Caso& c : {Caso{17, 0, 1}, Caso{18, 0, 2}, Caso{20, 14, 3}}) {
    SCOPED_TRACE(c.itens + c.descontos);
    const double id = Devolucao(c.itens, c.descontos);
    ASSERT_FALSE(Imprime(id));
    ASSERT_EQ(Paginas(), c.paginas);
    EXPECT_TRUE(Rd().Refusals().empty());
    if (c.paginas == 1) {
      EXPECT_EQ(Em(1, 59, 2), "<none>");
      EXPECT_NE(Em(1, 35, 2), "<none>");
      EXPECT_FALSE(Contem(1, "A TRANSPORTAR"));
    }
    // Stops before the last sheet, since each pass also checks the opening of sheet p + 1.
    for (int p = 1; p < c.paginas; ++p) {
      const std::string folha = rtl::FormatFloat("00", p) + " / " + rtl::FormatFloat("00", c.paginas);
      EXPECT_EQ(Em(p, 59, 2), "Folha " + folha + " - Continua...");
      EXPECT_EQ(Em(p, 36, 28).rfind("A TRANSPORTAR....    ", 0), 0u) << Em(p, 36, 28);
      EXPECT_EQ(Em(p, 42, 12), "******");
      EXPECT_EQ(Em(p, 39, 12), "EMISSAO AUTORIZADA PELA PORTARIA CAT No. 32/96 ARTIGO 32");
      // This field sits at column 146 on the first sheet and at 148 on continued ones.
      EXPECT_EQ(Em(p, 11, 146 + (p > 1 ? 2 : 0)) != "<none>", true);
      EXPECT_EQ(Em(p + 1, 19, 10).rfind("DE TRANSPORTE .....  ", 0), 0u) << Em(p + 1, 19, 10);
      EXPECT_NE(Em(p + 1, 11, 148), "<none>");
    }
    if (c.paginas > 1) {
      const std::string total = rtl::FormatFloat("00", c.paginas);
      EXPECT_EQ(Em(c.paginas, 59, 2), "Folha " + total + " / " + total);
      EXPECT_EQ(Em(c.paginas, 42, 138) != "******", true);
    }
    // The one item left over stands right below the carried total.
    if (c.itens == 18) {
      EXPECT_NE(Em(2, 20, 2), "<none>");
      EXPECT_EQ(Em(2, 21, 2), "<none>");
    }
    EXPECT_EQ(SituacaoDevolucao(id), "I");
    Sql("DELETE FROM QUELM_VEN.DEVOLUCAO_CLIENTE WHERE ID_DEVOLUCAO_CLIENTE = " + notas_teste::Numero(id));
  }
}

TEST_F(DevolucaoMarviqueTest, ACarrierDocumentWithoutDigitsPrintsAsStoredAndTheJobEndsNormally) {
  struct Caso {
    const char* documento;
    const char* tipo;
    const char* impresso;
  };
  // The lone point is a document that is not empty yet has no digit to format.
  for (const Caso& c : {Caso{"ISENTO", "J", "ISENTO"}, Caso{"04221873000150", "J", "04.221.873/0001-50"},
                        Caso{"12345678909", "F", "123.456.789-09"}, Caso{".", "J", "."}}) {
    SCOPED_TRACE(c.documento);
    const double id = Devolucao(2, 0, true);
    // The return's rows must exist before the updates below, which would otherwise match nothing.
    construtor.Executa(*session);
    // The entity outlives each pass, so only the first inserts it.
    if (Um("SELECT COUNT(*) FROM QUELM_VEN.ENTIDADE WHERE ID_ENTIDADE = 800777").AsFloat() == 0)
      Sql("INSERT INTO QUELM_VEN.ENTIDADE (ID_ENTIDADE, TIPO_ENTIDADE, CPF_CNPJ) VALUES (800777, 'J', '0')");
    Sql(std::string("UPDATE QUELM_VEN.ENTIDADE SET TIPO_ENTIDADE = '") + c.tipo + "' WHERE ID_ENTIDADE = 800777");
    // Without a WHERE, whichever carrier the return uses gets the document.
    Sql(std::string("UPDATE QUELM_VEN.TRANSPORTADORA SET CGC = '") + c.documento + "', ID_ENTIDADE = 800777");
    ASSERT_FALSE(Imprime(id));
    EXPECT_EQ(Em(1, 47, 128), c.impresso);
    EXPECT_EQ(SituacaoDevolucao(id), "I");
    Sql("DELETE FROM QUELM_VEN.DEVOLUCAO_CLIENTE WHERE ID_DEVOLUCAO_CLIENTE = " + notas_teste::Numero(id));
  }
}

}  // namespace
