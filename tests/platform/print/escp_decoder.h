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

// What a printer makes of a text file sent to its port as it is: the lines
// (ended by CR LF) as it prints them, its commands taken out, each byte read
// in the character table selected at that point. `tableBefore` is the code
// page the printer is left in when the file starts (850 after any job of
// this system). 8-bit text read in a table other than PC 850, a command the
// text-file layouts do not send and a line not ended by CR LF are errors
// (std::runtime_error).
struct TPrintedText {
  std::vector<std::string> Lines;
  std::vector<std::string> Commands;  // per line, its command bytes in order
  int CodePage = 0;                   // the table selected at the end
};

TPrintedText DecodeTextFile(std::string_view bytes, int tableBefore);
