/*
 * Edits one postal code through controls bound to the list's data source, so what is typed goes
 * straight into the list's current row. The town is entered by code, either typed or picked in a
 * search form opened by the button or by F3. Both ways end in DBEdit3Exit, which looks up the
 * town's name and writes it into CIDADE for DBText1 to show.
 */
#include "registry/registers/U_CepCadastroDetalhe.h"

#include <memory>

#include "framework/C_PesquisaGlobal2.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/db.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"

TF_CepCadastroDetalhe* F_CepCadastroDetalhe = nullptr;

TF_CepCadastroDetalhe::TF_CepCadastroDetalhe(rtl::TComponent* AOwner, db::TDataSource* DS_Cep)
    : TF_DetailGrid2(AOwner) {
  SetName("F_CepCadastroDetalhe");
  SetCaption("Detalhes Cep");
  DBEdit1 = framework::EditCampo(this, this, "DBEdit1", DS_Cep, "CEP");
  DBEdit2 = framework::EditCampo(this, this, "DBEdit2", DS_Cep, "LOGRADOURO");
  DBEdit3 = framework::EditCampo(this, this, "DBEdit3", DS_Cep, "CODIGO_CIDADE");
  b_cep = ui::New<ui::TSpeedButton>(this, "b_cep", this);
  b_cep->SetCaption("...");
  DBText1 = ui::New<ui::TDBText>(this, "DBText1", this);
  DBText1->SetDataSource(DS_Cep);
  DBText1->SetDataField("CIDADE");
  DBText1->Font().Style = ui::fsBold;
  DBText1->Font().Color = ui::clNavy;

  // Keeps the handler already on OnShow before replacing it, so FormShow can still call it.
  // Swapping these two lines would make FormShow call itself.
  baseShow_ = OnShow;
  OnShow = ui::Bind(this, &TF_CepCadastroDetalhe::FormShow);
  b_cep->OnClick = ui::Bind(this, &TF_CepCadastroDetalhe::b_cepClick);
  DBEdit3->OnExit = ui::Bind(this, &TF_CepCadastroDetalhe::DBEdit3Exit);
  DBEdit3->OnKeyDown = ui::Bind(this, &TF_CepCadastroDetalhe::DBEdit3KeyDown);
}

TF_CepCadastroDetalhe::~TF_CepCadastroDetalhe() {
  if (F_CepCadastroDetalhe == this) F_CepCadastroDetalhe = nullptr;
}

void TF_CepCadastroDetalhe::FormShow(rtl::TObject* Sender) {
  // Set before the earlier handler runs, so that handler already finds the field in place.
  FirstTabField = DBEdit1;
  if (baseShow_) baseShow_(Sender);
}

void TF_CepCadastroDetalhe::b_cepClick(rtl::TObject* /*Sender*/) {
  if (DBEdit3->CanFocus()) DBEdit3->SetFocus();
  // The library's search form lives from load to unload; one of its own
  // when there is none.
  std::unique_ptr<TF_PesquisaGlobal2> propria;
  TF_PesquisaGlobal2* pesquisa = F_PesquisaGlobal2;
  if (pesquisa == nullptr) {
    // The unique_ptr frees this form on return, including the early return. It must stay in scope
    // for as long as pesquisa is used.
    propria.reset(ui::Create<TF_PesquisaGlobal2>(this));
    pesquisa = propria.get();
  }
  const rtl::Variant escolhido =
      pesquisa->Open("select id_cidade \"Código\", descricao \"Descrição\", uf \"UF\" from quelm_fin.cidade", 1, 2, 1,
                     pgWordSearch);
  // Without a choice the row keeps its town code and name.
  if (rtl::VarIsNull(escolhido) || rtl::VarIsEmpty(escolhido)) return;
  db::TDataSet* cep = DBEdit3->DataSource()->DataSet();
  cep->FieldByName("CODIGO_CIDADE")->SetAsFloat(rtl::VarToFloat(escolhido));
  // Setting the field from code does not raise the edit's OnExit, so the handler is called
  // directly to refresh the name at once.
  DBEdit3Exit(DBEdit3);
}

void TF_CepCadastroDetalhe::DBEdit3Exit(rtl::TObject* /*Sender*/) {
  db::TDataSet* cep = DBEdit3->DataSource() != nullptr ? DBEdit3->DataSource()->DataSet() : nullptr;
  // Focus can also leave the edit while the row is only being browsed, and a field can't be
  // assigned in that state.
  if (cep == nullptr || (cep->State() != db::dsEdit && cep->State() != db::dsInsert)) return;
  db::TField* codigo = cep->FieldByName("CODIGO_CIDADE");
  // A null code gives an empty name without querying the database. CIDADE is not in the list's
  // update statements, so this changes only what is shown.
  const std::string cidade =
      codigo->IsNull() ? std::string()
                       : rtl::VarToStr(PegaCampo("QUELM_FIN.CIDADE", "DESCRICAO", "ID_CIDADE", "", codigo->AsString()));
  cep->FieldByName("CIDADE")->SetAsString(cidade);
}

void TF_CepCadastroDetalhe::DBEdit3KeyDown(rtl::TObject* /*Sender*/, rtl::Word& Key, ui::TShiftState /*Shift*/) {
  if (Key == ui::VK_F3 && b_cep->Enabled()) {
    // Zeroing the key consumes F3, so it is not handled a second time.
    Key = 0;
    b_cep->Click();
  }
}
