// Composed text (ICU's NFC) and the reads of a print.
#include "platform/rtl/compose.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>
#include <unicode/unorm2.h>

#include <algorithm>

#include "platform/rtl/sysutils.h"
#include "platform/rtl/utf8.h"

namespace rtl {

namespace {

// NFC as the server's normalize() has it: PostgreSQL 15 composes by
// Unicode 14.0, and a character assigned since is, for it, a letter that
// neither moves nor composes; ICU's filtered normalizer keeps such a
// character as it stands, composing the text on either side of it.
constexpr const char* kServerUnicode = "[:age=14.0:]";

const icu::Normalizer2& Nfc() {
  static const icu::Normalizer2* const n = [] {
    UErrorCode err = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(err);
    if (U_FAILURE(err) || nfc == nullptr) throw Exception("ICU: Unicode normalization data missing");
    auto* known = new icu::UnicodeSet(icu::UnicodeString(kServerUnicode, -1, US_INV), err);
    if (U_FAILURE(err)) throw Exception(std::string("ICU: ") + u_errorName(err));
    known->freeze();
    return new icu::FilteredNormalizer2(*nfc, *known);  // kept for the life of the program
  }();
  return *n;
}

// Every character below U+0300 is composed already and no mark; in UTF-8
// such a text has no byte from 0xCC on.
bool Composed(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char b) { return static_cast<unsigned char>(b) < 0xCC; });
}

thread_local int composedReads = 0;
thread_local int storedReads = 0;

icu::UnicodeString Normalized(const icu::UnicodeString& in) {
  UErrorCode err = U_ZERO_ERROR;
  icu::UnicodeString out = Nfc().normalize(in, err);
  if (U_FAILURE(err)) throw Exception(std::string("ICU: ") + u_errorName(err));
  return out;
}

}  // namespace

bool DroppedMark(char32_t c) {
  const int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK;
}

bool MayChangeComposed(char32_t c) {
  const auto u = static_cast<UChar32>(c);
  return DroppedMark(c) || u_getCombiningClass(u) != 0 || u_getIntPropertyValue(u, UCHAR_NFC_QUICK_CHECK) != UNORM_YES;
}

std::u32string ComposedChars(std::u32string cs) {
  if (std::all_of(cs.begin(), cs.end(), [](Char c) { return c < 0x300; })) return cs;
  icu::UnicodeString in;
  for (Char c : cs) in.append(static_cast<UChar32>(c));
  icu::UnicodeString out = Normalized(in);
  // The marks composing left are those no letter takes: without them, what
  // they stood between composes too.
  icu::UnicodeString taken;
  bool dropped = false;
  for (int32_t i = 0; i < out.length(); i = out.moveIndex32(i, 1)) {
    const UChar32 c = out.char32At(i);
    if (DroppedMark(static_cast<Char>(c)))
      dropped = true;
    else
      taken.append(c);
  }
  if (dropped) out = Normalized(taken);
  cs.clear();
  for (int32_t i = 0; i < out.length(); i = out.moveIndex32(i, 1)) cs += static_cast<Char>(out.char32At(i));
  return cs;
}

std::string ComposedText(std::string_view s) {
  if (Composed(s)) return std::string(s);
  std::string out;
  out.reserve(s.size());
  std::u32string run;
  const auto flush = [&] {
    for (Char c : ComposedChars(std::move(run))) utf8::Append(out, c);
    run.clear();
  };
  for (size_t i = 0; i < s.size();) {
    const size_t start = i;
    const Char c = utf8::Next(s, i);
    if (c == 0xFFFD && i - start == 1) {  // a malformed byte stays as it is
      flush();
      out.push_back(s[start]);
      continue;
    }
    run.push_back(c);
  }
  flush();
  return out;
}

TComposedReads::TComposedReads() { ++composedReads; }
TComposedReads::~TComposedReads() { --composedReads; }
TStoredReads::TStoredReads() { ++storedReads; }
TStoredReads::~TStoredReads() { --storedReads; }
bool ReadsComposed() { return composedReads > 0 && storedReads == 0; }

std::string AsRead(std::string s) {
  if (!ReadsComposed() || Composed(s)) return s;
  return ComposedText(s);
}

}  // namespace rtl
