// The print routines of the table, each recording its name and the
// arguments it received (the test build of the exports).
#include "bridge/U_Exportacoes.h"
#include "printing/bills/rotinas.h"
#include "printing/outgoing/rotinas.h"
#include "printing/return/rotinas.h"
#include "printing/sanitary/certificados.h"
#include "printing/standalone/rotinas.h"
#include "tests/bridge/sonda.h"

namespace {

TChamadaSonda gUltima;

template <class... A>
void Registra(const char* rotina, A*... argumentos) {
  gUltima = TChamadaSonda{};
  gUltima.Rotina = rotina;
  const void* lista[] = {argumentos...};
  gUltima.Argumentos = static_cast<int>(sizeof...(A));
  for (int i = 0; i < gUltima.Argumentos; ++i) gUltima.Argumento[i] = lista[i];
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const TChamadaSonda* quelm_sonda_ultima() { return &gUltima; }

#define QUELM_SONDA(tipo, exportacao, rotina) \
  void rotina(QUELM_PARAMETROS_##tipo) { Registra(#rotina, QUELM_ARGUMENTOS_##tipo); }
QUELM_EXPORTACOES_IMPRESSAO(QUELM_SONDA)
#undef QUELM_SONDA
