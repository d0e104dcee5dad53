// Writes host/demo/dados_demo_numeracao.sql: four billed invoices of company
// 8 on one load, three titles each, for printing several runs of one
// company at once (keys from 580000 on).
#include <cstdio>
#include <string>

#include "tests/host/notas_fixture.h"

using namespace notas_teste;

int main() {
  // The printed header repeats both arguments as fixed text, the first key and the company's last
  // invoice number, so change them together.
  TConstrutorNotas c(580000, 1000);
  std::string lista;
  TNota n;
  n.Empresa = 8;
  n.Itens = 2;
  n.Titulos = 3;
  for (int i = 0; i < 4; ++i) {
    const TChavesNota k = c.Nota(n);
    // The first call runs with the load left at its default; its load key then goes back into the
    // shared n, so the other three invoices join that load.
    if (i == 0) n.Romaneio = k.Romaneio;
    lista += "--   SEQUENCIAL_NOTA_SAIDA " + Numero(k.Sequencial) + ", number " + Numero(k.Numero) + ", titles " +
             Numero(k.Titulos.front()) + "-" + Numero(k.Titulos.back()) + ", load " + Numero(k.Romaneio) + "\n";
  }
  std::printf(
      "-- Demo invoices to number (invented): four billed invoices of company 8 on\n"
      "-- one load, two items and three titles each, made by the tests' invoice\n"
      "-- builder (tests/printing/outgoing/gera_dados_demo_numeracao.cpp), for\n"
      "-- several runs of quelm-host print at once. Keys from 580000 on; the\n"
      "-- company's last invoice number is 1000.\n--\n%s\n",
      lista.c_str());
  // Each statement is taken by copy because the replacement below edits it.
  for (std::string s : c.Comandos()) {
    const std::string dual = " FROM DUAL WHERE NOT EXISTS";
    // Only the first match is qualified with the schema; a statement without this text prints
    // unchanged.
    if (const size_t pos = s.find(dual); pos != std::string::npos)
      s.replace(pos, dual.size(), " FROM QUELM_COMPAT.DUAL WHERE NOT EXISTS");
    std::printf("%s;\n", s.c_str());
  }
  return 0;
}
