#include "framework/U_Listagem5.h"

#include "framework/C_Pipeline.h"
#include "framework/U_Listagem.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbgrids.h"

TF_Listagem5* F_Listagem5 = nullptr;

namespace {

using db::TFieldType;

bool Numerico(TFieldType t) {
  switch (t) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftLargeint:
      return true;
    default:
      return false;
  }
}

// TDBGrid columns: numbers to the right.
prn::TAlignment AlinhamentoGrid(const db::TField* f) {
  return f != nullptr && Numerico(f->DataType()) ? prn::taRightJustify : prn::taLeftJustify;
}

// View columns: numbers, texts and date-times to the right.
prn::TAlignment AlinhamentoView(const db::TField* f) {
  if (f == nullptr) return prn::taLeftJustify;
  const TFieldType t = f->DataType();
  return Numerico(t) || t == TFieldType::ftString || t == TFieldType::ftDateTime ? prn::taRightJustify
                                                                                  : prn::taLeftJustify;
}

}  // namespace

TF_Listagem5::TF_Listagem5(rtl::TComponent* AOwner) : TF_Relatorio_Default5(AOwner) {
  SetName("F_Listagem5");
  QRShape2->Enabled = false;
  ShapeRodape->Enabled = false;
  const TBandasListagem b = CriaBandasListagem(*this);
  ColumnHeaderBand1 = b.Cabecalho;
  DetailBand1 = b.Detalhe;
  Dados = b.Dados;
}

void TF_Listagem5::CriaRelatorio(ui::TDBGrid* Grid) {
  db::TDataSet* dataSet = Grid->DataSet();
  if (dataSet == nullptr) return;
  TColunasListagem colunas(*this, dataSet, ColumnHeaderBand1, DetailBand1, Dados,
                           {QRLabel5, QRSysData1, QRLabel6, QRSysData2});
  for (int i = 0; i < Grid->Columns().Count(); ++i) {
    const ui::TColumn* c = Grid->Columns()[i];
    const prn::TAlignment a = AlinhamentoGrid(c->Field());
    colunas.Adiciona(c->Title().Caption(), c->FieldName(), c->Width(), a, a);
  }
}

void TF_Listagem5::CriaRelatorio(ui::TcxGridDBTableView* cxGridTV) { CriaRelatorioView(cxGridTV, false); }

void TF_Listagem5::CriaRelatorio(ui::TcxGridDBBandedTableView* cxGridBDTV) { CriaRelatorioView(cxGridBDTV, true); }

void TF_Listagem5::CriaRelatorioView(ui::TcxCustomGridTableView* view, bool somenteVisiveis) {
  db::TDataSet* dataSet = view->DataController().DataSet();
  if (dataSet == nullptr) return;
  TColunasListagem colunas(*this, dataSet, ColumnHeaderBand1, DetailBand1, Dados,
                           {QRLabel5, QRSysData1, QRLabel6, QRSysData2});
  for (int i = 0; i < view->ColumnCount(); ++i) {
    const ui::TcxCustomGridColumn* c = view->Columns(i);
    if (somenteVisiveis && !c->Visible()) continue;
    const prn::TAlignment a = AlinhamentoView(c->Field());
    colunas.Adiciona(c->Caption(), c->DataBinding().FieldName, c->Width(), a, a);
  }
}
