// The criterion and sort builder of the TF_EntryGrid2 lists: the user writes
// a condition over the list's fields (helped by operator buttons), picks the
// sort columns, and the dialog gives the SELECT that wraps the list's
// starting statement. The list runs it.
//
// The condition is read by the criterion grammar (C_CriterioFiltro.h): its
// values become parameters FILTRO_1, FILTRO_2, ... (another prefix when the
// starting statement already uses those names). After a confirmed Filtro,
// ParametersValues lists the list query's parameters that the new statement
// uses followed by the criterion's; the caller gives each of them, by name,
// its data type and then its value, as it does with the query's own.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/rtl/variant.h"
#include "platform/ui/forms.h"

namespace db {
class TQuery;
}
namespace ui {
class TCheckBox;
class TGroupBox;
class TLabel;
class TListBox;
class TMemo;
class TPageControl;
class TPanel;
class TSpeedButton;
class TTabSheet;
}  // namespace ui

// Per parameter: [0] its value, [1] its name, [2] its data type
// (db::TFieldType as an integer).
using TParametrosFiltro = std::vector<std::array<rtl::Variant, 3>>;

class TF_FiltroGlobal : public ui::TForm {
 public:
  explicit TF_FiltroGlobal(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_FiltroGlobal)

  // Prepares the dialog for the query and gives the statement to run. With
  // Oculto: the statement of OK at once, nothing shown (a refused or failing
  // criterion shows its error box and aborts silently). Otherwise the
  // statement of OK when the user confirms, or the query's current SQL text
  // when the user cancels.
  std::string Filtro(db::TQuery*& MainTable, bool Oculto);
  // The text an operator button appends ("" when nothing is appended).
  std::string Expressao(const std::string& titulo, const std::string& operador);
  std::string ExpressaoLike(int opcao);

  // Set by the caller before Filtro.
  std::string SQL_MAINTABLE;
  std::string CONDICAO_EXTRA;
  // Set by Filtro and OK.
  db::TQuery* MTable = nullptr;
  std::string StrWhere;
  std::string ResultCommand;
  int ParametersCount = 0;
  TParametrosFiltro ParametersValues;

  ui::TPageControl* PageControl1;
  ui::TTabSheet* TabSheet1;  // "Critério de Seleção"
  ui::TLabel* Label1;
  ui::TListBox* ListFieldWhere;
  ui::TLabel* Label2;
  ui::TMemo* MemoWhere;
  ui::TSpeedButton* SpeedButton1;  // "&Limpar"
  ui::TSpeedButton* SpeedButton2;  // "&Restaurar"
  ui::TGroupBox* GroupBox1;        // "Operadores"
  ui::TSpeedButton* SpeedButton3;
  ui::TSpeedButton* SpeedButton4;
  ui::TSpeedButton* SpeedButton5;
  ui::TSpeedButton* SpeedButton6;
  ui::TSpeedButton* SpeedButton7;
  ui::TSpeedButton* SpeedButton8;
  ui::TSpeedButton* SpeedButton9;
  ui::TSpeedButton* SpeedButton10;
  ui::TSpeedButton* SpeedButton11;
  ui::TSpeedButton* SpeedButton12;
  ui::TSpeedButton* SpeedButton13;
  ui::TSpeedButton* SpeedButton14;
  ui::TSpeedButton* SpeedButton15;
  ui::TSpeedButton* SpeedButton16;
  ui::TTabSheet* TabSheet2;  // "Classificação"
  ui::TLabel* Label3;
  ui::TListBox* ListFieldOrder;
  ui::TLabel* Label4;
  ui::TListBox* ListFieldOrderSelect;
  ui::TCheckBox* ckDesc;
  ui::TSpeedButton* B_adiciona;
  ui::TSpeedButton* B_Remove;
  ui::TPanel* ToolBar1;
  ui::TSpeedButton* B_OK;
  ui::TSpeedButton* B_Cancela;
  db::TQuery* Query1;

  void B_OKClick(rtl::TObject* Sender);
  void B_CancelaClick(rtl::TObject* Sender);
  void SpeedButton1Click(rtl::TObject* Sender);
  void SpeedButton2Click(rtl::TObject* Sender);
  void SpeedButton3Click(rtl::TObject* Sender);
  void SpeedButton6Click(rtl::TObject* Sender);
  void SpeedButton14Click(rtl::TObject* Sender);
  void SpeedButton16Click(rtl::TObject* Sender);
  void SpeedButton13Click(rtl::TObject* Sender);
  void SpeedButton15Click(rtl::TObject* Sender);
  void SpeedButton7Click(rtl::TObject* Sender);
  void SpeedButton11Click(rtl::TObject* Sender);
  void SpeedButton10Click(rtl::TObject* Sender);
  void SpeedButton12Click(rtl::TObject* Sender);
  void SpeedButton9Click(rtl::TObject* Sender);
  void SpeedButton8Click(rtl::TObject* Sender);
  void SpeedButton4Click(rtl::TObject* Sender);
  void SpeedButton5Click(rtl::TObject* Sender);
  void B_adicionaClick(rtl::TObject* Sender);
  void B_RemoveClick(rtl::TObject* Sender);

 private:
  // The value as SQL text for the field selected in ListFieldWhere.
  std::string FormataValor(const std::string& valor);
  std::string CampoSelecionado() const;
  void Acrescenta(const std::string& texto);
};

// The sort list's comma text with each descending entry written as the
// quoted name followed by " desc".
std::string AjustaOrdenacao(std::string texto);

// Whether running `comando` with `valores` would change what `query` shows:
// its SQL text differs (ignoring case) or a parameter of the query holds
// another value than the one listed. A list compares with this instead of
// the text alone, since two criteria may differ only in their values.
bool ComandoAlterado(db::TQuery& query, const std::string& comando, const TParametrosFiltro& valores);

// The dialog while a list's filter action runs.
extern TF_FiltroGlobal* F_FiltroGlobal;
