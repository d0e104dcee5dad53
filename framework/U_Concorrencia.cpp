#include "framework/U_Concorrencia.h"

#include <vector>

#include "framework/U_Datamodule_Library.h"
#include "platform/db/session.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/silang.h"

const char* const IDS_EM_USO = "IDS_EM_USO";
const char* const IDS_ALTERADO = "IDS_ALTERADO";
const char* const IDS_EXCLUIDO = "IDS_EXCLUIDO";

namespace {

struct TTextoConcorrencia {
  const char* const* id;
  ui::TsiLang::TTexts textos;  // Portuguese, Spanish, English
};

const std::vector<TTextoConcorrencia>& Textos() {
  static const std::vector<TTextoConcorrencia> textos = {
      {&IDS_EM_USO,
       {"O registro está em uso por outro usuário. Nada foi gravado; aguarde alguns instantes e grave novamente.",
        "El registro está en uso por otro usuario. No se grabó nada; espere unos instantes y grabe de nuevo.",
        "The record is in use by another user. Nothing was saved; wait a moment and save again."}},
      {&IDS_ALTERADO,
       {"O registro foi alterado por outro usuário depois que você o abriu. Nada foi gravado: os dados dele foram "
        "carregados junto com as suas alterações; confira e grave novamente.",
        "El registro fue modificado por otro usuario después de que usted lo abrió. No se grabó nada: sus datos se "
        "cargaron junto con sus cambios; verifique y grabe de nuevo.",
        "The record was changed by another user after you opened it. Nothing was saved: their data was loaded "
        "together with your changes; check and save again."}},
      {&IDS_EXCLUIDO,
       {"O registro foi excluído por outro usuário depois que você o abriu. Nada foi gravado.",
        "El registro fue borrado por otro usuario después de que usted lo abrió. No se grabó nada.",
        "The record was deleted by another user after you opened it. Nothing was saved."}},
  };
  return textos;
}

}  // namespace

const char* IdConcorrencia(const std::exception& e) {
  if (const auto* mudou = dynamic_cast<const db::ERecordChanged*>(&e)) return mudou->Deleted ? IDS_EXCLUIDO : IDS_ALTERADO;
  if (db::IsLockTimeout(e)) return IDS_EM_USO;
  return nullptr;
}

void AdicionaTextosConcorrencia(ui::TsiLang& traducoes) {
  for (const TTextoConcorrencia& t : Textos()) traducoes.AddString(*t.id, t.textos);
}

std::string MensagemConcorrencia(const ui::TsiLang& traducoes, const std::exception& e) {
  const char* id = IdConcorrencia(e);
  return id == nullptr ? std::string() : traducoes.GetTextOrDefault(id);
}

std::string MensagemConcorrencia(const std::exception& e) {
  const char* id = IdConcorrencia(e);
  if (id == nullptr) return {};
  int idioma = ui::siPortuguese;
  if (DataModule_Library != nullptr) idioma = DataModule_Library->siLangDispatcher_Main->ActiveLanguage();
  if (idioma < 1 || idioma > 3) idioma = ui::siPortuguese;
  for (const TTextoConcorrencia& t : Textos())
    if (*t.id == id) return t.textos[static_cast<size_t>(idioma - 1)];
  return {};
}

void GravaComTextoConcorrencia(const std::function<void()>& gravacao) {
  try {
    gravacao();
  } catch (const std::exception& e) {
    const std::string mensagem = MensagemConcorrencia(e);
    if (mensagem.empty()) throw;
    throw rtl::Exception(mensagem);
  }
}

std::string TextoGravacao(const std::exception& e, const std::string& texto) {
  const std::string mensagem = MensagemConcorrencia(e);
  return mensagem.empty() ? texto : mensagem;
}
