// Database errors in Oracle's words, as the BDE reports them.
#pragma once

#include <string>
#include <string_view>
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
  // Where the server met the fault in `statement`, in characters from 1
  // (PG_DIAG_STATEMENT_POSITION in the text sent, or PG_DIAG_INTERNAL_POSITION
  // in PG_DIAG_INTERNAL_QUERY); 0 when it did not say.
  int position = 0;
  std::string statement;
};
enum class StatementKind { Other, Select, Insert, Update, Delete };
// The statement that failed, as far as the error needs it.
struct FailedStatement {
  StatementKind kind = StatementKind::Other;
  // The table an INSERT, UPDATE or DELETE writes, as the server names it
  // (its schema "" when not written); "" for other statements.
  std::string_view targetSchema, target;
  // The sequences it draws from, so that a missing one reads ORA-02289.
  const std::vector<std::string>* sequences = nullptr;
};
// The server's error in Oracle's form: unique, foreign key, not null and
// check violations, application errors (raised by the stand-in packages as
// "ORA-20001: ..."), and the common ones. Anything else keeps PostgreSQL's
// message, with ErrorCode 0. Told by the SQLSTATE, the error's fields and
// the statement, never by the message, which is in the server's language.
EDBEngineError FromServer(const ServerError& e, const FailedStatement& statement = {});

}  // namespace db::ora
