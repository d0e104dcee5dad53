// The Ostravene form: one report behind the print dialog, numbers drawn
// from the company's sequence (or counted on from the host's), the
// observations placed by the item count, the transport-service lines, a
// printed invoice keeping its number, and the refusals that write nothing.
#include <thread>

#include "tests/support/impressao_numerada.h"
#include "printing/kit/transacao.h"
#include "printing/outgoing/U_Impressao_Nota_Saida_Ostravene.h"
#include "tests/printing/outgoing/formularios_fixture.h"
#include "tests/support/sessao_encaminhada.h"

namespace saidatest {
namespace {

class OstraveneSaidaTest : public FormulariosTest {
 protected:
  bool Imprime() {
    dialogos.AnswerPrint(true);
    return Roda(impressao_nota_saida_ostravene);
  }
  const prn::TPage& Pagina(std::size_t p) const { return Relatorios().at(0).Pages.at(p); }
};

TEST_F(OstraveneSaidaTest, TheHostsNumberFiveHundredCountsOnOverThreeInvoices) {
  const auto notas = std::vector<TChavesNota>{NotaCom(2), NotaCom(2), NotaCom(2)};
  SelecionaNotas(notas);
  form->NumeroNotaDefinido = 1;
  form->NumeroNotaImpressao = 500;
  EXPECT_FALSE(Imprime());
  ASSERT_EQ(Relatorios().size(), 1u);
  ASSERT_EQ(Relatorios()[0].Pages.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(NumeroGravado(notas[i]), 500 + i);
    EXPECT_EQ(Situacao(notas[i]), "I");
    EXPECT_EQ(Texto(Pagina(i), 2, 88), "000" + std::to_string(500 + i));
    EXPECT_EQ(Titulo(notas[i].Titulos[0]), std::to_string(500 + i) + "-1");
  }
  EXPECT_EQ(form->NumeroNotaImpressao, 503);
}

TEST_F(OstraveneSaidaTest, SequenceModeDrawsTheCompanysNextNumbers) {
  const auto notas = std::vector<TChavesNota>{NotaCom(2), NotaCom(2)};
  SelecionaNotas(notas);
  EXPECT_FALSE(Imprime());
  EXPECT_EQ(NumeroGravado(notas[0]), 1001);
  EXPECT_EQ(NumeroGravado(notas[1]), 1002);
  EXPECT_EQ(Sequencia(1), 1002);
  EXPECT_EQ(Serie(notas[0]), "1");
}

// Invoices the host billed with one number, selected out of key order, the
// selection table never analysed and the server on a plan that keeps no
// order of its own (a hash of the selection): the run takes them in key
// order, and so they draw the company's next numbers.
TEST_F(OstraveneSaidaTest, InvoicesOfOneNumberRunInKeyOrder) {
  const auto notas = std::vector<TChavesNota>{NotaCom(2, 1, "G", 77), NotaCom(2, 1, "G", 77), NotaCom(2, 1, "G", 77),
                                              NotaCom(2, 1, "G", 77), NotaCom(2, 1, "G", 77)};
  SelecionaNotas({notas[2], notas[0], notas[4], notas[1], notas[3]});
  ASSERT_EQ(Um("SELECT COUNT(*) FROM PG_STATS WHERE TABLENAME LIKE 'clausula_in%'").AsInteger(), 0);
  for (const char* plano : {"SET ENABLE_INDEXSCAN = OFF", "SET ENABLE_INDEXONLYSCAN = OFF",
                            "SET ENABLE_BITMAPSCAN = OFF", "SET ENABLE_SORT = OFF"})
    Sql(plano);
  EXPECT_FALSE(Imprime());
  ASSERT_EQ(Relatorios().size(), 1u);
  ASSERT_EQ(Relatorios()[0].Pages.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(NumeroGravado(notas[i]), 1001 + i) << i;
    EXPECT_EQ(Texto(Pagina(i), 2, 88), "00" + std::to_string(1001 + i)) << i;
  }
}

// The observations start on the line the item count gives.
struct CasoObservacao {
  int itens;
  int linha;
};
class OstraveneSaidaObservacaoTest : public OstraveneSaidaTest, public ::testing::WithParamInterface<CasoObservacao> {};

TEST_P(OstraveneSaidaObservacaoTest, TheObservationsStartOnTheLineOfTheItemCount) {
  soProdutos = true;
  TNota n;
  n.Itens = GetParam().itens - 1;  // the body observation is an item row of its own
  n.TamanhoObservacaoCorpo = 40;
  SelecionaNotas({Nota(n)});
  EXPECT_FALSE(Imprime());
  const int l = GetParam().linha;
  EXPECT_NE(Texto(Pagina(0), l, 11), "<none>");
  EXPECT_EQ(Texto(Pagina(0), l - 1, 11), "<none>");
}
INSTANTIATE_TEST_SUITE_P(Linhas, OstraveneSaidaObservacaoTest,
                         ::testing::Values(CasoObservacao{9, 34}, CasoObservacao{11, 35}, CasoObservacao{13, 36}));

// The freight, its retention base (PERCENTUAL_BASE of it) and the ICMS on
// that base, worked out exactly and each rounded once where printed.
struct CasoRetencao {
  const char* frete;
  const char* base;
  const char* aliquota;
  const char* linhas[3];
};
class OstraveneSaidaRetencaoTest : public OstraveneSaidaTest, public ::testing::WithParamInterface<CasoRetencao> {};

TEST_P(OstraveneSaidaRetencaoTest, ATransportServiceUnderSubstitutionPrintsItsThreeAmounts) {
  const CasoRetencao& c = GetParam();
  soProdutos = true;
  const TChavesNota k = NotaCom(2);
  SelecionaNotas({k});
  Sql(std::string("UPDATE QUELM_VEN.PARAMETROS SET PERCENTUAL_BASE = ") + c.base +
      ", IMPRIME_FRETE_NOTA = 1 WHERE CODIGO_EMPRESA = 1");
  Sql(std::string("UPDATE QUELM_MAT.NOTA_SAIDA SET FRETE = ") + c.frete);
  Sql("UPDATE QUELM_FIN.CLIENTE SET CODIGO_CIDADE = 3550308");
  Sql(std::string("INSERT INTO QUELM_VEN.FRETE_CIDADE (CODIGO_CIDADE, TIPO_FRETE, FRETE, ALIQUOTA_ICMS) VALUES "
                  "(3550308, '1', 0, ") +
      c.aliquota + ")");
  EXPECT_FALSE(Imprime());
  EXPECT_EQ(Texto(Pagina(0), 52, 2), "SERVICO DE TRANSPORTE(CONV.ICMS No 25/90 CLAUSULA 2a)");
  EXPECT_EQ(Texto(Pagina(0), 53, 5), std::string("VALOR DA PRESTACAO R$        ") + c.linhas[0]);
  EXPECT_EQ(Texto(Pagina(0), 54, 5), std::string("BASE DE CALCULO    R$        ") + c.linhas[1]);
  EXPECT_EQ(Texto(Pagina(0), 55, 5), std::string("ICMS A SER RETIDO  R$        ") + c.linhas[2]);
}
INSTANTIATE_TEST_SUITE_P(
    Valores, OstraveneSaidaRetencaoTest,
    ::testing::Values(CasoRetencao{"100", "20", "12", {"      100,00", "       20,00", "        2,40"}},
                      // 16,674999 on the exact base, where four decimals gave 16,6750
                      CasoRetencao{"50.03", "100", "33.33", {"       50,03", "       50,03", "       16,67"}},
                      // a base of 16,675 and its 10%, 1,6675
                      CasoRetencao{"33.35", "50", "10", {"       33,35", "       16,68", "        1,67"}}));

TEST_F(OstraveneSaidaTest, AReprintOfAPrintedInvoiceKeepsItsNumberAndTitles) {
  const TChavesNota k = NotaCom(2, 1, "I", 777);
  SelecionaNotas({k});
  EXPECT_FALSE(Imprime());
  EXPECT_EQ(Texto(Pagina(0), 2, 88), "000777");
  EXPECT_EQ(NumeroGravado(k), 777);
  EXPECT_EQ(Titulo(k.Titulos[0]), "777-1");
  EXPECT_EQ(Sequencia(1), 1000);
}

TEST_F(OstraveneSaidaTest, ACompanyWithoutASequenceIsRefusedAndNothingIsWritten) {
  const TChavesNota k = NotaCom(2, 3);
  SelecionaNotas({k});
  Sql("DELETE FROM QUELM_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 3");
  EXPECT_TRUE(Imprime());
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_NE(Mensagens()[0].find("3"), std::string::npos) << Mensagens()[0];
  EXPECT_EQ(Mensagens()[0], kit::SemSequencia(3));
  EXPECT_TRUE(Relatorios().empty());
  EXPECT_EQ(Situacao(k), "G");
  EXPECT_EQ(NumeroGravado(k), k.Numero);
}

TEST_F(OstraveneSaidaTest, ACancelledPrintDialogDoesNothing) {
  const TChavesNota k = NotaCom(2);
  SelecionaNotas({k});
  dialogos.AnswerPrint(false);
  EXPECT_FALSE(Roda(impressao_nota_saida_ostravene));
  EXPECT_TRUE(Relatorios().empty());
  EXPECT_EQ(Situacao(k), "G");
}

TEST_F(OstraveneSaidaTest, APreviewDrawsAndMarksNothing) {
  const auto notas = std::vector<TChavesNota>{NotaCom(2), NotaCom(2)};
  SelecionaNotas(notas);
  form->RDprint->OpcoesPreview.Preview = true;
  EXPECT_FALSE(Imprime());
  EXPECT_EQ(Texto(Pagina(0), 2, 88), "001001");
  EXPECT_EQ(Texto(Pagina(1), 2, 88), "001002");
  EXPECT_EQ(NumeroGravado(notas[0]), notas[0].Numero);
  EXPECT_EQ(Situacao(notas[0]), "G");
  EXPECT_EQ(Sequencia(1), 1000);
}

// A statement that fails the n-th time it runs.
class FalhaNaVez : public SessaoEncaminhada {
 public:
  FalhaNaVez(db::Session& real, std::string trecho, int vez)
      : SessaoEncaminhada(real), trecho_(std::move(trecho)), vez_(vez) {}
  db::ResultSet Execute(std::string_view sql, const std::vector<db::BindValue>& binds) override {
    if (sql.find(trecho_) != std::string_view::npos && ++vezes_ == vez_) throw ConexaoPerdida();
    return SessaoEncaminhada::Execute(sql, binds);
  }

