// Writes host/demo/dados_demo_notas_saida_formularios.sql: a billed invoice
// for each of the Tirolanz, Ostravene, Kelvorin, Caspelune and Mervaso
// forms, made by the fixture builder (keys from 577000 on), each on a load
// item of kind GE (the Kelvorin invoice on two), the Caspelune one with five
// installments, an item with its product observation and two lots, one under
// ICMS substitution and one whose product is under PIS/COFINS substitution,
// and the installation's texts of the Caspelune form.
#include <cstdio>
#include <string>

#include "tests/host/notas_fixture.h"

using namespace notas_teste;

int main() {
  TConstrutorNotas c(577000, 1000);
  std::string lista, carga;
  double item = 577900;
  auto nota = [&](const char* o, TNota n, int itensCarga) {
    const TChavesNota k = c.Nota(n);
    lista += "--   " + std::string(o) + ": SEQUENCIAL_NOTA_SAIDA " + Numero(k.Sequencial) + ", number " +
             Numero(k.Numero) + ", company " + std::to_string(n.Empresa) + "\n";
    for (int i = 0; i < itensCarga; ++i)
      carga +=
          "INSERT INTO QUELM_VEN.ITEM_ROMANEIO (SEQUENCIAL_ITEM_ROMANEIO, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO,"
          " SEQUENCIAL_NOTA_SAIDA, TIPO_ITEM) VALUES (" +
          Numero(++item) + ", " + Numero(k.Romaneio) + ", " + Numero(k.Pedido) + ", " + Numero(k.Sequencial) +
          ", 'GE');\n";
    return k;
  };
  TNota tirolanz;
  tirolanz.Itens = 24;
  nota("Tirolanz, 24 items over two pages", tirolanz, 1);
  TNota ostravene;
  ostravene.Itens = 6;
  ostravene.TamanhoObservacaoCorpo = 130;
  nota("Ostravene, 6 items and a body observation", ostravene, 1);
  TNota kelvorin;
  kelvorin.Itens = 5;
  nota("Kelvorin, 5 items, a load of two GE items", kelvorin, 2);
  TNota caspelune;
  caspelune.Itens = 4;
  caspelune.Titulos = 5;
  const TChavesNota kCaspelune =
      nota("Caspelune, 4 items (lots, ICMS substitution, PIS/COFINS substitution), five installments", caspelune, 1);
  TNota mervaso;
  mervaso.Itens = 7;
  nota("Mervaso, 7 items", mervaso, 1);

  std::printf(
      "-- Demo outgoing invoices of the Tirolanz, Ostravene, Kelvorin, Caspelune and\n"
      "-- Mervaso forms (invented), made by the tests' invoice builder\n"
      "-- (tests/printing/outgoing/gera_dados_demo_notas_saida_formularios.cpp), for\n"
      "-- quelm-host print. Keys from 577000 on.\n--\n%s\n",
      lista.c_str());
  for (std::string s : c.Comandos()) {
    const std::string dual = " FROM DUAL WHERE NOT EXISTS";
    if (const size_t pos = s.find(dual); pos != std::string::npos)
      s.replace(pos, dual.size(), " FROM QUELM_COMPAT.DUAL WHERE NOT EXISTS");
    std::printf("%s;\n", s.c_str());
  }
  std::printf("%s", carga.c_str());
  // The Caspelune invoice's first item with its product's observation and two lots, its second under ICMS
  // substitution, the product of its third under PIS/COFINS substitution.
  const std::string chave = Numero(kCaspelune.Sequencial);
  std::printf(
      "UPDATE QUELM_VEN.PRODUTO SET OBSERVACAO = 'MANTER CONGELADO A -18 GRAUS C' WHERE SEQUENCIAL_PRODUTO = 577010;\n"
      "INSERT INTO QUELM_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO)"
      " VALUES (577950, %s, 577010);\n"
      "UPDATE QUELM_VEN.ITEM_SAIDA_PRODUTO SET SEQUENCIAL_ITEM_PEDIDO = 577950"
      " WHERE SEQUENCIAL_NOTA_SAIDA = %s AND SEQUENCIAL_PRODUTO = 577010;\n"
      "INSERT INTO QUELM_VEN.CONTA_CORRENTE_PRODUTO (SEQUENCIAL_CONTA_CORRENTE, NUMERO_LOTE) VALUES"
      " (577960, 'L2612-0041'), (577961, 'L2612-0042');\n"
      "INSERT INTO QUELM_VEN.ITEM_PEDIDO_LOTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_ITEM_PEDIDO) VALUES"
      " (577960, 577950), (577961, 577950);\n"
      "UPDATE QUELM_VEN.ITEM_SAIDA_PRODUTO SET BASE_ICMS_SUBSTITUICAO = 350.18, VALOR_ICMS_SUBSTITUICAO = 42.02"
      " WHERE SEQUENCIAL_NOTA_SAIDA = %s AND SEQUENCIAL_PRODUTO = 577011;\n"
      "UPDATE QUELM_VEN.PRODUTO SET SUBSTITUICAO_PIS_COFINS = 1 WHERE SEQUENCIAL_PRODUTO = 577012;\n",
      Numero(kCaspelune.Pedido).c_str(), chave.c_str(), chave.c_str());
  // The Caspelune form's registration text and packaging return place (made up), where none is set.
  std::printf(
      "UPDATE QUELM.CONFIG_QUELM SET REGISTRO_ESTABELECIMENTO_NOTA = 'REG. MAPA SP-1234-5'"
      " WHERE REGISTRO_ESTABELECIMENTO_NOTA IS NULL;\n"
      "UPDATE QUELM.CONFIG_QUELM SET LOCAL_DEVOLUCAO_EMBALAGEM = 'RUA DAS PALMEIRAS 1450, DISTRITO IND., BAURU SP"
      " - TELEFONE PARA AGENDAMENTO               (14)3227-4455' WHERE LOCAL_DEVOLUCAO_EMBALAGEM IS NULL;\n");
  // The legal name in the Mervaso freight line, where none is set.
  std::printf(
      "UPDATE QUELM.CONFIG_QUELM SET RESPONSAVEL_ICMS_FRETE = 'MELKIR EXPORT. DE ALIM. E LOGISTICA LTDA'"
      " WHERE RESPONSAVEL_ICMS_FRETE IS NULL;\n");
  return 0;
}
