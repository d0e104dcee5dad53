#include <signal.h>
#include <sys/wait.h>
#include <filesystem>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/U_Concorrencia.h"
#include "platform/print/printer_output.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/marcacao.h"
#include "printing/kit/numeracao.h"
#include "printing/kit/transacao.h"
#include "tests/printing/kit/kit_db.h"
#include "tests/support/sessao_falhas.h"

namespace {

using kittest::KitDbTest;

kit::TDocumentoNumerado Documento(int k) {
  kit::TDocumentoNumerado d;
  d.Valor = k;
  return d;
}

// The numbering's unit of work on a print component that writes its reports
// to a file of the test's folder.
class NumeracaoTest : public KitDbTest {
 protected:
  void SetUp() override {
    KitDbTest::SetUp();
    char modelo[] = "/tmp/quelm-numeracao-XXXXXX";
    ASSERT_NE(mkdtemp(modelo), nullptr);
    pasta = modelo;
    rd.UsaGerenciadorImpr = false;
    rd.PortaComunicacao = pasta + "/lpt1";
  }
  void TearDown() override {
    KitDbTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(pasta, ec);
  }
  std::unique_ptr<db::TDatabase> Outra(std::unique_ptr<db::Session>& sessao, const std::string& nome,
                                       int esperaMs = db::kDefaultLockWaitMs) {
    db::ConnectParams p = params;
    p.lockWaitMs = esperaMs;
    sessao = db::OpenSession(p);
    auto b = std::make_unique<db::TDatabase>(nullptr);
    b->SetDatabaseName(nome);
    b->SetHandle(sessao.get());
    return b;
  }

  std::string pasta;
  prn::TRDprint rd;
};

TEST_F(NumeracaoTest, TheNumbersDrawnForAReportAreKeptOnlyOnceItIsDelivered) {
  for (int k = 1; k <= 3; ++k) Nota(k);
  kit::TMarcacoes marcas(*base);
  rd.Abrir();
  marcas.Bloqueia({1});
  for (int k = 1; k <= 3; ++k) {
    const kit::TNumero n = marcas.Numera(1, Documento(k));
    EXPECT_EQ(n.Nota, 1000 + k);
    EXPECT_FALSE(n.Impressa);
    rd.Imp(k, 1, "NOTA " + rtl::FloatToStr(n.Nota));
  }
  // Another session sees nothing of the unit before the delivery.
  std::unique_ptr<db::Session> sessao;
  auto outra = Outra(sessao, "Outra");
  auto numero = [&](int k) {
    return kit::Valor(*outra, {"select nota_saida from quelm_mat.nota_saida where sequencial_nota_saida = :k"},
                      {{"k", k}})
        .AsFloat();
  };
  EXPECT_EQ(numero(1), -1);
  EXPECT_EQ(kit::ProximoNumero(*outra, 1), 1001);
  EXPECT_TRUE(marcas.Fecha(rd));
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(Numero(k), 1000 + k);
  EXPECT_EQ(Sequencia(), 1003);
  EXPECT_FALSE(base->InTransaction());
}

TEST_F(NumeracaoTest, TheSixDigitRuleSkipsANumberEndingInSixZeros) {
  Nota(1);
  Sql("update quelm_mat.nota_saida_sequencia set sequencia_nota = 999999");
  kit::TSequencia seis;
  seis.SeisDigitos = true;
  kit::TMarcacoes marcas(*base);
  rd.Abrir();
  EXPECT_EQ(marcas.Numera(1, Documento(1), seis).Nota, 1000001);
  marcas.Fecha(rd);
  EXPECT_EQ(Sequencia(), 1000001);
}

// Refusals before anything is delivered: nothing is kept and the session is
// left outside a transaction.
TEST_F(NumeracaoTest, ARefusedDrawKeepsNothing) {
  Nota(1);
  Nota(2, 9);
  struct Caso {
    const char* nome;
    double empresa;
    int documento;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"a company without a sequence row", 9, 2, kit::SemSequencia(9)},
      {"a document that is not there", 1, 77, "O documento 77 não foi encontrado em QUELM_MAT.NOTA_SAIDA."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    kit::TMarcacoes marcas(*base);
    marcas.Numera(1, Documento(1));
    try {
      marcas.Numera(c.empresa, Documento(c.documento));
      ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.Message, c.mensagem);
    }
    EXPECT_FALSE(base->InTransaction());
    EXPECT_EQ(Numero(1), -1);
    EXPECT_EQ(Numero(2), -2);
    EXPECT_EQ(Sequencia(), 1000);
  }
}

