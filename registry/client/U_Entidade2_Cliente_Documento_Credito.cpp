/*
 * Edits one document row of a client: its kind and, for a new row, its due date. A kind is typed
 * or picked from a search, and both ways end in DBEdit1Exit, which checks it against the client's
 * registration type and fills in the description. Saving a new row works out the due date from the
 * kind before the base class stores it. The client's own values come from the global client form
 * and not from the data source given to the constructor.
 */
#include "registry/client/U_Entidade2_Cliente_Documento_Credito.h"

#include "framework/C_Pesquisa.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Paginas.h"

TF_Entidade2_Cliente_Documento_Credito* F_Entidade2_Cliente_Documento_Credito = nullptr;

using namespace registry::cliente;

namespace {

// Reads a field of the client form's current row, or Null when that form does not exist.
rtl::Variant DoCliente(const char* campo) {
  if (F_Entidade2_Cliente == nullptr) return rtl::Null;
  return F_Entidade2_Cliente->qryCliente->FieldByName(campo)->Value();
}

}  // namespace

TF_Entidade2_Cliente_Documento_Credito::TF_Entidade2_Cliente_Documento_Credito(rtl::TComponent* AOwner,
                                                                               db::TDataSource* fonte)
    : TF_DetailGrid2(AOwner) {
  SetName("F_Entidade2_Cliente_Documento_Credito");
  SetCaption("Cliente - Documento Crédito");
  SetClientWidth(420);
  SetClientHeight(110);
  framework::Rotulo(this, this, "Label1", "Documento")->SetBounds(8, 44, 80, 13);
  DBEdit1 = framework::EditCampo(this, this, "DBEdit1", fonte, "ID_TIPO_CADASTRO_DOCUMENTO");
  DBEdit1->SetBounds(90, 40, 60, 21);
  DBEdit1->OnExit = ui::Bind(this, &TF_Entidade2_Cliente_Documento_Credito::DBEdit1Exit);
  DBEdit1->OnKeyDown = ui::Bind(this, &TF_Entidade2_Cliente_Documento_Credito::DBEdit1KeyDown);
  b_documento = framework::Botao(this, this, "b_documento", "...");
  b_documento->SetBounds(152, 39, 23, 22);
  b_documento->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Documento_Credito::b_documentoClick);
  DBText1 = ui::New<ui::TDBText>(this, "DBText1", this);
  DBText1->SetDataSource(fonte);
  // The description is a field of the same row; DBEdit1Exit fills it after each accepted code.
  DBText1->SetDataField("DESCRICAO");
  DBText1->SetBounds(180, 44, 230, 17);
  DBText1->Font().Color = ui::clNavy;
  // One document per opening.
  B_Novo->SetVisible(false);
  B_Novo->SetEnabled(false);
  FirstTabField = DBEdit1;
  OnShow = ui::Bind(this, &TF_Entidade2_Cliente_Documento_Credito::FormShow);
  B_Grava->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Documento_Credito::B_GravaClick);
}

void TF_Entidade2_Cliente_Documento_Credito::FormShow(rtl::TObject* Sender) {
  // Set before the base handler runs, so that it already finds DBEdit1 as the first field.
  FirstTabField = DBEdit1;
  TF_DetailGrid2::FormShow(Sender);
}

void TF_Entidade2_Cliente_Documento_Credito::b_documentoClick(rtl::TObject*) {
  if (DBEdit1->CanFocus()) DBEdit1->SetFocus();
  // Offers the kinds of the client's registration type that the client does not hold yet. With
  // kinds 3, 4 and 5 in the type and 3 and 5 already held, the list shows just 4.
  const rtl::Variant v = PalavraChave(
      this,
      {"SELECT T.DESCRICAO \"Descrição\", T.ID_TIPO_CADASTRO_DOCUMENTO \"Código\" ",
       "  FROM QUELM_FIN.TIPO_CADASTRO_DOCUMENTO T", " WHERE T.ID_TIPO_CADASTRO = :ID_TIPO_CADASTRO ",
       "   AND NOT EXISTS ( SELECT ROWNUM FROM QUELM_FIN.CLIENTE_DOCUMENTOS C ",
       "                     WHERE C.CODIGO_CLIENTE = :CLIENTE ",
       "                       AND C.ID_TIPO_CADASTRO_DOCUMENTO = T.ID_TIPO_CADASTRO_DOCUMENTO ) ",
       "   AND " + PesquisaPalavra("T.DESCRICAO"), " ORDER BY T.ID_TIPO_CADASTRO_DOCUMENTO "},
      2,
      {{"ID_TIPO_CADASTRO", static_cast<double>(static_cast<long long>(rtl::VarToFloat(DoCliente("ID_TIPO_CADASTRO"))))},
       {"CLIENTE", DoCliente("CODIGO_CLIENTE")}});
  if (!framework::Escolhido(v)) return;
  // A browsing row must enter edit before the assignment. A row being inserted stays in dsInsert,
  // the state B_GravaClick looks for.
  if (MainTable->State() == db::dsBrowse) MainTable->Edit();
  MainTable->FieldByName("ID_TIPO_CADASTRO_DOCUMENTO")->SetValue(v);
  // Assigning the field from code does not fire OnExit, so the check and the description are run
  // by hand.
  DBEdit1Exit(DBEdit1);
}

