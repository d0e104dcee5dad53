/*
 * Edits one order category of a client through the data source handed to the constructor. The
 * category code reaches the dataset either by typing or by the lookup, and both ways end in
 * dbSequencialCategExit, which refreshes DESCRICAO from the code. The handlers work on the dataset
 * row directly; the controls are bound to the same source.
 */
#include "registry/client/U_Entidade2_ClienteCateg.h"

#include <cmath>

#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Pesquisa.h"

using namespace registry::cliente;

TF_Entidade2_ClienteCateg* F_Entidade2_ClienteCateg = nullptr;

// `fonte` is kept as a plain pointer and read again by the handlers, so it must outlive the form.
TF_Entidade2_ClienteCateg::TF_Entidade2_ClienteCateg(rtl::TComponent* AOwner, db::TDataSource* fonte)
    : TF_DetailGrid5(AOwner), fonte_(fonte) {
  SetName("F_Entidade2_ClienteCateg");
  SetCaption("Categorias do Cliente");
  SetClientWidth(420);
  SetClientHeight(140);
  dbSequencialCateg = EditRotulado(this, this, fonte, "dbSequencialCateg", "Código", "SEQUENCIAL_CATEGORIA_PEDIDO", 8,
                                   56, 70);
  psqCategoria = BotaoPesquisa(this, this, "psqCategoria", 80, 55);
  dbLbDescricao = TextoCampo(this, this, "dbLbDescricao", fonte, "DESCRICAO", 108, 58);
  ckDefault = framework::CaixaCampo(this, this, "ckDefault", "Categoria Padrão", fonte, "DEFAULT");
  ckDefault->SetBounds(8, 90, 150, 17);
  dbSequencialCateg->OnExit = ui::Bind(this, &TF_Entidade2_ClienteCateg::dbSequencialCategExit);
  dbSequencialCateg->OnKeyDown = ui::Bind(this, &TF_Entidade2_ClienteCateg::dbSequencialCategKeyDown);
  psqCategoria->OnClick = ui::Bind(this, &TF_Entidade2_ClienteCateg::psqCategoriaClick);
  SetActiveControl(dbSequencialCateg);
  OnShow = ui::Bind(this, &TF_Entidade2_ClienteCateg::FormShow);
}

// The constructor's focus choice covers only the first showing; repeating it here puts a reopened
// form on the code again.
void TF_Entidade2_ClienteCateg::FormShow(rtl::TObject* Sender) {
  SetActiveControl(dbSequencialCateg);
  TF_DetailGrid5::FormShow(Sender);
}

// Copies the description of the typed code into the row. An empty code clears DESCRICAO, so the
// text of the previous category does not stay. The lookup carries the same `ativa = 1` condition
// as the search.
void TF_Entidade2_ClienteCateg::dbSequencialCategExit(rtl::TObject*) {
  db::TDataSet* ds = fonte_->DataSet();
  const rtl::Variant codigo = ds->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->Value();
  Edita(ds);
  db::TField* descricao = ds->FieldByName("DESCRICAO");
  if (registry::cliente::Texto(codigo).empty()) {
    descricao->Clear();
    return;
  }
  descricao->SetValue(
      PegaCampo("QUELM_VEN.CATEGORIA_PEDIDO", "DESCRICAO", "SEQUENCIAL_CATEGORIA_PEDIDO", "ativa = 1", codigo));
}

void TF_Entidade2_ClienteCateg::dbSequencialCategKeyDown(rtl::TObject*, ui::Word& Key, ui::TShiftState) {
  if (TeclaF3(Key) && psqCategoria->Enabled()) psqCategoria->Click();
}

void TF_Entidade2_ClienteCateg::psqCategoriaClick(rtl::TObject*) {
  Foca(dbSequencialCateg);
  db::TDataSet* ds = fonte_->DataSet();
  // The client is bound, never written into the text.
  const rtl::Variant v =
      Pesquisa5(this,
                "SELECT /*PRG #7832*/ SEQUENCIAL_CATEGORIA_PEDIDO \"Código\" ,DESCRICAO \"Descrição\"   FROM "
                "QUELM_VEN.CATEGORIA_PEDIDO CP  where cp.ativa = 1    and NOT EXISTS (SELECT 1 FROM "
                "QUELM_VEN.CATEGORIA_PEDIDO_CLIENTE                     WHERE SEQUENCIAL_CATEGORIA_PEDIDO = "
                "CP.SEQUENCIAL_CATEGORIA_PEDIDO                       AND CODIGO_CLIENTE              = "
                ":CODIGO_CLIENTE)",
                1, 2, 3, {{"CODIGO_CLIENTE", std::trunc(Numero(ds->FieldByName("CODIGO_CLIENTE")->Value()))}});
  // Without a choice the handler leaves before Edita, so a cancelled search does not touch the
  // row.
  if (!framework::Escolhido(v)) return;
  Edita(ds);
  ds->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->SetValue(v);
  // Setting the field from code does not fire the control's OnExit, so the handler is called by
  // hand to fill DESCRICAO.
  dbSequencialCategExit(dbSequencialCateg);
}
