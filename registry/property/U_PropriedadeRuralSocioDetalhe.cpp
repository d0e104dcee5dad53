/*
 * Builds the form for a partner: three edits bound to the given data source, with no handlers or
 * checks of its own. The field names are passed with their spaces and must match those of the
 * source's dataset exactly.
 */
#include "registry/property/U_PropriedadeRuralSocioDetalhe.h"

#include "platform/ui/dbctrls.h"
#include "registry/property/U_PropriedadeRural_Comum.h"

using namespace registry::propriedade;

TF_PropriedadeRuralSocioDetalhe* F_PropriedadeRuralSocioDetalhe = nullptr;

TF_PropriedadeRuralSocioDetalhe::TF_PropriedadeRuralSocioDetalhe(rtl::TComponent* AOwner, db::TDataSource* fonte)
    : TF_DetailGrid5(AOwner) {
  SetName("F_PropriedadeRuralSocioDetalhe");
  SetCaption("Propriedade Rural");
  DBEdit1 = EditCampo(this, fonte, "DBEdit1", "Nome", "Nome", 40);
  DBEdit2 = EditCampo(this, fonte, "DBEdit2", "Documento", "Documento", 64);
  DBEdit3 = EditCampo(this, fonte, "DBEdit3", "Percentual do Capital", "Percentual do Capital", 88);
  SetActiveControl(DBEdit1);
}
