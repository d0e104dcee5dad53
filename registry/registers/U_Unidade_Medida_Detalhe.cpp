/*
 * Edits one unit of measure through controls bound to the list's data source. The CT-e unit can be
 * typed or picked in a search form, opened by the button or by F3. Both ways go through
 * DBUnidMedCteExit, which checks the code against the CT-e view and either fills in the
 * description or clears the link. The list relies on a blank link being null when it checks for
 * duplicates.
 */
#include "registry/registers/U_Unidade_Medida_Detalhe.h"

#include <memory>

#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_Rotinas.h"
#include "platform/db/db.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

TF_Unidade_Medida_Detalhe* F_Unidade_Medida_Detalhe = nullptr;

TF_Unidade_Medida_Detalhe::TF_Unidade_Medida_Detalhe(rtl::TComponent* AOwner, db::TDataSource* DataSource1)
    : TF_DetailGrid2(AOwner) {
  SetName("F_Unidade_Medida_Detalhe");
  SetCaption("Detalhe de Unidade de Medida");
  SetBounds(0, 0, 460, 240);
  auto rotulo = [this](const char* nome, const char* caption, int left, int top) {
    auto* l = ui::New<ui::TLabel>(this, nome, this);
    l->SetCaption(caption);
    l->SetBounds(left, top, 120, 13);
    return l;
  };
  // Makes an edit bound to one field; the height is fixed at 21 so the edits look alike.
  auto edit = [this, DataSource1](const char* nome, const char* campo, int left, int top, int width) {
    auto* e = ui::New<ui::TDBEdit>(this, nome, this);
    e->SetDataSource(DataSource1);
    e->SetDataField(campo);
    e->SetBounds(left, top, width, 21);
    return e;
  };
  Label1 = rotulo("Label1", "Sigla", 8, 40);
  DBEdit2 = edit("DBEdit2", "CODIGO_UNIDADE_MEDIDA", 8, 56, 80);
  // Shows the code in upper case as it is typed; the list's BeforePost applies the same rule to
  // the stored value.
  DBEdit2->SetCharCase(ui::TEditCharCase::ecUpperCase);
  Label2 = rotulo("Label2", "Descrição", 96, 40);
  DBEdit3 = edit("DBEdit3", "DESCRICAO", 96, 56, 350);
  cxDBRadioGroup1 = ui::New<ui::TDBRadioGroup>(this, "cxDBRadioGroup1", this);
  cxDBRadioGroup1->SetCaption("Fator");
  cxDBRadioGroup1->Items().Add("Inteiro");
  cxDBRadioGroup1->Items().Add("Decimal");
  cxDBRadioGroup1->Values().Add("I");
  cxDBRadioGroup1->Values().Add("D");
  cxDBRadioGroup1->SetColumns(2);
  cxDBRadioGroup1->SetDataSource(DataSource1);
  cxDBRadioGroup1->SetDataField("FATOR");
  cxDBRadioGroup1->SetBounds(8, 84, 200, 40);
  Label3 = rotulo("Label3", "Unidade Medida CTe", 8, 132);
  DBUnidMedCte = edit("DBUnidMedCte", "UNIDADE_MEDIDA_CTE", 8, 148, 60);
  b_unidadeCTE = ui::New<ui::TSpeedButton>(this, "b_unidadeCTE", this);
  b_unidadeCTE->SetCaption("...");
  b_unidadeCTE->SetBounds(70, 147, 23, 22);
  DBText1 = ui::New<ui::TDBText>(this, "DBText1", this);
  DBText1->SetDataSource(DataSource1);
  // A column of the joined view that the list's update statements leave out, so writing it only
  // changes the display.
  DBText1->SetDataField("DESCRICAO_UNIDADE_CTE");
  DBText1->SetBounds(100, 150, 300, 17);

  // The handler must be saved before the next line replaces it, because FormShow calls it after
  // its own work.
  baseShow_ = OnShow;
  OnShow = ui::Bind(this, &TF_Unidade_Medida_Detalhe::FormShow);
  b_unidadeCTE->OnClick = ui::Bind(this, &TF_Unidade_Medida_Detalhe::b_unidadeCTEClick);
  DBUnidMedCte->OnExit = ui::Bind(this, &TF_Unidade_Medida_Detalhe::DBUnidMedCteExit);
  DBUnidMedCte->OnKeyDown = ui::Bind(this, &TF_Unidade_Medida_Detalhe::DBUnidMedCteKeyDown);
}

