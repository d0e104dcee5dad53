// The ESC/P stream of a report.
#include <algorithm>
#include <string>

#include "platform/print/codepage.h"
#include "platform/print/render.h"

namespace prn {
namespace {

constexpr char ESC = 0x1B;
constexpr char SI = 0x0F;   // condensed on
constexpr char DC2 = 0x12;  // condensed off

// What the printer is set to, as far as our commands go.
struct PrinterState {
  char base = 'P';  // ESC P (10 cpi), ESC M (12 cpi) or ESC g (15 cpi)
  bool condensed = false;
  bool expanded = false;
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

PrinterState StateFor(TFormatos f) {
  PrinterState s;
  if (f & Comprimir12) s.base = 'M';
  else if (f & Comprimir15) s.base = 'g';
  else if (f & Comprimir17) s = {'P', true};
  else if (f & Comprimir20) s = {'M', true};
  s.expanded = (f & Expandido) != 0;
  s.bold = (f & Negrito) != 0;
  s.italic = (f & Italico) != 0;
  s.underline = (f & Sublinhado) != 0;
  return s;
}

void Emit(std::string& out, const PrinterState& to, const PrinterState* from) {
  if (!from || from->base != to.base) out += {ESC, to.base};
  if (!from || from->condensed != to.condensed) out += to.condensed ? SI : DC2;
  if (!from || from->expanded != to.expanded) out += {ESC, 'W', static_cast<char>(to.expanded ? 1 : 0)};
  if (!from || from->bold != to.bold) out += {ESC, to.bold ? 'E' : 'F'};
  if (!from || from->italic != to.italic) out += {ESC, to.italic ? '4' : '5'};
  if (!from || from->underline != to.underline) out += {ESC, '-', static_cast<char>(to.underline ? 1 : 0)};
}

}  // namespace

int StreamPageLength(const std::vector<TPage>& pages, const TPageSetup& setup) {
  int linhas = setup.Linhas;
  for (const TPage& page : pages)
    for (const TPlacement& p : page)
      if (Prints(p)) linhas = std::max(linhas, p.Linha);
  return linhas;
}

std::string EscPStream(const std::vector<TPage>& pages, const TPageSetup& setup) {
  std::string out;
  out.reserve(64 + pages.size() * 2048);
  out += {ESC, '@'};
  out += {ESC, setup.LPP == Oito ? '0' : '2'};
  // The form is as long as the page setting says, or as the lowest line
  // printed on any page: a shorter length would run that line onto the next
  // form and make the form feed skip one.
  const int linhas = StreamPageLength(pages, setup);
  if (linhas >= 1 && linhas <= 127) {
    out += {ESC, 'C', static_cast<char>(linhas)};
  } else if (linhas > 127) {
    const int lpi = setup.LPP == Oito ? 8 : 6;
    int inches = (linhas + lpi - 1) / lpi;
    if (inches > 22) inches = 22;
    out += {ESC, 'C', 0, static_cast<char>(inches)};
  }
  out += kSelectPC850;
  const TFormatos defaultFormat = EffectiveFormat(0, setup);
  PrinterState state = StateFor(defaultFormat);
  Emit(out, state, nullptr);

  const TPitch cell = DefaultPitch(setup);
  for (const TPage& page : pages) {
    int line = 1;
    for (const TPlacement& p : PrintOrder(page, setup)) {
      if (p.Linha > line) {
        out += '\r';
        out.append(static_cast<size_t>(p.Linha - line), '\n');
        line = p.Linha;
      }
      const PrinterState want = StateFor(p.Formatos);
      Emit(out, want, &state);
      state = want;
      // Column cell to 1/60 inch, rounded half up.
      const long long pos = ((p.Coluna - 1LL) * 120 * cell.Den + cell.Num) / (2LL * cell.Num);
      out += {ESC, '$', static_cast<char>(pos & 0xFF), static_cast<char>((pos >> 8) & 0xFF)};
      out += ToPC850(p.Texto);
    }
    out += '\r';
    out += '\f';
  }
  return out;
}

}  // namespace prn
