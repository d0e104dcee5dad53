// Writes host/demo/dados_demo_devolucoes.sql: the demo's customer returns of
// companies 1, 4, 5 and 6, made by the fixture builder (keys from 600000 on).
#include <cstdio>
#include <string>

#include "tests/host/notas_fixture.h"

using namespace notas_teste;

// Builds five customer returns and one rural property with a single builder, then writes a SQL
// script to standard output. The lambda creates a return and notes its key in lista in the same
// step, so the comment header can be printed only once the last row has been made. The builder's
// commands follow the header, each closed with a semicolon. Fields that a return does not set keep
// the fixture's defaults.
int main() {
  TConstrutorNotas c(600000, 1000);
  std::string lista;
  auto devolucao = [&](const char* o, const TDevolucao& d) {
    const TChavesDevolucao k = c.Devolucao(d);
    lista += "--   " + std::string(o) + ": ID_DEVOLUCAO_CLIENTE " + Numero(k.Id) + ", company " +
             std::to_string(d.Empresa) + "\n";
  };
  TDevolucao a;
  a.Itens = 3;
  a.Transportadora = true;
  a.TamanhoObservacaoCorpo = 150;
  a.Descontos = {{"PR", 2.0}, {"CO", 1.5}, {"ES", 3.0}};
  a.Observacoes = "MERCADORIA DEVOLVIDA POR AVARIA NO TRANSPORTE.\r\nCONFERIDA NA PORTARIA.";
  devolucao("client 'J', 3 items, carrier, discounts, body observation", a);
  TDevolucao b;
  b.Itens = 15;
  b.Cliente = TCliente::Fisica;
  devolucao("client 'F', 15 items (continuation page), no carrier", b);
  TDevolucao castrelo;
  castrelo.Empresa = 4;
  castrelo.Itens = 4;
  castrelo.Transportadora = true;
  // The phrase has 29 characters and takes the place of 30, so the text ends up 129 long: the
  // phrase and then 100 X.
  castrelo.Observacoes = std::string(130, 'X').replace(0, 30, "DEVOLUCAO PARCIAL DO PEDIDO. ");
  devolucao("client 'J', 4 items, carrier, entry observation", castrelo);
  TDevolucao bruvena;
  bruvena.Empresa = 5;
  bruvena.Cliente = TCliente::Exterior;
  bruvena.Descontos = {{"XX", 12.0}};
  devolucao("client abroad, a discount of another kind", bruvena);
  TDevolucao quimica;
  quimica.Empresa = 6;
  quimica.Itens = 2;
  quimica.TamanhoObservacaoCorpo = 400;
  devolucao("client 'J', 2 items, body observation of 400 characters", quimica);
  const double p = c.Propriedade("ESTRADA D'AVILA, KM 4", "TUPA");
  lista += "--   rural property (quelm-host print --property): ID_PROPRIEDADE_RURAL " + Numero(p) + "\n";

  std::printf(
      "-- Demo customer returns (invented), made by the tests' invoice builder\n"
      "-- (tests/printing/return/gera_dados_demo_devolucoes.cpp), for quelm-host\n"
      "-- print of the return layouts. Keys from 600000 on.\n--\n%s\n",
      lista.c_str());
  // psql loads the demo too: DUAL by its schema.
  for (std::string s : c.Comandos()) {
    const std::string dual = " FROM DUAL WHERE NOT EXISTS";
    // Only the first match in a command is changed, and s is a copy, so the builder's own list
    // stays as it was.
    if (const size_t pos = s.find(dual); pos != std::string::npos)
      s.replace(pos, dual.size(), " FROM QUELM_COMPAT.DUAL WHERE NOT EXISTS");
    std::printf("%s;\n", s.c_str());
  }
  return 0;
}
