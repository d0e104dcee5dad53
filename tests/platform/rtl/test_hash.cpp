#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/rtl/hash.h"

namespace {

// The published FNV-1a values, and bytes past ASCII taken unsigned: a lock
// id made from a text is the same in every process that makes it.
TEST(Hash, Fnv1aGivesThePublishedValues) {
  struct Caso {
    std::string texto;
    std::uint32_t hash;
  };
  const Caso casos[] = {
      {"", 0x811c9dc5u},
      {"a", 0xe40c292cu},
      {"foobar", 0xbf9cf968u},
      {"ação", 0x0b2cde09u},
      {"QUELM_MAT.NOTA_SAIDA_SEQUENCIA", 0xd0f6e6ceu},
  };
  for (const Caso& c : casos) EXPECT_EQ(rtl::Fnv1a(c.texto), c.hash) << c.texto;
  static_assert(rtl::Fnv1a("a") == 0xe40c292cu);
}

}  // namespace