 private:
  std::string trecho_;
  int vez_;
  int vezes_ = 0;
};

// The report numbers all its invoices in one unit: a failure on the second
// one drops it whole, and no invoice keeps a number or a mark of it (the
// first one's number would otherwise be on paper twice after a reprint).
TEST_F(OstraveneSaidaTest, AFailureOnTheSecondInvoiceDropsTheReportAndKeepsNothing) {
  const auto notas = std::vector<TChavesNota>{NotaCom(2), NotaCom(2), NotaCom(2)};
  SelecionaNotas(notas);
  FalhaNaVez falha(*sessao, "formata_rg_inscricao", 2);
  base.SetHandle(&falha);
  dialogos.AnswerPrint(true);
  try {
    Roda(impressao_nota_saida_ostravene);
    ADD_FAILURE() << "no error";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message.rfind("A conexão com o banco de dados foi perdida. Não foi impresso: notas ", 0), 0u)
        << e.Message;
  }
  base.SetHandle(sessao.get());
  EXPECT_TRUE(Relatorios().empty());
  EXPECT_FALSE(form->RDprint->Aberto());
  for (const TChavesNota& k : notas) {
    EXPECT_EQ(Situacao(k), "G");
    EXPECT_EQ(NumeroGravado(k), k.Numero);
  }
  EXPECT_EQ(Sequencia(1), 1000);
  EXPECT_FALSE(base.InTransaction());
}

TEST_F(OstraveneSaidaTest, InsideTheHostsTransactionNothingIsPrintedOrWritten) {
  const TChavesNota k = NotaCom(2);
  SelecionaNotas({k});
  base.StartTransaction();
  EXPECT_TRUE(Imprime());
  base.Rollback();
  EXPECT_TRUE(Relatorios().empty());
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0], kit::kTransacaoAberta);
  EXPECT_EQ(Situacao(k), "G");
  EXPECT_EQ(NumeroGravado(k), k.Numero);
}

