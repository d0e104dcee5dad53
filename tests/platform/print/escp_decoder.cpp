/*
 * Turns printer bytes back into data the tests can compare: an ESC/P report into pages of
 * placements, or a plain text file into lines with their commands set apart. The report reader
 * keeps a State that style commands change and copies its format bits into a placement when ESC $
 * arrives; the text after it collects until the next command or control code closes that
 * placement. While the header lasts, the same State builds the default format, whose pitch later
 * turns positions into columns. Unknown or truncated input throws.
 */
#include "escp_decoder.h"

#include <map>
#include <stdexcept>

#include "platform/print/codepage.h"

namespace {

struct State {
  char base = 'P';
  bool condensed = false;
  bool expanded = false;
  bool bold = false;
  bool italic = false;
  bool underline = false;

  // The pitch comes from two settings together: condensed turns base P from 10 into 17 cpi and
  // base M from 12 into 20, while base g has no condensed form here and throws.
  prn::TFormatos Formats() const {
    prn::TFormatos f = 0;
    if (base == 'P') f = condensed ? prn::Comprimir17 : prn::Normal10;
    else if (base == 'M') f = condensed ? prn::Comprimir20 : prn::Comprimir12;
    else if (base == 'g') {
      if (condensed) throw std::runtime_error("condensed 15 cpi");
      f = prn::Comprimir15;
    }
    if (expanded) f |= prn::Expandido;
    if (bold) f |= prn::Negrito;
    if (italic) f |= prn::Italico;
    if (underline) f |= prn::Sublinhado;
    return f;
  }
};

[[noreturn]] void Fail(const std::string& what, size_t at) {
  throw std::runtime_error(what + " at byte " + std::to_string(at));
}

}  // namespace

int TDecodedEscP::PageLength() const {
  // A length in lines wins over one in inches, and 11 inches stand in when neither is set. So 22
  // inches at 6 lines an inch give 132 lines.
  const int lpi = LinesPerInch == 0 ? 6 : LinesPerInch;
  if (PageLengthLines > 0) return PageLengthLines;
  return (PageLengthInches > 0 ? PageLengthInches : 11) * lpi;
}

TDecodedEscP DecodeEscP(std::string_view s) {
  TDecodedEscP out;
  State st;
  std::map<int, int> tables = {{0, 0}, {1, 437}, {2, 0}, {3, 437}};
  bool body = false;  // past the header
  // The header sets pitch, condensed, expanded, bold, italic and underline
  // once each: that state is the default, whatever the first text then asks.
  unsigned headerSet = 0;
  constexpr unsigned kHeaderFull = 0x3F;
  prn::TPitch cell{10, 1};
  prn::TPage page;
  int line = 1;
  int start = 0;  // the paper line of this page's line 1
  bool open = false;  // the last placement takes text
  std::string text;   // PC 850 bytes of the open placement

  // Text reaches its placement only here, so this has to run before the page is moved away or
  // another placement is pushed.
  auto close = [&]() {
    if (open) page.back().Texto = prn::FromPC850(text);
    open = false;
    text.clear();
  };
  // Takes effect once, at the sixth kind of header setting or at the first position, CR, LF or
  // form feed, whichever comes first. After that, style commands no longer touch the default
  // format or the cell width.
  auto enterBody = [&]() {
    if (body) return;
    body = true;
    out.DefaultFormat = st.Formats();
    cell = prn::PitchOf(out.DefaultFormat);
  };
  auto headerSets = [&](unsigned bit) {
    if (body) return;
    // One bit per kind of setting, so repeating a kind does not end the header early:
    // 1+2+4+8+16+32 makes 0x3F.
    headerSet |= bit;
    if (headerSet == kHeaderFull) enterBody();
  };
  auto need = [&](size_t i, size_t n) {
    if (i + n > s.size()) Fail("truncated command", i);
  };

  if (s.size() < 2 || s[0] != 0x1B || s[1] != '@') Fail("no ESC @ first", 0);
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == 0x1B) {
      close();
      need(i, 2);
      const char cmd = s[i + 1];
      i += 2;
      switch (cmd) {
        case '@':
          if (body) Fail("ESC @ inside the report", i);
          out.Initialised = true;
          st = State{};
          headerSet = 0;
          break;
        case '2': out.LinesPerInch = 6; break;
        case '0': out.LinesPerInch = 8; break;
        case 'C':
          need(i, 1);
          // A zero byte announces a length in inches in the byte after it: 42 hex is 66 lines, 00
          // 16 hex is 22 inches.
          if (s[i] != 0) {
            out.PageLengthLines = static_cast<unsigned char>(s[i]);
            i += 1;
          } else {
            need(i, 2);
            out.PageLengthInches = static_cast<unsigned char>(s[i + 1]);
            i += 2;
          }
          break;
        case '(':
          need(i, 6);
          if (s[i] != 't' || s[i + 1] != 3 || s[i + 2] != 0) Fail("unknown ESC (", i);
          {
            const int table = s[i + 3], d2 = s[i + 4], d3 = s[i + 5];
            int code = 0;
            if (d2 == 3 && d3 == 0) code = 850;
            else if (d2 == 7 && d3 == 0) code = 860;
            else if (d2 == 1 && d3 == 0) code = 437;
            tables[table] = code;
          }
          i += 6;
          break;
        case 't':
          need(i, 1);
          // The code page is looked up now, so ESC ( t must assign the table before ESC t selects
          // it; table 1 would otherwise read as 437.
          out.CodePage = tables[s[i]];
          i += 1;
          break;
        case 'P': case 'M': case 'g':
          st.base = cmd;
          headerSets(1);
          break;
        case 'W':
          need(i, 1);
          st.expanded = s[i] == 1 || s[i] == '1';
          i += 1;
          headerSets(4);
          break;
        case 'E': case 'F':
          st.bold = cmd == 'E';
          headerSets(8);
          break;
        case '4': case '5':
          st.italic = cmd == '4';
          headerSets(16);
          break;
        case '-':
          need(i, 1);
          st.underline = s[i] == 1 || s[i] == '1';
          i += 1;
          headerSets(32);
          break;
        case '$': {
          need(i, 2);
          enterBody();
          const long long pos = static_cast<unsigned char>(s[i]) + 256LL * static_cast<unsigned char>(s[i + 1]);
          i += 2;
          // The position counts 1/60 inch from column 1, and half the divisor is added to round to
          // the nearest cell: at 20 cpi, 492 gives (19680 + 60) / 120 = 164, so column 165.
          const long long col = (pos * cell.Num * 2 + 60LL * cell.Den) / (120LL * cell.Den) + 1;
          page.push_back({line, static_cast<int>(col), {}, st.Formats()});
          open = true;
          break;
        }
        default:
          Fail(std::string("unknown command ESC ") + cmd, i - 2);
      }
      continue;
    }
    switch (c) {
      case 0x0F: case 0x12:
        close();
        st.condensed = c == 0x0F;
        headerSets(2);
        break;
      case '\r': close(); enterBody(); break;
      case '\n': close(); enterBody(); ++line; break;
      case '\f':
        close();
        enterBody();
        out.Pages.push_back(std::move(page));
        out.PageStarts.push_back(start);
        page.clear();
        start = ((start + line - 1) / out.PageLength() + 1) * out.PageLength();
        line = 1;
        break;
      default:
        if (c < 0x20 || c == 0x7F) Fail("control byte " + std::to_string(c), i);
        if (!open) Fail("text without a position", i);
        if (out.CodePage != 850 && c >= 0x80) Fail("8-bit text without the PC 850 table", i);
        text += static_cast<char>(c);
    }
    ++i;
  }
  close();
  // Pages are stored only at a form feed, so placements left here belong to no page.
  if (!page.empty()) Fail("texts after the last form feed", s.size());
  return out;
}

