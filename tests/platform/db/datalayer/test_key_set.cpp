// The keys of the rows a list gave: each is found again whatever block it
// was kept in and however often the set grew since, told apart from one
// given before a mark, and never taken for another that shares a part of it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/db/read_on.h"

using db::KeySet;

namespace {

// The key of a row of one number, as a list's cursor writes it.
std::string Chave(long n) {
  std::string key;
  KeySet::AppendValue(key, std::to_string(n));
  return key;
}

TEST(KeySet, EveryKeyIsFoundAgainAcrossItsBlocksAndItsGrowth) {
  KeySet seen;
  constexpr long kChaves = 300000;  // about three blocks of keys
  for (long n = 1; n <= kChaves; ++n) ASSERT_EQ(seen.Insert(Chave(n)), KeySet::Found::New) << n;
  const uint64_t mark = seen.Mark();
  // A key as long as a block and more goes into one of its own.
  const std::string longa = Chave(7) + std::string(1 << 21, 'x');
  EXPECT_EQ(seen.Insert(longa, mark), KeySet::Found::New);
  EXPECT_EQ(seen.Insert(Chave(kChaves + 1), mark), KeySet::Found::New);
  for (long n = 1; n <= kChaves; n += 997) EXPECT_EQ(seen.Insert(Chave(n), mark), KeySet::Found::Before) << n;
  EXPECT_EQ(seen.Insert(longa, mark), KeySet::Found::Since);
  EXPECT_EQ(seen.Insert(Chave(kChaves + 1), mark), KeySet::Found::Since);
  EXPECT_EQ(seen.Insert(Chave(kChaves + 1), seen.Mark()), KeySet::Found::Before);
}

// A mark tells the keys given before it from those after it wherever it
// falls: in a block, at the end of a block filled to its last byte, or
// after a key longer than a block, kept in one of its own.
TEST(KeySet, AMarkTellsTheKeysBeforeItFromThoseAfterAtEveryEdgeOfABlock) {
  // 127 bytes a key and one of its length: 8,192 of them fill a block.
  auto cheia = [](long n) {
    std::string key;
    std::string valor = std::to_string(n);
    KeySet::AppendValue(key, valor + std::string(125 - valor.size(), '.'));
    return key;
  };
  struct Caso {
    const char* nome;
    std::vector<std::string> antes;
  };
  std::vector<std::string> umBloco;
  for (long n = 1; n <= 8192; ++n) umBloco.push_back(cheia(n));
  const Caso casos[] = {
      {"in a block", {Chave(1), Chave(2)}},
      {"a block filled to its last byte", umBloco},
      {"a key longer than a block", {Chave(1), Chave(2) + std::string((1 << 20) + 10, 'x')}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    KeySet seen;
    for (const std::string& k : c.antes) ASSERT_EQ(seen.Insert(k), KeySet::Found::New);
    const uint64_t mark = seen.Mark();
    EXPECT_EQ(seen.Insert(Chave(-1), mark), KeySet::Found::New);
    EXPECT_EQ(seen.Insert(Chave(-2), mark), KeySet::Found::New);
    EXPECT_EQ(seen.Insert(c.antes.back(), mark), KeySet::Found::Before);
    EXPECT_EQ(seen.Insert(c.antes.front(), mark), KeySet::Found::Before);
    EXPECT_EQ(seen.Insert(Chave(-1), mark), KeySet::Found::Since);
    EXPECT_EQ(seen.Insert(Chave(-2), mark), KeySet::Found::Since);
  }
}

// Keys that share their first bytes, or whose values only join alike,
// are different keys.
TEST(KeySet, KeysAreTheirValuesOneByOne) {
  struct Caso {
    const char* nome;
    std::vector<std::optional<std::string>> a, b;  // nullopt: a NULL value
  };
  const Caso casos[] = {
      {"a value that is the start of the other", {"12"}, {"123"}},
      {"the same bytes split otherwise", {"1", "23"}, {"12", "3"}},
      {"an empty value and a NULL", {""}, {std::nullopt}},
      {"a NULL first or last", {std::nullopt, "1"}, {"1", std::nullopt}},
      {"a value of 200 bytes and of 201", {std::string(200, 'a')}, {std::string(201, 'a')}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto chave = [](const std::vector<std::optional<std::string>>& valores) {
      std::string key;
      for (const auto& v : valores) {
        if (v)
          KeySet::AppendValue(key, *v);
        else
          KeySet::AppendNull(key);
      }
      return key;
    };
    KeySet seen;
    const std::string a = chave(c.a), b = chave(c.b);
    EXPECT_EQ(seen.Insert(a), KeySet::Found::New);
    EXPECT_EQ(seen.Insert(b), KeySet::Found::New);
    EXPECT_EQ(seen.Insert(a), KeySet::Found::Since);
  }
}

}  // namespace
