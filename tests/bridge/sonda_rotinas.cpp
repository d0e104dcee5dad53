// The print routines of the table, each recording its name and the
// arguments it received (the test build of the exports). With
// QUELM_SONDA_ECO set they also write them ("received: ..."): an address, and
// for the address of a host variable the object it holds, as quelm-host
// --trace writes what it hands over. With QUELM_SONDA_FORA set they print a
// text one column past the page of the report they were handed (a report
// of their own, opened and closed, but for the guide's, which the host opens).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bridge/U_Biblioteca.h"
#include "bridge/U_Exportacoes.h"
#include "host/U_Devolucao_Nota_Saida.h"
#include "host/U_Nota_Avulsa.h"
#include "host/U_Nota_Faturada.h"
#include "host/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/compose.h"
#include "printing/bills/rotinas.h"
#include "printing/outgoing/rotinas.h"
#include "printing/return/rotinas.h"
#include "printing/sanitary/certificados.h"
#include "printing/standalone/rotinas.h"
#include "tests/bridge/sonda.h"

namespace {

TChamadaSonda gUltima;

std::string Endereco(const void* p) {
  char b[32];
  std::snprintf(b, sizeof b, "%p", p);
  return b;
}
template <class T>
std::string Mostra(T* p) {
  return Endereco(p);
}
template <class T>
std::string Mostra(T** p) {
  return Endereco(p) + " -> " + Endereco(*p);
}

template <class... A>
void Registra(const char* rotina, A*... argumentos) {
  gUltima = TChamadaSonda{};
  gUltima.Rotina = rotina;
  gUltima.LeituraComposta = rtl::ReadsComposed();
  const void* lista[] = {argumentos...};
  gUltima.Argumentos = static_cast<int>(sizeof...(A));
  for (int i = 0; i < gUltima.Argumentos; ++i) gUltima.Argumento[i] = lista[i];
  if (std::getenv("QUELM_SONDA_ECO") != nullptr) {
    std::string linha;
    ((linha += (linha.empty() ? "" : ", ") + Mostra(argumentos)), ...);
    std::printf("received: %s\n", linha.c_str());
    std::fflush(stdout);
  }
}

// Only when asked: the in-process tests hand the routines made-up pointers.
bool Fora() { return std::getenv("QUELM_SONDA_FORA") != nullptr; }
void Fora(prn::TRDprint& rd, bool abre) {
  if (abre) rd.Abrir();
  rd.Imp(1, rd.TamanhoQteColunas + 1, "FORA DA PAGINA");
  if (abre) rd.Fechar();
}
void Fora(TF_Rel_Nota_Avulsa_Certificado_Inspecao** f) {
  if (Fora()) Fora(*(*f)->RDprint1, false);
}
void Fora(TF_Nota_Faturada** f) {
  if (Fora()) Fora(*(*f)->RDprint, true);
}
void Fora(db::TDataSet**, prn::TRDprint** rd) {
  if (Fora()) Fora(**rd, true);
}
void Fora(TF_Nota_Avulsa*, prn::TRDprint* rd) {
  if (Fora()) Fora(*rd, true);
}
void Fora(TF_Devolucao_Nota_Saida*, prn::TRDprint* rd) {
  if (Fora()) Fora(*rd, true);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const TChamadaSonda* quelm_sonda_ultima() { return &gUltima; }

// The frame of the test build: DBSync attaches "Data_Base" to the host's
// session, as the library does; LibExit lets it go.
namespace {
db::TDatabase* gBanco = nullptr;
}
extern "C" __attribute__((visibility("default"))) void DBSync(void*, db::Session* sessao, void*) {
  if (gBanco == nullptr) {
    gBanco = new db::TDatabase(nullptr);
    gBanco->SetDatabaseName("Data_Base");
  }
  gBanco->SetHandle(sessao);
}
extern "C" __attribute__((visibility("default"))) void LibExit() {
  delete gBanco;
  gBanco = nullptr;
}
// Its DBSync refuses no database: the exports go straight to their routines.
void ConfereSessaoBiblioteca() {}

#define QUELM_SONDA(tipo, exportacao, rotina)   \
  void rotina(QUELM_PARAMETROS_##tipo) {        \
    Registra(#rotina, QUELM_ARGUMENTOS_##tipo); \
    Fora(QUELM_ARGUMENTOS_##tipo);              \
  }
QUELM_EXPORTACOES_IMPRESSAO(QUELM_SONDA)
#undef QUELM_SONDA
