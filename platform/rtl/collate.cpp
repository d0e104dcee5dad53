// Letter case of every alphabet and the pt-BR collation (ICU, fixed locale).
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/utypes.h>

#include <memory>

#include "platform/rtl/sysutils.h"
#include "platform/rtl/utf8.h"

namespace rtl {

namespace {

template <class Map>
std::string MapCase(std::string_view s, Map map) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(map(b)));
      ++i;
      continue;
    }
    const size_t start = i;
    const Char c = utf8::Next(s, i);
    if (c == 0xFFFD && i - start == 1) {  // malformed byte: keep it as it is
      out.push_back(s[start]);
      continue;
    }
    utf8::Append(out, map(c));
  }
  return out;
}

// The micro sign and the dotless/long letters have no upper case in the
// 8-bit Windows character set; keep them so that printer filters still see them.
Char Upper(Char c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  if (c == 0x00B5 || c == 0x0131 || c == 0x017F) return c;
  return static_cast<Char>(u_toupper(static_cast<UChar32>(c)));
}

Char Lower(Char c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c == 0x0130) return c;
  return static_cast<Char>(u_tolower(static_cast<UChar32>(c)));
}

struct CollatorDeleter {
  void operator()(UCollator* c) const { ucol_close(c); }
};
using CollatorPtr = std::unique_ptr<UCollator, CollatorDeleter>;

CollatorPtr OpenCollator(UColAttributeValue strength) {
  UErrorCode err = U_ZERO_ERROR;
  UCollator* c = ucol_open("pt_BR", &err);
  if (U_FAILURE(err) || c == nullptr) return nullptr;
  ucol_setStrength(c, strength);
  return CollatorPtr(c);
}

int Collate(UColAttributeValue strength, std::string_view a, std::string_view b) {
  static const CollatorPtr secondary = OpenCollator(UCOL_SECONDARY);
  static const CollatorPtr tertiary = OpenCollator(UCOL_TERTIARY);
  const UCollator* coll = strength == UCOL_SECONDARY ? secondary.get() : tertiary.get();
  if (coll != nullptr) {
    UErrorCode err = U_ZERO_ERROR;
    const UCollationResult r =
        ucol_strcollUTF8(coll, a.data(), static_cast<int32_t>(a.size()), b.data(), static_cast<int32_t>(b.size()), &err);
    if (U_SUCCESS(err)) {
      if (r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
      return 0;
    }
  }
  // No collation data: compare the code points (case-folded for the text compare).
  if (strength == UCOL_SECONDARY) return CompareStr(AnsiUpperCase(a), AnsiUpperCase(b));
  return CompareStr(a, b);
}

}  // namespace

std::string AnsiUpperCase(std::string_view s) { return MapCase(s, Upper); }

std::string AnsiLowerCase(std::string_view s) { return MapCase(s, Lower); }

int AnsiCompareText(std::string_view a, std::string_view b) {
  if (a == b) return 0;
  return Collate(UCOL_SECONDARY, a, b);
}

int AnsiCompareStr(std::string_view a, std::string_view b) {
  if (a == b) return 0;
  return Collate(UCOL_TERTIARY, a, b);
}

}  // namespace rtl
