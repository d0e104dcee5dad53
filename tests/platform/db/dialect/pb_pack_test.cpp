// The parse trees packed for the deparser: byte for byte what protobuf-c packs.
#include <gtest/gtest.h>
#include <pg_query.h>
#include <pg_query/pg_query.pb-c.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/db/pb_pack.h"

namespace {

using db::ora::PackedDepth;
using db::ora::PackMessage;

std::string ProtobufCPack(const PgQuery__ParseResult* tree) {
  std::string packed(pg_query__parse_result__get_packed_size(tree), '\0');
  pg_query__parse_result__pack(tree, reinterpret_cast<uint8_t*>(packed.data()));
  return packed;
}

// The tree of a text, as the rewrite reads it; freed with the holder.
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

TEST(PackMessage, PacksEveryShapeOfTreeAsProtobufCDoes) {
  const char* const texts[] = {
      "SELECT 1",
      "SELECT -1, -2147483648, 9223372036854775807, 1.5e10, -0.25, TRUE, FALSE, NULL, B'101', X'1F', ''",
      "SELECT 'SÃO PAULO' || ' - ' || c.uf AS destino, $1, $2::numeric(15,2) FROM quelm.cidade c",
      "SELECT a.x, b.* FROM t a LEFT JOIN u b ON b.id = a.id AND b.k IN (1, 2, 3) WHERE a.y LIKE 'A%' "
      "AND a.z BETWEEN 1 AND 10 AND NOT EXISTS (SELECT 1 FROM v WHERE v.id = a.id) ORDER BY 1 DESC NULLS LAST, a.x",
      "WITH w AS (SELECT k, COUNT(DISTINCT v) FILTER (WHERE v > 0) n FROM t GROUP BY ROLLUP (k) HAVING COUNT(*) > 1) "
      "SELECT DISTINCT ON (k) k, n, SUM(n) OVER (PARTITION BY k ORDER BY n ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) "
      "FROM w ORDER BY k, n LIMIT 10 OFFSET 5",
      "SELECT CASE WHEN a = 1 THEN 'um' WHEN a IS NULL THEN NULL ELSE COALESCE(b, c, 'x') END, "
      "CAST(d AS varchar(20)), GREATEST(e, f), a IS TRUE, CURRENT_DATE, x COLLATE \"C\" FROM t "
      "UNION ALL SELECT 'a', 'b', 1, FALSE, now(), 'y' EXCEPT SELECT * FROM u",
      "SELECT (SELECT MAX(t.data) FROM t WHERE t.n = s.n) ultimo, ARRAY[1, 2], ROW(1, 'a') FROM s FOR UPDATE",
      "INSERT INTO t (a, b) VALUES (1, 'x'), (2, DEFAULT) ON CONFLICT (a) DO UPDATE SET b = EXCLUDED.b RETURNING *",
      "UPDATE t SET a = a + 1, b = NULL WHERE c = ANY($1); DELETE FROM t WHERE d < now() - interval '1 day'",
      "CREATE TABLE x (a int PRIMARY KEY, b text NOT NULL DEFAULT 'é', c numeric(10, 2) CHECK (c >= 0))",
  };
  for (const char* sql : texts) {
    Tree t(sql);
    ASSERT_FALSE(t.parsed.error) << sql;
    ASSERT_NE(t.tree, nullptr) << sql;
    std::string packed;
    ASSERT_TRUE(PackMessage(&t.tree->base, packed)) << sql;
    EXPECT_EQ(packed, ProtobufCPack(t.tree)) << sql;
    EXPECT_EQ(packed, std::string(t.parsed.parse_tree.data, t.parsed.parse_tree.len)) << sql;
  }
}

// Every message of a tree, handed to `each`.
void EachMessage(ProtobufCMessage* m, const std::function<void(ProtobufCMessage*)>& each) {
  each(m);
  const ProtobufCMessageDescriptor* d = m->descriptor;
  for (unsigned i = 0; i < d->n_fields; ++i) {
    const ProtobufCFieldDescriptor& f = d->fields[i];
    if (f.type != PROTOBUF_C_TYPE_MESSAGE) continue;
    char* member = reinterpret_cast<char*>(m) + f.offset;
    if (f.label == PROTOBUF_C_LABEL_REPEATED) {
      const size_t n = *reinterpret_cast<size_t*>(reinterpret_cast<char*>(m) + f.quantifier_offset);
      auto** items = *reinterpret_cast<ProtobufCMessage***>(member);
      for (size_t k = 0; k < n; ++k)
        if (items[k]) EachMessage(items[k], each);
      continue;
    }
    if ((f.flags & PROTOBUF_C_FIELD_FLAG_ONEOF) &&
        *reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(m) + f.quantifier_offset) != f.id)
      continue;
    if (auto* sub = *reinterpret_cast<ProtobufCMessage**>(member)) EachMessage(sub, each);
  }
}