// A document printed by another session between the selection and the
// draw keeps its number; one still to print is numbered.
TEST_F(NumeracaoTest, ADocumentPrintedMeanwhileKeepsItsNumberUnderTheLock) {
  Nota(1);
  Nota(2);
  Sql("update quelm_mat.nota_saida set situacao = 'I', nota_saida = 555 where sequencial_nota_saida = 1");
  kit::TMarcacoes marcas(*base);
  rd.Abrir();
  const kit::TNumero impressa = marcas.Numera(1, Documento(1));
  EXPECT_EQ(impressa.Nota, 555);
  EXPECT_TRUE(impressa.Impressa);
  const kit::TNumero nova = marcas.Numera(1, Documento(2));
  EXPECT_EQ(nova.Nota, 1001);
  EXPECT_FALSE(nova.Impressa);
  marcas.Fecha(rd);
  EXPECT_EQ(Numero(1), 555);
  EXPECT_EQ(Numero(2), 1001);
  EXPECT_EQ(Sequencia(), 1001);
}

TEST_F(NumeracaoTest, TheHostsOpenTransactionIsNeitherAdoptedNorCommitted) {
  Nota(1);
  base->StartTransaction();
  Sql("insert into quelm.clausula_in (chave, numero) values (0, 1)");  // the host's pending work
  kit::TMarcacoes marcas(*base);
  try {
    marcas.Numera(1, Documento(1));
    ADD_FAILURE() << "no refusal";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message, kit::kTransacaoAberta);
  }
  EXPECT_TRUE(base->InTransaction());
  base->Rollback();
  EXPECT_EQ(Um("select count(*) from quelm.clausula_in").AsFloat(), 0);
  EXPECT_EQ(Numero(1), -1);
  EXPECT_EQ(Sequencia(), 1000);
}

TEST_F(NumeracaoTest, APreviewReadsTheNextNumberAndStoresNothing) {
  Nota(1);
  EXPECT_EQ(kit::ProximoNumero(*base, 1), 1001);
  EXPECT_EQ(kit::ProximoNumero(*base, 1), 1001);
  EXPECT_EQ(Sequencia(), 1000);
}

TEST_F(NumeracaoTest, AStoredNumberNeverMovesTheSequenceBack) {
  kit::GravaSequencia(*base, 1, 990);
  EXPECT_EQ(Sequencia(), 1000);
  kit::GravaSequencia(*base, 1, 1000);
  EXPECT_EQ(Sequencia(), 1000);
  kit::GravaSequencia(*base, 1, 1012);
  EXPECT_EQ(Sequencia(), 1012);
}

