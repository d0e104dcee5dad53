#include "framework/C_DetailGrid2.h"

#include "framework/C_Bases.h"
#include "framework/U_Datamodule_Library.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/silang.h"

namespace {

const char* const kExcluir = "Deseja excluir registro?";
const char* const kGravar = "Dados alterados. Deseja gravar o registro?";

ui::TSpeedButton* Botao(TF_DetailGrid2* f, ui::TWinControl* parent, const char* name, const char* caption,
                        const char* hint, void (TF_DetailGrid2::*click)(rtl::TObject*)) {
  auto* b = ui::New<ui::TSpeedButton>(f, name, parent);
  b->SetCaption(caption);
  b->SetHint(hint);
  b->SetShowHint(true);
  b->OnClick = ui::Bind(f, click);
  return b;
}

ui::TMenuItem* Item(TF_DetailGrid2* f, ui::TPopupMenu* menu, const char* name, const char* caption,
                    const char* shortcut) {
  auto* i = ui::New<ui::TMenuItem>(f, name);
  i->SetCaption(caption);
  i->SetShortCut(ui::TextToShortCut(shortcut));
  menu->Items()->Add(i);
  return i;
}

}  // namespace

TF_DetailGrid2::TF_DetailGrid2(rtl::TComponent* AOwner) : ui::TForm(AOwner) {
  SetName("F_DetailGrid2");
  SetKeyPreview(true);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBorderIcons(ui::biSystemMenu | ui::biMinimize);

  ToolBar1 = ui::New<ui::TPanel>(this, "ToolBar1", this);
  ToolBar1->SetCaption("");
  B_Novo = Botao(this, ToolBar1, "B_Novo", "&Novo", "Grava e insere um novo registro", &TF_DetailGrid2::B_NovoClick);
  B_Grava = Botao(this, ToolBar1, "B_Grava", "&Grava", "Grava e fecha a tela", &TF_DetailGrid2::B_GravaClick);
  B_Sair = Botao(this, ToolBar1, "B_Sair", "&Sair", "Fechar a tela", &TF_DetailGrid2::B_SairClick);

  PopupMenu1 = ui::New<ui::TPopupMenu>(this, "PopupMenu1");
  Novo1 = Item(this, PopupMenu1, "Novo1", "&Novo", "Ins");
  Grava1 = Item(this, PopupMenu1, "Grava1", "&Grava", "Ctrl+S");
  Sair1 = Item(this, PopupMenu1, "Sair1", "&Sair", "Esc");
  Novo1->OnClick = ui::Bind(this, &TF_DetailGrid2::Novo1Click);
  Grava1->OnClick = ui::Bind(this, &TF_DetailGrid2::Grava1Click);
  Sair1->OnClick = ui::Bind(this, &TF_DetailGrid2::Sair1Click);
  SetPopupMenu(PopupMenu1);

  PopupMenu2 = ui::New<ui::TPopupMenu>(this, "PopupMenu2");
  Adiciona1 = Item(this, PopupMenu2, "Adiciona1", "&Adiciona", "Ins");
  Modifica1 = Item(this, PopupMenu2, "Modifica1", "&Modifica", "Alt+Enter");
  Exclui1 = Item(this, PopupMenu2, "Exclui1", "&Exclui", "Ctrl+Del");

  siLang_F_DetailGrid2 = ui::New<ui::TsiLang>(this, "siLang_F_DetailGrid2");
  siLang_F_DetailGrid2->AddString("IDS_0", {kExcluir, "¿Desea borrar el registro?", "Delete the record?"});
  siLang_F_DetailGrid2->AddString("IDS_1", {kGravar, "¿Desea grabar el registro?", "Save the record?"});
  if (DataModule_Library != nullptr) siLang_F_DetailGrid2->SetLangDispatcher(DataModule_Library->siLangDispatcher_Main);

  OnCreate = ui::Bind(this, &TF_DetailGrid2::FormCreate);
  OnShow = ui::Bind(this, &TF_DetailGrid2::FormShow);
  OnActivate = ui::Bind(this, &TF_DetailGrid2::FormActivate);
  OnClose = ui::Bind(this, &TF_DetailGrid2::FormClose);
  OnKeyPress = ui::Bind(this, &TF_DetailGrid2::FormKeyPress);
}

