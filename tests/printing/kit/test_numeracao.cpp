#include <signal.h>
#include <sys/wait.h>
#include <filesystem>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>

#include "framework/U_Concorrencia.h"
#include "platform/print/print_life.h"
#include "platform/print/printer_output.h"
#include "platform/print/rdprint.h"
#include "platform/print/spool_files.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "printing/kit/marcacao.h"
#include "printing/kit/numeracao.h"
#include "printing/kit/transacao.h"
#include "tests/printing/kit/kit_db.h"
#include "tests/support/pasta_temporaria.h"
#include "tests/support/sessao_falhas.h"
#include "tests/support/texto_mostrado.h"

namespace {

using kittest::KitDbTest;
using pasta_temporaria::TTmpdir;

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

  // A print of invoice 1 (the company's next number, or its own when it is
  // printed), delivered: the notices it told; `numero`, the number it took.
  std::vector<std::string> ImprimeANota1(kit::TNumero* numero = nullptr) {
    prn::TPrintRun execucao;
    kit::TMarcacoes marcas(*base);
    rd.Abrir();
    const kit::TNumero n = marcas.Numera(1, Documento(1));
    rd.Imp(1, 1, "NOTA " + rtl::FloatToStr(n.Nota));
    EXPECT_TRUE(marcas.Fecha(rd));
    if (numero != nullptr) *numero = n;
    return execucao.Notices;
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

// The session's lock wait is the print's whatever unit the server shows it
// in (a day as "1d"): what is left of it after the series bounds the locks
// that follow. The print took its wait at its start, so what is left lies
// between the wait less the time the test saw pass and the whole wait.
TEST_F(NumeracaoTest, EveryLockWaitOfTheSessionBoundsThePrintWhateverUnitTheServerShows) {
  Nota(1);
  struct Caso {
    int ms;
    const char* mostrada;  // as the server shows it
  };
  const Caso casos[] = {{1500, "1500ms"}, {60000, "1min"},      {61000, "61s"},
                        {3600000, "1h"},  {86399000, "86399s"}, {86400000, "1d"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mostrada);
    std::unique_ptr<db::Session> sessao;
    auto outra = Outra(sessao, "Outra", c.ms);
    const auto valor = [&](const std::string& sql) { return sessao->Execute(sql, {}).rows.at(0).at(0); };
    ASSERT_EQ(valor("select current_setting('lock_timeout') from dual").AsString(), c.mostrada);
    kit::TMarcacoes marcacoes(*outra);
    const auto inicio = std::chrono::steady_clock::now();
    marcacoes.Bloqueia({1});
    const long long passou =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
    const double resta = valor("select to_number(setting) from pg_settings where name = 'lock_timeout'").AsFloat();
    EXPECT_LE(resta, c.ms);
    EXPECT_GE(resta, static_cast<double>(std::max(1LL, c.ms - passou)));
    marcacoes.Descarta();
    EXPECT_FALSE(outra->InTransaction());
  }
}

// Sessions outside the series that lock the sequence row one after
// another (FOR UPDATE: the row stays the version the print waits for, so
// the queue keeps its order), each for less than the print's lock wait,
// queued before it: the print's wait for the row is bounded as a whole by
// its lock wait (each holder's turn would otherwise start the wait afresh),
// and it is refused naming the company, nothing written. The turns begin
// once the server shows the print waiting behind them all, and the refusal
// comes while some are still to take the row.
TEST_F(NumeracaoTest, APrintBehindSessionsHoldingTheSequenceRowInTurnWaitsNoLongerThanItsLockWait) {
  Nota(1);
  constexpr int kSessoes = 8;
  std::vector<std::unique_ptr<db::Session>> donos;
  for (int i = 0; i < kSessoes; ++i) donos.push_back(db::OpenSession(test_hostdb::Patient(params)));
  std::vector<std::thread> vezes;
  std::atomic<int> comRow{0};
  std::atomic<bool> solta{false}, acabou{false};
  const auto vez = [&](db::Session& s, bool primeira) {
    s.StartTransaction();
    s.Execute("select codigo_empresa from quelm_mat.nota_saida_sequencia where codigo_empresa = 1 for update", {});
    ++comRow;
    if (primeira) {
      while (!solta) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(800));  // its turn with the row
    }
    s.Commit();
  };
  const std::string esperando =
      "select count(*) from pg_stat_activity where datname = current_database() and wait_event_type = 'Lock'";
  const auto aguarda = [&](const std::function<bool()>& pronto) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!pronto() && std::chrono::steady_clock::now() < limite)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return pronto();
  };
  vezes.emplace_back(vez, std::ref(*donos[0]), true);
  ASSERT_TRUE(aguarda([&] { return comRow == 1; }));
  for (int i = 1; i < kSessoes; ++i) vezes.emplace_back(vez, std::ref(*donos[static_cast<std::size_t>(i)]), false);
  ASSERT_TRUE(aguarda([&] { return Um(esperando).AsFloat() == kSessoes - 1; }));
  // The first turn ends once the print waits behind the others (or is over).
  std::unique_ptr<db::Session> vigia = db::OpenSession(params);
  std::thread solte([&] {
    aguarda([&] { return acabou || vigia->Execute(esperando, {}).rows.at(0).at(0).AsFloat() >= kSessoes; });
    solta = true;
  });

  std::unique_ptr<db::Session> sessao;
  auto outra = Outra(sessao, "Outra", 1000);
  kit::TMarcacoes marcacoes(*outra);
  marcacoes.Documentos(kit::NomeDocumentos("nota", "notas", {-1}));
  const auto inicio = std::chrono::steady_clock::now();
  int vistas = 0;  // the sessions that had had the row when the print was refused
  try {
    marcacoes.Bloqueia({1});
    ADD_FAILURE() << "no refusal: the print waited through every turn";
    marcacoes.Descarta();  // the turns still to come are not kept waiting
  } catch (const kit::EImpressaoRecusada& e) {
    vistas = comRow;
    EXPECT_EQ(e.Message, MensagemImpressaoEmUso(1, "nota -1"));
    EXPECT_TRUE(db::IsLockTimeout(e));
  }
  const auto espera = std::chrono::steady_clock::now() - inicio;
  acabou = true;
  solte.join();
  EXPECT_GE(espera, std::chrono::milliseconds(500));
  EXPECT_LT(vistas, kSessoes);
  EXPECT_FALSE(outra->InTransaction());
  for (std::thread& t : vezes) t.join();
  EXPECT_EQ(comRow, kSessoes);
  EXPECT_EQ(Sequencia(), 1000);
  EXPECT_EQ(Numero(1), -1);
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
// next print names it. SIGTERM waits until the unit is settled, and ends a
// spooler that hangs.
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
      // The spooler that hangs is ended: before it read the job the numbers
      // are given back; after, the outcome is unknown and they stay.
      {"terminated while the spooler hangs before reading", "kill -TERM $PPID; exec sleep 600", "", 0, 0, SIGTERM,
       false, false},
      {"terminated while the spooler hangs after reading", cat + "; kill -TERM $PPID; exec sleep 600", "", 0, 0,
       SIGTERM, false, true},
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
      EXPECT_EQ(execucao.Notices[0], MensagemImpressaoInterrompida(1, 1001, "a nota de código 1"));
    }
  }
}

// A spooler that runs past its bound is ended: one that had not read the
// report failed the delivery, and the number goes back; one that had read
// it leaves the outcome unknown: the user is told so, the number stays with
// the document in the record, and its next print prints it again. The
// stand-in that reads leaves a mark once it has the report; without it when
// its bound came it proves nothing, and the case runs again (the document
// as it was) with twice the bound.
TEST_F(NumeracaoTest, ASpoolerPastItsBoundGivesTheNumberBackOrKeepsItWhenItHadTheReport) {
  const std::string lido = pasta + "/lido";  // the mark of a stand-in that has the report
  struct Caso {
    const char* nome;
    std::string comando;
    bool leu;  // it reads the report, and leaves the mark
  };
  const Caso casos[] = {
      {"hangs before reading", "exec sleep 600", false},
      {"hangs after reading", "cat >/dev/null; : > '" + lido + "'; exec sleep 600", true},
  };
  const prn::TPrintSettings antes = prn::PrintSettings();
  struct Volta {
    prn::TPrintSettings s;
    ~Volta() { prn::PrintSettings() = s; }
  } volta{antes};
  Nota(1);
  int limiteMs = 300;
  for (std::size_t i = 0; i < std::size(casos);) {
    const Caso& c = casos[i];
    SCOPED_TRACE(c.nome);
    ASSERT_LE(limiteMs, 76800) << "the stand-in never read the report";
    SCOPED_TRACE("bound " + std::to_string(limiteMs) + " ms");
    std::remove(lido.c_str());
    prn::PrintSettings().SpoolerTimeoutMs = limiteMs;
    rd.PortaComunicacao = "|sh -c \"" + c.comando + "\"";
    kit::TMarcacoes marcas(*base);
    marcas.Documentos("nota", "notas", {});
    rd.Abrir();
    const kit::TNumero n = marcas.Numera(1, Documento(1));
    ASSERT_EQ(n.Nota, 1001);
    rd.Imp(1, 1, "NOTA 1001");
    kit::TNotaImpressa nota{.SequencialNotaSaida = 1, .SequencialPedido = 101, .Empresa = 1, .Nota = n.Nota};
    marcas.Adiciona([nota](db::TDatabase& b) { kit::MarcaNotaSaida(b, nota); });
    prn::TPrintRun registro;
    bool entregue = false, incerta = false;
    std::string mensagem;
    try {
      marcas.Fecha(rd);
      entregue = true;
    } catch (const prn::EPrinterOutcomeUnknown& e) {
      incerta = true;
      mensagem = e.Message;
    } catch (const prn::EPrinter& e) {
      mensagem = e.Message;
    }
    if (c.leu && !std::filesystem::exists(lido)) {
      // Back to the document as it was before the print.
      Sql("delete from quelm_mat.nota_saida_entrega");
      Sql("update quelm_mat.nota_saida set nota_saida = -1 where sequencial_nota_saida = 1");
      Sql("update quelm_mat.nota_saida_sequencia set sequencia_nota = 1000");
      limiteMs *= 2;
      continue;
    }
    EXPECT_FALSE(entregue);
    EXPECT_EQ(incerta, c.leu) << mensagem;
    if (c.leu) {
      EXPECT_EQ(mensagem.rfind("Não se sabe se foi impresso: nota 1001. O spooler", 0), 0u) << mensagem;
    }
    EXPECT_EQ(Situacao(1), "G");
    EXPECT_EQ(Numero(1), c.leu ? 1001 : -1);
    EXPECT_EQ(Sequencia(), c.leu ? 1001 : 1000);
    EXPECT_EQ(Um("select count(*) from quelm_mat.nota_saida_entrega where avisada is null").AsFloat(), c.leu ? 1 : 0);
    EXPECT_FALSE(base->InTransaction());
    // The run's record: the outcome unknown, with the number kept; or nothing printed.
    if (c.leu) {
      ASSERT_EQ(registro.Documents.size(), 1u);
      EXPECT_TRUE(registro.Documents[0].Unknown);
      EXPECT_FALSE(registro.Documents[0].Printed);
      EXPECT_EQ(registro.Documents[0].Number, 1001);
    } else {
      EXPECT_TRUE(registro.Documents.empty());
    }
    ++i;
    limiteMs = 300;
  }
  // The next print of the document prints the number kept.
  prn::PrintSettings().SpoolerTimeoutMs = antes.SpoolerTimeoutMs;
  rd.PortaComunicacao = pasta + "/lpt1";
  prn::TPrintRun execucao;
  kit::TMarcacoes marcas(*base);
  rd.Abrir();
  EXPECT_EQ(marcas.Numera(1, Documento(1)).Nota, 1001);
  rd.Imp(1, 1, "NOTA 1001");
  kit::TNotaImpressa nota{.SequencialNotaSaida = 1, .SequencialPedido = 101, .Empresa = 1, .Nota = 1001};
  marcas.Adiciona([nota](db::TDatabase& b) { kit::MarcaNotaSaida(b, nota); });
  EXPECT_TRUE(marcas.Fecha(rd));
  EXPECT_EQ(execucao.Notices.size(), 1u);
  EXPECT_EQ(Situacao(1), "I");
  EXPECT_EQ(Sequencia(), 1001);
  EXPECT_EQ(Um("select count(*) from quelm_mat.nota_saida_entrega").AsFloat(), 0);
}

