// Whether a print's query may hold anything for ora::ComposedSql to
// compose, told from its Oracle tokens before it is translated: a query
// without any of it runs as translated, with no parse and deparse of its
// text (a print's reads by key, counts and lookups need none).
#pragma once

#include <vector>

#include "platform/db/oracle_lexer.h"

namespace db::ora {

// False only when the query plainly has nothing to compose: no sort,
// grouping, DISTINCT or UNIQUE, set operation, window, HAVING, cut or count
// of characters (SUBSTR, LENGTH, INSTR, LPAD, RPAD, QUELM.POS and their
// kin), MIN, MAX, GREATEST or LEAST, no DECODE, no CASE or comparison in a
// select list, no literal compared anywhere (a filter no index serves is
// composed) and no literal past ASCII. Conservative: any token that might
// call for the rewrite answers true.
bool MayNeedComposing(const std::vector<Token>& tokens);

}  // namespace db::ora
