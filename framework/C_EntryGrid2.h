// TF_EntryGrid2: the base of the master lists. A grid of rows of the query
// the derived form names (MainTable) and a toolbar to add, change, delete,
// filter (the criterion builder TF_FiltroGlobal), print a listing of the
// grid and close. The base reads the user's rights when the list is shown
// and enables the buttons accordingly; adding, changing and deleting are
// the derived form's, which opens its record editor on the list's query.
//
// A derived form creates its grid and sets MainTable (and, for another
// query to filter, calls SetMaintableFiltro) before the form is shown; it
// binds B_Novo and its own B_Altera/B_Exclui handlers, which call the
// base's first; it sets Grid (or cxGridTV, cxGridBandTV) before the
// listing runs, and binds OnCliqueTitulo to its grid's title click.
#pragma once

#include <string>

#include "platform/ui/forms.h"

namespace db {
class TQuery;
}
namespace ui {
class TColumn;
class TcxGridDBBandedTableView;
class TcxGridDBTableView;
class TDBGrid;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TSpeedButton;
}  // namespace ui

class TF_EntryGrid2 : public ui::TForm {
 public:
  explicit TF_EntryGrid2(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_EntryGrid2)

  // The query the filter rewrites, when it is not MainTable (before the
  // form is shown).
  void SetMaintableFiltro(db::TQuery* Query);
  std::string GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
  std::string GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }
  // Applies the last criterion and sort with the extra condition, without
  // showing the dialog (a refused statement aborts silently).
  void AplicaFiltro(const std::string& Condicao);
  // Re-reads the current row of MainTable from the database by the column
  // pChaveUnica and puts the fresh values into it, without reopening the
  // list; the other rows' cached changes stay as they are and nothing is
  // written.
  void AtualizaValueFields(const std::string& pChaveUnica);

  // ---- Handlers
  void FormCreate(rtl::TObject* Sender);
  void FormShow(rtl::TObject* Sender);
  void FormDestroy(rtl::TObject* Sender);
  void FormKeyPress(rtl::TObject* Sender, rtl::Char& Key);
  void B_FiltroClick(rtl::TObject* Sender);
  void B_PrintClick(rtl::TObject* Sender);
  void B_SairClick(rtl::TObject* Sender);
  void B_AlteraClick(rtl::TObject* Sender);
  void B_ExcluiClick(rtl::TObject* Sender);
  void Novo1Click(rtl::TObject* Sender);
  void Altera1Click(rtl::TObject* Sender);
  void Exclui1Click(rtl::TObject* Sender);
  void Filtro1Click(rtl::TObject* Sender);
  void Imprime1Click(rtl::TObject* Sender);
  void Sair1Click(rtl::TObject* Sender);
  // Title click: the column's query sorted by it, ascending and descending
  // in turn; on the filter query the column becomes the filter's sort.
  void OnCliqueTitulo(rtl::TObject* Sender, ui::TColumn* Column);

  // ---- Fields
  db::TQuery* MainTable = nullptr;
  db::TQuery* MainTableFiltro = nullptr;
  std::string SQL_INICIAL_Filtro;
  std::string ULTIMO_CRITERIO_Filtro;
  std::string ULTIMO_ORDER_BY_Filtro;
  std::string ULTIMA_CONDICAO_EXTRA;
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
  // The grid the listing prints (the first that is set).
  ui::TDBGrid* Grid = nullptr;
  ui::TcxGridDBTableView* cxGridTV = nullptr;
  ui::TcxGridDBBandedTableView* cxGridBandTV = nullptr;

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
  ui::TMenuItem* Permisses1;

 private:
  void Filtra(const std::string& condicao, bool oculto);
};
