// The word-search pick list: the caller writes a complete SELECT into the
// form's Query, optionally with a string parameter WordSearch that the form
// fills from the user's text (composed; always bound) and that the caller
// compares its column with through C_Pesquisa.h's PesquisaPalavra, and gets
// one column of the confirmed row, plus every column of it in Results. And
// the keyword-based title-click sort of a grid whose query has no marker
// lines.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/variant.h"
#include "platform/ui/forms.h"

namespace db {
class TDataSource;
class TQuery;
}  // namespace db
namespace ui {
class TColumn;
class TDBGrid;
class TEdit;
class TLabel;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TRadioButton;
class TSpeedButton;
}  // namespace ui

class TF_PesquisaGlobal : public ui::TForm {
 public:
  explicit TF_PesquisaGlobal(rtl::TComponent* AOwner);
  ~TF_PesquisaGlobal() override;
  RTL_CLASSNAME(TF_PesquisaGlobal)

  // Shows the form modally: on OK the value of column ResultField (1-based)
  // of the current row (Null on an empty result) and Results filled; else
  // Null with Results as they were. The first open's database error reaches
  // the caller. Query is closed afterwards.
  rtl::Variant Open();
  // Element `index` (1-based) of Results.
  rtl::Variant GetResults(int index) const;

  // Set by the caller before Open.
  int ResultField = 1;
  bool WordSearch = false;
  // Every column of the confirmed row, in column order.
  std::vector<rtl::Variant> Results;

  db::TQuery* Query;
  db::TDataSource* DataSource1;
  ui::TDBGrid* DBGrid1;
  ui::TPanel* Panel1;
  ui::TLabel* Label1;
  ui::TEdit* Word_Search;
  ui::TRadioButton* RadioButton1;  // "Conteúdo"
  ui::TRadioButton* RadioButton2;  // "Iniciado por"
  ui::TRadioButton* RadioButton3;  // "Finalizado por"
  ui::TSpeedButton* B_Pesquisa;
  ui::TSpeedButton* B_OK;
  ui::TSpeedButton* B_Cancela;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem* Pesquisar1;
  ui::TMenuItem* OK1;
  ui::TMenuItem* Cancela1;
  ui::TPopupMenu* PopupMenu2;
  ui::TMenuItem* Pesquisar2;

  void FormShow(rtl::TObject* Sender);
  void B_PesquisaClick(rtl::TObject* Sender);
  void B_OKClick(rtl::TObject* Sender);
  void B_CancelaClick(rtl::TObject* Sender);
  void DBGrid1TitleClick(rtl::TObject* Sender, ui::TColumn* Column);
  void DBGrid1DblClick(rtl::TObject* Sender);
  void Pesquisar1Click(rtl::TObject* Sender);
  void OK1Click(rtl::TObject* Sender);
  void Cancela1Click(rtl::TObject* Sender);
  void Pesquisar2Click(rtl::TObject* Sender);

 private:
  // The WordSearch parameter from the text by the chosen mode.
  void PreparaParametro();
};

// Sorts the grid's query by the clicked column: the statement is rebuilt
// around its first "where" and first "order by" (found without regard to
// case), and clicks on one title alternate ascending and descending. A
// grid whose dataset is not a TQuery is left alone. A statement the database
// refuses shows "Erro no filtro!", puts the former statement back, reopens it
// and aborts silently.
void OrdenaGridPorTitulo(ui::TDBGrid*& Grid, ui::TColumn* Column);

// The instance that lives from library load to LibExit.
extern TF_PesquisaGlobal* F_PesquisaGlobal;
