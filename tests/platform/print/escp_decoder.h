// Test support: reads the ESC/P stream of a report back into pages of
// placements (line, column in cells of the stream's default pitch, text,
// effective format bits). Anything the encoder is not expected to send is
// an error (std::runtime_error).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/print/rdprint.h"

struct TDecodedEscP {
  bool Initialised = false;     // starts with ESC @
  int LinesPerInch = 0;         // ESC 2 / ESC 0
  int PageLengthLines = 0;      // ESC C n
  int PageLengthInches = 0;     // ESC C NUL n
  int CodePage = 0;             // the selected character table, e.g. 850
  prn::TFormatos DefaultFormat = 0;  // what the header sets, before any text
  std::vector<prn::TPage> Pages;     // one per form feed
  // Where each page's line 1 falls on the paper, in lines from the top of the
  // first form: a form feed goes on to the next top of form, a multiple of
  // the page length (11 inches when the stream sets none); a line that runs
  // past the page length has already gone onto the next form.
  std::vector<int> PageStarts;
  int PageLength() const;  // in lines
};

TDecodedEscP DecodeEscP(std::string_view stream);
