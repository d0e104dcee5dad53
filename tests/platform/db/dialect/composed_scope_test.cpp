// The names a print's query reads, level by level, as the server's parse
// analysis sees them: FROM items and their columns, joins with and without
// an alias, the items of a FROM being read, WITH queries.
#include "platform/db/composed_scope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace db::ora::scope;

Columns Colunas(std::vector<std::string> nomes, bool fed = false) {
  auto set = std::make_shared<ColumnSet>();
  for (std::string& n : nomes) set->Add({std::move(n), true, fed});
  return set;
}

FromItem Item(std::string nome, Columns colunas, bool fed = false) {
  FromItem f;
  f.name = std::move(nome);
  f.columns = std::move(colunas);
  f.fed = fed;
  return f;
}

// What a resolution gives, in words: "level/item.column", "level/?" for a
// level that holds it without telling which item, "-" for none.
std::string Onde(const Resolved& r, const std::vector<const Level*>& niveis) {
  if (!r.scope) return "-";
  size_t n = 0;
  while (n < niveis.size() && niveis[n] != r.scope) ++n;
  std::string out = std::to_string(n) + "/";
  if (!r.item) return out + (r.column ? "?." + r.column->name : "?");
  return out + (r.item->name.empty() ? "(join)" : r.item->name) + "." + (r.column ? r.column->name : "?");
}

// Level 0: SELECT ... FROM CLI C, (A JOIN B USING (K)) J, and its WITH
// query G; level 1, a sub-query of its WHERE: FROM NOTA N, (X JOIN Y ON ...)
// (no alias), an item whose columns are not known at level 2.
TEST(ComposedScope, AColumnIsFoundInTheNearestLevelThatSeesIt) {
  Level topo;
  topo.with.push_back({"g", true, Colunas({"nome"})});
  topo.Add(Item("c", Colunas({"codigo", "nome", "grupo"})));
  const size_t antes = topo.from.size();
  const size_t a = topo.Add(Item("a", Colunas({"k", "ak"})));
  const size_t b = topo.Add(Item("b", Colunas({"k", "bk"}), true));
  topo.Join(antes, a, b, "j", {"k"}, 0, true);
  topo.FromRead();

  Level sub;
  sub.outer = &topo;
  sub.Add(Item("n", Colunas({"codigo", "valor"})));
  const size_t antesSub = sub.from.size();
  const size_t x = sub.Add(Item("x", Colunas({"xk", "nome2"})));
  const size_t y = sub.Add(Item("y", Colunas({"yk"})));
  sub.Join(antesSub, x, y, "", {}, 0, false);
  sub.FromRead();

  Level desconhecido;
  desconhecido.outer = &sub;
  desconhecido.Add(Item("d", nullptr));
  desconhecido.FromRead();

  const std::vector<const Level*> niveis{&topo, &sub, &desconhecido};
  struct Caso {
    const Level* em;
    const char* qualificador;
    const char* nome;
    std::string esperado;
  };
  const Caso casos[] = {
      {&sub, nullptr, "codigo", "1/n.codigo"},   // the inner level's own
      {&sub, "c", "codigo", "0/c.codigo"},       // qualified: the outer item of that name
      {&sub, nullptr, "grupo", "0/c.grupo"},     // none inside: the level around
      {&sub, nullptr, "nome2", "1/x.nome2"},     // through the join without an alias, to its side
      {&sub, "x", "xk", "1/x.xk"},               // its sides are seen by their names
      {&topo, nullptr, "ak", "0/a.ak"},          // through the aliased join, to its side
      {&topo, "j", "bk", "0/b.bk"},              // the alias names the join's columns
      {&topo, "a", "ak", "-"},                   // the alias hides its sides
      {&topo, nullptr, "k", "0/a.k"},            // the column USING joins by: once, the left side's
      {&topo, nullptr, "nada", "-"},             // no item has it
      {&desconhecido, nullptr, "grupo", "2/?"},  // an item whose columns are not known holds it
      {&desconhecido, "c", "nome", "0/c.nome"},
      {&sub, "n", "nada", "1/n.?"},  // the item of that name, though it has no such column
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.qualificador ? c.qualificador : "") + "." + c.nome);
    EXPECT_EQ(Onde(Resolve(c.em, c.qualificador, c.nome), niveis), c.esperado);
  }
  // a join's column is that of its side: a DISTINCT side's stands for rows of either form
  const Resolved bk = Resolve(&topo, "j", "bk");
  ASSERT_NE(bk.item, nullptr);
  EXPECT_TRUE(bk.item->fed);
  EXPECT_FALSE(Resolve(&topo, "j", "ak").item->fed);
}

