// The network page (head office and branches) and the family/group page
// (hidden, as it always was; its list and buttons work whenever it is
// shown) of the client form.
#pragma once

#include "platform/rtl/classes.h"

class TF_Entidade2_Cliente;
namespace db {
class TField;
}
namespace ui {
class TDBGrid;
class TDBText;
class TSpeedButton;
}  // namespace ui

class TPaginaFamiliaGrupo : public rtl::TComponent {
 public:
  explicit TPaginaFamiliaGrupo(TF_Entidade2_Cliente& f);
  RTL_CLASSNAME(TPaginaFamiliaGrupo)

  void sbInsFamiliaGrupoClick(rtl::TObject* Sender);
  void sbEditFamiliaGrupoClick(rtl::TObject* Sender);
  void sbDelFamiliaGrupoClick(rtl::TObject* Sender);
  void dsGrupoClienteDataChange(rtl::TObject* Sender, db::TField* Field);

  ui::TDBText* dbtRazaoSocialMatriz;
  ui::TDBText* dbtCGCMatriz;
  ui::TDBGrid* dbgRede;
  ui::TDBGrid* dbgGrupoCliente;
  ui::TSpeedButton* sbInsFamiliaGrupo;
  ui::TSpeedButton* sbEditFamiliaGrupo;
  ui::TSpeedButton* sbDelFamiliaGrupo;

 private:
  void Reabre();
  TF_Entidade2_Cliente& f_;
};
