/*
 * Prints body lines over as many pages as they need and carries a running total from page to page.
 * Percorre walks a single body, ImprimeCorpos several areas that turn their pages together. Both
 * print a line before adding its value, so a carrying line covers just the lines already printed.
 * When the layout has a Folha line, ImprimeCorpo first runs Percorre without a report, because the
 * page count must be known before the first page is left. Both printing entry points call
 * VerificaContinuacao before they print.
 */
#include "printing/kit/continuacao.h"

#include "framework/U_Rotinas.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/moeda.h"

namespace kit {

namespace {

// Percorre asks this only for the "DE TRANSPORTE" line and prints "A TRANSPORTAR" on each page it
// leaves; ImprimeCorpos asks it for both lines.
bool Transporta(TCondicaoTransporte condicao, double total) {
  switch (condicao) {
    case TCondicaoTransporte::Sempre: return true;
    case TCondicaoTransporte::TotalPositivo: return total > 0;
    case TCondicaoTransporte::TotalNaoZero: return total != 0;
  }
  return true;
}

// The running total is kept as a double that holds a Currency value: each
// line's value is added as Currency, and the total printed as one.
double Soma(double total, double valor) { return (Moeda(total) + Moeda(valor)).AsDouble(); }

std::string ValorTransporte(const TLinhaTransporte& t, double total) {
  const std::string valor = rtl::FormatFloat(t.Mascara, Moeda(total));
  return t.Largura > 0 ? AlinhaDireitaNota(valor, t.Largura) : valor;
}

void ImprimeTransporte(prn::TRDprint& report, const TLinhaTransporte& t, int linha, double total) {
  auto imprime = [&](int coluna, const std::string& texto) {
    if (t.Formatos == 0)
      report.Imp(linha, coluna, texto);
    else
      report.ImpF(linha, coluna, texto, t.Formatos);
  };
  // A ColunaValor of 0 means the total has no column of its own and is joined to the text in a
  // single print.
  if (t.ColunaValor > 0) {
    imprime(t.Coluna, t.Texto);
    imprime(t.ColunaValor, ValorTransporte(t, total));
  } else {
    imprime(t.Coluna, TextoTransporte(t, total));
  }
}

void ImprimeFolha(prn::TRDprint& report, const TLinhaFolha& f, int pagina, int paginas, bool continua) {
  std::string texto =
      "Folha " + rtl::FormatFloat(f.Mascara, pagina) + " / " + rtl::FormatFloat(f.Mascara, paginas);
  if (continua) texto += " - Continua...";
  if (f.Formatos == 0)
    report.Imp(f.Linha, f.Coluna, texto);
  else
    report.ImpF(f.Linha, f.Coluna, texto, f.Formatos);
}

// A line that opens a row of its own.
bool AbreFila(const TLinhaCorpo& l) { return !l.ComAnterior && !l.MesmaFila; }

// The rows of a body.
int Filas(const std::vector<TLinhaCorpo>& linhas) {
  int n = 0;
  for (const TLinhaCorpo& l : linhas) n += AbreFila(l) ? 1 : 0;
  return n;
}

// Walks the lines as the data say. Without a report only the pages are
// counted.
TCorpoImpresso Percorre(prn::TRDprint* report, const TContinuacao& c, const std::vector<TLinhaCorpo>& linhas,
                        const TPaginasCorpo& paginas, int totalPaginas) {
  // The counting and the printing pass must change this state alike, or the "n / m" on the pages
  // would not match the pages printed. Only output and callbacks depend on the report.
  TCorpoImpresso r;
  int primeira = c.PrimeiraLinha;
  int capacidade = c.Linhas;
  int usadas = 0;
  int abertura = 0;  // lines a page holds before its first body line (its "DE TRANSPORTE" line)
  r.Linha = primeira;
  // Within the row bound a page is not turned for a line that fills it.
  const bool quebraCheia = c.FilasSemQuebra <= 0 || Filas(linhas) > c.FilasSemQuebra;
  // Leaves the current page and opens the next. `abre` is false when no body line will follow and
  // the layout wants no "DE TRANSPORTE" line without one.
  auto vira = [&](bool abre) {
    if (report) {
      // The line after the last one printed (the page's last body line + 1 when it is full),
      // and the rows the layout leaves before its carry line.
      ImprimeTransporte(*report, c.ATransportar, r.Linha + c.AfastamentoTransportar, r.Total);
      for (const TTextoFixo& p : c.Preenchimentos) {
        if (p.Formatos == 0)
          report->Imp(p.Linha, p.Coluna, p.Texto);
        else
          report->ImpF(p.Linha, p.Coluna, p.Texto, p.Formatos);
      }
      if (c.Folha) ImprimeFolha(*report, *c.Folha, r.Paginas, totalPaginas, true);
      if (paginas.Continua) paginas.Continua(r.Paginas, totalPaginas);
      // All that belongs to the page being left must be printed before this call. The page number
      // is raised only afterwards, hence the + 1 given to Cabecalho.
      report->NovaPagina();
      if (paginas.Cabecalho) paginas.Cabecalho(r.Paginas + 1);
    }
    ++r.Paginas;
    primeira = c.PrimeiraLinhaSeguinte;
    capacidade = c.LinhasSeguinte;
    usadas = 0;
    r.Linha = primeira;
    // The total is summed in the counting pass too, because this condition can cost the page a
    // body line and so change the page count.
    if (abre && Transporta(c.Condicao, r.Total)) {
      if (report) ImprimeTransporte(*report, c.DeTransporte, r.Linha, r.Total);
      ++r.Linha;
      ++usadas;
    }
    // 1 when a carrying line was placed, else 0. Comparing `usadas` with it tells whether the page
    // already holds a body line.
    abertura = usadas;
  };
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    const TLinhaCorpo& l = linhas[i];
    // The lines that must share this one's page: those kept with it, and the reserve after the last.
    std::size_t fim = i + 1;
    while (fim < linhas.size() && linhas[fim].ComAnterior) ++fim;
    const bool ultima = fim == linhas.size();
    // With 20 lines, 18 used and a row with two kept lines, 18 + 3 = 21 passes 20, so the page
    // turns before the row. A single last line with a reserve of 2 gives the same sum.
    const int juntas = static_cast<int>(fim - i) + (ultima ? c.ReservaUltima : 0);
    // Kept lines that may run past the page leave only the reserve to test.
    const bool reserva = c.JuntasTransbordam ? ultima && c.ReservaUltima > 0 : juntas > 1;
    // When kept lines may overflow, `usadas` can pass the capacity, and the turn waits for a line
    // that is not kept. Otherwise the count stops exactly at the capacity, and even a kept line
    // turns the page there.
    if (c.JuntasTransbordam ? !l.ComAnterior && usadas >= capacidade : usadas == capacidade) {
      vira(true);
    } else if (!l.ComAnterior && reserva && usadas > abertura && usadas + juntas > capacidade) {
      vira(true);
    }
    // The skipped lines move the print position but are not counted in `usadas`; a carrying line
    // placed from r.Linha moves down with them.
    r.Linha += l.Salto;
    if (report && l.Imprime) l.Imprime(r.Linha);
    r.Total = Soma(r.Total, l.Valor);
    ++r.Linha;
    ++usadas;
    // If kept lines may overflow, the turn waits until the last line kept with this one is
    // printed, so the group is not split.
    if (quebraCheia && c.QuebraCheia == TQuebraCheia::AoEncher && usadas >= capacidade &&
        (i + 1 == linhas.size() || !linhas[i + 1].ComAnterior || !c.JuntasTransbordam))
      vira(i + 1 < linhas.size() || !c.TransporteComLinha);
  }
  // Runs after the loop, so it concerns only a last page left full. The test on Paginas keeps a
  // document that filled just its first page on that page.
  if (quebraCheia && c.QuebraCheia == TQuebraCheia::AposUltima && r.Paginas > 1 && usadas >= capacidade)
    vira(!c.TransporteComLinha);
  if (report && c.Folha && c.Folha->NaUltima && r.Paginas > 1)
    ImprimeFolha(*report, *c.Folha, r.Paginas, totalPaginas, false);
  return r;
}

[[noreturn]] void Recusa(const std::string& campo, int valor) {
  throw rtl::Exception("Continuação: " + campo + " fora do formulário (" + rtl::IntToStr(valor) + ").");
}

}  // namespace

