/*
 * Builds the plot form and keeps the description beside each code in step with it. Five codes
 * (unit, two crops, two varieties) each have an edit, a search button and a read-only description
 * field in the same row of the data source. A code can be typed or picked, and both ways end in
 * that edit's exit handler, which rewrites the description.
 */
#include "registry/property/U_PropriedadeRuralTalhaoDetalhe.h"

#include "platform/db/db.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "registry/property/U_PropriedadeRural_Comum.h"

using namespace registry::propriedade;

TF_PropriedadeRuralTalhaoDetalhe* F_PropriedadeRuralTalhaoDetalhe = nullptr;

TF_PropriedadeRuralTalhaoDetalhe::TF_PropriedadeRuralTalhaoDetalhe(rtl::TComponent* AOwner, db::TDataSource* fonte)
    : TF_DetailGrid5(AOwner) {
  SetName("F_PropriedadeRuralTalhaoDetalhe");
  SetCaption("Propriedade Rural Talhão");
  DBEdit1 = EditCampo(this, fonte, "DBEdit1", "Nome", "Nome", 40);
  DBEdit2 = EditCampo(this, fonte, "DBEdit2", "Área", "Área", 64);
  DBEdit3 = EditCampo(this, fonte, "DBEdit3", "Unidade Área", "Unidade Área", 88);
  // The description sits one row below its code with a blank caption. It is read-only to the user,
  // but DBEdit3Exit still fills it by writing to the dataset field.
  EditCampo(this, fonte, "DBDescUnidadeArea", "Desc Unidade Área", "", 112)->SetReadOnly(true);
  DBEdit4 = EditCampo(this, fonte, "DBEdit4", "Coordenada Geo Referenciada", "Coord. Geo Referenciada", 136);
  DBEdit10 = EditCampo(this, fonte, "DBEdit10", "Cultura Anterior", "Cultura Anterior", 160);
  EditCampo(this, fonte, "DBDescCulturaAnterior", "Descrição Cultura Anterior", "", 184)->SetReadOnly(true);
  DBEdit12 = EditCampo(this, fonte, "DBEdit12", "Cultura Atual", "Cultura Atual", 208);
  EditCampo(this, fonte, "DBDescCulturaAtual", "Descrição Cultura Atual", "", 232)->SetReadOnly(true);
  DBEdit6 = EditCampo(this, fonte, "DBEdit6", "Variedade Anterior", "Variedade Anterior", 256);
  EditCampo(this, fonte, "DBDescVariedadeAnterior", "Descrição Variedade Anterior", "", 280)->SetReadOnly(true);
  DBEdit8 = EditCampo(this, fonte, "DBEdit8", "Variedade Atual", "Variedade Atual", 304);
  EditCampo(this, fonte, "DBDescVariedadeAtual", "Descrição Variedade Atual", "", 328)->SetReadOnly(true);
  // The buttons come after the edits because BotaoPesquisa reads the edit's position to place
  // itself.
  b_UnidadeArea = BotaoPesquisa(this, "b_UnidadeArea", DBEdit3);
  b_CulturaAnterior = BotaoPesquisa(this, "b_CulturaAnterior", DBEdit10);
  b_CulturaAtual = BotaoPesquisa(this, "b_CulturaAtual", DBEdit12);
  b_VariedadeAnterior = BotaoPesquisa(this, "b_VariedadeAnterior", DBEdit6);
  b_VariedadeAtual = BotaoPesquisa(this, "b_VariedadeAtual", DBEdit8);
  using F = TF_PropriedadeRuralTalhaoDetalhe;
  // One row per code ties together button, edit, list and exit handler. The list given here must
  // agree with the one the handler passes to MostraDescricao, or picking and typing would consult
  // different tables.
  const std::tuple<ui::TSpeedButton*, ui::TDBEdit*, TLista, void (F::*)(rtl::TObject*)> lookups[] = {
      {b_UnidadeArea, DBEdit3, TLista::Unidade, &F::DBEdit3Exit},
      {b_CulturaAnterior, DBEdit10, TLista::Cultura, &F::DBEdit10Exit},
      {b_CulturaAtual, DBEdit12, TLista::Cultura, &F::DBEdit12Exit},
      {b_VariedadeAnterior, DBEdit6, TLista::Variedade, &F::DBEdit6Exit},
      {b_VariedadeAtual, DBEdit8, TLista::Variedade, &F::DBEdit8Exit}};
  for (const auto& [b, e, lista, saida] : lookups) {
    e->OnExit = ui::Bind(this, saida);
    // The captures are copies, since the loop variables and the table are gone when the button is
    // clicked. The exit handler is called directly after a choice so that the description changes
    // at once, without waiting for the focus to leave; a cancelled search skips it.
    b->OnClick = [this, e = e, lista = lista, saida = saida](rtl::TObject* s) {
      if (Escolhe(this, e, lista)) (this->*saida)(s);
    };
    F3Clica(e, b);
  }
  SetActiveControl(DBEdit1);
}

// An unknown code is not refused: it stays in the field and its description becomes blank. The
// four handlers below behave alike.
void TF_PropriedadeRuralTalhaoDetalhe::DBEdit3Exit(rtl::TObject*) {
  MostraDescricao(DBEdit3, TLista::Unidade, "Desc Unidade Área");
}
void TF_PropriedadeRuralTalhaoDetalhe::DBEdit10Exit(rtl::TObject*) {
  MostraDescricao(DBEdit10, TLista::Cultura, "Descrição Cultura Anterior");
}
void TF_PropriedadeRuralTalhaoDetalhe::DBEdit12Exit(rtl::TObject*) {
  MostraDescricao(DBEdit12, TLista::Cultura, "Descrição Cultura Atual");
}
void TF_PropriedadeRuralTalhaoDetalhe::DBEdit6Exit(rtl::TObject*) {
  MostraDescricao(DBEdit6, TLista::Variedade, "Descrição Variedade Anterior");
}
void TF_PropriedadeRuralTalhaoDetalhe::DBEdit8Exit(rtl::TObject*) {
  MostraDescricao(DBEdit8, TLista::Variedade, "Descrição Variedade Atual");
}
