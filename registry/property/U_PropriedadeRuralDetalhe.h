// TF_PropriedadeRuralDetalhe: the record editor of one rural property of a
// client (QUELM_AGR.PROPRIEDADE_RURAL), the current row of the client
// form's property query handed as MainTable, with its five sub-record lists
// (crops of a season, plots, partners, lessees, land registrations), each
// edited in its own editor on this form's data sources.
//
// The client form creates it when it is created, frees it with itself and
// calls NovoRegistro, AlteraRegistro and ExcluiRegistro on its property
// query. Every save (the property's, and each sub-record's) runs as a
// savepoint of the entity detail form's open transaction: the property and
// its sub-records are kept or dropped together with the entity's work.
// Adding a sub-record to a property still being created saves the property
// first. Crops and plots are listed also when their crop, variety or unit
// is not registered.
#pragma once

#include "framework/C_DetailGrid5.h"

namespace db {
class TDataSet;
class TDataSource;
class TQuery;
class TUpdateSQL;
}  // namespace db
namespace ui {
class TDBEdit;
class TDBGrid;
class TDBRadioGroup;
class TLabel;
class TPageControl;
class TSpeedButton;
class TTabSheet;
class TButton;
}  // namespace ui

class TF_PropriedadeRuralDetalhe : public TF_DetailGrid5 {
 public:
  explicit TF_PropriedadeRuralDetalhe(rtl::TComponent* AOwner);
  ~TF_PropriedadeRuralDetalhe() override;
  RTL_CLASSNAME(TF_PropriedadeRuralDetalhe)

  // The property's id (ID_PROPRIEDADE_RURAL of MainTable).
  double IdPropriedade() const;
  // The data source the property's controls are bound to (set from
  // MainTable when the editor is shown).
  db::TDataSource* DS_Propriedade;

  void FormCreate(rtl::TObject* Sender);
  void FormDestroy(rtl::TObject* Sender);
  void FormShow(rtl::TObject* Sender);
  void AdrockDBRadioGroup1Click(rtl::TObject* Sender);
  void BtAdicionaSafraClick(rtl::TObject* Sender);
  void BtModificaSafraClick(rtl::TObject* Sender);
  void BtExcluiSafraClick(rtl::TObject* Sender);
  void BtAdicionaTalhaoClick(rtl::TObject* Sender);
  void BtModificaTalhaoClick(rtl::TObject* Sender);
  void BtExcluiTalhaoClick(rtl::TObject* Sender);
  void btadionasocioClick(rtl::TObject* Sender);
  void btmodificasocioClick(rtl::TObject* Sender);
  void btexcluisocioClick(rtl::TObject* Sender);
  void b_AdicionaArrendClick(rtl::TObject* Sender);
  void b_modificaArrendClick(rtl::TObject* Sender);
  void b_ExcluiArrendClick(rtl::TObject* Sender);
  void b_AdicionaMatriculaClick(rtl::TObject* Sender);
  void b_ModificaMatriculaClick(rtl::TObject* Sender);
  void b_ExcluiMatriculaClick(rtl::TObject* Sender);
  void Q_CulturaSafraAfterInsert(db::TDataSet* DataSet);
  void Q_TalhaoAfterInsert(db::TDataSet* DataSet);
  void Q_SociosAfterInsert(db::TDataSet* DataSet);
  void Q_ArrendatarioAfterInsert(db::TDataSet* DataSet);
  void Q_MatriculaAfterInsert(db::TDataSet* DataSet);
  void Q_SociosAfterOpen(db::TDataSet* DataSet);
  void Q_MatriculaAfterOpen(db::TDataSet* DataSet);
  void DBEdit20Exit(rtl::TObject* Sender);
  void DBEdit25Exit(rtl::TObject* Sender);
  void DBEdit6Exit(rtl::TObject* Sender);
  void DBEdit16Exit(rtl::TObject* Sender);
  void DBEdit11Exit(rtl::TObject* Sender);
  // The property's postal code from the local register: unknown codes are
  // refused; the street is kept when typed, the town and state replaced.
  void DBEdit7Exit(rtl::TObject* Sender);