std::string TextoTransporte(const TLinhaTransporte& t, double total) { return t.Texto + ValorTransporte(t, total); }

// Each round first lets the areas fill their part of the page in order, then turns the page for
// all of them at once. AposUltima acts as Seguinte here, since only AoEncher is tested.
std::vector<TCorpoImpresso> ImprimeCorpos(prn::TRDprint& report, const std::vector<TAreaCorpo>& areas,
                                          const TPaginasCorpo& paginas) {
  struct TEstado {
    std::size_t Proxima = 0;
    int Capacidade = 0;
    int Usadas = 0;
  };
  std::vector<TCorpoImpresso> r(areas.size());
  std::vector<TEstado> e(areas.size());
  for (std::size_t a = 0; a < areas.size(); ++a) {
    VerificaContinuacao(areas[a].Continuacao, report.TamanhoQteLinhas);
    r[a].Linha = areas[a].Continuacao.PrimeiraLinha;
    e[a].Capacidade = areas[a].Continuacao.Linhas;
  }
  // An area whose values the first one carries.
  auto daPrimeira = [&](std::size_t a) { return a > 0 && areas[a].TotalDaPrimeira; };
  int filas = 0;
  // FilasSemQuebra is compared with the rows of all areas together, not with those of the area
  // that sets it.
  for (const TAreaCorpo& area : areas) filas += Filas(area.Linhas);
  // Where each area's last row begins.
  std::vector<std::size_t> ultimaFila(areas.size(), 0);
  for (std::size_t a = 0; a < areas.size(); ++a)
    for (std::size_t i = 0; i < areas[a].Linhas.size(); ++i)
      if (AbreFila(areas[a].Linhas[i])) ultimaFila[a] = i;
  int pagina = 1;
  for (;;) {
    bool resta = false;
    bool cheia = false;  // an area that ends its page once full has filled it
    for (std::size_t a = 0; a < areas.size(); ++a) {
      const std::vector<TLinhaCorpo>& linhas = areas[a].Linhas;
      const TContinuacao& c = areas[a].Continuacao;
      // `resta` is built up in area order, so at this point it speaks only of the areas before
      // this one. An area placed later in the vector cannot hold back an earlier one.
      const bool espera = (areas[a].AposAnteriores && resta) || cheia;
      const int abertura = e[a].Usadas;
      while (!espera && e[a].Proxima < linhas.size() && e[a].Usadas < e[a].Capacidade) {
        // Stops at the first line of the last row, so the row's later lines wait with it.
        if (areas[a].UltimaAposAnteriores && resta && e[a].Proxima == ultimaFila[a]) break;
        std::size_t fim = e[a].Proxima + 1;
        while (fim < linhas.size() && linhas[fim].ComAnterior) ++fim;
        const int juntas = static_cast<int>(fim - e[a].Proxima);
        // The group waits for the next page only if this area has already printed a line on this
        // one. Without that test a group longer than a page would be put off again and again and
        // the loop would not end.
        if (!linhas[e[a].Proxima].ComAnterior && juntas > 1 && e[a].Usadas > abertura &&
            e[a].Usadas + juntas > e[a].Capacidade)
          break;
        const TLinhaCorpo& l = linhas[e[a].Proxima++];
        r[a].Linha += l.Salto;
        if (l.Imprime) l.Imprime(r[a].Linha);
        r[a].Total = Soma(r[a].Total, l.Valor);
        // The area keeps its own sum for the result as well; the value is added to the first
        // area's total so that its carrying line includes it.
        if (daPrimeira(a)) r[0].Total = Soma(r[0].Total, l.Valor);
        ++r[a].Linha;
        ++e[a].Usadas;
      }
      // Needs a line printed by this area on this page. After a turn with no lines left, neither
      // flag is set on the next round and the walk ends.
      if (c.QuebraCheia == TQuebraCheia::AoEncher && e[a].Usadas > abertura && e[a].Usadas >= e[a].Capacidade &&
          (c.FilasSemQuebra <= 0 || filas > c.FilasSemQuebra))
        cheia = true;
      resta = resta || e[a].Proxima < linhas.size();
    }
    // Leaves before the turning steps, so the last page gets no carrying line and no fills.
    if (!resta && !cheia) break;
    for (std::size_t a = 0; a < areas.size(); ++a) {
      const TContinuacao& c = areas[a].Continuacao;
      if (!daPrimeira(a) && Transporta(c.Condicao, r[a].Total))
        ImprimeTransporte(report, c.ATransportar, r[a].Linha + c.AfastamentoTransportar, r[a].Total);
      for (const TTextoFixo& p : c.Preenchimentos) {
        if (p.Formatos == 0)
          report.Imp(p.Linha, p.Coluna, p.Texto);
        else
          report.ImpF(p.Linha, p.Coluna, p.Texto, p.Formatos);
      }
    }
    // Pages are not counted in advance in this walk, so the callback gets 0 as the page count.
    if (paginas.Continua) paginas.Continua(pagina, 0);
    report.NovaPagina();
    ++pagina;
    if (paginas.Cabecalho) paginas.Cabecalho(pagina);
    // Areas with no lines left are reset too: the page is shared, and their Linha and Paginas must
    // refer to the last page when they are returned.
    for (std::size_t a = 0; a < areas.size(); ++a) {
      const TContinuacao& c = areas[a].Continuacao;
      ++r[a].Paginas;
      r[a].Linha = c.PrimeiraLinhaSeguinte;
      e[a].Capacidade = c.LinhasSeguinte;
      e[a].Usadas = 0;
      const bool abre =
          daPrimeira(a) ? Transporta(areas[0].Continuacao.Condicao, r[0].Total) : Transporta(c.Condicao, r[a].Total);
      if (abre) {
        if (!daPrimeira(a)) ImprimeTransporte(report, c.DeTransporte, r[a].Linha, r[a].Total);
        // The line is used up even when nothing is printed on it, which keeps this area's rows
        // level with the first area's below its carrying line.
        ++r[a].Linha;
        ++e[a].Usadas;
      }
    }
  }
  return r;
}

