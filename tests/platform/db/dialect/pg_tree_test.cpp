// Trees to and from libpg_query in memory: the parser's tree copied is the
// tree it packs, and the deparser handed a tree writes what it writes for
// the tree packed (a tree that would not unpack as it is goes packed).
#include <gtest/gtest.h>
#include <pg_query.h>
#include <pg_query/pg_query.pb-c.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/pb_pack.h"
#include "platform/db/pg_tree.h"

namespace {

using db::ora::DeparsePacked;
using db::ora::DeparsesInPlace;
using db::ora::DeparseTree;
using db::ora::PackedDepth;
using db::ora::PackMessage;
using db::ora::ParseAndTest;
using db::ora::ParseInPlace;
using db::ora::TreeParse;

struct Tree {
  explicit Tree(const std::string& sql) : parsed(pg_query_parse_protobuf(sql.c_str())) {
    if (!parsed.error)
      tree = pg_query__parse_result__unpack(nullptr, parsed.parse_tree.len,
                                            reinterpret_cast<const uint8_t*>(parsed.parse_tree.data));
  }
  ~Tree() {
    if (tree) pg_query__parse_result__free_unpacked(tree, nullptr);
    pg_query_free_protobuf_parse_result(parsed);
  }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  PgQueryProtobufParseResult parsed;
  PgQuery__ParseResult* tree = nullptr;
};

// Blocks handed out and freed with the holder, as the rewrite's arena.
struct Blocks {
  static void* Alloc(void* self, size_t n) {
    auto& blocks = static_cast<Blocks*>(self)->held;
    blocks.emplace_back(static_cast<char*>(std::malloc(n)));
    return blocks.back().get();
  }
  static void Free(void*, void*) {}
  struct Freer {
    void operator()(char* p) const { std::free(p); }
  };
  std::vector<std::unique_ptr<char, Freer>> held;
  ProtobufCAllocator allocator{&Blocks::Alloc, &Blocks::Free, this};
};

TEST(ParseInPlace, CopiesTheTreeTheParserPacks) {
  std::string chain = "SELECT 1";
  for (int i = 0; i < 40; ++i) chain += " + 1";
  const std::string texts[] = {
      "SELECT 1",
      "SELECT -1, -2147483648, 1.5e10, TRUE, NULL, B'101', X'1F', '', 'SÃO PAULO' || c.uf AS destino, "
      "$1::numeric(15,2) FROM quelm.cidade c",
      "WITH w AS (SELECT k, COUNT(DISTINCT v) FILTER (WHERE v > 0) n FROM t GROUP BY ROLLUP (k)) "
      "SELECT DISTINCT ON (k) k, SUM(n) OVER (PARTITION BY k ORDER BY n) FROM w ORDER BY k LIMIT 10 OFFSET 5",
      "INSERT INTO t (a, b) VALUES (1, 'x'), (2, DEFAULT) ON CONFLICT (a) DO UPDATE SET b = EXCLUDED.b RETURNING *",
      chain,
  };
  for (const std::string& sql : texts) {
    Tree t(sql);
    ASSERT_NE(t.tree, nullptr) << sql;
    const std::string bytes(t.parsed.parse_tree.data, t.parsed.parse_tree.len);
    Blocks blocks;
    PgQuery__ParseResult* copied = nullptr;
    ASSERT_EQ(ParseInPlace(sql.c_str(), &blocks.allocator, 1000, copied), TreeParse::Read) << sql;
    std::string packed;
    ASSERT_TRUE(PackMessage(&copied->base, packed)) << sql;
    EXPECT_EQ(packed, bytes) << sql;
    // as deep as the tree is read; one less is too deep
    const size_t depth = PackedDepth(&pg_query__parse_result__descriptor,
                                     reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 1000);
    EXPECT_EQ(ParseInPlace(sql.c_str(), &blocks.allocator, depth, copied), TreeParse::Read) << sql;
    EXPECT_EQ(ParseInPlace(sql.c_str(), &blocks.allocator, depth - 1, copied), TreeParse::TooDeep) << sql;
    EXPECT_EQ(copied, nullptr) << sql;
  }
  struct Case {
    const char* sql;
    size_t limit;
    TreeParse expected;
  } const cases[] = {
      {"SELECT 1 +", 1000, TreeParse::Refused},
      {"SELECT 1 FROM", 1000, TreeParse::Refused},
  };
  for (const Case& c : cases) {
    Blocks blocks;
    PgQuery__ParseResult* copied = nullptr;
    EXPECT_EQ(ParseInPlace(c.sql, &blocks.allocator, c.limit, copied), c.expected) << c.sql << " " << c.limit;
    EXPECT_EQ(copied != nullptr, c.expected == TreeParse::Read) << c.sql;
  }
}

// The test is handed the tree the parser packs, and its answer is told.
TEST(ParseAndTest, TellsWhatTheTestAnswersOfTheParsersTree) {
  struct Case {
    const char* sql;
    bool packsAs;  // what the test answers: the tree packs as the parser's bytes
    TreeParse expected;
  } const cases[] = {
      {"SELECT a, 'É' || b FROM t WHERE c IN (1, 2) ORDER BY 1", true, TreeParse::Read},
      {"SELECT 1; SELECT 2", true, TreeParse::Read},
      {"SELECT 1 FROM", false, TreeParse::Refused},
  };
  for (const Case& c : cases) {
    Tree t(c.sql);
    std::string bytes = t.tree ? std::string(t.parsed.parse_tree.data, t.parsed.parse_tree.len) : "";
    const auto packsAs = [](const PgQuery__ParseResult* tree, void* expected) {
      std::string packed;
      return PackMessage(&tree->base, packed) && packed == *static_cast<std::string*>(expected);
    };
    bool answer = !c.packsAs;
    EXPECT_EQ(ParseAndTest(c.sql, packsAs, &bytes, answer), c.expected) << c.sql;
    EXPECT_EQ(answer, c.packsAs) << c.sql;
    bytes += "x";  // another answer for another tree
    if (c.expected == TreeParse::Read) {
      EXPECT_EQ(ParseAndTest(c.sql, packsAs, &bytes, answer), TreeParse::Read) << c.sql;
      EXPECT_FALSE(answer) << c.sql;
    }
  }
}

TEST(DeparseTree, WritesWhatTheDeparserWritesForTheTreePacked) {
  const char* const texts[] = {
      "SELECT 1",
      "SELECT -1, 1.5e10, TRUE, NULL, B'101', X'1F', '', 'SÃO PAULO' || c.uf AS destino, $1::numeric(15,2) "
      "FROM quelm.cidade c",
      "SELECT a.x, b.* FROM t a LEFT JOIN u b ON b.id = a.id AND b.k IN (1, 2) WHERE a.y LIKE 'A%' ESCAPE '' "
      "AND NOT EXISTS (SELECT 1 FROM v WHERE v.id = a.id) ORDER BY 1 DESC NULLS LAST, a.x",
      "WITH w AS (SELECT k, COUNT(DISTINCT v) FILTER (WHERE v > 0) n FROM t GROUP BY ROLLUP (k)) "
      "SELECT DISTINCT ON (k) k, SUM(n) OVER (PARTITION BY k ORDER BY n) FROM w ORDER BY k LIMIT 10 OFFSET 5",
      "SELECT CASE WHEN a = 1 THEN 'um' ELSE COALESCE(b, 'x') END, CAST(d AS varchar(20)), x COLLATE \"C\" "
      "FROM t UNION ALL SELECT 'a', 'b', 'y' EXCEPT SELECT * FROM u FOR UPDATE",
      "UPDATE t SET a = a + 1 WHERE c = ANY($1); DELETE FROM t WHERE d < now() - interval '1 day'",
  };
  for (const char* sql : texts) {
    Tree t(sql);
    ASSERT_NE(t.tree, nullptr) << sql;
    const std::string packed = DeparsePacked(t.tree);
    ASSERT_FALSE(packed.empty()) << sql;
    EXPECT_EQ(DeparseTree(t.tree), packed) << sql;
  }
  // this process's deparser takes the tree itself (what the figures count on)
  EXPECT_TRUE(DeparsesInPlace());
}

// Handed as they are, these would be read where a string or a member is
// missing; packed, the string comes back "" and the member unset.
TEST(DeparseTree, ATreeThatWouldNotUnpackAsItIsGoesPacked) {
  struct Case {
    const char* name;
    void (*change)(PgQuery__SelectStmt*);
  } const cases[] = {
      {"a oneof set, its member gone",
       [](PgQuery__SelectStmt* s) { s->sort_clause[1]->sort_by->node->column_ref = nullptr; }},
      {"a string of a String node null",
       [](PgQuery__SelectStmt* s) { s->target_list[0]->res_target->val->column_ref->fields[0]->string->sval = nullptr; }},
      {"a name null", [](PgQuery__SelectStmt* s) { s->target_list[0]->res_target->name = nullptr; }},
  };
  for (const Case& c : cases) {
    Tree t("SELECT a.x nome FROM t a ORDER BY 1, b.z");
    ASSERT_NE(t.tree, nullptr);
    PgQuery__SelectStmt* s = t.tree->stmts[0]->stmt->select_stmt;
    // kept to be put back for the free
    PgQuery__ColumnRef* column = s->sort_clause[1]->sort_by->node->column_ref;
    char* field = s->target_list[0]->res_target->val->column_ref->fields[0]->string->sval;
    char* name = s->target_list[0]->res_target->name;
    c.change(s);
    const std::string packed = DeparsePacked(t.tree);
    EXPECT_EQ(DeparseTree(t.tree), packed) << c.name;
    s->sort_clause[1]->sort_by->node->column_ref = column;
    s->target_list[0]->res_target->val->column_ref->fields[0]->string->sval = field;
    s->target_list[0]->res_target->name = name;
  }
}

}  // namespace
