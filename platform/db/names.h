// Name comparison of fields, parameters and databases: letter case ignored,
// without the collator for the usual ASCII names.
#pragma once

#include <string_view>

#include "platform/rtl/sysutils.h"

namespace db {

namespace names_detail {
inline unsigned char FoldAscii(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }
inline bool IsAscii(std::string_view s) {
  unsigned char any = 0;  // names are short: no early exit, no branch
  for (char c : s) any |= static_cast<unsigned char>(c);
  return !(any & 0x80);
}
}  // namespace names_detail

// SameName of two names known to be ASCII.
inline bool SameAsciiName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (names_detail::FoldAscii(static_cast<unsigned char>(a[i])) !=
        names_detail::FoldAscii(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

inline bool SameName(std::string_view a, std::string_view b) {
  if (a.size() == b.size()) {
    size_t i = 0;
    while (i < a.size() && names_detail::FoldAscii(static_cast<unsigned char>(a[i])) ==
                               names_detail::FoldAscii(static_cast<unsigned char>(b[i])))
      ++i;
    if (i == a.size()) return true;
  }
  // They differ byte for byte: only a non-ASCII letter can still match.
  if (names_detail::IsAscii(a) && names_detail::IsAscii(b)) return false;
  return rtl::AnsiSameText(a, b);
}

}  // namespace db
