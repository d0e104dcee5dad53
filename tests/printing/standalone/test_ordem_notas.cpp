// The forms whose main query has no order of their own print a run's
// invoices in the order of their keys, whatever order the table keeps its
// rows in (an update moves a row to the table's end): the first print and
// the reprint alike.
#include <string>
#include <vector>

#include "printing/standalone/rotinas.h"
#include "tests/printing/standalone/nota_avulsa_grupos_fixture.h"

namespace {

using notas_teste::TChavesNota;

using TRotina = void (*)(TF_Nota_Avulsa*, prn::TRDprint*);

class OrdemNotasTest : public avulsagrupos::NotaAvulsaGruposTest {
 protected:
  // Printed, from the preview when the form opens one (a form that always
  // previews leaves the report's preview on).
  void Imprime(TRotina rotina) {
    rd.OpcoesPreview.Preview = false;
    dialogos.AnswerPrint(true);
    rd.Dialogs.Preview = [](prn::TRDprint&, const prn::TPreviewFiles&) { return true; };
    rotina(form.get(), &rd);
  }
  // The invoice's client named `nome`, in the client and entity rows.
  void Cliente(const TChavesNota& k, const std::string& nome) {
    const std::string id = notas_teste::Numero(k.Cliente);
    Sql("UPDATE QUELM_FIN.CLIENTE SET RAZAO_SOCIAL = '" + nome + "' WHERE CODIGO_CLIENTE = " + id);
    Sql("UPDATE QUELM_VEN.ENTIDADE SET NOME = '" + nome + "' WHERE ID_ENTIDADE = " + id);
  }
  // The invoice's rows (its own, its client's and entity's) rewritten: each
  // table keeps them at its end, whichever the plan reads first.
  void ParaOFim(const TChavesNota& k) {
    const std::string id = notas_teste::Numero(k.Cliente);
    Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET SITUACAO = SITUACAO WHERE SEQUENCIAL_NOTA_SAIDA = " +
        notas_teste::Numero(k.Sequencial));
    Sql("UPDATE QUELM_FIN.CLIENTE SET RAZAO_SOCIAL = RAZAO_SOCIAL WHERE CODIGO_CLIENTE = " + id);
    Sql("UPDATE QUELM_VEN.ENTIDADE SET NOME = NOME WHERE ID_ENTIDADE = " + id);
  }
  // The keys in the order the table holds the rows.
  std::vector<std::string> OrdemDaTabela(const TChavesNota& a, const TChavesNota& b) {
    std::vector<std::string> out;
    for (const auto& linha : sessao
                                 ->Execute("SELECT SEQUENCIAL_NOTA_SAIDA FROM QUELM_MAT.NOTA_SAIDA WHERE "
                                           "SEQUENCIAL_NOTA_SAIDA IN (" +
                                               notas_teste::Numero(a.Sequencial) + ", " +
                                               notas_teste::Numero(b.Sequencial) + ") ORDER BY CTID",
                                           {})
                                 .rows)
      out.push_back(rtl::VarToStr(linha.at(0)));
    return out;
  }
  // The names, of those given, in the order the pages of the last report
  // show them (a name once for each run of pages it is on).
  std::vector<std::string> Impressos(const std::vector<std::string>& nomes) {
    std::vector<std::string> out;
    for (const prn::TPage& p : Paginas())
      for (const prn::TPlacement& t : p)
        for (const std::string& n : nomes)
          if (t.Texto.find(n) != std::string::npos && (out.empty() || out.back() != n)) out.push_back(n);
    return out;
  }
};

TEST_F(OrdemNotasTest, ARunPrintsInTheOrderOfItsKeysTheFirstTimeAndAgain) {
  struct TCaso {
    const char* Nome;
    TRotina Rotina;
  };
  const TCaso casos[] = {
      {"Marvique", impressao_nota_avulsa_marvique},   {"Varnholt", impressao_nota_avulsa_varnholt},
      {"Tirolanz", impressao_nota_avulsa_tirolanz},   {"Hestowin", impressao_nota_avulsa_hestowin},
      {"Mervaso", impressao_nota_avulsa_mervaso},     {"Pendax", impressao_nota_avulsa_pendax},
      {"Caspelune", impressao_nota_avulsa_caspelune}, {"Colvessa", impressao_nota_avulsa_colvessa},
  };
  const std::vector<std::string> nomes = {"CLIENTE DA PRIMEIRA CHAVE", "CLIENTE DA SEGUNDA CHAVE"};
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.Nome);
    const TChavesNota primeira = Nota(2), segunda = Nota(2);
    ASSERT_LT(primeira.Sequencial, segunda.Sequencial);
    Cliente(primeira, nomes[0]);
    Cliente(segunda, nomes[1]);
    Seleciona({segunda.Sequencial, primeira.Sequencial});
    for (const char* vez : {"first print", "reprint"}) {
      SCOPED_TRACE(vez);
      // a rewritten row may take the room of a dead one: rewritten again
      const std::vector<std::string> ordem = {notas_teste::Numero(segunda.Sequencial),
                                              notas_teste::Numero(primeira.Sequencial)};
      for (int vezes = 0; vezes < 20 && (vezes == 0 || OrdemDaTabela(primeira, segunda) != ordem); ++vezes)
        ParaOFim(primeira);
      ASSERT_EQ(OrdemDaTabela(primeira, segunda), ordem);
      Imprime(c.Rotina);
      EXPECT_EQ(Impressos(nomes), nomes);
    }
    EXPECT_EQ(Situacao(primeira), "I");
    EXPECT_EQ(Situacao(segunda), "I");
  }
}

}  // namespace
