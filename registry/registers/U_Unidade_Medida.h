// TF_Unidade_Medida: the units of measure (QUELM_MAT.UNIDADE_MEDIDA) and
// their link to the units of the electronic transport document (CT-e), a
// master list with its editor TF_Unidade_Medida_Detalhe. A code is stored
// in upper case; at most one unit may stand for a given CT-e unit.
#pragma once

#include "framework/C_EntryGrid2.h"

namespace db {
class TDataSet;
class TDataSource;
class TQuery;
class TUpdateSQL;
}  // namespace db
class TF_Unidade_Medida_Detalhe;

class TF_Unidade_Medida : public TF_EntryGrid2 {
 public:
  explicit TF_Unidade_Medida(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Unidade_Medida)

  void FormCreate(rtl::TObject* Sender);
  void FormDestroy(rtl::TObject* Sender);
  void B_NovoClick(rtl::TObject* Sender);
  void B_AlteraClick(rtl::TObject* Sender);
  void B_ExcluiClick(rtl::TObject* Sender);
  void B_PrintClick(rtl::TObject* Sender);
  void DBGrid1DblClick(rtl::TObject* Sender);
  void Query1AfterInsert(db::TDataSet* DataSet);
  // The code in upper case; a CT-e unit another unit stands for is refused
  // with the warning and the post aborted.
  void Query1BeforePost(db::TDataSet* DataSet);

  db::TQuery* Query1;
  db::TUpdateSQL* UpdateSQL1;
  db::TDataSource* DataSource1;
  ui::TDBGrid* DBGrid1;
};

extern TF_Unidade_Medida* F_Unidade_Medida;

// The supplier warehouse editor's unit button: the list, modal, released
// after it closes.
void AbreUnidadeMedida(rtl::TComponent* owner);
