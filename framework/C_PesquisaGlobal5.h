// The marker-based pick list of the newer forms: TF_PesquisaGlobal2's
// protocol with an initial order column, ROWID columns hidden, and a search
// with exactly one hit confirming that row at once.
#pragma once

#include <string>

#include "framework/C_Pesquisa.h"
#include "platform/rtl/variant.h"
#include "platform/ui/forms.h"

namespace db {
class TDataSet;
class TDataSource;
class TQuery;
}  // namespace db
namespace ui {
class TColumn;
class TComboBox;
class TDBGrid;
class TEdit;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TRadioButton;
class TSpeedButton;
}  // namespace ui

class TF_PesquisaGlobal5 : public ui::TForm {
 public:
  explicit TF_PesquisaGlobal5(rtl::TComponent* AOwner);
  ~TF_PesquisaGlobal5() override;
  RTL_CLASSNAME(TF_PesquisaGlobal5)

  // Shows the pick list modally; the value of column ResultField (1-based,
  // in the caller's column order, a ROWID column included) of the chosen
  // row, or Null when the user cancels or the result is empty. DefaultField
  // and DefaultOperator are 1-based positions in the column and operator
  // lists; OrderField (when not empty) is the initial order column. The
  // initial open's database error reaches the caller.
  rtl::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                    const std::string& OrderField);
  // The comparison after the column expression: "LIKE :VALOR_PESQUISA",
  // "= :VALOR_PESQUISA", ...; the value travels bound (ValorPredicado).
  std::string Predicado(const std::string& operador, const std::string& valor) const;

  db::TQuery* Query;
  db::TDataSource* DataSource1;
  ui::TDBGrid* DBGrid1;
  ui::TPanel* Panel1;
  ui::TComboBox* ComboBox1;
  ui::TComboBox* ComboBox2;
  ui::TEdit* Word_Search;
  ui::TRadioButton* RadioMaiuscula;
  ui::TRadioButton* RadioMinuscula;
  ui::TRadioButton* RadioIdentico;
  ui::TSpeedButton* B_Localiza;
  ui::TSpeedButton* B_OK;
  ui::TSpeedButton* B_Cancela;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem* Pesquisar1;
  ui::TMenuItem* OK1;
  ui::TMenuItem* Cancela1;
  ui::TPopupMenu* PopupMenu2;
  ui::TMenuItem* Localizar1;

  void FormShow(rtl::TObject* Sender);
  void B_LocalizaClick(rtl::TObject* Sender);
  void QueryAfterOpen(db::TDataSet* DataSet);
  void Word_SearchChange(rtl::TObject* Sender);
  void B_OKClick(rtl::TObject* Sender);
  void B_CancelaClick(rtl::TObject* Sender);
  void DBGrid1TitleClick(rtl::TObject* Sender, ui::TColumn* Column);
  void DBGrid1DblClick(rtl::TObject* Sender);
  void Pesquisar1Click(rtl::TObject* Sender);
  void OK1Click(rtl::TObject* Sender);
  void Cancela1Click(rtl::TObject* Sender);
  void Localizar1Click(rtl::TObject* Sender);
};

// The instance that lives from library load to LibExit.
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
