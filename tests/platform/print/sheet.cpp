#include "sheet.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "platform/rtl/sysutils.h"
#include "tests/support/processo.h"

namespace {

// Cells of a page, by line (0-based) and column (0-based).
class TCells {
 public:
  void Strike(int line, long col, char32_t c) {
    if (line < 0 || col < 0 || c == U' ') return;
    std::u32string& row = rows_[line];
    if (row.size() <= static_cast<size_t>(col)) row.resize(static_cast<size_t>(col) + 1, U' ');
    row[static_cast<size_t>(col)] = c;
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const auto& [line, row] : rows_) {
      out.resize(static_cast<size_t>(line) + 1);
      const size_t end = row.find_last_not_of(U' ');
      out[static_cast<size_t>(line)] = rtl::FromChars(row.substr(0, end == std::u32string::npos ? 0 : end + 1));
    }
    return Trimmed(std::move(out));
  }

 private:
  std::map<int, std::u32string> rows_;
};

std::string Attribute(const std::string& tag, const std::string& name) {
  const size_t at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) throw std::runtime_error("pdftotext: no " + name + " in " + tag);
  const size_t from = at + name.size() + 3;
  return tag.substr(from, tag.find('"', from) - from);
}

std::string Unescaped(const std::string& s) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  std::string out;
  for (size_t i = 0; i < s.size();) {
    bool replaced = false;
    for (const auto& [entity, text] : kEntities) {
      if (s.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
        out += text;
        i += std::char_traits<char>::length(entity);
        replaced = true;
        break;
      }
    }
    if (!replaced) out += s[i++];
  }
  return out;
}

}  // namespace

std::vector<std::string> StreamLines(const prn::TPage& decoded) {
  TCells cells;
  for (const prn::TPlacement& p : decoded) {
    const std::u32string text = rtl::ToChars(p.Texto);
    for (size_t i = 0; i < text.size(); ++i) cells.Strike(p.Linha - 1, p.Coluna - 1 + static_cast<long>(i), text[i]);
  }
  return cells.Lines();
}

std::vector<std::string> PaperLines(const prn::TPage& decoded, prn::TFormatos defaultFormat) {
  const prn::TPitch cell = prn::PitchOf(defaultFormat);
  TCells cells;
  for (const prn::TPlacement& p : decoded) {
    const prn::TPitch pitch = prn::PitchOf(p.Formatos);
    // A character's width in cells.
    const double width = static_cast<double>(cell.Num) * pitch.Den / (static_cast<double>(cell.Den) * pitch.Num);
    const std::u32string text = rtl::ToChars(p.Texto);
    for (size_t i = 0; i < text.size(); ++i)
      cells.Strike(p.Linha - 1, p.Coluna - 1 + std::lround(static_cast<double>(i) * width), text[i]);
  }
  return cells.Lines();
}

std::vector<std::vector<std::string>> PdfLines(const std::string& pdfFile, prn::TPitch cell, int linesPerInch) {
  const std::filesystem::path folder = std::filesystem::path(pdfFile).parent_path();
  const processo::TExecucao r =
      processo::Roda({"pdftotext", "-bbox", "-enc", "UTF-8", pdfFile, "-"}, folder, "pdftotext");
  if (!(r.fim == 0)) throw std::runtime_error("pdftotext " + pdfFile + ": " + r.erros);
  const double cellW = 72.0 * cell.Den / cell.Num;
  const double lineH = 72.0 / linesPerInch;
  std::vector<std::vector<std::string>> pages;
  TCells cells;
  bool open = false;
  size_t at = 0;
  const std::string& xml = r.saida;
  while ((at = xml.find('<', at)) != std::string::npos) {
    const size_t end = xml.find('>', at);
    const std::string tag = xml.substr(at, end - at + 1);
    at = end + 1;
    if (tag.rfind("<page ", 0) == 0) {
      if (open) pages.push_back(cells.Lines());
      cells = TCells();
      open = true;
    } else if (tag.rfind("<word ", 0) == 0) {
      const size_t close = xml.find("</word>", at);
      const std::u32string text = rtl::ToChars(Unescaped(xml.substr(at, close - at)));
      at = close;
      const double xMin = std::stod(Attribute(tag, "xMin")), xMax = std::stod(Attribute(tag, "xMax"));
      // The glyphs' bottom lies just above the line's own foot (the
      // baseline sits a quarter line up, the descent is less).
      const int line = static_cast<int>(std::floor(std::stod(Attribute(tag, "yMax")) / lineH));
      const double advance = text.empty() ? 0 : (xMax - xMin) / static_cast<double>(text.size());
      for (size_t i = 0; i < text.size(); ++i)
        cells.Strike(line, std::lround((xMin + static_cast<double>(i) * advance) / cellW), text[i]);
    }
  }
  if (open) pages.push_back(cells.Lines());
  return pages;
}

std::vector<std::string> Trimmed(std::vector<std::string> lines) {
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}
