/*
 * Prints the body of a certificate, the item rows and then the memo's observation, in four
 * arrangements that differ in how the text shares the page with the rows. Each walk starts at the
 * current Q_Relatorio row, so the caller positions it first, and repeats ImprimeItem and Proximo
 * until Fim. To close a page it sets Quebra, runs the layout's Moldura and only then calls
 * NovaPagina, which clears the totals a frame may print. Linha returns to the first body line for
 * each new page, and the last frame runs with Quebra at Final.
 */
#include "printing/sanitary/U_Certificado_Corpo.h"

#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/variant.h"

namespace sanitario {

namespace {

const char* const kContinua = "CONTINUA...";

// Cuts the first `largura` characters off `texto`.
std::string Corta(std::string& texto, int largura) {
  // The last slice may be shorter: 130 characters at width 60 give 60, 60 and 10. The width must
  // be above 0, or the text never shrinks and the loops that empty it do not end.
  std::string fatia = rtl::Copy(texto, 1, largura);
  rtl::Delete(texto, 1, largura);
  return fatia;
}

}  // namespace

void ImprimeCorpoReservado(TCertificado& c, const TCorpoReservado& corpo) {
  const int primeira = corpo.Primeira;
  const int fimPagina = corpo.Primeira + corpo.Linhas;
  const int linhas = corpo.LinhasObservacao > 0 ? corpo.LinhasObservacao : corpo.Linhas;
  const int fimCorpo = corpo.Primeira + linhas;
  const int largura = corpo.LarguraObservacao;
  const int maximo = 8 * largura;
  const int colunaRisco = corpo.ColunaRisco > 0 ? corpo.ColunaRisco : corpo.ColunaObservacao;

  std::string obs = rtl::Trim(TextoMemo(c.Form()));
  const int n = rtl::Length(obs);
  // Lines to reserve, rounded up: 130 characters at width 60 give (130 + 59) / 60 = 3. An
  // observation longer than eight lines reserves none and simply flows on after the rows.
  const int k = (n == 0 || n > maximo) ? 0 : (n + largura - 1) / largura;
  int ultima = n <= maximo ? fimCorpo - 1 - k : primeira;

  auto fechaPagina = [&](TCertificado::TQuebra quebra) {
    c.Quebra = quebra;
    corpo.Moldura(c);
    c.NovaPagina();
    c.Linha = primeira;
  };
  auto fatia = [&] {
    c.Imprime(c.Linha, corpo.ColunaObservacao, FatiaObservacao(Corta(obs, largura)));
    ++c.Linha;
  };
  auto risco = [&] {
    c.Imprime(c.Linha, colunaRisco, ReplicaCaractere(corpo.Risco, largura));
    ++c.Linha;
  };

  c.Linha = primeira;
  int registros = 0;
  while (!c.Fim()) {
    ++registros;
    if (registros + k > corpo.Linhas && c.Linha == fimPagina) fechaPagina(TCertificado::TQuebra::Itens);
    c.ImprimeItem(corpo.Item);
    c.Proximo();
    // The rows go on: the observation closes the first page's body.
    if (registros == linhas - k && !obs.empty())
      while (!obs.empty() && c.Linha < fimCorpo) fatia();
  }
  // When more rows followed, the text used up on the first page is loaded again for the last one.
  // When the rows ended exactly at the reserved lines, it is already printed and is not repeated.
  if (registros != linhas - k) obs = rtl::Trim(TextoMemo(c.Form()));

  if (corpo.RiscoUnico) {
    // What does not fit above the reserved lines goes on to a new page.
    const int limite = k > 0 ? ultima : fimCorpo;
    while (!obs.empty()) {
      if (c.Linha >= limite) fechaPagina(TCertificado::TQuebra::Observacao);
      fatia();
    }
    // One rule at most, below the text, and only when the rows and the text have left room for it.
    if (c.Linha < fimCorpo - 1 && c.Linha <= ultima) risco();
  } else {
    while (!obs.empty() || c.Linha < fimCorpo) {
      if (c.Linha >= fimCorpo) {
        fechaPagina(TCertificado::TQuebra::Observacao);
        if (k > 0) ultima = fimCorpo - 1 - k;
      }
      if (c.Linha < fimCorpo && c.Linha <= ultima) risco();
      // The rule above may just have advanced Linha, so the end of the body is tested again before
      // a slice prints.
      if (c.Linha > ultima && c.Linha < fimCorpo) fatia();
    }
  }
  c.Quebra = TCertificado::TQuebra::Final;
  corpo.Moldura(c);
}

void ImprimeCorpoFatias(TCertificado& c, const TCorpoFatias& corpo) {
  const int primeira = corpo.Primeira;
  auto cheia = [&] { return c.Linha - primeira == corpo.Linhas; };
  auto fechaPagina = [&](TCertificado::TQuebra quebra, int fatia = 0) {
    // Set before Moldura runs, so the frame can tell why the page closes and at which slice.
    c.Quebra = quebra;
    c.Fatia = fatia;
    corpo.Moldura(c);
    c.Linha = primeira;
    const TColunasContinua& k = corpo.ColunaContinua;
    const int coluna = quebra == TCertificado::TQuebra::Itens       ? k.Itens
                       : quebra == TCertificado::TQuebra::Separador ? k.Separador
                       : fatia == 0                                 ? k.PrimeiraFatia
                                                                    : k.Fatias;
    // Printed before NovaPagina so that it lands on the page being closed. The line counts from
    // the last item, even when a separator or slices were printed below it.
    c.Imprime(c.UltimaLinhaItem + corpo.LinhaContinua, coluna, kContinua, corpo.FormatosContinua);
    c.NovaPagina();
  };

  c.Linha = primeira;
  while (!c.Fim()) {
    if (cheia()) fechaPagina(TCertificado::TQuebra::Itens);
    c.ImprimeItem(corpo.Item);
    c.Proximo();
  }

  if (LinhasMemo(c.Form()) >= 1 || c.Linha - primeira < corpo.Linhas) {
    if (cheia()) fechaPagina(TCertificado::TQuebra::Separador);
    // After a page break the text opens the new page, so no separator is needed above it.
    if (c.Linha != primeira) {
      c.Imprime(c.Linha, corpo.ColunaSeparador, ReplicaCaractere(corpo.Separador, corpo.TamanhoSeparador),
                corpo.FormatosSeparador);
      ++c.Linha;
    }
  }

  const std::string texto = TextoMemo(c.Form());
  const int n = rtl::Length(rtl::Trim(texto));
  // A slice prints once the trimmed length reaches its first character: at width 60, a length of
  // 130 passes 1, 61 and 121 and stops at 181. At most corpo.Fatias slices are printed.
  for (int i = 0; i < corpo.Fatias && n >= i * corpo.LarguraFatia + 1; ++i) {
    if (cheia()) fechaPagina(TCertificado::TQuebra::Observacao, i);
    c.Imprime(c.Linha, corpo.ColunaFatia,
              FatiaObservacao(rtl::Copy(texto, i * corpo.LarguraFatia + 1, corpo.LarguraFatia)), corpo.FormatosFatia);
    ++c.Linha;
  }
  c.Quebra = TCertificado::TQuebra::Final;
  corpo.Moldura(c);
}

double NotasNumero(const TCertificado& c) {
  const rtl::Variant v = c.Relatorio().FieldByName("NOTAS")->Value();
  // A missing number counts as 0, so consecutive rows without one stay on the same page.
  if (v.IsNull() || v.IsEmpty()) return 0.0;
  if (v.IsNumeric()) return v.AsFloat();
  return rtl::StrToFloat(v.AsString());
}

void ImprimeCorpoBloco(TCertificado& c, const TCorpoBloco& corpo) {
  const int primeira = corpo.Primeira;
  const int largura = corpo.LarguraBloco;
  const std::string memo = rtl::Trim(TextoMemo(c.Form()));
  auto montaBloco = [&] { return ReplicaTexto("*", largura) + "Obs:" + rtl::Trim(TextoMemo(c.Form())); };
  std::string bloco = montaBloco();
  // The block opens with a full line of asterisks: at width 60 a memo of 50 characters makes 60 +
  // 4 + 50 = 114, hence 2 lines.
  const int k = memo.empty() ? 0 : (rtl::Length(bloco) + largura - 1) / largura;

  auto linhaBloco = [&] {
    // Pads the last line with X; once the block is used up, each further call prints a whole line
    // of X.
    const int falta = largura - rtl::Length(bloco);
    if (falta > 0) bloco += ReplicaTexto("X", falta);
    c.Imprime(c.Linha, corpo.ColunaBloco, FatiaObservacao(Corta(bloco, largura)));
    ++c.Linha;
  };
  auto fechaPagina = [&] {
    c.Quebra = TCertificado::TQuebra::Itens;
    corpo.Moldura(c);
    c.Linha = primeira;
    if (corpo.Continua) c.Imprime(corpo.Continua->Linha, corpo.Continua->Coluna, kContinua);
    c.NovaPagina();
  };

  c.Linha = primeira;
  double notaAnterior = corpo.QuebraPorNota ? NotasNumero(c) : 0.0;
  while (!c.Fim()) {
    if (corpo.QuebraPorNota) {
      const double nota = NotasNumero(c);
      if (nota != notaAnterior) {
        // The cursor is already on the new invoice, so the frame is given the previous number for
        // this one call.
        c.Notas = rtl::FloatToStr(notaAnterior);
        c.Quebra = TCertificado::TQuebra::Nota;
        corpo.Moldura(c);
        c.Notas.reset();
        c.Linha = primeira;
        c.NovaPagina();
        notaAnterior = nota;
      }
    }
    // Tested after the invoice change, which resets Linha, so a page that is both full and at the
    // end of an invoice closes only once.
    if (c.Linha - primeira == corpo.Linhas) fechaPagina();
    c.ImprimeItem(corpo.Item);
    c.Proximo();
    // Each page the rows fill ends with the block: with 10 lines and k = 2 it prints after the 8th
    // row. It is rebuilt afterwards because printing consumes it.
    if (k > 0 && c.Linha - primeira == corpo.Linhas - k) {
      while (!bloco.empty()) linhaBloco();
      bloco = montaBloco();
    }
  }

  const bool temEspaco = c.Linha - primeira < corpo.Linhas && c.Linha != primeira;
  if (memo.empty() && temEspaco) {
    c.Imprime(c.Linha, corpo.ColunaBloco, ReplicaCaractere(U'*', largura));
    ++c.Linha;
  }
  // The block comes first and lines of X fill the rest; a page that already ended with the block
  // has no space left and is skipped.
  if (!memo.empty() && temEspaco)
    while (c.Linha - primeira < corpo.Linhas) linhaBloco();
  c.Quebra = TCertificado::TQuebra::Final;
  corpo.Moldura(c);
}

void ImprimeCorpoObservacaoCompleta(TCertificado& c, const TCorpoObservacaoCompleta& corpo) {
  const int primeira = corpo.Primeira;
  const int largura = corpo.LarguraObservacao;
  auto cheia = [&] { return c.Linha - primeira == corpo.Linhas; };

  c.Linha = primeira;
  while (!c.Fim()) {
    if (cheia()) {
      c.Quebra = TCertificado::TQuebra::Itens;
      corpo.Moldura(c);
      c.Linha = primeira;
      c.Imprime(c.UltimaLinhaItem, corpo.ColunaContinua, kContinua);
      c.NovaPagina();
    }
    c.ImprimeItem(corpo.Item);
    c.Proximo();
  }
  // Optional break that marks the last item's line; without it, a full page is closed by the
  // observation loop below.
  if (corpo.ColunaContinuaAntesObservacao && LinhasMemo(c.Form()) >= 1 && cheia()) {
    c.Quebra = TCertificado::TQuebra::Separador;
    corpo.Moldura(c);
    c.Linha = primeira;
    c.Imprime(c.UltimaLinhaItem, *corpo.ColunaContinuaAntesObservacao, kContinua);
    c.NovaPagina();
  }

  std::string obs = JuntaLinhas(rtl::Trim(TextoMemo(c.Form())));
  if (!rtl::Trim(obs).empty()) obs = "OBS: " + obs;
  // No limit on length: the text runs over as many pages as it needs.
  while (!obs.empty()) {
    if (cheia()) {
      c.Quebra = TCertificado::TQuebra::Observacao;
      corpo.Moldura(c);
      if (corpo.ContinuaObservacao)
        c.Imprime(corpo.ContinuaObservacao->Linha, corpo.ContinuaObservacao->Coluna, kContinua);
      c.Linha = primeira;
      c.NovaPagina();
    }
    std::string fatia = Corta(obs, largura);
    // A slice of 45 characters at width 60 gets 15 asterisks, so nothing can be added after the
    // text.
    fatia += ReplicaCaractere(U'*', largura - rtl::Length(fatia));
    c.Imprime(c.Linha, corpo.ColunaObservacao, fatia);
    ++c.Linha;
  }
  // Rows of asterisks close the unused lines; a page the text filled exactly gets none.
  while (c.Linha - primeira < corpo.Linhas) {
    c.Imprime(c.Linha, corpo.ColunaObservacao, ReplicaCaractere(U'*', largura));
    ++c.Linha;
  }
  c.Quebra = TCertificado::TQuebra::Final;
  corpo.Moldura(c);
}

}  // namespace sanitario
