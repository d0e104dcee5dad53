/*
 * Lists the units of measure with their linked CT-e unit and saves changes through an update
 * object with cached updates. AbreUnidadeMedida shows the list as a modal form and frees it
 * afterwards. FormCreate makes one editor on DataSource1, shared by new, change and delete until
 * FormDestroy frees it. A new row gets its default in Query1AfterInsert, and Query1BeforePost
 * normalizes the code and refuses a CT-e unit that is already taken.
 */
#include "registry/registers/U_Unidade_Medida.h"

#include <memory>

#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "registry/U_CEP.h"
#include "registry/registers/U_Unidade_Medida_Detalhe.h"

TF_Unidade_Medida* F_Unidade_Medida = nullptr;

void AbreUnidadeMedida(rtl::TComponent* owner) {
  std::unique_ptr<TF_Unidade_Medida> f(ui::Create<TF_Unidade_Medida>(owner));
  F_Unidade_Medida = f.get();
  // Destroyed before f, so the global is null by the time the form is deleted, also after an
  // exception.
  struct Solta {
    ~Solta() { F_Unidade_Medida = nullptr; }
  } solta;
  f->ShowModal();
}

TF_Unidade_Medida::TF_Unidade_Medida(rtl::TComponent* AOwner) : TF_EntryGrid2(AOwner) {
  SetName(NomeFormLivre(AOwner, "F_Unidade_Medida"));
  SetCaption("Unidade de Medida");
  B_Print->SetEnabled(true);
  Imprime1->SetEnabled(true);

  Query1 = ui::New<db::TQuery>(this, "Query1");
  Query1->SetDatabaseName("Data_Base");
  // The outer join keeps units not linked to a CT-e unit; their DESCRICAO_UNIDADE_CTE is null.
  Query1->SetSQL({"SELECT U.*,", "       CT.DESCRICAO DESCRICAO_UNIDADE_CTE  ", "  FROM QUELM_MAT.UNIDADE_MEDIDA U,",
                  "       QUELM_FIS.V_CTE_UNIDADE_MEDIDA CT",
                  " WHERE U.UNIDADE_MEDIDA_CTE = CT.CODIGO_UNIDADE_MEDIDA(+)"});
  UpdateSQL1 = ui::New<db::TUpdateSQL>(this, "UpdateSQL1");
  // The code is an editable key, so the row is found by its old value: renaming CX to CXA updates
  // the row where the code is CX. DESCRICAO_UNIDADE_CTE comes from the view and is not written.
  UpdateSQL1->SetSQL(db::ukModify, {"update QUELM_MAT.UNIDADE_MEDIDA", "set",
                                    "  CODIGO_UNIDADE_MEDIDA = :CODIGO_UNIDADE_MEDIDA,", "  DESCRICAO = :DESCRICAO,",
                                    "  FATOR = :FATOR,", "  UNIDADE_MEDIDA_CTE = :UNIDADE_MEDIDA_CTE", "where",
                                    "  CODIGO_UNIDADE_MEDIDA = :OLD_CODIGO_UNIDADE_MEDIDA"});
  UpdateSQL1->SetSQL(db::ukInsert, {"insert into QUELM_MAT.UNIDADE_MEDIDA",
                                    "  (CODIGO_UNIDADE_MEDIDA, DESCRICAO, FATOR, UNIDADE_MEDIDA_CTE)", "values",
                                    "  (:CODIGO_UNIDADE_MEDIDA, :DESCRICAO, :FATOR, :UNIDADE_MEDIDA_CTE)"});
  UpdateSQL1->SetSQL(db::ukDelete, {"delete from QUELM_MAT.UNIDADE_MEDIDA", "where",
                                    "  CODIGO_UNIDADE_MEDIDA = :OLD_CODIGO_UNIDADE_MEDIDA"});
  Query1->SetCachedUpdates(true);
  Query1->SetUpdateObject(UpdateSQL1);
  Query1->AfterInsert = ui::Bind(this, &TF_Unidade_Medida::Query1AfterInsert);
  Query1->BeforePost = ui::Bind(this, &TF_Unidade_Medida::Query1BeforePost);
  DataSource1 = ui::New<db::TDataSource>(this, "DataSource1");
  DataSource1->SetDataSet(Query1);

  DBGrid1 = framework::Grade(this, this, "DBGrid1", DataSource1,
                             {{"CODIGO_UNIDADE_MEDIDA", "Sigla"}, {"DESCRICAO", "Descrição"}});
  DBGrid1->OnTitleClick = ui::Bind(this, &TF_Unidade_Medida::OnCliqueTitulo);
  DBGrid1->OnDblClick = ui::Bind(this, &TF_Unidade_Medida::DBGrid1DblClick);

  OnCreate = ui::Bind(this, &TF_Unidade_Medida::FormCreate);
  OnDestroy = ui::Bind(this, &TF_Unidade_Medida::FormDestroy);
  B_Novo->OnClick = ui::Bind(this, &TF_Unidade_Medida::B_NovoClick);
  B_Altera->OnClick = ui::Bind(this, &TF_Unidade_Medida::B_AlteraClick);
  B_Exclui->OnClick = ui::Bind(this, &TF_Unidade_Medida::B_ExcluiClick);
  B_Print->OnClick = ui::Bind(this, &TF_Unidade_Medida::B_PrintClick);
}

