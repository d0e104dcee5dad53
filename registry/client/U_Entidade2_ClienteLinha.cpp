/*
 * Edits a client's preferences for one product line, with the list of SIF codes refused for that
 * line. Two data sources feed it: the line row and its restrictions, tied together by
 * ID_LINHA_CLIENTE. Showing the form reloads the restrictions for the current line. Both
 * restriction buttons first pass a line row still in edit through GravaLinha, then change the
 * list.
 */
#include "registry/client/U_Entidade2_ClienteLinha.h"

#include <cmath>

#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Pesquisa.h"

using namespace registry::cliente;

TF_Entidade2_ClienteLinha* F_Entidade2_ClienteLinha = nullptr;

namespace {
// Only informs the user; the caller decides whether to return or to abort afterwards.
void Advertencia(const std::string& texto) {
  ui::Application->MessageBox(texto, ".:: Advertência ::.", ui::MB_OK | ui::MB_ICONWARNING);
}
}  // namespace

TF_Entidade2_ClienteLinha::TF_Entidade2_ClienteLinha(rtl::TComponent* AOwner, db::TDataSource* linhas,
                                                     db::TDataSource* restricoes)
    : TF_DetailGrid5(AOwner), linhas_(linhas), restricoes_(restricoes) {
  SetName("F_Entidade2_ClienteLinha");
  SetCaption("Preferências por Linha de Produto");
  SetClientWidth(460);
  SetClientHeight(360);
  dbCodigoLinha = EditRotulado(this, this, linhas, "dbCodigoLinha", "Linha", "CODIGO_LINHA", 8, 56, 70);
  psqLinha = BotaoPesquisa(this, this, "psqLinha", 80, 55);
  dbLbDescricao = TextoCampo(this, this, "dbLbDescricao", linhas, "DESCRICAO", 108, 58);
  dbLimiteProducao = EditRotulado(this, this, linhas, "dbLimiteProducao", "Dias máximo produção aceito",
                                  "LIMITE_DATA_PRODUCAO", 8, 100, 70);
  gbRestricao = ui::New<ui::TGroupBox>(this, "gbRestricao", this);
  gbRestricao->SetCaption("Restrição SIF");
  gbRestricao->SetBounds(8, 132, 440, 220);
  cxGrid =
      framework::Grade(this, gbRestricao, "cxGrid", restricoes, {{"CODIGO_SIF", "SIF não Permitido (Lista Negra)"}});
  cxGrid->SetBounds(8, 20, 320, 190);
  // New restrictions are typed straight into the grid, so it must accept input.
  cxGrid->SetReadOnly(false);
  const auto botoes = Botoes(this, gbRestricao, {{"b_addRestricao", "&Adiciona"}, {"b_ExcluiRestricao", "&Exclui"}},
                             336, 20);
  b_addRestricao = botoes[0];
  b_ExcluiRestricao = botoes[1];
  // Exclui is moved below Adiciona, 28 pixels further down: 20 + 28 = 48.
  b_ExcluiRestricao->SetTop(48);
  b_ExcluiRestricao->SetLeft(336);
  b_addRestricao->OnClick = ui::Bind(this, &TF_Entidade2_ClienteLinha::b_addRestricaoClick);
  b_ExcluiRestricao->OnClick = ui::Bind(this, &TF_Entidade2_ClienteLinha::b_ExcluiRestricaoClick);
  // The popup items go through the buttons, so the menu and the buttons share one path.
  Adiciona1->OnClick = [this](rtl::TObject*) { ClicaBotao(b_addRestricao); };
  Exclui1->OnClick = [this](rtl::TObject*) { ClicaBotao(b_ExcluiRestricao); };
  // A restriction is changed in the grid itself, so the inherited modify item has no use here.
  Modifica1->SetVisible(false);
  Modifica1->SetEnabled(false);
  cxGrid->SetPopupMenu(PopupMenu2);
  psqLinha->OnClick = ui::Bind(this, &TF_Entidade2_ClienteLinha::psqLinhaClick);
  for (ui::TDBEdit* e : {dbCodigoLinha, dbLimiteProducao}) {
    e->OnExit = ui::Bind(this, &TF_Entidade2_ClienteLinha::dbCodigoLinhaExit);
    e->OnKeyDown = ui::Bind(this, &TF_Entidade2_ClienteLinha::dbCodigoLinhaKeyDown);
  }
  SetActiveControl(dbCodigoLinha);
  OnShow = ui::Bind(this, &TF_Entidade2_ClienteLinha::FormShow);
}

// Precondition: the restrictions source is attached to a TQuery, because the callers need its
// parameters.
db::TQuery& TF_Entidade2_ClienteLinha::Restricoes() const {
  return *dynamic_cast<db::TQuery*>(restricoes_->DataSet());
}

