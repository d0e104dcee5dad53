/*
 * Shows a modal form that edits the livestock adviser row of one entity: its commission type and
 * its commission closing type. A registration object made at program start ties the form to the
 * role ctAssessor. The constructor first builds papel_, which supplies the query, data source and
 * update statements, and then the controls bound to them. A code is typed or picked through
 * Pesquisa, and either way an exit handler calls Descricao to refresh the description beside it.
 */
#include "registry/roles/U_Entidade2_AssessorPecuario.h"

#include "framework/C_PesquisaGlobal2.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_Entidade2_Detalhe.h"

// Set by the callback below and reset by the Destroi hook. It does not own the form; the
// callback's unique_ptr does.
TF_Entidade2_AssessorPecuario* F_Entidade2_AssessorPecuario = nullptr;

namespace {

// Lives as long as the program and is handed to the TPapel of each form instance. It stands before
// registro because objects in one source file are initialised in order.
TEntidade EntidadeAssessor;

// Constructed for its side effect during static initialisation; the lambda runs only when the role
// is opened. ShowModal blocks until the form closes, and the unique_ptr then destroys it, also
// when an exception passes through.
const TRegistraFormularioPapel registro(ctAssessor, [](TF_Entidade2_Detalhe&) {
  std::unique_ptr<TF_Entidade2_AssessorPecuario> f(ui::Create<TF_Entidade2_AssessorPecuario>(ui::Application));
  F_Entidade2_AssessorPecuario = f.get();
  f->ShowModal();
});

}  // namespace

