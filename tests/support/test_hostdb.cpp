#include "tests/support/test_hostdb.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <stdexcept>
#include <utility>
#include <vector>

#include "tests/support/processo.h"

namespace test_hostdb {

namespace {

std::string ReadSecret(const std::string& name) {
  std::ifstream f(ClusterDir() + "/secrets/" + name);
  if (!f) throw std::runtime_error("no test cluster in " + ClusterDir() + " (run the test through ctest)");
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

db::ConnectParams Params(const std::string& database) {
  db::ConnectParams p;
  p.host = ClusterDir();
  p.port = 5432;
  p.database = database;
  p.user = "quelm";
  p.password = ReadSecret("app_password");
  return p;
}

PGconn* Connect(const db::ConnectParams& p) {
  std::string port = std::to_string(p.port);
  const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
  const char* vals[] = {p.host.c_str(), port.c_str(), p.database.c_str(), p.user.c_str(), p.password.c_str(), nullptr};
  PGconn* c = PQconnectdbParams(keys, vals, 0);
  if (PQstatus(c) != CONNECTION_OK) {
    std::string msg = PQerrorMessage(c);
    PQfinish(c);
    throw std::runtime_error("cannot reach the test cluster: " + msg);
  }
  return c;
}

void Exec(PGconn* c, const std::string& sql, std::vector<const char*> params = {}) {
  PGresult* r = PQexecParams(c, sql.c_str(), static_cast<int>(params.size()), nullptr, params.data(), nullptr, nullptr, 0);
  bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
  std::string msg = ok ? "" : PQerrorMessage(c);
  PQclear(r);
  if (!ok) throw std::runtime_error(sql + ": " + msg);
}

// The databases made, each with the process that made it; dropped at exit
// (by an atexit handler registered after libpq's crypto set-up, so that it
// runs before its clean-up) by that process only: a forked child that exits
// through exit() leaves its parent's databases alone.
struct Created {
  std::mutex m;
  std::vector<std::pair<pid_t, std::string>> names;
  bool registered = false;
  void DropAll() {
    std::erase_if(names, [](const auto& n) { return n.first != getpid(); });
    if (names.empty()) return;
    PGconn* c = nullptr;
    try {
      c = Connect(Params("postgres"));
    } catch (...) {
      // the cluster is gone already (the run's clean-up removes it whole)
      return;
    }
    for (const auto& n : names) {
      PGresult* r = PQexec(c, ("DROP DATABASE IF EXISTS \"" + n.second + "\" WITH (FORCE)").c_str());
      if (PQresultStatus(r) != PGRES_COMMAND_OK)
        std::fprintf(stderr, "test database %s not dropped: %s", n.second.c_str(), PQerrorMessage(c));
      PQclear(r);
    }
    PQfinish(c);
    names.clear();
  }
};

Created& CreatedDatabases() {
  static Created c;
  return c;
}

// A name no other process of the run can give, a forked child included:
// the process id, which the system hands out again once the process is
// gone, and a random part drawn for each database.
std::string NewDatabaseName() {
  std::random_device random;
  const unsigned long long part = (static_cast<unsigned long long>(random()) << 32) ^ random();
  std::ostringstream name;
  name << "t_" << getpid() << "_" << std::hex << std::setw(16) << std::setfill('0') << part;
  return name.str();
}

}  // namespace

std::string ClusterDir() { return QUELM_TEST_CLUSTER; }

std::vector<std::string> HostConnection(const db::ConnectParams& database, const std::string& library) {
  return {"--server", database.host + ":" + std::to_string(database.port) + "/" + database.database,
          "--user",   database.user,
          "--password-file", ClusterDir() + "/secrets/app_password",
          "--library", library};
}

namespace {

// A new database of the name, made by the statement, dropped at exit.
db::ConnectParams NewDatabase(const std::string& name, const std::string& sql) {
  Created& created = CreatedDatabases();
  PGconn* c = Connect(Params("postgres"));
  try {
    Exec(c, sql);
  } catch (...) {
    PQfinish(c);
    throw;
  }
  PQfinish(c);
  {
    std::lock_guard<std::mutex> lock(created.m);
    created.names.emplace_back(getpid(), name);
    if (!created.registered) {
      created.registered = true;
      std::atexit([] { CreatedDatabases().DropAll(); });
    }
  }
  return Params(name);
}

}  // namespace

db::ConnectParams FreshDatabase() {
  const std::string name = NewDatabaseName();
  // FILE_COPY: a copy of the template's files and one checkpoint, where the
  // default strategy writes every block of the template into the WAL.
  return NewDatabase(name, "CREATE DATABASE \"" + name + "\" TEMPLATE quelm_template STRATEGY FILE_COPY");
}

db::ConnectParams EmptyDatabase() {
  const std::string name = NewDatabaseName();
  return NewDatabase(name, "CREATE DATABASE \"" + name + "\"");
}

std::vector<std::vector<std::string>> QueryNative(const db::ConnectParams& database, const std::string& sql) {
  PGconn* c = Connect(database);
  PGresult* r = PQexec(c, sql.c_str());
  if (PQresultStatus(r) != PGRES_TUPLES_OK) {
    const std::string msg = PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
    throw std::runtime_error(sql + ": " + msg);
  }
  std::vector<std::vector<std::string>> rows(static_cast<std::size_t>(PQntuples(r)));
  for (int i = 0; i < PQntuples(r); ++i)
    for (int j = 0; j < PQnfields(r); ++j) rows[static_cast<std::size_t>(i)].emplace_back(PQgetvalue(r, i, j));
  PQclear(r);
  PQfinish(c);
  return rows;
}

db::ConnectParams Patient(db::ConnectParams database) {
  database.lockWaitMs = kPatientLockWaitMs;
  return database;
}

bool WaitsForALock(const db::ConnectParams& database, int backendPid) {
  PGconn* c = Connect(database);
  std::string pid = std::to_string(backendPid);
  bool waits = false;
  for (auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
       !waits && std::chrono::steady_clock::now() < until;) {
    const char* params[] = {pid.c_str()};
    PGresult* r =
        PQexecParams(c, "SELECT 1 FROM pg_locks WHERE pid = $1::int AND NOT granted", 1, nullptr, params, nullptr, nullptr, 0);
    waits = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0;
    PQclear(r);
    if (!waits) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  PQfinish(c);
  return waits;
}

db::ConnectParams SharedDatabase() { return Params("quelm_shared"); }

std::string RolePassword() { return ReadSecret("role_password"); }

db::ConnectParams AsUser(const db::ConnectParams& database, const std::string& user) {
  db::ConnectParams p = database;
  p.user = user;
  p.password = ReadSecret("test_users_password");
  return p;
}

void SetSysdate(const db::ConnectParams& database, std::optional<rtl::TDateTime> moment) {
  PGconn* c = Connect(database);
  try {
    if (!moment) {
      Exec(c, "SELECT quelm_compat.set_sysdate(NULL)");
    } else {
      // days since 1899-12-30, the fraction is the time of day
      std::string days = std::to_string(moment->Value);
      Exec(c, "SELECT quelm_compat.set_sysdate(timestamp '1899-12-30' + make_interval(secs => round($1::numeric * 86400)::float8))",
           {days.c_str()});
    }
  } catch (...) {
    PQfinish(c);
    throw;
  }
  PQfinish(c);
}

void ExecuteNative(const db::ConnectParams& database, const std::string& sql) {
  PGconn* c = Connect(database);
  try {
    Exec(c, sql);
  } catch (...) {
    PQfinish(c);
    throw;
  }
  PQfinish(c);
}

void ExecuteAsOwner(const db::ConnectParams& database, const std::string& sql) {
  static int runs = 0;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("quelm-owner-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
  std::filesystem::create_directories(folder);
  const processo::TExecucao r = processo::Roda(
      {std::string(QUELM_SOURCE_DIR) + "/hostdb/hostdb.sh", "query", ClusterDir(), database.database, sql}, folder,
      "owner");
  std::filesystem::remove_all(folder);
  if (!(r.fim == 0)) {
    std::ostringstream why;
    why << sql << ": hostdb.sh " << r.fim << ": " << r.erros;
    throw std::runtime_error(why.str());
  }
}

namespace {

// `locale` ("de_DE.UTF-8") in the cluster's folder of locales: the
// messages of its language and the rest of POSIX, which localedef makes in
// a fraction of the time of the whole locale. Made under a name of this
// process's and renamed into place, so that two tests making it at once
// both find it whole.
void MakeLocale(const std::string& locale) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(ClusterDir()) / "locales";
  if (fs::exists(folder / locale / "LC_MESSAGES")) return;
  const std::string::size_type dot = locale.find('.');
  if (dot == std::string::npos) throw std::runtime_error("a locale with its charmap (de_DE.UTF-8): " + locale);
  const std::string language = locale.substr(0, dot), charmap = locale.substr(dot + 1);
  const std::string mine = "." + locale + "." + std::to_string(::getpid());
  const fs::path work = fs::temp_directory_path() / ("quelm-locale" + mine);
  fs::create_directories(work);
  {
    std::ofstream source(work / "source");
    for (const char* c : {"LC_CTYPE", "LC_COLLATE"}) source << c << "\ncopy \"POSIX\"\nEND " << c << "\n";
    for (const char* c : {"LC_MESSAGES", "LC_NUMERIC", "LC_TIME", "LC_MONETARY", "LC_PAPER", "LC_NAME", "LC_ADDRESS",
                          "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"})
      source << c << "\ncopy \"" << language << "\"\nEND " << c << "\n";
  }
  const processo::TExecucao r = processo::Roda(
      {"localedef", "-i", (work / "source").string(), "-f", charmap, (folder / mine).string()}, work, "localedef");
  fs::remove_all(work);
  if (!(r.fim == 0)) {
    fs::remove_all(folder / mine);
    std::ostringstream why;
    why << "localedef of " << locale << ": " << r.fim << ": " << r.erros;
    throw std::runtime_error(why.str());
  }
  std::error_code error;
  fs::rename(folder / mine, folder / locale, error);
  if (error) fs::remove_all(folder / mine);  // another test made it meanwhile
  if (!fs::exists(folder / locale / "LC_MESSAGES"))
    throw std::runtime_error("no locale " + locale + " in " + folder.string());
}

}  // namespace

void ServerLanguage(const db::ConnectParams& database, const std::string& locale) {
  MakeLocale(locale);
  ExecuteAsOwner(database, "ALTER DATABASE \"" + database.database + "\" SET lc_messages TO '" + locale + "'");
}

void SetSysdateOffset(const db::ConnectParams& database, double days) {
  PGconn* c = Connect(database);
  std::string d = std::to_string(days);
  try {
    Exec(c, "SELECT quelm_compat.set_sysdate_offset($1::numeric)", {d.c_str()});
  } catch (...) {
    PQfinish(c);
    throw;
  }
  PQfinish(c);
}

}  // namespace test_hostdb