// Query1 and DataSource1 exist since the constructor; the editor must be made here because the
// buttons use it without testing it.
void TF_Unidade_Medida::FormCreate(rtl::TObject* Sender) {
  TF_EntryGrid2::FormCreate(Sender);
  MainTable = Query1;
  F_Unidade_Medida_Detalhe = ui::Create<TF_Unidade_Medida_Detalhe>(this, DataSource1);
}

void TF_Unidade_Medida::FormDestroy(rtl::TObject* Sender) {
  TF_EntryGrid2::FormDestroy(Sender);
  rtl::FreeAndNil(F_Unidade_Medida_Detalhe);
}

void TF_Unidade_Medida::B_NovoClick(rtl::TObject*) { F_Unidade_Medida_Detalhe->NovoRegistro(Query1); }

void TF_Unidade_Medida::B_AlteraClick(rtl::TObject* Sender) {
  TF_EntryGrid2::B_AlteraClick(Sender);
  F_Unidade_Medida_Detalhe->AlteraRegistro(Query1);
}

void TF_Unidade_Medida::B_ExcluiClick(rtl::TObject* Sender) {
  TF_EntryGrid2::B_ExcluiClick(Sender);
  F_Unidade_Medida_Detalhe->ExcluiRegistro(Query1);
}

// Goes through the button, so a double click takes the same path as pressing change.
void TF_Unidade_Medida::DBGrid1DblClick(rtl::TObject*) { B_Altera->Click(); }

void TF_Unidade_Medida::B_PrintClick(rtl::TObject* Sender) {
  // Must come before the base handler, which is then free to use this grid.
  Grid = DBGrid1;
  TF_EntryGrid2::B_PrintClick(Sender);
}

// "D" is the value behind "Decimal" in the editor's radio group, so a new unit starts with that
// choice marked.
void TF_Unidade_Medida::Query1AfterInsert(db::TDataSet* DataSet) { DataSet->FieldByName("FATOR")->SetAsString("D"); }

void TF_Unidade_Medida::Query1BeforePost(db::TDataSet* DataSet) {
  db::TField* codigo = DataSet->FieldByName("CODIGO_UNIDADE_MEDIDA");
  // Done before the check below, which compares codes: "kg" becomes "KG" first, so it is matched
  // against the stored upper-case code.
  codigo->SetAsString(rtl::AnsiUpperCase(codigo->AsString()));
  db::TField* cte = DataSet->FieldByName("UNIDADE_MEDIDA_CTE");
  // An unlinked unit can't clash with another, so many units may have no CT-e unit. The editor
  // clears a blank code to null, which is what this test relies on.
  if (cte->IsNull()) return;
  // A separate local query leaves the cursor and the pending edit of Query1 alone. It is released
  // on return and also when the post is aborted.
  db::TQuery outra;
  outra.SetDatabaseName("Data_Base");
  outra.SetSQL({" SELECT T.*                                             ",
                "   FROM QUELM_MAT.UNIDADE_MEDIDA T                      ",
                "  WHERE UNIDADE_MEDIDA_CTE = :UNIDADE_MEDIDA_CTE        ",
                "    AND CODIGO_UNIDADE_MEDIDA <> :CODIGO_UNIDADE_MEDIDA "});
  outra.ParamByName("UNIDADE_MEDIDA_CTE")->SetAsString(cte->AsString());
  // Leaves out the unit being saved, so KG posted again with its own link does not clash with
  // itself.
  outra.ParamByName("CODIGO_UNIDADE_MEDIDA")->SetAsString(codigo->AsString());
  outra.Open();
  if (outra.IsEmpty()) return;
  // Names the unit that already holds the link, so the user can tell which one to change.
  ui::MessageDlg("Operação Não Permitida! A Unidade de Medida \"" +
                     outra.FieldByName("CODIGO_UNIDADE_MEDIDA")->AsString() + "-" +
                     outra.FieldByName("DESCRICAO")->AsString() +
                     "\" já está vinculada a esta Unidade de Medida CTe.\r\n"
                     "Somente é permitido vincular a Unidade de Medida de CTe a apenas uma Unidade de Medida!",
                 ui::TMsgDlgType::mtWarning, ui::mbOK);
  // Raises the silent exception, which stops the post without a second message. The row stays in
  // edit, so the user can correct the link or cancel.
  rtl::Abort();
}