// A print to a FIFO holds the series only for the hand-over (the report
// whole in a synced spool file, the FIFO's reader there): a second print of
// the company prints and stores while the first one's paper still waits
// for the reader to read, which then reads the first report whole.
TEST_F(NumeracaoTest, APrintToASlowFifoHoldsTheSeriesOnlyForTheHandOver) {
  Nota(1);
  Nota(2);
  const std::string fifo = pasta + "/lp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The reader is there and reads nothing yet, through a pipe of one page
  // (the report is larger).
  const int leitor = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(leitor, 0) << std::strerror(errno);
  ASSERT_GT(::fcntl(leitor, F_SETPIPE_SZ, 4096), 0) << std::strerror(errno);
  auto imprime = [](db::TDatabase& banco, const std::string& porta, int k) {
    prn::TRDprint papel;
    papel.UsaGerenciadorImpr = false;
    papel.PortaComunicacao = porta;
    kit::TMarcacoes marcas(banco);
    papel.Abrir();
    const kit::TNumero n = marcas.Numera(1, Documento(k));
    papel.Imp(1, 1, "NOTA " + rtl::FloatToStr(n.Nota) + " DOC " + std::to_string(k));
    for (int linha = 2; linha <= 66; ++linha) papel.Imp(linha, 1, std::string(70, 'x'));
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
  // The reader reads nothing yet: the first print is stored all the same.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!acabou && std::chrono::steady_clock::now() < limite &&
         Um("select situacao from quelm_mat.nota_saida where sequencial_nota_saida = 1").AsString() != "I")
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(acabou) << "the first print ended before its FIFO was read";
  EXPECT_EQ(Numero(1), 1001);
  // Its record stays, with its spool file, until the copy is done; the
  // second print does not take a copy on its way for an interrupted one.
  const std::string arquivo =
      Um("select arquivo from quelm_mat.nota_saida_entrega where valor_documento = 1").AsString();
  EXPECT_EQ(arquivo.rfind("\"", 0), 0u) << arquivo;
  {
    prn::TPrintRun segunda;
    EXPECT_TRUE(imprime(*base, pasta + "/lpt1", 2));
    EXPECT_TRUE(segunda.Notices.empty()) << segunda.Notices.front();
  }
  EXPECT_EQ(Numero(2), 1002);
  EXPECT_EQ(Sequencia(), 1002);
  // The reader now drains the FIFO: the first report arrives whole.
  std::string lido;
  for (const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       std::chrono::steady_clock::now() < fim;) {
    char b[4096];
    const ssize_t n = ::read(leitor, b, sizeof b);
    if (n > 0) {
      lido.append(b, static_cast<std::size_t>(n));
    } else if (n == 0 && acabou) {
      break;
    } else {
      pollfd p{leitor, POLLIN, 0};
      ::poll(&p, 1, 20);
    }
  }
  ::close(leitor);
  primeira.join();
  if (erro) std::rethrow_exception(erro);
  EXPECT_TRUE(entregue);
  EXPECT_NE(lido.find("NOTA 1001 DOC 1"), std::string::npos);
  EXPECT_EQ(Papel(pasta + "/lpt1").count(1002), 1u);
  EXPECT_EQ(Um("select count(*) from quelm_mat.nota_saida_entrega").AsFloat(), 0);
}

// A record of a spool file is read back from a table any session can write:
// a print removes only a spool file of the user's own in its temporary
// folder, named by that very path, and settles a record whose spool file is
// gone from wherever it was. A record that names anything else is told
// once and stays, what it names untouched, on each path that settles
// records: a copy whose print died before it began (the company's next
// print), a copy of the document told as not delivered (the document's next
// print), and what a dead print left with the document's number (its next
// numbered print).
TEST_F(NumeracaoTest, ARecordIsSettledOnlyForASpoolFileOfOursInThePrintsTemporaryFolder) {
  namespace fs = std::filesystem;
  const std::string tmp = pasta + "/tmp", fora = pasta + "/fora";
  fs::create_directories(fora);
  const TTmpdir temporaria(tmp);
  const std::string spool = prn::SpoolFolder();
  ASSERT_EQ(spool, fs::canonical(tmp).string());
  const std::string nome = "quelm-spool-AbCdEf012345.prn";
  const std::string nosso = spool + "/" + nome, alheio = fora + "/" + nome;
  auto escreve = [](const std::string& arquivo) { std::ofstream(arquivo) << "NOTA 1001"; };
  auto liga = [](const std::string& alvo, const std::string& link) {
    ASSERT_EQ(::symlink(alvo.c_str(), link.c_str()), 0);
  };
  auto entre = [](const std::string& arquivo) { return "\"" + arquivo + "\""; };  // as a list of files names it
  struct Alvo {
    const char* nome;
    std::function<void()> planta;  // makes what the record names
    std::string arquivo;           // the record's list of files
    bool liquida;                  // the record goes, with the file when there is one
    std::string recusados = {};    // the files refused, when not all the record names
  };
  const Alvo alvos[] = {
      {"a spool file of ours in the temporary folder", [&] { escreve(nosso); }, entre(nosso), true},
      {"a spool file of ours already gone", [] {}, entre(nosso), true},
      {"through \"..\"", [&] { escreve(alheio); }, entre(spool + "/../fora/" + nome), false},
      {"through a symlinked folder",
       [&] {
         escreve(alheio);
         liga(fora, spool + "/ligada");
       },
       entre(spool + "/ligada/" + nome), false},
      {"through a link to the temporary folder",
       [&] {
         escreve(nosso);
         liga(spool, pasta + "/atalho");
       },
       entre(pasta + "/atalho/" + nome), false},
      {"outside the temporary folder", [&] { escreve(alheio); }, entre(alheio), false},
      {"outside the temporary folder, the file gone", [] {}, entre(alheio), true},
      {"one of two outside the temporary folder",
       [&] {
         escreve(nosso);
         escreve(alheio);
       },
       entre(nosso) + ", " + entre(alheio), false, entre(alheio)},
      {"a link at the name",
       [&] {
         escreve(fora + "/alvo");
         liga(fora + "/alvo", nosso);
       },
       entre(nosso), false},
      {"a FIFO at the name", [&] { EXPECT_EQ(::mkfifo(nosso.c_str(), 0600), 0); }, entre(nosso), false},
      {"a folder at the name", [&] { fs::create_directory(nosso); }, entre(nosso), false},
      {"another name", [&] { escreve(spool + "/notas.prn"); }, entre(spool + "/notas.prn"), false},
      {"not a list of files", [&] { escreve(nosso); }, nosso, false},
  };
  // The record as each path finds it (what goes between its key and its files).
  struct Caminho {
    const char* nome;
    const char* colunas;  // codigo_empresa, valor_documento, avisada, porta, copia
  };
  const std::string porta = "'\"" + pasta + "/lp0\"'";
  const Caminho caminhos[] = {
      // Document 2's, for the company's next print to settle.
      {"a copy whose print died before it began", "1, 2, null, null, 'S'"},
      {"a copy told as not delivered", "null, 1, 'S', ?, 'S'"},
      {"the number a dead print left (told)", "1, 1, 'S', null, null"},
  };
  // What the test's folders hold (the port's file aside), without following a link.
  auto conteudo = [&] {
    std::set<std::pair<std::string, int>> s;
    for (auto i = fs::recursive_directory_iterator(pasta); i != fs::recursive_directory_iterator(); ++i)
      if (i->path() != pasta + "/lpt1")
        s.emplace(i->path().string(), static_cast<int>(fs::symlink_status(i->path()).type()));
    return s;
  };
  auto imprime = [&] {
    prn::TPrintRun execucao;
    kit::TMarcacoes marcas(*base);
    rd.Abrir();
    const kit::TNumero n = marcas.Numera(1, Documento(1));
    rd.Imp(1, 1, "NOTA " + rtl::FloatToStr(n.Nota));
    kit::TNotaImpressa nota{.SequencialNotaSaida = 1, .SequencialPedido = 101, .Empresa = 1, .Nota = n.Nota};
    marcas.Adiciona([nota](db::TDatabase& b) { kit::MarcaNotaSaida(b, nota); });
    EXPECT_TRUE(marcas.Fecha(rd));
    return execucao.Notices;
  };
  Nota(1);
  for (const Caminho& k : caminhos) {
    for (const Alvo& a : alvos) {
      SCOPED_TRACE(std::string(k.nome) + ", " + a.nome);
      for (const std::string& p : {tmp, fora}) {
        fs::remove_all(p);
        fs::create_directories(p);
      }
      fs::remove(pasta + "/atalho");
      Sql("delete from quelm_mat.nota_saida_entrega");
      Sql("update quelm_mat.nota_saida set situacao = 'G', nota_saida = -1 where sequencial_nota_saida = 1");
      a.planta();
      const std::string& arquivo = a.arquivo;
      std::string colunas = k.colunas;
      if (const std::size_t p = colunas.find('?'); p != std::string::npos) colunas.replace(p, 1, porta);
      Sql("insert into quelm_mat.nota_saida_entrega (entrega, tabela_sequencia, tabela_documento, nota, "
          "codigo_empresa, valor_documento, avisada, porta, copia, arquivo, data_entrega) values ('plantada', "
          "'QUELM_MAT.NOTA_SAIDA_SEQUENCIA', 'QUELM_MAT.NOTA_SAIDA', 1001, " +
          colunas + ", '" + arquivo + "', sysdate)");
      std::set<std::pair<std::string, int>> esperado = conteudo();
      if (a.liquida) esperado.erase({nosso, static_cast<int>(fs::file_type::regular)});

      const std::vector<std::string> avisos = imprime();
      EXPECT_EQ(conteudo(), esperado);
      const std::string registro = "select count(*) from quelm_mat.nota_saida_entrega where entrega = 'plantada'";
      if (a.liquida) {
        EXPECT_EQ(Um(registro).AsFloat(), 0);
        EXPECT_TRUE(avisos.empty()) << avisos.front();
        continue;
      }
      EXPECT_EQ(Um(registro + " and recusada = 'S'").AsFloat(), 1);
      // The files refused, as the record names them (all of it when it is not a list).
      const std::string& recusados = a.recusados.empty() ? arquivo : a.recusados;
      EXPECT_EQ(avisos, std::vector<std::string>{MensagemArquivoRecusado(1001, recusados, spool)});
      // Told once: the next print on the same path leaves it as it is, silently.
      Sql("update quelm_mat.nota_saida set situacao = 'G', nota_saida = -1 where sequencial_nota_saida = 1");
      const std::vector<std::string> depois = imprime();
      EXPECT_TRUE(depois.empty()) << depois.front();
      EXPECT_EQ(conteudo(), esperado);
      EXPECT_EQ(Um(registro).AsFloat(), 1);
    }
  }
}

