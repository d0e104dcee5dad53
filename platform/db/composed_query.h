// A query as a print runs it: its texts cut, counted, compared, sorted and
// grouped by the letters they print (rtl::TComposedReads), so that a text
// stored with separate accent marks gives the rows, cuts and order of its
// composed twin. The rewrite works on the translated (PostgreSQL) text, on
// the server's own parse tree (libpg_query), and gives the text back written
// by its deparser, read back by the parser to be the tree it was given (else
// the text runs as written); the server's quelm_compat.composed does the
// composing (NFC for a text, any other value as it is),
// quelm_compat.composed_inline that of a column or a parameter (inlined by
// the planner: no call for an ASCII text).
// A value is composed once where it is read by one expression (its select
// item, DISTINCT ON key and sort share it), and not again where it is a cut
// of a composed text.
//
// What it rewrites, in every SELECT of the query (sub-queries, set
// operations' arms and WITH queries included):
// - SUBSTR, LENGTH, INSTR, LPAD, RPAD and QUELM.POS take their text arguments
//   composed;
// - ORDER BY items sort by the composed value (an alias or a position by the
//   value of its select item, as the server counts the select list);
// - GROUP BY keys group by the composed value; a key shown in the select list
//   is the MIN of its group (a text the database holds), a key compared
//   (HAVING, a condition, a sub-query reading it) its composed value; a key
//   that is a cut (composed already) is grouped, shown and compared as it is;
// - SELECT DISTINCT keeps one row of each composed set of values (DISTINCT
//   ON), in the order of its ORDER BY and then of its items; where its items
//   are made of their columns alone it reads the distinct stored values of
//   those columns first, so a value met on many rows is composed once;
// - MIN and MAX compare texts composed and give a stored text (the server's
//   own MIN and MAX over pairs of the composed and the stored text); a MIN
//   or MAX of a cut gives the composed cut; COUNT(DISTINCT ...) and any
//   aggregate's DISTINCT or ORDER BY count and sort the composed values, a
//   window's PARTITION BY and ORDER BY too;
// - UNION, INTERSECT and EXCEPT (without ALL) compare the composed rows, and
//   a set operation's ORDER BY sorts the whole by its composed columns;
// - every comparison of texts (=, <>, <, BETWEEN, IN, LIKE and its
//   pattern, CASE x WHEN, IN and ANY over a sub-query, GREATEST and LEAST,
//   rows place by place, in an IN list too) compares both sides composed,
//   wherever it stands (a join's ON, WHERE, a select item, a key); a
//   literal is composed here, a parameter (the program's value) is left
//   bare (but where the other side reads a grouped or DISTINCT value, also
//   one level down: a sub-query's column in FROM, WITH, a join's, a scalar
//   sub-query's value); the schema's indexes on the composed codes serve
//   them; GREATEST and LEAST of texts give the composed one.
// Each name is read where the server reads it (composed_scope.h): a WITH
// query's within its query, a join's alias with its sides' columns.
// A value plainly not a text (a literal, a number, a count) is left bare.
// Any shape it does not know to be sound (GROUPING SETS, a recursive WITH,
// DISTINCT ON, a DISTINCT or a compared list over "*", a join USING a
// grouped side, an ORDER BY it cannot tie to the select list, ...) leaves
// the whole text as written; so does a text past kMaxComposedText, one
// nested deeper than the parser and the rewrite recurse (read from its
// tokens before it is parsed, and from the parsed tree before it is
// unpacked), one whose rewrite would make and copy nodes past a few times
// its tree (nested, copies of copies) or grow the text past a few times its
// size.
#pragma once

#include <string>
#include <vector>

#include "platform/db/oracle_lexer.h"
#include "platform/db/oracle_translate.h"

namespace db::ora {

// Translated texts longer than this run as written: the parse, the tree's
// protobuf round trips and the deparse cost some ten times the translation,
// and no print's query comes near it.
inline constexpr size_t kMaxComposedText = 32 * 1024;

// One column of a query's result as the server describes it.
struct ResultColumn {
  std::string name;
  bool text = true;  // a text type (or one the server could not tell)
};

// One column of a table as the server's catalog describes it.
struct TableColumn {
  std::string name;
  bool text = true;  // a text type (or one the catalog does not tell apart from one)
  bool operator==(const TableColumn&) const = default;
};

// What the rewrite asks of the database: the columns of the tables a text
// names, to tell whose a column is (a name that is a column of an inner
// query's table is that table's, as the server resolves it) and what it
// holds. The session answers from what it learned, asking the server once
// for the tables it has not met.
class TableCatalog {
 public:
  // The columns of each of `tables`, in their order: each a name as the
  // server reads it (its parts quoted: "schema"."table", or "table" as the
  // search path finds it); nullptr for a table it cannot tell.
  virtual std::vector<const std::vector<TableColumn>*> Columns(const std::vector<std::string>& tables) = 0;
  // The tables a rewrite about to be made will likely ask of Columns (a
  // text's FROM lists, scanned before its parse): a catalog that asks a
  // server may send that question now, for the answer to come while the
  // text is parsed.
  virtual void Ahead(const std::vector<std::string>& tables) { (void)tables; }

 protected:
  ~TableCatalog() = default;
};

struct ComposedText {
  std::string sql;            // the text to run; empty: the text runs as written
  bool asWritten = false;     // it must run as written (a shape it does not know to be sound); else nothing to change
  bool needsColumns = false;  // the result's columns would tell (a "*" before a position it sorts by)
};

// Whether the PostgreSQL text may hold anything for ComposedSql to compose:
// a word the rewrite acts on (a cut or count of characters, a sort, a
// grouping, DISTINCT, MIN or MAX, a set operation, a window) or any
// comparison (two values compared may be texts). Found by a scan of the
// text, without the parser (composed_scan.cpp), erring toward the parser;
// ComposedSql leaves a text without any of it as it is.
bool MayCompose(const std::string& sql);

// The PostgreSQL text `sql` of a query as a print runs it. `columns`: the
// columns of its result as the server described the text as written (for
// the positions past a "*"). `ownOrder`: its top-level ORDER BY is left as
// it is (a keyed list's, already composed). `catalog`: the tables' columns
// (none: a column whose query cannot be told from the text is taken for
// the query it is written in, and any column may be a text). What it gives
// depends on these and on what the catalog told alone (ComposedCache keeps
// it by them).
ComposedText ComposedSql(const std::string& sql, const std::vector<ResultColumn>* columns = nullptr,
                         bool ownOrder = false, TableCatalog* catalog = nullptr);

// The translation of the tokens of a query as a print runs it (ComposedSql
// without columns); as written when ComposedSql leaves it so.
Translation TranslateComposed(const std::vector<Token>& tokens);

}  // namespace db::ora
