/*
 * Lists the price-table types with their 0/1 flags shown as "Sim" or "Não", and saves changes
 * through an update object with cached updates. AbreTipoTabela runs the list as a modal form and
 * frees it afterwards. One click handler serves new, change and delete: it makes a fresh editor on
 * DS_Tipo_Tabela for each click and picks the action by the sender. Dataset events complete the
 * work: AfterInsert fills the code and default flags of a new row, and BeforePost brings the texts
 * in line with the flags.
 */
#include "registry/registers/U_Tipo_Tabela.h"

#include <memory>

#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "registry/U_CEP.h"
#include "registry/registers/U_Tipo_Tabela_Detalhe.h"

TF_Tipo_Tabela* F_Tipo_Tabela = nullptr;

// ShowModal returns only when the list is closed, so the form can live in a local unique_ptr.
void AbreTipoTabela(rtl::TComponent* owner) {
  std::unique_ptr<TF_Tipo_Tabela> f(ui::Create<TF_Tipo_Tabela>(owner));
  F_Tipo_Tabela = f.get();
  // Declared after f, so it clears the global before the form is deleted, also when ShowModal
  // throws. F_Tipo_Tabela thus never points to a deleted form here.
  struct Solta {
    ~Solta() { F_Tipo_Tabela = nullptr; }
  } solta;
  f->ShowModal();
}