TF_Entidade2_AssessorPecuario::TF_Entidade2_AssessorPecuario(rtl::TComponent* AOwner) : TF_DetailGrid2(AOwner) {
  SetName("F_Entidade2_AssessorPecuario");
  SetCaption("Entidade Assessor Pecuário");
  SetBounds(0, 0, 520, 200);
  // The (+) outer joins keep the adviser row when a type code is null or has no match, with its
  // description null. The two DESCRICAO columns are for display: the statements below do not write
  // them.
  papel_ = std::make_unique<TPapel>(
      *this, kEspecAssessorPecuario, EntidadeAssessor,
      std::vector<std::string>{
          "SELECT A.ID_ASSESSOR_PECUARIO, A.ID_ENTIDADE, A.ID_TIPO_COMISSAO, T.DESCRICAO DESCRICAO_TIPO_COMISSAO,",
          "       C.ID_TIPO_FECHAMENTO_COMISSAO, C.DESCRICAO DESCRICAO_TIPO_FECHAMENTO",
          "  FROM QUELM_PEC.ASSESSOR_PECUARIO A, QUELM_PEC.TIPO_COMISSAO T, QUELM_FIN.TIPO_FECHAMENTO_COMISSAO C",
          " WHERE A.ID_ENTIDADE = :entidade",
          "   AND T.ID_TIPO_COMISSAO (+) = A.ID_TIPO_COMISSAO",
          "   AND C.ID_TIPO_FECHAMENTO_COMISSAO (+) = A.ID_TIPO_FECHAMENTO_COMISSAO"});
  // Shortcuts to objects reached through papel_, so they can be set only after it exists. The edit
  // lambda and the handlers below rely on them.
  Q_AssessorPecuario = papel_->Consulta;
  DS_Q_AssessorPecurario = papel_->Fonte;
  papel_->Atualizacao->SetSQL(
      db::ukInsert, {"INSERT INTO QUELM_PEC.ASSESSOR_PECUARIO (ID_ASSESSOR_PECUARIO, ID_ENTIDADE, ID_TIPO_COMISSAO,",
                     "       ID_TIPO_FECHAMENTO_COMISSAO)",
                     "VALUES (:ID_ASSESSOR_PECUARIO, :ID_ENTIDADE, :ID_TIPO_COMISSAO, :ID_TIPO_FECHAMENTO_COMISSAO)"});
  // The OLD_ parameter carries the key as it was read, so the row is found by its stored value
  // even if the field has changed since.
  papel_->Atualizacao->SetSQL(
      db::ukModify, {"UPDATE QUELM_PEC.ASSESSOR_PECUARIO SET ID_ENTIDADE = :ID_ENTIDADE, ID_TIPO_COMISSAO = "
                     ":ID_TIPO_COMISSAO, ID_TIPO_FECHAMENTO_COMISSAO = :ID_TIPO_FECHAMENTO_COMISSAO",
                     " WHERE ID_ASSESSOR_PECUARIO = :OLD_ID_ASSESSOR_PECUARIO"});
  papel_->Atualizacao->SetSQL(
      db::ukDelete, {"DELETE FROM QUELM_PEC.ASSESSOR_PECUARIO WHERE ID_ASSESSOR_PECUARIO = :OLD_ID_ASSESSOR_PECUARIO"});
  // Has to be bound before the form is shown, as the Insert in PreparaExibicao relies on it to
  // fill the keys.
  Q_AssessorPecuario->AfterInsert = ui::Bind(this, &TF_Entidade2_AssessorPecuario::Q_AssessorPecuarioAfterInsert);
  // The one departure: the row is in edit as soon as the form shows.
  papel_->PreparaExibicao = [this] {
    // An empty result means that the entity has no adviser row yet, so a new one is started;
    // otherwise the existing row is opened.
    if (Q_AssessorPecuario->IsEmpty())
      Q_AssessorPecuario->Insert();
    else
      Q_AssessorPecuario->Edit();
  };
  papel_->Destroi = [this] {
    // The comparison keeps a form being destroyed from clearing the pointer when it already refers
    // to another instance.
    if (F_Entidade2_AssessorPecuario == this) F_Entidade2_AssessorPecuario = nullptr;
  };

  auto texto = [this](const char* nome, db::TDataSource* fonte, const char* campo, int left, int top) {
    auto* t = ui::New<ui::TDBText>(this, nome, this);
    t->SetDataSource(fonte);
    t->SetDataField(campo);
    t->SetBounds(left, top, 300, 17);
    return t;
  };
  auto edit = [this](const char* nome, const char* campo, int top) {
    auto* e = ui::New<ui::TDBEdit>(this, nome, this);
    e->SetDataSource(DS_Q_AssessorPecurario);
    e->SetDataField(campo);
    e->SetBounds(110, top, 60, 21);
    return e;
  };
  auto botao = [this](const char* nome, int top) {
    auto* b = ui::New<ui::TSpeedButton>(this, nome, this);
    b->SetCaption("...");
    // Sits 2 pixels right of the edit, which ends at 110 + 60 = 170, and one pixel higher, being
    // one pixel taller: for the row at 72 the button starts at 71.
    b->SetBounds(172, top - 1, 23, 22);
    return b;
  };
  auto rotulo = [this](const char* nome, const char* caption, int top) {
    auto* l = ui::New<ui::TLabel>(this, nome, this);
    l->SetCaption(caption);
    l->SetBounds(8, top + 3, 100, 13);
    return l;
  };
  Label1 = rotulo("Label1", "Assessor Pecuário", 40);
  // The entity name comes from the detail form's data source. The test lets this form be built
  // without that form, with no source bound.
  dbtEntidade = texto("dbtEntidade", F_Entidade2_Detalhe != nullptr ? F_Entidade2_Detalhe->dsEntidade : nullptr,
                      "DESCRICAO_ENTIDADE", 110, 43);
  rotulo("Label2", "Tipo Comissão", 72);
  DBEdit1 = edit("DBEdit1", "ID_TIPO_COMISSAO", 72);
  sbPesquisaComissao = botao("sbPesquisaComissao", 72);
  dbtDescricaoComissao = texto("dbtDescricaoComissao", DS_Q_AssessorPecurario, "DESCRICAO_TIPO_COMISSAO", 200, 75);
  rotulo("Label3", "Tipo Fechamento", 104);
  DBEdit2 = edit("DBEdit2", "ID_TIPO_FECHAMENTO_COMISSAO", 104);
  SpeedButton1 = botao("SpeedButton1", 104);
  dbtDescricaoFechamento = texto("dbtDescricaoFechamento", DS_Q_AssessorPecurario, "DESCRICAO_TIPO_FECHAMENTO", 200,
                                 107);
  sbPesquisaComissao->OnClick = ui::Bind(this, &TF_Entidade2_AssessorPecuario::sbPesquisaComissaoClick);
  SpeedButton1->OnClick = ui::Bind(this, &TF_Entidade2_AssessorPecuario::SpeedButton1Click);
  DBEdit1->OnExit = ui::Bind(this, &TF_Entidade2_AssessorPecuario::DBEdit1Exit);
  DBEdit2->OnExit = ui::Bind(this, &TF_Entidade2_AssessorPecuario::DBEdit2Exit);
  // F3 goes through the button's Click, so key and mouse run the same search.
  DBEdit1->OnKeyDown = [this](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
    if (Key == ui::VK_F3) sbPesquisaComissao->Click();
  };
  DBEdit2->OnKeyDown = [this](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
    if (Key == ui::VK_F3) SpeedButton1->Click();
  };
}