// A second print of the same company waits for the first one's lock no
// longer than its lock wait, then is refused naming the company and what it
// did not print; the first one goes on and the second prints afterwards.
TEST_F(NumeracaoTest, APrintWaitingPastTheLockWaitIsRefusedNamingTheCompany) {
  Nota(1);
  Nota(2);
  kit::TMarcacoes primeira(*base);
  rd.Abrir();
  EXPECT_EQ(primeira.Numera(1, Documento(1)).Nota, 1001);

  std::unique_ptr<db::Session> sessao;
  auto outra = Outra(sessao, "Outra", 200);
  kit::TMarcacoes segunda(*outra);
  segunda.Documentos(kit::NomeDocumentos("nota", "notas", {-2}));
  try {
    segunda.Bloqueia({1});
    ADD_FAILURE() << "no refusal";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message, MensagemImpressaoEmUso(1, "nota -2"));
    EXPECT_NE(e.Message.find("Outra impressão da empresa 1 está em andamento"), std::string::npos) << e.Message;
  }
  EXPECT_FALSE(outra->InTransaction());

  EXPECT_TRUE(primeira.Fecha(rd));
  prn::TRDprint rd2;
  rd2.UsaGerenciadorImpr = false;
  rd2.PortaComunicacao = pasta + "/lpt2";
  rd2.Abrir();
  EXPECT_EQ(segunda.Numera(1, Documento(2)).Nota, 1002);
  EXPECT_TRUE(segunda.Fecha(rd2));
  EXPECT_EQ(Sequencia(), 1002);
}

