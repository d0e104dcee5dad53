/*
 * Lets the user pick one employee as the subordinate of another and stores the pair.
 * PreparaDetalhe has to run first: it fixes the superior and loads the rows. From then on the
 * state of qrySubordinado steers the form, because Editando reads it and the save button, the
 * question on closing and the new-record button follow that answer. The save paths all end in
 * GravaDados, which numbers the row, applies the cached change and refreshes the grid of the
 * employee form.
 */
#include "registry/roles/U_Entidade2_Funcionario_Subordinado.h"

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
#include "registry/roles/U_Entidade2_Funcionario.h"

TF_Entidade2_Funcionario_Subordinado* F_Entidade2_Funcionario_Subordinado = nullptr;

TF_Entidade2_Funcionario_Subordinado::TF_Entidade2_Funcionario_Subordinado(rtl::TComponent* AOwner)
    : TF_DetailGrid2(AOwner) {
  SetName("F_Entidade2_Funcionario_Subordinado");
  SetCaption("Subordinado");
  SetBounds(0, 0, 480, 180);
  // F is the superior and S the subordinate. The join drops a pair whose two employees belong to
  // different companies.
  qrySubordinado = framework::Consulta(
      this, "qrySubordinado",
      {"SELECT F.CODIGO_FUNCIONARIO, S.CODIGO_FUNCIONARIO CODIGO_SUBORDINADO, S.NOME NOME_SUBORDINADO,",
       "       S.USERNAME USERNAME_SUBORDINADO, FS.SEQUENCIAL_SUBORDINADO, FS.APROVACAO_TITULO",
       "  FROM QUELM_RH.FUNCIONARIO F, QUELM_RH.FUNCIONARIO S, QUELM_RH.FUNCIONARIO_SUBORDINADO FS",
       " WHERE F.CODIGO_FUNCIONARIO = FS.CODIGO_FUNCIONARIO AND F.CODIGO_EMPRESA = S.CODIGO_EMPRESA",
       "   AND S.CODIGO_FUNCIONARIO = FS.CODIGO_SUBORDINADO AND FS.CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO"});
  qrySubordinado->SetCachedUpdates(true);
  // GravaDados puts a new number into the row before applying it, so update and delete find the
  // stored row by its :OLD_ values.
  usqlSubordinado = framework::Atualizacao(
      this, "usqlSubordinado",
      {"UPDATE QUELM_RH.FUNCIONARIO_SUBORDINADO SET SEQUENCIAL_SUBORDINADO = :SEQUENCIAL_SUBORDINADO,",
       "       CODIGO_SUBORDINADO = :CODIGO_SUBORDINADO",
       " WHERE SEQUENCIAL_SUBORDINADO = :OLD_SEQUENCIAL_SUBORDINADO AND CODIGO_FUNCIONARIO = :OLD_CODIGO_FUNCIONARIO"},
      {"INSERT INTO QUELM_RH.FUNCIONARIO_SUBORDINADO (SEQUENCIAL_SUBORDINADO, CODIGO_FUNCIONARIO, CODIGO_SUBORDINADO,",
       "       APROVACAO_TITULO)",
       "VALUES (:SEQUENCIAL_SUBORDINADO, :CODIGO_FUNCIONARIO, :CODIGO_SUBORDINADO, :APROVACAO_TITULO)"},
      {"DELETE FROM QUELM_RH.FUNCIONARIO_SUBORDINADO",
       " WHERE SEQUENCIAL_SUBORDINADO = :OLD_SEQUENCIAL_SUBORDINADO AND CODIGO_FUNCIONARIO = :OLD_CODIGO_FUNCIONARIO"});
  qrySubordinado->SetUpdateObject(usqlSubordinado);
  dsSubordinado = framework::Fonte(this, "dsSubordinado", qrySubordinado);
  qryProxIdSubordinado =
      framework::Consulta(this, "qryProxIdSubordinado", {"SELECT QUELM_RH.SQ_SUBORDINADO.NEXTVAL RESULT FROM DUAL"});
  // A new row takes its superior from codigoFuncionario_, which is 0 until PreparaDetalhe has set
  // it.
  qrySubordinado->OnNewRecord = [this](db::TDataSet* d) {
    d->FieldByName("CODIGO_FUNCIONARIO")->SetAsInteger(codigoFuncionario_);
  };
  // A message that contains QUELM_RH.RH0487_0001 is replaced by the text for an existing
  // subordinate; other errors keep their own text. The user has then seen the message, so uaAbort
  // just ends the apply.
  qrySubordinado->OnUpdateError = [](db::TDataSet*, db::EDatabaseError& E, db::TUpdateKind, db::TUpdateAction& a) {
    const std::string texto = E.Message.find("QUELM_RH.RH0487_0001") != std::string::npos
                                  ? "Este subordinado já está cadastrado."
                                  : E.Message;
    ui::Application->MessageBox(TextoGravacao(E, texto), "Mensagem", ui::MB_OK | ui::MB_ICONWARNING);
    a = db::uaAbort;
  };
  framework::Rotulo(this, this, "lblSubordinado", "Subordinado")->SetBounds(8, 48, 70, 13);
  dbeSubordinado = framework::EditCampo(this, this, "dbeSubordinado", dsSubordinado, "CODIGO_SUBORDINADO");
  dbeSubordinado->SetMaxLength(10);
  dbeSubordinado->SetBounds(80, 44, 80, 21);
  dbeSubordinado->OnExit = ui::Bind(this, &TF_Entidade2_Funcionario_Subordinado::dbeSubordinadoExit);
  sbPesquisaFuncionario = framework::Botao(this, this, "sbPesquisaFuncionario", "...");
  sbPesquisaFuncionario->SetBounds(162, 43, 23, 22);
  sbPesquisaFuncionario->OnClick = [this](rtl::TObject*) {
    if (dbeSubordinado->CanFocus()) dbeSubordinado->SetFocus();
    if (F_PesquisaGlobal == nullptr) return;
    F_PesquisaGlobal->Query->SetSQL(
        {"SELECT Nome \"Nome\", Codigo_Funcionario \"Código\", Codigo_Empresa \"Empresa\" FROM QUELM_RH.Funcionario",
         " WHERE Codigo_Empresa IN (SELECT CODIGO_EMPRESA FROM QUELM_RH.FUNCIONARIO_EMPRESA)",
         "   AND " + PesquisaPalavra("Nome")});
    // Counts from 1: of Nome, Código and Empresa, 2 returns the employee code, which
    // CODIGO_SUBORDINADO takes below.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const rtl::Variant v = F_PesquisaGlobal->Open();
    if (rtl::VarIsNull(v) || rtl::VarIsEmpty(v)) return;
    // A field accepts a value only in edit or insert, so a row that is merely shown goes into edit
    // first.
    if (!Editando()) qrySubordinado->Edit();
    qrySubordinado->FieldByName("CODIGO_SUBORDINADO")->SetValue(v);
    dbeSubordinadoExit(nullptr);
  };
  lbSubordinado = framework::Rotulo(this, this, "lbSubordinado", "");
  lbSubordinado->SetBounds(190, 48, 280, 13);
  DBCheckBox1 = framework::CaixaCampo(this, this, "DBCheckBox1", "Aprovação Financeiro", dsSubordinado,
                                      "APROVACAO_TITULO");
  DBCheckBox1->SetBounds(80, 76, 200, 17);
  dsSubordinado->OnDataChange = [this](rtl::TObject*, db::TField*) {
    B_Grava->SetEnabled(Editando());
    dbeSubordinadoExit(nullptr);
  };
  OnShow = [this](rtl::TObject*) {
    // PreparaDetalhe with Insere leaves the query in insert before the form shows, so a new row
    // starts with the approval at 0. A form opened for reading is in browse state and is not
    // touched.
    if (Editando()) qrySubordinado->FieldByName("APROVACAO_TITULO")->SetAsInteger(0);
  };
  B_Novo->OnClick = [this](rtl::TObject*) {
    // GravaDados raises on failure, so a pending row that cannot be saved stops here and no new
    // one is inserted.
    if (Editando() && !GravaDados()) return;
    qrySubordinado->Insert();
  };
  B_Grava->OnClick = [this](rtl::TObject*) {
    if (GravaDados()) SetModalResult(ui::mrOk);
  };
  B_Sair->OnClick = [this](rtl::TObject*) { SetModalResult(ui::mrCancel); };
  OnCloseQuery = [this](rtl::TObject*, bool& CanClose) {
    // Stays IDNO with nothing pending, so the form closes without a question. Otherwise Yes closes
    // after the save, No closes without it and Cancel keeps the form open.
    int resposta = ui::IDNO;
    if (Editando())
      resposta = ui::Application->MessageBox("Deseja gravar os dados?", "Mensagem",
                                             ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
    bool gravou = true;
    if (resposta == ui::IDYES) gravou = GravaDados();
    CanClose = resposta != ui::IDCANCEL && gravou;
  };
  OnClose = [this](rtl::TObject*, ui::TCloseAction&) { qrySubordinado->Close(); };
}

TF_Entidade2_Funcionario_Subordinado::~TF_Entidade2_Funcionario_Subordinado() {
  // Another instance may have taken over the global pointer, so it is cleared only when it points
  // here.
  if (F_Entidade2_Funcionario_Subordinado == this) F_Entidade2_Funcionario_Subordinado = nullptr;
}

bool TF_Entidade2_Funcionario_Subordinado::Editando() const {
  return qrySubordinado->Active() &&
         (qrySubordinado->State() == db::dsEdit || qrySubordinado->State() == db::dsInsert);
}

void TF_Entidade2_Funcionario_Subordinado::PreparaDetalhe(int CFunc, bool Insere) {
  // Set before Insert below, because OnNewRecord copies it into the new row.
  codigoFuncionario_ = CFunc;
  qrySubordinado->Close();
  qrySubordinado->ParamByName("CODIGO_FUNCIONARIO")->SetAsInteger(CFunc);
  qrySubordinado->Open();
  if (Insere) qrySubordinado->Insert();
}

void TF_Entidade2_Funcionario_Subordinado::dbeSubordinadoExit(rtl::TObject*) {
  // Cleared first, so that an empty code or a closed query never leaves the previous name on
  // screen.
  lbSubordinado->SetCaption("");
  if (!qrySubordinado->Active() || rtl::Trim(qrySubordinado->FieldByName("CODIGO_SUBORDINADO")->AsString()).empty())
    return;
  lbSubordinado->SetCaption(rtl::VarToStr(
      PegaCampo("QUELM_RH.Funcionario", "Nome", "Codigo_Funcionario",
                "CODIGO_EMPRESA = " + rtl::FloatToStr(EmpresaAtual().AsFloat()),
                qrySubordinado->FieldByName("CODIGO_SUBORDINADO")->AsString())));
}

bool TF_Entidade2_Funcionario_Subordinado::GravaDados() {
  // Each open draws one number from the sequence. The query is closed on both paths, or the next
  // save would read the old number again.
  qryProxIdSubordinado->Open();
  try {
    if (Editando())
      qrySubordinado->FieldByName("SEQUENCIAL_SUBORDINADO")
          ->SetAsInteger(qryProxIdSubordinado->FieldByName("RESULT")->AsInteger());
  } catch (...) {
    qryProxIdSubordinado->Close();
    throw;
  }
  qryProxIdSubordinado->Close();
  try {
    TGravacaoEditor gravacao(*qrySubordinado->Database());
    qrySubordinado->ApplyUpdates();
    gravacao.Commit();
  } catch (...) {
    // After a failed apply the row goes back into edit, so Editando holds and the user can correct
    // it and save again.
    if (qrySubordinado->Active() && !qrySubordinado->IsEmpty() && !Editando()) qrySubordinado->Edit();
    throw;
  }
  // Only now is the cached change dropped; after a failure above it is still there for the retry.
  qrySubordinado->CommitUpdates();
  if (F_Entidade2_Funcionario != nullptr)
    F_Entidade2_Funcionario->AtualizaGridSubordinados(qrySubordinado->FieldByName("SEQUENCIAL_SUBORDINADO")->AsInteger());
  return true;
}
