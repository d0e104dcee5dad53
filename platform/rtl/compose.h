// Composed text (Unicode NFC) and the reads of a print.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

// The text as its letters print: composed (Unicode NFC), a letter followed
// by combining accents the one character for it ("A" and U+0303 give "Ã"),
// and a combining mark no letter takes dropped. A text holding no character
// from U+0300 on comes back as it is; malformed bytes are kept.
std::string ComposedText(std::string_view s);
std::u32string ComposedChars(std::u32string s);  // the same on code points

// Texts read as a print reads them: while a TComposedReads lives on the
// thread, the text values of fields (db) and the texts of controls and input
// boxes (ui) read composed (ComposedText), so that what a print pads, cuts,
// slices and wraps counts the letters it prints. Scopes nest.
class TComposedReads {
 public:
  TComposedReads();
  ~TComposedReads();
  TComposedReads(const TComposedReads&) = delete;
  TComposedReads& operator=(const TComposedReads&) = delete;
};
bool ReadsComposed();
// The text as a field or control gives it now: ComposedText inside a
// TComposedReads, else unchanged.
std::string AsRead(std::string s);

}  // namespace rtl
