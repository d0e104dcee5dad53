// TF_EntryGrid5: the newer base of the master lists. It owns its query
// MainTable (cached updates, update object UPD_MainTable, data source
// DS_MainTable) and keeps the buttons in step with its rows; it filters with
// the criteria grid TF_FiltroGlobal2, remembering the criteria last applied
// until the list closes; it prints the grid through TF_Listagem5; its texts
// are translated (Portuguese, Spanish, English).
//
// A derived form gives MainTable its SQL (with the marker lines
// "/* Clausula WHERE */" and "/* Clausula ORDER BY */" where the criteria
// are to go) and its update statements, creates its grid on DS_MainTable,
// binds B_Novo and its own B_Altera/B_Exclui handlers, sets Grid (or
// cxGridTV, cxGridBandTV) before the listing runs and binds CliqueTitulo to
// its grid's title click. Its key handler acts when the derived form turns
// key preview on.
#pragma once

#include <string>

#include "platform/ui/forms.h"

namespace db {
class TDataSource;
class TDataSet;
class TQuery;
class TUpdateSQL;
}  // namespace db
namespace ui {
class TColumn;
class TcxCustomGridColumn;
class TcxCustomGridTableView;
class TcxGridDBBandedTableView;
class TcxGridDBTableView;
class TDBGrid;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TSpeedButton;
class TsiLang;
}  // namespace ui
class TF_FiltroGlobal2;

class TF_EntryGrid5 : public ui::TForm {
 public:
  explicit TF_EntryGrid5(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_EntryGrid5)

  // Destino emptied (closed and opened again), then every row of Origem
  // appended to it field by field, by position.
  void CopiaCriterios(db::TQuery*& Destino, db::TQuery* Origem);
  // B_Novo enabled unless the user may not insert; with a current row
  // B_Altera and B_Print enabled and B_Exclui as the delete right says,
  // else the three disabled (a hidden button is left alone); the menu items
  // follow their buttons.
  void Ativa_Desativa_Botoes();

  // ---- Handlers
  void FormCreate(rtl::TObject* Sender);
  void FormShow(rtl::TObject* Sender);
  void FormClose(rtl::TObject* Sender, ui::TCloseAction& Action);
  void FormDestroy(rtl::TObject* Sender);
  void FormKeyPress(rtl::TObject* Sender, rtl::Char& Key);
  void B_FiltroClick(rtl::TObject* Sender);
  void B_PrintClick(rtl::TObject* Sender);
  void B_SairClick(rtl::TObject* Sender);
  void B_AlteraClick(rtl::TObject* Sender);
  void B_ExcluiClick(rtl::TObject* Sender);
  void B_LocalizaClick(rtl::TObject* Sender);
  void Novo1Click(rtl::TObject* Sender);
  void Altera1Click(rtl::TObject* Sender);
  void Exclui1Click(rtl::TObject* Sender);
  void Filtro1Click(rtl::TObject* Sender);
  void Imprime1Click(rtl::TObject* Sender);
  void Sair1Click(rtl::TObject* Sender);
  void MainTableAfterOpen(db::TDataSet* DataSet);
  void MainTableAfterPost(db::TDataSet* DataSet);
  void MainTableAfterDelete(db::TDataSet* DataSet);
  // Title click of a grid on a query with the marker lines: ascending by
  // the clicked column.
  void CliqueTitulo(rtl::TObject* Sender, ui::TColumn* Column);
  // Header click of a DevExpress DB table view of the form: by its focused
  // column, descending when that column is sorted ascending, else ascending.
  void CliqueTituloCxGrid(ui::TcxCustomGridTableView* pGrid, ui::TcxCustomGridColumn* Column);

  // ---- Fields
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
  ui::TDBGrid* Grid = nullptr;
  ui::TcxGridDBTableView* cxGridTV = nullptr;
  ui::TcxGridDBBandedTableView* cxGridBandTV = nullptr;
  // The criteria dialog while it is open.
  TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;

  // ---- Components
  ui::TPanel* ToolBar1;
  ui::TSpeedButton* B_Novo;
  ui::TSpeedButton* B_Altera;
  ui::TSpeedButton* B_Exclui;
  ui::TSpeedButton* B_Filtro;
  ui::TSpeedButton* B_Print;
  ui::TSpeedButton* B_Localiza;
  ui::TSpeedButton* B_Pesquisa_Principal;
  ui::TSpeedButton* B_Sair;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem* Novo1;
  ui::TMenuItem* Altera1;
  ui::TMenuItem* Exclui1;
  ui::TMenuItem* Filtro1;
  ui::TMenuItem* Imprime1;
  ui::TMenuItem* Sair1;
  db::TQuery* MainTable;
  db::TUpdateSQL* UPD_MainTable;
  db::TDataSource* DS_MainTable;
  // The criteria last applied (in memory: nothing is ever written).
  db::TQuery* Q_Criterio_Filtro2;
  db::TUpdateSQL* Upd_Criterio;
  ui::TsiLang* siLang_F_EntryGrid5;
};
