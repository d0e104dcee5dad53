// The layouts of the group: page geometry and item area, one row per
// layout, and the walk of one invoice.
#include "printing/outgoing/U_Nota_Saida_Interno.h"

namespace saida {

namespace {

struct TGeometria {
  int Linhas, Colunas;
  prn::TTamanhoQteLPP LPP;
  TCorpo Corpo;
};

// Item area: first line, limit, observation width and column, the blank
// line below a short area, the freight note's column.
constexpr TGeometria kGeometria[kit::kVariantes<TVariante>] = {
    {66, 160, prn::Seis, {22, 13, 143, 11, 12, 11}},  // Ulmacenta
    {86, 160, prn::Oito, {33, 20, 143, 11, 19, 11}},  // Quorvel
    {96, 150, prn::Oito, {22, 20, 122, 16, 19, 16}},  // Castrelo
    {96, 150, prn::Oito, {21, 20, 122, 16, 19, 16}},  // Bruvena
    {100, 165, prn::Oito, {35, 20, 133, 20, 0, 0}},   // Drusenval
    {100, 165, prn::Oito, {32, 20, 133, 20, 0, 0}},   // Pelvo
    {100, 165, prn::Oito, {34, 20, 133, 20, 0, 0}},   // Olvira
};

}  // namespace

void ImprimeLayout(TNotaSaida& n, const TCorpo& corpo) {
  ImprimeCabecalho(n);
  ImprimeExtenso(n);
  ImprimeParcelas(n);
  ImprimeCorpo(n, corpo);
  AbreParametrosFrete(n);
  ImprimeTotais(n);
  ImprimeProdutor(n);
  ImprimeDadosAdicionais(n);
  ImprimeClassificacoes(n);
  ImprimeMotorista(n);
  ImprimeCanhoto(n);
}

void ImprimeNotasSaida(TF_Nota_Faturada** Form, TVariante variante) {
  const TGeometria& g = kGeometria[kit::Variante(variante)];
  ImprimeNotasSaida(
      Form, {variante, g.Linhas, g.Colunas, g.LPP, g.Corpo, [&g](TNotaSaida& n) { ImprimeLayout(n, g.Corpo); }});
}

}  // namespace saida
