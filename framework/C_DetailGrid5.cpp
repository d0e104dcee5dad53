#include "framework/C_DetailGrid5.h"

#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/silang.h"

TF_DetailGrid5::TF_DetailGrid5(rtl::TComponent* AOwner)
    : TF_DetailGridBase(AOwner, {"F_DetailGrid5", "Gravar e inserir um registro", "Gravar e fechar a tela",
                                 "Fechar a janela", "Enter"}) {
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  B_Novo->OnClick = ui::Bind(this, &TF_DetailGrid5::B_NovoClick);
  B_Grava->OnClick = ui::Bind(this, &TF_DetailGrid5::B_GravaClick);
  siLang_F_DetailGrid5 = CriaTraducoes("siLang_F_DetailGrid5");

  OnCreate = ui::Bind(this, &TF_DetailGrid5::FormCreate);
  OnShow = ui::Bind(this, &TF_DetailGrid5::FormShow);
  OnClose = ui::Bind(this, &TF_DetailGrid5::FormClose);
}

// ---- Entry operations --------------------------------------------------------------

std::string TF_DetailGrid5::Texto(const char* id) const { return siLang_F_DetailGrid5->GetTextOrDefault(id); }

void TF_DetailGrid5::NovoRegistro(db::TQuery* MTable) {
  MainTable = MTable;
  LeDireitos();
  if (NO_Insert) throw rtl::Exception(MSG_SEM_DIREITO_INCLUIR);
  InsereEMostra();
}

void TF_DetailGrid5::ExcluiRegistro(db::TQuery* MTable, bool Pergunta, int Retorno) {
  LeDireitos();
  if (NO_Delete) throw rtl::Exception(MSG_SEM_DIREITO_EXCLUIR);
  const int resposta =
      Pergunta ? ui::MessageDlg(Texto("IDS_0"), ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) : Retorno;
  if (resposta != ui::mrYes) return;
  MainTable = MTable;
  ComMensagemConcorrencia([this] { ExcluiDaTabela(*MainTable, OnCommit, [this] { Cancela(); }); });
}

void TF_DetailGrid5::ConsultaRegistro(db::TQuery* MTable) {
  MainTable = MTable;
  const bool grava = B_Grava->Enabled(), novo = B_Novo->Enabled();
  const bool grava1 = Grava1->Enabled(), novo1 = Novo1->Enabled();
  B_Grava->SetEnabled(false);
  B_Novo->SetEnabled(false);
  Grava1->SetEnabled(false);
  Novo1->SetEnabled(false);
  auto devolve = [&] {
    B_Grava->SetEnabled(grava);
    B_Novo->SetEnabled(novo);
    Grava1->SetEnabled(grava1);
    Novo1->SetEnabled(novo1);
  };
  try {
    ShowModal();
  } catch (...) {
    devolve();
    throw;
  }
  devolve();
}

// ---- Operations ----------------------------------------------------------------------

void TF_DetailGrid5::ExecutaOnExit() {
  ui::TWinControl* ativo = ActiveControl();
  auto* edit = dynamic_cast<ui::TDBEdit*>(ativo);
  rtl::TNotifyEvent saida;
  if (edit != nullptr) {
    saida = edit->OnExit;
    edit->OnExit = nullptr;
  }
  auto devolve = [&] {
    if (edit != nullptr) edit->OnExit = saida;
    if (ativo != nullptr && ativo->CanFocus() && ActiveControl() != ativo) SetActiveControl(ativo);
  };
  try {
    SetActiveControl(nullptr);  // the control gives its value to its field
    if (ativo != nullptr && ActiveControl() == ativo) rtl::Abort();  // the field refused it (already shown)
    if (saida) saida(edit);
  } catch (...) {
    devolve();
    throw;
  }
  devolve();
}

void TF_DetailGrid5::CliqueTitulo(rtl::TObject* /*Sender*/, ui::TColumn* Column) {
  if (Column == nullptr || Column->Grid() == nullptr) return;
  auto* query = dynamic_cast<db::TQuery*>(Column->Grid()->DataSet());
  if (query == nullptr) return;
  OrdenaPorMarcador(*query, Column->FieldName(), "", TMarcaWhere::QuandoSemOrderBy);
}

// ---- Handlers -----------------------------------------------------------------------------

void TF_DetailGrid5::FormCreate(rtl::TObject* /*Sender*/) {
  OnCommit = [this](int operacao) { OnCommitPadrao(operacao); };
  OnCancel = [this] { OnCancelPadrao(); };
  FirstTabField = ActiveControl();
}

void TF_DetailGrid5::FormShow(rtl::TObject* /*Sender*/) {
  if (FirstTabField != nullptr && FirstTabField->CanFocus()) FirstTabField->SetFocus();
}

void TF_DetailGrid5::FormClose(rtl::TObject* /*Sender*/, ui::TCloseAction& Action) {
  if (MainTable == nullptr || NO_Update) return;
  if (MainTable->State() == db::dsEdit || MainTable->State() == db::dsInsert) ExecutaOnExit();
  if (!MainTable->CachedUpdates()) return;
  if (!MainTable->UpdatesPending() && !RegistroAlterado(MainTable)) return;
  switch (ui::MessageDlg(Texto("IDS_1"), ui::TMsgDlgType::mtConfirmation, ui::mbYesNoCancel)) {
    case ui::mrYes: Grava(); break;
    case ui::mrNo: Cancela(); break;
    default: Action = ui::TCloseAction::caNone; break;
  }
}

void TF_DetailGrid5::B_NovoClick(rtl::TObject* Sender) {
  ExecutaOnExit();
  Grava();
  Novo();
  if (OnShow) OnShow(Sender);
}

void TF_DetailGrid5::B_GravaClick(rtl::TObject* /*Sender*/) {
  ExecutaOnExit();
  Grava();
  Close();
}
