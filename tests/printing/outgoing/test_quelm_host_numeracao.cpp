// Several users printing the same company's invoices at once, as separate
// quelm-host processes on the demo data: every invoice gets one number, the
// numbers follow each other without a gap, the titles carry them and every
// print of an invoice shows its number; a print that waits past its lock
// wait tells so and prints nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <chrono>
#include <functional>
#include <thread>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/session.h"
#include "platform/print/spool_files.h"
#include "platform/rtl/sysutils.h"
#include "tests/host/dados_demo.h"
#include "tests/support/test_cups.h"
#include "tests/support/processo.h"
#include "tests/support/test_hostdb.h"

namespace {

namespace fs = std::filesystem;

std::string Le(const fs::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The demo invoices of dados_demo_numeracao.sql: company 8, one load, three titles each.
const std::vector<std::string> kNotas = {"580101", "580108", "580114", "580120"};

// The lock wait (seconds) of runs that wait for one another where the test
// checks their numbers, not the bound: one a loaded machine keeps.
const std::string kEsperaPaciente = std::to_string(test_hostdb::kPatientLockWaitMs / 1000);

struct Execucao {
  pid_t pid = 0;
  processo::TFim status;
  fs::path saida, erros;
};

class QuelmHostNumeracao : public ::testing::Test {
 protected:
  void SetUp() override {
    dados_demo::Carrega(*sessao_);
    pasta_ = fs::path(::testing::TempDir()) / ("quelm-host-numeracao-" + std::to_string(::getpid()));
    fs::remove_all(pasta_);
    fs::create_directories(pasta_);
    std::ofstream(pasta_ / "respostas") << "printer-setup print\nprinter-setup print\nprinter-setup print\n";
  }
  void TearDown() override { fs::remove_all(pasta_); }

  // quelm-host's command line with the arguments and the database's.
  std::vector<std::string> Linha(std::vector<std::string> args) const {
    for (const std::string& a : test_hostdb::HostConnection(params_, QUELM_PLUGIN)) args.push_back(a);
    args.insert(args.begin(), QUELM_HOST);
    return args;
  }
  // Starts quelm-host with the arguments; Espera collects it. Its output and
  // error output go to files named after `nome`, or where `saida` and
  // `erros` say.
  Execucao Inicia(std::vector<std::string> args, const std::string& nome, const std::vector<std::string>& ambiente = {},
                  const fs::path& saida = {}, const fs::path& erros = {}) {
    args = Linha(std::move(args));
    Execucao r;
    r.saida = saida.empty() ? pasta_ / (nome + ".out") : saida;
    r.erros = erros.empty() ? pasta_ / (nome + ".err") : erros;
    // The environment, with `ambiente`'s NAME=value before the inherited ones.
    std::vector<std::string> variaveis;
    if (!ambiente.empty()) {
      variaveis = ambiente;
      for (char** e = environ; *e != nullptr; ++e) variaveis.emplace_back(*e);
    }
    int erro = 0;
    r.pid = processo::Inicia(args, r.saida, r.erros, variaveis, erro);
    if (r.pid == 0) r.status.ErroInicio = erro;
    return r;
  }
  static void Espera(Execucao& r) {
    if (r.pid > 0) r.status = processo::Espera(r.pid);
    r.pid = 0;
  }
  rtl::Variant Um(const std::string& sql) {
    db::ResultSet r = sessao_->Execute(sql, {});
    return r.rows.empty() ? rtl::Null : r.rows[0][0];
  }
  std::string Numero(const std::string& nota) {
    return rtl::VarToStr(Um("SELECT NOTA_SAIDA FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " + nota));
  }
  std::string Situacao(const std::string& nota) {
    return rtl::VarToStr(Um("SELECT SITUACAO FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " + nota));
  }
  std::vector<std::string> Titulos(const std::string& nota) {
    std::vector<std::string> out;
    for (const auto& row : sessao_
                               ->Execute("SELECT T.NUMERO_TITULO FROM QUELM_FIN.TITULO_RECEBER T, "
                                         "QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R WHERE "
                                         "R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND "
                                         "R.SEQUENCIAL_NOTA_SAIDA = " +
                                             nota + " ORDER BY 1",
                                         {})
                               .rows)
      out.push_back(rtl::VarToStr(row[0]));
    return out;
  }
  std::string Sequencia() {
    return rtl::VarToStr(Um("SELECT SEQUENCIA_NOTA FROM QUELM_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 8"));
  }
  // Polls until the condition holds (false past a minute: it never will).
  bool Ate(const std::function<bool()>& condicao) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condicao()) {
      if (std::chrono::steady_clock::now() > limite) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  // Runs SQL of the server's own as the cluster's superuser does (a DBA's
  // trigger on the host's tables).
  void ComoDba(const std::string& sql) {
    const fs::path arquivo = pasta_ / "dba.sql";
    std::ofstream(arquivo) << sql;
    const processo::TExecucao r = processo::Roda({std::string(QUELM_SOURCE_DIR) + "/hostdb/hostdb.sh", "sql",
                                                  test_hostdb::ClusterDir(), params_.database, arquivo.string()},
                                                 pasta_, "dba");
    ASSERT_EQ(r.fim, 0) << r.erros;
  }
  // The number each invoice holds, once every invoice is printed ('I') with
  // one of 1001 .. 1004, its three titles carry it and the sequence ends on
  // the last: the runs drew each number once, without a gap.
  std::map<std::string, std::string> Guardados() {
    std::map<std::string, std::string> numeros;
    std::vector<std::string> todos;
    for (const std::string& nota : kNotas) {
      SCOPED_TRACE(nota);
      numeros[nota] = Numero(nota);
      todos.push_back(numeros[nota]);
      EXPECT_EQ(Situacao(nota), "I");
      EXPECT_EQ(Titulos(nota),
                (std::vector<std::string>{numeros[nota] + "-1", numeros[nota] + "-2", numeros[nota] + "-3"}));
    }
    std::sort(todos.begin(), todos.end());
    EXPECT_EQ(todos, (std::vector<std::string>{"1001", "1002", "1003", "1004"}));
    EXPECT_EQ(Sequencia(), "1004");
    return numeros;
  }

  db::ConnectParams params_ = test_hostdb::FreshDatabase();
  std::unique_ptr<db::Session> sessao_ = db::OpenSession(params_);
  fs::path pasta_;
};

// The numbers drawn (1001 .. 1004) a text shows: in its titles ("1002-1"
// gives 1002), or anywhere as a number of its own.
std::set<std::string> Numeros(const std::string& texto, const char* padrao) {
  std::set<std::string> out;
  const std::regex r(padrao);
  for (auto i = std::sregex_iterator(texto.begin(), texto.end(), r); i != std::sregex_iterator(); ++i)
    out.insert((*i)[1]);
  return out;
}
std::set<std::string> NumerosDosTitulos(const std::string& texto) { return Numeros(texto, "\\b(100[1-4])-[123]\\b"); }
std::set<std::string> NumerosDaNota(const std::string& texto) { return Numeros(texto, "\\b0*(100[1-4])\\b"); }

// The pages quelm-host listed of the reports that went to the printer, in order.
std::vector<std::string> Relatorios(const std::string& saida, const std::string& exportacao) {
  std::vector<std::string> out;
  const std::string marca = "---- " + exportacao + ": page ";
  for (std::size_t p = saida.find(marca); p != std::string::npos;) {
    std::size_t fim = saida.find("\n---- ", p + 1);
    if (fim == std::string::npos) fim = saida.size();
    out.push_back(saida.substr(p, fim - p));
    p = saida.find(marca, fim);
  }
  return out;
}

// Six runs of two of the four invoices each, overlapping, all at once.
// The layout opens one report per invoice and prints through the spooler:
// here a private CUPS server whose printer keeps every job.
TEST_F(QuelmHostNumeracao, SixRunsAtOnceNumberEachInvoiceOnceWithConsecutiveNumbers) {
  test_cups::Server cups;
  if (const std::string porque = cups.Start(); !porque.empty()) GTEST_SKIP() << porque;
  constexpr int K = 6;
  std::vector<Execucao> execucoes;
  std::vector<std::vector<std::string>> selecoes;
  for (int r = 0; r < K; ++r) {
    selecoes.push_back({kNotas[r % 4], kNotas[(r + 1) % 4]});
    execucoes.push_back(Inicia({"print", "ex_ImpressaoNotaSaidaUlmacenta", selecoes[r][0], selecoes[r][1], "--answers",
                                (pasta_ / "respostas").string(), "--lock-wait", kEsperaPaciente},
                               "run-" + std::to_string(r)));
  }
  for (Execucao& e : execucoes) Espera(e);
  const std::map<std::string, std::string> numeros = Guardados();

  for (int r = 0; r < K; ++r) {
    SCOPED_TRACE("run " + std::to_string(r));
    Execucao& e = execucoes[static_cast<std::size_t>(r)];
    const std::string saida = Le(e.saida);
    ASSERT_EQ(e.status, 0) << Le(e.erros);
    // Each report the run printed shows one invoice's stored number in its
    // titles (the layout prints them in the order of their numbers then).
    const std::vector<std::string> relatorios = Relatorios(saida, "ex_ImpressaoNotaSaidaUlmacenta");
    ASSERT_EQ(relatorios.size(), 2u) << saida;
    std::set<std::string> impressos;
    for (const std::string& relatorio : relatorios) {
      const std::set<std::string> n = NumerosDosTitulos(relatorio);
      EXPECT_EQ(n.size(), 1u) << relatorio;
      impressos.insert(n.begin(), n.end());
    }
    EXPECT_EQ(impressos, (std::set<std::string>{numeros.at(selecoes[r][0]), numeros.at(selecoes[r][1])}));
  }
  // What reached the printer: a job per report, each invoice as often as
  // the runs selected it, each time with its own number.
  const std::vector<std::string> trabalhos = cups.Jobs(2 * K);
  ASSERT_EQ(trabalhos.size(), 2u * K);
  std::map<std::string, int> vezes, selecionadas;
  for (const std::string& t : trabalhos) {
    const std::set<std::string> n = NumerosDosTitulos(t);
    ASSERT_EQ(n.size(), 1u);
    ++vezes[*n.begin()];
  }
  for (const auto& selecao : selecoes)
    for (const std::string& nota : selecao) ++selecionadas[numeros.at(nota)];
  EXPECT_EQ(vezes, selecionadas);
}

// Four runs of three of the four invoices each, overlapping, all at once,
// each one report to its own port file: every page shows one invoice with
// its stored number.
TEST_F(QuelmHostNumeracao, FourOneReportRunsAtOnceShowEachInvoiceWithItsStoredNumber) {
  constexpr int K = 4;
  std::vector<Execucao> execucoes;
  std::vector<std::vector<std::string>> selecoes;
  for (int r = 0; r < K; ++r) {
    selecoes.push_back({kNotas[r % 4], kNotas[(r + 1) % 4], kNotas[(r + 2) % 4]});
    execucoes.push_back(Inicia(
        {"print", "ex_impressao_nota_saida_hestowinnorte", selecoes[r][0], selecoes[r][1], selecoes[r][2], "--port",
         (pasta_ / ("run-" + std::to_string(r) + ".escp")).string(), "--answers", (pasta_ / "respostas").string(),
         "--lock-wait", kEsperaPaciente},
        "run-" + std::to_string(r)));
  }
  for (Execucao& e : execucoes) Espera(e);
  const std::map<std::string, std::string> numeros = Guardados();

  for (int r = 0; r < K; ++r) {
    SCOPED_TRACE("run " + std::to_string(r));
    Execucao& e = execucoes[static_cast<std::size_t>(r)];
    ASSERT_EQ(e.status, 0) << Le(e.erros);
    const std::vector<std::string> paginas = Relatorios(Le(e.saida), "ex_impressao_nota_saida_hestowinnorte");
    ASSERT_EQ(paginas.size(), 3u);
    std::set<std::string> esperados, impressos;
    for (const std::string& nota : selecoes[r]) esperados.insert(numeros.at(nota));
    for (const std::string& pagina : paginas) {
      const std::set<std::string> n = NumerosDaNota(pagina);
      EXPECT_EQ(n.size(), 1u) << pagina;
      impressos.insert(n.begin(), n.end());
    }
    EXPECT_EQ(impressos, esperados);
    EXPECT_EQ(NumerosDaNota(Le(pasta_ / ("run-" + std::to_string(r) + ".escp"))), esperados);
  }
}

// Another session holds the company's sequence row: the print waits its
// lock wait, then tells who holds it and what it did not print; nothing is
// numbered or marked.
TEST_F(QuelmHostNumeracao, APrintThatWaitsPastItsLockWaitPrintsNothingAndSaysWhy) {
  auto outra = db::OpenSession(params_);
  outra->StartTransaction();
  outra->Execute("SELECT CODIGO_EMPRESA FROM QUELM_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 8 FOR UPDATE", {});
  Execucao e = Inicia({"print", "ex_ImpressaoNotaSaidaUlmacenta", kNotas[0], "--port", (pasta_ / "lpt").string(),
                       "--answers", (pasta_ / "respostas").string(), "--lock-wait", "1"},
                      "espera");
  Espera(e);
  outra->Rollback();
  EXPECT_EQ(e.status, 1);
  const std::string erros = Le(e.erros);
  EXPECT_NE(erros.find("Outra impressão da empresa 8 está em andamento"), std::string::npos) << erros;
  EXPECT_NE(erros.find("Não foi impresso: nota 101"), std::string::npos) << erros;
  EXPECT_EQ(Le(e.saida).find("printed: "), std::string::npos);
  EXPECT_FALSE(fs::exists(pasta_ / "lpt") && !Le(pasta_ / "lpt").empty());
  EXPECT_EQ(Situacao(kNotas[0]), "G");
  EXPECT_EQ(Sequencia(), "1000");
}

// Started with standard descriptors closed (as cron or a service may start
// it), a numbering print takes /dev/null for them: its database connection
// gets none of its lines, the invoice is printed and stored with its
// number, and the server logs nothing of the print's session.
TEST_F(QuelmHostNumeracao, APrintStartedWithAStandardDescriptorClosedPrintsAndTheServerLogsNothingOfIt) {
  // The backend of each print's session, kept as the host hands it over.
  test_hostdb::ExecuteNative(params_, "CREATE TABLE quelm.t_sessao_host (pid integer)");
  ASSERT_NO_FATAL_FAILURE(
      ComoDba("CREATE FUNCTION quelm.t_sessao_host() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
              "INSERT INTO quelm.t_sessao_host VALUES (pg_backend_pid()); RETURN NEW; END $$;\n"
              "CREATE TRIGGER t_sessao_host AFTER INSERT ON quelm.quelm_session FOR EACH STATEMENT "
              "EXECUTE FUNCTION quelm.t_sessao_host();\n"));
  const fs::path registro = fs::path(test_hostdb::ClusterDir()) / "server.log";
  struct Caso {
    const char* nome;
    const char* fecha;  // the shell's redirections
    std::string nota;
  };
  const Caso casos[] = {
      {"standard output closed", ">&-", kNotas[0]},
      {"error output closed", "2>&-", kNotas[1]},
      {"standard input closed", "<&-", kNotas[2]},
      {"all three closed", "<&- >&- 2>&-", kNotas[3]},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    sessao_->Execute("DELETE FROM QUELM.T_SESSAO_HOST", {});
    const std::string numeroNota = std::to_string(std::stoi(Sequencia()) + 1);
    const std::uintmax_t antes = fs::file_size(registro);
    const fs::path papel = pasta_ / ("papel-" + c.nota);
    std::vector<std::string> linha = {"/bin/sh", "-c", std::string("exec \"$@\" ") + c.fecha, "sh"};
    for (const std::string& a : Linha({"print", "ex_ImpressaoNotaSaidaUlmacenta", c.nota, "--port", papel.string(),
                                       "--answers", (pasta_ / "respostas").string()}))
      linha.push_back(a);
    Execucao e;
    int erro = 0;
    e.pid = processo::Inicia(linha, pasta_ / "fechado.out", pasta_ / "fechado.err", {}, erro);
    ASSERT_GT(e.pid, 0) << std::strerror(erro);
    Espera(e);
    EXPECT_EQ(e.status, 0) << e.status << "\n" << Le(pasta_ / "fechado.err");
    EXPECT_EQ(Situacao(c.nota), "I");
    EXPECT_EQ(Numero(c.nota), numeroNota);
    EXPECT_EQ(NumerosDaNota(Le(papel)), (std::set<std::string>{numeroNota}));
    // The session is gone (its last words logged by then), and the log has
    // none of them.
    const std::string pid = rtl::VarToStr(Um("SELECT MAX(PID) FROM QUELM.T_SESSAO_HOST"));
    ASSERT_FALSE(pid.empty());
    EXPECT_TRUE(
        Ate([&] { return rtl::VarToStr(Um("SELECT COUNT(*) FROM PG_STAT_ACTIVITY WHERE PID = " + pid)) == "0"; }));
    std::ifstream log(registro, std::ios::binary);
    log.seekg(static_cast<std::streamoff>(antes));
    for (std::string l; std::getline(log, l);) EXPECT_EQ(l.find(" [" + pid + "] "), std::string::npos) << l;
  }
}

// An invoice whose print died in delivery (its number 1001 reserved with
// the record of that print): its preview shows 1001, not the company's next,
// and its print tells the user of the interrupted one naming the invoice as
// the user knew it, prints 1001 and settles the record.
TEST_F(QuelmHostNumeracao, AnInterruptedInvoicePreviewsItsReservedNumberAndIsNamedAsTheUserKnowsIt) {
  sessao_->Execute("UPDATE QUELM_MAT.NOTA_SAIDA SET NOTA_SAIDA = 1001 WHERE SEQUENCIAL_NOTA_SAIDA = 580101", {});
  sessao_->Execute("UPDATE QUELM_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 1001 WHERE CODIGO_EMPRESA = 8", {});
  sessao_->Execute("INSERT INTO QUELM_MAT.NOTA_SAIDA_ENTREGA (ENTREGA, TABELA_SEQUENCIA, CODIGO_EMPRESA, "
                   "TABELA_DOCUMENTO, VALOR_DOCUMENTO, NOTA, NOTA_ANTERIOR, DATA_ENTREGA) VALUES ('morta', "
                   "'QUELM_MAT.NOTA_SAIDA_SEQUENCIA', 8, 'QUELM_MAT.NOTA_SAIDA', 580101, 1001, 101, SYSDATE)",
                   {});
  Execucao previa = Inicia({"print", "ex_ImpressaoNotaSaidaUlmacenta", "580101", "--preview",
                            (pasta_ / "previa").string(), "--answers", (pasta_ / "respostas").string()},
                           "previa");
  Espera(previa);
  EXPECT_EQ(previa.status, 0) << Le(previa.erros);
  EXPECT_NE(Le(previa.saida).find("001001\n"), std::string::npos) << Le(previa.saida);
  EXPECT_EQ(Le(previa.saida).find("001002"), std::string::npos);
  Execucao impressao = Inicia({"print", "ex_ImpressaoNotaSaidaUlmacenta", "580101", "--port",
                               (pasta_ / "lpt").string(), "--answers", (pasta_ / "respostas").string()},
                              "impressao");
  Espera(impressao);
  EXPECT_EQ(impressao.status, 0) << Le(impressao.erros);
  EXPECT_NE(Le(impressao.saida)
                .find("notice: Uma impressão anterior foi interrompida depois de reservar o número 1001 para a "
                      "nota 101 da empresa 8 e antes de gravá-la."),
            std::string::npos)
      << Le(impressao.saida);
  EXPECT_NE(Le(pasta_ / "lpt").find("001001"), std::string::npos);
  EXPECT_EQ(Situacao("580101"), "I");
  EXPECT_EQ(Numero("580101"), "1001");
  EXPECT_EQ(Sequencia(), "1001");
  EXPECT_EQ(rtl::VarToStr(Um("SELECT COUNT(*) FROM QUELM_MAT.NOTA_SAIDA_ENTREGA")), "0");
}

// Prints queued behind one that holds the company's series (its spooler
// waits on a gate the test opens): each queued print starts only once the
// ones before it wait, so their order of arrival is known.
class FilaDaSerie : public QuelmHostNumeracao {
 protected:
  // How many sessions wait for a series lock.
  int Esperando() {
    return static_cast<int>(rtl::VarToFloatDef(
        Um("SELECT COUNT(*) FROM PG_STAT_ACTIVITY WHERE WAIT_EVENT = 'advisory' AND DATNAME = '" + params_.database +
           "'"),
        0));
  }
  // How many sessions wait for a row.
  int EsperamLinha() {
    return static_cast<int>(rtl::VarToFloatDef(
        Um("SELECT COUNT(*) FROM PG_STAT_ACTIVITY WHERE WAIT_EVENT_TYPE = 'Lock' AND WAIT_EVENT <> 'advisory' AND "
           "DATNAME = '" +
           params_.database + "'"),
        0));
  }
  // The advisory locks of the database granted (series, records in delivery), by id.
  std::vector<double> Concedidas() {
    std::vector<double> ids;
    for (const auto& l : sessao_
                             ->Execute("SELECT L.CLASSID, L.OBJID FROM PG_LOCKS L, PG_DATABASE D WHERE L.LOCKTYPE = "
                                       "'advisory' AND L.GRANTED AND L.DATABASE = D.OID AND D.DATNAME = '" +
                                           params_.database + "'",
                                       {})
                             .rows)
      ids.push_back(l[0].AsFloat() * 4294967296.0 + l[1].AsFloat());
    return ids;
  }
  // How a queued print is given its lock wait: options, or a variable
  // (NAME=value) of its environment.
  struct TEspera {
    std::vector<std::string> opcoes;
    std::string variavel;
  };
  // The holder (invoice 0), its spooler (a stand-in for lp, first on the
  // PATH) stopped at the gate once it took the job, then the queued prints
  // of invoices 1 .. 3 in order, each waiting for the series before the
  // next one starts (with `emOrdem`; else all at once).
  void Enfileira(const std::string& espera, bool emOrdem) {
    const TEspera e{{"--lock-wait", espera}, ""};
    Enfileira(std::vector<TEspera>{e, e, e}, emOrdem);
  }
  // The same with a queued print for each of `esperas`.
  void Enfileira(const std::vector<TEspera>& esperas, bool emOrdem) {
    const fs::path portao = pasta_ / "portao";
    ASSERT_EQ(::mkfifo(portao.c_str(), 0600), 0);
    fs::create_directories(pasta_ / "bin");
    std::ofstream(pasta_ / "bin" / "lp") << "#!/bin/sh\ncat > \"$QUELM_TESTE_PAPEL\"\n"
                                            "if [ -n \"$QUELM_TESTE_PORTAO\" ]; then read x < \"$QUELM_TESTE_PORTAO\"; fi\n";
    fs::permissions(pasta_ / "bin" / "lp", fs::perms::owner_all);
    auto ambiente = [&](int r) {
      std::vector<std::string> v = {"PATH=" + (pasta_ / "bin").string() + ":" + std::getenv("PATH"),
                                    "QUELM_TESTE_PAPEL=" + (pasta_ / ("papel-" + std::to_string(r))).string()};
      if (r == 0) v.push_back("QUELM_TESTE_PORTAO=" + portao.string());
      return v;
    };
    execucoes_.push_back(Inicia({"print", "ex_ImpressaoNotaSaidaUlmacenta", kNotas[0], "--answers",
                                 (pasta_ / "respostas").string()},
                                "run-0", ambiente(0)));
    ASSERT_TRUE(Ate([&] { return fs::exists(pasta_ / "papel-0") && !Le(pasta_ / "papel-0").empty(); }))
        << Le(pasta_ / "run-0.err");
    for (int r = 1; r <= static_cast<int>(esperas.size()); ++r) {
      const TEspera& espera = esperas[static_cast<std::size_t>(r - 1)];
      std::vector<std::string> args = {"print", "ex_ImpressaoNotaSaidaUlmacenta", kNotas[static_cast<std::size_t>(r)],
                                       "--answers", (pasta_ / "respostas").string()};
      args.insert(args.end(), espera.opcoes.begin(), espera.opcoes.end());
      std::vector<std::string> variaveis = ambiente(r);
      if (!espera.variavel.empty()) variaveis.push_back(espera.variavel);
      execucoes_.push_back(Inicia(args, "run-" + std::to_string(r), variaveis));
      if (emOrdem) {
        ASSERT_TRUE(Ate([&] { return Esperando() == r; })) << "run " << r << " never waited for the series";
      }
    }
  }
  // Lets the holder's spooler end. The spooler opens the gate only after its
  // job is on paper, so the gate is waited for until its reader is there
  // (without waiting when the test is over and it may never come).
  void AbrePortao(bool esperaLeitor = true) {
    int fd = -1;
    auto aberto = [&] {
      fd = ::open((pasta_ / "portao").c_str(), O_WRONLY | O_NONBLOCK);
      return fd >= 0 || errno != ENXIO;
    };
    if (esperaLeitor) {
      EXPECT_TRUE(Ate(aberto)) << "the holder's spooler never came to the gate";
    } else {
      aberto();
    }
    if (fd < 0) return;
    if (::write(fd, "\n", 1) != 1) ADD_FAILURE() << "the gate did not open";
    ::close(fd);
  }
  void TearDown() override {
    AbrePortao(false);
    for (Execucao& e : execucoes_) Espera(e);
    QuelmHostNumeracao::TearDown();
  }
  std::vector<Execucao> execucoes_;
};

// Served in order of arrival: each print gets the series after the one that
// came before it, so their numbers follow their arrival.
TEST_F(FilaDaSerie, QueuedPrintsAreServedInTheOrderTheyCame) {
  ASSERT_NO_FATAL_FAILURE(Enfileira(kEsperaPaciente, true));
  AbrePortao();
  for (Execucao& e : execucoes_) Espera(e);
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE("run " + std::to_string(r));
    const Execucao& e = execucoes_[static_cast<std::size_t>(r)];
    ASSERT_EQ(e.status, 0) << e.status << "\n" << Le(e.erros);
    EXPECT_EQ(Numero(kNotas[static_cast<std::size_t>(r)]), std::to_string(1001 + r));
    EXPECT_EQ(NumerosDaNota(Le(pasta_ / ("papel-" + std::to_string(r)))),
              (std::set<std::string>{std::to_string(1001 + r)}));
  }
}

// The longest lock wait, a day, given by the option or by the variable: the
// queued prints wait for the series as long as it is held (here until the
// test opens the gate) and then print, in turn.
TEST_F(FilaDaSerie, PrintsWithADaysLockWaitWaitForTheSeriesAndPrint) {
  ASSERT_NO_FATAL_FAILURE(Enfileira({{{"--lock-wait", "86400"}, ""}, {{}, "QUELM_LOCK_WAIT=86400"}}, true));
  AbrePortao();
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE("run " + std::to_string(r));
    Execucao& e = execucoes_[static_cast<std::size_t>(r)];
    Espera(e);
    ASSERT_EQ(e.status, 0) << e.status << "\n" << Le(e.erros);
    EXPECT_EQ(Numero(kNotas[static_cast<std::size_t>(r)]), std::to_string(1001 + r));
    EXPECT_EQ(NumerosDaNota(Le(pasta_ / ("papel-" + std::to_string(r)))),
              (std::set<std::string>{std::to_string(1001 + r)}));
  }
}

