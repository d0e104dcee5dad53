// Reader of sql_corpus.txt: the SQL texts the library runs, with sample binds.
#pragma once

#include <string>
#include <vector>

#include "platform/db/session.h"

namespace conformance {

struct CorpusBind {
  std::string name;
  std::string type;   // string, float, integer, date, memo, blob, null
  std::string value;  // as written
};

struct CorpusEntry {
  std::string id;
  std::string at;
  std::vector<std::string> lines;  // SQL lines, unescaped
  std::vector<CorpusBind> binds;
  int lineNo = 0;  // line of the entry in the file
};

// Parses the corpus text; throws std::runtime_error with the line number on a
// malformed line.
std::vector<CorpusEntry> ParseCorpus(const std::string& text);
std::vector<CorpusEntry> LoadCorpus(const std::string& path);

// The statement text: the lines joined with CR LF, each ${NAME} replaced by
// the environment setting NAME. `missing` receives the names that are unset.
std::string StatementText(const CorpusEntry& e, std::vector<std::string>* missing = nullptr);

// Bind names of a statement (":NAME" outside literals and comments), in order
// of first use, without duplicates (case-insensitive).
std::vector<std::string> BindNames(const std::string& sql);

// Values for every bind of the statement: the entry's sample or the string "1".
std::vector<db::BindValue> BindValues(const CorpusEntry& e);

}  // namespace conformance
