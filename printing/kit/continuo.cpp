/*
 * Builds the data that the continuation walk reads for a continuous form: its page limits,
 * carrying lines, box fills and body lines. Continuacao derives the limits from the form,
 * Asteriscos and Junta prepare fills, and LinhaCorpo wraps texts and a value into a line to be
 * printed later.
 */
#include "printing/kit/continuo.h"

namespace kit {

const char* const kATransportarContinuo = "A TRANSPORTAR....           ";
const char* const kDeTransporteContinuo = "DE TRANSPORTE....           ";

TContinuacao Continuacao(const TFormularioContinuo& f) {
  const int primeira = f.LinhaCabecalho + 1;
  return TContinuacao{.PrimeiraLinha = primeira,
                      .Linhas = f.Limite,
                      .PrimeiraLinhaSeguinte = primeira,
                      .LinhasSeguinte = f.Limite,
                      .ATransportar = {.Texto = kATransportarContinuo, .Coluna = 10},
                      .DeTransporte = {.Texto = kDeTransporteContinuo, .Coluna = 10},
                      .Condicao = TCondicaoTransporte::Sempre,
                      .Preenchimentos = f.Asteriscos};
}

std::vector<TTextoFixo> Asteriscos(int linha, std::initializer_list<int> colunas,
                                   std::initializer_list<std::pair<int, const char*>> outros) {
  std::vector<TTextoFixo> out;
  for (int c : colunas) {
    std::string texto = "********";
    // A pair replaces the asterisks of its column; if a column is paired twice the last one wins,
    // and a pair whose column is not in `colunas` has no effect.
    for (const auto& [coluna, proprio] : outros)
      if (coluna == c) texto = proprio;
    out.push_back({.Linha = linha, .Coluna = c, .Texto = texto});
  }
  return out;
}

std::vector<TTextoFixo> Junta(std::initializer_list<std::vector<TTextoFixo>> linhas) {
  std::vector<TTextoFixo> out;
  for (const std::vector<TTextoFixo>& l : linhas) out.insert(out.end(), l.begin(), l.end());
  return out;
}

TLinhaCorpo LinhaCorpo(const TDocumento& doc, std::vector<TTextoCorpo> textos, double valor) {
  TLinhaCorpo l;
  l.Valor = valor;
  // The texts move into the closure, but the document is held by address, so it must outlive the
  // line and its printing.
  l.Imprime = [d = &doc, textos = std::move(textos)](int linha) {
    for (const TTextoCorpo& t : textos) d->Imprime(linha, t.Coluna, t.Texto, t.Formatos);
  };
  return l;
}

}  // namespace kit
