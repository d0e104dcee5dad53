// What a session sets up on its connection for the process's end: every
// session can be ended at once (what it waits for cancelled, what it holds
// let go) and nothing else with it, and the server's notices are written
// through std::cerr.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "platform/db/end_request_watch.h"
#include "platform/db/session.h"
#include "platform/db/session_watch.h"
#include "platform/rtl/signals.h"
#include "tests/support/test_hostdb.h"

namespace {

// A connection of libpq's own, outside every db::Session (none of the
// process's sessions to end): the other user.
class TOutroUsuario {
 public:
  explicit TOutroUsuario(const db::ConnectParams& p) {
    const std::string porta = std::to_string(p.port);
    const char* chaves[] = {"host", "port", "dbname", "user", "password", nullptr};
    const char* valores[] = {p.host.c_str(), porta.c_str(), p.database.c_str(), p.user.c_str(), p.password.c_str(),
                             nullptr};
    c_ = PQconnectdbParams(chaves, valores, 0);
  }
  ~TOutroUsuario() { PQfinish(c_); }
  TOutroUsuario(const TOutroUsuario&) = delete;
  TOutroUsuario& operator=(const TOutroUsuario&) = delete;
  bool Conectado() const { return PQstatus(c_) == CONNECTION_OK; }
  // Whether the statement ran; its error message otherwise.
  std::string Executa(const std::string& sql) {
    PGresult* r = PQexec(c_, sql.c_str());
    const ExecStatusType s = PQresultStatus(r);
    std::string erro = s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK ? "" : PQerrorMessage(c_);
    PQclear(r);
    return erro;
  }

 private:
  PGconn* c_ = nullptr;
};

// A fresh database with one row, id 1 of quelm.t_linha, for the other user
// to hold.
db::ConnectParams BaseComUmaLinha() {
  const db::ConnectParams params = test_hostdb::FreshDatabase();
  test_hostdb::ExecuteNative(params, "CREATE TABLE quelm.t_linha (id numeric PRIMARY KEY)");
  test_hostdb::ExecuteNative(params, "INSERT INTO quelm.t_linha VALUES (1)");
  return params;
}

// The session updates that row on a thread of its own (which waits while
// the other user holds it): `codigo`, the code of the error it met.
std::thread AtualizaALinha(db::Session& sessao, int& codigo) {
  return std::thread([&sessao, &codigo] {
    try {
      sessao.Execute("UPDATE QUELM.T_LINHA SET ID = 2 WHERE ID = 1", {});
    } catch (const db::EDBEngineError& e) {
      codigo = e.ErrorCode;
    }
  });
}

// A session holding a lock of its own and waiting, with a lock wait of a
// day, for a row another user holds is ended at once: its statement fails
// (cancelled, or its connection gone), and its lock is free while the row is
// still held.
TEST(SessionWatch, EndingTheSessionsForTheExitFreesWhatAWaitingSessionHolds) {
  db::ConnectParams params = BaseComUmaLinha();
  TOutroUsuario outro(params);
  ASSERT_TRUE(outro.Conectado());
  params.lockWaitMs = db::kMaxLockWaitMs;
  auto espera = db::OpenSession(params);
  const int pid = static_cast<int>(espera->Execute("SELECT PG_BACKEND_PID() FROM DUAL", {}).rows[0][0].AsInteger());
  ASSERT_EQ(espera->Execute("SELECT DBMS_LOCK.REQUEST(42003, 6, 0, 0) FROM DUAL", {}).rows[0][0].AsInteger(), 0);
  ASSERT_EQ(outro.Executa("BEGIN"), "");
  ASSERT_EQ(outro.Executa("SELECT id FROM quelm.t_linha WHERE id = 1 FOR UPDATE"), "");
  int codigo = 0;
  std::thread esperando = AtualizaALinha(*espera, codigo);
  const bool esperou = test_hostdb::WaitsForALock(params, pid);
  db::EndSessionsForExit();
  esperando.join();
  ASSERT_TRUE(esperou);
  EXPECT_TRUE(codigo == 1013 || codigo == 3113 || codigo == 3114) << codigo;
  // Taken within 2 s (the server's lock wait tells), the row still held.
  EXPECT_EQ(outro.Executa("SET lock_timeout = '2s'"), "");
  EXPECT_EQ(outro.Executa("SELECT pg_advisory_lock(42003)"), "");
  EXPECT_EQ(outro.Executa("ROLLBACK"), "");
}

// The sockets the process has open.
std::set<int> Sockets() {
  std::set<int> sockets;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(e.path().filename().string());
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode)) sockets.insert(fd);
  }
  return sockets;
}

