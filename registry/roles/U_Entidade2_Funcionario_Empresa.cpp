/*
 * Links one company to an employee or third person through a small form over a cached query.
 * PreparaDetalhe stores the owner and opens the query, the user types or searches a company code,
 * and a label follows it with the company's name. GravaDados gives the row its key, applies it and
 * refreshes the grid of the caller named by Entidade. PreparaDetalhe has to run before the form is
 * shown, since new rows take their owner from it.
 */
#include "registry/roles/U_Entidade2_Funcionario_Empresa.h"

#include "framework/C_Bases.h"
#include "framework/C_Pesquisa.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/U_Concorrencia.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/roles/U_Entidade2_Pessoal.h"

TF_Entidade2_Funcionario_Empresa* F_Entidade2_Funcionario_Empresa = nullptr;

TF_Entidade2_Funcionario_Empresa::TF_Entidade2_Funcionario_Empresa(rtl::TComponent* AOwner)
    : TF_DetailGrid2(AOwner) {
  SetName("F_Entidade2_Funcionario_Empresa");
  SetCaption("Detalhes Empresa");
  SetBounds(0, 0, 460, 160);
  qryEmpresa = framework::Consulta(
      this, "qryEmpresa",
      {"SELECT SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_EMPRESA, CODIGO_FUNCIONARIO",
       "  FROM QUELM_RH.FUNCIONARIO_EMPRESA WHERE CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO",
       "   AND SEQUENCIAL_FUNCIONARIO_EMPRESA = :SEQUENCIAL_FUNCIONARIO_EMPRESA"});
  qryEmpresa->SetCachedUpdates(true);
  // The key is among the updated columns because GravaDados assigns a fresh number in edit mode
  // too. The WHERE uses the OLD_ value, which still finds the stored row.
  usqlEmpresa = framework::Atualizacao(
      this, "usqlEmpresa",
      {"UPDATE QUELM_RH.FUNCIONARIO_EMPRESA SET SEQUENCIAL_FUNCIONARIO_EMPRESA = :SEQUENCIAL_FUNCIONARIO_EMPRESA,",
       "       CODIGO_EMPRESA = :CODIGO_EMPRESA, CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO",
       " WHERE SEQUENCIAL_FUNCIONARIO_EMPRESA = :OLD_SEQUENCIAL_FUNCIONARIO_EMPRESA"},
      {"INSERT INTO QUELM_RH.FUNCIONARIO_EMPRESA (SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_EMPRESA, CODIGO_FUNCIONARIO)",
       "VALUES (:SEQUENCIAL_FUNCIONARIO_EMPRESA, :CODIGO_EMPRESA, :CODIGO_FUNCIONARIO)"},
      {"DELETE FROM QUELM_RH.FUNCIONARIO_EMPRESA",
       " WHERE SEQUENCIAL_FUNCIONARIO_EMPRESA = :OLD_SEQUENCIAL_FUNCIONARIO_EMPRESA"});
  qryEmpresa->SetUpdateObject(usqlEmpresa);
  dsEmpresa = framework::Fonte(this, "dsEmpresa", qryEmpresa);
  // Typing alone does not start an edit; the row must already be in insert or edit mode, or the
  // company search must start it.
  dsEmpresa->AutoEdit = false;
  // Each opening draws another number from the sequence, so GravaDados opens it once per save and
  // closes it again.
  qryProxIdEmpresa = framework::Consulta(this, "qryProxIdEmpresa",
                                         {"SELECT QUELM_RH.SQ_FUNCIONARIO_EMPRESA.NEXTVAL RESULT FROM DUAL"});
  qryEmpresa->OnNewRecord = [this](db::TDataSet* d) {
    d->FieldByName("CODIGO_FUNCIONARIO")->SetAsInteger(codigoFuncionario_);
  };
  // A violation of this constraint is shown as "company already registered"; other errors keep the
  // database's own text. Aborting stops the apply, and the catch in GravaDados then reopens the
  // row for editing.
  qryEmpresa->OnUpdateError = [](db::TDataSet*, db::EDatabaseError& E, db::TUpdateKind, db::TUpdateAction& acao) {
    const std::string texto = E.Message.find("QUELM_RH.RH0586_0008") != std::string::npos
                                  ? "Esta empresa já está cadastrada."
                                  : E.Message;
    ui::Application->MessageBox(TextoGravacao(E, texto), "Mensagem", ui::MB_OK | ui::MB_ICONWARNING);
    acao = db::uaAbort;
  };
  framework::Rotulo(this, this, "lblEmpresa", "Empresa")->SetBounds(8, 48, 60, 13);
  dbeEmpresa = framework::EditCampo(this, this, "dbeEmpresa", dsEmpresa, "CODIGO_EMPRESA");
  dbeEmpresa->SetBounds(70, 44, 70, 21);
  dbeEmpresa->OnExit = ui::Bind(this, &TF_Entidade2_Funcionario_Empresa::dbeEmpresaExit);
  sbPesquisaEmpresa = framework::Botao(this, this, "sbPesquisaEmpresa", "...");
  sbPesquisaEmpresa->SetBounds(142, 43, 23, 22);
  sbPesquisaEmpresa->OnClick = ui::Bind(this, &TF_Entidade2_Funcionario_Empresa::sbPesquisaEmpresaClick);
  dbeEmpresa->OnKeyDown = [this](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
    if (Key == ui::VK_F3) sbPesquisaEmpresa->Click();
  };
  lbEmpresa = framework::Rotulo(this, this, "lbEmpresa", "");
  lbEmpresa->SetBounds(170, 48, 280, 13);
  // Runs on field changes and on moves between records, so the save button and the company name
  // follow the row without the user leaving the edit.
  dsEmpresa->OnDataChange = [this](rtl::TObject*, db::TField*) {
    B_Grava->SetEnabled(Editando());
    dbeEmpresaExit(nullptr);
  };
  B_Novo->OnClick = [this](rtl::TObject*) {
    // GravaDados throws when it fails, so the pending row is replaced by a new one only once it
    // has been saved.
    if (Editando() && !GravaDados()) return;
    PreparaDetalhe(codigoFuncionario_, -1, true);
  };
  B_Grava->OnClick = [this](rtl::TObject*) {
    if (GravaDados()) SetModalResult(ui::mrOk);
  };
  B_Sair->OnClick = [this](rtl::TObject*) { SetModalResult(ui::mrCancel); };
  OnCloseQuery = [this](rtl::TObject*, bool& CanClose) {
    // Without an edit in progress the answer stays "no" and the form closes unasked. "Cancel"
    // holds it open, and "yes" closes it only if the save goes through.
    int resposta = ui::IDNO;
    if (Editando())
      resposta = ui::Application->MessageBox("Deseja gravar os dados?", "Mensagem",
                                             ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
    bool gravou = true;
    if (resposta == ui::IDYES) gravou = GravaDados();
    CanClose = resposta != ui::IDCANCEL && gravou;
  };
  OnClose = [this](rtl::TObject*, ui::TCloseAction&) { qryEmpresa->Close(); };
}

TF_Entidade2_Funcionario_Empresa::~TF_Entidade2_Funcionario_Empresa() {
  if (F_Entidade2_Funcionario_Empresa == this) F_Entidade2_Funcionario_Empresa = nullptr;
}

bool TF_Entidade2_Funcionario_Empresa::Editando() const {
  return qryEmpresa->Active() && (qryEmpresa->State() == db::dsEdit || qryEmpresa->State() == db::dsInsert);
}

// The owner must be stored before Insert, because OnNewRecord copies it into the row. Both
// parameters must match for an existing row to be found.
void TF_Entidade2_Funcionario_Empresa::PreparaDetalhe(int CFunc, int CSeq, bool Insere) {
  codigoFuncionario_ = CFunc;
  sequencial_ = CSeq;
  qryEmpresa->Close();
  qryEmpresa->ParamByName("CODIGO_FUNCIONARIO")->SetAsInteger(CFunc);
  qryEmpresa->ParamByName("SEQUENCIAL_FUNCIONARIO_EMPRESA")->SetAsInteger(CSeq);
  qryEmpresa->Open();
  if (Insere) qryEmpresa->Insert();
}

void TF_Entidade2_Funcionario_Empresa::sbPesquisaEmpresaClick(rtl::TObject*) {
  if (dbeEmpresa->CanFocus()) dbeEmpresa->SetFocus();
  if (F_PesquisaGlobal == nullptr) return;
  F_PesquisaGlobal->Query->SetSQL({"SELECT Razao_Social \"Razão Social\", Codigo_Empresa \"Código\"",
                                   "  FROM QUELM_FIS.Empresa WHERE " + PesquisaPalavra("Razao_Social")});
  // The code is the second column of the list; the first is the name being searched.
  F_PesquisaGlobal->ResultField = 2;
  F_PesquisaGlobal->WordSearch = true;
  const rtl::Variant v = F_PesquisaGlobal->Open();
  if (rtl::VarIsNull(v) || rtl::VarIsEmpty(v)) return;
  // A choice made while viewing starts the edit here, as AutoEdit is off and the field could not
  // be set otherwise.
  if (!Editando()) qryEmpresa->Edit();
  qryEmpresa->FieldByName("CODIGO_EMPRESA")->SetAsInteger(static_cast<int>(v.AsFloat()));
  dbeEmpresaExit(nullptr);
}

void TF_Entidade2_Funcionario_Empresa::dbeEmpresaExit(rtl::TObject*) {
  // The label is emptied first, so a closed query or an empty code does not leave the previous
  // company's name on screen.
  lbEmpresa->SetCaption("");
  if (!qryEmpresa->Active() || qryEmpresa->FieldByName("CODIGO_EMPRESA")->IsNull()) return;
  lbEmpresa->SetCaption(rtl::VarToStr(PegaCampo("QUELM_FIS.EMPRESA", "Razao_Social", "Codigo_Empresa", "",
                                                qryEmpresa->FieldByName("CODIGO_EMPRESA")->Value())));
}

// Works in two stages, the key first and the write second, and ends by refreshing the caller. It
// returns true or throws. A retry after a failed write draws another number, so the keys may have
// gaps.
bool TF_Entidade2_Funcionario_Empresa::GravaDados() {
  // The key is taken only now, so a cancelled form uses up no number.
  qryProxIdEmpresa->Open();
  try {
    if (Editando())
      qryEmpresa->FieldByName("SEQUENCIAL_FUNCIONARIO_EMPRESA")
          ->SetAsInteger(qryProxIdEmpresa->FieldByName("RESULT")->AsInteger());
  } catch (...) {
    // The sequence query is closed on failure as well; left open, it would hand the next save the
    // same number instead of a new one.
    qryProxIdEmpresa->Close();
    throw;
  }
  qryProxIdEmpresa->Close();
  try {
    TGravacaoEditor gravacao(*qryEmpresa->Database());
    qryEmpresa->ApplyUpdates();
    gravacao.Commit();
  } catch (...) {
    // After a failed write the row returns to edit mode, which keeps what was typed and lets the
    // user pick another company.
    if (qryEmpresa->Active() && !qryEmpresa->IsEmpty() && !Editando()) qryEmpresa->Edit();
    throw;
  }
  // The cache is cleared only after success, so the row is not sent twice; the key is then read
  // from the row for the caller's grid.
  qryEmpresa->CommitUpdates();
  const int sequencial = qryEmpresa->FieldByName("SEQUENCIAL_FUNCIONARIO_EMPRESA")->AsInteger();
  if (IChamadorPessoal* chamador = ChamadorPessoal(Entidade)) chamador->AtualizaGridEmpresa(sequencial);
  return true;
}
