// Writes host/demo/dados_demo_notas.sql: the demo's invoices, titles and
// returns, made by the fixture builder (keys from 500000 on).
#include <cstdio>
#include <string>

#include "tests/host/notas_fixture.h"

using namespace notas_teste;

int main() {
  TConstrutorNotas c(500000, 1000);
  std::string lista;
  auto nota = [&](const char* o, TNota n) {
    const TChavesNota k = c.Nota(n);
    lista += "--   " + std::string(o) + ": SEQUENCIAL_NOTA_SAIDA " + Numero(k.Sequencial) + ", number " +
             Numero(k.Numero) + ", company " + std::to_string(n.Empresa);
    if (!k.Titulos.empty()) lista += ", titles " + Numero(k.Titulos.front()) + "-" + Numero(k.Titulos.back());
    if (!k.Boletos.empty()) lista += ", boleto titles " + Numero(k.Boletos.front()) + "-" + Numero(k.Boletos.back());
    lista += "\n";
    return k;
  };
  TNota a;
  a.Itens = 5;
  a.TamanhoObservacaoCorpo = 300;
  a.TamanhoObservacoes = 60;
  const TChavesNota primeira = nota("billed, client 'J', 5 items, 2 titles, carrier, load of its own", a);
  TNota b;
  b.Cliente = TCliente::Fisica;
  b.Transportadora = false;
  b.Empresa = 4;
  b.Romaneio = primeira.Romaneio;
  nota("billed, client 'F', 3 items, no carrier, same load", b);
  TNota e;
  e.Cliente = TCliente::Exterior;
  e.Empresa = 5;
  e.Romaneio = primeira.Romaneio;
  nota("billed, client abroad, 3 items, same load", e);
  TNota longa;
  longa.Itens = 25;
  longa.Titulos = 4;
  nota("billed, 25 items (continuation pages)", longa);
  TNota boleto;
  boleto.Titulos = 0;
  boleto.Boletos = 3;
  nota("billed, 3 boleto titles", boleto);
  TNota avulsa;
  avulsa.Origem = TOrigem::Avulsa;
  avulsa.Itens = 4;
  avulsa.TamanhoObservacaoCorpo = 200;
  nota("standalone, client 'J', 4 items", avulsa);
  avulsa.Empresa = 4;
  avulsa.Cliente = TCliente::Fisica;
  avulsa.Propriedade = c.Propriedade("ESTRADA VICINAL TUPA-BASTOS, KM 8", "TUPA");
  nota("standalone, client 'F' on a rural property, company 4", avulsa);
  TNota avulsaLonga;
  avulsaLonga.Origem = TOrigem::Avulsa;
  avulsaLonga.Itens = 30;
  nota("standalone, 30 items (continuation pages)", avulsaLonga);
  TNota servico;
  servico.Origem = TOrigem::Servico;
  servico.Itens = 2;
  nota("service invoice, 2 items", servico);
  TDevolucao d;
  d.Itens = 3;
  d.Transportadora = true;
  d.TamanhoObservacaoCorpo = 150;
  const TChavesDevolucao d1 = c.Devolucao(d);
  d.Cliente = TCliente::Exterior;
  d.Empresa = 4;
  d.Transportadora = false;
  const TChavesDevolucao d2 = c.Devolucao(d);
  lista += "--   return, client 'J', 3 items, carrier: ID_DEVOLUCAO_CLIENTE " + Numero(d1.Id) + "\n";
  lista += "--   return, client abroad, company 4: ID_DEVOLUCAO_CLIENTE " + Numero(d2.Id) + "\n";

  std::printf(
      "-- Demo invoices (invented), made by the tests' invoice builder\n"
      "-- (tests/host/gera_dados_demo_notas.cpp): billed invoices on a load, with\n"
      "-- duplicata and boleto titles, standalone and service invoices, and customer\n"
      "-- returns, for quelm-host print. Keys from 500000 on; the companies' last\n"
      "-- invoice number is 1000.\n--\n%s\n",
      lista.c_str());
  // psql loads the demo too: DUAL by its schema.
  for (std::string s : c.Comandos()) {
    const std::string dual = " FROM DUAL WHERE NOT EXISTS";
    if (const size_t p = s.find(dual); p != std::string::npos)
      s.replace(p, dual.size(), " FROM QUELM_COMPAT.DUAL WHERE NOT EXISTS");
    std::printf("%s;\n", s.c_str());
  }
  return 0;
}
