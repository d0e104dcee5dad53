// Writes host/demo/dados_demo_devolucoes_2.sql: the demo's customer returns
// for the continuous Quorvel forms and the Hestowin, Ludovena, Kelvorine,
// Varnholt, Caspelune and Marvique forms, made by the fixture builder (keys
// from 610000 on).
#include <cstdio>
#include <string>
#include <vector>

#include "tests/host/notas_fixture.h"

using namespace notas_teste;

int main() {
  TConstrutorNotas c(610000, 1000);
  std::string lista;
  std::vector<std::string> extras;
  auto devolucao = [&](const char* o, const TDevolucao& d) {
    const TChavesDevolucao k = c.Devolucao(d);
    lista += "--   " + std::string(o) + ": ID_DEVOLUCAO_CLIENTE " + Numero(k.Id) + "\n";
    return k;
  };
  TDevolucao longa;
  longa.Itens = 20;
  longa.Transportadora = true;
  longa.Descontos = {{"PR", 1.0}, {"CO", 1.5}, {"PR", 2.0}, {"CO", 2.5}, {"PR", 3.0}};
  longa.Observacoes = "DEVOLUCAO DE CARGA COMPLETA POR TEMPERATURA FORA DO PADRAO.";
  devolucao("20 items and 5 discounts (a carry-over on every form that has one), carrier", longa);
  TDevolucao curta;
  curta.Itens = 3;
  curta.SituacaoEntrada = "A";
  curta.Cliente = TCliente::Fisica;
  const TChavesDevolucao k = devolucao("client 'F', 3 items, an ICMS credit row, no carrier", curta);
  extras.push_back(
      "UPDATE QUELM_MAT.TRIBUTACAO_ENTRADA SET CODIGO_TIPO_TRIBUTACAO = 3, IMPOSTO_CREDITADO = BASE_CALCULO * 0.12, "
      "OBSERVACOES = 'CREDITO DE ICMS NA DEVOLUCAO' WHERE SEQUENCIAL_NOTA_ENTRADA = " +
      Numero(k.NotaEntrada));

  std::printf(
      "-- Demo customer returns (invented), made by the tests' invoice builder\n"
      "-- (tests/printing/return/gera_dados_demo_devolucoes_2.cpp), for quelm-host\n"
      "-- print of the second group of return layouts. Keys from 610000 on.\n--\n%s\n",
      lista.c_str());
  // psql loads the demo too: DUAL by its schema.
  for (std::string s : c.Comandos()) {
    const std::string dual = " FROM DUAL WHERE NOT EXISTS";
    if (const size_t pos = s.find(dual); pos != std::string::npos)
      s.replace(pos, dual.size(), " FROM QUELM_COMPAT.DUAL WHERE NOT EXISTS");
    std::printf("%s;\n", s.c_str());
  }
  for (const std::string& s : extras) std::printf("%s;\n", s.c_str());
  return 0;
}
