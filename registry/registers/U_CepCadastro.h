// TF_CepCadastro: the local postal-code register QUELM_FIN.CEP, a master
// list with its record editor (TF_CepCadastroDetalhe) and its printed
// listing (TF_Relatorio_Cep). The entity detail form opens it modally from
// "Cadastrar Cep" and frees it when it closes; the list reopens its query
// every time it is shown.
#pragma once

#include "framework/C_EntryGrid2.h"

namespace db {
class TDataSet;
class TDataSource;
class TQuery;
class TUpdateSQL;
}  // namespace db
namespace ui {
class TDBGrid;
}
class TF_CepCadastroDetalhe;

class TF_CepCadastro : public TF_EntryGrid2 {
 public:
  explicit TF_CepCadastro(rtl::TComponent* AOwner);
  ~TF_CepCadastro() override;
  RTL_CLASSNAME(TF_CepCadastro)

  // ---- Handlers
  void FormCreate(rtl::TObject* Sender);
  void FormShow(rtl::TObject* Sender);
  void FormDestroy(rtl::TObject* Sender);
  void B_NovoClick(rtl::TObject* Sender);
  void B_AlteraClick(rtl::TObject* Sender);
  void B_ExcluiClick(rtl::TObject* Sender);
  void B_PrintClick(rtl::TObject* Sender);
  void Q_CepAfterOpen(db::TDataSet* DataSet);

  // ---- Components
  // Postal codes with the name of their town (codes without a town too);
  // cached updates written by Upd_Cep.
  db::TQuery* Q_Cep;
  db::TUpdateSQL* Upd_Cep;
  db::TDataSource* DS_Cep;
  ui::TDBGrid* DBGrid1;
};

extern TF_CepCadastro* F_CepCadastro;
