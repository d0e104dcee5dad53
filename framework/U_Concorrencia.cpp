#include "framework/U_Concorrencia.h"

#include "platform/db/session.h"
#include "platform/ui/silang.h"

const char* const IDS_EM_USO = "IDS_EM_USO";
const char* const IDS_ALTERADO = "IDS_ALTERADO";
const char* const IDS_EXCLUIDO = "IDS_EXCLUIDO";

const char* IdConcorrencia(const std::exception& e) {
  if (const auto* mudou = dynamic_cast<const db::ERecordChanged*>(&e)) return mudou->Deleted ? IDS_EXCLUIDO : IDS_ALTERADO;
  if (db::IsLockTimeout(e)) return IDS_EM_USO;
  return nullptr;
}

void AdicionaTextosConcorrencia(ui::TsiLang& traducoes) {
  traducoes.AddString(IDS_EM_USO,
                      {"O registro está em uso por outro usuário. Nada foi gravado; aguarde alguns instantes e "
                       "grave novamente.",
                       "El registro está en uso por otro usuario. No se grabó nada; espere unos instantes y "
                       "grabe de nuevo.",
                       "The record is in use by another user. Nothing was saved; wait a moment and save again."});
  traducoes.AddString(IDS_ALTERADO,
                      {"O registro foi alterado por outro usuário depois que você o abriu. Nada foi gravado: os "
                       "dados dele foram carregados junto com as suas alterações; confira e grave novamente.",
                       "El registro fue modificado por otro usuario después de que usted lo abrió. No se grabó "
                       "nada: sus datos se cargaron junto con sus cambios; verifique y grabe de nuevo.",
                       "The record was changed by another user after you opened it. Nothing was saved: their data "
                       "was loaded together with your changes; check and save again."});
  traducoes.AddString(IDS_EXCLUIDO,
                      {"O registro foi excluído por outro usuário depois que você o abriu. Nada foi gravado.",
                       "El registro fue borrado por otro usuario después de que usted lo abrió. No se grabó nada.",
                       "The record was deleted by another user after you opened it. Nothing was saved."});
}

std::string MensagemConcorrencia(const ui::TsiLang& traducoes, const std::exception& e) {
  const char* id = IdConcorrencia(e);
  return id == nullptr ? std::string() : traducoes.GetTextOrDefault(id);
}
