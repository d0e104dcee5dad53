#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/continuacao.h"
#include "tests/printing/kit/propriedade_continuacao.h"

namespace {

// The continuous form of the Quorvel invoices: 88 lines, body lines 28 to 52,
// the carry on 53; a continued form opens with "DE TRANSPORTE" on 28.
kit::TContinuacao Continuo() {
  kit::TContinuacao c;
  c.PrimeiraLinha = 28;
  c.Linhas = 25;
  c.PrimeiraLinhaSeguinte = 28;
  c.LinhasSeguinte = 25;
  c.ATransportar = {"A TRANSPORTAR....           ", 10};
  c.DeTransporte = {"DE TRANSPORTE....           ", 10};
  c.Condicao = kit::TCondicaoTransporte::Sempre;
  for (int coluna : {19, 50, 85, 115, 145}) {
    c.Preenchimentos.push_back({57, coluna, "********"});
    c.Preenchimentos.push_back({59, coluna, "********"});
  }
  c.Preenchimentos.push_back({63, 99, "*"});
  c.Preenchimentos.push_back({65, 126, "**"});
  return c;
}

// A single-sheet return form of 66 lines: rows 20 to 33, the carry on 34;
// a continued sheet carries the total on 21 (only when it is above 0) and
// rows 22 to 34; the sheet line on 56.
kit::TContinuacao Pendax() {
  kit::TContinuacao c;
  c.PrimeiraLinha = 20;
  c.Linhas = 14;
  c.PrimeiraLinhaSeguinte = 21;
  c.LinhasSeguinte = 14;
  c.ATransportar = {"A TRANSPORTAR....    ", 28};
  c.DeTransporte = {"DE TRANSPORTE .....  ", 10, "###,##0.00"};
  c.Condicao = kit::TCondicaoTransporte::TotalPositivo;
  c.Preenchimentos = {{40, 20, "**********"}, {40, 60, "**********"}};
  c.Folha = kit::TLinhaFolha{56, 2, "00", true};
  return c;
}

TEST(Continuacao, EveryRowOnceWhereTheContinuousFormSays) { kittest::VerificaContinuacaoLayout(Continuo(), 88, 165, 3); }

TEST(Continuacao, EveryRowOnceWhereTheSingleSheetSays) { kittest::VerificaContinuacaoLayout(Pendax(), 66, 166, 2); }

struct Corrida {
  prn::TRDprint rd;
  std::vector<std::string> eventos;
  kit::TCorpoImpresso r;

