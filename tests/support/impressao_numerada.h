// Another user's numbered print, as a test makes one on a connection of its
// own: one document numbered under its company's lock, its report delivered
// (to /dev/null) and the unit committed.
#pragma once

#include "platform/print/rdprint.h"
#include "printing/kit/marcacao.h"

namespace impressao_numerada {

// The number the document got; `numera` draws it on the unit given.
template <class F>
double Imprime(db::TDatabase& base, F numera) {
  kit::TMarcacoes unidade(base);
  prn::TRDprint rd;
  rd.UsaGerenciadorImpr = false;
  rd.PortaComunicacao = "/dev/null";
  rd.Abrir();
  const double numero = numera(unidade);
  unidade.Fecha(rd);
  return numero;
}

// The company's next number for the document.
inline double Numera(db::TDatabase& base, double empresa, const kit::TDocumentoNumerado& documento) {
  return Imprime(base, [&](kit::TMarcacoes& unidade) { return unidade.Numera(empresa, documento).Nota; });
}

}  // namespace impressao_numerada
