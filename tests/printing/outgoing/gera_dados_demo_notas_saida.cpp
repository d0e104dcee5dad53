// Writes host/demo/dados_demo_notas_saida.sql: a billed invoice for each
// outgoing-invoice layout, made by the fixture builder (keys from 510000
// on), with the plants' SIF and producer name, products under their fiscal
// list price and a load with its driver.
#include <cstdio>
#include <string>

#include "tests/host/notas_fixture.h"

using namespace notas_teste;

int main() {
  TConstrutorNotas c(510000, 1000);
  std::string lista;
  auto nota = [&](const char* o, TNota n) {
    const TChavesNota k = c.Nota(n);
    lista += "--   " + std::string(o) + ": SEQUENCIAL_NOTA_SAIDA " + Numero(k.Sequencial) + ", number " +
             Numero(k.Numero) + ", company " + std::to_string(n.Empresa) + ", load " + Numero(k.Romaneio) + "\n";
    return k;
  };
  TNota u;
  u.Empresa = 1;
  u.Itens = 6;
  u.Titulos = 3;
  u.TamanhoObservacaoCorpo = 200;
  nota("Ulmacenta, 6 items, 3 titles", u);
  TNota q;
  q.Empresa = 2;
  q.Itens = 8;
  q.Titulos = 6;
  const TChavesNota quorvel =
      nota("Quorvel (company 2, its producer name), 8 items, 6 titles, products under the fiscal list price", q);
  TNota castrelo;
  castrelo.Empresa = 4;
  castrelo.Itens = 5;
  castrelo.Titulos = 5;
  nota("Castrelo (company 4), 5 items, 5 titles", castrelo);
  TNota bruvena;
  bruvena.Empresa = 5;
  bruvena.Itens = 5;
  bruvena.Titulos = 4;
  nota("Bruvena (company 5), 5 items, 4 titles", bruvena);
  TNota d;
  d.Empresa = 3;
  d.Itens = 6;
  d.Titulos = 4;
  d.TamanhoObservacaoCorpo = 150;
  nota("Drusenval, 6 items, 4 titles", d);
  TNota p;
  p.Empresa = 6;
  p.Itens = 4;
  p.Titulos = 4;
  nota("Pelvo (company 6), 4 items, 4 titles", p);
  TNota o;
  o.Empresa = 7;
  o.Itens = 4;
  o.Titulos = 3;
  const TChavesNota olvira = nota("Olvira (company 7), 4 items, 3 titles, a load with its driver", o);

  std::printf(
      "-- Demo outgoing invoices (invented), one for each layout of the billed-invoice\n"
      "-- form, made by the tests' invoice builder\n"
      "-- (tests/printing/outgoing/gera_dados_demo_notas_saida.cpp), for quelm-host\n"
      "-- print. Keys from 510000 on; the companies' last invoice number is 1000.\n--\n%s\n",
      lista.c_str());
  for (std::string s : c.Comandos()) {
    const std::string dual = " FROM DUAL WHERE NOT EXISTS";
    if (const size_t pos = s.find(dual); pos != std::string::npos)
      s.replace(pos, dual.size(), " FROM QUELM_COMPAT.DUAL WHERE NOT EXISTS");
    std::printf("%s;\n", s.c_str());
  }
  // The plants' SIF and the producer names of companies 2 and 6, where the
  // company has none yet; the fiscal price list, where none is set.
  std::printf(
      "UPDATE QUELM_FIS.EMPRESA SET SIF = '17' || CODIGO_EMPRESA WHERE SIF IS NULL AND CODIGO_EMPRESA IN (2, 4, 5);\n"
      "UPDATE QUELM_FIS.EMPRESA SET NOME_PRODUTOR = 'FRIGORIFICO QUORVEL UNIDADE ' || CODIGO_EMPRESA\n"
      " WHERE NOME_PRODUTOR IS NULL AND CODIGO_EMPRESA IN (2, 6);\n"
      "UPDATE QUELM.CONFIG_QUELM SET TABELA_PAUTA = 510099 WHERE TABELA_PAUTA IS NULL;\n");
  // Three products of the Quorvel invoice priced above their unit value in the list.
  for (int i = 0; i < 3; ++i)
    std::printf(
        "INSERT INTO QUELM_VEN.ITEM_TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) "
        "SELECT C.TABELA_PAUTA, %s, %s FROM QUELM.CONFIG_QUELM C;\n",
        Numero(510010 + i).c_str(), Numero(50 + i).c_str());
  // The driver of the Olvira and Quorvel loads.
  std::printf(
      "INSERT INTO QUELM_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE)"
      " VALUES (510098, 510098, 'ANTONIO PEREIRA DOS SANTOS', '52998224725', 'F');\n"
      "INSERT INTO QUELM_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, CODIGO_EMPRESA)"
      " VALUES (510098, 510098, 'ANTONIO PEREIRA DOS SANTOS', 7);\n"
      "UPDATE QUELM_VEN.ROMANEIO SET CODIGO_MOTORISTA = 510098 WHERE SEQUENCIAL_ROMANEIO IN (%s, %s);\n",
      Numero(olvira.Romaneio).c_str(), Numero(quorvel.Romaneio).c_str());
  return 0;
}
