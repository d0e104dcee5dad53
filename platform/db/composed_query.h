// A query as a print runs it: its texts cut, counted, sorted and grouped by
// the letters they print (rtl::TComposedReads), so that a text stored with
// separate accent marks gives the rows, cuts and order of its composed twin.
// An Oracle text in, an Oracle text out (tokens), before the translator and
// the keyed lists see it; the server's quelm_compat.composed does the
// composing (NFC for a text, any other value as it is).
//
// What it rewrites, at every level of the query (sub-queries included):
// - SUBSTR, LENGTH, INSTR, LPAD, RPAD and QUELM.POS take their text arguments
//   composed;
// - ORDER BY items sort by the composed value (an alias or a position by
//   the value of its select item);
// - GROUP BY keys group by the composed value, a key read outside an
//   aggregate by the MIN of its group (a value the database holds);
// - SELECT DISTINCT keeps one row of each composed set of values (DISTINCT
//   ON), in the order of its ORDER BY and then of its items;
// - a set operation's ORDER BY sorts the whole by the composed output
//   columns it names.
// What it leaves as written: an item whose value draws numbers (ROWNUM,
// NEXTVAL, CURRVAL, LEVEL), a DISTINCT or an order it cannot tie to the
// select list, a GROUP BY key that is a whole unnamed expression item,
// ROLLUP/CUBE/GROUPING SETS, CONNECT BY, and any text it cannot parse (the
// translator tells).
#pragma once

#include <vector>

#include "platform/db/oracle_lexer.h"
#include "platform/db/oracle_translate.h"

namespace db::ora {

// The tokens of one query (StatementType::Query) as a print runs it.
std::vector<Token> ComposedQuery(std::vector<Token> tokens);

// The translation of ComposedQuery's tokens; a text that the translator
// refuses so and takes as written is translated as written.
Translation TranslateComposed(const std::vector<Token>& tokens);

}  // namespace db::ora