void TF_Entidade2_Cliente_Documento_Credito::DBEdit1Exit(rtl::TObject*) {
  auto q = framework::ConsultaCurta({"SELECT T.ID_TIPO_CADASTRO_DOCUMENTO ", "  FROM QUELM_FIN.TIPO_CADASTRO_DOCUMENTO T",
                                     " WHERE T.ID_TIPO_CADASTRO = :ID_TIPO_CADASTRO ",
                                     "   AND T.ID_TIPO_CADASTRO_DOCUMENTO = :ID_TIPO_CADASTRO_DOCUMENTO "});
  db::TField* tipo = MainTable->FieldByName("ID_TIPO_CADASTRO_DOCUMENTO");
  q->ParamByName("ID_TIPO_CADASTRO")->SetAsInteger(static_cast<long long>(rtl::VarToFloat(DoCliente("ID_TIPO_CADASTRO"))));
  // An empty code is looked up as 0 and is refused unless the type has a kind 0.
  q->ParamByName("ID_TIPO_CADASTRO_DOCUMENTO")->SetAsInteger(tipo->IsNull() ? 0 : tipo->AsInteger());
  q->Open();
  if (q->IsEmpty()) {
    ui::MessageDlg("Este documento não pertence ao tipo de cadastro informado no cliente !",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    if (DBEdit1->CanFocus()) DBEdit1->SetFocus();
    // Abort raises the silent exception: the description below is not changed and the caller does
    // not go on.
    rtl::Abort();
  }
  // The lookup uses the text in the edit, not the field, so the two must hold the same code at
  // this point.
  MainTable->FieldByName("DESCRICAO")
      ->SetValue(PegaCampo("QUELM_FIN.TIPO_CADASTRO_DOCUMENTO", "DESCRICAO", "ID_TIPO_CADASTRO_DOCUMENTO", "",
                           rtl::Trim(DBEdit1->Text())));
}

void TF_Entidade2_Cliente_Documento_Credito::DBEdit1KeyDown(rtl::TObject*, ui::Word& Key, ui::TShiftState) {
  if (Key == ui::VK_F3) b_documentoClick(b_documento);
}

void TF_Entidade2_Cliente_Documento_Credito::B_GravaClick(rtl::TObject* Sender) {
  // Only a new row gets a due date here; saving a changed row leaves the existing date alone.
  if (MainTable != nullptr && MainTable->State() == db::dsInsert) {
    // Runs before the kind is read, so the due date comes from the kind as the exit handling
    // leaves it.
    ExecutaOnExit();
    auto q = framework::ConsultaCurta(
        {"SELECT PRAZO_ENTREGA FROM QUELM_FIN.TIPO_CADASTRO_DOCUMENTO ", " WHERE ID_TIPO_CADASTRO_DOCUMENTO = :ID "});
    q->ParamByName("ID")->SetValue(MainTable->FieldByName("ID_TIPO_CADASTRO_DOCUMENTO")->Value());
    q->Open();
    if (!q->IsEmpty()) {
      db::TField* prazo = q->FieldByName("PRAZO_ENTREGA");
      // Date values count in days, so a term of 30 on 10 March 14:00 gives 9 April 14:00. A null
      // term counts as 0 and the document is due at once.
      MainTable->FieldByName("DATA_VENCIMENTO")
          ->SetAsDateTime(DataHoraServidor().Value + (prazo->IsNull() ? 0 : prazo->AsFloat()));
    }
  }
  // The base save comes last, so that the due date is stored together with the row.
  TF_DetailGrid2::B_GravaClick(Sender);
}