// A queued print whose lock wait ends while the series is still held is
// refused with the registry's message, printing and storing nothing; the
// holder then prints.
TEST_F(FilaDaSerie, QueuedPrintsPastTheirLockWaitAreRefusedAndPrintNothing) {
  ASSERT_NO_FATAL_FAILURE(Enfileira("2", false));
  for (int r = 1; r < 4; ++r) {
    SCOPED_TRACE("run " + std::to_string(r));
    Execucao& e = execucoes_[static_cast<std::size_t>(r)];
    Espera(e);
    EXPECT_EQ(e.status, 1) << e.status << "\n" << Le(e.erros);
    const std::string erros = Le(e.erros);
    EXPECT_NE(erros.find("Outra impressão da empresa 8 está em andamento"), std::string::npos) << erros;
    EXPECT_EQ(Le(e.saida).find("printed: "), std::string::npos);
    EXPECT_FALSE(fs::exists(pasta_ / ("papel-" + std::to_string(r))));
    EXPECT_EQ(Situacao(kNotas[static_cast<std::size_t>(r)]), "G");
  }
  AbrePortao();
  Espera(execucoes_[0]);
  EXPECT_EQ(execucoes_[0].status, 0) << execucoes_[0].status << "\n" << Le(execucoes_[0].erros);
  EXPECT_EQ(Numero(kNotas[0]), "1001");
  EXPECT_EQ(Sequencia(), "1001");
}

