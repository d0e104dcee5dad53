/*
 * Lists the postal codes joined to their towns and sends inserts, changes and deletions back
 * through an update object with cached updates. The constructor builds the query, the grid and the
 * event bindings. FormCreate then makes one editor on DS_Cep, which the new, change and delete
 * buttons share until FormDestroy frees it. The rows are read in FormShow. Printing walks the same
 * query, so the handler saves the current row and returns to it afterwards.
 */
#include "registry/registers/U_CepCadastro.h"

#include <memory>

#include "framework/U_Construcao.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "registry/U_CEP.h"
#include "registry/registers/U_CepCadastroDetalhe.h"
#include "registry/registers/U_Relatorio_Cep.h"

TF_CepCadastro* F_CepCadastro = nullptr;

TF_CepCadastro::TF_CepCadastro(rtl::TComponent* AOwner) : TF_EntryGrid2(AOwner) {
  SetName(NomeFormLivre(AOwner, "F_CepCadastro"));
  SetCaption("Cep");
  B_Print->SetEnabled(true);
  Imprime1->SetEnabled(true);

  Q_Cep = framework::Consulta(this, "Q_Cep");
  // The outer join (+) keeps a code whose CODIGO_CIDADE matches no town; its CIDADE then comes
  // back null.
  Q_Cep->SetSQL({"SELECT * FROM(", " SELECT CEP.CEP,", "        CEP.LOGRADOURO,", "        CEP.CODIGO_CIDADE,",
                 "        C.DESCRICAO CIDADE", "   FROM QUELM_FIN.CEP,", "        QUELM_FIN.CIDADE C",
                 "  WHERE CEP.CODIGO_CIDADE = C.ID_CIDADE (+)", ")"});
  // The rows come from a join, so the statements that write them are given by hand. CIDADE is left
  // out because it belongs to the town table and is only shown here.
  Upd_Cep = ui::New<db::TUpdateSQL>(this, "Upd_Cep");
  // CEP is both the key and an editable field, so the row is found by its value before the edit.
  // Changing 01000-000 to 01000-001 updates the row where CEP is 01000-000.
  Upd_Cep->SetSQL(db::ukModify, {"update QUELM_FIN.CEP", "set", "  CEP = :CEP,", "  LOGRADOURO = :LOGRADOURO,",
                                 "  CODIGO_CIDADE = :CODIGO_CIDADE", "where", "  CEP = :OLD_CEP"});
  Upd_Cep->SetSQL(db::ukInsert, {"insert into QUELM_FIN.CEP", "  (CEP, LOGRADOURO, CODIGO_CIDADE)", "values",
                                 "  (:CEP, :LOGRADOURO, :CODIGO_CIDADE)"});
  Upd_Cep->SetSQL(db::ukDelete, {"delete from QUELM_FIN.CEP", "where", "  CEP = :OLD_CEP"});
  Q_Cep->SetCachedUpdates(true);
  Q_Cep->SetUpdateObject(Upd_Cep);
  Q_Cep->AfterOpen = ui::Bind(this, &TF_CepCadastro::Q_CepAfterOpen);
  DS_Cep = ui::New<db::TDataSource>(this, "DS_Cep");
  DS_Cep->SetDataSet(Q_Cep);

  DBGrid1 = framework::Grade(this, this, "DBGrid1", DS_Cep,
                             {{"CEP", "Cep", 80}, {"LOGRADOURO", "Logradouro", 300}, {"CIDADE", "Cidade", 200}});
  DBGrid1->OnDblClick = ui::Bind(this, &TF_CepCadastro::B_AlteraClick);
  DBGrid1->OnTitleClick = ui::Bind(this, &TF_CepCadastro::OnCliqueTitulo);

  OnCreate = ui::Bind(this, &TF_CepCadastro::FormCreate);
  OnShow = ui::Bind(this, &TF_CepCadastro::FormShow);
  OnDestroy = ui::Bind(this, &TF_CepCadastro::FormDestroy);
  B_Novo->OnClick = ui::Bind(this, &TF_CepCadastro::B_NovoClick);
  B_Altera->OnClick = ui::Bind(this, &TF_CepCadastro::B_AlteraClick);
  B_Exclui->OnClick = ui::Bind(this, &TF_CepCadastro::B_ExcluiClick);
  B_Print->OnClick = ui::Bind(this, &TF_CepCadastro::B_PrintClick);
}

// Clears the global only when it points to this form, so destroying one instance does not drop a
// pointer to another.
TF_CepCadastro::~TF_CepCadastro() {
  if (F_CepCadastro == this) F_CepCadastro = nullptr;
}

// Needs DS_Cep from the constructor, because the editor binds its controls to it. The button
// handlers use the editor without testing it, so it must be made here, before the first click.
void TF_CepCadastro::FormCreate(rtl::TObject* Sender) {
  TF_EntryGrid2::FormCreate(Sender);
  MainTable = Q_Cep;
  F_CepCadastroDetalhe = ui::Create<TF_CepCadastroDetalhe>(this, DS_Cep);
}

void TF_CepCadastro::FormShow(rtl::TObject* Sender) {
  TF_EntryGrid2::FormShow(Sender);
  // Closing first makes Open run the SELECT again, even when the query was already open from an
  // earlier showing.
  Q_Cep->Close();
  Q_Cep->Open();
}

void TF_CepCadastro::FormDestroy(rtl::TObject* Sender) {
  TF_EntryGrid2::FormDestroy(Sender);
  rtl::FreeAndNil(F_CepCadastroDetalhe);
}

// Runs after each open, since the field objects are looked up on the opened dataset and the mask
// belongs to the field.
void TF_CepCadastro::Q_CepAfterOpen(db::TDataSet* DataSet) {
  // Five digits, the hyphen stored with the value, three digits.
  DataSet->FieldByName("CEP")->EditMask = "00000\\-000;1;_";
}

void TF_CepCadastro::B_NovoClick(rtl::TObject* /*Sender*/) { F_CepCadastroDetalhe->NovoRegistro(Q_Cep); }

void TF_CepCadastro::B_AlteraClick(rtl::TObject* Sender) {
  TF_EntryGrid2::B_AlteraClick(Sender);
  F_CepCadastroDetalhe->AlteraRegistro(Q_Cep);
}

void TF_CepCadastro::B_ExcluiClick(rtl::TObject* Sender) {
  TF_EntryGrid2::B_ExcluiClick(Sender);
  F_CepCadastroDetalhe->ExcluiRegistro(Q_Cep);
}

// The report reads Q_Cep itself, not a copy, so the preview moves the same cursor the grid shows.
void TF_CepCadastro::B_PrintClick(rtl::TObject* Sender) {
  TF_EntryGrid2::B_PrintClick(Sender);
  std::unique_ptr<TF_Relatorio_Cep> relatorio(new TF_Relatorio_Cep(this));
  relatorio->SetDados(Q_Cep);
  // The listing walks the rows; the grid keeps its place.
  const db::TBookmark linha = Q_Cep->GetBookmark();
  Q_Cep->DisableControls();
  // Declared after the report, so it is destroyed first, and it also runs when Preview throws.
  // Without it an exception would leave the controls disabled.
  struct Volta {
    db::TQuery* q;
    db::TBookmark b;
    ~Volta() {
      // The bookmark is used only while the query is open and the row can still be found. The
      // cursor moves before the controls are enabled, so the grid does not show the jump.
      if (q->Active() && q->BookmarkValid(b)) q->GotoBookmark(b);
      q->EnableControls();
    }
  } volta{Q_Cep, linha};
  relatorio->Preview();
}
