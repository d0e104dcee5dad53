// Continuous invoice forms: an invoice whose body does not fit one form goes
// on over as many as it needs. A full form ends with "A TRANSPORTAR...." and
// the running total on the line after its last body line and asterisks in
// its totals and carrier boxes; the next form repeats the header and opens
// its body with "DE TRANSPORTE...." and the same total. A layout gives the
// line its header leaves, the counted lines a form takes and its asterisk
// table; the kit's continuation does the rest.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "printing/kit/celulas.h"
#include "printing/kit/continuacao.h"

namespace kit {

extern const char* const kATransportarContinuo;  // "A TRANSPORTAR...." and eleven blanks
extern const char* const kDeTransporteContinuo;  // "DE TRANSPORTE...." and eleven blanks

struct TFormularioContinuo {
  int LinhaCabecalho = 0;  // the line the header leaves: the one before the first body line
  int Limite = 0;          // counted lines of a form; a continued one's "DE TRANSPORTE" line counts
  std::vector<TTextoFixo> Asteriscos;
};

// The carrying of a continuous form, as the kit's continuation runs it.
TContinuacao Continuacao(const TFormularioContinuo& f);

// "********" at each column of a box line; `outros` gives a column a fill of
// its own ("*" in a one-character box).
std::vector<TTextoFixo> Asteriscos(int linha, std::initializer_list<int> colunas,
                                   std::initializer_list<std::pair<int, const char*>> outros = {});
// The fills of several box lines as one table.
std::vector<TTextoFixo> Junta(std::initializer_list<std::vector<TTextoFixo>> linhas);

// A text of a body line, taken when the line is built and placed when the
// walk gives it its line.
struct TTextoCorpo {
  int Coluna = 0;
  std::string Texto;
  prn::TFormatos Formatos = 0;
};

// The texts of a table's cells for the document's variant and current row.
template <std::size_t N>
std::vector<TTextoCorpo> TextosCorpo(const TDocumento& doc, std::span<const TCelula<N>> celulas) {
  VerificaVariante(doc, N);
  std::vector<TTextoCorpo> out;
  for (const TCelula<N>& c : celulas) {
    const TPosicao& p = c.Pos[doc.Variante];
    if (p.Coluna == 0) continue;
    if (std::optional<std::string> t = TextoCelula(doc, c.Fonte, c.Formato))
      out.push_back({ColunaCelula(c.Formato, p, *t), *t, p.Formatos});
  }
  return out;
}
template <std::size_t N, std::size_t M>
std::vector<TTextoCorpo> TextosCorpo(const TDocumento& doc, const TCelula<N> (&celulas)[M]) {
  return TextosCorpo<N>(doc, std::span<const TCelula<N>>(celulas, M));
}

// A body line that places its texts and adds `valor` to the running total.
TLinhaCorpo LinhaCorpo(const TDocumento& doc, std::vector<TTextoCorpo> textos, double valor = 0.0);

}  // namespace kit
