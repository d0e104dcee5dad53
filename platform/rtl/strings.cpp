// Character-counted string routines over UTF-8.
#include <algorithm>
#include <cstring>

#include "platform/rtl/sysutils.h"
#include "platform/rtl/utf8.h"

namespace rtl {

TFormatSettings FormatSettings;

void ResetFormatSettings() { FormatSettings = TFormatSettings(); }

std::u32string ToChars(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) out.push_back(utf8::Next(s, i));
  return out;
}

std::string FromChars(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (Char c : s) utf8::Append(out, c);
  return out;
}

std::string CharToStr(Char c) {
  std::string out;
  utf8::Append(out, c);
  return out;
}

size_t ByteOffset(std::string_view s, int charIndex) {
  if (charIndex <= 0) return 0;
  size_t i = 0;
  for (int n = 0; n < charIndex && i < s.size(); ++n) i += utf8::CharLen(s, i);
  return i;
}

namespace {
// Byte offset reached by moving `count` characters from byte offset `from`.
size_t Advance(std::string_view s, size_t from, int count) {
  size_t i = from;
  for (int n = 0; n < count && i < s.size(); ++n) i += utf8::CharLen(s, i);
  return i;
}

// Character index (0-based) of byte offset `byte`, or -1 when it falls inside a character.
int CharIndexOfByte(std::string_view s, size_t byte) {
  size_t i = 0;
  int n = 0;
  while (i < byte) {
    i += utf8::CharLen(s, i);
    ++n;
  }
  return i == byte ? n : -1;
}
}  // namespace

int Length(std::string_view s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); ++n) i += utf8::CharLen(s, i);
  return n;
}

std::string Copy(std::string_view s, int index, int count) {
  if (count <= 0) return {};
  const size_t start = index < 1 ? 0 : ByteOffset(s, index - 1);
  const size_t end = Advance(s, start, count);
  return std::string(s.substr(start, end - start));
}

std::string Copy(std::string_view s, int index) {
  const size_t start = index < 1 ? 0 : ByteOffset(s, index - 1);
  return std::string(s.substr(start));
}

int PosEx(std::string_view sub, std::string_view s, int offset) {
  if (sub.empty() || offset < 1) return 0;
  size_t from = ByteOffset(s, offset - 1);
  if (from >= s.size()) return 0;
  while (true) {
    const size_t p = s.find(sub, from);
    if (p == std::string_view::npos) return 0;
    const int ci = CharIndexOfByte(s, p);
    if (ci >= 0) return ci + 1;
    from = p + 1;
  }
}

int Pos(std::string_view sub, std::string_view s) { return PosEx(sub, s, 1); }

void Delete(std::string& s, int index, int count) {
  if (index < 1 || count <= 0) return;
  const size_t start = ByteOffset(s, index - 1);
  if (start >= s.size()) return;
  const size_t end = Advance(s, start, count);
  s.erase(start, end - start);
}

void Insert(std::string_view source, std::string& s, int index) {
  if (source.empty()) return;
  const size_t at = index < 1 ? 0 : ByteOffset(s, index - 1);
  s.insert(at, source);
}

Char CharAt(std::string_view s, int index) {
  if (index < 1) return 0;
  size_t i = ByteOffset(s, index - 1);
  if (i >= s.size()) return 0;
  return utf8::Next(s, i);
}

void SetLength(std::string& s, int length) {
  if (length <= 0) {
    s.clear();
    return;
  }
  const size_t end = ByteOffset(s, length);
  if (end < s.size()) {
    s.resize(end);
    return;
  }
  const int have = Length(s);
  if (have < length) s.append(static_cast<size_t>(length - have), ' ');
}

std::string StringOfChar(Char c, int count) {
  if (count <= 0) return {};
  if (c < 0x80) return std::string(static_cast<size_t>(count), static_cast<char>(c));
  const std::string one = CharToStr(c);
  std::string out;
  out.reserve(one.size() * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out += one;
  return out;
}

std::string DupeString(std::string_view s, int count) {
  std::string out;
  if (count <= 0 || s.empty()) return out;
  out.reserve(s.size() * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out.append(s);
  return out;
}

std::string LeftStr(std::string_view s, int count) { return Copy(s, 1, count); }

std::string RightStr(std::string_view s, int count) {
  if (count <= 0) return {};
  const int len = Length(s);
  if (count >= len) return std::string(s);
  return Copy(s, len - count + 1);
}

std::string MidStr(std::string_view s, int start, int count) { return Copy(s, start, count); }

std::string ReverseString(std::string_view s) {
  std::u32string cs = ToChars(s);
  std::reverse(cs.begin(), cs.end());
  return FromChars(cs);
}

// ---- Case, trimming, comparison -------------------------------------------

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& ch : out)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return out;
}

