// A small hash of a text, for what needs a number that stays the same from
// one run and one process to the next (the ids of the server's named locks):
// 32-bit FNV-1a over its bytes. No defence against texts chosen to collide.
#pragma once

#include <cstdint>
#include <string_view>

namespace rtl {

constexpr std::uint32_t Fnv1a(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

}  // namespace rtl
