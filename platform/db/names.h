// Name comparison of fields, parameters and databases: letter case ignored,
// without the collator for the usual ASCII names.
#pragma once

#include <string_view>

#include "platform/rtl/sysutils.h"

namespace db {

inline bool SameName(std::string_view a, std::string_view b) {
  bool ascii = true;
  if (a.size() == b.size()) {
    bool equal = true;
    for (size_t i = 0; i < a.size(); ++i) {
      unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
      if ((x | y) & 0x80) ascii = false;
      if (x >= 'a' && x <= 'z') x -= 32;
      if (y >= 'a' && y <= 'z') y -= 32;
      if (x != y) equal = false;
    }
    if (equal) return true;
    if (ascii) return false;
  } else {
    for (char c : a) ascii = ascii && !(static_cast<unsigned char>(c) & 0x80);
    for (char c : b) ascii = ascii && !(static_cast<unsigned char>(c) & 0x80);
    if (ascii) return false;
  }
  return rtl::AnsiSameText(a, b);
}

}  // namespace db
