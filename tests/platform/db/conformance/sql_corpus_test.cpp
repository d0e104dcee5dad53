// The corpus file itself: well formed, and every sample bind is used.
#include <gtest/gtest.h>

#include <strings.h>

#include <set>

#include "tests/platform/db/conformance/sql_corpus.h"

namespace conformance {
namespace {

TEST(SqlCorpusReader, ParsesEntriesEscapesAndBinds) {
  auto entries = ParseCorpus(
      "# comment\n"
      "[a.1]\n"
      "at x.md:3\n"
      "bind NAME string two words\n"
      "sql \"SELECT \\\"Código\\\" FROM T \"\n"
      "sql \" WHERE X = :NAME AND Y = :name\"\n"
      "\n"
      "[b]\n"
      "sql \"BEGIN NULL; END;\"\n");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].id, "a.1");
  EXPECT_EQ(StatementText(entries[0]), "SELECT \"Código\" FROM T \r\n WHERE X = :NAME AND Y = :name");
  auto binds = BindValues(entries[0]);
  ASSERT_EQ(binds.size(), 1u);  // one name used twice is one bind
  EXPECT_EQ(binds[0].value.AsString(), "two words");
}

TEST(SqlCorpusReader, RejectsMalformedLines) {
  const char* bad[] = {
      "sql \"outside\"\n",
      "[x]\nsql no quotes\n",
      "[x]\nsql \"bad \\q escape\"\n",
      "[x]\nbind A sometype 1\nsql \"SELECT :A FROM DUAL\"\n",
      "[x]\nwhat is this\n",
  };
  for (const char* text : bad) EXPECT_THROW(ParseCorpus(text), std::runtime_error) << text;
}

TEST(SqlCorpusReader, BindNamesSkipLiteralsCommentsAndQuotedNames) {
  auto names = BindNames(
      "SELECT ':NOT' a, \"x:NOT\" b /* :NOT */, 'it''s :NOT' c FROM T WHERE A = :ONE AND B=:TWO AND C = :one");
  EXPECT_EQ(names, (std::vector<std::string>{"ONE", "TWO"}));
  EXPECT_TRUE(BindNames("BEGIN x := 1; END;").empty());
}

TEST(SqlCorpusReader, QuotedBindNamesAreTheTextTheQuotesHold) {
  auto names =
      BindNames("INSERT INTO T (A, B, C) VALUES (:\"Área Total\", :ID, :\"Nome\") /* :\"X\" */ WHERE \"c:D\" = :nome");
  EXPECT_EQ(names, (std::vector<std::string>{"Área Total", "ID", "Nome"}));
}

TEST(SqlCorpusReader, SubstitutesSettingsAndReportsMissingOnes) {
  CorpusEntry e;
  e.lines = {"SET ROLE R IDENTIFIED BY ${QUELM_CORPUS_TEST_UNSET_SETTING}"};
  std::vector<std::string> missing;
  EXPECT_EQ(StatementText(e, &missing), "SET ROLE R IDENTIFIED BY ");
  EXPECT_EQ(missing, (std::vector<std::string>{"QUELM_CORPUS_TEST_UNSET_SETTING"}));
}

TEST(SqlCorpus, EveryEntryIsWellFormed) {
  auto entries = LoadCorpus("sql_corpus.txt");
  ASSERT_FALSE(entries.empty());
  std::set<std::string> ids;
  for (const auto& e : entries) {
    SCOPED_TRACE(e.id);
    EXPECT_TRUE(ids.insert(e.id).second) << "duplicate id";
    ASSERT_FALSE(e.lines.empty());
    std::string text = StatementText(e);
    // Leftovers of hand assembly: concatenation marks or document markup.
    EXPECT_EQ(text.find("\" + "), std::string::npos);
    EXPECT_EQ(text.find('`'), std::string::npos);
    auto used = BindNames(text);
    for (const auto& b : e.binds) {
      bool found = false;
      for (const auto& u : used) found = found || strcasecmp(u.c_str(), b.name.c_str()) == 0;
      EXPECT_TRUE(found) << "sample for unused bind " << b.name;
    }
    EXPECT_NO_THROW(BindValues(e));
  }
}

}  // namespace
}  // namespace conformance
