// The owners (partners) of a client: the box "Proprietários" of the
// identification page, its list Q_Entidade2_Proprietario and the owner
// checks before posting. Registered at the client form's attach points.
#pragma once

#include "platform/rtl/classes.h"

class TF_Entidade2_Cliente;
namespace db {
class TDataSet;
class TQuery;
}  // namespace db
namespace ui {
class TDBGrid;
class TGroupBox;
class TSpeedButton;
}  // namespace ui

class TPaginaProprietarios : public rtl::TComponent {
 public:
  explicit TPaginaProprietarios(TF_Entidade2_Cliente& f);
  RTL_CLASSNAME(TPaginaProprietarios)

  void B_ADICIONA2Click(rtl::TObject* Sender);
  void B_MODIFICA2Click(rtl::TObject* Sender);
  void B_EXCLUI2Click(rtl::TObject* Sender);

  ui::TGroupBox* GroupBox8;
  ui::TDBGrid* DBGrid10;
  ui::TSpeedButton* B_ADICIONA2;
  ui::TSpeedButton* B_MODIFICA2;
  ui::TSpeedButton* B_EXCLUI2;

 private:
  TF_Entidade2_Cliente& f_;
};

namespace registry::cliente::proprietarios {
// The events of the owner list.
void AfterInsert(TF_Entidade2_Cliente& f, db::TDataSet& ds);
void BeforePost(TF_Entidade2_Cliente& f, db::TDataSet& ds);
}  // namespace registry::cliente::proprietarios
