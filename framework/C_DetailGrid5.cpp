#include "framework/C_DetailGrid5.h"

#include "framework/C_Bases.h"
#include "framework/U_Datamodule_Library.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/silang.h"

namespace {

const char* const kExcluir = "Deseja excluir registro?";
const char* const kGravar = "Dados alterados. Deseja gravar o registro?";

ui::TSpeedButton* Botao(TF_DetailGrid5* f, ui::TWinControl* parent, const char* name, const char* caption,
                        const char* hint, void (TF_DetailGrid5::*click)(rtl::TObject*)) {
  auto* b = ui::New<ui::TSpeedButton>(f, name, parent);
  b->SetCaption(caption);
  b->SetHint(hint);
  b->SetShowHint(true);
  b->OnClick = ui::Bind(f, click);
  return b;
}

ui::TMenuItem* Item(TF_DetailGrid5* f, ui::TPopupMenu* menu, const char* name, const char* caption,
                    const char* shortcut) {
  auto* i = ui::New<ui::TMenuItem>(f, name);
  i->SetCaption(caption);
  i->SetShortCut(ui::TextToShortCut(shortcut));
  menu->Items()->Add(i);
  return i;
}

}  // namespace

TF_DetailGrid5::TF_DetailGrid5(rtl::TComponent* AOwner) : ui::TForm(AOwner) {
  SetName("F_DetailGrid5");
  SetKeyPreview(true);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBorderIcons(ui::biSystemMenu | ui::biMinimize);
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);

  ToolBar1 = ui::New<ui::TPanel>(this, "ToolBar1", this);
  ToolBar1->SetCaption("");
  B_Novo = Botao(this, ToolBar1, "B_Novo", "&Novo", "Gravar e inserir um registro", &TF_DetailGrid5::B_NovoClick);
  B_Grava = Botao(this, ToolBar1, "B_Grava", "&Grava", "Gravar e fechar a tela", &TF_DetailGrid5::B_GravaClick);
  B_Sair = Botao(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela", &TF_DetailGrid5::B_SairClick);

  PopupMenu1 = ui::New<ui::TPopupMenu>(this, "PopupMenu1");
  Novo1 = Item(this, PopupMenu1, "Novo1", "&Novo", "Ins");
  Grava1 = Item(this, PopupMenu1, "Grava1", "&Grava", "Ctrl+S");
  Sair1 = Item(this, PopupMenu1, "Sair1", "&Sair", "Esc");
  Novo1->OnClick = ui::Bind(this, &TF_DetailGrid5::Novo1Click);
  Grava1->OnClick = ui::Bind(this, &TF_DetailGrid5::Grava1Click);
  Sair1->OnClick = ui::Bind(this, &TF_DetailGrid5::Sair1Click);
  SetPopupMenu(PopupMenu1);

  PopupMenu2 = ui::New<ui::TPopupMenu>(this, "PopupMenu2");
  Adiciona1 = Item(this, PopupMenu2, "Adiciona1", "&Adiciona", "Ins");
  Modifica1 = Item(this, PopupMenu2, "Modifica1", "&Modifica", "Enter");
  Exclui1 = Item(this, PopupMenu2, "Exclui1", "&Exclui", "Ctrl+Del");

  siLang_F_DetailGrid5 = ui::New<ui::TsiLang>(this, "siLang_F_DetailGrid5");
  siLang_F_DetailGrid5->AddString("IDS_0", {kExcluir, "¿Desea borrar el registro?", "Delete the record?"});
  siLang_F_DetailGrid5->AddString("IDS_1", {kGravar, "¿Desea grabar el registro?", "Save the record?"});
  if (DataModule_Library != nullptr) siLang_F_DetailGrid5->SetLangDispatcher(DataModule_Library->siLangDispatcher_Main);

  OnCreate = ui::Bind(this, &TF_DetailGrid5::FormCreate);
  OnShow = ui::Bind(this, &TF_DetailGrid5::FormShow);
  OnActivate = ui::Bind(this, &TF_DetailGrid5::FormActivate);
  OnClose = ui::Bind(this, &TF_DetailGrid5::FormClose);
  OnKeyPress = ui::Bind(this, &TF_DetailGrid5::FormKeyPress);
}

// ---- Entry operations --------------------------------------------------------------

std::string TF_DetailGrid5::Texto(const char* id) const { return siLang_F_DetailGrid5->GetTextOrDefault(id); }

void TF_DetailGrid5::LeDireitos() {
  const TDireitosTela d = LeDireitosTela();
  NO_Insert = d.NO_Insert;
  NO_Update = d.NO_Update;
  NO_Delete = d.NO_Delete;
}

void TF_DetailGrid5::CancelaEdicao() {
  if (MainTable == nullptr || !MainTable->Active()) return;
  if (MainTable->State() == db::dsEdit || MainTable->State() == db::dsInsert) MainTable->Cancel();
}

void TF_DetailGrid5::NovoRegistro(db::TQuery* MTable) {
  MainTable = MTable;
  LeDireitos();
  if (NO_Insert) throw rtl::Exception(MSG_SEM_DIREITO_INCLUIR);
  DesfazVisaoSomenteLeitura(*this, SavedObjects, SavedObjectsCount);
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

void TF_DetailGrid5::AlteraRegistro(db::TQuery* MTable) {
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

void TF_DetailGrid5::ExcluiRegistro(db::TQuery* MTable, bool Pergunta, int Retorno) {
  LeDireitos();
  if (NO_Delete) throw rtl::Exception(MSG_SEM_DIREITO_EXCLUIR);
  const int resposta =
      Pergunta ? ui::MessageDlg(Texto("IDS_0"), ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) : Retorno;
  if (resposta != ui::mrYes) return;
  MainTable = MTable;
  ExcluiDaTabela(*MainTable, OnCommit, [this] { Cancela(); });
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

void TF_DetailGrid5::Novo() { MainTable->Insert(); }

void TF_DetailGrid5::Altera() { MainTable->Edit(); }

void TF_DetailGrid5::Cancela() { MainTable->CancelUpdates(); }

void TF_DetailGrid5::Grava() {
  VerificaDireitoGravacao(*MainTable, NO_Insert, NO_Update);
  GravaTabela(*MainTable, OnCommit, [this] { Altera(); });
}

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

void TF_DetailGrid5::OnCommitPadrao(int /*Operacao*/) {}

void TF_DetailGrid5::OnCancelPadrao() {}

void TF_DetailGrid5::FormShow(rtl::TObject* /*Sender*/) {
  if (FirstTabField != nullptr && FirstTabField->CanFocus()) FirstTabField->SetFocus();
}

void TF_DetailGrid5::FormActivate(rtl::TObject* /*Sender*/) {
  if (!SaveObjectsNow) return;
  Show();
  TomaVisaoSomenteLeitura(*this, SavedObjects, SavedObjectsCount, B_Sair, Sair1);
  SaveObjectsNow = false;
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

void TF_DetailGrid5::FormKeyPress(rtl::TObject* /*Sender*/, rtl::Char& Key) { EnterEditor(*this, Key); }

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

void TF_DetailGrid5::B_SairClick(rtl::TObject* /*Sender*/) { Close(); }

void TF_DetailGrid5::Novo1Click(rtl::TObject* /*Sender*/) { ClicaBotao(B_Novo); }

void TF_DetailGrid5::Grava1Click(rtl::TObject* /*Sender*/) { ClicaBotao(B_Grava); }

void TF_DetailGrid5::Sair1Click(rtl::TObject* /*Sender*/) { ClicaBotao(B_Sair); }