void VerificaContinuacao(const TContinuacao& c, int linhasForm) {
  auto dentro = [&](const std::string& campo, int linha) {
    if (linha < 1 || linha > linhasForm) Recusa(campo, linha);
  };
  dentro("PrimeiraLinha", c.PrimeiraLinha);
  dentro("PrimeiraLinhaSeguinte", c.PrimeiraLinhaSeguinte);
  if (c.Linhas < 1) Recusa("Linhas", c.Linhas);
  // A continued page may open with a carrying line, so it needs a second line to hold a body line;
  // the first page can do with one.
  if (c.LinhasSeguinte < 2) Recusa("LinhasSeguinte", c.LinhasSeguinte);
  // First line plus line count is the line after the body: 21 + 30 gives 51, and an
  // AfastamentoTransportar of 2 moves the carrying line to 53. That line must also lie on the
  // form.
  dentro("ATransportar", c.PrimeiraLinha + c.Linhas + c.AfastamentoTransportar);
  dentro("ATransportar (folha seguinte)", c.PrimeiraLinhaSeguinte + c.LinhasSeguinte + c.AfastamentoTransportar);
  for (const TTextoFixo& p : c.Preenchimentos) dentro("Preenchimentos", p.Linha);
  if (c.Folha) dentro("Folha", c.Folha->Linha);
}

int PaginasCorpo(const TContinuacao& c, const std::vector<TLinhaCorpo>& linhas) {
  return Percorre(nullptr, c, linhas, {}, 0).Paginas;
}

TCorpoImpresso ImprimeCorpo(prn::TRDprint& report, const TContinuacao& c, const std::vector<TLinhaCorpo>& linhas,
                            const TPaginasCorpo& paginas) {
  VerificaContinuacao(c, report.TamanhoQteLinhas);
  // Without a Folha line the counting pass is skipped, and Continua then receives 0 as the page
  // count.
  const int total = c.Folha ? PaginasCorpo(c, linhas) : 0;
  return Percorre(&report, c, linhas, paginas, total);
}

}  // namespace kit