// The query is closed before the key is bound so that opening it runs again for the current line.
// Otherwise a form shown for a second line would still list the restrictions of the first.
void TF_Entidade2_ClienteLinha::FormShow(rtl::TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  db::TQuery& r = Restricoes();
  r.Close();
  r.ParamByName("ID_LINHA_CLIENTE")->SetValue(linhas_->DataSet()->FieldByName("ID_LINHA_CLIENTE")->Value());
  r.Open();
}

// Turns the line code into DESCRICAO and SEQUENCIAL_LINHA. Outside edit or insert it leaves the
// row alone. An empty code clears both derived fields; a code without a description warns, returns
// the focus to the code and aborts, which also stops whatever called the handler.
void TF_Entidade2_ClienteLinha::dbCodigoLinhaExit(rtl::TObject*) {
  db::TDataSet* ds = linhas_->DataSet();
  if (!EmEdicao(ds)) return;
  const rtl::Variant codigo = ds->FieldByName("CODIGO_LINHA")->Value();
  db::TField* descricao = ds->FieldByName("DESCRICAO");
  if (registry::cliente::Texto(codigo).empty()) {
    descricao->Clear();
    ds->FieldByName("SEQUENCIAL_LINHA")->Clear();
    return;
  }
  descricao->SetValue(PegaCampo("QUELM_VEN.LINHA", "DESCRICAO", "CODIGO_LINHA", "", codigo));
  const rtl::Variant sequencial = PegaCampo("QUELM_VEN.LINHA", "SEQUENCIAL_LINHA", "CODIGO_LINHA", "", codigo);
  if (!sequencial.IsNull()) ds->FieldByName("SEQUENCIAL_LINHA")->SetValue(sequencial);
  if (registry::cliente::Texto(descricao->Value()).empty()) {
    Advertencia("Linha não cadastrada!");
    Foca(dbCodigoLinha);
    rtl::Abort();
  }
}

void TF_Entidade2_ClienteLinha::dbCodigoLinhaKeyDown(rtl::TObject*, ui::Word& Key, ui::TShiftState) {
  if (TeclaF3(Key) && psqLinha->Enabled()) psqLinha->Click();
}

// Offers the lines the client has not got yet. The subquery compares SEQUENCIAL_LINHA, but the
// search returns CODIGO_LINHA, so the exit handler must run afterwards to find the matching
// SEQUENCIAL_LINHA.
void TF_Entidade2_ClienteLinha::psqLinhaClick(rtl::TObject*) {
  Foca(dbCodigoLinha);
  db::TDataSet* ds = linhas_->DataSet();
  // The client is bound, never written into the text.
  const rtl::Variant v = Pesquisa5(
      this,
      "SELECT CODIGO_LINHA \"Linha\" ,DESCRICAO \"Descrição\"   FROM QUELM_VEN.LINHA L  where NOT EXISTS (SELECT 1 "
      "FROM QUELM_VEN.LINHA_CLIENTE                     WHERE SEQUENCIAL_LINHA = L.SEQUENCIAL_LINHA                  "
      "     AND CODIGO_CLIENTE              = :CODIGO_CLIENTE) order by codigo_linha",
      1, 2, 3, {{"CODIGO_CLIENTE", std::trunc(Numero(ds->FieldByName("CODIGO_CLIENTE")->Value()))}});
  if (!framework::Escolhido(v)) return;
  Edita(ds);
  ds->FieldByName("CODIGO_LINHA")->SetAsString(registry::cliente::Texto(v));
  dbCodigoLinhaExit(dbCodigoLinha);
}

// The order matters: the exit handlers run first so that derived fields are settled before Grava,
// and Altera comes last, so the user can go on with the line.
void TF_Entidade2_ClienteLinha::GravaLinha() {
  ExecutaOnExit();
  Grava();
  Altera();
}

void TF_Entidade2_ClienteLinha::b_addRestricaoClick(rtl::TObject*) {
  if (!b_addRestricao->Enabled()) return;
  // The line goes first because the restrictions hang on its ID_LINHA_CLIENTE.
  if (EmEdicao(linhas_->DataSet())) GravaLinha();
  db::TQuery& r = Restricoes();
  if (!r.Active()) {
    r.ParamByName("ID_LINHA_CLIENTE")->SetValue(linhas_->DataSet()->FieldByName("ID_LINHA_CLIENTE")->Value());
    r.Open();
  }
  // The new row stays in insert state with the focus in the grid, where the user types the SIF
  // code; nothing is applied here.
  r.Insert();
  Foca(cxGrid);
}

void TF_Entidade2_ClienteLinha::b_ExcluiRestricaoClick(rtl::TObject*) {
  if (!b_ExcluiRestricao->Enabled()) return;
  db::TQuery& r = Restricoes();
  // Tested before GravaLinha, so a click on an empty list does not save the line.
  if (!r.Active() || r.IsEmpty()) {
    Advertencia("Não existe nenhum registro para ser excluído!");
    return;
  }
  if (EmEdicao(linhas_->DataSet())) GravaLinha();
  r.Delete();
  // Unlike an added row, a deletion needs no further input, so it is applied at once.
  AplicaAgora(r);
}