  Corrida(const kit::TContinuacao& c, const std::vector<double>& valores) {
    rd.TamanhoQteLinhas = 66;
    rd.TamanhoQteColunas = 166;
    rd.Abrir();
    std::vector<kit::TLinhaCorpo> linhas;
    for (std::size_t k = 0; k < valores.size(); ++k)
      linhas.push_back({[this, k](int l) { rd.Imp(l, 2, "ROW " + std::to_string(k + 1)); }, valores[k]});
    kit::TPaginasCorpo paginas;
    paginas.Cabecalho = [this](int p) { eventos.push_back("header " + std::to_string(p)); };
    paginas.Continua = [this](int p, int m) {
      eventos.push_back("stub " + std::to_string(p) + "/" + std::to_string(m));
    };
    r = kit::ImprimeCorpo(rd, c, linhas, paginas);
  }
  std::vector<std::string> Textos(int pagina, int linha) const {
    std::vector<std::string> out;
    for (const prn::TPlacement& p : rd.Pages().at(pagina - 1))
      if (p.Linha == linha) out.push_back(p.Texto);
    return out;
  }
};

TEST(Continuacao, SheetLinesFillsHeadersAndStubsOfAThreeSheetDocument) {
  // 14 + 13 + 1 rows.
  Corrida c(Pendax(), std::vector<double>(28, 10.0));
  EXPECT_EQ(c.r.Paginas, 3);
  EXPECT_EQ(c.eventos, (std::vector<std::string>{"stub 1/3", "header 2", "stub 2/3", "header 3"}));
  EXPECT_EQ(c.Textos(1, 56), (std::vector<std::string>{"Folha 01 / 03 - Continua..."}));
  EXPECT_EQ(c.Textos(2, 56), (std::vector<std::string>{"Folha 02 / 03 - Continua..."}));
  EXPECT_EQ(c.Textos(3, 56), (std::vector<std::string>{"Folha 03 / 03"}));
  EXPECT_EQ(c.Textos(1, 34), (std::vector<std::string>{"A TRANSPORTAR....    140,00"}));
  EXPECT_EQ(c.Textos(2, 21), (std::vector<std::string>{"DE TRANSPORTE .....  140,00"}));
  EXPECT_EQ(c.Textos(2, 35), (std::vector<std::string>{"A TRANSPORTAR....    270,00"}));
  EXPECT_EQ(c.Textos(3, 22), (std::vector<std::string>{"ROW 28"}));
  // The fills close the pages that are left, not the last.
  EXPECT_EQ(c.Textos(1, 40).size(), 2u);
  EXPECT_EQ(c.Textos(2, 40).size(), 2u);
  EXPECT_TRUE(c.Textos(3, 40).empty());
  EXPECT_EQ(c.r.Linha, 23);
  EXPECT_EQ(c.r.Total, 280.0);
}

TEST(Continuacao, ASingleSheetDocumentHasNoSheetLineNorCarry) {
  Corrida c(Pendax(), std::vector<double>(14, 1.0));
  EXPECT_EQ(c.r.Paginas, 1);
  EXPECT_TRUE(c.eventos.empty());
  EXPECT_TRUE(c.Textos(1, 56).empty());
  EXPECT_TRUE(c.Textos(1, 34).empty());
  EXPECT_EQ(c.r.Linha, 34);
}

TEST(Continuacao, WithoutARunningTotalTheNextSheetOpensWithARowInsteadOfDeTransporte) {
  // Discount rows worth nothing fill the first sheet.
  std::vector<double> valores(14, 0.0);
  valores.insert(valores.end(), 15, 5.0);
  Corrida c(Pendax(), valores);
  EXPECT_EQ(c.Textos(1, 34), (std::vector<std::string>{"A TRANSPORTAR....    0,00"}));
  EXPECT_EQ(c.Textos(2, 21), (std::vector<std::string>{"ROW 15"}));
  // The sheet then holds 14 rows: 21 to 34, the carry on 35.
  EXPECT_EQ(c.Textos(2, 34), (std::vector<std::string>{"ROW 28"}));
  EXPECT_EQ(c.Textos(2, 35), (std::vector<std::string>{"A TRANSPORTAR....    70,00"}));
  EXPECT_EQ(c.Textos(3, 21), (std::vector<std::string>{"DE TRANSPORTE .....  70,00"}));
  EXPECT_EQ(c.Textos(3, 22), (std::vector<std::string>{"ROW 29"}));
  EXPECT_EQ(kit::PaginasCorpo(Pendax(), std::vector<kit::TLinhaCorpo>(29)), 3);
}

// A page turned as soon as it is full: the document whose lines fill the
// first page exactly gets a second page for its totals; one line fewer fits.
TEST(Continuacao, APageTurnedWhenFullLeavesTheTotalsOnAPageOfTheirOwn) {
  kit::TContinuacao d = Pendax();
  d.QuebraCheia = kit::TQuebraCheia::AoEncher;
  struct Caso {
    int linhas;
    int paginas;
    int linhaFinal;  // the line after the body on the last page
  };
  for (const Caso& caso : {Caso{13, 1, 33}, Caso{14, 2, 22}, Caso{27, 3, 22}, Caso{28, 3, 23}}) {
    SCOPED_TRACE(caso.linhas);
    Corrida c(d, std::vector<double>(static_cast<std::size_t>(caso.linhas), 1.0));
    EXPECT_EQ(c.r.Paginas, caso.paginas);
    EXPECT_EQ(c.r.Linha, caso.linhaFinal);
    EXPECT_EQ(kit::PaginasCorpo(d, std::vector<kit::TLinhaCorpo>(static_cast<std::size_t>(caso.linhas),
                                                                 kit::TLinhaCorpo{nullptr, 1.0})),
              caso.paginas);
    if (caso.paginas > 1) {
      EXPECT_EQ(c.Textos(1, 56),
                (std::vector<std::string>{"Folha 01 / " + rtl::FormatFloat("00", caso.paginas) + " - Continua..."}));
    }
  }
}

// The carried total coming with the line that follows it: a page turned
// after the last line holds none, only what the layout prints below the
// body; a page a further line opens still carries it.
TEST(Continuacao, APageTurnedAfterTheLastLineCarriesNoTotalWhenTheTotalComesWithALine) {
  for (const kit::TQuebraCheia quebra : {kit::TQuebraCheia::AoEncher, kit::TQuebraCheia::AposUltima}) {
    SCOPED_TRACE(quebra == kit::TQuebraCheia::AoEncher ? "on filling" : "after the last line");
    kit::TContinuacao d = Pendax();
    d.QuebraCheia = quebra;
    d.TransporteComLinha = true;
    // 14 + 13 rows: the second page is full at the last.
    Corrida c(d, std::vector<double>(27, 10.0));
    EXPECT_EQ(c.r.Paginas, 3);
    EXPECT_EQ(c.rd.Pages().size(), 3u);
    EXPECT_EQ(c.eventos, (std::vector<std::string>{"stub 1/3", "header 2", "stub 2/3", "header 3"}));
    EXPECT_EQ(c.Textos(2, 21), (std::vector<std::string>{"DE TRANSPORTE .....  140,00"}));
    EXPECT_EQ(c.Textos(2, 35), (std::vector<std::string>{"A TRANSPORTAR....    270,00"}));
    EXPECT_TRUE(c.Textos(3, 21).empty());
    EXPECT_EQ(c.Textos(3, 56), (std::vector<std::string>{"Folha 03 / 03"}));
    EXPECT_EQ(c.r.Linha, 21);  // the closing blocks start on the page's first body line
    EXPECT_EQ(c.r.Total, 270.0);
    // One row more: the third page opens with the total and takes the row below it.
    Corrida mais(d, std::vector<double>(28, 10.0));
    EXPECT_EQ(mais.r.Paginas, 3);
    EXPECT_EQ(mais.Textos(3, 21), (std::vector<std::string>{"DE TRANSPORTE .....  270,00"}));
    EXPECT_EQ(mais.Textos(3, 22), (std::vector<std::string>{"ROW 28"}));
  }
}

TEST(Continuacao, TheTotalInAColumnOfItsOwnRightAligned) {
  kit::TContinuacao d = Pendax();
  d.ATransportar = {"A TRANSPORTAR" + std::string(43, '.'), 8, "##,###,##0.00", 66, 9};
  Corrida c(d, std::vector<double>(15, 1000.0));
  const std::vector<prn::TPlacement>& p1 = c.rd.Pages().at(0);
  ASSERT_GE(p1.size(), 2u);
  bool texto = false, valor = false;
  for (const prn::TPlacement& p : p1) {
    texto |= p.Linha == 34 && p.Coluna == 8 && p.Texto == "A TRANSPORTAR" + std::string(43, '.');
    valor |= p.Linha == 34 && p.Coluna == 66 && p.Texto == "14.000,00";
  }
  EXPECT_TRUE(texto);
  EXPECT_TRUE(valor);
}

TEST(Continuacao, DataThatDoNotFitTheFormAreRefusedBeforeAnythingPrints) {
  struct Caso {
    const char* nome;
    void (*muda)(kit::TContinuacao&);
  };
  const Caso casos[] = {
      {"carry past the form", [](kit::TContinuacao& c) { c.Linhas = 60; }},
      {"continued carry past the form", [](kit::TContinuacao& c) { c.LinhasSeguinte = 50; }},
      {"no room for a row after DE TRANSPORTE", [](kit::TContinuacao& c) { c.LinhasSeguinte = 1; }},
      {"a fill past the form", [](kit::TContinuacao& c) { c.Preenchimentos.push_back({67, 1, "*"}); }},
      {"the sheet line past the form", [](kit::TContinuacao& c) { c.Folha->Linha = 70; }},
      {"no first line", [](kit::TContinuacao& c) { c.PrimeiraLinha = 0; }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    kit::TContinuacao c = Pendax();
    caso.muda(c);
    prn::TRDprint rd;
    rd.TamanhoQteLinhas = 66;
    rd.Abrir();
    std::vector<kit::TLinhaCorpo> linhas(3, kit::TLinhaCorpo{[&rd](int l) { rd.Imp(l, 1, "x"); }, 1.0});
    EXPECT_THROW(kit::ImprimeCorpo(rd, c, linhas), rtl::Exception);
    EXPECT_TRUE(rd.Pages().back().empty());
  }
}

}  // namespace

namespace {

// Lines kept for what follows the last line (an observation printed after
// the items): the last line goes to a new page when it and they do not fit;
// the carry then stands where the last line would have gone.
TEST(Continuacao, AReserveAfterTheLastLineMovesItToTheNextPageWhenBothDoNotFit) {
  struct Caso {
    int linhas;
    int reserva;
    int paginas;
    int linhaCarry;  // on page 1; 0: none
  };
  // Body lines 20 to 33 (14), the carry on 34 when full.
  const Caso casos[] = {
      {10, 4, 1, 0},    // 10 + 4 = 14 fit
      {10, 5, 2, 29},   // the 10th would take 29 and leave 4 lines: carried before it
      {14, 0, 1, 0},    // no reserve: the page holds 14
      {1, 30, 1, 0},    // a page without a body line yet is not turned for the reserve
      {15, 13, 2, 34},  // full page, the ordinary turn; the 15th then opens page 2 alone
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.linhas) + " + " + std::to_string(caso.reserva));
    kit::TContinuacao d = Pendax();
    d.ReservaUltima = caso.reserva;
    Corrida c(d, std::vector<double>(static_cast<std::size_t>(caso.linhas), 1.0));
    EXPECT_EQ(c.r.Paginas, caso.paginas);
    EXPECT_EQ(kit::PaginasCorpo(d, std::vector<kit::TLinhaCorpo>(static_cast<std::size_t>(caso.linhas))),
              caso.paginas);
    if (caso.linhaCarry > 0) {
      EXPECT_EQ(c.Textos(1, caso.linhaCarry),
                (std::vector<std::string>{"A TRANSPORTAR....    " +
                                          rtl::FormatFloat("##,###,##0.00", caso.linhaCarry - 20)}));
      EXPECT_EQ(c.Textos(2, 22), (std::vector<std::string>{"ROW " + std::to_string(caso.linhas)}));
    }
  }
}

}  // namespace

