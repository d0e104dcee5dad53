// The marker-based pick list of the newer forms: TF_PesquisaGlobal2's
// protocol with an initial order column, ROWID columns hidden, and a search
// with exactly one hit confirming that row at once. The query, the search
// panel, OK, Cancel and the menus are TF_PesquisaMarcadores'.
#pragma once

#include <string>

#include "framework/C_PesquisaMarcadores.h"
#include "platform/rtl/variant.h"

namespace db {
class TDataSet;
}
namespace ui {
class TColumn;
class TDBGrid;
}  // namespace ui

class TF_PesquisaGlobal5 : public TF_PesquisaMarcadores {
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

  ui::TDBGrid* DBGrid1;
  ui::TSpeedButton* B_Localiza;

  void FormShow(rtl::TObject* Sender);
  void B_LocalizaClick(rtl::TObject* Sender);
  void QueryAfterOpen(db::TDataSet* DataSet);
  void Word_SearchChange(rtl::TObject* Sender);
  void DBGrid1TitleClick(rtl::TObject* Sender, ui::TColumn* Column);
  void DBGrid1DblClick(rtl::TObject* Sender);
  void Pesquisar1Click(rtl::TObject* Sender);
  void Localizar1Click(rtl::TObject* Sender);
};

// The instance that lives from library load to LibExit.
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
