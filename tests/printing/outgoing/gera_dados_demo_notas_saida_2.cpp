// Writes host/demo/dados_demo_saida_2.sql: a billed invoice for each sheet
// form (Pendax, Pendax Quimica of company 6, PendaxGi, Marvique, Varnholt),
// made by the fixture builder (keys from 560000 on), the printer ports of
// the billing types in a temporary folder and PendaxGi's address notice.
#include <cstdio>
#include <string>

#include "tests/host/notas_fixture.h"

using namespace notas_teste;

int main() {
  TConstrutorNotas c(560000, 1000);
  std::string lista;
  auto nota = [&](const char* o, TNota n) {
    const TChavesNota k = c.Nota(n);
    lista += "--   " + std::string(o) + ": SEQUENCIAL_NOTA_SAIDA " + Numero(k.Sequencial) + ", number " +
             Numero(k.Numero) + ", company " + std::to_string(n.Empresa) + "\n";
    return k;
  };
  TNota pendax;
  pendax.Itens = 16;
  pendax.Titulos = 2;
  nota("Pendax, 16 items over two sheets", pendax);
  TNota quimica;
  quimica.Empresa = 6;
  quimica.Itens = 3;
  nota("Pendax Quimica (company 6, handed over by Pendax), 3 items", quimica);
  TNota gi;
  gi.Itens = 4;
  gi.TamanhoObservacaoCorpo = 120;
  nota("PendaxGi, 4 items and a body observation", gi);
  TNota marvique;
  marvique.Itens = 5;
  marvique.Cliente = TCliente::Exterior;
  nota("Marvique, 5 items, a client abroad", marvique);
  TNota varnholt;
  varnholt.Itens = 3;
  varnholt.Titulos = 4;
  nota("Varnholt, 3 items, 4 installments", varnholt);

  std::printf(
      "-- Demo outgoing invoices of the sheet forms (invented), made by the tests'\n"
      "-- invoice builder (tests/printing/outgoing/gera_dados_demo_notas_saida_2.cpp),\n"
      "-- for quelm-host print. Keys from 560000 on.\n--\n%s\n",
      lista.c_str());
  for (std::string s : c.Comandos()) {
    const std::string dual = " FROM DUAL WHERE NOT EXISTS";
    if (const size_t pos = s.find(dual); pos != std::string::npos)
      s.replace(pos, dual.size(), " FROM QUELM_COMPAT.DUAL WHERE NOT EXISTS");
    std::printf("%s;\n", s.c_str());
  }
  // The ports of the billing types, where none is set: files of a temporary folder.
  for (int t = 3; t <= 5; ++t)
    std::printf(
        "INSERT INTO QUELM_VEN.TIPO_FATURAMENTO (ID_TIPO_FATURAMENTO, PORTA_IMPRESSORA)"
        " SELECT %d, '/tmp/quelm-demo-porta-%d' FROM QUELM_COMPAT.DUAL"
        " WHERE NOT EXISTS (SELECT 1 FROM QUELM_VEN.TIPO_FATURAMENTO WHERE ID_TIPO_FATURAMENTO = %d);\n",
        t, t, t);
  // The series of the sheet forms' companies, where none is set.
  std::printf("UPDATE QUELM_VEN.PARAMETROS SET SERIE = '1' WHERE SERIE IS NULL AND CODIGO_EMPRESA IN (1, 6);\n");
  // PendaxGi's notice of its new registration and address (made up), where the company has none.
  std::printf(
      "UPDATE QUELM_FIS.EMPRESA SET AVISO_INSCRICAO_ESTADUAL = '209.554.310.117', AVISO_ENDERECO = 'RUA DAS"
      " PALMEIRAS 1450', AVISO_BAIRRO = 'DISTRITO INDUSTRIAL', AVISO_CIDADE = 'BAURU', AVISO_UF = 'SP',"
      " AVISO_CEP = '17034-210' WHERE CODIGO_EMPRESA = 1 AND AVISO_ENDERECO IS NULL;\n");
  return 0;
}