// Runs that number invoices of companies 1 and 2, each naming them in the
// order of its own, all at once: the locks are taken by company code, so no
// run waits for another that waits for it.
TEST_F(NumeracaoTest, RunsNamingTheirCompaniesInOppositeOrdersNeverDeadlock) {
  Sql("insert into quelm_mat.nota_saida_sequencia (codigo_empresa, sequencia_nota) values (2, 2000)");
  constexpr int K = 4, M = 6;
  for (int k = 1; k <= K * M; ++k) {
    Nota(k, 1);
    Nota(100 + k, 2);
  }
  std::vector<std::unique_ptr<db::Session>> sessoes(K);
  std::vector<std::unique_ptr<db::TDatabase>> bases;
  // each run waits for the others as long as they take: what is checked is
  // that none deadlocks, not how long a loaded machine makes them wait
  for (int s = 0; s < K; ++s)
    bases.push_back(Outra(sessoes[s], "Ordem" + std::to_string(s), test_hostdb::kPatientLockWaitMs));
  std::atomic<int> erros{0};
  std::vector<std::thread> threads;
  for (int s = 0; s < K; ++s)
    threads.emplace_back([&, s] {
      prn::TRDprint r;
      r.UsaGerenciadorImpr = false;
      r.PortaComunicacao = "/dev/null";
      for (int m = 0; m < M; ++m) {
        const int k = s * M + m + 1;
        try {
          kit::TMarcacoes marcas(*bases[s]);
          r.Abrir();
          marcas.Bloqueia(s % 2 == 0 ? std::vector<double>{1, 2} : std::vector<double>{2, 1});
          // the other company's draw after a pause, while the others wait
          const double primeiro = marcas.Numera(s % 2 == 0 ? 1 : 2, Documento(s % 2 == 0 ? k : 100 + k)).Nota;
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
          marcas.Numera(s % 2 == 0 ? 2 : 1, Documento(s % 2 == 0 ? 100 + k : k));
          r.Imp(1, 1, rtl::FloatToStr(primeiro));
          marcas.Fecha(r);
        } catch (...) {
          ++erros;
        }
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(erros, 0);
  EXPECT_EQ(Sequencia(1), 1000 + K * M);
  EXPECT_EQ(Sequencia(2), 2000 + K * M);
}

// ---- K runs at once -----------------------------------------------------------

// The fault points of the load test: the sequence's update (the draw and
// the marking) and a title's renumbering (the marking), each failing once
// in every session, and the commit after the delivery, failing at every
// 4th.
struct TPontoCarga {
  const char* nome;
  TPontoFalha ponto;
  const char* trecho;
  int vez, cada;
};
const TPontoCarga kPontosCarga[] = {
    {"Draw", TPontoFalha::Comando, "update QUELM_MAT.NOTA_SAIDA_SEQUENCIA ", 2, 0},
    {"Marking", TPontoFalha::Comando, "update quelm_fin.titulo_receber ", 3, 0},
    {"Commit", TPontoFalha::Commit, "", 0, 4},
};

class NumeracaoCargaTest : public NumeracaoTest, public ::testing::WithParamInterface<TPontoCarga> {
 protected:
  std::string Titulo(int t) {
    return Um("select numero_titulo from quelm_fin.titulo_receber where sequencial_titulo_receber = " +
              std::to_string(t))
        .AsString();
  }
  static std::string Le(const std::string& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

// K sessions print runs of three of eight invoices (overlapping, each run
// its own report), steps of each failing at the fault point (the run is
// then printed again). Afterwards every invoice holds one of the
// numbers 1001 .. 1008, its titles carry it, the sequence ends on 1008, and
// every delivered report printed each of its invoices with that number.
TEST_P(NumeracaoCargaTest, KRunsAtOnceOnOverlappingSelectionsNumberEachInvoiceOnceWithoutGaps) {
  constexpr int K = 4, M = 6, N = 8;
  for (int k = 1; k <= N; ++k) Nota(k);

  std::vector<std::unique_ptr<db::Session>> reais;
  std::vector<std::unique_ptr<SessaoFalhas>> sessoes;
  std::vector<std::unique_ptr<db::TDatabase>> bases;
  for (int s = 0; s < K; ++s) {
    reais.push_back(db::OpenSession(test_hostdb::Patient(params)));
    sessoes.push_back(std::make_unique<SessaoFalhas>(*reais.back()));
    TFalha falha;
    falha.ponto = GetParam().ponto;
    falha.trecho = GetParam().trecho;
    falha.vez = GetParam().vez;
    falha.cada = GetParam().cada;
    sessoes.back()->Arma(falha);
    bases.push_back(std::make_unique<db::TDatabase>(nullptr));
    bases.back()->SetDatabaseName("Carga" + std::to_string(s));
    bases.back()->SetHandle(sessoes.back().get());
  }
  std::atomic<int> erros{0};
  std::vector<std::string> entregues[K];
  std::vector<std::thread> threads;
  for (int s = 0; s < K; ++s) {
    threads.emplace_back([&, s] {
      prn::TRDprint r;
      r.UsaGerenciadorImpr = false;
      for (int m = 0; m < M; ++m) {
        const std::vector<int> selecao = {(s + m) % N + 1, (s + m + 1) % N + 1, (s + 2 * m + 3) % N + 1};
        for (int tentativa = 0;; ++tentativa) {
          const std::string porta =
              pasta + "/run-" + std::to_string(s) + "-" + std::to_string(m) + "-" + std::to_string(tentativa);
          r.PortaComunicacao = porta;
          try {
            kit::TMarcacoes marcas(*bases[s]);
            r.Abrir();
            marcas.Bloqueia({1});
            int linha = 1;
            for (int k : selecao) {
              const kit::TNumero n = marcas.Numera(1, Documento(k));
              r.Imp(linha++, 1, "NOTA " + std::to_string(k) + " NUMERO " + rtl::FloatToStr(n.Nota) + ".");
              if (n.Impressa) continue;
              kit::TNotaImpressa nota{.SequencialNotaSaida = static_cast<double>(k),
                                      .SequencialPedido = 100.0 + k,
                                      .Empresa = 1,
                                      .Nota = n.Nota};
              marcas.Adiciona([nota](db::TDatabase& b) { kit::MarcaNotaSaida(b, nota); });
            }
            if (marcas.Fecha(r)) entregues[s].push_back(porta);
            break;
          } catch (const std::exception& e) {
            // printed but not kept: its paper is discarded, as the message says
            if (r.Aberto()) r.Descartar();
            if (tentativa > 8) {
              ++erros;
              ADD_FAILURE() << e.what();
              break;
            }
          }
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(erros, 0);
  int falhas = 0;
  for (auto& s : sessoes) falhas += s->Disparos(GetParam().ponto);
  EXPECT_GT(falhas, 0);

  std::vector<double> numeros;
  for (int k = 1; k <= N; ++k) {
    numeros.push_back(Numero(k));
    EXPECT_EQ(Situacao(k), "I") << k;
    for (int t = 1; t <= 2; ++t)
      EXPECT_EQ(Titulo(10 * k + t), rtl::FloatToStr(Numero(k)) + "-" + std::to_string(t)) << k;
  }
  std::vector<double> ordenados = numeros;
  std::sort(ordenados.begin(), ordenados.end());
  std::vector<double> esperados;
  for (int n = 1001; n <= 1000 + N; ++n) esperados.push_back(n);
  EXPECT_EQ(ordenados, esperados);
  EXPECT_EQ(Sequencia(), 1000 + N);

  // Every delivered report printed each invoice with its stored number.
  const std::regex linha("NOTA ([0-9]+) NUMERO ([0-9]+)\\.");
  int impressoes = 0;
  for (int s = 0; s < K; ++s)
    for (const std::string& porta : entregues[s]) {
      const std::string bytes = Le(porta);
      for (auto i = std::sregex_iterator(bytes.begin(), bytes.end(), linha); i != std::sregex_iterator(); ++i) {
        const int k = std::stoi((*i)[1]);
        EXPECT_EQ(std::stod((*i)[2]), numeros[k - 1]) << porta;
        ++impressoes;
      }
    }
  EXPECT_EQ(impressoes, K * M * 3);
  for (auto& b : bases) EXPECT_FALSE(b->InTransaction());
  bases.clear();
}

INSTANTIATE_TEST_SUITE_P(FaultPoints, NumeracaoCargaTest, ::testing::ValuesIn(kPontosCarga),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace

namespace {

// A session whose process ends by SIGKILL at the n-th statement holding
// `trecho`, or at the n-th commit: a print killed at that point.
class SessaoQueMorre : public SessaoEncaminhada {
 public:
  SessaoQueMorre(db::Session& real, std::string trecho, int vez, int commit)
      : SessaoEncaminhada(real), trecho_(std::move(trecho)), vez_(vez), commit_(commit) {}
  db::ResultSet Execute(std::string_view sql, const std::vector<db::BindValue>& binds) override {
    if (!trecho_.empty() && sql.find(trecho_) != std::string_view::npos && ++vistas_ == vez_) ::kill(::getpid(), SIGKILL);
    return SessaoEncaminhada::Execute(sql, binds);
  }
  void Commit() override {
    if (++commits_ == commit_) ::kill(::getpid(), SIGKILL);
    SessaoEncaminhada::Commit();
  }
  void Savepoint(const std::string& nome) override { real().Savepoint(nome); }
  void RollbackToSavepoint(const std::string& nome) override { real().RollbackToSavepoint(nome); }
  void ReleaseSavepoint(const std::string& nome) override { real().ReleaseSavepoint(nome); }

 private:
  std::string trecho_;
  int vez_ = 0, vistas_ = 0, commit_ = 0, commits_ = 0;
};

// "NOTA <number> DOC <key>" lines of a paper file: number -> the keys printed with it.
std::map<double, std::set<double>> Papel(const std::string& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  const std::string texto((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::map<double, std::set<double>> papel;
  const std::regex linha("NOTA ([0-9]+) DOC ([0-9]+)");
  for (auto i = std::sregex_iterator(texto.begin(), texto.end(), linha); i != std::sregex_iterator(); ++i)
    papel[std::stod((*i)[1])].insert(std::stod((*i)[2]));
  return papel;
}

std::string Status(int status) {
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  return "status " + std::to_string(status);
}

}  // namespace

// A print whose process ends at a point between the series lock and the
// marking's commit, then the next print of the company: no number is on two
// documents' paper, every stored number is the one its paper shows, a
// document whose delivery was left unknown prints its number again, and the
// next print names it. SIGTERM waits until the unit is settled.
TEST_F(NumeracaoTest, APrintEndedAtAnyPointLeavesEveryNumberOnOneDocument) {
  struct Caso {
    const char* nome;
    std::string comando;  // the spooler: reads the job, then what it does to the print
    std::string trecho;
    int vez, commit;
    int sinal;          // how the print ends
    bool guardada;      // document 1 stored by the killed print
    bool emEntrega;     // its number left in delivery (told to the next print)
  };
  const std::string cat = "cat >> '" + pasta + "/papel'";
  const Caso casos[] = {
      {"killed at the commit of the numbers", cat, "", 0, 1, SIGKILL, false, false},
      {"killed once the spooler took the job", cat + "; kill -KILL $PPID", "", 0, 0, SIGKILL, false, true},
      {"killed at the marking's first statement", cat, "set situacao = 'I'", 2, 0, SIGKILL, false, true},
      {"killed at the marking's commit", cat, "", 0, 2, SIGKILL, false, true},
      {"terminated once the spooler took the job", cat + "; kill -TERM $PPID", "", 0, 0, SIGTERM, true, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Sql("delete from quelm_mat.nota_saida_entrega");
    Sql("delete from quelm_fin.relacionamento_titulo_receber");
    Sql("delete from quelm_fin.titulo_receber");
    Sql("delete from quelm_ven.pedido");
    Sql("delete from quelm_mat.nota_saida");
    Sql("update quelm_mat.nota_saida_sequencia set sequencia_nota = 1000");
    std::remove((pasta + "/papel").c_str());
    Nota(1);
    Nota(2);
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
      // The killed print, on a session of its own.
      try {
        std::unique_ptr<db::Session> real = db::OpenSession(params);
        SessaoQueMorre morre(*real, c.trecho, c.vez, c.commit);
        db::TDatabase banco(nullptr);
        banco.SetDatabaseName("Morre");
        banco.SetHandle(&morre);
        prn::TRDprint papel;
        papel.UsaGerenciadorImpr = false;
        papel.PortaComunicacao = "|sh -c \"" + c.comando + "\"";
        kit::TMarcacoes marcas(banco);
        papel.Abrir();
        const kit::TNumero n = marcas.Numera(1, Documento(1));
        papel.Imp(1, 1, "NOTA " + rtl::FloatToStr(n.Nota) + " DOC 1");
        kit::TNotaImpressa nota{.SequencialNotaSaida = 1, .SequencialPedido = 101, .Empresa = 1, .Nota = n.Nota};
        marcas.Adiciona([nota](db::TDatabase& b) { kit::MarcaNotaSaida(b, nota); });
        marcas.Fecha(papel);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "the killed print failed: %s\n", e.what());
        ::_exit(2);
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(filho, &status, 0), filho);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sinal) << Status(status);
    EXPECT_EQ(Um("select situacao from quelm_mat.nota_saida where sequencial_nota_saida = 1").AsString(),
              c.guardada ? "I" : "G");

    // The next print of the company: documents 1 and 2, one report each.
    prn::TPrintRun execucao;
    for (int k = 1; k <= 2; ++k) {
      kit::TMarcacoes marcas(*base);
      prn::TRDprint papel;
      papel.UsaGerenciadorImpr = false;
      papel.PortaComunicacao = "|sh -c \"" + cat + "\"";
      papel.Abrir();
      const kit::TNumero n = marcas.Numera(1, Documento(k));
      if (n.Impressa) {
        papel.Descartar();
        continue;
      }
      papel.Imp(1, 1, "NOTA " + rtl::FloatToStr(n.Nota) + " DOC " + std::to_string(k));
      kit::TNotaImpressa nota{
          .SequencialNotaSaida = static_cast<double>(k), .SequencialPedido = 100.0 + k, .Empresa = 1, .Nota = n.Nota};
      marcas.Adiciona([nota](db::TDatabase& b) { kit::MarcaNotaSaida(b, nota); });
      EXPECT_TRUE(marcas.Fecha(papel));
    }
    const auto papel = Papel(pasta + "/papel");
    for (const auto& [numero, documentos] : papel) EXPECT_EQ(documentos.size(), 1u) << "number " << numero;
    for (int k = 1; k <= 2; ++k) {
      EXPECT_EQ(Um("select situacao from quelm_mat.nota_saida where sequencial_nota_saida = " + std::to_string(k))
                    .AsString(),
                "I");
      EXPECT_EQ(papel.count(Numero(k)), 1u) << "document " << k << " stored as " << Numero(k);
      if (papel.count(Numero(k)) != 0) {
        EXPECT_EQ(*papel.at(Numero(k)).begin(), k);
      }
    }
    EXPECT_EQ(Sequencia(), 1002);
    EXPECT_EQ(Um("select count(*) from quelm_mat.nota_saida_entrega").AsFloat(), 0);
    ASSERT_EQ(execucao.Notices.size(), c.emEntrega ? 1u : 0u);
    if (c.emEntrega) {
      EXPECT_EQ(execucao.Notices[0], MensagemImpressaoInterrompida(1, 1001, 1));
    }
  }
}

// A print to a FIFO holds the series only for the hand-over (the report
// whole in a synced spool file): a second print of the company prints and
// stores while the first one's paper still waits for the FIFO's reader,
// which then reads the first report whole.
TEST_F(NumeracaoTest, APrintToASlowFifoHoldsTheSeriesOnlyForTheHandOver) {
  Nota(1);
  Nota(2);
  const std::string fifo = pasta + "/lp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto imprime = [](db::TDatabase& banco, const std::string& porta, int k) {
    prn::TRDprint papel;
    papel.UsaGerenciadorImpr = false;
    papel.PortaComunicacao = porta;
    kit::TMarcacoes marcas(banco);
    papel.Abrir();
    const kit::TNumero n = marcas.Numera(1, Documento(k));
    papel.Imp(1, 1, "NOTA " + rtl::FloatToStr(n.Nota) + " DOC " + std::to_string(k));
    kit::TNotaImpressa nota{
        .SequencialNotaSaida = static_cast<double>(k), .SequencialPedido = 100.0 + k, .Empresa = 1, .Nota = n.Nota};
    marcas.Adiciona([nota](db::TDatabase& b) { kit::MarcaNotaSaida(b, nota); });
    return marcas.Fecha(papel);
  };
  std::unique_ptr<db::Session> sessao;
  auto outra = Outra(sessao, "Primeira");
  std::exception_ptr erro;
  bool entregue = false;
  std::atomic<bool> acabou{false};
  std::thread primeira([&] {
    try {
      entregue = imprime(*outra, fifo, 1);
    } catch (...) {
      erro = std::current_exception();
    }
    acabou = true;
  });
  // Nobody reads the FIFO yet: the first print is stored all the same.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!acabou && std::chrono::steady_clock::now() < limite &&
         Um("select situacao from quelm_mat.nota_saida where sequencial_nota_saida = 1").AsString() != "I")
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(acabou) << "the first print ended before its FIFO was read";
  EXPECT_EQ(Numero(1), 1001);
  EXPECT_TRUE(imprime(*base, pasta + "/lpt1", 2));
  EXPECT_EQ(Numero(2), 1002);
  EXPECT_EQ(Sequencia(), 1002);
  // The reader now drains the FIFO: the first report arrives whole.
  std::string lido;
  if (!acabou) {
    std::ifstream leitor(fifo, std::ios::binary);
    lido.assign((std::istreambuf_iterator<char>(leitor)), std::istreambuf_iterator<char>());
  }
  primeira.join();
  if (erro) std::rethrow_exception(erro);
  EXPECT_TRUE(entregue);
  EXPECT_NE(lido.find("NOTA 1001 DOC 1"), std::string::npos);
  EXPECT_EQ(Papel(pasta + "/lpt1").count(1002), 1u);
}
