#include "printing/outgoing/U_Impressao_Nota_Saida_Ulmacenta.h"

#include "printing/outgoing/U_Nota_Saida_Interno.h"

namespace {

void Layout(saida::TNotaSaida& n, const saida::TCorpo& corpo) {
  saida::ImprimeCabecalho(n);
  saida::ImprimeParcelas(n);
  saida::ImprimeCorpo(n, corpo);
  saida::AbreParametrosFrete(n);
  saida::ImprimeTotais(n);
}

const saida::TCorpo kCorpo{.PrimeiraLinha = 22,
                           .Limite = 13,
                           .LarguraObservacao = 143,
                           .ColunaObservacao = 11,
                           .LinhaExtraAbaixo = 12,
                           .ColunaFrete = 11};

}  // namespace

void ImpressaoNotaSaidaUlmacenta(TF_Nota_Faturada** Form) {
  saida::ImprimeNotasSaida(
      Form, {saida::TVariante::Ulmacenta, 66, 160, prn::Seis, kCorpo, [](saida::TNotaSaida& n) { Layout(n, kCorpo); }});
}
