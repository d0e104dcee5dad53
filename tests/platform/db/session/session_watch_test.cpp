// What a session sets up on its connection for the process's end: a cancel
// request ready for every session (what one waits for ends at once), and
// the server's notices written through std::cerr.
#include <gtest/gtest.h>

#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/db/session.h"
#include "platform/db/session_watch.h"
#include "tests/support/test_hostdb.h"

namespace {

// A session waiting for a row another session holds, with a lock wait of a
// day, is cancelled (ORA-01013) and goes on; the holder's session is left
// as it was.
TEST(SessionWatch, ASessionWaitingForAHeldRowIsCancelledAtOnce) {
  db::ConnectParams params = test_hostdb::FreshDatabase();
  auto dono = db::OpenSession(params);
  dono->Execute("CREATE TABLE quelm.t_linha (id NUMBER PRIMARY KEY)", {});
  dono->Execute("INSERT INTO QUELM.T_LINHA (ID) VALUES (1)", {});
  params.lockWaitMs = db::kMaxLockWaitMs;
  auto espera = db::OpenSession(params);
  const int pid = static_cast<int>(espera->Execute("SELECT PG_BACKEND_PID() FROM DUAL", {}).rows[0][0].AsInteger());
  dono->StartTransaction();
  dono->Execute("SELECT ID FROM QUELM.T_LINHA WHERE ID = 1 FOR UPDATE", {});
  int codigo = 0;
  std::thread esperando([&] {
    try {
      espera->Execute("UPDATE QUELM.T_LINHA SET ID = 2 WHERE ID = 1", {});
    } catch (const db::EDBEngineError& e) {
      codigo = e.ErrorCode;
    }
  });
  const bool esperou = test_hostdb::WaitsForALock(params, pid);
  db::CancelSessionStatements();
  esperando.join();
  ASSERT_TRUE(esperou);
  EXPECT_EQ(codigo, 1013);
  EXPECT_EQ(espera->Execute("SELECT COUNT(*) FROM QUELM.T_LINHA WHERE ID = 1", {}).rows[0][0].AsInteger(), 1);
  dono->Rollback();
}

// A notice of the server goes to std::cerr (a host that routes it through a
// writer of its own gets it there), in the server's words.
TEST(SessionWatch, AServerNoticeGoesToStdCerr) {
  const db::ConnectParams params = test_hostdb::FreshDatabase();
  test_hostdb::ExecuteNative(params,
                             "CREATE FUNCTION quelm.t_avisa() RETURNS numeric LANGUAGE plpgsql AS "
                             "$$ BEGIN RAISE NOTICE 'aviso do servidor'; RETURN 1; END $$");
  auto s = db::OpenSession(params);
  std::ostringstream erros;
  std::streambuf* antes = std::cerr.rdbuf(erros.rdbuf());
  try {
    s->Execute("SELECT QUELM.T_AVISA() FROM DUAL", {});
  } catch (...) {
    std::cerr.rdbuf(antes);
    throw;
  }
  std::cerr.rdbuf(antes);
  EXPECT_EQ(erros.str(), "NOTICE:  aviso do servidor\n");
}

}  // namespace
