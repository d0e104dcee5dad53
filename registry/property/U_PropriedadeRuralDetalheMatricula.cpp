/*
 * Builds the form for a land registration: three edits bound to the given data source, with a
 * fixed unit beside the two areas. It has no handlers of its own, so values pass directly between
 * the edits and the source's current row.
 */
#include "registry/property/U_PropriedadeRuralDetalheMatricula.h"

#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/property/U_PropriedadeRural_Comum.h"

using namespace registry::propriedade;

TF_PropriedadeRuralDetalheMatricula* F_PropriedadeRuralDetalheMatricula = nullptr;

TF_PropriedadeRuralDetalheMatricula::TF_PropriedadeRuralDetalheMatricula(rtl::TComponent* AOwner,
                                                                         db::TDataSource* fonte)
    : TF_DetailGrid5(AOwner) {
  SetName("F_PropriedadeRuralDetalheMatricula");
  SetCaption("Detalhes Matrícula");
  DBEdit1 = EditCampo(this, fonte, "DBEdit1", "NUMERO_MATRICULA", "Número da Matrícula", 40);
  DBEdit2 = EditCampo(this, fonte, "DBEdit2", "AREA_PLANTADA", "Área Plantada", 64);
  DBEdit3 = EditCampo(this, fonte, "DBEdit3", "AREA_TOTAL", "Área Total", 88);
  // Each top is its edit's row plus 4, as EditCampo places its own captions: 64 gives 68 and 88
  // gives 92. Moving an area row means changing the number here too.
  for (auto [nome, top] : {std::pair{"Label4", 68}, std::pair{"Label5", 92}}) {
    auto* l = ui::New<ui::TLabel>(this, nome, this);
    l->SetCaption("Hectares");
    l->SetBounds(330, top, 60, 13);
  }
  SetActiveControl(DBEdit1);
}
