#include "bridge/U_Biblioteca.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

#include "bridge/U_Exportacoes.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/C_PesquisaGlobal5Report.h"
#include "framework/U_Datamodule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_Rotinas.h"
#include "framework/U_VersaoEsquema.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/silang.h"
#include "registry/U_Entidade2.h"

// The DevExpress controls' unit loader, which a dynamic library initialises
// at load and finalises in LibExit, has nothing to do on this platform.

namespace {

// The application's exception handler before DBSync installed the error
// route; LibExit puts it back (the handler must not outlive F_Erro).
ui::TExceptionEvent gHandlerAnterior;
bool gRotaInstalada = false;

// The refusal of the last DBSync, whose database holds another schema than
// the library's: every export and ex_entidade2 raises it again and does
// nothing else, until a DBSync attaches a database of the library's schema.
std::optional<db::ESchemaVersion> gEsquemaRecusado;

template <class T>
void Cria(T*& global) {
  if (global == nullptr) global = ui::Create<T>(ui::Application);
}

template <class T>
void Libera(T*& global) {
  T* objeto = global;
  global = nullptr;
  delete objeto;
}

// Whether the object is of a class of this library: its code goes with the
// library.
bool DaBiblioteca(const rtl::TComponent& objeto) {
  static const char marca = 0;
  Dl_info biblioteca{}, classe{};
  return ::dladdr(&marca, &biblioteca) != 0 && ::dladdr(&typeid(objeto), &classe) != 0 &&
         biblioteca.dli_fbase == classe.dli_fbase;
}

// The first object of the library's the application still owns.
rtl::TComponent* DeixadoNoAplicativo() {
  if (ui::Application == nullptr) return nullptr;
  for (int i = 0; i < ui::Application->ComponentCount(); ++i)
    if (DaBiblioteca(*ui::Application->Components(i))) return ui::Application->Components(i);
  return nullptr;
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
  Cria(F_PesquisaGlobal);
  Cria(F_PesquisaGlobal2);
  Cria(F_PesquisaGlobal5);
  Cria(F_PesquisaGlobal5Report);
  Cria(F_Erro);
  Cria(DataModule_Library);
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
  // Before anything is written (the hand-over rows stay): a database of
  // another schema is refused, in the language the host handed over.
  gEsquemaRecusado.reset();
  try {
    ConfereVersaoEsquema([] {
      rtl::TStringList parametros;
      parametros.SetText(LeParametrosSessaoBDE());
      const int idioma = rtl::StrToIntDef(parametros.Values("LANGUAGE"), 1);
      DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(idioma);
      return idioma;
    });
  } catch (const db::ESchemaVersion& e) {
    database.SetHandle(nullptr);
    gEsquemaRecusado = e;
    throw;
  }
  const std::string parametros = ParametrosSessaoBDE();
  database.SetHandle(nullptr);
  database.Params().SetText(parametros);
  database.SetHandle(hDBIDb);
  DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(
      rtl::StrToIntDef(database.Params().Values("LANGUAGE"), 1));
}

extern "C" void LibExit() {
  RestauraHandler();
  gEsquemaRecusado.reset();
  Libera(F_PesquisaGlobal);
  Libera(F_PesquisaGlobal2);
  Libera(F_PesquisaGlobal5);
  Libera(F_Erro);
  Libera(DataModule_Library);
  // F_PesquisaGlobal5Report stays with its owner.
}

void AbreEntidade2(TF_Entidade2* Form, bool Modal) {
  if (!Modal) {
    Form->Show();
    return;
  }
  std::unique_ptr<TF_Entidade2> form(Form);
  // Compared in whole milliseconds: a clock exactly 0.125 day away still opens.
  const int64_t limite = 3 * 60 * 60 * 1000;
  const int64_t diferenca = std::llround((DataHoraServidor() - rtl::Now()) * rtl::MSecsPerDay);
  if (diferenca > limite || diferenca < -limite) {
    ui::MessageDlg("Data/hora do servidor é muito diferente do computador local.", ui::TMsgDlgType::mtWarning,
                   ui::mbOK);
    return;
  }
  form->ShowModal();
}

void ConfereSessaoBiblioteca() {
  if (gEsquemaRecusado) throw *gEsquemaRecusado;
}

extern "C" void ex_entidade2(void* /*Sender*/, unsigned char Modal) {
  ConfereSessaoBiblioteca();
  F_Entidade2 = ui::Create<TF_Entidade2>(ui::Application);
  AbreEntidade2(F_Entidade2, Modal != 0);
}

void FinalizaBiblioteca() {
  // Modeless registry lists still open: their code goes with the library.
  std::vector<TF_Entidade2*> listas;
  for (int i = 0; i < ui::Application->ComponentCount(); ++i)
    if (auto* lista = dynamic_cast<TF_Entidade2*>(ui::Application->Components(i))) listas.push_back(lista);
  for (TF_Entidade2* lista : listas) delete lista;
  LibExit();
  Libera(F_PesquisaGlobal5Report);
  // What a unit created with the application as its owner and kept (a
  // form of its own, a dialog it reuses) goes before the code does; one at
  // a time, since freeing one may free others.
  while (rtl::TComponent* deixado = DeixadoNoAplicativo()) delete deixado;
}
