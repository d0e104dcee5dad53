// The scans of a print's query in front of its parse (composed_scan.cpp):
// told from its characters alone, without the parser.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace db::ora::scan {

// An upper bound of how deep the parser nests the messages of a text's
// tree, read from its tokens, so that a text too deep for the parser's,
// protobuf-c's, the rewrite's and the deparser's recursion is never
// parsed: each operator character and each keyword that takes an operand
// nests up to one node more; a parenthesis, a bracket and CASE ... END a
// group of a few; what a comma, AND, OR, WHEN, THEN or ELSE separates are
// siblings (the parser makes one list of a run of AND or of OR); UNION,
// INTERSECT, EXCEPT and JOIN each nest the whole of their group once more.
// SIZE_MAX for a text it cannot read to its end (the parser refuses it).
size_t TextDepth(std::string_view sql);

// The tables a text may name in its FROM lists and JOINs, as the catalog
// takes them (each part quoted, a bare part in lower case), each once: what
// the rewrite will ask the catalog of, told before the parse so that the
// question is under way while the text is parsed. It may name more (a WITH
// query's name) or fewer (a table of a parenthesized join) than the tree.
std::vector<std::string> FromTables(std::string_view sql);

}  // namespace db::ora::scan