// Fills the two columns the user does not see here: a new key number, and the entity this row
// belongs to.
void TF_Entidade2_AssessorPecuario::Q_AssessorPecuarioAfterInsert(db::TDataSet* DataSet) {
  DataSet->FieldByName("ID_ASSESSOR_PECUARIO")->SetAsFloat(ProximoSequencial("QUELM_PEC.SQ_ASSESSOR_PECUARIO"));
  DataSet->FieldByName("ID_ENTIDADE")->SetValue(CampoEntidade("ID_ENTIDADE"));
}

// Shared by both search buttons. The name in coluna serves as the column of the lookup table and
// as the field of the adviser query, so it must exist in both.
void TF_Entidade2_AssessorPecuario::Pesquisa(ui::TDBEdit* edit, const char* tabela, const char* coluna,
                                             void (TF_Entidade2_AssessorPecuario::*saida)(rtl::TObject*)) {
  if (edit->CanFocus()) edit->SetFocus();
  if (F_PesquisaGlobal2 == nullptr) return;
  const rtl::Variant escolhido =
      F_PesquisaGlobal2->Open(std::string("SELECT ") + coluna + " \"Código\", DESCRICAO \"Descrição\" FROM " + tabela,
                              1, 2, 1, pgWordSearch);
  // Null or empty means that nothing was chosen; the row and its state stay as they were.
  if (rtl::VarIsNull(escolhido) || rtl::VarIsEmpty(escolhido)) return;
  // A field can be written only while the row is in edit or insert, so a row at rest is opened
  // first.
  if (!papel_->Editando()) Q_AssessorPecuario->Edit();
  // Setting the field from code is not the user leaving the edit, so the exit handler is called by
  // hand next to refresh the description.
  Q_AssessorPecuario->FieldByName(coluna)->SetValue(escolhido);
  (this->*saida)(edit);
}

// Looks up the description for the code now in the row. The name in chave is used for both the
// lookup column and the adviser field.
void TF_Entidade2_AssessorPecuario::Descricao(const char* tabela, const char* chave, const char* destino) {
  db::TQuery q;
  q.SetDatabaseName("Data_Base");
  q.SetSQL({std::string("SELECT DESCRICAO FROM ") + tabela + " WHERE " + chave + " = :SEQUENCIAL"});
  q.ParamByName("SEQUENCIAL")->SetAsFloat(Q_AssessorPecuario->FieldByName(chave)->AsFloat());
  q.Open();
  // An unknown code gives an empty text, which clears the description left by the previous code.
  const std::string descricao = q.IsEmpty() ? std::string() : q.FieldByName("DESCRICAO")->AsString();
  // Merely tabbing through the edits of a row at rest must not write to it, so the result is then
  // dropped.
  if (papel_->Editando()) Q_AssessorPecuario->FieldByName(destino)->SetAsString(descricao);
}

void TF_Entidade2_AssessorPecuario::sbPesquisaComissaoClick(rtl::TObject*) {
  Pesquisa(DBEdit1, "QUELM_PEC.TIPO_COMISSAO", "ID_TIPO_COMISSAO", &TF_Entidade2_AssessorPecuario::DBEdit1Exit);
}

void TF_Entidade2_AssessorPecuario::SpeedButton1Click(rtl::TObject*) {
  Pesquisa(DBEdit2, "QUELM_FIN.TIPO_FECHAMENTO_COMISSAO", "ID_TIPO_FECHAMENTO_COMISSAO",
           &TF_Entidade2_AssessorPecuario::DBEdit2Exit);
}

// Runs when the user leaves the edit and also as the last step of Pesquisa. The sender is ignored,
// since the code is read from the row.
void TF_Entidade2_AssessorPecuario::DBEdit1Exit(rtl::TObject*) {
  Descricao("QUELM_PEC.TIPO_COMISSAO", "ID_TIPO_COMISSAO", "DESCRICAO_TIPO_COMISSAO");
}

void TF_Entidade2_AssessorPecuario::DBEdit2Exit(rtl::TObject*) {
  Descricao("QUELM_FIN.TIPO_FECHAMENTO_COMISSAO", "ID_TIPO_FECHAMENTO_COMISSAO", "DESCRICAO_TIPO_FECHAMENTO");
}
