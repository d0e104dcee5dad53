// TF_Tipo_Tabela: the price-table types (QUELM_VEN.TIPO_TABELA), a master
// list whose rows are edited one at a time in TF_Tipo_Tabela_Detalhe. A
// type says whether orders priced with its tables need approval, whether
// the table price may be changed while an order is typed, and whether it is
// a cost table, a sales table or a sales campaign. NECESSITA_PERMISSAO and
// ID_TIPO_ALCADA have no control and keep what is stored.
#pragma once

#include "framework/C_EntryGrid2.h"

namespace db {
class TDataSet;
class TDataSource;
class TQuery;
class TUpdateSQL;
}  // namespace db

class TF_Tipo_Tabela : public TF_EntryGrid2 {
 public:
  explicit TF_Tipo_Tabela(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Tipo_Tabela)

  void FormCreate(rtl::TObject* Sender);
  // New, change and delete (by the sender), and the grid's double click.
  void B_NovoClick(rtl::TObject* Sender);
  void Q_Tipo_TabelaAfterInsert(db::TDataSet* DataSet);
  void Q_Tipo_TabelaBeforePost(db::TDataSet* DataSet);
  void B_PrintClick(rtl::TObject* Sender);

  db::TQuery* Q_Tipo_Tabela;
  db::TUpdateSQL* Upd_Tipo_Tabela;
  db::TDataSource* DS_Tipo_Tabela;
  ui::TDBGrid* DBGrid1;
};

extern TF_Tipo_Tabela* F_Tipo_Tabela;

// The client form's "Cadastrar Tipo de Tabela": the list, modal, released
// after it closes.
void AbreTipoTabela(rtl::TComponent* owner);
