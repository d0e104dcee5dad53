// The editors and the dialog of the supplier's supply tab:
// TF_Entidade2_Fornecedor_Grupo ("Família/Grupo"), one family/group the
// supplier supplies; TF_Entidade2_Fornecedor_Material ("Material"), one
// material it supplies; TF_Entidade2_Fornecedor_Grupo_Adiciona ("Família /
// Grupo"), families and groups in bulk through
// QUELM_MAT.PKG_GRUPO_FORNECEDOR.INCLUIR (0: every family, every group).
//
// The editors write their row in the open transaction (a savepoint of it)
// and refresh the supplier form's grid; they never commit.
#pragma once

#include "framework/C_DetailGrid2.h"
#include "framework/C_Filter5.h"

namespace ui {
class TDBEdit;
class TDBLookupComboBox;
class TLabel;
class TNumEdit;
class TSpeedButton;
}  // namespace ui

class TF_Entidade2_Fornecedor_Grupo : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Fornecedor_Grupo(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Entidade2_Fornecedor_Grupo)

  void PreparaDetalhe(int CFornec, int CFamilia, int CGrupo, bool Insere);
  bool GravaDados();
  void dbeFamiliaExit(rtl::TObject* Sender);
  void dbeGrupoExit(rtl::TObject* Sender);

  db::TQuery* qryGrupoFornecedor;
  db::TUpdateSQL* usqlGrupoFornecedor;
  db::TDataSource* dsGrupoFornecedor;
  ui::TDBEdit* dbeFamilia;
  ui::TSpeedButton* sbPesquisaFamilia;
  ui::TLabel* lbFamilia;
  ui::TDBEdit* dbeGrupo;
  ui::TSpeedButton* sbPesquisaGrupo;
  ui::TLabel* lbGrupo;

 private:
  int fornecedor_ = 0;
};

class TF_Entidade2_Fornecedor_Material : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Fornecedor_Material(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Entidade2_Fornecedor_Material)

  void PreparaDetalhe(int CFornec, int CFamilia, int CGrupo, double CMaterial, bool Insere);
  bool GravaDados();
  void dbeMaterialExit(rtl::TObject* Sender);
  void sbPesquisaMaterialClick(rtl::TObject* Sender);

  db::TQuery* qryFornecimento;
  db::TUpdateSQL* usqlFornecimento;
  db::TDataSource* dsFornecimento;
  db::TQuery* qryIDFornecimento;
  db::TQuery* Q_Unidade_Medida;
  db::TDataSource* DS_Unidade_Medida;
  ui::TDBEdit* dbeMaterial;
  ui::TSpeedButton* sbPesquisaMaterial;
  ui::TLabel* lbDescricao;
  ui::TDBEdit* dbeCtrlInterno;
  ui::TDBEdit* DBEdit2;
  ui::TDBLookupComboBox* DBLookupComboBox1;
  ui::TDBEdit* DBEdit1;
  ui::TDBEdit* DBEdit3;
  ui::TDBEdit* DBEdit4;
  ui::TDBEdit* DBEdit5;

 private:
  int fornecedor_ = 0, familia_ = 0, grupo_ = 0;
};

class TF_Entidade2_Fornecedor_Grupo_Adiciona : public TFilter5 {
 public:
  explicit TF_Entidade2_Fornecedor_Grupo_Adiciona(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Entidade2_Fornecedor_Grupo_Adiciona)

  void Incluir(double codigo_familia, double codigo_fornecedor, double codigo_grupo);
  void SpeedButton2Click(rtl::TObject* Sender) override;
  void neditFamiliaChange(rtl::TObject* Sender);
  void neditFamiliaExit(rtl::TObject* Sender);
  void neditGrupoExit(rtl::TObject* Sender);

  ui::TNumEdit* neditFamilia;
  ui::TSpeedButton* sbPesquisaFamilia;
  ui::TLabel* lbFamilia;
  ui::TNumEdit* neditGrupo;
  ui::TSpeedButton* sbPesquisaGrupo;
  ui::TLabel* lbGrupo;
};

extern TF_Entidade2_Fornecedor_Grupo* F_Entidade2_Fornecedor_Grupo;
extern TF_Entidade2_Fornecedor_Material* F_Entidade2_Fornecedor_Material;
extern TF_Entidade2_Fornecedor_Grupo_Adiciona* F_Entidade2_Fornecedor_Grupo_Adiciona;
