// Composed text (Unicode NFC) and the reads of a print.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

// The text as its letters print: composed (Unicode NFC), a letter followed
// by combining accents the one character for it ("A" and U+0303 give "Ã").
// A mark that takes no column of its own and that no letter takes (a
// variation selector such as U+FE0F, the keycap U+20E3, an accent on a
// blank) is dropped, and the text composed again, so what it kept apart
// joins (Hangul jamo around a stray accent give one syllable): composing
// the result again changes nothing. NFC is that of the Unicode version the
// server composes by (PostgreSQL 15's normalize(): Unicode 14.0), a
// character assigned since then kept as it stands, so that the server's
// quelm_compat.composed() gives the same letters: its list of marks
// (hostdb/compat/11_composed_marks.sql) is generated from DroppedMark and
// MayChangeComposed. A text holding no character from U+0300 on comes
// back as it is; malformed bytes are kept.
std::string ComposedText(std::string_view s);
std::u32string ComposedChars(std::u32string s);  // the same on code points

// The marks composing drops where no letter takes them: every nonspacing
// and enclosing mark (general categories Mn and Me).
bool DroppedMark(char32_t c);
// Whether composing may change a text holding c: c is such a mark, has a
// combining class, or is not kept as it is by Unicode NFC. A text holding
// none of these is composed already.
bool MayChangeComposed(char32_t c);

// Texts read as a print reads them: while a TComposedReads lives on the
// thread, the text values of fields (db) and the texts of controls and input
// boxes (ui) read composed (ComposedText), so that what a print pads, cuts,
// slices and wraps counts the letters it prints; so do the cuts and sorts of
// the SQL texts it runs (db). Scopes nest.
class TComposedReads {
 public:
  TComposedReads();
  ~TComposedReads();
  TComposedReads(const TComposedReads&) = delete;
  TComposedReads& operator=(const TComposedReads&) = delete;
};
// Texts read as stored, inside a TComposedReads too: while a TStoredReads
// lives on the thread, fields, controls and SQL give the bytes the database
// holds. What a print writes back (its series, its titles' numbers) is read
// so, and stored as it was read. Scopes nest.
class TStoredReads {
 public:
  TStoredReads();
  ~TStoredReads();
  TStoredReads(const TStoredReads&) = delete;
  TStoredReads& operator=(const TStoredReads&) = delete;
};
// Inside a TComposedReads and no TStoredReads.
bool ReadsComposed();
// The text as a field or control gives it now: ComposedText where texts
// read composed, else unchanged.
std::string AsRead(std::string s);

}  // namespace rtl