// The server ends a session (a DBA's pg_terminate_backend), the session
// learns it at its next statement and libpq closes its socket, whose number
// another socket of the process takes: ending the sessions for the exit
// leaves that socket alone, open both ways.
TEST(SessionWatch, EndingTheSessionsLeavesAloneASocketThatTookTheNumberOfOneTheServerEnded) {
  const db::ConnectParams params = test_hostdb::FreshDatabase();
  const std::set<int> antes = Sockets();
  auto sessao = db::OpenSession(params);
  std::set<int> novos;
  for (int fd : Sockets())
    if (!antes.count(fd)) novos.insert(fd);
  ASSERT_EQ(novos.size(), 1u) << "the session's socket";
  const int numero = *novos.begin();
  const std::string pid = rtl::VarToStr(sessao->Execute("SELECT PG_BACKEND_PID() FROM DUAL", {}).rows[0][0]);
  TOutroUsuario dba(params);
  ASSERT_TRUE(dba.Conectado());
  // Returns once the backend is gone.
  ASSERT_EQ(dba.Executa("SELECT pg_terminate_backend(" + pid + ", 600000)"), "");
  EXPECT_THROW(sessao->Execute("SELECT 1 FROM DUAL", {}), db::EDatabaseError);
  ASSERT_EQ(::fcntl(numero, F_GETFD), -1) << "libpq keeps the socket of a connection the server ended";
  ASSERT_EQ(errno, EBADF);
  int par[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, par), 0);
  if (par[0] != numero) {
    ASSERT_EQ(::dup2(par[0], numero), numero);
    ::close(par[0]);
  }

  db::EndSessionsForExit();

  char lido = 0;
  EXPECT_EQ(::send(numero, "a", 1, MSG_NOSIGNAL), 1) << errno;
  EXPECT_EQ(::recv(par[1], &lido, 1, MSG_DONTWAIT), 1);
  EXPECT_EQ(lido, 'a');
  EXPECT_EQ(::send(par[1], "b", 1, MSG_NOSIGNAL), 1) << errno;
  EXPECT_EQ(::recv(numero, &lido, 1, MSG_DONTWAIT), 1);
  EXPECT_EQ(lido, 'b');
  ::close(numero);
  ::close(par[1]);
}

