// TF_PropriedadeRuralCulturaDetalhe: the editor of a crop of a rural property, on the property editor's Ds_CulturaSafra.
#pragma once

#include "framework/C_DetailGrid5.h"

namespace db {
class TDataSource;
}
namespace ui {
class TDBDateEdit;
class TDBEdit;
class TDBRadioGroup;
class TSpeedButton;
}  // namespace ui

class TF_PropriedadeRuralCulturaDetalhe : public TF_DetailGrid5 {
 public:
  TF_PropriedadeRuralCulturaDetalhe(rtl::TComponent* AOwner, db::TDataSource* fonte);
  RTL_CLASSNAME(TF_PropriedadeRuralCulturaDetalhe)

  void DBEdit6Exit(rtl::TObject* Sender);
  void DBEdit7Exit(rtl::TObject* Sender);
  void DBEdit3Exit(rtl::TObject* Sender);
  void DBEdit5Exit(rtl::TObject* Sender);

  ui::TDBEdit* DBEdit6;  // "Cultura"
  ui::TDBEdit* DBEdit7;  // "Variedade"
  ui::TDBEdit* DBEdit2;  // "Área Plantio"
  ui::TDBEdit* DBEdit3;  // "Unidade Plantio"
  ui::TDBEdit* DBEdit4;  // "Produtividade Estimada"
  ui::TDBEdit* DBEdit5;  // "Unidade Produtividade"
  ui::TSpeedButton* b_Cultura;
  ui::TSpeedButton* b_variedade;
  ui::TSpeedButton* b_UnidadePlantio;
  ui::TSpeedButton* b_UnidadeProdutividade;
  // "Período": "Safra" or "Safrinha".
  ui::TDBRadioGroup* RgPlantio;
};

extern TF_PropriedadeRuralCulturaDetalhe* F_PropriedadeRuralCulturaDetalhe;