namespace {

// A line kept with the one before it (an item's observation) never opens a
// page alone: the pair moves on together when the page has no room for both.
TEST(Continuacao, ALineKeptWithThePreviousOneMovesWithIt) {
  struct Caso {
    int antes;  // single lines before the pair
    int paginas;
    int linhaCarry;   // on page 1
    int linhaPar;     // of the pair's first line, on the last page
  };
  // Body lines 20 to 33 (14).
  for (const Caso& caso : {Caso{12, 1, 0, 32}, Caso{13, 2, 33, 22}}) {
    SCOPED_TRACE(caso.antes);
    prn::TRDprint rd;
    rd.TamanhoQteLinhas = 66;
    rd.TamanhoQteColunas = 166;
    rd.Abrir();
    std::vector<kit::TLinhaCorpo> linhas;
    for (int k = 0; k < caso.antes; ++k) linhas.push_back({[&rd](int l) { rd.Imp(l, 2, "ROW"); }, 1.0});
    linhas.push_back({[&rd](int l) { rd.Imp(l, 2, "ITEM"); }, 1.0});
    linhas.push_back({.Imprime = [&rd](int l) { rd.Imp(l, 2, "ITS NOTE"); }, .Valor = 0.0, .ComAnterior = true});
    const kit::TCorpoImpresso r = kit::ImprimeCorpo(rd, Pendax(), linhas);
    EXPECT_EQ(r.Paginas, caso.paginas);
    EXPECT_EQ(kit::PaginasCorpo(Pendax(), linhas), caso.paginas);
    auto em = [&rd](int pagina, int linha) {
      for (const prn::TPlacement& p : rd.Pages().at(pagina - 1))
        if (p.Linha == linha) return p.Texto;
      return std::string("<none>");
    };
    EXPECT_EQ(em(caso.paginas, caso.linhaPar), "ITEM");
    EXPECT_EQ(em(caso.paginas, caso.linhaPar + 1), "ITS NOTE");
    if (caso.linhaCarry > 0) {
      EXPECT_EQ(em(1, caso.linhaCarry), "A TRANSPORTAR....    13,00");
    }
  }
}


// With JuntasTransbordam a row whose first line fits takes its kept lines
// below it past the page's last body line; the page turns after them and
// its carry goes on the line after the last of them.
TEST(Continuacao, KeptLinesMayRunPastTheLastBodyLine) {
  struct Caso {
    int antes;  // single lines before the pair; one more row follows it
    bool transbordam;
    int paginaPar, linhaPar, linhaCarry;  // the carry on page 1
  };
  // Body lines 20 to 33 (14); a continued page opens with "DE TRANSPORTE" on 21.
  const Caso casos[] = {
      {13, false, 2, 22, 33},  // the pair moves on together
      {13, true, 1, 33, 35},   // item on 33, its note on 34, the carry on 35
      {12, true, 1, 32, 34},   // the pair fills the page exactly
      {14, true, 2, 22, 34},   // the page was full before the pair
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.antes) + (caso.transbordam ? " past" : ""));
    prn::TRDprint rd;
    rd.TamanhoQteLinhas = 66;
    rd.TamanhoQteColunas = 166;
    rd.Abrir();
    kit::TContinuacao c = Pendax();
    c.JuntasTransbordam = caso.transbordam;
    std::vector<kit::TLinhaCorpo> linhas;
    for (int k = 0; k < caso.antes; ++k) linhas.push_back({[&rd](int l) { rd.Imp(l, 2, "ROW"); }, 1.0});
    linhas.push_back({[&rd](int l) { rd.Imp(l, 2, "ITEM"); }, 1.0});
    linhas.push_back({.Imprime = [&rd](int l) { rd.Imp(l, 2, "ITS NOTE"); }, .Valor = 0.0, .ComAnterior = true});
    linhas.push_back({[&rd](int l) { rd.Imp(l, 2, "AFTER"); }, 1.0});
    const kit::TCorpoImpresso r = kit::ImprimeCorpo(rd, c, linhas);
    EXPECT_EQ(r.Paginas, 2);
    EXPECT_EQ(kit::PaginasCorpo(c, linhas), 2);
    auto em = [&rd](int pagina, int linha) {
      for (const prn::TPlacement& p : rd.Pages().at(pagina - 1))
        if (p.Linha == linha) return p.Texto;
      return std::string("<none>");
    };
    EXPECT_EQ(em(caso.paginaPar, caso.linhaPar), "ITEM");
    EXPECT_EQ(em(caso.paginaPar, caso.linhaPar + 1), "ITS NOTE");
    const std::string total = rtl::IntToStr(caso.antes + (caso.paginaPar == 1 ? 1 : 0));
    EXPECT_EQ(em(1, caso.linhaCarry), "A TRANSPORTAR....    " + total + ",00");
    EXPECT_EQ(em(1, caso.linhaCarry + 1), "<none>");
    EXPECT_EQ(em(2, 21), "DE TRANSPORTE .....  " + total + ",00");
    EXPECT_EQ(em(2, caso.paginaPar == 1 ? 22 : 24), "AFTER");
  }
}

