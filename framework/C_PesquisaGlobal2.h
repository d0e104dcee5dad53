// The marker-based pick list: a modal grid over the caller's SELECT, wrapped
// as an inline view so that its aliases are plain column names; the user
// narrows the rows by a column, an operator and a value (bound, never
// spliced), sorts by a title click and confirms one row. The query, the
// search panel, OK, Cancel and the menus are TF_PesquisaMarcadores'.
#pragma once

#include <string>

#include "framework/C_PesquisaMarcadores.h"
#include "platform/rtl/variant.h"

namespace ui {
class TColumn;
class TDBGrid;
}  // namespace ui

class TF_PesquisaGlobal2 : public TF_PesquisaMarcadores {
 public:
  explicit TF_PesquisaGlobal2(rtl::TComponent* AOwner);
  ~TF_PesquisaGlobal2() override;
  RTL_CLASSNAME(TF_PesquisaGlobal2)

  // Shows the pick list modally; the value of column ResultField (1-based,
  // in the caller's column order) of the chosen row, or Null when the user
  // cancels or the result is empty. DefaultField and DefaultOperator are
  // 1-based positions in the column and operator lists. The initial open's
  // database error reaches the caller.
  rtl::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

  ui::TDBGrid* DBGrid1;
  ui::TSpeedButton* B_Pesquisa;

  void FormShow(rtl::TObject* Sender);
  void B_PesquisaClick(rtl::TObject* Sender);
  void DBGrid1TitleClick(rtl::TObject* Sender, ui::TColumn* Column);
  void DBGrid1DblClick(rtl::TObject* Sender);
  void Pesquisar1Click(rtl::TObject* Sender);
  void Localizar1Click(rtl::TObject* Sender);
};

// The instance that lives from library load to LibExit.
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
