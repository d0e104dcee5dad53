// TF_Entidade2_ClienteLinha, "Preferências por Linha de Produto": the editor
// of a client's product-line preference (QUELM_VEN.LINHA_CLIENTE) with its
// SIF restrictions (QUELM_VEN.RESTRICAO_SIF_CLIENTE), on the client form's
// line and restriction data sources. A restriction is stored for a line
// already in the database: adding the first one saves a new line first,
// inside the detail form's transaction.
#pragma once

#include "framework/C_DetailGrid5.h"

namespace db {
class TDataSource;
class TQuery;
}  // namespace db
namespace ui {
class TDBEdit;
class TDBGrid;
class TDBText;
class TGroupBox;
class TSpeedButton;
}  // namespace ui

class TF_Entidade2_ClienteLinha : public TF_DetailGrid5 {
 public:
  TF_Entidade2_ClienteLinha(rtl::TComponent* AOwner, db::TDataSource* linhas, db::TDataSource* restricoes);
  RTL_CLASSNAME(TF_Entidade2_ClienteLinha)

  void FormShow(rtl::TObject* Sender);
  void dbCodigoLinhaExit(rtl::TObject* Sender);
  void dbCodigoLinhaKeyDown(rtl::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void psqLinhaClick(rtl::TObject* Sender);
  void b_addRestricaoClick(rtl::TObject* Sender);
  void b_ExcluiRestricaoClick(rtl::TObject* Sender);

  ui::TDBEdit* dbCodigoLinha;
  ui::TSpeedButton* psqLinha;
  ui::TDBText* dbLbDescricao;
  ui::TDBEdit* dbLimiteProducao;
  ui::TGroupBox* gbRestricao;  // "Restrição SIF"
  ui::TDBGrid* cxGrid;
  ui::TSpeedButton* b_addRestricao;
  ui::TSpeedButton* b_ExcluiRestricao;

 private:
  db::TQuery& Restricoes() const;
  // The line is saved (a savepoint of the open transaction) and edited again.
  void GravaLinha();
  db::TDataSource* linhas_;
  db::TDataSource* restricoes_;
};

extern TF_Entidade2_ClienteLinha* F_Entidade2_ClienteLinha;
