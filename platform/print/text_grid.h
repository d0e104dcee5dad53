// A page as plain text: lines of characters that texts are written into at
// a line and a column, both counted from 0, struck as on paper: a blank
// leaves what the cell holds. Control characters and the bidirectional
// controls are blanks, so no text can carry terminal or printer codes nor
// turn a line of the page around.
#pragma once

#include <string>
#include <vector>

namespace prn {

class TTextGrid {
 public:
  explicit TTextGrid(int lines);
  // A text on a line outside the grid is dropped; a negative column is 0.
  void Put(int line, int col, const std::u32string& text);
  // The lines as UTF-8, without trailing blanks.
  std::vector<std::string> Lines() const;

 private:
  std::vector<std::u32string> rows_;
};

}  // namespace prn
