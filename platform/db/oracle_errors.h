// Database errors in Oracle's words, as the BDE reports them.
#pragma once

#include <string>
#include <vector>

#include "platform/db/session.h"

namespace db::ora {

// "ORA-00942: table or view does not exist"
std::string OraLine(int code, const std::string& text);
// The BDE's own text that precedes the server's line for an ORA code
// ("Key violation.", "Master has detail records. Cannot delete or modify.",
// "General SQL error." for the rest).
std::string BdeText(int code);
// An EDBEngineError with the BDE text and the ORA line.
EDBEngineError MakeError(int code, const std::string& text);
[[noreturn]] void Raise(int code, const std::string& text);
// A text nested deeper than the bridge reads (Oracle has no code for it).
EDBEngineError MakeTooDeep(const std::string& what);

// What PostgreSQL said about a failed statement.
struct ServerError {
  std::string sqlstate;
  std::string message;  // primary message
  std::string detail;
  std::string schema, table, column, constraint;
};
enum class StatementKind { Other, Select, Insert, Update, Delete };
// The server's error in Oracle's form: unique, foreign key, not null and
// check violations, application errors (raised by the stand-in packages as
// "ORA-20001: ..."), and the common ones. Anything else keeps PostgreSQL's
// message, with ErrorCode 0. `sequences` are the sequences the statement
// names, so that a missing one reads ORA-02289.
EDBEngineError FromServer(const ServerError& e, StatementKind kind, const std::vector<std::string>& sequences = {});

}  // namespace db::ora
