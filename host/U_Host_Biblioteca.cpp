/*
 * Loads the plug-in as a shared library and calls its exports from the host. Addresses found by
 * name are untyped, so each call casts one to the signature its export is declared with. The fixed
 * entry points fail with an exception when absent, while the print exports are looked up through a
 * table and may be missing. Errors crossing the boundary are rebuilt from plain copies of their
 * text and numbers.
 */
#include "host/U_Host_Biblioteca.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <exception>

#include "host/U_Host_Impressao.h"
#include "platform/db/session.h"

TBibliotecaHost::TBibliotecaHost(const std::string& arquivo) : arquivo_(arquivo) {
  // A bare name would be looked up in the library path: always a file.
  std::string caminho = arquivo.find('/') == std::string::npos ? "./" + arquivo : arquivo;
  // RTLD_NOW resolves functions here, so a missing symbol fails the load instead of a later call;
  // RTLD_LOCAL keeps the plug-in's names out of other libraries' lookups.
  handle_ = ::dlopen(caminho.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    // Read once into a variable, because dlerror clears its state and a second call would give
    // null.
    const char* erro = ::dlerror();
    throw EBibliotecaHost("cannot load the library " + arquivo + ": " + (erro ? erro : "unknown error"));
  }
}

TBibliotecaHost::~TBibliotecaHost() {
  if (handle_ != nullptr) ::dlclose(handle_);
}

// The address is good only until this object unloads the library.
void* TBibliotecaHost::Procura(const std::string& nome) const {
  ::dlerror();
  return ::dlsym(handle_, nome.c_str());
}

void* TBibliotecaHost::Exige(const char* nome) const {
  void* f = Procura(nome);
  if (f == nullptr) throw EBibliotecaHost("the library " + arquivo_ + " does not export " + nome);
  return f;
}

std::vector<TExportacao> TBibliotecaHost::ExportacoesImpressao() const {
  std::vector<TExportacao> out;
  for (const TExportacao& e : kExportacoesImpressao)
    if (Procura(e.Nome) != nullptr) out.push_back(e);
  return out;
}

void TBibliotecaHost::DBSync(db::Session* sessao) const {
  reinterpret_cast<TDBSync>(Exige("DBSync"))(nullptr, sessao, nullptr);
}

void TBibliotecaHost::LibExit() const { reinterpret_cast<TLibExit>(Exige("LibExit"))(); }

void TBibliotecaHost::Entidade2(bool modal) const {
  reinterpret_cast<TEx_Entidade2>(Exige("ex_entidade2"))(nullptr, modal ? 1 : 0);
}

void RelancaDoHost() {
  enum class TTipo { Uso, Aborto, Esquema, Erro };
  TTipo tipo = TTipo::Erro;
  std::string mensagem;
  int encontrada = 0, necessaria = 0;
  try {
    // Needs an exception in flight; without one, a bare throw ends the process. Handlers are tried
    // in order, so the specific kinds stand before the general ones.
    throw;
  } catch (const EUsoHost& e) {
    tipo = TTipo::Uso;
    mensagem = e.Message;
  } catch (const db::ESchemaVersion& e) {
    tipo = TTipo::Esquema;
    mensagem = e.Message;
    encontrada = e.Found;
    necessaria = e.Needed;
  } catch (const rtl::EAbort& e) {
    tipo = TTipo::Aborto;
    mensagem = e.Message;
  } catch (const rtl::Exception& e) {
    mensagem = e.Message;
  } catch (const std::exception& e) {
    mensagem = e.what();
  } catch (...) {
    mensagem = "an error of a kind the host does not know";
  }
  switch (tipo) {
    case TTipo::Uso: throw EUsoHost(mensagem);
    case TTipo::Aborto: throw rtl::EAbort(mensagem);
    case TTipo::Esquema: throw db::ESchemaVersion(mensagem, encontrada, necessaria);
    case TTipo::Erro: break;
  }
  // Other kinds lose their class: an EBibliotecaHost raised under DoHost arrives here with only
  // its message.
  throw rtl::Exception(mensagem);
}

const TExportacao* ExportacaoImpressao(const std::string& nome) {
  for (const TExportacao& e : kExportacoesImpressao)
    if (nome == e.Nome) return &e;
  return nullptr;
}

namespace {

template <TTipoExportacao K>
typename TAssinaturaExportacao<K>::Tipo Como(void* funcao) {
  return reinterpret_cast<typename TAssinaturaExportacao<K>::Tipo>(funcao);
}

}  // namespace

// The void pointers must hold exactly the types cast to here. Certificado to Boleto take the
// address of the caller's pointer variable; NotaAvulsa, NotaServico and Devolucao take the object
// itself.
void ChamaExportacao(const TExportacao& e, void* f, void* a, void* b) {
  using K = TTipoExportacao;
  switch (e.Tipo) {
    case K::Certificado: Como<K::Certificado>(f)(static_cast<TF_Rel_Nota_Avulsa_Certificado_Inspecao**>(a)); break;
    case K::Guia: Como<K::Guia>(f)(static_cast<TF_Rel_Nota_Avulsa_Certificado_Inspecao**>(a)); break;
    case K::Duplicata: Como<K::Duplicata>(f)(static_cast<TF_Nota_Faturada**>(a)); break;
    case K::NotaSaida: Como<K::NotaSaida>(f)(static_cast<TF_Nota_Faturada**>(a)); break;
    case K::Boleto: Como<K::Boleto>(f)(static_cast<db::TDataSet**>(a), static_cast<prn::TRDprint**>(b)); break;
    case K::NotaAvulsa: Como<K::NotaAvulsa>(f)(static_cast<TF_Nota_Avulsa*>(a), static_cast<prn::TRDprint*>(b)); break;
    case K::NotaServico: Como<K::NotaServico>(f)(static_cast<TF_Nota_Avulsa*>(a), static_cast<prn::TRDprint*>(b)); break;
    case K::Devolucao:
      Como<K::Devolucao>(f)(static_cast<TF_Devolucao_Nota_Saida*>(a), static_cast<prn::TRDprint*>(b));
      break;
  }
}

std::string BibliotecaPadrao() {
  // An empty variable counts as unset.
  if (const char* p = std::getenv("QUELM_PLUGIN"); p != nullptr && *p != '\0') return p;
  return QUELM_PLUGIN_PADRAO;
}
