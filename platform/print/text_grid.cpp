#include "platform/print/text_grid.h"

#include <algorithm>

#include "platform/print/codepage.h"
#include "platform/rtl/shown_text.h"
#include "platform/rtl/sysutils.h"

namespace prn {

TTextGrid::TTextGrid(int lines) : rows_(static_cast<size_t>(std::max(lines, 0))) {}

void TTextGrid::Put(int line, int col, const std::u32string& text) {
  if (line < 0 || line >= static_cast<int>(rows_.size())) return;
  std::u32string& row = rows_[static_cast<size_t>(line)];
  const size_t start = static_cast<size_t>(std::max(col, 0));
  if (row.size() < start + text.size()) row.resize(start + text.size(), U' ');
  for (size_t k = 0; k < text.size(); ++k)
    if (text[k] != U' ' && !IsControl(text[k]) && !rtl::IsBidiControl(text[k]) && !rtl::IsLineSeparator(text[k]))
      row[start + k] = text[k];
}

std::vector<std::string> TTextGrid::Lines() const {
  std::vector<std::string> out;
  out.reserve(rows_.size());
  for (const std::u32string& row : rows_) {
    const size_t end = row.find_last_not_of(U' ');
    out.push_back(rtl::FromChars(std::u32string_view(row).substr(0, end == std::u32string::npos ? 0 : end + 1)));
  }
  return out;
}

}  // namespace prn
