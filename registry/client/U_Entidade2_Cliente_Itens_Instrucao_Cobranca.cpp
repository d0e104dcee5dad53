/*
 * Two modal editors work on one row of a billing-preference list through the data source their
 * caller passes in. A shared base saves the row, starts a new one and asks about unsaved data on
 * closing; the derived forms build the controls and look up the descriptions. Both searches end in
 * the form's own DBEdit3Exit, so a picked code and a typed one fill the dependent fields by the
 * same path. The dataset behind fonte_ is the state they share: whether it is in edit decides if
 * descriptions are written and if the closing question appears.
 */
#include "registry/client/U_Entidade2_Cliente_Itens_Instrucao_Cobranca.h"

#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Pesquisa.h"

using namespace registry::cliente;

// The handlers are bound here, but DBEdit3 and DBText1 are left to the derived constructors, which
// run afterwards. A new derived editor must create DBEdit3 before it is shown, since FormShow puts
// the focus there.
TEditorCobranca::TEditorCobranca(rtl::TComponent* AOwner, db::TDataSource* fonte)
    : TF_DetailGrid2(AOwner), fonte_(fonte) {
  SetClientWidth(460);
  SetClientHeight(150);
  B_Novo->OnClick = ui::Bind(this, &TEditorCobranca::B_NovoClick);
  B_Grava->OnClick = ui::Bind(this, &TEditorCobranca::B_GravaClick);
  B_Sair->OnClick = ui::Bind(this, &TEditorCobranca::B_SairClick);
  OnShow = ui::Bind(this, &TEditorCobranca::FormShow);
  OnCloseQuery = ui::Bind(this, &TEditorCobranca::FormCloseQuery);
}

void TEditorCobranca::FormShow(rtl::TObject*) { Foca(DBEdit3); }

bool TEditorCobranca::GravaLinha() {
  Grava();
  return true;
}

void TEditorCobranca::B_GravaClick(rtl::TObject*) {
  // mrOk is set after the save, so an exception from GravaLinha leaves the modal result untouched.
  GravaLinha();
  SetModalResult(ui::mrOk);
}

void TEditorCobranca::B_SairClick(rtl::TObject*) { SetModalResult(ui::mrCancel); }

void TEditorCobranca::B_NovoClick(rtl::TObject*) {
  // A row still in edit is saved first, so starting the next one does not depend on what Insert
  // does with pending data.
  if (EmEdicao(fonte_->DataSet())) GravaLinha();
  fonte_->DataSet()->Insert();
}

void TEditorCobranca::FormCloseQuery(rtl::TObject*, bool& CanClose) {
  if (!EmEdicao(fonte_->DataSet())) return;
  const int r =
      ui::Application->MessageBox("Deseja gravar os dados?", "Mensagem", ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
  if (r == ui::IDCANCEL) {
    CanClose = false;
    return;
  }
  // Answering No leaves CanClose as it was and neither posts nor cancels the row here.
  if (r != ui::IDYES) return;
  try {
    GravaLinha();
  } catch (...) {
    // CanClose is a reference, so it has to be set before the rethrow: the close is refused and
    // the error still reaches the caller.
    CanClose = false;
    throw;
  }
}

TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::TF_Entidade2_Cliente_Itens_Instrucao_Cobranca(rtl::TComponent* AOwner,
                                                                                           db::TDataSource* fonte)
    : TEditorCobranca(AOwner, fonte) {
  SetName("F_Entidade2_Cliente_Itens_Instrucao_Cobranca");
  SetCaption("Itens das Instruções de Cobrança");
  DBEdit3 = EditRotulado(this, this, fonte, "DBEdit3", "Instrução", "CODIGO_INSTRUCAO_COBRANCA", 8, 56, 70);
  b_familia = BotaoPesquisa(this, this, "b_familia", 80, 55);
  DBText1 = TextoCampo(this, this, "DBText1", fonte, "DESCRICAO", 108, 58);
  DBEdit5 = EditRotulado(this, this, fonte, "DBEdit5", "Complemento", "COMPLEMENTO", 8, 100, 400);
  DBEdit3->OnExit = ui::Bind(this, &TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::DBEdit3Exit);
  DBEdit3->OnKeyDown = [this](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
    if (TeclaF3(Key)) b_familia->Click();
  };
  b_familia->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::b_familiaClick);
}

void TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::b_familiaClick(rtl::TObject*) {
  Foca(DBEdit3);
  const rtl::Variant v = PesquisaSimples(this,
                                        {"SELECT descricao \"Descrição\", codigo_instrucao_cobranca \"Código\" ",
                                         "FROM QUELM_FIN.INSTRUCAO_COBRANCA"},
                                        2, false);
  if (!framework::Escolhido(v)) return;
  Edita(fonte_->DataSet());
  // The value picked goes into the code field, so the search has to return the code, which is the
  // second column of its select, and not the description.
  fonte_->DataSet()->FieldByName("CODIGO_INSTRUCAO_COBRANCA")->SetValue(v);
  // Setting the field from code is not an exit from the control, so the handler is called by hand
  // to refresh the description and the complement's lock.
  DBEdit3Exit(DBEdit3);
}

void TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::DBEdit3Exit(rtl::TObject*) {
  db::TDataSet* ds = fonte_->DataSet();
  const rtl::Variant codigo = ds->FieldByName("CODIGO_INSTRUCAO_COBRANCA")->Value();
  // The description is written just when the row is in edit, but the lock on the complement below
  // is worked out even while browsing.
  if (EmEdicao(ds))
    ds->FieldByName("DESCRICAO")->SetValue(
        PegaCampo("QUELM_FIN.INSTRUCAO_COBRANCA", "DESCRICAO", "CODIGO_INSTRUCAO_COBRANCA", "", codigo));
  auto q = framework::ConsultaCurta({" select TIPO_COMPLEMENTO from QUELM_FIN.INSTRUCAO_COBRANCA where "
                                     "CODIGO_INSTRUCAO_COBRANCA = :CODIGO_INSTRUCAO_COBRANCA"});
  q->ParamByName("CODIGO_INSTRUCAO_COBRANCA")->SetAsFloat(Numero(codigo));
  q->Open();
  // Type V closes the complement and greys it; another type, or a code the table does not hold,
  // leaves it open. Text already in COMPLEMENTO is not cleared.
  const bool fixo = !q->IsEmpty() && Texto(q->Fields(0)->Value()) == "V";
  DBEdit5->SetEnabled(!fixo);
  DBEdit5->SetColor(fixo ? ui::clBtnFace : ui::clWindow);
}

TF_Entidade2_Cliente_Detalhe_Especie_Cobranca::TF_Entidade2_Cliente_Detalhe_Especie_Cobranca(rtl::TComponent* AOwner,
                                                                                           db::TDataSource* fonte)
    : TEditorCobranca(AOwner, fonte) {
  SetName("F_Entidade2_Cliente_Detalhe_Especie_Cobranca");
  SetCaption("Detalhes Espécie Cobrança ");
  DBEdit3 = EditRotulado(this, this, fonte, "DBEdit3", "Espécie", "ID_ESPECIE_COBRANCA", 8, 56, 70);
  b_especie = BotaoPesquisa(this, this, "b_especie", 80, 55);
  DBText1 = TextoCampo(this, this, "DBText1", fonte, "DESCRICAO_ESPECIE_COBRANCA", 108, 58);
  DBCheckBox1 = framework::CaixaCampo(this, this, "DBCheckBox1", "Padrão", fonte, "PADRAO");
  DBCheckBox1->SetBounds(8, 96, 100, 17);
  DBEdit3->OnExit = ui::Bind(this, &TF_Entidade2_Cliente_Detalhe_Especie_Cobranca::DBEdit3Exit);
  DBEdit3->OnKeyDown = [this](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
    if (TeclaF3(Key)) b_especie->Click();
  };
  b_especie->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Detalhe_Especie_Cobranca::b_especieClick);
}

void TF_Entidade2_Cliente_Detalhe_Especie_Cobranca::b_especieClick(rtl::TObject*) {
  Foca(DBEdit3);
  const rtl::Variant v = PesquisaSimples(
      this, {"SELECT descricao \"Descrição\", id_especie_cobranca \"Código\" ", "FROM QUELM_FIN.ESPECIE_COBRANCA"}, 2,
      false);
  if (!framework::Escolhido(v)) return;
  Edita(fonte_->DataSet());
  fonte_->DataSet()->FieldByName("ID_ESPECIE_COBRANCA")->SetValue(v);
  DBEdit3Exit(DBEdit3);
}

void TF_Entidade2_Cliente_Detalhe_Especie_Cobranca::DBEdit3Exit(rtl::TObject*) {
  db::TDataSet* ds = fonte_->DataSet();
  if (!EmEdicao(ds)) return;
  auto q = framework::ConsultaCurta({"SELECT descricao, decode(tipo, 'CO', 'Cobrança', 'CA', 'Carteira','CH', "
                                     "'Cheque-Pré', 'À Vista') TIPO_COBRANCA FROM QUELM_FIN.ESPECIE_COBRANCA ",
                                     " WHERE id_especie_cobranca = :id_especie_cobranca"});
  q->ParamByName("id_especie_cobranca")->SetAsFloat(Numero(ds->FieldByName("ID_ESPECIE_COBRANCA")->Value()));
  q->Open();
  // Both texts come from one row, read by position: type CH gives Cheque-Pré, and a type outside
  // CO, CA and CH, null included, gives À Vista. An unknown code blanks both fields so that no
  // text of the earlier code remains.
  ds->FieldByName("DESCRICAO_ESPECIE_COBRANCA")->SetValue(q->IsEmpty() ? rtl::Variant("") : q->Fields(0)->Value());
  ds->FieldByName("TIPO_COBRANCA")->SetValue(q->IsEmpty() ? rtl::Variant("") : q->Fields(1)->Value());
}
