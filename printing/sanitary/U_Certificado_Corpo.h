// The bodies of certificate and guide pages: the item lines of Q_Relatorio
// from a first line, page turns with the page frame, the observation and the
// crossed-out lines. Each kind is one walk over per-layout values; the
// layout moves Q_Relatorio to its first row (TCertificado::Primeiro) and
// sets its frame before calling it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/rtl/sysutils.h"
#include "printing/sanitary/U_Certificado_Comum.h"

namespace sanitario {

// Prints the page frame of the current page (it does not turn the page).
using TMoldura = std::function<void(TCertificado&)>;

// Reserved observation: the trimmed observation, in slices of a width, takes
// the last body lines of the first page when the rows go on past it and of
// the last page; free body lines above it are crossed out. Up to 8 slices
// are reserved; a longer observation follows the rows directly.
struct TCorpoReservado {
  int Primeira = 0;  // first body line
  int Linhas = 0;    // body lines per page (rows before a page turn)
  TColunasItem Item;
  int LarguraObservacao = 120;  // a slice, and a crossed-out line
  int ColunaObservacao = 8;
  rtl::Char Risco = U'x';
  int ColunaRisco = 0;        // 0: ColunaObservacao
  int LinhasObservacao = 0;   // body lines of the observation and crossed-out steps; 0: Linhas
  // After the rows: the observation right below them up to the reserved
  // lines (the rest on a new page), then at most one crossed-out line.
  bool RiscoUnico = false;
  TMoldura Moldura;
};
void ImprimeCorpoReservado(TCertificado& c, const TCorpoReservado& corpo);

// Separator and slices: a full page ends with its frame and "CONTINUA..."
// beside its last item; after the rows come a separator line (when the memo
// has lines or the body has room, and the page is not empty) and up to
// `Fatias` slices of the memo's text as typed.
// The column of "CONTINUA..." by the reason of the page turn: the rows, the
// separator, the first slice, a later slice.
struct TColunasContinua {
  int Itens = 124;
  int Separador = 124;
  int PrimeiraFatia = 124;
  int Fatias = 124;
  TColunasContinua() = default;
  constexpr TColunasContinua(int coluna) : Itens(coluna), Separador(coluna), PrimeiraFatia(coluna), Fatias(coluna) {}
  constexpr TColunasContinua(int itens, int separador, int primeiraFatia, int fatias)
      : Itens(itens), Separador(separador), PrimeiraFatia(primeiraFatia), Fatias(fatias) {}
};
struct TCorpoFatias {
  int Primeira = 0;
  int Linhas = 0;
  TColunasItem Item;
  TColunasContinua ColunaContinua;
  int LinhaContinua = 0;  // lines below the last item
  prn::TFormatos FormatosContinua = prn::Comprimir17;
  int TamanhoSeparador = 73;
  rtl::Char Separador = U'*';
  int ColunaSeparador = 9;
  prn::TFormatos FormatosSeparador = prn::Normal10;
  int LarguraFatia = 126;
  int ColunaFatia = 9;
  prn::TFormatos FormatosFatia = prn::Comprimir17;
  int Fatias = 3;
  TMoldura Moldura;
};
void ImprimeCorpoFatias(TCertificado& c, const TCorpoFatias& corpo);

// Observation block: a line of asterisks, "Obs:" and the trimmed memo, in
// lines of a width, the last one filled with "X". It closes every page that
// the rows fill up to it, and the last page, whose free lines are then "X"
// lines; without an observation the last page's rows end with a line of
// asterisks.
struct TCorpoBloco {
  int Primeira = 0;
  int Linhas = 0;
  TColunasItem Item;
  int LarguraBloco = 126;
  int ColunaBloco = 9;
  bool QuebraPorNota = false;     // a new page whenever NOTAS (a number) changes
  std::optional<TPos> Continua;   // "CONTINUA..." on a page the rows fill
  TMoldura Moldura;
};
void ImprimeCorpoBloco(TCertificado& c, const TCorpoBloco& corpo);

// Full observation: after the rows, "OBS: " and the memo's lines joined, in
// slices of a width filled with "*", then lines of "*" to the end of the body.
struct TCorpoObservacaoCompleta {
  int Primeira = 0;
  int Linhas = 0;
  TColunasItem Item;
  int ColunaContinua = 124;               // beside the last item of a full page
  std::optional<TPos> ContinuaObservacao; // when the observation opens a page
  // A full last page of rows is closed before the observation when the memo
  // has lines, with "CONTINUA..." beside its last item at this column.
  std::optional<int> ColunaContinuaAntesObservacao;
  int LarguraObservacao = 132;
  int ColunaObservacao = 4;
  TMoldura Moldura;
};
void ImprimeCorpoObservacaoCompleta(TCertificado& c, const TCorpoObservacaoCompleta& corpo);

// NOTAS of the current row read as a number (Null is 0); a text that is not
// a number raises the conversion error.
double NotasNumero(const TCertificado& c);

}  // namespace sanitario