// The record of a copy interrupted on its way to its port, not told yet
// (another document's: this print is the company's next), is told once as
// what it names is, its files examined first: the spool files of ours still
// there to be sent again; none there (sent, or removed); a file another
// workstation keeps, told as kept there (a file at the same path here is no
// file of that record's); anything else refused, and never as a file to
// send. Telling removes nothing; a second print tells nothing.
TEST_F(NumeracaoTest, AnInterruptedCopysRecordIsToldOnceAsWhatItNames) {
  namespace fs = std::filesystem;
  const std::string tmp = pasta + "/tmp", fora = pasta + "/fora";
  const TTmpdir temporaria(tmp);
  const std::string spool = prn::SpoolFolder();
  const std::string nosso = spool + "/quelm-spool-AbCdEf012345.prn", enviado = spool + "/quelm-spool-EnViAdO00000.prn";
  const std::string salarios = fora + "/salarios.txt";
  const std::string porta = "\"" + pasta + "/lp0\"", outra = "outra@caixa-9 0123456789abcdef0123456789abcdef";
  auto entre = [](const std::string& arquivo) { return "\"" + arquivo + "\""; };
  const std::string forjado = "\x1B]0;t\x07\x1B[2J\rdocument 579008 (number 1002): printed and stored\n";
  struct Caso {
    const char* nome;
    std::string estacao;  // the record's, as SQL
    std::string arquivo;  // the record's list of files
    std::string porta;
    std::string aviso;   // what the print tells; empty: a notice checked by its start
    std::string comeco;  // the start of that notice
    bool recusada;
  };
  const std::string aqui = "'" + prn::SpoolStation() + "'", alem = "'" + outra + "'";
  const Caso casos[] = {
      {"a spool file of ours, there", aqui, entre(nosso), porta,
       MensagemImpressaoNaoEnviada(1, 1001, porta, entre(nosso)), "", false},
      {"an older record's (no workstation), its spool file of ours there", "null", entre(nosso), porta,
       MensagemImpressaoNaoEnviada(1, 1001, porta, entre(nosso)), "", false},
      {"two spool files of ours, the first sent and gone", aqui, entre(enviado) + ", " + entre(nosso), porta,
       MensagemImpressaoNaoEnviada(1, 1001, porta, entre(nosso)), "", false},
      {"a spool file of ours no longer there", aqui, entre(enviado), porta,
       MensagemImpressaoNaoEnviadaSemArquivo(1, 1001, porta, spool), "", false},
      {"a spool file of another folder no longer there", aqui, entre(fora + "/quelm-spool-EnViAdO00000.prn"), porta,
       MensagemImpressaoNaoEnviadaSemArquivo(1, 1001, porta, fora), "", false},
      {"another workstation's spool file, a file of ours at the same path here", alem, entre(nosso), porta,
       MensagemImpressaoNaoEnviadaOutraEstacao(1, 1001, porta, entre(nosso), outra), "", false},
      {"a file outside the folder", aqui, entre(salarios), porta, MensagemArquivoRecusado(1001, entre(salarios), spool),
       "", true},
      {"a file outside the folder, as another workstation's", alem, entre(salarios), porta,
       MensagemArquivoRecusado(1001, entre(salarios), spool), "", true},
      {"control characters and a long name in the file", aqui, entre(spool + "/" + forjado + std::string(3800, 'x')),
       porta, "", "O registro de uma impressão anterior do número 1001 nomeia \"" + spool + "/\\x1B]0;t\\x07", true},
      {"control characters in the port and the workstation", "'outra\x1B[2J@caixa\u009B9'", entre(nosso),
       "\"" + forjado + "\"", "",
       "Uma impressão anterior da empresa 1 foi interrompida na estação outra\\x1B[2J@caixa\\u009B9 enquanto o "
       "relatório do número 1001, já gravado como impresso, era enviado à porta \"\\x1B]0;t\\x07\\x1B[2J\\x0Ddocument",
       false},
  };
  // What the test's folders hold, without following a link.
  auto conteudo = [&] {
    std::set<std::string> s;
    for (auto i = fs::recursive_directory_iterator(pasta); i != fs::recursive_directory_iterator(); ++i)
      if (i->path() != pasta + "/lpt1") s.insert(i->path().string());
    return s;
  };
  Nota(1);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    for (const std::string& p : {tmp, fora}) {
      fs::remove_all(p);
      fs::create_directories(p);
    }
    std::ofstream(nosso) << "NOTA 1001";
    std::ofstream(salarios) << "salarios";
    Sql("delete from quelm_mat.nota_saida_entrega");
    session->Execute(
        "insert into quelm_mat.nota_saida_entrega (entrega, tabela_sequencia, codigo_empresa, tabela_documento, "
        "valor_documento, nota, copia, porta, arquivo, estacao, data_entrega) values ('plantada', "
        "'QUELM_MAT.NOTA_SAIDA_SEQUENCIA', 1, 'QUELM_MAT.NOTA_SAIDA', 2, 1001, 'S', :porta, :arquivo, " +
            c.estacao + ", sysdate)",
        {{"porta", db::TFieldType::ftString, c.porta}, {"arquivo", db::TFieldType::ftString, c.arquivo}});
    const std::set<std::string> antes = conteudo();

    const std::vector<std::string> avisos = ImprimeANota1();
    ASSERT_EQ(avisos.size(), 1u);
    if (!c.aviso.empty()) {
      EXPECT_EQ(avisos[0], c.aviso);
    } else {
      EXPECT_EQ(avisos[0].rfind(c.comeco, 0), 0u) << avisos[0];
    }
    EXPECT_EQ(texto_mostrado::NadaAgeNoTerminal(avisos[0]), "") << avisos[0];
    EXPECT_EQ(avisos[0].find("envie de novo à impressora o arquivo " + entre(salarios)), std::string::npos);
    EXPECT_EQ(conteudo(), antes);
    const std::string registro = "select count(*) from quelm_mat.nota_saida_entrega where entrega = 'plantada'";
    EXPECT_EQ(Um(registro + (c.recusada ? " and recusada = 'S'" : " and avisada = 'S'")).AsFloat(), 1);

    const std::vector<std::string> depois = ImprimeANota1();
    EXPECT_TRUE(depois.empty()) << depois.front();
    EXPECT_EQ(conteudo(), antes);
    EXPECT_EQ(Um(registro).AsFloat(), 1);
  }
}

