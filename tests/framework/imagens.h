// Small pictures made in the tests.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace imagens {

// An uncompressed 24-bit BMP of w x h pixels in a colour gradient.
inline std::string Bmp24(int w, int h) {
  const int stride = (w * 3 + 3) / 4 * 4;
  const uint32_t dataSize = static_cast<uint32_t>(stride * h);
  std::string b;
  auto u16 = [&](uint32_t v) { b.push_back(char(v & 0xFF)), b.push_back(char((v >> 8) & 0xFF)); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  b += "BM";
  u32(54 + dataSize);
  u32(0);
  u32(54);
  u32(40);
  u32(static_cast<uint32_t>(w));
  u32(static_cast<uint32_t>(h));
  u16(1);
  u16(24);
  u32(0);
  u32(dataSize);
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      b.push_back(char(x * 255 / (w > 1 ? w - 1 : 1)));  // blue
      b.push_back(char(y * 255 / (h > 1 ? h - 1 : 1)));  // green
      b.push_back(char(0x80));                             // red
    }
    b.append(static_cast<size_t>(stride - w * 3), '\0');
  }
  return b;
}

inline void Grava(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace imagens
