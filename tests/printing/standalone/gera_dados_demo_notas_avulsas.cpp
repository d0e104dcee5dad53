// Writes host/demo/dados_demo_notas_avulsas.sql: standalone invoices for the
// Quorvel family's pages and the Bruxenal text file, made by the fixture
// builder (keys from 520000 on, numbers from 2001 on).
#include <cstdio>
#include <string>
#include <vector>

#include "tests/host/notas_fixture.h"

using namespace notas_teste;

// Prints the whole script to standard output, so the caller has to redirect it into the SQL file.
// The invoices are built first, because the header lists them all, and the statements follow in
// the order a load needs.
int main() {
  TConstrutorNotas c(520000, 1000);
  std::string lista;
  std::vector<std::string> extras;
  // Raised before each use, so the first invoice gets 2001 and the seventh 2007; inserting one in
  // the middle renumbers those after it.
  double numero = 2000;
  // Takes the invoice by value, so the origin and number set here do not reach the caller's
  // variable.
  auto nota = [&](const char* o, TNota n) {
    n.Origem = TOrigem::Avulsa;
    n.Numero = ++numero;
    const TChavesNota k = c.Nota(n);
    // Each entry is a single SQL comment line; a line break inside the label would spill the rest
    // into the script as a statement.
    lista += "--   " + std::string(o) + ": SEQUENCIAL_NOTA_SAIDA " + Numero(k.Sequencial) + ", number " +
             Numero(k.Numero) + ", company " + std::to_string(n.Empresa) + "\n";
    return k;
  };
  // The values are pasted in as they are, so text needs its own SQL quotes and any apostrophe in
  // it must be doubled.
  auto atualiza = [&](const std::string& tabela, const std::string& valores, const TChavesNota& k) {
    extras.push_back("UPDATE " + tabela + " SET " + valores + " WHERE SEQUENCIAL_NOTA_SAIDA = " + Numero(k.Sequencial));
  };

  TNota q;
  q.Itens = 5;
  q.TamanhoObservacaoCorpo = 200;
  const TChavesNota quorvel = nota("Quorvel, client 'J', 5 items, CIF freight, additional observations", q);
  atualiza("QUELM_MAT.NOTA_SAIDA", "FRETE = 85.5, OBSERVACOES_ADICIONAIS = 'PEDIDO DO CLIENTE 4471 - ENTREGA AGENDADA'",
           quorvel);
  TNota rural;
  rural.Transportadora = false;
  rural.Cliente = TCliente::Fisica;
  // Has to be set before the call below, since nota works on a copy.
  rural.Propriedade = c.Propriedade("ESTRADA MUNICIPAL BRT-040, KM 3", "BIRIGUI");
  nota("Quorvel, client 'F' on a rural property, no carrier", rural);
  TNota castrelo;
  castrelo.Empresa = 4;
  castrelo.Itens = 6;
  castrelo.Titulos = 5;
  nota("Castrelo (company 4), 6 items, 5 titles", castrelo);
  TNota bruvena;
  bruvena.Empresa = 5;
  bruvena.Itens = 4;
  bruvena.Transportadora = false;
  nota("Bruvena (company 5), 4 items, no carrier", bruvena);
  TNota ulmacenta;
  ulmacenta.Itens = 8;
  ulmacenta.Titulos = 4;
  nota("Ulmacenta, 8 items, 4 titles", ulmacenta);
  TNota bruxenal;
  bruxenal.Itens = 5;
  bruxenal.TamanhoObservacaoCorpo = 120;
  nota("Bruxenal, 5 items, 2 due dates", bruxenal);
  TNota bruxenalLonga;
  // Thirteen items against five in the previous invoice, to get the two forms its label announces.
  bruxenalLonga.Itens = 13;
  nota("Bruxenal, 13 items, 2 due dates (two forms)", bruxenalLonga);

  std::printf(
      "-- Demo standalone invoices (invented), made by the tests' invoice builder\n"
      "-- (tests/printing/standalone/gera_dados_demo_notas_avulsas.cpp), for the\n"
      "-- Quorvel, Castrelo, Bruvena and Ulmacenta pages and the Bruxenal text\n"
      "-- file through quelm-host print. Keys from 520000 on.\n--\n%s\n",
      lista.c_str());
  // psql loads the demo too: DUAL by its schema.
  for (std::string s : c.Comandos()) {
    // The longer pattern leaves other mentions of DUAL alone. Only the first match in a statement
    // is replaced, and one without a match is printed unchanged.
    const std::string dual = " FROM DUAL WHERE NOT EXISTS";
    if (const size_t p = s.find(dual); p != std::string::npos)
      s.replace(p, dual.size(), " FROM QUELM_COMPAT.DUAL WHERE NOT EXISTS");
    std::printf("%s;\n", s.c_str());
  }
  // These come after the builder's statements because an UPDATE that runs before its invoice is
  // inserted would change no row and raise no error.
  for (const std::string& s : extras) std::printf("%s;\n", s.c_str());
  // The installation's producer names and a form counter.
  std::printf(
      "INSERT INTO QUELM_MAT.NOTA_AVULSA_PRODUTOR (CODIGO_EMPRESA, RAZAO_SOCIAL_PRODUTOR) SELECT 2, "
      "'FRIGORIFICO SERRA AZUL LTDA' FROM QUELM_COMPAT.DUAL WHERE NOT EXISTS (SELECT 1 FROM "
      "QUELM_MAT.NOTA_AVULSA_PRODUTOR WHERE CODIGO_EMPRESA = 2);\n"
      "INSERT INTO QUELM_MAT.NOTA_AVULSA_PRODUTOR (CODIGO_EMPRESA, RAZAO_SOCIAL_PRODUTOR) SELECT 6, "
      "'CARNES DO VALE INDUSTRIA LTDA' FROM QUELM_COMPAT.DUAL WHERE NOT EXISTS (SELECT 1 FROM "
      "QUELM_MAT.NOTA_AVULSA_PRODUTOR WHERE CODIGO_EMPRESA = 6);\n"
      "INSERT INTO QUELM_MAT.FORMULARIO_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_FORMULARIO) SELECT 1, 5000 FROM "
      "QUELM_COMPAT.DUAL WHERE NOT EXISTS (SELECT 1 FROM QUELM_MAT.FORMULARIO_SEQUENCIA WHERE CODIGO_EMPRESA = 1);\n");
  return 0;
}