// The running total is a Currency sum, carried as one: 1,005 + 2,00 is
// 3,0050 and carries as 3,01, where the double sum (3,00499...) shows 3,00.
TEST(Continuacao, TheRunningTotalIsACurrencySum) {
  prn::TRDprint rd;
  rd.TamanhoQteLinhas = 66;
  rd.TamanhoQteColunas = 166;
  rd.Abrir();
  std::vector<kit::TLinhaCorpo> linhas;
  linhas.push_back({[&rd](int l) { rd.Imp(l, 2, "ROW"); }, 1.005});
  linhas.push_back({[&rd](int l) { rd.Imp(l, 2, "ROW"); }, 2.0});
  for (int k = 0; k < 13; ++k) linhas.push_back({[&rd](int l) { rd.Imp(l, 2, "ROW"); }, 0.0});
  const kit::TCorpoImpresso r = kit::ImprimeCorpo(rd, Pendax(), linhas);
  ASSERT_EQ(r.Paginas, 2);
  EXPECT_NE(rtl::FormatFloat("0.00", 1.005 + 2.0), "3,01");
  auto em = [&rd](int pagina, int linha, int coluna) {
    for (const prn::TPlacement& p : rd.Pages().at(pagina - 1))
      if (p.Linha == linha && p.Coluna == coluna) return p.Texto;
    return std::string("<none>");
  };
  EXPECT_EQ(em(1, 34, 28), "A TRANSPORTAR....    3,01");
  EXPECT_EQ(em(2, 21, 10), "DE TRANSPORTE .....  3,01");
}