std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& ch : out)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return out;
}

namespace {
inline bool IsTrimmed(char ch) { return static_cast<unsigned char>(ch) <= 0x20; }
}  // namespace

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsTrimmed(s[b])) ++b;
  while (e > b && IsTrimmed(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

std::string TrimLeft(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && IsTrimmed(s[b])) ++b;
  return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && IsTrimmed(s[e - 1])) --e;
  return std::string(s.substr(0, e));
}

int CompareStr(std::string_view a, std::string_view b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareText(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto ca = static_cast<unsigned char>(a[i]);
    auto cb = static_cast<unsigned char>(b[i]);
    if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 32);
    if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 32);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareText(a, b) == 0; }

bool AnsiSameText(std::string_view a, std::string_view b) { return a == b || AnsiCompareText(a, b) == 0; }

bool AnsiSameStr(std::string_view a, std::string_view b) { return a == b || AnsiCompareStr(a, b) == 0; }

bool AnsiContainsText(std::string_view text, std::string_view sub) {
  if (sub.empty()) return true;
  return AnsiUpperCase(text).find(AnsiUpperCase(sub)) != std::string::npos;
}

bool AnsiStartsText(std::string_view sub, std::string_view text) {
  const size_t n = ByteOffset(text, Length(sub));
  return AnsiSameText(sub, text.substr(0, n));
}

bool AnsiEndsText(std::string_view sub, std::string_view text) {
  const int lt = Length(text), ls = Length(sub);
  if (ls > lt) return false;
  const size_t from = ByteOffset(text, lt - ls);
  return AnsiSameText(sub, text.substr(from));
}

bool StartsStr(std::string_view sub, std::string_view text) { return text.substr(0, sub.size()) == sub; }

std::string StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                          TReplaceFlags flags) {
  if (oldPattern.empty()) return std::string(s);
  const bool all = (flags & rfReplaceAll) != 0;
  std::string out;
  if ((flags & rfIgnoreCase) == 0) {
    size_t from = 0;
    while (true) {
      const size_t p = s.find(oldPattern, from);
      if (p == std::string_view::npos) break;
      out.append(s.substr(from, p - from));
      out.append(newPattern);
      from = p + oldPattern.size();
      if (!all) break;
    }
    out.append(s.substr(from));
    return out;
  }
  // Case-insensitive: search the upper-cased characters, copy the original ones.
  const std::u32string src = ToChars(s);
  const std::u32string us = ToChars(AnsiUpperCase(s));
  const std::u32string up = ToChars(AnsiUpperCase(oldPattern));
  if (us.size() != src.size()) return std::string(s);  // cannot happen: case maps keep the count
  std::u32string res;
  size_t from = 0;
  while (true) {
    const size_t p = us.find(up, from);
    if (p == std::u32string::npos) break;
    res.append(src, from, p - from);
    res.append(ToChars(newPattern));
    from = p + up.size();
    if (!all) break;
  }
  res.append(src, from, std::u32string::npos);
  return FromChars(res);
}

std::string QuotedStr(std::string_view s) {
  std::string out = "'";
  for (char ch : s) {
    out.push_back(ch);
    if (ch == '\'') out.push_back('\'');
  }
  out.push_back('\'');
  return out;
}

std::string AnsiDequotedStr(std::string_view s, Char quote) {
  if (s.empty() || quote >= 0x80 || s[0] != static_cast<char>(quote)) return std::string(s);
  const char q = static_cast<char>(quote);
  std::string out;
  size_t i = 1;
  while (i < s.size()) {
    if (s[i] == q) {
      if (i + 1 < s.size() && s[i + 1] == q) {
        out.push_back(q);
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    out.push_back(s[i++]);
  }
  // As Delphi: an unterminated quote keeps the text as it is.
  if ((out.empty() || i == s.size()) && s.back() != q) return std::string(s);
  return out;
}

std::string IfThen(bool condition, std::string_view whenTrue, std::string_view whenFalse) {
  return std::string(condition ? whenTrue : whenFalse);
}

}  // namespace rtl