// ---- Entry operations --------------------------------------------------------------

void TF_DetailGrid2::LeDireitos() {
  const TDireitosTela d = LeDireitosTela();
  NO_Insert = d.NO_Insert;
  NO_Update = d.NO_Update;
  NO_Delete = d.NO_Delete;
}

void TF_DetailGrid2::CancelaEdicao() {
  if (MainTable == nullptr || !MainTable->Active()) return;
  if (MainTable->State() == db::dsEdit || MainTable->State() == db::dsInsert) MainTable->Cancel();
}

void TF_DetailGrid2::NovoRegistro(db::TQuery* MTable) {
  LeDireitos();
  if (NO_Insert) throw rtl::Exception(MSG_SEM_DIREITO_INCLUIR);
  DesfazVisaoSomenteLeitura(*this, SavedObjects, SavedObjectsCount);
  MainTable = MTable;
  SaveObjectsNow = false;
  Novo();
  try {
    ShowModal();
  } catch (...) {
    CancelaEdicao();
    throw;
  }
  CancelaEdicao();
}

void TF_DetailGrid2::AlteraRegistro(db::TQuery* MTable) {
  MainTable = MTable;
  LeDireitos();
  if (!OnShow) OnShow = SavedObjects[0].OnShow;
  SaveObjectsNow = NO_Update;
  Altera();
  try {
    ShowModal();
  } catch (...) {
    CancelaEdicao();
    throw;
  }
  CancelaEdicao();
}

void TF_DetailGrid2::ExcluiRegistro(db::TQuery* MTable) {
  LeDireitos();
  if (NO_Delete) throw rtl::Exception(MSG_SEM_DIREITO_EXCLUIR);
  if (ui::MessageDlg(kExcluir, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
  MainTable = MTable;
  ExcluiDaTabela(*MainTable, OnCommit, [this] { Cancela(); });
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

void TF_DetailGrid2::Novo() { MainTable->Insert(); }

void TF_DetailGrid2::Altera() { MainTable->Edit(); }

void TF_DetailGrid2::Cancela() { MainTable->CancelUpdates(); }

void TF_DetailGrid2::Grava() {
  ExecutaOnExit();
  VerificaDireitoGravacao(*MainTable, NO_Insert, NO_Update);
  GravaTabela(*MainTable, OnCommit, [this] { Altera(); });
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

void TF_DetailGrid2::OnCommitPadrao(int /*Operacao*/) {}

void TF_DetailGrid2::OnCancelPadrao() {}

void TF_DetailGrid2::FormShow(rtl::TObject* /*Sender*/) {
  try {
    if (FirstTabField != nullptr && FirstTabField->Enabled() && FirstTabField->CanFocus()) FirstTabField->SetFocus();
  } catch (const rtl::Exception&) {
  }
}

void TF_DetailGrid2::FormActivate(rtl::TObject* /*Sender*/) {
  if (!SaveObjectsNow) return;
  Show();
  TomaVisaoSomenteLeitura(*this, SavedObjects, SavedObjectsCount, B_Sair, Sair1);
  SaveObjectsNow = false;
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

void TF_DetailGrid2::FormKeyPress(rtl::TObject* /*Sender*/, rtl::Char& Key) { EnterEditor(*this, Key); }

void TF_DetailGrid2::B_NovoClick(rtl::TObject* Sender) {
  Grava();
  Novo();
  if (OnShow) OnShow(Sender);
}

void TF_DetailGrid2::B_GravaClick(rtl::TObject* /*Sender*/) {
  Grava();
  Close();
}

void TF_DetailGrid2::B_SairClick(rtl::TObject* /*Sender*/) { Close(); }

void TF_DetailGrid2::Novo1Click(rtl::TObject* /*Sender*/) { ClicaBotao(B_Novo); }

void TF_DetailGrid2::Grava1Click(rtl::TObject* /*Sender*/) { ClicaBotao(B_Grava); }

void TF_DetailGrid2::Sair1Click(rtl::TObject* /*Sender*/) { ClicaBotao(B_Sair); }
