// Bare libpq on a benchmark's cluster: the yardstick the data layer is
// measured against, and the quick way to load its tables.
#pragma once

#include <postgresql/libpq-fe.h>

#include <stdexcept>
#include <string>

#include "platform/db/session.h"

namespace bench_libpq {

// A connection with the same parameters the session takes.
inline PGconn* Conecta(const db::ConnectParams& p) {
  const std::string port = std::to_string(p.port);
  const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
  const char* vals[] = {p.host.c_str(), port.c_str(), p.database.c_str(), p.user.c_str(), p.password.c_str(), nullptr};
  PGconn* c = PQconnectdbParams(keys, vals, 0);
  if (PQstatus(c) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(c));
  return c;
}

// One statement; a command or a query that fails raises with the server's message.
inline void Executa(PGconn* c, const char* sql) {
  PGresult* r = PQexec(c, sql);
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
  const std::string msg = ok ? "" : PQerrorMessage(c);
  PQclear(r);
  if (!ok) throw std::runtime_error(std::string(sql) + ": " + msg);
}

}  // namespace bench_libpq