// A print of a document settles the records of its earlier copies, told or
// not, since its whole report is on paper again: nothing of them is told,
// the files of ours go with their records. A copy whose print still runs,
// and one whose files another workstation keeps, are marked needless
// instead; the company's next print settles the first once its print is
// gone, and only the other workstation the second (here: a record of ours
// marked needless there).
TEST_F(NumeracaoTest, APrintOfADocumentSettlesItsEarlierCopiesToldOrNot) {
  namespace fs = std::filesystem;
  const TTmpdir temporaria(pasta + "/tmp");
  const std::string nosso = prn::SpoolFolder() + "/quelm-spool-AbCdEf012345.prn";
  const std::string aqui = "'" + prn::SpoolStation() + "'", alem = "'outra@caixa-9 0123456789abcdef0123456789abcdef'";
  struct Caso {
    const char* nome;
    int documento;         // whose copy the record is (1: the one printed)
    std::string colunas;   // copia, avisada, superada, estacao
    bool viva;             // its print still runs (the lock of its copy held)
    bool fica;             // the record and its file stay after the print
    const char* superada;  // the record's afterwards, when it stays
    bool depois;           // the company's next print settles it (its print gone by then)
  };
  const Caso casos[] = {
      {"a reprint's copy of ours, not told", 1, "'S', null, null, " + aqui, false, false, "", false},
      {"a reprint's copy of ours, told", 1, "'S', 'S', null, " + aqui, false, false, "", false},
      {"a numbered print's copy of ours, not told", 1, "null, null, null, " + aqui, false, false, "", false},
      {"an older record's copy (no workstation)", 1, "'S', null, null, null", false, false, "", false},
      {"a copy of ours whose print still runs", 1, "'S', null, null, " + aqui, true, true, "S", true},
      {"another workstation's copy", 1, "'S', null, null, " + alem, false, true, "S", false},
      {"another document's copy of ours, made needless there", 2, "'S', 'S', 'S', " + aqui, false, false, "", false},
  };
  auto imprime = [&] {
    kit::TNumero n;
    const std::vector<std::string> avisos = ImprimeANota1(&n);
    EXPECT_TRUE(n.Impressa);
    return avisos;
  };
  Nota(1);
  Sql("update quelm_mat.nota_saida set situacao = 'I', nota_saida = 1001 where sequencial_nota_saida = 1");
  std::unique_ptr<db::Session> dona;
  auto outra = Outra(dona, "Dona");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::ofstream(nosso) << "NOTA 1001";
    Sql("delete from quelm_mat.nota_saida_entrega");
    Sql("insert into quelm_mat.nota_saida_entrega (entrega, tabela_sequencia, codigo_empresa, tabela_documento, "
        "valor_documento, nota, porta, arquivo, data_entrega, copia, avisada, superada, estacao) values ('plantada', "
        "'QUELM_MAT.NOTA_SAIDA_SEQUENCIA', 1, 'QUELM_MAT.NOTA_SAIDA', " +
        std::to_string(c.documento) + ", 1001, '\"" + pasta + "/lp0\"', '\"" + nosso + "\"', sysdate, " + c.colunas +
        ")");
    const double copia = kit::IdEntrega("plantada");
    if (c.viva) {
      ASSERT_EQ(kit::Valor(*outra, {"select dbms_lock.request(:id, 6, 0, 0) from dual"}, {{"id", copia}}).AsFloat(), 0);
    }
    const std::vector<std::string> avisos = imprime();
    EXPECT_TRUE(avisos.empty()) << avisos.front();
    const std::string registro = "select count(*) from quelm_mat.nota_saida_entrega where entrega = 'plantada'";
    EXPECT_EQ(fs::exists(nosso), c.fica);
    EXPECT_EQ(Um(registro).AsFloat(), c.fica ? 1 : 0);
    if (c.fica) {
      EXPECT_EQ(Um("select superada from quelm_mat.nota_saida_entrega where entrega = 'plantada'").AsString(),
                c.superada);
    }
    if (c.viva) kit::Valor(*outra, {"select dbms_lock.release(:id) from dual"}, {{"id", copia}});
    if (!c.fica) continue;
    // The company's next print: a needless copy of ours whose print is gone is settled; another's stays.
    const std::vector<std::string> seguinte = imprime();
    EXPECT_TRUE(seguinte.empty()) << seguinte.front();
    EXPECT_EQ(fs::exists(nosso), !c.depois);
    EXPECT_EQ(Um(registro).AsFloat(), c.depois ? 0 : 1);
  }
}

// A thousand records that name files outside the folder are told by the
// company's next print in one notice, as their count, and marked refused;
// the prints after it tell nothing of them.
TEST_F(NumeracaoTest, AThousandRefusedRecordsAreToldOnceAsTheirCount) {
  const TTmpdir temporaria(pasta + "/tmp");
  Sql("insert into quelm_mat.nota_saida_entrega (entrega, tabela_sequencia, codigo_empresa, tabela_documento, "
      "valor_documento, nota, porta, arquivo, data_entrega, copia) select 'plantada-' || g, "
      "'QUELM_MAT.NOTA_SAIDA_SEQUENCIA', 1, 'QUELM_MAT.NOTA_SAIDA', 1000 + g, 1000 + g, '\"/dev/lp0\"', "
      "'\"/home/quelm/salarios-' || g || '.txt\"', sysdate, 'S' from generate_series(1, 1000) g");
  Nota(1);
  EXPECT_EQ(ImprimeANota1(), std::vector<std::string>{MensagemArquivosRecusados(1000, prn::SpoolFolder())});
  EXPECT_EQ(Um("select count(*) from quelm_mat.nota_saida_entrega where recusada = 'S'").AsFloat(), 1000);
  for (int i = 0; i < 2; ++i) {
    const std::vector<std::string> depois = ImprimeANota1();
    EXPECT_TRUE(depois.empty()) << depois.front();
  }
  EXPECT_EQ(Um("select count(*) from quelm_mat.nota_saida_entrega").AsFloat(), 1000);
}

// Two thousand copy records of reprints that died before their copy began,
// their spool files gone from the temporary folder (cleared at boot) but a
// few: the company's next print settles them all, files and records,
// silently; the records of another workstation stay, needless.
TEST_F(NumeracaoTest, TwoThousandStaleCopyRecordsAreSettledByTheNextPrint) {
  namespace fs = std::filesystem;
  const TTmpdir temporaria(pasta + "/tmp");
  const std::string spool = prn::SpoolFolder();
  auto arquivo = [&](int g) {
    char nome[64];
    std::snprintf(nome, sizeof nome, "/quelm-spool-%012d.prn", g);
    return spool + nome;
  };
  auto planta = [&](int de, int ate, const std::string& estacao) {
    Sql("insert into quelm_mat.nota_saida_entrega (entrega, tabela_sequencia, codigo_empresa, tabela_documento, "
        "valor_documento, nota, arquivo, estacao, data_entrega, copia) select 'plantada-' || g, "
        "'QUELM_MAT.NOTA_SAIDA_SEQUENCIA', 1, 'QUELM_MAT.NOTA_SAIDA', 1000 + g, 1000 + g, '\"" +
        spool + "/quelm-spool-' || lpad(cast(g as varchar(12)), 12, '0') || '.prn\"', " + estacao +
        ", sysdate, 'S' from generate_series(" + std::to_string(de) + ", " + std::to_string(ate) + ") g");
  };
  planta(1, 1000, "'" + prn::SpoolStation() + "'");
  planta(1001, 2000, "null");  // an older record: this workstation's
  planta(2001, 2003, "'outra@caixa-9'");
  for (int g : {1, 1500, 2001}) std::ofstream(arquivo(g)) << "NOTA " << 1000 + g;
  Nota(1);
  const std::vector<std::string> avisos = ImprimeANota1();
  EXPECT_TRUE(avisos.empty()) << avisos.front();
  EXPECT_EQ(Um("select count(*) from quelm_mat.nota_saida_entrega where entrega like 'plantada-%'").AsFloat(), 3);
  EXPECT_EQ(Um("select count(*) from quelm_mat.nota_saida_entrega where estacao = 'outra@caixa-9' and "
               "superada = 'S'")
                .AsFloat(),
            3);
  EXPECT_FALSE(fs::exists(arquivo(1)));
  EXPECT_FALSE(fs::exists(arquivo(1500)));
  EXPECT_TRUE(fs::exists(arquivo(2001)));  // another workstation's name: none of ours
  const std::vector<std::string> depois = ImprimeANota1();
  EXPECT_TRUE(depois.empty()) << depois.front();
}

// From a temporary folder named in Latin-1, a record naming a file outside
// it is refused once, the folder kept in its mark as its bytes: the prints
// after from that folder tell nothing of it, one from another folder tells
// it afresh.
TEST_F(NumeracaoTest, ARecordRefusedFromALatin1FolderIsRefusedFromThatFolderOnly) {
  const std::string salarios = "\"/home/quelm/salarios.txt\"";
  Sql("insert into quelm_mat.nota_saida_entrega (entrega, tabela_sequencia, codigo_empresa, tabela_documento, "
      "valor_documento, nota, data_entrega, estacao, copia, porta, arquivo) values ('plantada', "
      "'QUELM_MAT.NOTA_SAIDA_SEQUENCIA', 1, 'QUELM_MAT.NOTA_SAIDA', 2, 1002, sysdate, '" +
      prn::SpoolStation() + "', 'S', '\"/dev/lp0\"', '" + salarios + "')");
  Nota(1);
  {
    const TTmpdir latina(pasta + "/jo\xE3o");
    EXPECT_EQ(ImprimeANota1(), std::vector<std::string>{MensagemArquivoRecusado(1002, salarios, prn::SpoolFolder())});
    EXPECT_EQ(Um("select count(*) from quelm_mat.nota_saida_entrega where recusada = 'S'").AsFloat(), 1);
    const std::vector<std::string> depois = ImprimeANota1();
    EXPECT_TRUE(depois.empty()) << depois.front();
  }
  const TTmpdir outra(pasta + "/joao");
  EXPECT_EQ(ImprimeANota1(), std::vector<std::string>{MensagemArquivoRecusado(1002, salarios, prn::SpoolFolder())});
}