// A column read by two items of a level is none of them alone; a FULL
// join's merged column is the join's own.
TEST(ComposedScope, ACommonColumnOrAFullJoinsMergedColumnIsNoSingleItems) {
  Level l;
  l.Add(Item("p", Colunas({"k", "v"})));
  l.Add(Item("q", Colunas({"k", "w"})));
  const size_t antes = l.from.size();
  const size_t e = l.Add(Item("e", Colunas({"m", "e1"}, true)));
  const size_t d = l.Add(Item("d", Colunas({"m", "d1"})));
  l.Join(antes, e, d, "f", {"m"}, -1, false);
  l.FromRead();
  const std::vector<const Level*> niveis{&l};
  EXPECT_EQ(Onde(Resolve(&l, nullptr, "k"), niveis), "0/?");
  const Resolved m = Resolve(&l, "f", "m");
  EXPECT_EQ(Onde(m, niveis), "0/?.m");
  ASSERT_NE(m.column, nullptr);
  EXPECT_TRUE(m.column->fed) << "one of its sides' columns stands for rows of either form";
  EXPECT_EQ(Onde(Resolve(&l, nullptr, "e1"), niveis), "0/e.e1");
}

// A join with a side whose columns are not known: a bare name its other
// side has is that side's; any other, the level's, from no item told.
TEST(ComposedScope, AJoinWithASideNotKnownLeavesTheOtherSidesColumnsToIt) {
  for (const char* alias : {"", "j"}) {
    SCOPED_TRACE(*alias ? "aliased" : "without an alias");
    Level l;
    const size_t a = l.Add(Item("a", Colunas({"ak"}), true));
    const size_t b = l.Add(Item("b", nullptr));
    l.Join(0, a, b, alias, {}, 0, true);
    l.FromRead();
    const std::vector<const Level*> niveis{&l};
    const Resolved ak = Resolve(&l, nullptr, "ak");
    EXPECT_EQ(Onde(ak, niveis), "0/a.ak");
    ASSERT_NE(ak.item, nullptr);
    EXPECT_TRUE(ak.item->fed);
    EXPECT_EQ(Onde(Resolve(&l, nullptr, "bk"), niveis), "0/?");
  }
}

// While a level's FROM is read its items are seen only by what stands
// LATERAL; once it is read, by all its sub-queries.
TEST(ComposedScope, TheItemsOfAFromBeingReadAreSeenOnlyLateral) {
  Level fora;
  fora.Add(Item("t", Colunas({"grupo"})));
  fora.FromRead();
  Level l;
  l.outer = &fora;
  l.Add(Item("t", Colunas({"grupo", "id"})));
  Level sub;  // a sub-query in l's FROM
  sub.outer = &l;
  const std::vector<const Level*> niveis{&fora, &l, &sub};
  EXPECT_EQ(Onde(Resolve(&sub, "t", "grupo"), niveis), "0/t.grupo") << "not LATERAL: the level around l";
  EXPECT_EQ(Onde(Resolve(&sub, nullptr, "id"), niveis), "-");
  l.lateral = true;
  EXPECT_EQ(Onde(Resolve(&sub, "t", "grupo"), niveis), "1/t.grupo") << "LATERAL";
  l.lateral = false;
  l.FromRead();
  EXPECT_EQ(Onde(Resolve(&sub, nullptr, "id"), niveis), "1/t.id") << "FROM read";
}

// A WITH query is seen by its level and those inside it, not by the level
// around it nor by another sub-query of that level.
TEST(ComposedScope, AWithQueryIsSeenByItsLevelAndTheLevelsInside) {
  Level topo;
  Level a, b, dentroDeA;
  a.outer = &topo;
  b.outer = &topo;
  dentroDeA.outer = &a;
  a.with.push_back({"g", true, Colunas({"outro"})});
  EXPECT_EQ(FindWith(&topo, "g"), nullptr);
  EXPECT_EQ(FindWith(&b, "g"), nullptr) << "another sub-query's";
  ASSERT_NE(FindWith(&dentroDeA, "g"), nullptr);
  EXPECT_EQ(FindWith(&dentroDeA, "g")->columns->columns[0].name, "outro");
  topo.with.push_back({"g", false, Colunas({"nome"})});
  EXPECT_EQ(FindWith(&b, "g")->columns->columns[0].name, "nome");
  EXPECT_EQ(FindWith(&dentroDeA, "g")->columns->columns[0].name, "outro") << "the nearest hides the outer one";
}

}  // namespace

namespace {

// A column set finds each name's first column, short names and long, as it
// grows past its index's size (and its columns move) or was sized first.
TEST(ComposedScope, AColumnSetFindsTheFirstColumnOfEachName) {
  for (const bool sized : {false, true}) {
    ColumnSet set;
    if (sized) set.Reserve(300);
    for (int k = 0; k < 300; ++k) {
      const std::string nome = (k % 2 ? "c" : "coluna_de_nome_longo_") + std::to_string(k % 150);
      set.Add({nome, k < 150, false});  // the second of each name is no text
    }
    ASSERT_EQ(set.columns.size(), 300u);
    for (int k = 0; k < 150; ++k) {
      const std::string nome = (k % 2 ? "c" : "coluna_de_nome_longo_") + std::to_string(k);
      const Column* c = set.Find(nome);
      ASSERT_NE(c, nullptr) << nome;
      EXPECT_EQ(c, &set.columns[static_cast<size_t>(k)]) << nome << (sized ? " sized" : "");
      EXPECT_TRUE(c->text) << nome;
    }
    EXPECT_EQ(set.Find("c150"), nullptr);
    EXPECT_EQ(set.Find(""), nullptr);
  }
}

}  // namespace
