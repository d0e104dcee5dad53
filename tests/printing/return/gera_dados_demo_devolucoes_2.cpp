// Writes host/demo/dados_demo_devolucoes_2.sql: the demo's customer returns
// for the continuous Quorvel forms and the Hestowin, Ludovena, Kelvorine,
// Varnholt, Caspelune and Marvique forms, made by the fixture builder (keys
// from 610000 on).
#include <cstdio>
#include <string>
#include <vector>

#include "tests/host/notas_fixture.h"
#include "tests/printing/return/dados_devolucoes_2.h"

using namespace notas_teste;

// Builds three customer returns with one builder and writes them to standard output as a SQL
// script, followed by statements the builder does not make itself. The lambda returns the keys of
// each return, and those keys tie the additional statements in extras to the right rows. The order
// of output matters: header, builder's commands, then extras, because the extras update and select
// from rows that the builder's commands insert.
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
  // Two kinds of discount alternate over five entries, each with its own percentage, so every
  // printed discount can be told from the others.
  longa.Descontos = {{"PR", 1.0}, {"CO", 1.5}, {"PR", 2.0}, {"CO", 2.5}, {"PR", 3.0}};
  longa.Observacoes = "DEVOLUCAO DE CARGA COMPLETA POR TEMPERATURA FORA DO PADRAO.";
  devolucao("20 items and 5 discounts (a carry-over on every form that has one), carrier", longa);
  TDevolucao curta;
  curta.Itens = 3;
  curta.SituacaoEntrada = "A";
  curta.Cliente = TCliente::Fisica;
  const TChavesDevolucao k = devolucao("client 'F', 3 items, an ICMS credit row, no carrier", curta);
  // The credit is worked out by the database from each row's own base: a base of 200 gives 24.
  extras.push_back(
      "UPDATE QUELM_MAT.TRIBUTACAO_ENTRADA SET CODIGO_TIPO_TRIBUTACAO = 3, IMPOSTO_CREDITADO = BASE_CALCULO * 0.12, "
      "OBSERVACOES = 'CREDITO DE ICMS NA DEVOLUCAO' WHERE SEQUENCIAL_NOTA_ENTRADA = " +
      Numero(k.NotaEntrada));
  TDevolucao lotes;
  lotes.Itens = 4;
  lotes.SituacaoEntrada = "A";
  const TChavesDevolucao l =
      devolucao("4 items in stock lots, its invoice issued for a rural property (Caspelune)", lotes);
  // The property must be pushed before the update that points the invoice at it, since extras are
  // written in the order they were added.
  extras.push_back(
      "INSERT INTO QUELM_AGR.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, NOME, ENDERECO, CIDADE, CEP, UF, "
      "INSCRICAO_ESTADUAL) VALUES (619001, 'FAZENDA BOA ESPERANCA', 'ESTRADA VICINAL KM 7', 'MARILIA', '17500-000', "
      "'SP', '555.666.777.888')");
  extras.push_back("UPDATE QUELM_MAT.NOTA_SAIDA SET ID_PROPRIEDADE_RURAL = 619001 WHERE SEQUENCIAL_NOTA_SAIDA = " +
                   Numero(l.NotaSaida));
  // Shared tail of the two lot statements below. Items carry no return key in this join; they are
  // reached through the return's invoice rows.
  const std::string itens = "FROM QUELM_VEN.DEVOLUCAO_CLIENTE_ITEM I, QUELM_VEN.DEVOLUCAO_CLIENTE_NOTA D "
                            "WHERE I.ID_DEVOLUCAO_CLIENTE_NOTA = D.ID_DEVOLUCAO_CLIENTE_NOTA AND D.ID_DEVOLUCAO_CLIENTE = " +
                            Numero(l.Id);
  // The lot key is 619100 plus the item key, so an item with key 5 would get lot 619105. The next
  // statement repeats the same sum to link each item to its lot; change the offset in both or the
  // links point at lots that do not exist.
  extras.push_back("INSERT INTO QUELM_VEN.CONTA_CORRENTE_PRODUTO (SEQUENCIAL_CONTA_CORRENTE) "
                   "SELECT 619100 + I.ID_DEVOLUCAO_CLIENTE_ITEM " + itens);
  extras.push_back("INSERT INTO QUELM_VEN.DEVOLUCAO_CLIENTE_ITEM_LOTE (ID_DEVOLUCAO_CLIENTE_ITEM, "
                   "SEQUENCIAL_CONTA_CORRENTE) SELECT I.ID_DEVOLUCAO_CLIENTE_ITEM, 619100 + I.ID_DEVOLUCAO_CLIENTE_ITEM " +
                   itens);
  // What the Varnholt and Caspelune forms read beyond the builder's rows.
  for (const std::string& s : devolucao_teste::ComplementoDevolucoes2(610000)) extras.push_back(s);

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
  // The extras get the same DUAL rewrite as the builder's commands, on a copy of each statement.
  for (std::string s : extras) {
    const std::string dual = " FROM DUAL WHERE NOT EXISTS";
    if (const size_t pos = s.find(dual); pos != std::string::npos)
      s.replace(pos, dual.size(), " FROM QUELM_COMPAT.DUAL WHERE NOT EXISTS");
    std::printf("%s;\n", s.c_str());
  }
  return 0;
}