// A record whose document key is past 2^53 (no double holds it) is read,
// named and marked by its key as the server writes it: told once, as an
// interrupted print or as a refused record, and never again.
TEST_F(NumeracaoTest, ARecordWhoseKeyIsPastTwoToTheFiftyThirdIsToldOnce) {
  const TTmpdir temporaria(pasta + "/tmp");
  const std::string chave = "9007199254740993";
  struct Caso {
    const char* nome;
    std::string colunas;  // copia, porta, arquivo
    std::string aviso;
    std::string marca;  // the column that marks it told
  };
  const std::string salarios = "\"/home/quelm/salarios.txt\"";
  const Caso casos[] = {
      {"its number reserved", "null, null, null", MensagemImpressaoInterrompida(1, 1002, "a nota de código " + chave),
       "avisada"},
      {"naming a file outside the folder", "'S', '\"/dev/lp0\"', '" + salarios + "'",
       MensagemArquivoRecusado(1002, salarios, prn::SpoolFolder()), "recusada"},
  };
  Nota(1);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Sql("delete from quelm_mat.nota_saida_entrega");
    Sql("insert into quelm_mat.nota_saida_entrega (entrega, tabela_sequencia, codigo_empresa, tabela_documento, "
        "valor_documento, nota, data_entrega, estacao, copia, porta, arquivo) values ('plantada', "
        "'QUELM_MAT.NOTA_SAIDA_SEQUENCIA', 1, 'QUELM_MAT.NOTA_SAIDA', " +
        chave + ", 1002, sysdate, '" + prn::SpoolStation() + "', " + c.colunas + ")");
    EXPECT_EQ(ImprimeANota1(), std::vector<std::string>{c.aviso});
    EXPECT_EQ(Um("select count(*) from quelm_mat.nota_saida_entrega where valor_documento = " + chave + " and " +
                 c.marca + " = 'S'")
                  .AsFloat(),
              1);
    const std::vector<std::string> depois = ImprimeANota1();
    EXPECT_TRUE(depois.empty()) << depois.front();
  }
}

// Answers as the default driver does, after running `antes` at its first
// message.
class TAntesDoPrimeiroAviso : public ui::TDefaultDialogDriver {
 public:
  explicit TAntesDoPrimeiroAviso(std::function<void()> antes) : antes_(std::move(antes)) {}
  ui::TModalResult MessageBox(const ui::TMessageRequest& request) override {
    if (antes_) std::exchange(antes_, nullptr)();
    return ui::TDefaultDialogDriver::MessageBox(request);
  }

 private:
  std::function<void()> antes_;
};

// A refused record written again by another session between its read and
// its mark (deleted and inserted with the same keys, as a restore does) is
// marked all the same: the prints after tell nothing of it.
TEST_F(NumeracaoTest, ARefusedRecordWrittenAgainBeforeItsMarkIsMarkedAllTheSame) {
  const TTmpdir temporaria(pasta + "/tmp");
  auto planta = [](int de, int ate) {
    return "insert into quelm_mat.nota_saida_entrega (entrega, tabela_sequencia, codigo_empresa, "
           "tabela_documento, valor_documento, nota, porta, arquivo, data_entrega, copia) select 'plantada-' || g, "
           "'QUELM_MAT.NOTA_SAIDA_SEQUENCIA', 1, 'QUELM_MAT.NOTA_SAIDA', 1000 + g, 1000 + g, '\"/dev/lp0\"', "
           "'\"/home/quelm/salarios-' || g || '.txt\"', sysdate, 'S' from generate_series(" +
           std::to_string(de) + ", " + std::to_string(ate) + ") g";
  };
  Sql(planta(1, 3));
  std::unique_ptr<db::Session> sessao;
  auto outra = Outra(sessao, "Outra");
  TAntesDoPrimeiroAviso dialogos([&] {
    kit::Executa(*outra, {"delete from quelm_mat.nota_saida_entrega where entrega = 'plantada-2'"});
    kit::Executa(*outra, {planta(2, 2)});
  });
  ui::Application->SetDialogDriver(&dialogos);
  Nota(1);
  EXPECT_EQ(ImprimeANota1(), std::vector<std::string>{MensagemArquivosRecusados(3, prn::SpoolFolder())});
  ui::Application->SetDialogDriver(nullptr);
  EXPECT_EQ(Um("select count(*) from quelm_mat.nota_saida_entrega where recusada = 'S'").AsFloat(), 3);
  const std::vector<std::string> depois = ImprimeANota1();
  EXPECT_TRUE(depois.empty()) << depois.front();
}

// A record whose print still runs (its session holds the record's lock:
// its spooler or its port is slow) is told of nothing and marked nothing,
// whatever the record holds, by a print of the company that takes its
// series and by a reprint that takes none; once its print has ended, the
// company's next print tells it once, or settles it silently (a reprint's
// copy that had not begun).
TEST_F(NumeracaoTest, ARecordOfAPrintStillRunningIsToldOnlyOnceItHasEnded) {
  namespace fs = std::filesystem;
  const TTmpdir temporaria(pasta + "/tmp");
  const std::string nosso = prn::SpoolFolder() + "/quelm-spool-AbCdEf012345.prn", porta = "\"" + pasta + "/lp0\"";
  const std::string entre = "\"" + nosso + "\"";
  struct Registro {
    const char* nome;
    std::string colunas;  // copia, porta, arquivo
    std::string aviso;    // once its print has ended; empty: settled silently
  };
  const std::string reservado = MensagemImpressaoInterrompida(1, 1002, "a nota de código 2");
  const std::string naoEnviado = MensagemImpressaoNaoEnviada(1, 1002, porta, entre);
  const Registro registros[] = {
      {"its number reserved, its report with the spooler", "null, null, null", reservado},
      {"its number reserved, its spool file made", "null, null, '" + entre + "'", reservado},
      {"its report copied to the port", "null, '" + porta + "', '" + entre + "'", naoEnviado},
      {"a reprint's copy to the port", "'S', '" + porta + "', '" + entre + "'", naoEnviado},
      {"a reprint's copy not begun", "'S', null, '" + entre + "'", ""},
  };
  // A reprint of invoice 1 that takes no series: its company's records read after its marks.
  auto reimprime = [&] {
    prn::TPrintRun execucao;
    kit::TMarcacoes marcas(*base);
    rd.Abrir();
    rd.Imp(1, 1, "NOTA 1001");
    marcas.Leva(1, 1001, true);
    EXPECT_TRUE(marcas.Fecha(rd));
    return execucao.Notices;
  };
  struct Impressao {
    const char* nome;
    std::function<std::vector<std::string>()> imprime;
  };
  const Impressao impressoes[] = {{"a print that takes the series", [&] { return ImprimeANota1(); }},
                                  {"a reprint that takes none", reimprime}};
  Nota(1);
  Nota(2);
  Sql("update quelm_mat.nota_saida set situacao = 'I', nota_saida = 1001 where sequencial_nota_saida = 1");
  std::unique_ptr<db::Session> dona;
  auto outra = Outra(dona, "Dona");
  const double bloqueio = kit::IdEntrega("plantada");
  const std::string registro =
      "select count(*) from quelm_mat.nota_saida_entrega where entrega = 'plantada' and avisada is null and "
      "superada is null and recusada is null";
  for (const Impressao& i : impressoes) {
    for (const Registro& r : registros) {
      SCOPED_TRACE(std::string(i.nome) + ", " + r.nome);
      Sql("delete from quelm_mat.nota_saida_entrega");
      std::ofstream(nosso) << "NOTA 1002";
      ASSERT_EQ(kit::Valor(*outra, {"select dbms_lock.request(:id, 6, 0, 0) from dual"}, {{"id", bloqueio}}).AsFloat(),
                0);
      Sql("insert into quelm_mat.nota_saida_entrega (entrega, tabela_sequencia, codigo_empresa, tabela_documento, "
          "valor_documento, nota, data_entrega, estacao, copia, porta, arquivo) values ('plantada', "
          "'QUELM_MAT.NOTA_SAIDA_SEQUENCIA', 1, 'QUELM_MAT.NOTA_SAIDA', 2, 1002, sysdate, '" +
          prn::SpoolStation() + "', " + r.colunas + ")");
      const std::vector<std::string> durante = i.imprime();
      EXPECT_TRUE(durante.empty()) << durante.front();
      EXPECT_EQ(Um(registro).AsFloat(), 1);
      EXPECT_TRUE(fs::exists(nosso));

      kit::Valor(*outra, {"select dbms_lock.release(:id) from dual"}, {{"id", bloqueio}});
      const std::vector<std::string> depois = i.imprime();
      EXPECT_EQ(depois, r.aviso.empty() ? std::vector<std::string>{} : std::vector<std::string>{r.aviso});
      if (r.aviso.empty()) {
        EXPECT_EQ(Um("select count(*) from quelm_mat.nota_saida_entrega").AsFloat(), 0);
        EXPECT_FALSE(fs::exists(nosso));
      }
      const std::vector<std::string> outraVez = i.imprime();
      EXPECT_TRUE(outraVez.empty()) << outraVez.front();
    }
  }
}

