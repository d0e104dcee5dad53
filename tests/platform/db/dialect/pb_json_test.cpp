// Parse trees read from the parser's JSON: the messages its protobuf bytes
// unpack to.
#include <gtest/gtest.h>
#include <pg_query.h>
#include <pg_query/pg_query.pb-c.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/oracle_translate.h"
#include "platform/db/pb_json.h"
#include "platform/db/pb_pack.h"
#include "tests/platform/db/dialect/consultas_impressao.h"

namespace {

using db::ora::JsonRead;
using db::ora::PackMessage;
using db::ora::ReadJsonMessage;

// Memory handed out until the holder goes.
class Blocks {
 public:
  // The allocator carries this object's address, which protobuf-c hands back as the first argument
  // of Alloc and Free; a Blocks must therefore stay where it was built while its allocator is in
  // use.
  Blocks() : allocator_{&Blocks::Alloc, &Blocks::Free, this} {}
  ProtobufCAllocator* Allocator() { return &allocator_; }

 private:
  static void* Alloc(void* self, size_t n) {
    // Each request gets its own array, so when the vector grows it moves only the owning pointers,
    // and addresses already handed out stay valid.
    auto& blocks = static_cast<Blocks*>(self)->blocks_;
    blocks.push_back(std::make_unique<char[]>(n));
    return blocks.back().get();
  }
  // Frees nothing, because the blocks go together with the vector; a release here as well would
  // delete them twice.
  static void Free(void*, void*) {}
  std::vector<std::unique_ptr<char[]>> blocks_;
  ProtobufCAllocator allocator_;
};

// The parser's JSON for the text, or an empty string when it does not parse; the text is copied
// out before the result that owns it is freed.
std::string Json(const std::string& sql) {
  PgQueryParseResult r = pg_query_parse(sql.c_str());
  std::string json = r.error || !r.parse_tree ? "" : r.parse_tree;
  pg_query_free_parse_result(r);
  return json;
}

std::string Protobuf(const std::string& sql) {
  PgQueryProtobufParseResult r = pg_query_parse_protobuf(sql.c_str());
  // Built from pointer and length, since packed bytes may hold zeros that would end a C string
  // early.
  std::string packed = r.error ? "" : std::string(r.parse_tree.data, r.parse_tree.len);
  pg_query_free_protobuf_parse_result(r);
  return packed;
}

// Reads the JSON into a message and, on success, packs it into the caller's string. The message
// lives in the local blocks and dies on return, so the packing has to happen here. On any other
// outcome the string is left as it was.
JsonRead Read(const std::string& json, const std::string& sql, size_t limit, std::string* packed = nullptr) {
  Blocks blocks;
  ProtobufCMessage* m = nullptr;
  const JsonRead read = ReadJsonMessage(&pg_query__parse_result__descriptor, json, sql, blocks.Allocator(), limit, m);
  if (read == JsonRead::Read && packed) {
    packed->clear();
    EXPECT_TRUE(PackMessage(m, *packed));
  }
  return read;
}

// The tree read from the JSON packs, byte for byte, as the parser packs
// it: every field, every location, every text with its escapes.
TEST(ReadJsonMessage, ReadsEveryTreeAsTheParsersProtobufBytes) {
  // The numbers straddle the parser's 32-bit integer constant: 2147483647 still fits, while
  // 9223372036854775807 and the 2147483648 behind the minus sign do not and are kept as text, so
  // both forms are compared.
  std::vector<std::string> texts = {
      "SELECT 1",
      "SELECT -1, -2147483648, 2147483647, 9223372036854775807, 1.5e10, -0.25, TRUE, FALSE, NULL, B'101', X'1F', ''",
      "SELECT 'a\"b\\c', E'\\n\\t\\r\\b\\f\\u00e9\\U0001F600', 'SÃO PAULO', U&'\\00e9', '\x01\x1f', 'x''y' "
      "FROM \"Tab\"\"le\" \"ç\"",
      "SELECT a.x, b.* FROM t a LEFT JOIN u b ON b.id = a.id AND b.k IN (1, 2, 3) WHERE a.y LIKE 'A%' ESCAPE '' "
      "AND a.z BETWEEN 1 AND 10 AND NOT EXISTS (SELECT 1 FROM v WHERE v.id = a.id) ORDER BY 1 DESC NULLS LAST, a.x",
      "WITH w AS (SELECT k, COUNT(DISTINCT v) FILTER (WHERE v > 0) n FROM t GROUP BY ROLLUP (k) HAVING COUNT(*) > 1) "
      "SELECT DISTINCT ON (k) k, n, SUM(n) OVER (PARTITION BY k ORDER BY n ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) "
      "FROM w ORDER BY k, n LIMIT 10 OFFSET 5",
      "SELECT CASE WHEN a = 1 THEN 'um' WHEN a IS NULL THEN NULL ELSE COALESCE(b, c, 'x') END, "
      "CAST(d AS varchar(20)), GREATEST(e, f), a IS TRUE, CURRENT_DATE, x COLLATE \"C\", $1::numeric(15, 2) FROM t "
      "UNION ALL SELECT 'a', 'b', 1, FALSE, now(), 'y', 2 EXCEPT SELECT * FROM u",
      "SELECT (SELECT MAX(t.data) FROM t WHERE t.n = s.n) ultimo, ARRAY[1, 2], ROW(1, 'a'), (1, 2) IN ((1, 2)) "
      "FROM s FOR UPDATE OF s NOWAIT",
      "INSERT INTO t (a, b) VALUES (1, 'x'), (2, DEFAULT) ON CONFLICT (a) DO UPDATE SET b = EXCLUDED.b RETURNING *",
      "UPDATE t SET a = a + 1, b = NULL WHERE c = ANY($1); DELETE FROM t WHERE d < now() - interval '1 day'",
      "CREATE TABLE x (a int PRIMARY KEY, b text NOT NULL DEFAULT 'é', c numeric(10, 2) CHECK (c >= 0))",
  };
  // The captured queries are translated first, because the parser takes PostgreSQL's grammar; all
  // are used, whichever side of the scan they belong to.
  for (const consultas_impressao::TConsulta& c :
       consultas_impressao::Le(consultas_impressao::Arquivo(QUELM_SOURCE_DIR)))
    texts.push_back(db::ora::Translate(c.sql).sql);
  // The texts written out above are far fewer than 200, so this stops the test when the captured
  // queries were not loaded.
  ASSERT_GT(texts.size(), 200u);
  for (const std::string& sql : texts) {
    const std::string json = Json(sql);
    ASSERT_FALSE(json.empty()) << sql;
    std::string packed;
    // A limit of 1000 leaves depth out of this comparison; a failed read stops here, before an
    // unfilled string is compared.
    ASSERT_EQ(Read(json, sql, 1000, &packed), JsonRead::Read) << sql;
    EXPECT_EQ(packed, Protobuf(sql)) << sql;
  }
}

// Messages nest as deep as the parser's bytes say: at the limit the tree is
// read, one past it it is not, however the depth is reached.
TEST(ReadJsonMessage, ReadsATreeUpToTheLimitAndNoDeeper) {
  std::string chain = "SELECT 1";
  // Addition groups to the left, so each sum becomes the left operand of the next: 60 additions
  // nest 60 expressions deep without a parenthesis in the text.
  for (int i = 0; i < 60; ++i) chain += " + 1";
  const std::string texts[] = {
      "SELECT 1",
      "SELECT a.x, (SELECT MAX(b.y) FROM u b WHERE b.id = a.id) FROM t a WHERE NOT (a.k IN (1, 2) OR a.z IS NULL)",
      chain,
  };
  for (const std::string& sql : texts) {
    const std::string packed = Protobuf(sql);
    // The depth is measured on the parser's own packed bytes, not by the JSON reader, so the
    // expected limit does not depend on the code under test.
    const size_t depth = db::ora::PackedDepth(&pg_query__parse_result__descriptor,
                                              reinterpret_cast<const uint8_t*>(packed.data()), packed.size(), 1000);
    EXPECT_EQ(Read(Json(sql), sql, depth), JsonRead::Read) << sql;
    // Together with the read above this pins the exact boundary: a reader counting one level too
    // many fails the first check, one counting too few fails this one.
    EXPECT_EQ(Read(Json(sql), sql, depth - 1), JsonRead::TooDeep) << sql;
  }
}

// What is no tree the parser writes is not read, and says so.
TEST(ReadJsonMessage, TellsWhatItDoesNotRead) {
  const std::string goodSql = "SELECT 'x', 1";
  const std::string good = Json(goodSql);
  // The unaltered tree must read at the same limit, so that the cases cut from it or extended by a
  // byte fail for that change alone.
  ASSERT_EQ(Read(good, goodSql, 100), JsonRead::Read);
  const struct {
    const char* what;
    std::string json;
  } cases[] = {
      {"a key of no field", R"({"version":150001,"nope":1})"},
      {"a node of no kind", R"({"stmts":[{"stmt":{"NoSuchStmt":{}}}]})"},
      {"a node of two kinds", R"({"stmts":[{"stmt":{"SelectStmt":{},"InsertStmt":{}}}]})"},
      {"a fraction", R"({"version":1.5})"},
      {"a number past its field", R"({"version":2147483648})"},
      {"a negative unsigned number", R"({"stmts":[{"stmt":{"TypeName":{"typeOid":-1}}}]})"},
      {"an enum of no value", R"({"stmts":[{"stmt":{"SelectStmt":{"op":"SETOP_NOPE"}}}]})"},
      {"a NUL in a text", R"({"stmts":[{"stmt":{"String":{"sval":"a\u0000b"}}}]})"},
      {"a lone surrogate", R"({"stmts":[{"stmt":{"String":{"sval":"\udc00"}}}]})"},
      {"a text cut short", good.substr(0, good.size() / 2)},
      {"bytes after the tree", good + "x"},
      {"no object", "[]"},
  };
  // The result must be Unknown and not TooDeep, which keeps malformed input apart from a tree that
  // is merely over the limit.
  for (const auto& c : cases) EXPECT_EQ(Read(c.json, goodSql, 100), JsonRead::Unknown) << c.what;
}

}  // namespace
