// A list read on after the transaction it was opened in ended: its order is
// made unique by the keys of its tables, and it goes on with the rows after
// the last one read by that order (whatever others added or removed before
// it). The bridge's part: what a query's text says about its order and its
// tables, and the texts that carry the order's values as hidden columns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/oracle_lexer.h"

namespace db::ora {

// One value the list is sorted by.
struct OrderItem {
  std::vector<Token> value;
  bool desc = false;
  bool nullsFirst = false;  // ASC puts NULLs last, DESC first, unless the text says otherwise
  bool nullable = true;     // false: a key that is never NULL in the rows
  bool key = false;         // a key column of one of the tables: with the others, it names the row
};

struct ListShape {
  std::vector<std::string> tables;      // the FROM tables as the server names them ("quelm_ven.entidade")
  std::vector<std::string> qualifiers;  // how the text names each: its alias, else the name as written
  bool firstAlwaysThere = true;         // no outer join can leave the first table's columns NULL
  std::vector<OrderItem> order;         // the ORDER BY, each item as the value it sorts by
  size_t from = 0;                      // the top-level FROM among the tokens
  size_t end = 0;                       // where the ORDER BY (or the text) begins
};

// The shape of a plain SELECT over tables; false for a text whose rows a
// unique order over its tables' keys cannot name one by one: DISTINCT,
// GROUP BY, aggregates, set operators, ROWNUM, analytic functions, CONNECT
// BY, a sub-query or WITH in FROM, an ORDER BY by position of "*", a
// function of the server that gives a set (rows that share a key); and for
// one the server refuses as written (an empty select list or item, an
// ORDER BY without an item). Any token list may be given.
bool ShapeOfList(const std::vector<Token>& tokens, ListShape& out);

// The tokens of the text with every sort value and then the key columns of every table
// (`keys[i]` for shape.tables[i], the server's column names) as hidden
// columns QUELM_O1..QUELM_On after the query's own, ordered by them
// (`ordered`) or without ORDER BY; `items` gets the n hidden columns in order,
// the tables' key columns marked.
std::vector<Token> KeyedList(const std::vector<Token>& tokens, const ListShape& shape,
                             const std::vector<std::vector<std::string>>& keys, bool ordered,
                             std::vector<OrderItem>& items);

// Whether the text gives at most one row: the conditions of its WHERE,
// joined by AND, set every column of every table's key (`keys[i]` for
// shape.tables[i]) to a value or to a column of a table so set. `shape` is
// ShapeOfList's of these tokens (no function that gives a set, which would
// give many rows of one key).
bool PinnedToOneRow(const std::vector<Token>& tokens, const ListShape& shape,
                    const std::vector<std::vector<std::string>>& keys);

// Whether the text gives one row at most whatever its tables hold: a SELECT
// from DUAL alone, or one whose select list aggregates all the rows it reads
// (COUNT, MAX, ... with no GROUP BY); never one with a set operator, CONNECT
// BY, an analytic function or a function of the server that gives a set
// outside a sub-query. An aggregate is Oracle's, named bare (a schema's or a
// package's MAX is a function of one row); a sub-query's (SELECT or WITH)
// aggregates its own rows. Any token list may be given.
bool GivesOneRow(const std::vector<Token>& tokens);

// Whether a list's condition narrows it to the rows of a value, as a check
// or a lookup does: a WHERE whose conditions, joined by AND, set at least one
// column to a value, with no OR among them and no LIKE anywhere in it. A
// search (LIKE), a range, an OR or no condition at all leaves a list that can
// be long.
bool NarrowedToAValue(const std::vector<Token>& tokens, const ListShape& shape);

// The server's names of the columns the values of an order read: every
// name in them that is not a function's or a qualifier (a bare name may be
// any table's), each once.
std::vector<std::string> ColumnsRead(const std::vector<OrderItem>& order);

// An Oracle name for the server's name of a table or column: unquoted when
// the server folds it so, quoted otherwise.
std::string OracleName(const std::string& serverName);

}  // namespace db::ora
