// What a page of the print component holds at one position: the lookups the
// layout tests read pages with.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"

namespace paginas {

// The total an "A TRANSPORTAR....    " line carries, formatted as the
// closing blocks print it ("###,###,##0.00"), to compare with the next page's.
inline std::string ValorTransportado(const std::string& linha) {
  return rtl::FormatFloat("###,###,##0.00",
                          rtl::StrToFloat(rtl::StringReplace(linha.substr(21), ".", "", rtl::rfReplaceAll)));
}

// The placements of a page at one position, in call order.
inline std::vector<prn::TPlacement> Em(const prn::TPage& page, int linha, int coluna) {
  std::vector<prn::TPlacement> out;
  for (const auto& p : page)
    if (p.Linha == linha && p.Coluna == coluna) out.push_back(p);
  return out;
}

// The one text at a position ("<none>" or "<n texts>" otherwise).
inline std::string TextoEm(const prn::TPage& page, int linha, int coluna) {
  auto v = Em(page, linha, coluna);
  if (v.empty()) return "<none>";
  if (v.size() > 1) return "<" + std::to_string(v.size()) + " texts>";
  return v[0].Texto;
}

// The first character cell of a page that two texts strike with different
// characters ("line/column: text over text"); empty when none does (a blank
// strikes nothing, and a character printed again over itself shows as one).
inline std::string Sobreposta(const prn::TPage& pagina) {
  struct TCelula {
    std::string Caractere, Texto;
  };
  std::map<std::pair<int, int>, TCelula> celulas;
  for (const prn::TPlacement& p : pagina) {
    int coluna = p.Coluna;
    for (std::size_t i = 0; i < p.Texto.size(); ++coluna) {
      std::size_t n = 1;
      while (i + n < p.Texto.size() && (static_cast<unsigned char>(p.Texto[i + n]) & 0xC0) == 0x80) ++n;
      if (p.Texto[i] != ' ') {
        const std::string caractere = p.Texto.substr(i, n);
        const auto [c, nova] = celulas.emplace(std::pair(p.Linha, coluna), TCelula{caractere, p.Texto});
        if (!nova && c->second.Caractere != caractere)
          return std::to_string(p.Linha) + "/" + std::to_string(coluna) + ": \"" + p.Texto + "\" over \"" +
                 c->second.Texto + "\"";
      }
      i += n;
    }
  }
  return {};
}

}  // namespace paginas
