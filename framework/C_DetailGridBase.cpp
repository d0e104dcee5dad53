#include "framework/C_DetailGridBase.h"

#include "framework/U_Concorrencia.h"
#include "framework/U_Construcao.h"
#include "framework/U_Datamodule_Library.h"
#include "platform/db/dbtables.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/silang.h"

const char* const TF_DetailGridBase::kExcluir = "Deseja excluir registro?";
const char* const TF_DetailGridBase::kGravar = "Dados alterados. Deseja gravar o registro?";

TF_DetailGridBase::TF_DetailGridBase(rtl::TComponent* AOwner, const TVariante& variante) : ui::TForm(AOwner) {
  SetName(variante.nome);
  SetKeyPreview(true);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBorderIcons(ui::biSystemMenu | ui::biMinimize);

  ToolBar1 = ui::New<ui::TPanel>(this, "ToolBar1", this);
  ToolBar1->SetCaption("");
  B_Novo = framework::Botao(this, ToolBar1, "B_Novo", "&Novo", variante.dicaNovo);
  B_Grava = framework::Botao(this, ToolBar1, "B_Grava", "&Grava", variante.dicaGrava);
  B_Sair = framework::Botao(this, ToolBar1, "B_Sair", "&Sair", variante.dicaSair);
  B_Sair->OnClick = ui::Bind(this, &TF_DetailGridBase::B_SairClick);

  PopupMenu1 = ui::New<ui::TPopupMenu>(this, "PopupMenu1");
  Novo1 = framework::Item(this, PopupMenu1, "Novo1", "&Novo", "Ins");
  Grava1 = framework::Item(this, PopupMenu1, "Grava1", "&Grava", "Ctrl+S");
  Sair1 = framework::Item(this, PopupMenu1, "Sair1", "&Sair", "Esc");
  Novo1->OnClick = ui::Bind(this, &TF_DetailGridBase::Novo1Click);
  Grava1->OnClick = ui::Bind(this, &TF_DetailGridBase::Grava1Click);
  Sair1->OnClick = ui::Bind(this, &TF_DetailGridBase::Sair1Click);
  SetPopupMenu(PopupMenu1);

  PopupMenu2 = ui::New<ui::TPopupMenu>(this, "PopupMenu2");
  Adiciona1 = framework::Item(this, PopupMenu2, "Adiciona1", "&Adiciona", "Ins");
  Modifica1 = framework::Item(this, PopupMenu2, "Modifica1", "&Modifica", variante.atalhoModifica);
  Exclui1 = framework::Item(this, PopupMenu2, "Exclui1", "&Exclui", "Ctrl+Del");

  OnActivate = ui::Bind(this, &TF_DetailGridBase::FormActivate);
  OnKeyPress = ui::Bind(this, &TF_DetailGridBase::FormKeyPress);
}

ui::TsiLang* TF_DetailGridBase::CriaTraducoes(const char* nome) {
  auto* traducoes = ui::New<ui::TsiLang>(this, nome);
  traducoes->AddString("IDS_0", {kExcluir, "¿Desea borrar el registro?", "Delete the record?"});
  traducoes->AddString("IDS_1", {kGravar, "¿Desea grabar el registro?", "Save the record?"});
  AdicionaTextosConcorrencia(*traducoes);
  traducoes_ = traducoes;
  if (DataModule_Library != nullptr) traducoes->SetLangDispatcher(DataModule_Library->siLangDispatcher_Main);
  return traducoes;
}

// ---- Entry operations --------------------------------------------------------------

void TF_DetailGridBase::LeDireitos() {
  LeDireitosTela(NO_Insert, NO_Update, NO_Delete);
}

void TF_DetailGridBase::MostraEditando() {
  auto cancelaEdicao = [this] {
    if (MainTable == nullptr || !MainTable->Active()) return;
    if (MainTable->State() == db::dsEdit || MainTable->State() == db::dsInsert) MainTable->Cancel();
  };
  try {
    ShowModal();
  } catch (...) {
    cancelaEdicao();
    throw;
  }
  cancelaEdicao();
}

void TF_DetailGridBase::InsereEMostra() {
  DesfazVisaoSomenteLeitura(*this, SavedObjects, SavedObjectsCount);
  SaveObjectsNow = false;
  Novo();
  MostraEditando();
}

void TF_DetailGridBase::AlteraRegistro(db::TQuery* MTable) {
  MainTable = MTable;
  LeDireitos();
  if (!OnShow) OnShow = SavedObjects[0].OnShow;
  SaveObjectsNow = NO_Update;
  Altera();
  MostraEditando();
}

// ---- Operations ----------------------------------------------------------------------

void TF_DetailGridBase::Novo() { MainTable->Insert(); }

void TF_DetailGridBase::Altera() { MainTable->Edit(); }

void TF_DetailGridBase::Cancela() { MainTable->CancelUpdates(); }

void TF_DetailGridBase::Grava() {
  VerificaDireitoGravacao(*MainTable, NO_Insert, NO_Update);
  ComMensagemConcorrencia([this] { GravaTabela(*MainTable, OnCommit, [this] { Altera(); }); });
}

std::string TF_DetailGridBase::MensagemConcorrencia(const std::exception& e) const {
  return traducoes_ == nullptr ? std::string() : ::MensagemConcorrencia(*traducoes_, e);
}

void TF_DetailGridBase::ComMensagemConcorrencia(const std::function<void()>& gravacao) const {
  try {
    gravacao();
  } catch (const std::exception& e) {
    const std::string mensagem = MensagemConcorrencia(e);
    if (mensagem.empty()) throw;
    throw rtl::Exception(mensagem);
  }
}

// ---- Handlers -----------------------------------------------------------------------------

void TF_DetailGridBase::OnCommitPadrao(int /*Operacao*/) {}

void TF_DetailGridBase::OnCancelPadrao() {}

void TF_DetailGridBase::FormActivate(rtl::TObject* /*Sender*/) {
  if (!SaveObjectsNow) return;
  Show();
  TomaVisaoSomenteLeitura(*this, SavedObjects, SavedObjectsCount, B_Sair, Sair1);
  SaveObjectsNow = false;
}

void TF_DetailGridBase::FormKeyPress(rtl::TObject* /*Sender*/, rtl::Char& Key) { EnterEditor(*this, Key); }

void TF_DetailGridBase::B_SairClick(rtl::TObject* /*Sender*/) { Close(); }

void TF_DetailGridBase::Novo1Click(rtl::TObject* /*Sender*/) { ClicaBotao(B_Novo); }

void TF_DetailGridBase::Grava1Click(rtl::TObject* /*Sender*/) { ClicaBotao(B_Grava); }

void TF_DetailGridBase::Sair1Click(rtl::TObject* /*Sender*/) { ClicaBotao(B_Sair); }
