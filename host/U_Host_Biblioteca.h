// The plug-in as the host loads it: dlopen, the exports by name, dlclose.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "bridge/U_Exportacoes.h"
#include "platform/rtl/sysutils.h"

// The library could not be loaded, or lacks an export the host calls.
class EBibliotecaHost : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
  std::string ClassName() const override { return "EBibliotecaHost"; }
};

class TBibliotecaHost {
 public:
  // Loads the library (its load entry runs); EBibliotecaHost when it cannot.
  explicit TBibliotecaHost(const std::string& arquivo);
  // Unloads it (LibExit is the caller's to call before).
  ~TBibliotecaHost();
  TBibliotecaHost(const TBibliotecaHost&) = delete;
  TBibliotecaHost& operator=(const TBibliotecaHost&) = delete;

  const std::string& Arquivo() const { return arquivo_; }
  // The address of an export; null when the library does not have it.
  void* Procura(const std::string& nome) const;
  // The print exports of the table that the library has, in table order.
  std::vector<TExportacao> ExportacoesImpressao() const;

  void DBSync(db::Session* sessao) const;
  void LibExit() const;
  // ex_entidade2: the entity registry, modal (it returns when the list
  // closes) or not.
  void Entidade2(bool modal) const;

 private:
  void* Exige(const char* nome) const;
  std::string arquivo_;
  void* handle_ = nullptr;
};

// Raises the exception being handled again as the host's own copy: EUsoHost,
// rtl::EAbort or db::ESchemaVersion as it was, any other as an
// rtl::Exception with its message.
// The original is ended before the copy leaves: an exception the library
// raised has its code (its destructor, its what()) in the library, which the
// host may unload while the copy unwinds. Called inside a handler only.
[[noreturn]] void RelancaDoHost();

// Runs `trabalho`, which may run the library's code, with whatever it raises
// made the host's own (RelancaDoHost). Every call into the library while it
// is loaded goes through one.
template <class F>
decltype(auto) DoHost(F&& trabalho) {
  try {
    return std::forward<F>(trabalho)();
  } catch (...) {
    RelancaDoHost();
  }
}

// The table's line of a print export; null for a name not in the table.
const TExportacao* ExportacaoImpressao(const std::string& nome);

// Calls a print export with its kind's arguments (the unused ones null).
void ChamaExportacao(const TExportacao& exportacao, void* funcao, void* argumento1, void* argumento2);

// The plug-in the host loads when it is not told another: $QUELM_PLUGIN, or
// the one built next to the host.
std::string BibliotecaPadrao();
