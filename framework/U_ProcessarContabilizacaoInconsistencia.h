// The list of the accounting inconsistencies the online accounting
// recorded, with their printed report. The error route creates it for each
// accounting error, shows it when there is something to show and releases it.
#pragma once

#include <string>

#include "framework/C_Form5.h"

namespace db {
class TQuery;
class TDataSource;
}  // namespace db
namespace ui {
class TcxGrid;
class TcxGridDBTableView;
}  // namespace ui
namespace prn {
class TQuickRep;
class TQRLabel;
}  // namespace prn
class TDBPipeline;

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
 public:
  explicit TF_ProcessarContabilizacaoInconsistencia(rtl::TComponent* AOwner);
  ~TF_ProcessarContabilizacaoInconsistencia() override;
  RTL_CLASSNAME(TF_ProcessarContabilizacaoInconsistencia)

  db::TQuery* Q_Inconsistencia;
  db::TDataSource* DS_Inconsistencia;
  ui::TcxGrid* cxGrid1;
  ui::TcxGridDBTableView* cxGrid1DBTableView1;
  ui::TToolButton* ToolButton1;  // divider before B_Imprime
  ui::TToolButton* B_Imprime;

  // The report: page header with the title, the company and the period,
  // the column headings; a line per inconsistency; the footer.
  prn::TQuickRep* Relatorio;
  TDBPipeline* Q_Relatorio;
  prn::TQRLabel* pplbEmpresa;
  prn::TQRLabel* pplbPeriodo;

  void FormCreate(rtl::TObject* Sender) override;
  void FormShow(rtl::TObject* Sender) override;
  void B_ImprimeClick(rtl::TObject* Sender);
  void RelatorioBeforePrint(rtl::TObject* Sender);

 private:
  void CriaRelatorio();
  std::string sEmpresaContabil;
  std::string sPeriodoContabil;
};

extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;