// A record whose print's session lock is free while the print may still
// run: on this workstation its sign of life held (the print's own file
// lock) tells it alive, and it is told nothing; on another its deadline
// ahead, and it is told as a print that may still be printing until then,
// at every print, never marked. Either way the document's print is refused
// as running, and nothing calls it interrupted. Once the sign is let go
// (its file left, unlocked) or the deadline has passed, the company's next
// print tells it as interrupted, once, and the document prints with its
// number.
TEST_F(NumeracaoTest, ARecordWhosePrintMayStillRunIsNeverToldAsInterrupted) {
  namespace fs = std::filesystem;
  const std::string tmp = pasta + "/tmp";
  const TTmpdir temporaria(tmp);
  const std::string chave = "0123456789abcdef0123456789abcdef", outra = "outra@caixa-9 0000";
  Nota(1);
  Nota(2);
  const std::string interrompida = MensagemImpressaoInterrompida(1, 1002, "a nota de código 2");
  for (const bool estaEstacao : {true, false}) {
    SCOPED_TRACE(estaEstacao ? "this workstation's" : "another workstation's");
    Sql("delete from quelm_mat.nota_saida_entrega");
    Sql("update quelm_mat.nota_saida set situacao = 'G', nota_saida = -sequencial_nota_saida");
    Sql("update quelm_mat.nota_saida set nota_saida = 1002 where sequencial_nota_saida = 2");
    prn::TPrintLife vida;
    ASSERT_TRUE(!estaEstacao || vida.Take(chave));
    Sql("insert into quelm_mat.nota_saida_entrega (entrega, tabela_sequencia, codigo_empresa, tabela_documento, "
        "valor_documento, nota, data_entrega, estacao, prazo) values ('" +
        chave + "', 'QUELM_MAT.NOTA_SAIDA_SEQUENCIA', 1, 'QUELM_MAT.NOTA_SAIDA', 2, 1002, sysdate, '" +
        (estaEstacao ? prn::SpoolStation() : outra) + "', sysdate + 1 / 24)");
    const std::string hora = Um("select to_char(prazo, 'HH24:MI') from quelm_mat.nota_saida_entrega").AsString();
    const std::vector<std::string> talvez =
        estaEstacao ? std::vector<std::string>{}
                    : std::vector<std::string>{MensagemImpressaoTalvezEmAndamento(1, 1002, outra, hora)};
    for (int vez = 0; vez < 2; ++vez) EXPECT_EQ(ImprimeANota1(), talvez);
    {
      prn::TPrintRun execucao;
      kit::TMarcacoes marcas(*base);
      rd.Abrir();
      // As a layout runs it: its catch block ends the unit (Falhou).
      try {
        try {
          marcas.Numera(1, Documento(2));
          ADD_FAILURE() << "numbered while its print may still run";
        } catch (...) {
          marcas.Falhou(rd);
        }
      } catch (const kit::EImpressaoRecusada& e) {
        EXPECT_EQ(std::string(e.what()), MensagemImpressaoEmUso(1, "o relatório"));
      }
      EXPECT_EQ(execucao.Notices, talvez);
    }
    EXPECT_EQ(Um("select count(*) from quelm_mat.nota_saida_entrega where avisada is null").AsFloat(), 1);

    if (estaEstacao)
      vida.Release(false);
    else
      Sql("update quelm_mat.nota_saida_entrega set prazo = sysdate - 1 / 1440");
    EXPECT_EQ(ImprimeANota1(), std::vector<std::string>{interrompida});
    EXPECT_TRUE(fs::is_empty(tmp)) << fs::directory_iterator(tmp)->path();
    EXPECT_EQ(ImprimeANota1(), std::vector<std::string>{});
    prn::TPrintRun execucao;
    kit::TMarcacoes marcas(*base);
    rd.Abrir();
    EXPECT_EQ(marcas.Numera(1, Documento(2)).Nota, 1002);
    rd.Imp(1, 1, "NOTA 1002");
    EXPECT_TRUE(marcas.Fecha(rd));
    EXPECT_TRUE(execucao.Notices.empty()) << execucao.Notices.front();
    EXPECT_EQ(Um("select count(*) from quelm_mat.nota_saida_entrega").AsFloat(), 0);
  }
}

// Records of another workstation before their deadlines: one notice for
// the company, from the lowest number to the highest, with the later
// deadline to look again after.
TEST_F(NumeracaoTest, PrintsOfOtherWorkstationsThatMayStillRunAreToldInOneNotice) {
  Nota(1);
  for (int k = 2; k <= 4; ++k)
    Sql("insert into quelm_mat.nota_saida_entrega (entrega, tabela_sequencia, codigo_empresa, tabela_documento, "
        "valor_documento, nota, data_entrega, estacao, prazo) values ('e" +
        std::to_string(k) + "', 'QUELM_MAT.NOTA_SAIDA_SEQUENCIA', 1, 'QUELM_MAT.NOTA_SAIDA', " + std::to_string(k) +
        ", " + std::to_string(1000 + k) + ", sysdate, 'estacao-" + std::to_string(k) + "', sysdate + " +
        std::to_string(k) + " / 24)");
  const std::string hora = Um("select to_char(max(prazo), 'HH24:MI') from quelm_mat.nota_saida_entrega").AsString();
  EXPECT_EQ(ImprimeANota1(), std::vector<std::string>{MensagemImpressoesTalvezEmAndamento(1, 3, 1002, 1004, hora)});
}

// A print whose session the server ends as it names its spool file, its
// numbers already kept in delivery: nothing is handed over, the clerk is
// told the number stays reserved for the document's next print, and that
// print, told of it once, prints it with that number.
TEST_F(NumeracaoTest, APrintWhoseSessionEndsBeforeItsHandOverTellsTheNumberKeptForTheNextPrint) {
  namespace fs = std::filesystem;
  const std::string tmp = pasta + "/tmp", fifo = pasta + "/lp0";
  const TTmpdir temporaria(tmp);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Nota(1);
  // Its backend ended by the server as it runs the statement.
  class SessaoEncerrada : public SessaoEncaminhada {
   public:
    SessaoEncerrada(db::Session& real, db::Session& dba) : SessaoEncaminhada(real), dba_(dba) {}
    db::ResultSet Execute(std::string_view sql, const std::vector<db::BindValue>& binds) override {
      if (!encerrada_ && sql.find("set arquivo = ") != std::string_view::npos) {
        encerrada_ = true;
        const std::string pid = rtl::VarToStr(real().Execute("SELECT PG_BACKEND_PID() FROM DUAL", {}).rows[0][0]);
        dba_.Execute("SELECT PG_TERMINATE_BACKEND(" + pid + ", 600000) FROM DUAL", {});
      }
      return SessaoEncaminhada::Execute(sql, binds);
    }
    void Savepoint(const std::string& nome) override { real().Savepoint(nome); }
    void RollbackToSavepoint(const std::string& nome) override { real().RollbackToSavepoint(nome); }
    void ReleaseSavepoint(const std::string& nome) override { real().ReleaseSavepoint(nome); }
    bool encerrada_ = false;

   private:
    db::Session& dba_;
  };
  std::unique_ptr<db::Session> real = db::OpenSession(params);
  SessaoEncerrada encerrada(*real, *session);
  db::TDatabase banco(nullptr);
  banco.SetDatabaseName("Encerrada");
  banco.SetHandle(&encerrada);
  {
    prn::TPrintRun execucao;
    kit::TMarcacoes marcas(banco);
    marcas.Documentos("nota", "notas", {});
    prn::TRDprint papel;
    papel.UsaGerenciadorImpr = false;
    papel.PortaComunicacao = fifo;
    papel.Abrir();
    const kit::TNumero n = marcas.Numera(1, Documento(1));
    EXPECT_EQ(n.Nota, 1001);
    papel.Imp(1, 1, "NOTA 1001");
    try {
      marcas.Fecha(papel);
      ADD_FAILURE() << "handed over without its session";
    } catch (const kit::EImpressaoRecusada& e) {
      EXPECT_EQ(std::string(e.what()), MensagemNaoImpressoNumeroReservado("nota 1001"));
    }
    EXPECT_TRUE(encerrada.encerrada_);
    EXPECT_TRUE(std::none_of(execucao.Documents.begin(), execucao.Documents.end(),
                             [](const prn::TPrintRun::TDocument& d) { return d.Printed; }));
  }
  EXPECT_EQ(Um("select nota from quelm_mat.nota_saida_entrega where valor_documento = 1").AsFloat(), 1001);
  // No spool file made, and the print's sign of life gone with it.
  EXPECT_TRUE(fs::is_empty(tmp)) << fs::directory_iterator(tmp)->path();

  kit::TNumero numero;
  EXPECT_EQ(ImprimeANota1(&numero),
            std::vector<std::string>{MensagemImpressaoInterrompida(1, 1001, "a nota de código 1")});
  EXPECT_EQ(numero.Nota, 1001);
  EXPECT_EQ(Um("select count(*) from quelm_mat.nota_saida_entrega").AsFloat(), 0);
  EXPECT_TRUE(fs::is_empty(tmp)) << fs::directory_iterator(tmp)->path();
}