void TF_Unidade_Medida_Detalhe::FormShow(rtl::TObject* Sender) {
  FirstTabField = DBEdit2;
  if (baseShow_) baseShow_(Sender);
}

// Uses the shared search form when there is one, otherwise a temporary one that is freed on
// return. The chosen code is written into the row and then handled as if it had been typed.
void TF_Unidade_Medida_Detalhe::b_unidadeCTEClick(rtl::TObject* Sender) {
  if (DBUnidMedCte->CanFocus()) DBUnidMedCte->SetFocus();
  std::unique_ptr<TF_PesquisaGlobal5> propria;
  TF_PesquisaGlobal5* pesquisa = F_PesquisaGlobal5;
  if (pesquisa == nullptr) {
    propria.reset(ui::Create<TF_PesquisaGlobal5>(this));
    pesquisa = propria.get();
  }
  const rtl::Variant escolhido = pesquisa->Open(
      "SELECT /*PRG# 9111*/ U.CODIGO_UNIDADE_MEDIDA \"Código\",        U.DESCRICAO \"Descrição\"                           FROM QUELM_FIS.V_CTE_UNIDADE_MEDIDA U                 ORDER BY U.DESCRICAO                                  ",
      1, 2, 3, pgWordSearch, "");
  // Nothing was chosen, so the current link and description stay as they are.
  if (rtl::VarIsNull(escolhido) || rtl::VarIsEmpty(escolhido)) return;
  db::TDataSet* unidade = DBUnidMedCte->DataSource()->DataSet();
  unidade->FieldByName("UNIDADE_MEDIDA_CTE")->SetAsString(rtl::VarToStr(escolhido));
  if (DBUnidMedCte->CanFocus()) DBUnidMedCte->SetFocus();
  // Assigning the field does not trigger OnExit, so the description would stay old until the user
  // left the edit.
  DBUnidMedCteExit(Sender);
}

// Has three outcomes: a blank code clears link and description, an unknown one clears both and
// warns, and a known one writes the description.
void TF_Unidade_Medida_Detalhe::DBUnidMedCteExit(rtl::TObject*) {
  db::TDataSet* unidade = DBUnidMedCte->DataSource() != nullptr ? DBUnidMedCte->DataSource()->DataSet() : nullptr;
  // Leaving the edit while the row is only being browsed must not write fields, as a dataset
  // refuses that outside edit and insert.
  if (unidade == nullptr || (unidade->State() != db::dsEdit && unidade->State() != db::dsInsert)) return;
  db::TField* cte = unidade->FieldByName("UNIDADE_MEDIDA_CTE");
  // Trimming makes a code of only spaces count as blank. Clear stores null rather than an empty
  // text, so the list's duplicate check skips the unit.
  if (rtl::Trim(cte->AsString()).empty()) {
    cte->Clear();
    unidade->FieldByName("DESCRICAO_UNIDADE_CTE")->Clear();
    return;
  }
  const rtl::Variant descricao =
      PegaCampo("QUELM_FIS.V_CTE_UNIDADE_MEDIDA", "DESCRICAO", "CODIGO_UNIDADE_MEDIDA", "", cte->AsString());
  if (rtl::VarIsNull(descricao) || rtl::VarIsEmpty(descricao)) {
    // Cleared before the message appears. If the handler runs again, it finds a blank code and
    // returns without a second warning.
    cte->Clear();
    unidade->FieldByName("DESCRICAO_UNIDADE_CTE")->Clear();
    ui::MessageDlg("ATENÇÃO! Unidade Medida não localizada, por favor verifique!", ui::TMsgDlgType::mtWarning,
                   ui::mbOK);
    return;
  }
  unidade->FieldByName("DESCRICAO_UNIDADE_CTE")->SetAsString(rtl::VarToStr(descricao));
}

void TF_Unidade_Medida_Detalhe::DBUnidMedCteKeyDown(rtl::TObject*, ui::Word& Key, ui::TShiftState) {
  if (Key == ui::VK_F3) {
    // Consumes the key before the click, so F3 has no further effect once the search form closes.
    Key = 0;
    b_unidadeCTE->Click();
  }
}
