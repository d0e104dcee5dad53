// The property every layout's continuation data must have, checked through
// the kit's engine on 1, a page's limit, limit + 1 and twice the limit + 1
// rows: every row printed exactly once, on the page and line the data say,
// the carried total on both sides of a page turn equal to the sum of the
// rows above it, and nothing placed past the form or refused by the
// component. A layout's test calls VerificaContinuacaoLayout with its data.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/continuacao.h"

namespace kittest {

// Where row k (1-based) belongs when every row has a positive value.
struct Lugar {
  int Pagina = 0;
  int Linha = 0;
};
inline Lugar LugarDaLinha(const kit::TContinuacao& c, int k) {
  if (k <= c.Linhas) return {1, c.PrimeiraLinha + k - 1};
  const int porPagina = c.LinhasSeguinte - 1;  // the "DE TRANSPORTE" line takes one
  const int j = k - c.Linhas - 1;
  return {2 + j / porPagina, c.PrimeiraLinhaSeguinte + 1 + j % porPagina};
}

// Runs the engine on `n` rows of values 1, 2, ... n into a component of the
// form's size and checks the property; `coluna` is where the rows print.
inline void VerificaLinhas(const kit::TContinuacao& c, int linhasForm, int colunasForm, int n, int coluna = 1) {
  SCOPED_TRACE("rows: " + std::to_string(n));
  prn::TRDprint rd;
  rd.TamanhoQteLinhas = linhasForm;
  rd.TamanhoQteColunas = colunasForm;
  rd.OpcoesPreview.Preview = false;
  ASSERT_EQ(rd.Abrir(), 1);

  std::vector<kit::TLinhaCorpo> linhas;
  for (int k = 1; k <= n; ++k)
    linhas.push_back({[&rd, k, coluna](int l) { rd.Imp(l, coluna, "ROW " + std::to_string(k)); }, double(k)});
  const kit::TCorpoImpresso r = kit::ImprimeCorpo(rd, c, linhas);

  const std::vector<prn::TPage>& pages = rd.Pages();
  const Lugar ultimo = LugarDaLinha(c, n);
  EXPECT_EQ(r.Paginas, ultimo.Pagina);
  EXPECT_EQ(static_cast<int>(pages.size()), ultimo.Pagina);
  EXPECT_EQ(r.Linha, ultimo.Linha + 1);
  EXPECT_EQ(r.Total, n * (n + 1) / 2.0);
  EXPECT_EQ(rd.RefusalCount(), 0);

  // Each row once, where the data say.
  std::map<int, int> vistas;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    for (const prn::TPlacement& pl : pages[p]) {
      EXPECT_GE(pl.Linha, 1);
      EXPECT_LE(pl.Linha, linhasForm) << pl.Texto;
      EXPECT_LE(pl.Coluna, colunasForm) << pl.Texto;
      if (pl.Texto.rfind("ROW ", 0) != 0) continue;
      const int k = std::stoi(pl.Texto.substr(4));
      ++vistas[k];
      const Lugar esperado = LugarDaLinha(c, k);
      EXPECT_EQ(static_cast<int>(p) + 1, esperado.Pagina) << pl.Texto;
      EXPECT_EQ(pl.Linha, esperado.Linha) << pl.Texto;
    }
  }
  EXPECT_EQ(static_cast<int>(vistas.size()), n);
  for (const auto& [k, vezes] : vistas) EXPECT_EQ(vezes, 1) << "row " << k;

  // The carried totals: the sum of the rows on the pages before.
  int acima = 0;
  for (std::size_t p = 0; p + 1 < pages.size(); ++p) {
    for (int k = 1; k <= n; ++k)
      if (LugarDaLinha(c, k).Pagina == static_cast<int>(p) + 1) acima += k;
    const int linhaFim = p == 0 ? c.PrimeiraLinha + c.Linhas : c.PrimeiraLinhaSeguinte + c.LinhasSeguinte;
    const std::string saida = kit::TextoTransporte(c.ATransportar, acima);
    const std::string entrada = kit::TextoTransporte(c.DeTransporte, acima);
    bool achouSaida = false, achouEntrada = false;
    for (const prn::TPlacement& pl : pages[p])
      if (pl.Linha == linhaFim && pl.Coluna == c.ATransportar.Coluna && pl.Texto == saida) achouSaida = true;
    for (const prn::TPlacement& pl : pages[p + 1])
      if (pl.Linha == c.PrimeiraLinhaSeguinte && pl.Coluna == c.DeTransporte.Coluna && pl.Texto == entrada)
        achouEntrada = true;
    EXPECT_TRUE(achouSaida) << "page " << p + 1 << ": " << saida;
    EXPECT_TRUE(achouEntrada) << "page " << p + 2 << ": " << entrada;
  }
}

// The property on 1, limit, limit + 1 and 2 * limit + 1 rows.
inline void VerificaContinuacaoLayout(const kit::TContinuacao& c, int linhasForm, int colunasForm, int coluna = 1) {
  ASSERT_EQ(c.ATransportar.ColunaValor, 0) << "carried totals checked as one text";
  ASSERT_EQ(c.DeTransporte.ColunaValor, 0) << "carried totals checked as one text";
  for (int n : {1, c.Linhas, c.Linhas + 1, 2 * c.Linhas + 1}) VerificaLinhas(c, linhasForm, colunasForm, n, coluna);
}

}  // namespace kittest
