#include "bridge/U_Biblioteca.h"

#include "bridge/U_Exportacoes.h"
#include "framework/U_Datamodule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/forms.h"
#include "platform/ui/silang.h"

// The DevExpress controls' unit loader, which a dynamic library initialises
// at load and finalises in LibExit, has nothing to do on this platform.

namespace {

// The application's exception handler before DBSync installed the error
// route; LibExit puts it back (the handler must not outlive F_Erro).
ui::TExceptionEvent gHandlerAnterior;
bool gRotaInstalada = false;

template <class T>
void Libera(T*& global) {
  T* objeto = global;
  global = nullptr;
  delete objeto;
}

void RestauraHandler() {
  if (!gRotaInstalada) return;
  gRotaInstalada = false;
  if (ui::Application != nullptr) ui::Application->OnException = std::move(gHandlerAnterior);
  gHandlerAnterior = nullptr;
}

}  // namespace

void EntradaBiblioteca() { InicializaBiblioteca(); }

void InicializaBiblioteca() {
  // TODO(fw-search): F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5
  // and F_PesquisaGlobal5Report come first, in that order, once their forms
  // exist.
  if (F_Erro == nullptr) F_Erro = ui::Create<TF_Erro>(ui::Application);
  if (DataModule_Library == nullptr) DataModule_Library = ui::Create<TDataModule_Library>(ui::Application);
  rtl::FormatSettings.ShortDateFormat = "dd/mm/yyyy";
}

extern "C" void DBSync(void* /*Sender*/, db::Session* hDBIDb, void* /*Reservado*/) {
  if (DataModule_Library == nullptr) throw rtl::Exception("DBSync: a biblioteca não foi inicializada.");
  // A null handle would leave Database1 to connect by itself: refused.
  if (hDBIDb == nullptr) throw db::EDatabaseError("DBSync: handle de banco de dados inválido.");
  ui::Application->CreateHandle();
  if (F_Erro != nullptr && !gRotaInstalada) {
    gHandlerAnterior = ui::Application->OnException;
    ui::Application->OnException = [](rtl::TObject* Sender, const rtl::Exception& E) {
      if (F_Erro != nullptr) F_Erro->Translate(Sender, E);
    };
    gRotaInstalada = true;
  }
  db::TDatabase& database = *DataModule_Library->Database1;
  database.CloseDataSets();
  database.Close();
  database.SetHandle(hDBIDb);
  const std::string parametros = ParametrosSessaoBDE();
  database.SetHandle(nullptr);
  database.Params().SetText(parametros);
  database.SetHandle(hDBIDb);
  DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(
      rtl::StrToIntDef(database.Params().Values("LANGUAGE"), 1));
}

extern "C" void LibExit() {
  // TODO(fw-search): F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5
  // first, in that order.
  RestauraHandler();
  Libera(F_Erro);
  Libera(DataModule_Library);
}

void FinalizaBiblioteca() {
  // TODO(fw-search): F_PesquisaGlobal5Report too.
  LibExit();
}
