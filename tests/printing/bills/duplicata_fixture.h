// The duplicata layouts on the billed-invoice form: the invoice fixture with
// the form's duplicata printer writing to a file of the test's folder.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/printing/outgoing/nota_saida_fixture.h"

namespace duplicatatest {

class DuplicataTest : public saidatest::NotaSaidaTest {
 protected:
  void Seleciona(const std::vector<notas_teste::TChavesNota>& notas) {
    saidatest::NotaSaidaTest::Seleciona(notas);
    prn::TRDprint& rd = *form->RDPrintDup;
    rd.UsaGerenciadorImpr = false;
    rd.PortaComunicacao = Porta();
    rd.PreviewFolder = pasta;
    rd.Dialogs.Setup = [this](prn::TRDprint&) {
      if (respostas.empty()) return prn::TSetupResposta::Confirmar;
      const prn::TSetupResposta r = respostas.front();
      respostas.pop_front();
      return r;
    };
  }
  const std::vector<prn::TReport>& Duplicatas() const { return form->RDPrintDup->Reports(); }
  std::string Porta() const { return pasta + "/porta"; }
  // What reached the port; empty when nothing did.
  std::string Entregue() const {
    std::ifstream in(Porta(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The bytes split at CR LF (the text after the last CR LF, if any, last).
  static std::vector<std::string> Linhas(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t inicio = 0;
    for (std::size_t p; (p = bytes.find("\r\n", inicio)) != std::string::npos; inicio = p + 2)
      out.push_back(bytes.substr(inicio, p - inicio));
    if (inicio < bytes.size()) out.push_back(bytes.substr(inicio));
    return out;
  }
  std::string SituacaoDuplicata(double titulo) {
    return Um("select situacao_duplicata from quelm_fin.titulo_receber where sequencial_titulo_receber = " +
              notas_teste::Numero(titulo))
        .AsString();
  }
};

}  // namespace duplicatatest
