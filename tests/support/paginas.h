// What a page of the print component holds at one position: the lookups the
// layout tests read pages with.
#pragma once

#include <string>
#include <vector>

#include "platform/print/rdprint.h"

namespace paginas {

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

}  // namespace paginas
