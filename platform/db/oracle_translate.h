// The dialect bridge's translator: an Oracle SQL text becomes a PostgreSQL
// text for the compatibility schema, with the binds as numbered parameters.
//
// What it rewrites:
// - binds ":NAME", ":\"Name\"", ":1" -> $n (one number per name, case-insensitive);
// - '' -> NULL; "NAME" in upper case -> the PostgreSQL name; names holding #
//   quoted in lower case;
// - DUAL, QUELM.DUAL, SYS.DUAL -> quelm_compat.dual; USER, SYSDATE,
//   SYSTIMESTAMP -> compatibility functions;
// - seq.NEXTVAL / schema.seq.CURRVAL -> nextval('schema.seq');
// - SCHEMA.PKG_X.NAME[(...)] -> schema.pkg_x__name(...); DBMS_LOB.GETLENGTH
//   and the like -> quelm_compat.dbms_lob__getlength(...);
// - NVL -> coalesce, NVL2 and DECODE -> CASE (DECODE matches NULL with NULL),
//   TRIM(x) -> quelm_compat.trim, MINUS -> EXCEPT, != and ^= -> <>;
// - outer joins (+) (either side, also against constants and binds) -> LEFT
//   JOIN ... ON, keeping the FROM order where the joins allow;
// - ROWNUM compared with a value (<, <=, =, >, >=, <>, BETWEEN) in the AND
//   terms of WHERE -> the LIMIT it means in Oracle (ROWNUM > 1 and ROWNUM = 2
//   give no row), ROWNUM as a value -> quelm_compat.rownum() (the rows of the
//   statement numbered in the order they come, before grouping and sorting);
// - GREATEST / LEAST -> quelm_compat.ora_greatest / ora_least (NULL when an
//   argument is NULL); every NEXTVAL and CURRVAL of one sequence in a
//   statement give the row's one value;
// - a sub-query in FROM without an alias gets one; DELETE without FROM gets
//   FROM; UPDATE ... SET alias.col = ... loses the alias.
// What it does not do (refused): CONNECT BY, MERGE, (+) on an unqualified
// column, ROWNUM in other conditions (ORA-03001), parentheses nested deeper
// than kMaxNesting; PL/SQL is plsql.h's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/oracle_errors.h"
#include "platform/db/oracle_lexer.h"

namespace db::ora {

enum class StatementType { Empty, Query, Insert, Update, Delete, Block, SetRole, Lock, Commit, Rollback, Other };

struct Translation {
  StatementType type = StatementType::Other;
  std::string sql;                     // PostgreSQL text, binds as $1..$n
  std::vector<std::string> params;     // bind names for $1..$n, upper case
  std::vector<std::string> keepNames;  // quoted names as written (result names kept as they are)
  std::vector<std::string> sequences;  // sequences it draws from (schema.name, lower case)
  // The table an INSERT, UPDATE or DELETE writes, as the server names it
  // (its schema "" when not written); "" for other statements.
  std::string targetSchema, target;
};

StatementType Classify(const std::vector<Token>& tokens);

// How deep parentheses may nest in one statement, and BEGIN, IF and FOR in
// one block: far above any real text; deeper ones are refused.
inline constexpr int kMaxNesting = 200;
inline constexpr int kMaxBlockNesting = 100;

// One statement (not a block, SET ROLE or COMMIT: those are the session's).
Translation Translate(std::string_view oracleSql);
Translation TranslateTokens(std::vector<Token> tokens);

// Whether a query carries Oracle's ORDERED hint: a /*+ ... */ comment right
// after its first word, SELECT, naming it. Its tables are then to be joined
// in the order of its FROM list (which the translation's joins keep).
bool OrderedHint(std::string_view oracleSql);
// Whether it carries Oracle's FIRST_ROWS hint (FIRST_ROWS or FIRST_ROWS(n))
// the same way: its plan is to give its first rows soonest.
bool FirstRowsHint(std::string_view oracleSql);
// Whether it carries Oracle's ALL_ROWS hint the same way: its plan is to
// give all its rows soonest.
bool AllRowsHint(std::string_view oracleSql);

// A name as the server reads it quoted: in double quotes, each one inside
// doubled.
std::string QuoteIdent(std::string_view s);

// How a bind name is compared: upper case (accented letters too).
std::string BindKey(std::string_view name);

// The kind of statement for error messages.
StatementKind KindOf(StatementType t);
// What a server error of the statement needs to know of it.
FailedStatement Failed(const Translation& tr);

}  // namespace db::ora