// Two areas of one form, goods (rows 21 to 28, the carry at column 28) and
// services below (33 to 37; 34 to 37 on a continued page) that start after
// the goods and whose values the goods' carry takes. A service of three lines
// is kept together.
struct TCasoAreas {
  const char* Nome;
  int Bens, Servicos;
  bool ServicoLongo;  // the last service has three lines
  int Paginas;
  int LinhaTransportar;  // on page 1 (0: none)
  const char* Transportar;
  int LinhaServicoPagina2;  // the first service row of page 2 (0: none there)
};

class AreasApos : public ::testing::TestWithParam<TCasoAreas> {};

TEST_P(AreasApos, LaterAreasWaitForTheFirstAndItsCarryHoldsTheirValues) {
  const TCasoAreas& c = GetParam();
  prn::TRDprint rd;
  rd.TamanhoQteLinhas = 66;
  rd.TamanhoQteColunas = 166;
  rd.Abrir();
  std::vector<kit::TAreaCorpo> areas(2);
  kit::TContinuacao& bens = areas[0].Continuacao;
  bens.PrimeiraLinha = 21, bens.Linhas = 8, bens.PrimeiraLinhaSeguinte = 21, bens.LinhasSeguinte = 8;
  bens.ATransportar = {"A TRANSPORTAR ", 28};
  bens.DeTransporte = {"DE TRANSPORTE ", 1};
  kit::TContinuacao& servicos = areas[1].Continuacao;
  servicos.PrimeiraLinha = 33, servicos.Linhas = 5, servicos.PrimeiraLinhaSeguinte = 34, servicos.LinhasSeguinte = 4;
  areas[1].AposAnteriores = true;
  areas[1].TotalDaPrimeira = true;
  for (int i = 0; i < c.Bens; ++i) areas[0].Linhas.push_back({[&rd](int l) { rd.Imp(l, 1, "GOOD"); }, 1.0});
  for (int i = 0; i < c.Servicos; ++i) {
    areas[1].Linhas.push_back({[&rd](int l) { rd.Imp(l, 2, "SERVICE"); }, 10.0});
    if (i + 1 == c.Servicos && c.ServicoLongo)
      for (int k = 0; k < 2; ++k)
        areas[1].Linhas.push_back(
            {.Imprime = [&rd](int l) { rd.Imp(l, 2, "MORE"); }, .Valor = 0.0, .ComAnterior = true});
  }
  const std::vector<kit::TCorpoImpresso> r = kit::ImprimeCorpos(rd, areas);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].Paginas, c.Paginas);
  EXPECT_DOUBLE_EQ(r[0].Total, c.Bens + 10.0 * c.Servicos);
  EXPECT_DOUBLE_EQ(r[1].Total, 10.0 * c.Servicos);
  auto em = [&rd](int pagina, int linha, int coluna) {
    for (const prn::TPlacement& p : rd.Pages().at(pagina - 1))
      if (p.Linha == linha && p.Coluna == coluna) return p.Texto;
    return std::string("<none>");
  };
  if (c.LinhaTransportar > 0) {
    EXPECT_EQ(em(1, c.LinhaTransportar, 28), c.Transportar);
    EXPECT_EQ(em(2, 21, 1), std::string(c.Transportar).replace(0, 13, "DE TRANSPORTE"));
  }
  if (c.LinhaServicoPagina2 > 0) {
    EXPECT_EQ(em(2, c.LinhaServicoPagina2 - 1, 2), "<none>");
    EXPECT_EQ(em(2, c.LinhaServicoPagina2, 2), "SERVICE");
  }
  if (c.ServicoLongo && c.Paginas == 2) {
    EXPECT_EQ(em(1, 36, 2), "<none>");
    EXPECT_EQ(em(2, 36, 2), "MORE");
  }
  // No carrying line of the services area itself.
  for (const prn::TPage& p : rd.Pages())
    for (const prn::TPlacement& t : p) EXPECT_NE(t.Coluna == 28 && t.Linha > 30, true) << t.Texto;
}

