// Databases for tests that talk to the host database stand-in.
//
// A CTest run starts ONE private PostgreSQL cluster (the fixture
// "hostdb_cluster", set up by hostdb/hostdb.sh test-setup in
// <build>/hostdb-test and removed after the run, also when tests fail). It
// holds a template database "quelm_template" with the compatibility schema
// and every hostdb/schema/*.sql, and a read-only clone "quelm_shared".
//
// A database test is declared with quelm_db_test(...) (cmake/Quelm.cmake),
// which links this helper and requires the fixture:
//
//   quelm_db_test(my_test SOURCES my_test.cpp LIBS platform_db)
//
//   auto session = db::OpenSession(test_hostdb::FreshDatabase());
//
// - FreshDatabase(): a new database cloned from the template, for a test that
//   writes; dropped when the process that asked for it ends. Every call gives
//   another one, under a name no other process of the run meets (the
//   process id and a random part).
// - SharedDatabase(): the one read-only clone; for tests that only read.
// - Patient(): the same database with a lock wait a loaded machine keeps.
// - WaitsForALock(): whether a session's backend is waiting for a lock.
// - RolePassword(): the password of "SET ROLE QUELM_USER IDENTIFIED BY ...".
// - SetSysdate() / SetSysdateOffset(): the server clock (SYSDATE) of one
//   database, frozen at a moment or moved by a number of days (fractions are
//   hours); SetSysdate(params, std::nullopt) returns to the running clock.
// The connection user is the application user "quelm", who holds
// QUELM_USER. Outside a CTest run (no cluster), these raise; run the test
// through ctest.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/db/session.h"
#include "platform/rtl/datetime.h"

namespace test_hostdb {

db::ConnectParams FreshDatabase();
db::ConnectParams SharedDatabase();
// A new database without any schema, owned by the application user and
// dropped as FreshDatabase's are (a test loads what it needs into it).
db::ConnectParams EmptyDatabase();

// A lock wait a loaded machine keeps: for sessions and runs of a test that
// wait for one another while the test checks something else than the bound.
constexpr int kPatientLockWaitMs = 300'000;
db::ConnectParams Patient(db::ConnectParams database);

// Whether the server backend `backendPid` waits for a lock (polled for up to
// a minute through a connection of its own to `database`).
bool WaitsForALock(const db::ConnectParams& database, int backendPid);
std::string RolePassword();

void SetSysdate(const db::ConnectParams& database, std::optional<rtl::TDateTime> moment);
void SetSysdateOffset(const db::ConnectParams& database, double days);

// Runs one statement of the server's own SQL (a trigger, a function), not
// through the Oracle dialect of db::Session; raises with the server's message.
void ExecuteNative(const db::ConnectParams& database, const std::string& sql);
// The rows of a query of the server's own SQL, each value as its text (a
// NULL as ""); raises with the server's message.
std::vector<std::vector<std::string>> QueryNative(const db::ConnectParams& database, const std::string& sql);
// The same as the cluster's superuser, who owns the schema's tables (a
// DBA's change to them), through hostdb/hostdb.sh; raises with how the
// script ended and what it wrote unless it exited with status 0.
void ExecuteAsOwner(const db::ConnectParams& database, const std::string& sql);

// The server's messages to the sessions of `database` opened from now on in
// the language of `locale` ("de_DE.UTF-8"), as a server whose lc_messages
// is that language gives them (ALTER DATABASE ... SET lc_messages). The
// locale is made with localedef into the cluster's folder of locales, where
// its server looks (not in the system's locale archive), unless it is
// there: a machine needs none installed. Raises when it cannot be made or
// set.
void ServerLanguage(const db::ConnectParams& database, const std::string& locale);

// The same database for another login user of the test cluster:
// "quelm_teste_admin" (holds QUELM_ADMIN and QUELM_USER) or
// "quelm_teste_usuario" (QUELM_USER only).
db::ConnectParams AsUser(const db::ConnectParams& database, const std::string& user);

// The socket folder of the test cluster.
std::string ClusterDir();

// quelm-host's arguments that reach the database as the application user
// and load the library: --server, --user, --password-file and --library.
std::vector<std::string> HostConnection(const db::ConnectParams& database, const std::string& library);

}  // namespace test_hostdb