// A pipe nobody reads, as a path the child opens, kept by the test until it
// goes; Enche fills it, so that every write to it waits.
struct TCano {
  int le = -1, escreve = -1;
  TCano() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    le = fds[0];
    escreve = fds[1];
    ::fcntl(escreve, F_SETPIPE_SZ, 4096);
  }
  ~TCano() {
    for (int fd : {le, escreve})
      if (fd >= 0) ::close(fd);
  }
  TCano(const TCano&) = delete;
  TCano& operator=(const TCano&) = delete;
  fs::path Caminho() const { return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(escreve); }
  // Whole pages first, then byte by byte what a page already begun holds.
  bool Enche() const {
    const std::string bloco(4096, 'x');
    while (::write(escreve, bloco.data(), bloco.size()) > 0) {
    }
    if (errno != EAGAIN) return false;
    while (::write(escreve, bloco.data(), 1) > 0) {
    }
    return errno == EAGAIN;
  }
};

// A print asked to end while its output and error output are pipes nobody
// reads, full, ends by the signal all the same and lets go of the company's
// series: one waiting for the series another print holds (SIGTERM); one
// holding it while its spooler runs (SIGINT); one holding it while it waits
// for the sequence row another session holds (each ending signal, and
// SIGKILL), whose series is free within 2 s of the signal while the row is
// still held (the server's lock wait tells: its own wait was a day); one
// whose final marks meet a server notice (a trigger's) while the error
// output is full (SIGTERM as the notice waits for room), which settles its
// marks and ends. Then the company's next print gets the series.
TEST_F(FilaDaSerie, APrintWhoseOutputNobodyReadsEndsByItsSignalAndFreesTheSeries) {
  const fs::path portao = pasta_ / "portao";
  ASSERT_EQ(::mkfifo(portao.c_str(), 0600), 0);
  fs::create_directories(pasta_ / "bin");
  std::ofstream(pasta_ / "bin" / "lp")
      << "#!/bin/sh\ncat > \"$QUELM_TESTE_PAPEL\"\n"
         "if [ -n \"$QUELM_TESTE_PORTAO\" ]; then read x < \"$QUELM_TESTE_PORTAO\"; fi\n";
  fs::permissions(pasta_ / "bin" / "lp", fs::perms::owner_all);
  auto ambiente = [&](const std::string& papel, bool noPortao) {
    std::vector<std::string> v = {"PATH=" + (pasta_ / "bin").string() + ":" + std::getenv("PATH"),
                                  "QUELM_TESTE_PAPEL=" + (pasta_ / papel).string()};
    if (noPortao) v.push_back("QUELM_TESTE_PORTAO=" + portao.string());
    return v;
  };
  auto imprimindo = [&](const std::string& papel) {
    return Ate([&] { return fs::exists(pasta_ / papel) && !Le(pasta_ / papel).empty(); });
  };
  // How many sessions wait for the advisory lock of `id`.
  auto esperamPor = [&](double id) {
    return static_cast<int>(rtl::VarToFloatDef(
        Um("SELECT COUNT(*) FROM PG_LOCKS L, PG_DATABASE D WHERE L.LOCKTYPE = 'advisory' AND NOT L.GRANTED AND "
           "L.OBJID = " +
           rtl::FloatToStr(id) + " AND L.DATABASE = D.OID AND D.DATNAME = '" + params_.database + "'"),
        0));
  };
  // The test's own locks: the gates of the notice's trigger.
  auto toma = [&](double id) {
    return rtl::VarToFloatDef(Um("select dbms_lock.request(" + rtl::FloatToStr(id) + ", 6, 0, 0) from dual"), -1);
  };
  auto solta = [&](double id) { Um("select dbms_lock.release(" + rtl::FloatToStr(id) + ") from dual"); };
  constexpr double kAntesDoAviso = 42001, kDepoisDoAviso = 42002;
  // A DBA's trigger at the final marks of a document in delivery (its
  // record there: the marks tried before the delivery have none): a notice
  // between two gates (kAntesDoAviso, kDepoisDoAviso).
  const std::string gatilho =
      "CREATE FUNCTION quelm_mat.t_aviso_na_marca() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      "IF EXISTS (SELECT 1 FROM quelm_mat.nota_saida_entrega WHERE valor_documento = NEW.sequencial_nota_saida) "
      "THEN PERFORM pg_advisory_lock(42001); PERFORM pg_advisory_unlock(42001); "
      "RAISE NOTICE 'a nota % foi marcada', NEW.sequencial_nota_saida; "
      "PERFORM pg_advisory_lock(42002); PERFORM pg_advisory_unlock(42002); END IF; RETURN NEW; END $$;\n"
      "CREATE TRIGGER t_aviso_na_marca AFTER UPDATE ON quelm_mat.nota_saida FOR EACH ROW "
      "WHEN (NEW.situacao = 'I') EXECUTE FUNCTION quelm_mat.t_aviso_na_marca();\n";
  enum class TMomento { EsperaSerie, Spooler, EsperaLinha, Aviso };
  struct Caso {
    const char* nome;
    int sinal;
    TMomento momento;
    std::string nota;
    const char* situacao;  // the invoice's afterwards
  };
  const Caso casos[] = {
      {"waiting for the series", SIGTERM, TMomento::EsperaSerie, kNotas[1], "G"},
      {"holding the series while its spooler runs", SIGINT, TMomento::Spooler, kNotas[2], "G"},
      {"holding the series, waiting for a held row: SIGTERM", SIGTERM, TMomento::EsperaLinha, kNotas[1], "G"},
      {"holding the series, waiting for a held row: SIGINT", SIGINT, TMomento::EsperaLinha, kNotas[1], "G"},
      {"holding the series, waiting for a held row: SIGHUP", SIGHUP, TMomento::EsperaLinha, kNotas[1], "G"},
      {"holding the series, waiting for a held row: SIGKILL", SIGKILL, TMomento::EsperaLinha, kNotas[1], "G"},
      {"a server notice at its final marks", SIGTERM, TMomento::Aviso, kNotas[3], "I"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Waiting: another print holds the series, its spooler at the gate.
    Execucao dona;
    if (c.momento == TMomento::EsperaSerie) {
      dona =
          Inicia({"print", "ex_ImpressaoNotaSaidaUlmacenta", kNotas[0], "--answers", (pasta_ / "respostas").string()},
                 "dona", ambiente("papel-dona", true));
      ASSERT_TRUE(imprimindo("papel-dona")) << Le(dona.erros);
    }
    // Another session holds the company's sequence row.
    std::unique_ptr<db::Session> outra;
    if (c.momento == TMomento::EsperaLinha) {
      outra = db::OpenSession(params_);
      outra->StartTransaction();
      outra->Execute("SELECT CODIGO_EMPRESA FROM QUELM_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 8 FOR UPDATE",
                     {});
    }
    if (c.momento == TMomento::Aviso) {
      ASSERT_EQ(toma(kAntesDoAviso), 0);
      ASSERT_EQ(toma(kDepoisDoAviso), 0);
      ASSERT_NO_FATAL_FAILURE(ComoDba(gatilho));
    }
    const TCano saida, erros;
    ASSERT_GE(saida.escreve, 0);
    ASSERT_GE(erros.escreve, 0);
    const std::string espera = c.momento == TMomento::EsperaLinha ? "86400" : kEsperaPaciente;
    Execucao e =
        Inicia({"print", "ex_ImpressaoNotaSaidaUlmacenta", c.nota, "--answers", (pasta_ / "respostas").string(),
                "--lock-wait", espera},
               "sinal", ambiente("papel-sinal", c.momento == TMomento::Spooler), saida.Caminho(), erros.Caminho());
    bool pronto = false;
    std::vector<double> serie;  // the series the print holds
    switch (c.momento) {
      case TMomento::EsperaSerie:
        pronto = Ate([&] { return Esperando() == 1; });
        break;
      case TMomento::Spooler:
        pronto = imprimindo("papel-sinal");
        break;
      case TMomento::EsperaLinha:
        pronto = Ate([&] { return EsperamLinha() == 1; });
        serie = Concedidas();
        break;
      case TMomento::Aviso:
        // The pipes full before the notice comes, the signal once it came.
        pronto = Ate([&] { return esperamPor(kAntesDoAviso) == 1; });
        break;
    }
    ASSERT_TRUE(saida.Enche() && erros.Enche());
    if (pronto && c.momento == TMomento::Aviso) {
      solta(kAntesDoAviso);
      pronto = Ate([&] { return esperamPor(kDepoisDoAviso) == 1; });
    }
    if (pronto) ::kill(e.pid, c.sinal);
    if (c.momento == TMomento::Aviso) solta(kDepoisDoAviso);
    // Its series free within 2 s of the signal (as the process may still be
    // writing its lines), the row still held.
    double tomada = -1;
    if (pronto && c.momento == TMomento::EsperaLinha && serie.size() == 1u) {
      tomada = rtl::VarToFloatDef(
          Um("select dbms_lock.request(" + rtl::FloatToStr(serie[0]) + ", 6, 2, 0) from dual"), -1);
      solta(serie[0]);
    }
    // A bound only against a print that never ends.
    e.status = processo::Espera(e.pid, std::chrono::seconds(120));
    e.pid = 0;
    ASSERT_TRUE(pronto) << e.status << "\n" << Le(pasta_ / "papel-sinal");
    EXPECT_EQ(e.status.Sinal, c.sinal) << e.status;
    EXPECT_FALSE(e.status.Esgotado);
    if (c.momento == TMomento::EsperaLinha) {
      EXPECT_EQ(serie.size(), 1u);
      EXPECT_EQ(tomada, 0);
      outra->Rollback();
    }
    if (c.momento == TMomento::EsperaSerie) {
      AbrePortao();
      Espera(dona);
      EXPECT_EQ(dona.status, 0) << Le(dona.erros);
      EXPECT_EQ(Situacao(kNotas[0]), "I");
    }
    if (c.momento == TMomento::Aviso) {
      ASSERT_NO_FATAL_FAILURE(ComoDba("DROP TRIGGER t_aviso_na_marca ON quelm_mat.nota_saida;\n"));
    }
    EXPECT_EQ(Situacao(c.nota), c.situacao);
  }
  // The series is free: the next print of the company gets it at once.
  Execucao seguinte = Inicia({"print", "ex_ImpressaoNotaSaidaUlmacenta", kNotas[1], "--port", (pasta_ / "lpt").string(),
                              "--answers", (pasta_ / "respostas").string(), "--lock-wait", "5"},
                             "seguinte");
  Espera(seguinte);
  EXPECT_EQ(seguinte.status, 0) << Le(seguinte.erros);
  EXPECT_EQ(Situacao(kNotas[1]), "I");
}

// A print asked to end (SIGTERM, SIGINT, SIGHUP) while its final marks wait
// for the order row a salesman's session holds, its lock wait a day: it ends
// by the signal while the row is still held, its series free, with its true
// outcome line. Handed to the spooler, it is printed and not stored (its
// number kept for it with its record); to a FIFO port whose copy had not
// begun, nothing went out and nothing is kept (the number given back, no
// record, no spool file).
TEST_F(FilaDaSerie, APrintAskedToEndWhileItsFinalMarksWaitForTheOrderRowEndsByItAndFreesTheSeries) {
  struct Caso {
    const char* nome;
    int sinal;
    bool spooler;  // else the FIFO port
    std::string nota, linha, numero;
    int registros;  // of the invoice afterwards
  };
  const Caso casos[] = {
      {"to the spooler: SIGTERM", SIGTERM, true, kNotas[0],
       "document 580101 (number 1001): printed and not stored (discard it)\n", "1001", 1},
      {"to the spooler: SIGHUP", SIGHUP, true, kNotas[1],
       "document 580108 (number 1002): printed and not stored (discard it)\n", "1002", 1},
      {"to a FIFO port: SIGTERM", SIGTERM, false, kNotas[2], "document 580114: not printed\n", "114", 0},
      {"to a FIFO port: SIGINT", SIGINT, false, kNotas[3], "document 580120: not printed\n", "120", 0},
  };
  const fs::path portao = pasta_ / "portao", fifo = pasta_ / "lp0", tmp = pasta_ / "tmp";
  ASSERT_EQ(::mkfifo(portao.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(pasta_ / "bin");
  fs::create_directories(tmp);
  std::ofstream(pasta_ / "bin" / "lp") << "#!/bin/sh\ncat > \"$QUELM_TESTE_PAPEL\"\nread x < \"$QUELM_TESTE_PORTAO\"\n";
  fs::permissions(pasta_ / "bin" / "lp", fs::perms::owner_all);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const fs::path papel = pasta_ / ("papel-" + c.nota);
    std::vector<std::string> args = {"print",     "ex_ImpressaoNotaSaidaUlmacenta", c.nota,
                                     "--answers", (pasta_ / "respostas").string(),  "--lock-wait",
                                     "86400"};
    if (!c.spooler) args.insert(args.end(), {"--port", fifo.string(), "--port-wait", "600"});
    Execucao e =
        Inicia(args, "sinal-" + c.nota,
               {"PATH=" + (pasta_ / "bin").string() + ":" + std::getenv("PATH"), "QUELM_TESTE_PAPEL=" + papel.string(),
                "QUELM_TESTE_PORTAO=" + portao.string(), "TMPDIR=" + tmp.string()});
    // Past the marks it tries before the delivery: handed to the spooler,
    // which waits at the gate; or its report in its spool file, the port
    // waited for.
    const bool entregue = Ate([&] {
      return c.spooler ? fs::exists(papel) && !Le(papel).empty()
                       : Um("SELECT COUNT(*) FROM QUELM_MAT.NOTA_SAIDA_ENTREGA WHERE ARQUIVO IS NOT NULL AND "
                            "VALOR_DOCUMENTO = " +
                            c.nota)
                                 .AsFloat() == 1;
    });
    // The salesman holds the invoice's order row.
    auto vendedor = db::OpenSession(params_);
    vendedor->StartTransaction();
    vendedor->Execute(
        "SELECT SEQUENCIAL_PEDIDO FROM QUELM_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = (SELECT "
        "SEQUENCIAL_PEDIDO FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " +
            c.nota + ") FOR UPDATE",
        {});
    int leitor = -1;
    if (c.spooler) {
      AbrePortao(entregue);
    } else {
      leitor = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    const bool esperando = entregue && Ate([&] { return EsperamLinha() == 1; });
    const std::vector<double> serie = Concedidas();
    if (esperando) ::kill(e.pid, c.sinal);
    // A bound only against a print that never ends.
    e.status = processo::Espera(e.pid, std::chrono::seconds(120));
    e.pid = 0;
    // Ended with the row still held: its series free now, and the lock of
    // its record in delivery, each taken here at once.
    int livres = 0;
    for (double id : serie)
      if (rtl::VarToFloatDef(Um("select dbms_lock.request(" + rtl::FloatToStr(id) + ", 6, 0, 0) from dual"), -1) == 0) {
        ++livres;
        Um("select dbms_lock.release(" + rtl::FloatToStr(id) + ") from dual");
      }
    vendedor->Rollback();
    char lido = 0;
    const ssize_t bytes = leitor >= 0 ? ::read(leitor, &lido, 1) : 0;
    if (leitor >= 0) ::close(leitor);
    ASSERT_TRUE(esperando) << e.status << "\n" << Le(e.erros);
    EXPECT_EQ(e.status.Sinal, c.sinal) << e.status << "\n" << Le(e.erros);
    EXPECT_FALSE(e.status.Esgotado);
    EXPECT_EQ(serie.size(), 2u);
    EXPECT_EQ(livres, static_cast<int>(serie.size()));
    EXPECT_NE(Le(e.saida).find(c.linha), std::string::npos) << Le(e.saida);
    EXPECT_NE(Le(e.erros).find("quelm-host: the print was ended by signal " + std::to_string(c.sinal)),
              std::string::npos)
        << Le(e.erros);
    EXPECT_EQ(Situacao(c.nota), "G");
    EXPECT_EQ(Numero(c.nota), c.numero);
    EXPECT_EQ(Um("SELECT COUNT(*) FROM QUELM_MAT.NOTA_SAIDA_ENTREGA WHERE VALOR_DOCUMENTO = " + c.nota).AsFloat(),
              c.registros);
    EXPECT_LE(bytes, 0) << "the port got the report";
    EXPECT_TRUE(fs::is_empty(tmp)) << fs::directory_iterator(tmp)->path();
  }
}

// A print of company 1 whose spooler refuses its job, after the job was
// handed over, gives its number back; a standalone invoice printed meanwhile
// with its own number (2002, stored as the company's last) keeps it: the
// sequence ends on 2002, never below a number stored on an invoice.
TEST_F(FilaDaSerie, AnOwnNumberStoredDuringAFailingPrintKeepsTheSequenceAtIt) {
  const fs::path portao = pasta_ / "portao";
  ASSERT_EQ(::mkfifo(portao.c_str(), 0600), 0);
  fs::create_directories(pasta_ / "bin");
  std::ofstream(pasta_ / "bin" / "lp") << "#!/bin/sh\ncat > '" << (pasta_ / "papel").string() << "'\nread x < '"
                                       << portao.string() << "'\nexit 1\n";
  fs::permissions(pasta_ / "bin" / "lp", fs::perms::owner_all);
  const std::vector<std::string> ambiente = {"PATH=" + (pasta_ / "bin").string() + ":" + std::getenv("PATH")};
  const auto sequencia = [&] {
    return rtl::VarToStr(Um("SELECT SEQUENCIA_NOTA FROM QUELM_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1"));
  };
  ASSERT_EQ(sequencia(), "1000");
  ASSERT_EQ(Numero("520106"), "2002");
  execucoes_.push_back(Inicia({"print", "ex_impressao_nota_saida_quorvel_continuo", "570101", "--printer", "fila",
                               "--answers", (pasta_ / "respostas").string()},
                              "continuo", ambiente));
  ASSERT_TRUE(Ate([&] { return fs::exists(pasta_ / "papel") && !Le(pasta_ / "papel").empty(); }))
      << Le(pasta_ / "continuo.err");
  EXPECT_EQ(Numero("570101"), "1001");  // in delivery
  execucoes_.push_back(Inicia({"print", "ex_impressao_nota_avulsa_quorvel", "520106", "--port",
                               (pasta_ / "avulsa.prn").string(), "--answers", (pasta_ / "respostas").string(),
                               "--lock-wait", "600"},
                              "avulsa", ambiente));
  Espera(execucoes_[1]);
  EXPECT_EQ(execucoes_[1].status, 0) << Le(execucoes_[1].erros);
  EXPECT_EQ(sequencia(), "2002");
  AbrePortao();
  Espera(execucoes_[0]);
  EXPECT_EQ(execucoes_[0].status, 1) << Le(execucoes_[0].erros);
  EXPECT_EQ(Situacao("570101"), "G");
  EXPECT_EQ(Numero("570101"), "101");
  EXPECT_EQ(Situacao("520106"), "I");
  EXPECT_EQ(Numero("520106"), "2002");
  EXPECT_EQ(sequencia(), "2002");
}

// A FIFO port whose reader is there and reads nothing yet, its pipe of one
// page already full: a print's copy to it waits until Escoa drains it.
struct TFifoCheia {
  int leitor = -1;
  explicit TFifoCheia(const fs::path& fifo) {
    if (::mkfifo(fifo.c_str(), 0600) != 0) return;
    leitor = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (leitor < 0 || ::fcntl(leitor, F_SETPIPE_SZ, 4096) <= 0) return;
    const int escritor = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    const std::string enchimento(4096, '\0');
    while (escritor >= 0 && ::write(escritor, enchimento.data(), enchimento.size()) > 0) {
    }
    if (escritor >= 0) ::close(escritor);
  }
  ~TFifoCheia() {
    if (leitor >= 0) ::close(leitor);
  }
  TFifoCheia(const TFifoCheia&) = delete;
  TFifoCheia& operator=(const TFifoCheia&) = delete;
  // Reads what comes until the writer `pid` has ended (it is left to be collected).
  void Escoa(pid_t pid) const {
    for (;;) {
      char b[4096];
      while (::read(leitor, b, sizeof b) > 0) {
      }
      siginfo_t info{};
      if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
        return;
      pollfd p{leitor, POLLIN, 0};
      ::poll(&p, 1, 20);
    }
  }
};

// A reprint (580101, printed with 1001) while another clerk's print of the
// company is in its copy, its number reserved and its record kept: with its
// spooler, which holds the job at a gate, or with its FIFO port, whose
// reader takes nothing yet. The reprint tells nothing of it and leaves its
// record as it is; the other print then ends stored with its number, and
// the clerk's own print of that invoice is a reprint of the same number: no
// number on two documents.
TEST_F(FilaDaSerie, AReprintWhileAnotherPrintOfTheCompanyIsInItsCopyTellsNothingOfIt) {
  struct Caso {
    const char* nome;
    bool spooler;  // else a FIFO port
    std::string nota, numero;
  };
  const Caso casos[] = {{"to its spooler", true, kNotas[1], "1002"}, {"to its FIFO port", false, kNotas[2], "1003"}};
  const fs::path portao = pasta_ / "portao", porta = pasta_ / "lpt1";
  ASSERT_EQ(::mkfifo(portao.c_str(), 0600), 0);
  fs::create_directories(pasta_ / "bin");
  std::ofstream(pasta_ / "bin" / "lp") << "#!/bin/sh\ncat > \"$QUELM_TESTE_PAPEL\"\nread x < \"$QUELM_TESTE_PORTAO\"\n";
  fs::permissions(pasta_ / "bin" / "lp", fs::perms::owner_all);
  auto imprime = [&](const std::string& nota) {
    Execucao e = Inicia({"print", "ex_ImpressaoNotaSaidaUlmacenta", nota, "--port", porta.string(), "--answers",
                         (pasta_ / "respostas").string()},
                        "clerk-2-" + nota);
    Espera(e);
    return e;
  };
  const Execucao primeira = imprime(kNotas[0]);
  ASSERT_EQ(primeira.status, 0) << Le(primeira.erros);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const fs::path papel = pasta_ / ("papel-" + c.nota), fifo = pasta_ / ("lp0-" + c.nota);
    const TFifoCheia cheia(fifo);
    ASSERT_GE(cheia.leitor, 0) << std::strerror(errno);
    std::vector<std::string> args = {"print", "ex_ImpressaoNotaSaidaUlmacenta", c.nota, "--answers",
                                     (pasta_ / "respostas").string()};
    if (!c.spooler) args.insert(args.end(), {"--port", fifo.string()});
    Execucao outra =
        Inicia(args, "clerk-1-" + c.nota,
               {"PATH=" + (pasta_ / "bin").string() + ":" + std::getenv("PATH"), "QUELM_TESTE_PAPEL=" + papel.string(),
                "QUELM_TESTE_PORTAO=" + portao.string()});
    const std::string registro =
        "SELECT COUNT(*) FROM QUELM_MAT.NOTA_SAIDA_ENTREGA WHERE AVISADA IS NULL AND VALOR_DOCUMENTO = " + c.nota;
    // In its copy: the spooler has the whole job, or the report is on its way to the port.
    const bool naCopia = Ate([&] {
      return (c.spooler ? fs::exists(papel) && !Le(papel).empty()
                        : Um(registro + " AND PORTA IS NOT NULL").AsFloat() == 1) &&
             Um(registro).AsFloat() == 1;
    });
    std::string saida;
    double registros = -1;
    if (naCopia) {
      const Execucao reimpressao = imprime(kNotas[0]);
      EXPECT_EQ(reimpressao.status, 0) << Le(reimpressao.erros);
      saida = Le(reimpressao.saida);
      registros = Um(registro).AsFloat();
    }
    if (c.spooler)
      AbrePortao();
    else
      cheia.Escoa(outra.pid);
    Espera(outra);
    ASSERT_TRUE(naCopia) << outra.status << "\n" << Le(outra.erros);
    EXPECT_EQ(saida.find("notice:"), std::string::npos) << saida;
    EXPECT_EQ(registros, 1) << "the record of the print in its copy was told";
    EXPECT_EQ(outra.status, 0) << Le(outra.erros);
    EXPECT_NE(Le(outra.saida).find("printed: 1 page"), std::string::npos) << Le(outra.saida);
    EXPECT_EQ(Um("SELECT COUNT(*) FROM QUELM_MAT.NOTA_SAIDA_ENTREGA WHERE VALOR_DOCUMENTO = " + c.nota).AsFloat(), 0);
    // The clerk prints that invoice: a reprint of its number, nothing told.
    const Execucao propria = imprime(c.nota);
    EXPECT_EQ(propria.status, 0) << Le(propria.erros);
    EXPECT_EQ(Le(propria.saida).find("notice:"), std::string::npos) << Le(propria.saida);
    EXPECT_EQ(Numero(c.nota), c.numero);
  }
  EXPECT_EQ(Numero(kNotas[0]), "1001");
  EXPECT_EQ(Sequencia(), "1003");
  EXPECT_EQ(Um("SELECT COUNT(*) FROM QUELM_MAT.NOTA_SAIDA_ENTREGA").AsFloat(), 0);
}

// A signal while a reprint settles an earlier copy of its invoice (one
// killed on its way to a FIFO port, not told), the earlier record's delete
// held by a DBA's trigger: the earlier file is gone and its record stays,
// needless. The company's next print then tells the invoice's number once,
// with the file of the reprint, when the reprint ended before its own copy
// was done (to a FIFO port that reads nothing), and nothing when its copy
// was done (to a port file); the invoice's next print leaves no record and
// no spool file.
TEST_F(FilaDaSerie, ASignalWhileAReprintSettlesAnEarlierCopyLeavesOneNoticeOfItsNumber) {
  struct Caso {
    int sinal;
    std::string nota;
    bool entregue;  // the reprint's copy done before it ends (a port file); else a FIFO port that reads nothing
  };
  const Caso casos[] = {{SIGTERM, kNotas[0], false}, {SIGHUP, kNotas[1], true}};
  const fs::path porta = pasta_ / "lpt1", tmp = pasta_ / "tmp";
  fs::create_directories(tmp);
  const std::vector<std::string> ambiente = {"TMPDIR=" + tmp.string()};
  auto inicia = [&](const std::string& nota, const fs::path& para, const std::string& nome) {
    return Inicia({"print", "ex_ImpressaoNotaSaidaUlmacenta", nota, "--port", para.string(), "--answers",
                   (pasta_ / "respostas").string()},
                  nome, ambiente);
  };
  auto imprime = [&](const std::string& nota, const std::string& nome) {
    Execucao e = inicia(nota, porta, nome);
    Espera(e);
    return e;
  };
  // The spool files of the folder (a print killed leaves its sign of life there too).
  auto spools = [&] {
    std::set<std::string> s;
    for (const auto& f : fs::directory_iterator(tmp))
      if (prn::SpoolName(f.path().filename().string())) s.insert(f.path().string());
    return s;
  };
  // A DBA's trigger: a record's delete waits while the test holds the gate (42003).
  ComoDba("CREATE FUNCTION quelm_mat.t_espera_entrega() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
          "PERFORM pg_advisory_lock(42003); PERFORM pg_advisory_unlock(42003); RETURN OLD; END $$;\n"
          "CREATE TRIGGER t_espera_entrega BEFORE DELETE ON quelm_mat.nota_saida_entrega FOR EACH ROW "
          "EXECUTE FUNCTION quelm_mat.t_espera_entrega();\n");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sinal);
    const std::string doc = " FROM QUELM_MAT.NOTA_SAIDA_ENTREGA WHERE VALOR_DOCUMENTO = " + c.nota;
    ASSERT_EQ(imprime(c.nota, "primeira-" + c.nota).status, 0);
    const std::string numero = Numero(c.nota);
    // The earlier copy, killed on its way to the port.
    {
      const TFifoCheia cheia(pasta_ / ("lp0-" + c.nota));
      ASSERT_GE(cheia.leitor, 0) << std::strerror(errno);
      Execucao copia = inicia(c.nota, pasta_ / ("lp0-" + c.nota), "copia-" + c.nota);
      const bool aCaminho = Ate([&] { return Um("SELECT COUNT(*)" + doc + " AND PORTA IS NOT NULL").AsFloat() == 1; });
      ::kill(copia.pid, SIGKILL);
      Espera(copia);
      ASSERT_TRUE(aCaminho) << Le(copia.erros);
      ASSERT_EQ(copia.status.Sinal, SIGKILL) << copia.status;
    }
    ASSERT_TRUE(Ate([&] {
      return Um("SELECT COUNT(*) FROM PG_STAT_ACTIVITY WHERE DATNAME = CURRENT_DATABASE() AND PID <> PG_BACKEND_PID()")
                 .AsFloat() == 0;
    })) << "the killed print's session outlived it";
    const std::string anterior = rtl::VarToStr(Um("SELECT ENTREGA" + doc));
    const std::set<std::string> antes = spools();
    ASSERT_EQ(antes.size(), 1u);
    ASSERT_EQ(rtl::VarToFloatDef(Um("select dbms_lock.request(42003, 6, 0, 0) from dual"), -1), 0);
    std::optional<TFifoCheia> cheia;
    if (!c.entregue) cheia.emplace(pasta_ / ("lp1-" + c.nota));
    Execucao reimpressao = inicia(c.nota, c.entregue ? porta : pasta_ / ("lp1-" + c.nota), "reimpressao-" + c.nota);
    // The earlier file gone, the earlier record's delete (the reprint's first) waits at the gate.
    const bool naLiquidacao = Ate([&] {
      return Um("SELECT COUNT(*) FROM PG_LOCKS L, PG_DATABASE D WHERE L.LOCKTYPE = 'advisory' AND NOT L.GRANTED AND "
                "L.OBJID = 42003 AND L.DATABASE = D.OID AND D.DATNAME = CURRENT_DATABASE()")
                 .AsFloat() == 1;
    });
    const bool semArquivo = !fs::exists(*antes.begin());
    if (naLiquidacao) ::kill(reimpressao.pid, c.sinal);
    Espera(reimpressao);
    cheia.reset();
    Um("select dbms_lock.release(42003) from dual");
    ASSERT_TRUE(naLiquidacao) << reimpressao.status << "\n" << Le(reimpressao.erros);
    EXPECT_TRUE(semArquivo);
    EXPECT_EQ(reimpressao.status.Sinal, c.sinal) << reimpressao.status << "\n" << Le(reimpressao.erros);
    EXPECT_NE(Le(reimpressao.saida).find("document " + c.nota + " (number " + numero + "): " +
                                         (c.entregue ? "printed and stored" : "stored as printed, not delivered")),
              std::string::npos)
        << Le(reimpressao.saida);
    EXPECT_EQ(rtl::VarToStr(Um("SELECT SUPERADA" + doc + " AND ENTREGA = '" + anterior + "'")), "S");

    const Execucao seguinte = imprime(kNotas[3], "seguinte-" + c.nota);
    EXPECT_EQ(seguinte.status, 0) << Le(seguinte.erros);
    const std::string saida = Le(seguinte.saida);
    std::vector<std::string> avisos;
    for (std::size_t p = saida.find("notice: "); p != std::string::npos; p = saida.find("notice: ", p + 1))
      avisos.push_back(saida.substr(p, saida.find('\n', p) - p));
    ASSERT_EQ(avisos.size(), c.entregue ? 0u : 1u) << saida;
    if (!c.entregue) {
      EXPECT_NE(avisos[0].find("do número " + numero + ", já gravado como impresso"), std::string::npos) << avisos[0];
      EXPECT_NE(avisos[0].find("envie de novo à impressora o arquivo"), std::string::npos) << avisos[0];
    }

    const Execucao depois = imprime(c.nota, "depois-" + c.nota);
    EXPECT_EQ(depois.status, 0) << Le(depois.erros);
    EXPECT_EQ(Le(depois.saida).find("notice:"), std::string::npos) << Le(depois.saida);
    EXPECT_EQ(Um("SELECT COUNT(*)" + doc).AsFloat(), 0);
    EXPECT_TRUE(spools().empty()) << *spools().begin();
  }
  EXPECT_EQ(Um("SELECT COUNT(*) FROM QUELM_MAT.NOTA_SAIDA_ENTREGA").AsFloat(), 0);
}

}  // namespace
