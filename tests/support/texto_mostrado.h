// Whether a text as a program showed it on a terminal is safe to read there.
#pragma once

#include <cstddef>
#include <string>

namespace texto_mostrado {

// What in `texto` would act on a terminal (a control byte but the line
// feed, DEL, a C1 character) or bury what it says (a line of over 1,000
// characters), told with where it is; empty when nothing does.
inline std::string NadaAgeNoTerminal(const std::string& texto) {
  std::size_t coluna = 0;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const auto b = static_cast<unsigned char>(texto[i]);
    if (b == '\n') {
      coluna = 0;
      continue;
    }
    const bool c1 = b == 0xC2 && i + 1 < texto.size() && static_cast<unsigned char>(texto[i + 1]) <= 0x9F;
    if (b < 0x20 || b == 0x7F || c1) return "a control byte " + std::to_string(b) + " at " + std::to_string(i);
    if ((b & 0xC0) != 0x80 && ++coluna > 1000) return "a line of over 1,000 characters at " + std::to_string(i);
  }
  return {};
}

}  // namespace texto_mostrado
