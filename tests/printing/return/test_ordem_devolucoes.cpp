// The return forms of the shared return query without an order of their own
// print a run's returns in the order of their keys, whatever order the tables
// keep their rows in (an update moves a row to the table's end): the first
// print and the reprint alike.
#include <string>
#include <vector>

#include "platform/rtl/sysutils.h"
#include "printing/return/rotinas.h"
#include "tests/printing/return/devolucao_fixture.h"

namespace {

using devolucao_teste::DevolucaoTest;
using notas_teste::TDevolucao;
using TRotina = void (*)(TF_Devolucao_Nota_Saida*, prn::TRDprint*);

class OrdemDevolucoesTest : public DevolucaoTest {
 public:
  double Devolucao(const std::string& cliente) {
    TDevolucao d;
    d.SituacaoEntrada = "A";
    const double id = construtor.Devolucao(d).Id;
    construtor.Executa(*session);
    const std::string codigo = Cliente(id);
    Sql("UPDATE QUELM_FIN.CLIENTE SET RAZAO_SOCIAL = '" + cliente + "' WHERE CODIGO_CLIENTE = " + codigo);
    Sql("UPDATE QUELM_VEN.ENTIDADE SET NOME = '" + cliente + "' WHERE ID_ENTIDADE = " + codigo);
    return id;
  }
  std::string Cliente(double id) {
    return rtl::VarToStr(Um("SELECT CODIGO_CLIENTE FROM QUELM_VEN.DEVOLUCAO_CLIENTE WHERE ID_DEVOLUCAO_CLIENTE = " +
                            notas_teste::Numero(id)));
  }
  // The return's rows (its own, its entry invoice's, its client's and
  // entity's) rewritten: each table keeps them at its end.
  void ParaOFim(double id) {
    const std::string chave = notas_teste::Numero(id), codigo = Cliente(id);
    Sql("UPDATE QUELM_MAT.NOTA_ENTRADA SET SITUACAO = SITUACAO WHERE SEQUENCIAL_NOTA_ENTRADA = (SELECT "
        "SEQUENCIAL_NOTA_ENTRADA FROM QUELM_VEN.DEVOLUCAO_CLIENTE WHERE ID_DEVOLUCAO_CLIENTE = " +
        chave + ")");
    Sql("UPDATE QUELM_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = SITUACAO WHERE ID_DEVOLUCAO_CLIENTE = " + chave);
    Sql("UPDATE QUELM_FIN.CLIENTE SET RAZAO_SOCIAL = RAZAO_SOCIAL WHERE CODIGO_CLIENTE = " + codigo);
    Sql("UPDATE QUELM_VEN.ENTIDADE SET NOME = NOME WHERE ID_ENTIDADE = " + codigo);
  }
  // The names, of those given, in the order the pages show them (a name
  // once for each run of pages it is on).
  std::vector<std::string> Impressos(const std::vector<std::string>& nomes) {
    std::vector<std::string> out;
    for (int p = 1; p <= Paginas(); ++p)
      for (const prn::TPlacement& t : Pagina(p))
        for (const std::string& n : nomes)
          if (t.Texto.find(n) != std::string::npos && (out.empty() || out.back() != n)) out.push_back(n);
    return out;
  }
};

TEST_F(OrdemDevolucoesTest, ARunPrintsInTheOrderOfItsKeysTheFirstTimeAndAgain) {
  struct TCaso {
    const char* Nome;
    TRotina Rotina;
  };
  const TCaso casos[] = {{"Marvique", impressao_nota_devolucao_marvique},
                         {"Pendax", impressao_nota_devolucao_pendax},
                         {"PendaxGi", impressao_nota_devolucao_pendaxgi}};
  const std::vector<std::string> nomes = {"CLIENTE DA PRIMEIRA CHAVE", "CLIENTE DA SEGUNDA CHAVE"};
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.Nome);
    const double primeira = Devolucao(nomes[0]), segunda = Devolucao(nomes[1]);
    ASSERT_LT(primeira, segunda);
    for (const char* vez : {"first print", "reprint"}) {
      SCOPED_TRACE(vez);
      ParaOFim(primeira);
      Form({segunda, primeira});
      dialogos.AnswerPrint(true);
      ASSERT_FALSE(Roda(c.Rotina));
      EXPECT_EQ(Impressos(nomes), nomes);
    }
    EXPECT_EQ(SituacaoDevolucao(primeira), "I");
    EXPECT_EQ(SituacaoDevolucao(segunda), "I");
  }
}

}  // namespace
