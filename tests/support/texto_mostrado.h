// Whether a text as a program showed it on a terminal is safe to read there.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/utf8.h"

namespace texto_mostrado {

// What in `texto` would act on a terminal (a control byte but the line
// feed, DEL, a C1 character, a bidirectional control, a line or paragraph
// separator, a byte that is no UTF-8) or bury what it says
// (a line of over 1,000 characters), told with where it is; empty when
// nothing does.
inline std::string NadaAgeNoTerminal(const std::string& texto) {
  std::size_t coluna = 0;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const auto b = static_cast<unsigned char>(texto[i]);
    if (b == '\n') {
      coluna = 0;
      continue;
    }
    const auto seguinte = [&](std::size_t k) {
      return i + k < texto.size() ? static_cast<unsigned char>(texto[i + k]) : 0u;
    };
    const bool c1 = b == 0xC2 && seguinte(1) <= 0x9F && seguinte(1) != 0;
    // U+061C; U+200E, U+200F, U+202A .. U+202E; U+2066 .. U+2069.
    const bool bidi = (b == 0xD8 && seguinte(1) == 0x9C) ||
                      (b == 0xE2 && seguinte(1) == 0x80 &&
                       (seguinte(2) == 0x8E || seguinte(2) == 0x8F || (seguinte(2) >= 0xAA && seguinte(2) <= 0xAE))) ||
                      (b == 0xE2 && seguinte(1) == 0x81 && seguinte(2) >= 0xA6 && seguinte(2) <= 0xA9);
    // U+2028, U+2029.
    const bool separador = b == 0xE2 && seguinte(1) == 0x80 && (seguinte(2) == 0xA8 || seguinte(2) == 0xA9);
    if (b < 0x20 || b == 0x7F || c1) return "a control byte " + std::to_string(b) + " at " + std::to_string(i);
    if (bidi) return "a bidirectional control at " + std::to_string(i);
    if (separador) return "a line or paragraph separator at " + std::to_string(i);
    if (b >= 0x80 && (b & 0xC0) != 0x80 && rtl::utf8::CharLen(texto, i) == 1)
      return "a byte that is no UTF-8 (" + std::to_string(b) + ") at " + std::to_string(i);
    if ((b & 0xC0) != 0x80 && ++coluna > 1000) return "a line of over 1,000 characters at " + std::to_string(i);
  }
  return {};
}

// The first line of `texto` but an empty one that starts with none of
// `donos` (the heads a program writes its lines under); empty when every
// line does.
inline std::string LinhaSemDono(const std::string& texto, const std::vector<std::string_view>& donos) {
  for (std::size_t inicio = 0; inicio < texto.size();) {
    const std::size_t fim = std::min(texto.find('\n', inicio), texto.size());
    const std::string_view linha = std::string_view(texto).substr(inicio, fim - inicio);
    bool tem = false;
    for (std::string_view dono : donos) tem = tem || linha.substr(0, dono.size()) == dono;
    if (!tem && !linha.empty()) return "\"" + std::string(linha) + "\"";
    inicio = fim + 1;
  }
  return {};
}

}  // namespace texto_mostrado
