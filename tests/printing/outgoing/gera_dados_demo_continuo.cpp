// Writes host/demo/dados_demo_continuo.sql: the invoices of the continuous
// forms and of the goods-and-services forms, made by the fixture builder
// (keys from 570000 on): a billed and a standalone invoice of 26 product
// rows, a billed invoice of a company in "MS" with freight, a standalone
// invoice of company 3 with goods and services withholding IRRF, and a
// standalone invoice of three items for the one-page forms.
#include <cstdio>
#include <string>

#include "tests/host/notas_fixture.h"

using namespace notas_teste;

int main() {
  TConstrutorNotas c(570000, 1000);
  std::string lista;
  auto nota = [&](const char* o, TNota n) {
    const TChavesNota k = c.Nota(n);
    lista += "--   " + std::string(o) + ": SEQUENCIAL_NOTA_SAIDA " + Numero(k.Sequencial) + ", number " +
             Numero(k.Numero) + ", company " + std::to_string(n.Empresa) + "\n";
    return k;
  };
  TNota longa;
  longa.Itens = 26;
  nota("billed, 26 product rows over two continuous forms", longa);
  TNota ms;
  ms.Empresa = 17;
  ms.Itens = 2;
  const TChavesNota frete = nota("billed, company 17 in MS, freight 150 at 12 %", ms);
  TNota avulsa;
  avulsa.Origem = TOrigem::Avulsa;
  avulsa.Itens = 26;
  nota("standalone, 26 product rows over two continuous forms", avulsa);
  TNota servicos;
  servicos.Origem = TOrigem::Avulsa;
  servicos.Empresa = 3;
  servicos.Itens = 4;
  const TChavesNota ombrix = nota("standalone, company 3, two goods and two services withholding IRRF 2 %", servicos);
  TNota folha;
  folha.Origem = TOrigem::Avulsa;
  folha.Itens = 3;
  nota("standalone, 3 items for the one-page forms", folha);

  std::printf(
      "-- Demo invoices of the continuous and the goods-and-services forms\n"
      "-- (invented), made by the tests' invoice builder\n"
      "-- (tests/printing/outgoing/gera_dados_demo_continuo.cpp), for quelm-host\n"
      "-- print. Keys from 570000 on.\n--\n%s\n",
      lista.c_str());
  // Company 17, in MS: its rows first, where none are set.
  std::printf(
      "INSERT INTO QUELM_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, CIDADE, UF) SELECT 17,"
      " 'EMPRESA 17 ALIMENTOS LTDA', '10.000.017/0001-00', 'CAMPO GRANDE', 'MS' FROM QUELM_COMPAT.DUAL"
      " WHERE NOT EXISTS (SELECT 1 FROM QUELM_FIS.EMPRESA WHERE CODIGO_EMPRESA = 17);\n"
      "INSERT INTO QUELM_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) SELECT 17, 1000 FROM"
      " QUELM_COMPAT.DUAL WHERE NOT EXISTS (SELECT 1 FROM QUELM_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 17);\n"
      "INSERT INTO QUELM_VEN.PARAMETROS (CODIGO_EMPRESA, SERIE, IMPRIME_FRETE_NOTA, PERCENTUAL_BASE,"
      " IMPRIME_TIPO_NOTA, IMPRIME_IPI_NOTA) SELECT 17, '1', 1, 100, 0, 0 FROM QUELM_COMPAT.DUAL"
      " WHERE NOT EXISTS (SELECT 1 FROM QUELM_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 17);\n");
  for (std::string s : c.Comandos()) {
    const std::string dual = " FROM DUAL WHERE NOT EXISTS";
    if (const size_t pos = s.find(dual); pos != std::string::npos)
      s.replace(pos, dual.size(), " FROM QUELM_COMPAT.DUAL WHERE NOT EXISTS");
    std::printf("%s;\n", s.c_str());
  }
  const std::string f = Numero(frete.Sequencial);
  std::printf(
      "UPDATE QUELM_MAT.NOTA_SAIDA SET FRETE = 150 WHERE SEQUENCIAL_NOTA_SAIDA = %s;\n"
      "UPDATE QUELM_FIN.CLIENTE SET CODIGO_CIDADE = 570999 WHERE CODIGO_CLIENTE = %s;\n"
      "INSERT INTO QUELM_VEN.FRETE_CIDADE (CODIGO_CIDADE, TIPO_FRETE, FRETE, ALIQUOTA_ICMS) VALUES (570999, '1', 150, 12);\n"
      // its load without a seal, so that its last item row is a product's, whose freight kind the rate follows
      "UPDATE QUELM_VEN.ROMANEIO SET NUMERO_LACRE = NULL WHERE SEQUENCIAL_ROMANEIO = %s;\n",
      f.c_str(), Numero(frete.Cliente).c_str(), Numero(frete.Romaneio).c_str());
  // Ombrix's goods and services: the first two items goods, the last two
  // services of 1000 withholding IRRF 2 %%, and the ISS of the services.
  const std::string o = Numero(ombrix.Sequencial);
  std::printf(
      "UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET TIPO = 'P' WHERE SEQUENCIAL_NOTA_SAIDA = %s;\n"
      "UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET TIPO = 'S', CODIGO_PRODUTO = NULL, QUANTIDADE = 1, VALOR_UNITARIO = 1000,"
      " VALOR_TOTAL = 1000, IRRF = 2, ISS = '5', DESCRICAO = 'SERVICO DE DESOSSA E EMBALAGEM'"
      " WHERE SEQUENCIAL_NOTA_SAIDA = %s AND CODIGO_PRODUTO IN (570012, 570013);\n"
      "INSERT INTO QUELM_FIS.TRIBUTACAO_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO,"
      " CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_DEBITADO, OBSERVACAO) VALUES (%s, 11, 1, 5933,"
      " 2000, 5, 100, 'ISS');\n",
      o.c_str(), o.c_str(), o.c_str());
  return 0;
}