  // ---- Sub-records
  db::TQuery* Q_CulturaSafra;
  db::TUpdateSQL* UPD_CulturaSafra;
  db::TDataSource* Ds_CulturaSafra;
  db::TQuery* Q_Talhao;
  db::TUpdateSQL* UPD_Talhao;
  db::TDataSource* DS_Talhao;
  db::TQuery* Q_Socios;
  db::TUpdateSQL* UPD_Socios;
  db::TDataSource* DS_Socios;
  db::TQuery* Q_Arrendatario;
  db::TUpdateSQL* Upd_Arrendatario;
  db::TDataSource* DS_Arrendatario;
  db::TQuery* Q_Matricula;
  db::TUpdateSQL* Upd_Matricula;
  db::TDataSource* DS_Matricula;

  // ---- Controls
  ui::TPageControl* PageControl1;
  ui::TTabSheet* TabGeral;
  ui::TTabSheet* TabDadosTecnicos;
  ui::TTabSheet* TabArrendatario;
  ui::TTabSheet* TabMatriculas;
  ui::TTabSheet* TabCultura;
  ui::TTabSheet* TabTalhao;
  ui::TTabSheet* TabProfissionais;
  ui::TTabSheet* TabSocios;
  ui::TDBEdit* DBEdit1;   // "Propriedade Rural"
  ui::TDBEdit* DBEdit2;   // "Nome"
  ui::TDBEdit* DBEdit6;   // "UF"
  ui::TDBEdit* DBEdit7;   // "CEP"
  ui::TDBEdit* DBEdit11;  // "Código Posto Coleta"
  ui::TDBEdit* DBEdit16;  // "UF Cartório"
  ui::TDBEdit* DBEdit20;  // "Unidade Área"
  ui::TDBEdit* DBEdit25;  // "Unidade Produtividade"
  ui::TLabel* lblPostoColeta;
  ui::TDBEdit* DBNomePosto;
  ui::TSpeedButton* b_UnidadeArea;
  ui::TSpeedButton* b_UnidadeProducao;
  ui::TSpeedButton* b_UF;
  ui::TSpeedButton* b_UFCartorio;
  ui::TSpeedButton* b_posto_coleta;
  ui::TSpeedButton* b_cep;
  ui::TDBRadioGroup* AdrockDBRadioGroup1;
  ui::TDBGrid* GridSafra;
  ui::TDBGrid* GridTalhao;
  ui::TDBGrid* GridSocios;
  ui::TDBGrid* DBGrid1;  // lessees
  ui::TDBGrid* DBGrid2;  // registrations
  ui::TButton* BtAdicionaSafra;
  ui::TButton* BtModificaSafra;
  ui::TButton* BtExcluiSafra;
  ui::TButton* BtAdicionaTalhao;
  ui::TButton* BtModificaTalhao;
  ui::TButton* BtExcluiTalhao;
  ui::TButton* btadionasocio;
  ui::TButton* btmodificasocio;
  ui::TButton* btexcluisocio;
  ui::TButton* b_AdicionaArrend;
  ui::TButton* b_modificaArrend;
  ui::TButton* b_ExcluiArrend;
  ui::TButton* b_AdicionaMatricula;
  ui::TButton* b_ModificaMatricula;
  ui::TButton* b_ExcluiMatricula;

 private:
  // A property being inserted (or, for `tambemEditando`, edited) is saved
  // first and put back into edit.
  void GravaPropriedadeAntes(bool tambemEditando);
  void AbreSubRegistros();
  rtl::TNotifyEvent baseShow_;
};

extern TF_PropriedadeRuralDetalhe* F_PropriedadeRuralDetalhe;
