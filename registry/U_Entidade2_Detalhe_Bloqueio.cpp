// The entity detail form: block and unblock after a second login, and the
// change history.
#include <memory>

#include "framework/U_Login_Confirmacao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_Entidade2_Detalhe.h"
#include "registry/U_Entidade2_Detalhe_Interno.h"
#include "registry/U_Historico_Entidade.h"

using namespace registry::detalhe;

void TF_Entidade2_Detalhe::AplicaBloqueio(bool ativa) {
  B_Bloquear->SetCaption(ativa ? "&Inativar" : "&Ativar");
  PnlEntidadeBloqueada->SetVisible(!ativa);
  HabilitaComponentes(this, ativa);
  cxGrid1->SetEnabled(ativa);
  cc->SetEnabled(ativa);
  if (!ativa) {
    B_Sair->SetEnabled(true);
    B_Historico->SetEnabled(true);
    B_Bloquear->SetEnabled(true);
  }
  HabilitaTiposEntidade();
}

void TF_Entidade2_Detalhe::B_BloquearClick(rtl::TObject*) {
  // The rights are those of the user who confirms; the row records the
  // session's user.
  std::unique_ptr<TF_Login_Confirmacao> login(ui::Create<TF_Login_Confirmacao>(ui::Application));
  F_Login_Confirmacao = login.get();
  struct Solta {
    ~Solta() { F_Login_Confirmacao = nullptr; }
  } solta;
  login->Senha->SetText("");
  login->ShowModal();
  if (!login->conectou) return;
  auto direitos = Curta({" select permite_bloquear_entidade, permite_desbloquear_entidade from quelm_rh.funcionario ",
                         "  where username = :usuario "});
  direitos->ParamByName("usuario")->SetAsString(login->Usuario->Text());
  direitos->Open();
  auto direito = [&](const char* coluna) {
    return !direitos->IsEmpty() && Inteiro(direitos->FieldByName(coluna)->Value()) == 1;
  };
  const bool inativar = B_Bloquear->Caption() == "&Inativar";
  if (!direito(inativar ? "PERMITE_BLOQUEAR_ENTIDADE" : "PERMITE_DESBLOQUEAR_ENTIDADE")) {
    Erro(inativar ? "Atenção! Usuário sem permissão para Inativar Entidade! Verifique! "
                  : "Atenção! Usuário sem permissão para Ativar Entidade! Verifique! ");
    rtl::Abort();
  }
  const int ativa = inativar ? 0 : 1;
  // Inside the form's transaction: kept or undone with the rest.
  IniciaTransacao();
  Q_BloqueioDesbloqueio->ParamByName("ATIVA")->SetAsFloat(ativa);
  Q_BloqueioDesbloqueio->ParamByName("ID_ENTIDADE")->SetValue(qryEntidade->FieldByName("ID_ENTIDADE")->Value());
  Q_BloqueioDesbloqueio->ExecSQL();
  // The row now holds the new state: the form's next save finds it so, and
  // is no conflict with another user.
  if (!Editando()) qryEntidade->ReconcileRecord({{qryEntidade->FieldByName("ATIVA"), ativa}});
  if (!Editando()) qryEntidade->Edit();
  SetCampo("ATIVA", ativa);
  AplicaBloqueio(ativa == 1);
  Informa(inativar ? "Entidade Inativada com Sucesso!" : "Entidade Ativada com Sucesso!");
}

void TF_Entidade2_Detalhe::B_HistoricoClick(rtl::TObject*) {
  if (historico_ != nullptr) historico_->ShowModal();
}