TPrintedText DecodeTextFile(std::string_view s, int tableBefore) {
  TPrintedText out;
  out.CodePage = tableBefore;
  std::map<int, int> tables = {{0, 0}, {1, 437}, {2, 0}, {3, 437}};
  std::string text, commands;
  auto need = [&](size_t i, size_t n) {
    if (i + n > s.size()) Fail("truncated command", i);
  };
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == 0x1B) {
      need(i, 2);
      const char cmd = s[i + 1];
      switch (cmd) {
        case 0x0F: case 0x12:  // condensed on / off
        case '0': case '2':    // line spacing
        case 'G': case 'H':    // double-strike
          commands.append(s.substr(i, 2));
          i += 2;
          break;
        case '(': {
          need(i, 8);
          if (s[i + 2] != 't' || s[i + 3] != 3 || s[i + 4] != 0) Fail("unknown ESC (", i);
          const int table = s[i + 5], d2 = s[i + 6], d3 = s[i + 7];
          tables[table] = d2 == 3 && d3 == 0 ? 850 : d2 == 1 && d3 == 0 ? 437 : 0;
          commands.append(s.substr(i, 8));
          i += 8;
          break;
        }
        case 't':
          need(i, 3);
          out.CodePage = tables[s[i + 2]];
          commands.append(s.substr(i, 3));
          i += 3;
          break;
        default:
          Fail(std::string("unknown command ESC ") + cmd, i);
      }
      continue;
    }
    if (c == '\r') {
      // A lone LF or a form feed is not handled here: it falls through to the control byte check
      // and fails.
      if (i + 1 >= s.size() || s[i + 1] != '\n') Fail("CR without LF", i);
      // Reading as PC 850 holds under other tables too, since bytes from 80 hex up pass the check
      // below only while 850 is selected and the rest are ASCII.
      out.Lines.push_back(prn::FromPC850(text));
      out.Commands.push_back(commands);
      text.clear();
      commands.clear();
      i += 2;
      continue;
    }
    if (c < 0x20 || c == 0x7F) Fail("control byte " + std::to_string(c), i);
    if (out.CodePage != 850 && c >= 0x80) Fail("8-bit text without the PC 850 table", i);
    text += static_cast<char>(c);
    ++i;
  }
  if (!text.empty() || !commands.empty()) Fail("a line without CR LF", s.size());
  return out;
}
