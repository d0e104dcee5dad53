// Cells of a layout: what one text of a document is (a column of the
// current row, a fixed text or a computed value), how it is written (mask,
// characters a-b, alignment to a width, printer-safe) and where it goes in
// each variant of the layout (line, column, format bits). A layout is a
// table of cells with one column of positions per variant, as the
// certificates' frames are.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/print/rdprint.h"
#include "platform/rtl/variant.h"

namespace db {
class TDataSet;
}

namespace kit {

// One document being laid out: the report it prints into, the row its
// column cells read and the variant of the layout. A layout derives its own
// context from it and reads it back in its computed cells (Como<T>).
class TDocumento {
 public:
  explicit TDocumento(prn::TRDprint& report, std::size_t variante = 0) : Variante(variante), report_(&report) {}
  virtual ~TDocumento() = default;
  TDocumento(const TDocumento&) = delete;
  TDocumento& operator=(const TDocumento&) = delete;

  prn::TRDprint& Report() const { return *report_; }
  // The text at a line and column: Imp without format bits, else ImpF.
  void Imprime(int linha, int coluna, const std::string& texto, prn::TFormatos formatos = 0) const;

  template <class T>
  const T& Como() const {
    return dynamic_cast<const T&>(*this);
  }

  // The row the column cells read (a query of the host form, the layout's own).
  db::TDataSet* Dados = nullptr;
  std::size_t Variante = 0;

