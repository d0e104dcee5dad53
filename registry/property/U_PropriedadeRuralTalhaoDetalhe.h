// TF_PropriedadeRuralTalhaoDetalhe: the editor of a plot of a rural property, on the property editor's DS_Talhao.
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

class TF_PropriedadeRuralTalhaoDetalhe : public TF_DetailGrid5 {
 public:
  TF_PropriedadeRuralTalhaoDetalhe(rtl::TComponent* AOwner, db::TDataSource* fonte);
  RTL_CLASSNAME(TF_PropriedadeRuralTalhaoDetalhe)

  void DBEdit3Exit(rtl::TObject* Sender);
  void DBEdit10Exit(rtl::TObject* Sender);
  void DBEdit12Exit(rtl::TObject* Sender);
  void DBEdit6Exit(rtl::TObject* Sender);
  void DBEdit8Exit(rtl::TObject* Sender);

  ui::TDBEdit* DBEdit1;   // "Nome"
  ui::TDBEdit* DBEdit2;   // "Área"
  ui::TDBEdit* DBEdit3;   // "Unidade Área"
  ui::TDBEdit* DBEdit4;   // "Coordenada Geo Referenciada"
  ui::TDBEdit* DBEdit10;  // "Cultura Anterior"
  ui::TDBEdit* DBEdit12;  // "Cultura Atual"
  ui::TDBEdit* DBEdit6;   // "Variedade Anterior"
  ui::TDBEdit* DBEdit8;   // "Variedade Atual"
  ui::TSpeedButton* b_UnidadeArea;
  ui::TSpeedButton* b_CulturaAnterior;
  ui::TSpeedButton* b_CulturaAtual;
  ui::TSpeedButton* b_VariedadeAnterior;
  ui::TSpeedButton* b_VariedadeAtual;
};

extern TF_PropriedadeRuralTalhaoDetalhe* F_PropriedadeRuralTalhaoDetalhe;
