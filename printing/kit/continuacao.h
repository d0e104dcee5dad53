// The continuation of a document's body over several pages or forms: a page
// whose body lines are used up ends with the "A TRANSPORTAR" line and the
// running total on the line after its last body line, the fills of its
// totals boxes and, where the layout has one, the "Folha n / m -
// Continua..." line; the next page gets its header again and opens its body
// with the "DE TRANSPORTE" line and the same total. Texts, spacing,
// positions and line limits are the layout's data.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/print/rdprint.h"
#include "printing/kit/celulas.h"

namespace kit {

// A line that carries the running total: the text, then the total in its
// mask, right after the text or at a column of its own, right-aligned to a
// width when one is given.
struct TLinhaTransporte {
  std::string Texto;
  int Coluna = 0;
  std::string Mascara = "##,###,##0.00";
  int ColunaValor = 0;
  int Largura = 0;
  prn::TFormatos Formatos = 0;
};

// When a continued page opens with its "DE TRANSPORTE" line; without it the
// page's body starts on its first body line and has that line for a row.
enum class TCondicaoTransporte { Sempre, TotalPositivo, TotalNaoZero };

// "Folha " n " / " m " - Continua..." on every page that is left; with
// NaUltima also "Folha " m " / " m on the last page of a document of several.
struct TLinhaFolha {
  int Linha = 0;
  int Coluna = 0;
  std::string Mascara = "00";
  bool NaUltima = false;
  prn::TFormatos Formatos = 0;
};

// When a page that a line has filled is turned.
enum class TQuebraCheia {
  Seguinte,    // when a further line comes
  AoEncher,    // right after the line that fills it, also when no line follows: the totals
               // then stand on a page of their own
  AposUltima,  // as Seguinte, but a continued document whose last page is exactly full also
               // turns after its last line: the closing blocks then follow the "DE TRANSPORTE"
               // line on a page of their own (a document that fits one page stays one)
};

struct TContinuacao {
  int PrimeiraLinha = 0;          // first body line of the first page
  int Linhas = 0;                 // body lines of the first page
  int PrimeiraLinhaSeguinte = 0;  // first body line of a continued page (the "DE TRANSPORTE" line)
  int LinhasSeguinte = 0;         // body lines of a continued page, the "DE TRANSPORTE" line included
  TLinhaTransporte ATransportar = {};  // on the line after the page's last body line
  TLinhaTransporte DeTransporte = {};
  TCondicaoTransporte Condicao = TCondicaoTransporte::TotalPositivo;
  std::vector<TTextoFixo> Preenchimentos = {};  // the totals, carrier and volume boxes of a page that is left
  std::optional<TLinhaFolha> Folha = {};
  TQuebraCheia QuebraCheia = TQuebraCheia::Seguinte;
  // The "DE TRANSPORTE" line is printed with the line that follows it: a page
  // turned after the last line has none, and holds the header and the
  // closing blocks alone.
  bool TransporteComLinha = false;
  int AfastamentoTransportar = 0;  // blank lines between a page's last body line and its "A TRANSPORTAR" line
  // Lines that follow the last body line on its page (an observation printed
  // after the items, not carried itself). When the last line and these do not
  // fit, the page turns before the last line, its "A TRANSPORTAR" line on the
  // line the last one would have taken; a page holding no body line yet is not
  // turned for it (the next one has no more room). Lines kept with the one
  // before them (TLinhaCorpo::ComAnterior) turn the same way.
  int ReservaUltima = 0;
  // Lines kept with a row follow it on its page even past the page's last
  // body line: the page is full once the row and they are printed, and its
  // "A TRANSPORTAR" line goes on the line after the last of them. The
  // reserve after the last row holds here too.
  bool JuntasTransbordam = false;
  // A document of no more rows than this (in a walk of several areas, the
  // rows of them all) never turns a page for a line that fills it; 0: no such
  // bound. A line that finds no room left still turns it, so the body keeps
  // to its lines.
  int FilasSemQuebra = 0;
};

// One body line: what it prints on the line it is given, and what it adds to
// the running total once printed (a row's value goes on its first line).
struct TLinhaCorpo {
  std::function<void(int linha)> Imprime;
  double Valor = 0.0;
  int Salto = 0;  // blank lines left before it; they take no body line of the page
  // Stays on the page of the line before it (an item's own observation):
  // when they do not fit together, the page turns before that line.
  bool ComAnterior = false;
  // Continues the row of the line before it (a description's later lines):
  // one row with it where rows are counted or wait, but not kept on its page.
  // A row is a line with neither flag and the lines that follow it with one.
  bool MesmaFila = false;
};

// What the layout prints when a page is turned: the header and client block
// of the next page (its number), and, on the page being left, whatever goes
// with the fills (a stub), given the page and the page count.
struct TPaginasCorpo {
  std::function<void(int pagina)> Cabecalho;
  std::function<void(int pagina, int paginas)> Continua;
};

struct TCorpoImpresso {
  int Paginas = 1;     // pages the body took
  int Linha = 0;       // the line after its last body line, on the last page
  double Total = 0.0;  // the sum of every line's value
};

// Raises (naming the field) when the data do not fit a form of `linhasForm`
// lines or cannot hold a row on a continued page.
void VerificaContinuacao(const TContinuacao& c, int linhasForm);

// The pages the lines take.
int PaginasCorpo(const TContinuacao& c, const std::vector<TLinhaCorpo>& linhas);

// Prints the lines from the first page's first body line, turning pages as
// the data say; the caller has printed the first page's header and prints
// what follows the body on the last page from the line given back.
TCorpoImpresso ImprimeCorpo(prn::TRDprint& report, const TContinuacao& c, const std::vector<TLinhaCorpo>& linhas,
                            const TPaginasCorpo& paginas = {});

// Two body areas of one form (goods above, services below), each with its
// own lines, rows, running total and carrying lines, turned together: a
// page is left while either area has lines to come, each area carrying its
// own total. Every page takes at least one line of an area that has lines
// left, so the walk always ends.
// Lines kept with the one before them (ComAnterior) stay on its page when
// the area has room for them all; an area holding none of its lines yet on
// the page takes them anyway.
// An area turned AoEncher ends its page once a line fills it, also when no
// line of it follows (within its FilasSemQuebra): the areas after it take
// none of their lines on that page.
struct TAreaCorpo {
  TContinuacao Continuacao;  // its rows and carrying lines; its fills go with the page that is left
  std::vector<TLinhaCorpo> Linhas;
  // Its lines begin only once the areas before it have none left (the
  // services after the goods on a form that prints them in that order).
  bool AposAnteriores = false;
  // Its values go to the first area's running total, which that area
  // carries; it prints no carrying line of its own, and on a page opened
  // with the first area's "DE TRANSPORTE" line its own first row stays blank.
  bool TotalDaPrimeira = false;
  // Its last row, all its lines, waits while the areas before it have lines
  // to come (it goes with their last ones).
  bool UltimaAposAnteriores = false;
};
std::vector<TCorpoImpresso> ImprimeCorpos(prn::TRDprint& report, const std::vector<TAreaCorpo>& areas,
                                          const TPaginasCorpo& paginas = {});

// The text of a carrying line for a total (the text and the formatted total
// joined, when the total has no column of its own).
std::string TextoTransporte(const TLinhaTransporte& t, double total);

}  // namespace kit