 private:
  prn::TRDprint* report_;
};

// A computed value; Unassigned (rtl::Unassigned) leaves the cell out.
using TCalculo = std::function<rtl::Variant(const TDocumento&)>;

// Where a cell's value comes from.
struct TFonte {
  enum class TTipo { Coluna, Fixo, Calculado };
  TTipo Tipo = TTipo::Fixo;
  std::string Texto;  // the column's name, or the fixed text
  TCalculo Calculo;
};
TFonte Coluna(std::string nome);
TFonte Fixo(std::string texto);
TFonte Calculado(TCalculo calculo);

enum class TAlinhamento {
  Nenhum,
  AlinhaDireita,      // blanks in front, the text unchanged (AlinhaDireita, AlinhaDireitaNota)
  JustificaDireita,   // JustificaDireita: blanks counted on the untrimmed text, then the trimmed text
  JustificaEsquerda,  // JustificaEsquerda
  AteColuna,          // the text unchanged, its last character at the position's column (a figure on a bank form)
};

// How a value is written, in this order: the mask (FormatFloat for a
// number, FormatDateTime for a date; without one the value's own text, a
// column's as the field gives it), characters De..Ate, the alignment to
// Largura (never cutting), and, when Seguro, TrocaCaracteresEspeciais.
// Under a number mask a Null or a text reads as a number (Null and an empty
// text are 0); under a date mask a Null gives the empty text.
//
// The mask is a literal, kept by address: a format is a constant, and a
// layout's named formats cost nothing when the library loads.
struct TFormato {
  std::string_view Mascara;
  bool MascaraData = false;
  int De = 0;   // 0: from the first character
  int Ate = 0;  // 0: to the last
  TAlinhamento Alinhamento = TAlinhamento::Nenhum;
  int Largura = 0;
  bool Seguro = false;
};
constexpr TFormato Numero(const char* mascara, int largura = 0,
                          TAlinhamento alinhamento = TAlinhamento::AlinhaDireita) {
  TFormato f;
  f.Mascara = mascara;
  f.Largura = largura;
  if (largura > 0) f.Alinhamento = alinhamento;
  return f;
}
constexpr TFormato Data(const char* mascara) {
  TFormato f;
  f.Mascara = mascara;
  f.MascaraData = true;
  return f;
}
constexpr TFormato Fatia(int de, int ate) {
  TFormato f;
  f.De = de;
  f.Ate = ate;
  return f;
}
constexpr TFormato Alinhado(TAlinhamento alinhamento, int largura) {
  TFormato f;
  f.Alinhamento = alinhamento;
  f.Largura = largura;
  return f;
}

std::string Formata(const rtl::Variant& valor, const TFormato& formato);

// A cell's place in one variant: Coluna 0 leaves it out of that variant;
// Linha 0 puts it on the line the walk gives (a body row). Format bits 0
// print with Imp (the report's default pitch and style).
struct TPosicao {
  int Linha = 0;
  int Coluna = 0;
  prn::TFormatos Formatos = 0;
};
constexpr TPosicao Fora{};

// A cell of a table with N position columns. A row gives exactly one
// position per variant: with one more or one fewer it does not compile.
template <std::size_t N>
struct TCelula {
  template <std::size_t M>
    requires(M == N)
  TCelula(TFonte fonte, TFormato formato, const TPosicao (&pos)[M])
      : Fonte(std::move(fonte)), Formato(std::move(formato)) {
    for (std::size_t i = 0; i < N; ++i) Pos[i] = pos[i];
  }
  TFonte Fonte;
  TFormato Formato;
  TPosicao Pos[N];
};

// A layout names its variants in an enum that ends with `Quantidade`; its
// table is TCelulas<that enum>, so the variant count and the position
// columns agree at compile time:
//
//   enum class TVariante { Ulmacenta, Quorvel, Quantidade };
//   const auto& Celulas() {  // built on the first print, not at load
//     static const kit::TCelulas<TVariante> celulas[] = {{kit::Coluna("NOME"), {}, {{11, 2}, {10, 2}}}, ...};
//     return celulas;
//   }
//   TNota nota(report, kit::Variante(TVariante::Quorvel));
template <class V>
concept VarianteLayout = std::is_enum_v<V> && requires { V::Quantidade; };
template <VarianteLayout V>
inline constexpr std::size_t kVariantes = static_cast<std::size_t>(V::Quantidade);
template <VarianteLayout V>
using TCelulas = TCelula<kVariantes<V>>;
// The column of positions of a variant.
template <VarianteLayout V>
constexpr std::size_t Variante(V v) {
  return static_cast<std::size_t>(v);
}

// The cell's text for the document, or none when a computed cell leaves it out.
std::optional<std::string> TextoCelula(const TDocumento& doc, const TFonte& fonte, const TFormato& formato);

// The column a cell's text starts at: the position's, or, aligned AteColuna,
// the one that puts its last character there.
int ColunaCelula(const TFormato& formato, const TPosicao& posicao, const std::string& texto);

// Raises when the document's variant has no column of positions.
void VerificaVariante(const TDocumento& doc, std::size_t variantes);

// Prints the cells in table order at the positions of the document's
// variant; cells with line 0 go on `linha`.
template <std::size_t N>
void ImprimeCelulas(const TDocumento& doc, std::span<const TCelula<N>> celulas, int linha = 0) {
  VerificaVariante(doc, N);
  for (const TCelula<N>& c : celulas) {
    const TPosicao& p = c.Pos[doc.Variante];
    if (p.Coluna == 0) continue;
    if (std::optional<std::string> texto = TextoCelula(doc, c.Fonte, c.Formato))
      doc.Imprime(p.Linha != 0 ? p.Linha : linha, ColunaCelula(c.Formato, p, *texto), *texto, p.Formatos);
  }
}
template <std::size_t N, std::size_t M>
void ImprimeCelulas(const TDocumento& doc, const TCelula<N> (&celulas)[M], int linha = 0) {
  ImprimeCelulas<N>(doc, std::span<const TCelula<N>>(celulas, M), linha);
}

// A fixed text at a fixed place (continuation fills, fixed labels).
struct TTextoFixo {
  int Linha = 0;
  int Coluna = 0;
  std::string Texto;
  prn::TFormatos Formatos = 0;
};

}  // namespace kit