TF_Tipo_Tabela::TF_Tipo_Tabela(rtl::TComponent* AOwner) : TF_EntryGrid2(AOwner) {
  SetName(NomeFormLivre(AOwner, "F_Tipo_Tabela"));
  SetCaption("Tipos Tabela");
  B_Print->SetEnabled(true);
  Imprime1->SetEnabled(true);

  Q_Tipo_Tabela = ui::New<db::TQuery>(this, "Q_Tipo_Tabela");
  Q_Tipo_Tabela->SetDatabaseName("Data_Base");
  // T.* brings the raw flags for the editor, while the DECODE columns give the grid its texts: a
  // stored 0 reads "Não" and a 1 reads "Sim". The outer join keeps types without an
  // ID_TIPO_ALCADA.
  Q_Tipo_Tabela->SetSQL({"SELECT T.*,", "       TA.DESCRICAO DESCRICAO_TIPO_ALCADA,",
                         "       DECODE(T.NECESSITA_APROVACAO, '0', 'Não', 'Sim') CONFIRMAR,",
                         "       DECODE(T.NECESSITA_PERMISSAO, '0', 'Não', 'Sim') PERMISSAO,",
                         "       DECODE(T.PERMITIR_ALTERAR_PRECO, '0', 'Não', 'Sim') ALTERACAO,",
                         "       DECODE(T.TABELA_CUSTO, '0', 'Não', 'Sim') CUSTO,",
                         "       DECODE(T.TABELA_VENDA, 0, 'Não', 'Sim') VENDA",
                         "  FROM QUELM_VEN.TIPO_TABELA T,", "       QUELM_GER.TIPO_ALCADA TA",
                         " WHERE TA.ID_TIPO_ALCADA (+) = T.ID_TIPO_ALCADA", " ORDER BY T.ID_TIPO_TABELA"});
  Upd_Tipo_Tabela = ui::New<db::TUpdateSQL>(this, "Upd_Tipo_Tabela");
  // Only real columns of TIPO_TABELA are written. The texts CONFIRMAR, PERMISSAO, ALTERACAO, CUSTO
  // and VENDA come from the SELECT and must stay out of these statements.
  Upd_Tipo_Tabela->SetSQL(db::ukInsert,
                          {"insert into QUELM_VEN.TIPO_TABELA",
                           "  (ID_TIPO_TABELA, DESCRICAO, NECESSITA_APROVACAO, NECESSITA_PERMISSAO, ID_TIPO_ALCADA,",
                           "   PERMITIR_ALTERAR_PRECO, TABELA_CUSTO, CAMPANHA_VENDA, TABELA_VENDA)",
                           "values",
                           "  (:ID_TIPO_TABELA, :DESCRICAO, :NECESSITA_APROVACAO, :NECESSITA_PERMISSAO, :ID_TIPO_ALCADA,",
                           "   :PERMITIR_ALTERAR_PRECO, :TABELA_CUSTO, :CAMPANHA_VENDA, :TABELA_VENDA)"});
  // The key is not in the set list, so a type keeps its code for life. NECESSITA_PERMISSAO and
  // ID_TIPO_ALCADA are written back with the values that were read, which is how they survive an
  // edit.
  Upd_Tipo_Tabela->SetSQL(db::ukModify, {"update QUELM_VEN.TIPO_TABELA", "set", "  DESCRICAO = :DESCRICAO,",
                                         "  NECESSITA_APROVACAO = :NECESSITA_APROVACAO,",
                                         "  NECESSITA_PERMISSAO = :NECESSITA_PERMISSAO,",
                                         "  ID_TIPO_ALCADA = :ID_TIPO_ALCADA,",
                                         "  PERMITIR_ALTERAR_PRECO = :PERMITIR_ALTERAR_PRECO,",
                                         "  TABELA_CUSTO = :TABELA_CUSTO,", "  CAMPANHA_VENDA = :CAMPANHA_VENDA,",
                                         "  TABELA_VENDA = :TABELA_VENDA", "where",
                                         "  ID_TIPO_TABELA = :OLD_ID_TIPO_TABELA"});
  Upd_Tipo_Tabela->SetSQL(db::ukDelete, {"delete /*PRG #4751*/ from QUELM_VEN.TIPO_TABELA", "where",
                                         "  ID_TIPO_TABELA = :OLD_ID_TIPO_TABELA"});
  Q_Tipo_Tabela->SetCachedUpdates(true);
  Q_Tipo_Tabela->SetUpdateObject(Upd_Tipo_Tabela);
  Q_Tipo_Tabela->AfterInsert = ui::Bind(this, &TF_Tipo_Tabela::Q_Tipo_TabelaAfterInsert);
  Q_Tipo_Tabela->BeforePost = ui::Bind(this, &TF_Tipo_Tabela::Q_Tipo_TabelaBeforePost);
  DS_Tipo_Tabela = ui::New<db::TDataSource>(this, "DS_Tipo_Tabela");
  DS_Tipo_Tabela->SetDataSet(Q_Tipo_Tabela);

  DBGrid1 = framework::Grade(this, this, "DBGrid1", DS_Tipo_Tabela,
                             {{"ID_TIPO_TABELA", "Código", 60},
                              {"DESCRICAO", "Descrição", 250},
                              {"CONFIRMAR", "Necessita Aprovação", 110},
                              {"PERMISSAO", "Necessita Permissão", 110},
                              {"ALTERACAO", "Permite Alterar Preço", 120},
                              {"CUSTO", "Tabela Custo", 80},
                              {"VENDA", "Tabela Venda", 80}});
  // The index counts from 0 in the order given above: code 0, description 1, approval 2,
  // permission 3. Adding or moving a column before it means changing this number.
  DBGrid1->Columns()[3]->SetVisible(false);  // PERMISSAO
  DBGrid1->OnTitleClick = ui::Bind(this, &TF_Tipo_Tabela::OnCliqueTitulo);
  // Passes the grid as sender, which B_NovoClick treats as a change of the current row.
  DBGrid1->OnDblClick = [this](rtl::TObject*) { B_NovoClick(DBGrid1); };

  OnCreate = ui::Bind(this, &TF_Tipo_Tabela::FormCreate);
  B_Novo->OnClick = ui::Bind(this, &TF_Tipo_Tabela::B_NovoClick);
  B_Altera->OnClick = ui::Bind(this, &TF_Tipo_Tabela::B_NovoClick);
  B_Exclui->OnClick = ui::Bind(this, &TF_Tipo_Tabela::B_NovoClick);
  B_Print->OnClick = ui::Bind(this, &TF_Tipo_Tabela::B_PrintClick);
}