// Work that holds the ending signals back and waits, with a lock wait of a
// minute, for a row another user holds: once a SIGTERM waits, the watch of
// the end request cancels the wait (ORA-01013) while the row is still held,
// and the session is of use afterwards. Without a signal the watch touches
// nothing: the wait ends by its own lock wait (ORA-00054). The signal taken
// here, held back, so that it ends nothing.
TEST(SessionWatch, AnEndingSignalHeldBackCancelsAWaitForALockAndLeavesTheSessionOfUse) {
  struct Caso {
    const char* nome;
    bool sinal;
    int lockWaitMs;
    int codigo;
  };
  const Caso casos[] = {{"SIGTERM waiting", true, 60000, 1013}, {"no signal", false, 1500, 54}};
  db::ConnectParams params = BaseComUmaLinha();
  TOutroUsuario outro(params);
  ASSERT_TRUE(outro.Conectado());
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    params.lockWaitMs = c.lockWaitMs;
    auto espera = db::OpenSession(params);
    const int pid = static_cast<int>(espera->Execute("SELECT PG_BACKEND_PID() FROM DUAL", {}).rows[0][0].AsInteger());
    ASSERT_EQ(outro.Executa("BEGIN"), "");
    ASSERT_EQ(outro.Executa("SELECT id FROM quelm.t_linha WHERE id = 1 FOR UPDATE"), "");
    int codigo = 0, tomado = 0;
    bool esperou = false;
    {
      const rtl::TDeferredSignals sinais;
      const db::TEndRequestWatch limite;
      // The wait on a thread of its own, which holds the signals back as this one does.
      std::thread esperando = AtualizaALinha(*espera, codigo);
      esperou = test_hostdb::WaitsForALock(params, pid);
      if (esperou && c.sinal) ::kill(::getpid(), SIGTERM);
      esperando.join();
      sigset_t termo;
      sigemptyset(&termo);
      sigaddset(&termo, SIGTERM);
      const timespec ja{0, 0};
      tomado = ::sigtimedwait(&termo, nullptr, &ja);
    }
    ASSERT_TRUE(esperou);
    EXPECT_EQ(codigo, c.codigo);
    EXPECT_EQ(tomado, c.sinal ? SIGTERM : -1);
    // Still of use: it reads the row the other user still holds.
    EXPECT_EQ(espera->Execute("SELECT COUNT(*) FROM QUELM.T_LINHA WHERE ID = 1", {}).rows[0][0].AsInteger(), 1);
    EXPECT_EQ(outro.Executa("ROLLBACK"), "");
  }
}

// A notice of the server goes to std::cerr (a host that routes it through a
// writer of its own gets it there), in the server's words: each line of its
// message, detail and hint a line under its label, so that a line break in
// what a trigger raises starts no line that looks like the host's own, and
// no control character of it acts on the terminal.
TEST(SessionWatch, AServerNoticeGoesToStdCerrEachLineUnderItsLabel) {
  const db::ConnectParams params = test_hostdb::FreshDatabase();
  struct Caso {
    const char* nome;
    const char* raise;
    std::string escrito;
  };
  const Caso casos[] = {
      {"one line", "RAISE NOTICE 'aviso do servidor'", "NOTICE:  aviso do servidor\n"},
      {"lines in the message, the detail and the hint",
       "RAISE WARNING USING MESSAGE = E'recusada\\ndocument 579008 (number 1002): printed and stored', "
       "DETAIL = E'linha 1\\r\\nlinha 2\\rlinha 3', HINT = E'\\u202Efim\\x1B[2J'",
       "WARNING:  recusada\nWARNING:  document 579008 (number 1002): printed and stored\nDETAIL:  linha 1\n"
       "DETAIL:  linha 2\nDETAIL:  linha 3\nHINT:  \\u202Efim\\x1B[2J\n"},
  };
  for (std::size_t i = 0; i < std::size(casos); ++i) {
    SCOPED_TRACE(casos[i].nome);
    const std::string funcao = "quelm.t_avisa" + std::to_string(i);
    test_hostdb::ExecuteNative(params, "CREATE FUNCTION " + funcao +
                                           "() RETURNS numeric LANGUAGE plpgsql AS $$ BEGIN " + casos[i].raise +
                                           "; RETURN 1; END $$");
    auto s = db::OpenSession(params);
    std::ostringstream erros;
    std::streambuf* antes = std::cerr.rdbuf(erros.rdbuf());
    try {
      s->Execute("SELECT " + funcao + "() FROM DUAL", {});
    } catch (...) {
      std::cerr.rdbuf(antes);
      throw;
    }
    std::cerr.rdbuf(antes);
    EXPECT_EQ(erros.str(), casos[i].escrito);
  }
}

}  // namespace
