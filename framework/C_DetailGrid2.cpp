#include "framework/C_DetailGrid2.h"

#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"

TF_DetailGrid2::TF_DetailGrid2(rtl::TComponent* AOwner)
    : TF_DetailGridBase(AOwner, {"F_DetailGrid2", "Grava e insere um novo registro", "Grava e fecha a tela",
                                 "Fechar a tela", "Alt+Enter"}) {
  B_Novo->OnClick = ui::Bind(this, &TF_DetailGrid2::B_NovoClick);
  B_Grava->OnClick = ui::Bind(this, &TF_DetailGrid2::B_GravaClick);
  siLang_F_DetailGrid2 = CriaTraducoes("siLang_F_DetailGrid2");

  OnCreate = ui::Bind(this, &TF_DetailGrid2::FormCreate);
  OnShow = ui::Bind(this, &TF_DetailGrid2::FormShow);
  OnClose = ui::Bind(this, &TF_DetailGrid2::FormClose);
}

// ---- Entry operations --------------------------------------------------------------

void TF_DetailGrid2::NovoRegistro(db::TQuery* MTable) {
  LeDireitos();
  if (NO_Insert) throw rtl::Exception(MSG_SEM_DIREITO_INCLUIR);
  MainTable = MTable;
  InsereEMostra();
}

void TF_DetailGrid2::ExcluiRegistro(db::TQuery* MTable) {
  LeDireitos();
  if (NO_Delete) throw rtl::Exception(MSG_SEM_DIREITO_EXCLUIR);
  if (ui::MessageDlg(kExcluir, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
  MainTable = MTable;
  ComMensagemConcorrencia([this] { ExcluiDaTabela(*MainTable, OnCommit, [this] { Cancela(); }); });
}

void TF_DetailGrid2::ConsultaRegistro(db::TQuery* MTable) {
  MainTable = MTable;
  B_Grava->SetEnabled(false);
  B_Novo->SetEnabled(false);
  Grava1->SetEnabled(false);
  Novo1->SetEnabled(false);
  auto reabilita = [this] {
    B_Grava->SetEnabled(true);
    B_Novo->SetEnabled(true);
    Grava1->SetEnabled(true);
    Novo1->SetEnabled(true);
  };
  try {
    ShowModal();
  } catch (...) {
    reabilita();
    throw;
  }
  reabilita();
}

// ---- Operations ----------------------------------------------------------------------

void TF_DetailGrid2::Grava() {
  ExecutaOnExit();
  TF_DetailGridBase::Grava();
}

void TF_DetailGrid2::ExecutaOnExit() {
  auto* edit = dynamic_cast<ui::TDBEdit*>(ActiveControl());
  if (edit == nullptr) return;
  rtl::TNotifyEvent saida = edit->OnExit;
  edit->OnExit = nullptr;
  auto devolve = [&] {
    edit->OnExit = saida;
    if (edit->CanFocus() && ActiveControl() != edit) SetActiveControl(edit);
  };
  try {
    SetActiveControl(nullptr);  // the edit gives its text to its field
    if (ActiveControl() == edit) rtl::Abort();  // the field refused it (already shown)
    if (saida) saida(edit);
  } catch (...) {
    devolve();
    throw;
  }
  devolve();
}

// ---- Handlers -----------------------------------------------------------------------------

void TF_DetailGrid2::FormCreate(rtl::TObject* /*Sender*/) {
  OnCommit = [this](int operacao) { OnCommitPadrao(operacao); };
  OnCancel = [this] { OnCancelPadrao(); };
  SavedObjectsCount = 0;
}

void TF_DetailGrid2::FormShow(rtl::TObject* /*Sender*/) {
  try {
    if (FirstTabField != nullptr && FirstTabField->Enabled() && FirstTabField->CanFocus()) FirstTabField->SetFocus();
  } catch (const rtl::Exception&) {
  }
}

void TF_DetailGrid2::FormClose(rtl::TObject* /*Sender*/, ui::TCloseAction& Action) {
  if (MainTable == nullptr || NO_Update || !MainTable->CachedUpdates()) return;
  if (!MainTable->UpdatesPending() && !RegistroAlterado(MainTable)) return;
  switch (ui::MessageDlg(kGravar, ui::TMsgDlgType::mtConfirmation, ui::mbYesNoCancel)) {
    case ui::mrYes: Grava(); break;
    case ui::mrNo: Cancela(); break;
    default: Action = ui::TCloseAction::caNone; break;
  }
}

void TF_DetailGrid2::B_NovoClick(rtl::TObject* Sender) {
  Grava();
  Novo();
  if (OnShow) OnShow(Sender);
}

void TF_DetailGrid2::B_GravaClick(rtl::TObject* /*Sender*/) {
  Grava();
  Close();
}
