// The listing of the newer forms' grids on the TF_Relatorio_Default5 frame:
// from a TDBGrid (every column), a DB table view (every column) or a DB
// banded table view (visible columns). Numbers (and, from the views, texts
// and dates) are right-aligned. Built, titled, previewed and freed by the
// list bases through F_Listagem5.
#pragma once

#include "framework/U_Relatorio_Default5.h"

namespace ui {
class TDBGrid;
class TcxGridDBTableView;
class TcxGridDBBandedTableView;
class TcxCustomGridTableView;
}  // namespace ui
class TDBPipeline;

class TF_Listagem5 : public TF_Relatorio_Default5 {
 public:
  explicit TF_Listagem5(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Listagem5)

  prn::TQRBand* ColumnHeaderBand1;
  prn::TQRBand* DetailBand1;
  TDBPipeline* Dados;  // the rows: the grid's dataset

  void CriaRelatorio(ui::TDBGrid* Grid);
  void CriaRelatorio(ui::TcxGridDBTableView* cxGridTV);
  void CriaRelatorio(ui::TcxGridDBBandedTableView* cxGridBDTV);

 private:
  void CriaRelatorioView(ui::TcxCustomGridTableView* view, bool somenteVisiveis);
};

extern TF_Listagem5* F_Listagem5;
