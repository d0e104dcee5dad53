// TF_Entidade2_Cliente_Grupo, "Família/Grupo": the editor of one link of a
// client to a product family and group (QUELM_FIN.GRUPO_CLIENTE), with its
// own query and save (inside the open transaction; it never commits).
#pragma once

#include "framework/C_DetailGrid2.h"

namespace db {
class TDataSource;
class TQuery;
}  // namespace db
namespace ui {
class TDBEdit;
class TDBText;
class TSpeedButton;
}  // namespace ui

class TF_Entidade2_Cliente_Grupo : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Cliente_Grupo(rtl::TComponent* AOwner);
  ~TF_Entidade2_Cliente_Grupo() override;
  RTL_CLASSNAME(TF_Entidade2_Cliente_Grupo)

  void PreparaDetalhe(int CCliente, int CFamilia, int CGrupo, bool Insere);
  void FormCloseQuery(rtl::TObject* Sender, bool& CanClose);
  void FormClose(rtl::TObject* Sender, ui::TCloseAction& Action);
  void B_NovoClick(rtl::TObject* Sender);
  void B_GravaClick(rtl::TObject* Sender);
  void B_SairClick(rtl::TObject* Sender);
  void dsGrupoClienteDataChange(rtl::TObject* Sender, db::TField* Field);
  void dbeFamiliaExit(rtl::TObject* Sender);
  void dbegrupoExit(rtl::TObject* Sender);
  void sbPesquisaFamiliaClick(rtl::TObject* Sender);
  void sbPesquisaGrupoClick(rtl::TObject* Sender);

  db::TQuery* qryGrupoCliente;
  db::TDataSource* dsGrupoCliente;
  ui::TDBEdit* dbeFamilia;
  ui::TDBEdit* dbegrupo;
  ui::TDBText* DBText2;
  ui::TDBText* DBText1;
  ui::TSpeedButton* sbPesquisaFamilia;
  ui::TSpeedButton* sbPesquisaGrupo;

 private:
  bool GravaFamiliaGrupo();
  int cliente_ = -1, familia_ = -1, grupo_ = -1;
};

extern TF_Entidade2_Cliente_Grupo* F_Entidade2_Cliente_Grupo;
