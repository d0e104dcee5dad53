// PL/SQL anonymous blocks, in the shapes the library sends: statement lists,
// procedure and package calls, IF ... [ELSIF ...] [ELSE ...] END IF (on
// SQL%FOUND, SQL%NOTFOUND, SQL%ROWCOUNT or any SQL condition over binds),
// FOR r IN (SELECT ...) LOOP ... r.COL ... END LOOP, nested BEGIN ... END,
// NULL, COMMIT and ROLLBACK. The session runs the parsed statements one by
// one, each translated once, with binds as real parameters.
//
// BEGIN, IF and FOR nested deeper than kMaxBlockNesting are refused
// (ORA-06550). Not supported (ORA-06550): DECLARE sections, EXCEPTION handlers, variables
// and assignments, SELECT ... INTO, EXECUTE IMMEDIATE, WHILE loops.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/oracle_translate.h"

namespace db::ora {

struct PlStmt {
  enum class Kind { Sql, Commit, Rollback, Null, If, For, Block };
  Kind kind = Kind::Null;
  Translation sql;  // Sql: the statement (a call becomes SELECT f(...)); For: the loop query
  std::string loopVar;  // For: the record name, upper case
  // If: one branch per IF/ELSIF, plus the ELSE branch (always = true)
  struct Branch {
    enum class Test { Found, NotFound, Always, Sql } test = Test::Always;
    bool negate = false;
    Translation cond;  // Sql: SELECT CASE WHEN <condition> THEN 1 ELSE 0 END
    std::vector<PlStmt> body;
  };
  std::vector<Branch> branches;
  std::vector<PlStmt> body;  // For, Block
};

// A loop record's column in a statement becomes the bind "REC.COL"; the
// row count of the last statement in a condition the bind "SQL%ROWCOUNT".
bool IsRecordBind(std::string_view key);

// Parses "BEGIN ... END;" into its statements.
std::vector<PlStmt> ParseBlock(std::string_view text);
std::vector<PlStmt> ParseBlock(const std::vector<Token>& tokens);

}  // namespace db::ora
