/*
 * Builds the dialog that edits one crop row of a rural property and keeps the descriptions beside
 * its codes in step with them. The edits and the radio group work on the data source handed to the
 * constructor, so what is typed goes to the current row of the dataset behind it. Leaving a code
 * field and picking a code with its search button end in the same exit handler, which passes the
 * edit, the list to look in and the description field to MostraDescricao.
 */
#include "registry/property/U_PropriedadeRuralCulturaDetalhe.h"

#include "platform/db/db.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "registry/property/U_PropriedadeRural_Comum.h"

using namespace registry::propriedade;

// Filled by TF_PropriedadeRuralDetalhe::FormCreate and freed and reset to null by its FormDestroy.
TF_PropriedadeRuralCulturaDetalhe* F_PropriedadeRuralCulturaDetalhe = nullptr;

TF_PropriedadeRuralCulturaDetalhe::TF_PropriedadeRuralCulturaDetalhe(rtl::TComponent* AOwner, db::TDataSource* fonte)
    : TF_DetailGrid5(AOwner) {
  SetName("F_PropriedadeRuralCulturaDetalhe");
  SetCaption("Propriedade Rural Cultura");
  DBEdit6 = EditCampo(this, fonte, "DBEdit6", "Cultura", "Cultura", 40);
  EditCampo(this, fonte, "DBDescricaoCultura", "Descrição Cultura", "", 64)->SetReadOnly(true);
  DBEdit7 = EditCampo(this, fonte, "DBEdit7", "Variedade", "Variedade", 88);
  EditCampo(this, fonte, "DBDescricaoVariedade", "Descrição Variedade", "", 112)->SetReadOnly(true);
  DBEdit2 = EditCampo(this, fonte, "DBEdit2", "Área Plantio", "Área Plantio", 136);
  DBEdit3 = EditCampo(this, fonte, "DBEdit3", "Unidade Plantio", "Unidade Plantio", 160);
  EditCampo(this, fonte, "DBDescUnidadePlantio", "Desc Unidade Plantio", "", 184)->SetReadOnly(true);
  DBEdit4 = EditCampo(this, fonte, "DBEdit4", "Produtividade Estimada", "Produtividade Estimada", 208);
  DBEdit5 = EditCampo(this, fonte, "DBEdit5", "Unidade Produtividade", "Unidade Produtividade", 232);
  EditCampo(this, fonte, "DBDescUnidadeProdutividade", "Desc Unidade Produtividade", "", 256)->SetReadOnly(true);
  RgPlantio = ui::New<ui::TDBRadioGroup>(this, "RgPlantio", this);
  RgPlantio->SetCaption("Período");
  // Item and stored value are the same text because the crop query already decodes the column to
  // these words; the update statements turn 'Safra' back into 1 and other text into 0.
  for (const char* p : {"Safra", "Safrinha"}) {
    RgPlantio->Items().Add(p);
    RgPlantio->Values().Add(p);
  }
  RgPlantio->SetDataSource(fonte);
  RgPlantio->SetDataField("Safra / Safrinha");
  RgPlantio->SetBounds(8, 280, 200, 40);
  b_Cultura = BotaoPesquisa(this, "b_Cultura", DBEdit6);
  b_variedade = BotaoPesquisa(this, "b_variedade", DBEdit7);
  b_UnidadePlantio = BotaoPesquisa(this, "b_UnidadePlantio", DBEdit3);
  b_UnidadeProdutividade = BotaoPesquisa(this, "b_UnidadeProdutividade", DBEdit5);
  using F = TF_PropriedadeRuralCulturaDetalhe;
  const std::tuple<ui::TSpeedButton*, ui::TDBEdit*, TLista, void (F::*)(rtl::TObject*)> lookups[] = {
      {b_Cultura, DBEdit6, TLista::Cultura, &F::DBEdit6Exit},
      {b_variedade, DBEdit7, TLista::Variedade, &F::DBEdit7Exit},
      {b_UnidadePlantio, DBEdit3, TLista::Unidade, &F::DBEdit3Exit},
      {b_UnidadeProdutividade, DBEdit5, TLista::Unidade, &F::DBEdit5Exit}};
  for (const auto& [b, e, lista, saida] : lookups) {
    e->OnExit = ui::Bind(this, saida);
    // The copies outlive the local table and loop variables. The exit handler runs only when
    // Escolhe returns true, so otherwise the description is left alone.
    b->OnClick = [this, e = e, lista = lista, saida = saida](rtl::TObject* s) {
      if (Escolhe(this, e, lista)) (this->*saida)(s);
    };
    F3Clica(e, b);
  }
  SetActiveControl(DBEdit6);
}

void TF_PropriedadeRuralCulturaDetalhe::DBEdit6Exit(rtl::TObject*) {
  MostraDescricao(DBEdit6, TLista::Cultura, "Descrição Cultura");
}
void TF_PropriedadeRuralCulturaDetalhe::DBEdit7Exit(rtl::TObject*) {
  MostraDescricao(DBEdit7, TLista::Variedade, "Descrição Variedade");
}
void TF_PropriedadeRuralCulturaDetalhe::DBEdit3Exit(rtl::TObject*) {
  MostraDescricao(DBEdit3, TLista::Unidade, "Desc Unidade Plantio");
}
void TF_PropriedadeRuralCulturaDetalhe::DBEdit5Exit(rtl::TObject*) {
  MostraDescricao(DBEdit5, TLista::Unidade, "Desc Unidade Produtividade");
}