void TF_Tipo_Tabela::FormCreate(rtl::TObject* Sender) {
  TF_EntryGrid2::FormCreate(Sender);
  MainTable = Q_Tipo_Tabela;
}

// The editor lives for a single click, unlike a form kept for the life of the list. For a sender
// that matches no branch, it is made and freed without doing anything.
void TF_Tipo_Tabela::B_NovoClick(rtl::TObject* Sender) {
  std::unique_ptr<TF_Tipo_Tabela_Detalhe> editor(ui::Create<TF_Tipo_Tabela_Detalhe>(this, DS_Tipo_Tabela));
  F_Tipo_Tabela_Detalhe = editor.get();
  // Runs before the editor is deleted, on normal return and on an exception, so the global does
  // not outlive the form it points to.
  struct Solta {
    ~Solta() { F_Tipo_Tabela_Detalhe = nullptr; }
  } solta;
  // New goes straight to the editor; change and delete first run the base class's handler for that
  // action.
  if (Sender == B_Novo) {
    editor->NovoRegistro(Q_Tipo_Tabela);
  } else if (Sender == B_Altera || Sender == DBGrid1) {
    TF_EntryGrid2::B_AlteraClick(Sender);
    editor->AlteraRegistro(Q_Tipo_Tabela);
  } else if (Sender == B_Exclui) {
    TF_EntryGrid2::B_ExcluiClick(Sender);
    editor->ExcluiRegistro(Q_Tipo_Tabela);
  }
}

void TF_Tipo_Tabela::Q_Tipo_TabelaAfterInsert(db::TDataSet* DataSet) {
  // The editor shows the code but has no control to type it, so it must be filled here, as soon as
  // the row is inserted.
  DataSet->FieldByName("ID_TIPO_TABELA")->SetAsFloat(ProximoSequencial("QUELM_VEN.SQ_TIPO_TABELA"));
  // A new type starts as a sales table whose price may be changed, with the other four flags at 0.
  // ID_TIPO_ALCADA is not set, and the outer join in the query allows for that.
  for (const auto& [campo, valor] : std::initializer_list<std::pair<const char*, int>>{
           {"NECESSITA_APROVACAO", 0}, {"NECESSITA_PERMISSAO", 0}, {"TABELA_CUSTO", 0},
           {"PERMITIR_ALTERAR_PRECO", 1}, {"TABELA_VENDA", 1}, {"CAMPANHA_VENDA", 0}})
    DataSet->FieldByName(campo)->SetAsInteger(valor);
}

// The texts are computed by the database when the query runs, so a row edited locally would show
// the old ones until it was read again. If TABELA_CUSTO goes from 0 to 1, CUSTO becomes "Sim"
// here. CAMPANHA_VENDA has no text column and needs no line.
void TF_Tipo_Tabela::Q_Tipo_TabelaBeforePost(db::TDataSet* DataSet) {
  // The grid's "Sim"/"Não" follow the flags at once.
  auto simNao = [DataSet](const char* flag) {
    db::TField* f = DataSet->FieldByName(flag);
    // A null flag counts as "Não", and any number other than 0 as "Sim".
    return !f->IsNull() && f->AsInteger() != 0 ? "Sim" : "Não";
  };
  DataSet->FieldByName("ALTERACAO")->SetAsString(simNao("PERMITIR_ALTERAR_PRECO"));
  DataSet->FieldByName("CONFIRMAR")->SetAsString(simNao("NECESSITA_APROVACAO"));
  DataSet->FieldByName("PERMISSAO")->SetAsString(simNao("NECESSITA_PERMISSAO"));
  DataSet->FieldByName("CUSTO")->SetAsString(simNao("TABELA_CUSTO"));
  DataSet->FieldByName("VENDA")->SetAsString(simNao("TABELA_VENDA"));
}

void TF_Tipo_Tabela::B_PrintClick(rtl::TObject* Sender) {
  // Set before the base handler runs, so that it finds this grid.
  Grid = DBGrid1;
  TF_EntryGrid2::B_PrintClick(Sender);
}