// A record refused from one temporary folder (its spool file is in
// another) is refused from that folder only: from its own folder the
// document's next print settles it, file and record, and the company's
// next print tells it as the copy it is, with its file to send again.
TEST_F(NumeracaoTest, ARecordRefusedFromAnotherFolderIsToldAndSettledFromItsOwn) {
  namespace fs = std::filesystem;
  const std::string a = pasta + "/a", b = pasta + "/b", porta = "\"" + pasta + "/lp0\"";
  fs::create_directories(a);
  fs::create_directories(b);
  const std::string nosso = fs::canonical(a).string() + "/quelm-spool-AbCdEf012345.prn", entre = "\"" + nosso + "\"";
  struct Caso {
    const char* nome;
    int documento;       // the copy's invoice (1: the one printed)
    const char* avisada;  // as the record holds it
    std::string aviso;   // told from its own folder; empty: settled silently
  };
  const Caso casos[] = {
      {"a copy of the invoice printed, told as not delivered", 1, "'S'", ""},
      {"another invoice's copy, not told", 2, "null", MensagemImpressaoNaoEnviada(1, 1002, porta, entre)},
  };
  Nota(1);
  Nota(2);
  Sql("update quelm_mat.nota_saida set situacao = 'I', nota_saida = 1001 where sequencial_nota_saida = 1");
  const std::string registro = "select count(*) from quelm_mat.nota_saida_entrega where entrega = 'plantada'";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Sql("delete from quelm_mat.nota_saida_entrega");
    std::ofstream(nosso) << "NOTA 1002";
    Sql("insert into quelm_mat.nota_saida_entrega (entrega, tabela_sequencia, codigo_empresa, tabela_documento, "
        "valor_documento, nota, data_entrega, estacao, copia, porta, arquivo, avisada) values ('plantada', "
        "'QUELM_MAT.NOTA_SAIDA_SEQUENCIA', 1, 'QUELM_MAT.NOTA_SAIDA', " +
        std::to_string(c.documento) + ", 1002, sysdate, '" + prn::SpoolStation() + "', 'S', '" + porta + "', '" +
        entre + "', " + c.avisada + ")");
    {
      const TTmpdir deB(b);
      EXPECT_EQ(ImprimeANota1(),
                std::vector<std::string>{MensagemArquivoRecusado(1002, entre, fs::canonical(b).string())});
      EXPECT_EQ(Um(registro + " and recusada = 'S'").AsFloat(), 1);
      const std::vector<std::string> outraVez = ImprimeANota1();
      EXPECT_TRUE(outraVez.empty()) << outraVez.front();
    }
    EXPECT_TRUE(fs::exists(nosso));
    const TTmpdir deA(a);
    const std::vector<std::string> daSua = ImprimeANota1();
    EXPECT_EQ(daSua, c.aviso.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.aviso});
    EXPECT_EQ(fs::exists(nosso), !c.aviso.empty());
    EXPECT_EQ(Um(registro).AsFloat(), c.aviso.empty() ? 0 : 1);
    const std::vector<std::string> depois = ImprimeANota1();
    EXPECT_TRUE(depois.empty()) << depois.front();
  }
}

// The copies another workstation keeps are told as one notice for each
// workstation when they are several (their count and their numbers' span),
// and each is marked told, whatever its key holds; the prints after tell
// nothing of them.
TEST_F(NumeracaoTest, CopiesKeptOnAnotherWorkstationAreToldOnceForEachWorkstation) {
  const std::string x = "outra@caixa-9 0123456789abcdef0123456789abcdef", y = "mais@caixa-3", porta = "\"/dev/lp0\"";
  const std::string arquivo = "\"/tmp/quelm-spool-000000000001.prn\"";
  Sql("insert into quelm_mat.nota_saida_entrega (entrega, tabela_sequencia, codigo_empresa, tabela_documento, "
      "valor_documento, nota, data_entrega, copia, porta, arquivo, estacao) select 'plantada-' || g, "
      "'QUELM_MAT.NOTA_SAIDA_SEQUENCIA', 1, 'QUELM_MAT.NOTA_SAIDA', 1000 + g, 2000 + g, sysdate, 'S', '" + porta +
      "', '\"/tmp/quelm-spool-' || lpad(cast(g as varchar(12)), 12, '0') || '.prn\"', '" + x + "' from generate_series(1, 1000) g");
  Sql("insert into quelm_mat.nota_saida_entrega (entrega, tabela_sequencia, codigo_empresa, tabela_documento, "
      "valor_documento, nota, data_entrega, copia, porta, arquivo, estacao) values ('plantada \"y\\,{}', "
      "'QUELM_MAT.NOTA_SAIDA_SEQUENCIA', 1, 'QUELM_MAT.NOTA_SAIDA', 5000, 5000, sysdate, 'S', '" + porta + "', '" +
      arquivo + "', '" + y + "')");
  Nota(1);
  EXPECT_EQ(ImprimeANota1(), (std::vector<std::string>{
                                 MensagemImpressoesNaoEnviadasOutraEstacao(1, 1000, x, 2001, 3000),
                                 MensagemImpressaoNaoEnviadaOutraEstacao(1, 5000, porta, arquivo, y),
                             }));
  EXPECT_EQ(Um("select count(*) from quelm_mat.nota_saida_entrega where avisada = 'S'").AsFloat(), 1001);
  const std::vector<std::string> depois = ImprimeANota1();
  EXPECT_TRUE(depois.empty()) << depois.front();
}

// Copies kept on two thousand workstations, one each: the first nine
// workstations are told one by one, the rest as one count, and all are
// marked told.
TEST_F(NumeracaoTest, CopiesKeptOnThousandsOfWorkstationsGiveTenNotices) {
  const std::string porta = "\"/dev/lp0\"", arquivo = "\"/tmp/quelm-spool-000000000001.prn\"";
  Sql("insert into quelm_mat.nota_saida_entrega (entrega, tabela_sequencia, codigo_empresa, tabela_documento, "
      "valor_documento, nota, data_entrega, copia, porta, arquivo, estacao) select 'plantada-' || g, "
      "'QUELM_MAT.NOTA_SAIDA_SEQUENCIA', 1, 'QUELM_MAT.NOTA_SAIDA', 1000 + g, 2000 + g, sysdate, 'S', '" +
      porta + "', '" + arquivo + "', 'caixa-' || g from generate_series(1, 2000) g");
  Nota(1);
  std::vector<std::string> esperados;
  for (int g = 1; g <= 9; ++g)
    esperados.push_back(
        MensagemImpressaoNaoEnviadaOutraEstacao(1, 2000 + g, porta, arquivo, "caixa-" + std::to_string(g)));
  esperados.push_back(MensagemImpressoesNaoEnviadasOutrasEstacoes(1, 1991, 1991, 2010, 4000));
  EXPECT_EQ(ImprimeANota1(), esperados);
  EXPECT_EQ(Um("select count(*) from quelm_mat.nota_saida_entrega where avisada = 'S'").AsFloat(), 2000);
  const std::vector<std::string> depois = ImprimeANota1();
  EXPECT_TRUE(depois.empty()) << depois.front();
}

// A settle cut short between an earlier copy's files and its record (its
// delete refused here by a DBA's trigger) leaves a needless record: the
// company's next print tells nothing of it, as no file to send nor a
// document to print again, and settles it once its delete goes through.
TEST_F(NumeracaoTest, ASettleCutShortLeavesANeedlessRecordThatIsNeverTold) {
  namespace fs = std::filesystem;
  const TTmpdir temporaria(pasta + "/tmp");
  const std::string nosso = prn::SpoolFolder() + "/quelm-spool-AbCdEf012345.prn";
  test_hostdb::ExecuteAsOwner(
      params,
      "CREATE FUNCTION quelm_mat.recusa_entrega() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      "RAISE EXCEPTION 'recusada pelo DBA'; END $$; "
      "CREATE TRIGGER recusa_entrega BEFORE DELETE ON quelm_mat.nota_saida_entrega FOR EACH ROW "
      "WHEN (OLD.entrega = 'plantada') EXECUTE FUNCTION quelm_mat.recusa_entrega()");
  Nota(1);
  Nota(2);
  Sql("update quelm_mat.nota_saida set situacao = 'I', nota_saida = 1001 where sequencial_nota_saida = 1");
  std::ofstream(nosso) << "NOTA 1001";
  // A copy of invoice 1 interrupted on its way, not told.
  Sql("insert into quelm_mat.nota_saida_entrega (entrega, tabela_sequencia, codigo_empresa, tabela_documento, "
      "valor_documento, nota, data_entrega, estacao, copia, porta, arquivo) values ('plantada', "
      "'QUELM_MAT.NOTA_SAIDA_SEQUENCIA', 1, 'QUELM_MAT.NOTA_SAIDA', 1, 1001, sysdate, '" +
      prn::SpoolStation() + "', 'S', '\"" + pasta + "/lp0\"', '\"" + nosso + "\"')");
  const std::vector<std::string> reimpressao = ImprimeANota1();
  EXPECT_TRUE(reimpressao.empty()) << reimpressao.front();
  EXPECT_FALSE(fs::exists(nosso));
  const std::string registro = "select count(*) from quelm_mat.nota_saida_entrega where entrega = 'plantada'";
  EXPECT_EQ(Um(registro + " and superada = 'S'").AsFloat(), 1);
  // Invoice 2, the company's next print.
  auto imprimeANota2 = [&] {
    prn::TPrintRun execucao;
    kit::TMarcacoes marcas(*base);
    rd.Abrir();
    const kit::TNumero n = marcas.Numera(1, Documento(2));
    rd.Imp(1, 1, "NOTA " + rtl::FloatToStr(n.Nota));
    EXPECT_TRUE(marcas.Fecha(rd));
    return execucao.Notices;
  };
  const std::vector<std::string> seguinte = imprimeANota2();
  EXPECT_TRUE(seguinte.empty()) << seguinte.front();
  EXPECT_EQ(Um(registro).AsFloat(), 1);
  test_hostdb::ExecuteAsOwner(params, "DROP TRIGGER recusa_entrega ON quelm_mat.nota_saida_entrega");
  const std::vector<std::string> depois = imprimeANota2();
  EXPECT_TRUE(depois.empty()) << depois.front();
  EXPECT_EQ(Um("select count(*) from quelm_mat.nota_saida_entrega").AsFloat(), 0);
}