// Nodes as the rewrite makes them: no location (-1, ten bytes), names
// emptied, a oneof set whose message is gone.
TEST(PackMessage, PacksATreeChangedAsTheRewriteChangesIt) {
  Tree t("SELECT a.x nome, MIN(b.y) FROM t a, u b WHERE a.id = b.id GROUP BY a.x ORDER BY 1, b.z");
  ASSERT_NE(t.tree, nullptr);
  EachMessage(&t.tree->base, [](ProtobufCMessage* m) {
    const ProtobufCFieldDescriptor* location =
        protobuf_c_message_descriptor_get_field_by_name(m->descriptor, "location");
    if (location && location->type == PROTOBUF_C_TYPE_INT32)
      *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(m) + location->offset) = -1;
  });
  PgQuery__SelectStmt* s = t.tree->stmts[0]->stmt->select_stmt;
  static char empty[] = "";
  char* const name = s->target_list[0]->res_target->name;
  PgQuery__ColumnRef* const column = s->sort_clause[1]->sort_by->node->column_ref;
  s->target_list[0]->res_target->name = empty;
  s->sort_clause[1]->sort_by->node->column_ref = nullptr;  // the oneof says ColumnRef, none there
  s->sort_clause[0]->sort_by->sortby_dir = PG_QUERY__SORT_BY_DIR__SORTBY_DESC;
  std::string packed;
  ASSERT_TRUE(PackMessage(&t.tree->base, packed));
  const std::string expected = ProtobufCPack(t.tree);
  s->sort_clause[1]->sort_by->node->column_ref = column;
  s->target_list[0]->res_target->name = name;
  EXPECT_EQ(packed, expected);
}

TEST(PackMessage, LeavesAMessageWithUnknownFieldsToProtobufC) {
  PgQuery__String s;
  pg_query__string__init(&s);
  static char text[] = "x";
  s.sval = text;
  uint8_t data[] = {1};
  ProtobufCMessageUnknownField unknown{99, PROTOBUF_C_WIRE_TYPE_VARINT, 1, data};
  s.base.n_unknown_fields = 1;
  s.base.unknown_fields = &unknown;
  std::string packed = "before";
  EXPECT_FALSE(PackMessage(&s.base, packed));
  EXPECT_EQ(packed, "before");
  s.base.n_unknown_fields = 0;
  s.base.unknown_fields = nullptr;
  EXPECT_TRUE(PackMessage(&s.base, packed));
  EXPECT_EQ(packed, std::string("\x0a\x01x", 3));
}

// How deep a tree's messages nest, read from the tree (recursively: for
// trees that protobuf-c unpacks).
size_t Depth(const ProtobufCMessage* m) {
  size_t deepest = 0;
  const ProtobufCMessageDescriptor* d = m->descriptor;
  for (unsigned i = 0; i < d->n_fields; ++i) {
    const ProtobufCFieldDescriptor& f = d->fields[i];
    if (f.type != PROTOBUF_C_TYPE_MESSAGE) continue;
    const char* member = reinterpret_cast<const char*>(m) + f.offset;
    if (f.label == PROTOBUF_C_LABEL_REPEATED) {
      const size_t n = *reinterpret_cast<const size_t*>(reinterpret_cast<const char*>(m) + f.quantifier_offset);
      auto* const* items = *reinterpret_cast<ProtobufCMessage* const* const*>(member);
      for (size_t k = 0; k < n; ++k) deepest = std::max(deepest, Depth(items[k]));
    } else if (const auto* sub = *reinterpret_cast<const ProtobufCMessage* const*>(member)) {
      if (!(f.flags & PROTOBUF_C_FIELD_FLAG_ONEOF) ||
          *reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(m) + f.quantifier_offset) == f.id)
        deepest = std::max(deepest, Depth(sub));
    }
  }
  return deepest + 1;
}

// The depth read from the packed bytes, without unpacking them, is the
// unpacked tree's; past the limit, or of bytes cut short, it is the limit
// and one.
TEST(PackedDepth, IsTheDepthOfTheUnpackedTreeUpToTheLimit) {
  std::string chain = "SELECT 1";
  for (int i = 0; i < 60; ++i) chain += " + 1";
  const std::string texts[] = {
      "SELECT 1",
      "SELECT a.x, (SELECT MAX(b.y) FROM u b WHERE b.id = a.id) FROM t a WHERE NOT (a.k IN (1, 2) OR a.z IS NULL) "
      "ORDER BY 1",
      "WITH w AS (SELECT k, COUNT(*) n FROM t GROUP BY k) SELECT * FROM w UNION SELECT 'x', 1 ORDER BY 2",
      chain,
  };
  for (const std::string& sql : texts) {
    Tree t(sql);
    ASSERT_NE(t.tree, nullptr) << sql;
    const auto* data = reinterpret_cast<const uint8_t*>(t.parsed.parse_tree.data);
    const size_t len = t.parsed.parse_tree.len;
    const size_t depth = Depth(&t.tree->base);
    EXPECT_EQ(PackedDepth(&pg_query__parse_result__descriptor, data, len, 1000), depth) << sql;
    EXPECT_EQ(PackedDepth(&pg_query__parse_result__descriptor, data, len, depth), depth) << sql;
    EXPECT_EQ(PackedDepth(&pg_query__parse_result__descriptor, data, len, depth - 1), depth) << sql;
    EXPECT_EQ(PackedDepth(&pg_query__parse_result__descriptor, data, len - 1, 1000), 1001u) << sql;
  }
}

}  // namespace
