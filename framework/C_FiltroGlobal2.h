// The criteria grid of the TF_EntryGrid5 lists: rows of connector, column,
// operator and values that become the lines between the list query's
// "/* Clausula WHERE */" and "/* Clausula ORDER BY */" markers. Every value
// is a bound parameter; a column that is not one of the query's fields, an
// operator or a connector outside their lists is refused.
#pragma once

#include <string>
#include <vector>

#include "framework/C_CriterioFiltro.h"
#include "platform/rtl/variant.h"
#include "platform/ui/forms.h"

namespace db {
class TDataSet;
class TDataSource;
class TQuery;
class TUpdateSQL;
}  // namespace db
namespace ui {
class TDBComboBox;
class TDBCtrlGrid;
class TDBEdit;
class TDBNavigator;
class TLabel;
class TPanel;
class TSpeedButton;
}  // namespace ui

// The in-memory statement of the criteria rows (CONECTOR, CAMPO, OPERADOR,
// VALOR1, VALOR2; no row), one line per item.
extern const char* const SQL_Criterio[3];

class TF_FiltroGlobal2 : public ui::TForm {
 public:
  explicit TF_FiltroGlobal2(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_FiltroGlobal2)

  // Runs the criteria grid for the query and, when confirmed and accepted by
  // the database, rewrites and reopens it (OK set). Q_Criterio holds the
  // rows the dialog starts with (the caller fills it beforehand).
  void Filtro(db::TQuery*& MTable);

  db::TQuery* Q_Criterio;
  db::TUpdateSQL* Upd_Criterio;
  db::TDataSource* DataSource1;
  ui::TLabel* Label1;  // "Critério de Seleção"
  ui::TLabel* Label2;  // "Campo"
  ui::TLabel* Label3;  // "Operador"
  ui::TLabel* Label4;  // "Valor"
  ui::TDBCtrlGrid* DBCtrlGrid1;
  ui::TDBComboBox* DBComboBox3;  // CONECTOR
  ui::TDBComboBox* DBComboBox1;  // CAMPO
  ui::TDBComboBox* DBComboBox2;  // OPERADOR
  ui::TDBEdit* DBEdit1;          // VALOR1
  ui::TDBEdit* DBEdit2;          // VALOR2
  ui::TDBNavigator* DBNavigator1;
  ui::TPanel* ToolBar1;
  ui::TSpeedButton* B_OK;
  ui::TSpeedButton* B_Cancela;
  db::TQuery* QryTeste;

  // The values of the list query's parameters, by position.
  std::vector<rtl::Variant> ParametersValues;
  // The list query's first field name.
  std::string CampoDefault;
  // The criteria were applied.
  bool OK = false;

  void B_OKClick(rtl::TObject* Sender);
  void B_CancelaClick(rtl::TObject* Sender);
  void Q_CriterioNewRecord(db::TDataSet* DataSet);
  void DBComboBox2Change(rtl::TObject* Sender);
  void DBEdit1Click(rtl::TObject* Sender);
  void DBEdit2Enter(rtl::TObject* Sender);

 private:
  // The criteria lines after the WHERE marker, with their values; false
  // after a message when a row is refused (a date that does not read aborts).
  bool MontaCriterio(db::TQuery& tabela, const std::string& prefixo, std::vector<std::string>& linhas,
                     std::vector<TValorCriterio>& valores);
  bool TestaCriterio(const rtl::TStringList& sql, const std::vector<TValorCriterio>& valores);
  void Liga(db::TQuery& q, const std::vector<TValorCriterio>& valores) const;

  std::vector<std::string> nomesParametros_;  // the list query's, by position
};