INSTANTIATE_TEST_SUITE_P(
    Kit, AreasApos,
    ::testing::Values(TCasoAreas{"GoodsAndServicesOnOnePage", 8, 5, false, 1, 0, "", 0},
                      TCasoAreas{"ServicesWaitForTheGoodsPage", 9, 1, false, 2, 29, "A TRANSPORTAR 8,00", 35},
                      TCasoAreas{"ServicesOverflowUnderTheGoodsTotal", 1, 6, false, 2, 22, "A TRANSPORTAR 51,00", 35},
                      TCasoAreas{"AThreeLineServiceMovesWhole", 1, 2, true, 1, 0, "", 0},
                      TCasoAreas{"AThreeLineServiceThatDoesNotFit", 1, 4, true, 2, 22, "A TRANSPORTAR 31,00", 35}),
    [](const auto& i) { return std::string(i.param.Nome); });

}  // namespace

namespace {

// A bound on the rows of a document within which no page turns for a line
// that fills it (one that finds the page full still turns it, so no row
// starts past the page's last body line), and a reserve after the last row
// that holds with lines kept past the page: the pages each shape takes and
// the line of the first page's carry.
TEST(Continuacao, ARowBoundKeepsAPageAndAReserveHoldsWithOverflowingKeptLines) {
  struct Caso {
    const char* nome;
    int filas;       // single rows before the last
    bool parUltimo;  // the last row has a kept line
    int semQuebra;   // FilasSemQuebra
    int reserva;     // ReservaUltima
    int paginas;
    int linhaCarry;  // on page 1 (0: none)
  };
  // Body lines 20 to 33 (14); kept lines run past the page, which turns once full.
  const Caso casos[] = {
      {"bound: 7 rows of 2 lines fill the page and stay", 6, true, 10, 0, 1, 0},
      {"bound 0: 7 rows of 2 lines fill the page and turn", 6, true, 0, 0, 2, 34},
      {"bound: the 8th of 10 rows of 2 lines finds the page full", 9, true, 10, 0, 2, 34},
      {"bound: 11 rows of 2 lines turn", 10, true, 10, 0, 2, 34},
      {"bound 0: an exactly full page turns", 13, false, 0, 0, 2, 34},
      {"bound: 14 rows stay", 13, false, 14, 0, 1, 0},
      {"reserve: the last row ends 3 lines above", 10, false, 0, 3, 1, 0},
      {"reserve: one row more carries the last", 11, false, 0, 3, 2, 31},
      {"reserve: a last pair that fits", 9, true, 0, 3, 1, 0},
      {"reserve: a last pair that does not", 10, true, 0, 3, 2, 30},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    kit::TContinuacao d = Pendax();
    d.Folha.reset();
    d.JuntasTransbordam = true;
    d.QuebraCheia = kit::TQuebraCheia::AoEncher;
    d.TransporteComLinha = true;
    d.FilasSemQuebra = caso.semQuebra;
    d.ReservaUltima = caso.reserva;
    prn::TRDprint rd;
    rd.TamanhoQteLinhas = 66;
    rd.TamanhoQteColunas = 166;
    rd.Abrir();
    std::vector<kit::TLinhaCorpo> linhas;
    for (int k = 0; k < caso.filas; ++k) {
      linhas.push_back({[&rd](int l) { rd.Imp(l, 2, "ROW"); }, 1.0});
      if (caso.reserva == 0 && caso.parUltimo)
        linhas.push_back({.Imprime = [&rd](int l) { rd.Imp(l, 2, "ITS NOTE"); }, .Valor = 0.0, .ComAnterior = true});
    }
    linhas.push_back({[&rd](int l) { rd.Imp(l, 2, "LAST"); }, 1.0});
    if (caso.parUltimo)
      linhas.push_back({.Imprime = [&rd](int l) { rd.Imp(l, 2, "ITS NOTE"); }, .Valor = 0.0, .ComAnterior = true});
    const kit::TCorpoImpresso r = kit::ImprimeCorpo(rd, d, linhas);
    EXPECT_EQ(r.Paginas, caso.paginas);
    EXPECT_EQ(kit::PaginasCorpo(d, linhas), caso.paginas);
    ASSERT_EQ(rd.Pages().size(), static_cast<std::size_t>(caso.paginas));
    std::string carry = "<none>";
    for (const prn::TPlacement& p : rd.Pages()[0])
      if (p.Texto.rfind("A TRANSPORTAR", 0) == 0) carry = std::to_string(p.Linha);
    EXPECT_EQ(carry, caso.linhaCarry > 0 ? std::to_string(caso.linhaCarry) : "<none>");
    // The last row and its kept line share a page; no row starts below the
    // page's last body line (33 on the first page, 34 on a continued one), a
    // kept line at most one below it.
    for (std::size_t n = 0; n < rd.Pages().size(); ++n) {
      const prn::TPage& p = rd.Pages()[n];
      const int fundo = n == 0 ? 33 : 34;
      int ultima = 0, nota = 0;
      for (const prn::TPlacement& t : p) {
        if (t.Texto == "LAST") ultima = t.Linha;
        if (t.Texto == "ITS NOTE") nota = t.Linha;
        if (t.Texto == "ROW" || t.Texto == "LAST") {
          EXPECT_LE(t.Linha, fundo) << t.Texto;
        }
        if (t.Texto == "ITS NOTE") {
          EXPECT_LE(t.Linha, fundo + 1);
        }
      }
      if (nota > 0 && ultima > 0) {
        EXPECT_EQ(nota, ultima + 1);
      }
      if (ultima > 0 && caso.reserva > 0) {
        EXPECT_LE(ultima + (caso.parUltimo ? 1 : 0), 33 - caso.reserva);
      }
    }
  }
}

// Two areas (goods 21 to 28, services 33 to 37; on a continued page the goods'
// "DE TRANSPORTE" on 21 and the services from 35): an area that ends its page
// once full (within the document's row bound) turns it also when none of its
// lines follows, and later areas take nothing on that page; a last row kept
// for the areas before it goes with their last lines, all its lines with it,
// while a row before it goes on over the page line by line.
TEST(Continuacao, AFullAreaEndsItsPageAndALastRowWaitsForTheAreasBefore) {
  struct TPagina {
    int bens, servicos;  // service lines
  };
  struct Caso {
    const char* nome;
    int bens, servicos;
    bool aoEncher;  // goods bound at 8 rows, services always
    bool ultimaEspera;
    std::vector<TPagina> paginas;
    int linhasServico = 1;  // each service's lines, the later ones continuing its row
  };
  const Caso casos[] = {
      {"eight goods within the bound", 8, 0, true, false, {{8, 0}}},
      {"eight goods and a service", 8, 1, true, false, {{8, 0}, {0, 1}}},
      {"fifteen goods", 15, 0, true, false, {{8, 0}, {7, 0}, {0, 0}}},
      {"five services fill their area", 0, 5, true, false, {{0, 5}, {0, 0}}},
      {"goods and services beside them", 3, 5, true, false, {{3, 5}, {0, 0}}},
      {"without: goods and services share the page", 8, 1, false, false, {{8, 1}}},
      {"the last service waits", 9, 3, false, true, {{8, 2}, {1, 1}}},
      {"the last service with the goods", 5, 3, false, true, {{5, 3}}},
      {"without: the services after the goods", 9, 3, false, false, {{8, 0}, {1, 3}}},
      {"the last service of three lines waits whole", 9, 2, false, true, {{8, 3}, {1, 3}}, 3},
      {"a service of two lines waits whole", 9, 1, false, true, {{8, 0}, {1, 2}}, 2},
      {"a service before the last goes on over the page", 9, 4, false, true, {{8, 5}, {1, 3}}, 2},
      {"the last service of three lines with the goods", 5, 1, false, true, {{5, 3}}, 3},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    prn::TRDprint rd;
    rd.TamanhoQteLinhas = 66;
    rd.TamanhoQteColunas = 166;
    rd.Abrir();
    std::vector<kit::TAreaCorpo> areas(2);
    kit::TContinuacao& bens = areas[0].Continuacao;
    bens.PrimeiraLinha = 21, bens.Linhas = 8, bens.PrimeiraLinhaSeguinte = 21, bens.LinhasSeguinte = 8;
    bens.ATransportar = {"A TRANSPORTAR ", 28};
    bens.DeTransporte = {"DE TRANSPORTE ", 1};
    kit::TContinuacao& servicos = areas[1].Continuacao;
    servicos.PrimeiraLinha = 33, servicos.Linhas = 5, servicos.PrimeiraLinhaSeguinte = 34, servicos.LinhasSeguinte = 4;
    areas[1].AposAnteriores = !caso.ultimaEspera;
    areas[1].TotalDaPrimeira = true;
    areas[1].UltimaAposAnteriores = caso.ultimaEspera;
    if (caso.aoEncher) {
      bens.QuebraCheia = servicos.QuebraCheia = kit::TQuebraCheia::AoEncher;
      bens.FilasSemQuebra = 8;
    }
    for (int i = 0; i < caso.bens; ++i) areas[0].Linhas.push_back({[&rd](int l) { rd.Imp(l, 1, "GOOD"); }, 1.0});
    for (int i = 0; i < caso.servicos; ++i) {
      areas[1].Linhas.push_back({[&rd](int l) { rd.Imp(l, 2, "SERVICE"); }, 10.0});
      for (int k = 1; k < caso.linhasServico; ++k)
        areas[1].Linhas.push_back({.Imprime = [&rd](int l) { rd.Imp(l, 2, "MORE"); }, .Valor = 0.0, .MesmaFila = true});
    }
    const std::vector<kit::TCorpoImpresso> r = kit::ImprimeCorpos(rd, areas);
    ASSERT_EQ(rd.Pages().size(), caso.paginas.size());
    EXPECT_EQ(r[0].Paginas, static_cast<int>(caso.paginas.size()));
    std::vector<std::string> impressos;  // the service lines in the order printed
    for (std::size_t p = 0; p < rd.Pages().size(); ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      int bensPagina = 0, servicosPagina = 0;
      for (const prn::TPlacement& t : rd.Pages()[p]) {
        bensPagina += t.Texto == "GOOD" ? 1 : 0;
        if (t.Texto == "SERVICE" || t.Texto == "MORE") {
          ++servicosPagina;
          impressos.push_back(t.Texto);
          EXPECT_LE(t.Linha, 37);
        }
      }
      EXPECT_EQ(bensPagina, caso.paginas[p].bens);
      EXPECT_EQ(servicosPagina, caso.paginas[p].servicos);
    }
    ASSERT_EQ(impressos.size(), static_cast<std::size_t>(caso.servicos * caso.linhasServico));
    for (std::size_t i = 0; i < impressos.size(); ++i)
      EXPECT_EQ(impressos[i], i % static_cast<std::size_t>(caso.linhasServico) == 0 ? "SERVICE" : "MORE") << i;
  }
}

}  // namespace