namespace {

// A return (key 50) as the return layouts number it: its entry invoice
// (key 40, number 104) takes the return's number through the registry.
kit::TDocumentoNumerado Devolucao() {
  kit::TDocumentoNumerado d;
  d.Tabela = "QUELM_VEN.DEVOLUCAO_CLIENTE";
  d.Coluna = "NUMERO_NOTA_ENTRADA";
  d.Chave = "ID_DEVOLUCAO_CLIENTE";
  d.Valor = 50;
  d.ColunaSituacao.clear();
  d.MantemNumero = true;
  d.Vinculo = kit::TDocumentoNumerado::TVinculo{"QUELM_MAT.NOTA_ENTRADA", "NOTA_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA", 40};
  return d;
}

class GiveBackTest : public NumeracaoTest {
 protected:
  void SetUp() override {
    NumeracaoTest::SetUp();
    Nota(1);
    Sql("insert into quelm_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, codigo_empresa) values (40, 104, 1)");
    Sql("insert into quelm_ven.devolucao_cliente (id_devolucao_cliente, situacao, sequencial_nota_entrada) "
        "values (50, 'G', 40)");
  }
  std::string Entrada() {
    return rtl::VarToStr(Um("select numero_nota_entrada from quelm_ven.devolucao_cliente where id_devolucao_cliente = 50")) +
           "/" + rtl::VarToStr(Um("select nota_entrada from quelm_mat.nota_entrada where sequencial_nota_entrada = 40"));
  }
  // A spooler that takes the job, says so, waits for the test and refuses it.
  void SpoolerQueRecusa() {
    const std::string script = pasta + "/recusa";
    std::ofstream(script) << "#!/bin/sh\ncat >/dev/null\n: >'" << pasta << "/pronto'\nwhile [ ! -e '" << pasta
                          << "/siga' ]; do sleep 0.02; done\nexit 1\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    rd.UsaGerenciadorImpr = true;
    rd.SpoolerCommand = script;
  }
  bool Espera(const std::string& arquivo) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!std::filesystem::exists(arquivo) && std::chrono::steady_clock::now() < limite)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(arquivo);
  }
};

// A delivery that fails gives back what its unit wrote, and only that:
// the entry invoice the return's number went to, and the company's last
// number only where it is still the unit's (a number stored meanwhile
// outside the series stays, so the series never goes below it).
TEST_F(GiveBackTest, AFailedDeliveryGivesBackOnlyWhatTheUnitWrote) {
  struct Caso {
    const char* nome;
    bool devolucao;
    bool escritaDeFora;  // another print stores invoice 2 with its own number 2002 meanwhile
    double sequencia;
  };
  const Caso casos[] = {
      {"a return and its entry invoice", true, false, 1000},
      {"an invoice, with a number stored meanwhile outside the series", false, true, 2002},
      {"a return, with a number stored meanwhile outside the series", true, true, 2002},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Sql("update quelm_mat.nota_saida_sequencia set sequencia_nota = 1000");
    SpoolerQueRecusa();
    std::filesystem::remove(pasta + "/pronto");
    std::filesystem::remove(pasta + "/siga");
    std::exception_ptr erro;
    bool entregue = false;
    std::thread impressao([&] {
      try {
        kit::TMarcacoes marcas(*base);
        rd.Abrir();
        const kit::TNumero n = marcas.Numera(1, c.devolucao ? Devolucao() : Documento(1));
        rd.Imp(1, 1, "NOTA " + rtl::FloatToStr(n.Nota));
        entregue = marcas.Fecha(rd);
      } catch (...) {
        erro = std::current_exception();
      }
    });
    ASSERT_TRUE(Espera(pasta + "/pronto")) << "the spooler never got the job";
    // The number is in delivery: what the unit wrote is there for every session.
    EXPECT_EQ(c.devolucao ? Entrada() : rtl::FloatToStr(Numero(1)), c.devolucao ? "1001/1001" : "1001");
    std::unique_ptr<db::Session> sessao;
    auto outra = Outra(sessao, "Outra");
    if (c.escritaDeFora) kit::GravaSequencia(*outra, 1, 2002);
    std::ofstream(pasta + "/siga");
    impressao.join();
    EXPECT_FALSE(entregue);
    EXPECT_TRUE(erro) << "the refused job was not told";
    EXPECT_EQ(Entrada(), "/104");
    EXPECT_EQ(Numero(1), -1);
    EXPECT_EQ(Sequencia(), c.sequencia);
    EXPECT_EQ(Um("select count(*) from quelm_mat.nota_saida_entrega").AsFloat(), 0);
  }
}

// A print of a return that died in delivery left its number on the return
// (and its entry invoice) with its record: the next print of the company
// tells it naming the return, and its reprint takes that number and settles
// the record.
// Its record names no file (the print died before any): settled here
// whichever workstation made it, an older record's (no workstation), this
// one's or another's.
TEST_F(GiveBackTest, AReturnLeftInDeliveryIsToldAndSettledByItsReprint) {
  const std::string estacoes[] = {"null", "'" + prn::SpoolStation() + "'",
                                  "'outra@caixa-9 0123456789abcdef0123456789abcdef'"};
  for (const std::string& estacao : estacoes) {
    SCOPED_TRACE(estacao);
    Sql("update quelm_ven.devolucao_cliente set situacao = 'G', numero_nota_entrada = 1001 "
        "where id_devolucao_cliente = 50");
    Sql("update quelm_mat.nota_saida_sequencia set sequencia_nota = 1001");
    Sql("delete from quelm_mat.nota_saida_entrega");
    Sql("insert into quelm_mat.nota_saida_entrega (entrega, tabela_sequencia, codigo_empresa, tabela_documento, "
        "valor_documento, nota, data_entrega, estacao) values ('morta', 'QUELM_MAT.NOTA_SAIDA_SEQUENCIA', 1, "
        "'QUELM_VEN.DEVOLUCAO_CLIENTE', 50, 1001, sysdate, " +
        estacao + ")");
    ASSERT_EQ(Entrada(), "1001/1001");
    prn::TPrintRun execucao;
    kit::TMarcacoes marcas(*base);
    rd.Abrir();
    const kit::TNumero n = marcas.Numera(1, Devolucao());
    EXPECT_EQ(n.Nota, 1001);
    EXPECT_FALSE(n.Impressa) << "taken as printed: nothing would settle its record";
    marcas.Leva(50, n.Nota, n.Impressa);
    marcas.Adiciona([](db::TDatabase& b) {
      kit::Executa(b, {"update quelm_ven.devolucao_cliente set situacao = 'I' where id_devolucao_cliente = 50"});
    });
    EXPECT_TRUE(marcas.Fecha(rd));
    EXPECT_EQ(Um("select count(*) from quelm_mat.nota_saida_entrega").AsFloat(), 0);
    EXPECT_EQ(Entrada(), "1001/1001");
    EXPECT_EQ(Sequencia(), 1001);
    ASSERT_EQ(execucao.Notices.size(), 1u);
    EXPECT_EQ(execucao.Notices[0], MensagemImpressaoInterrompida(1, 1001, "a devolução 50"));
    ASSERT_EQ(execucao.Documents.size(), 1u);
    EXPECT_EQ(execucao.Documents[0].Key, 50);
    EXPECT_EQ(execucao.Documents[0].Number, 1001);
    EXPECT_TRUE(execucao.Documents[0].Stored);
  }
}

// A preview shows the number an interrupted print reserved for the
// document; any other document the company's next.
TEST_F(GiveBackTest, APreviewShowsTheNumberReservedForTheDocument) {
  Nota(2);
  Sql("update quelm_mat.nota_saida set nota_saida = 1001 where sequencial_nota_saida = 1");
  Sql("update quelm_mat.nota_saida_sequencia set sequencia_nota = 1001");
  Sql("insert into quelm_mat.nota_saida_entrega (entrega, tabela_sequencia, codigo_empresa, tabela_documento, "
      "valor_documento, nota, nota_anterior, data_entrega) values ('morta', 'QUELM_MAT.NOTA_SAIDA_SEQUENCIA', 1, "
      "'QUELM_MAT.NOTA_SAIDA', 1, 1001, 101, sysdate)");
  EXPECT_EQ(kit::NumeroDaPrevia(*base, 1, Documento(1)), 1001);
  EXPECT_EQ(kit::NumeroDaPrevia(*base, 1, Documento(2)), 1002);
  // The notice names the invoice by the number the user knew it by.
  prn::TPrintRun execucao;
  kit::TMarcacoes outra(*base);
  rd.Abrir();
  EXPECT_EQ(outra.Numera(1, Documento(2)).Nota, 1002);
  EXPECT_TRUE(outra.Fecha(rd));
  ASSERT_EQ(execucao.Notices.size(), 1u);
  EXPECT_EQ(execucao.Notices[0], MensagemImpressaoInterrompida(1, 1001, "a nota 101"));
}

// The record of a copy alone (a document its print did not number) carries
// the document's company as the database has it (an invoice's own, a
// return's entry invoice's) and the company's invoice series, so that the
// company's next print tells a copy of it that died; a document of another
// kind has none. Here the copy to the port fails, and the record stays.
TEST_F(GiveBackTest, ACopysRecordCarriesItsDocumentsCompanyAndSeries) {
  Nota(2, 2);
  Sql("update quelm_mat.nota_entrada set codigo_empresa = 3 where sequencial_nota_entrada = 40");
  struct Caso {
    const char* nome;
    double chave;
    const char* tabela;
    const char* empresa;
  };
  const Caso casos[] = {
      {"an invoice", 2, "QUELM_MAT.NOTA_SAIDA", "2"},
      {"a return", 50, "QUELM_VEN.DEVOLUCAO_CLIENTE", "3"},
      {"a document of another kind", 7, "QUELM_MAT.OUTRO", ""},
  };
  const TTmpdir temporaria(pasta + "/tmp");
  rd.PortaComunicacao = "/dev/full";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    kit::TMarcacoes marcas(*base);
    rd.Abrir();
    rd.Imp(1, 1, "COPIA");
    marcas.Leva(c.chave, 900, true, c.tabela);
    EXPECT_THROW(marcas.Fecha(rd), prn::EPrinter);
    const std::string registro = " from quelm_mat.nota_saida_entrega where tabela_documento = '" +
                                 std::string(c.tabela) + "' and valor_documento = " + rtl::FloatToStr(c.chave);
    EXPECT_EQ(rtl::VarToStr(Um("select codigo_empresa" + registro)), c.empresa);
    EXPECT_EQ(rtl::VarToStr(Um("select tabela_sequencia || ' ' || copia || ' ' || nota" + registro)),
              "QUELM_MAT.NOTA_SAIDA_SEQUENCIA S 900");
  }
}

}  // namespace