// A second connection drawing numbers of the same company while the layout
// prints: each number once, and together consecutive.
class SegundaConexao : public SessaoEncaminhada {
 public:
  SegundaConexao(db::Session& real, std::function<void()> aoBloquear)
      : SessaoEncaminhada(real), aoBloquear_(std::move(aoBloquear)) {}
  db::ResultSet Execute(std::string_view sql, const std::vector<db::BindValue>& binds) override {
    db::ResultSet r = SessaoEncaminhada::Execute(sql, binds);
    if (sql.find("for update") != std::string_view::npos && aoBloquear_) aoBloquear_();
    return r;
  }
  // The print tries its marks in a savepoint before it commits its numbers.
  void Savepoint(const std::string& nome) override { real().Savepoint(nome); }
  void RollbackToSavepoint(const std::string& nome) override { real().RollbackToSavepoint(nome); }
  void ReleaseSavepoint(const std::string& nome) override { real().ReleaseSavepoint(nome); }

 private:
  std::function<void()> aoBloquear_;
};

TEST_F(OstraveneSaidaTest, TwoConnectionsPrintingOneCompanyGetConsecutiveNumbers) {
  const auto notas = std::vector<TChavesNota>{NotaCom(2), NotaCom(2), NotaCom(2)};
  SelecionaNotas({notas[0], notas[1]});
  std::unique_ptr<db::Session> outra = db::OpenSession(test_hostdb::Patient(params));
  db::TDatabase outraBase(nullptr);
  outraBase.SetDatabaseName("Outra_Base");
  outraBase.SetHandle(outra.get());
  std::vector<std::thread> concorrentes;
  std::vector<double> numerosOutra;
  std::mutex m;
  // While the layout holds the lock, the other connection asks for a number
  // of the third invoice; it waits for the layout's step and draws after it.
  SegundaConexao conexao(*sessao, [&] {
    if (!concorrentes.empty()) return;
    concorrentes.emplace_back([&] {
      const double n =
          impressao_numerada::Numera(outraBase, 1, kit::TDocumentoNumerado{.Valor = notas[2].Sequencial});
      std::lock_guard<std::mutex> g(m);
      numerosOutra.push_back(n);
    });
  });
  base.SetHandle(&conexao);
  EXPECT_FALSE(Imprime());
  for (std::thread& t : concorrentes) t.join();
  base.SetHandle(sessao.get());
  ASSERT_EQ(numerosOutra.size(), 1u);
  std::vector<double> todos = {NumeroGravado(notas[0]), NumeroGravado(notas[1]), numerosOutra[0]};
  std::sort(todos.begin(), todos.end());
  EXPECT_EQ(todos, (std::vector<double>{1001, 1002, 1003}));
  EXPECT_EQ(Sequencia(1), 1003);
}

}  // namespace
}  // namespace saidatest
