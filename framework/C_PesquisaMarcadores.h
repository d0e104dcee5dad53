// What the marker-based pick lists TF_PesquisaGlobal2, TF_PesquisaGlobal5
// and TF_PesquisaGlobal5Report share: the query on "Data_Base", the search
// panel (column, operator, value, case option), OK and Cancel, the two popup
// menus, the search step on the marker lines and the confirmation of a
// single hit. Each form creates these pieces in its constructor, in its own
// order, around its own grid and search button.
#pragma once

#include <initializer_list>
#include <string>

#include "framework/C_Pesquisa.h"
#include "platform/ui/forms.h"

namespace db {
class TDataSource;
class TQuery;
}  // namespace db
namespace ui {
class TComboBox;
class TEdit;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TRadioButton;
class TSpeedButton;
}  // namespace ui

class TF_PesquisaMarcadores : public ui::TForm {
 public:
  RTL_CLASSNAME(TF_PesquisaMarcadores)

  // The comparison after the column expression: "LIKE :VALOR_PESQUISA",
  // "= :VALOR_PESQUISA", ...; the value travels bound (ValorPredicado).
  std::string Predicado(const std::string& operador, const std::string& valor) const;

  db::TQuery* Query;
  db::TDataSource* DataSource1;
  ui::TPanel* Panel1;
  ui::TComboBox* ComboBox1;
  ui::TComboBox* ComboBox2;
  ui::TEdit* Word_Search;
  ui::TRadioButton* RadioMaiuscula;
  ui::TRadioButton* RadioMinuscula;
  ui::TRadioButton* RadioIdentico;
  ui::TSpeedButton* B_OK;
  ui::TSpeedButton* B_Cancela;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem* Pesquisar1;
  ui::TMenuItem* OK1;
  ui::TMenuItem* Cancela1;
  ui::TPopupMenu* PopupMenu2;
  ui::TMenuItem* Localizar1;

  void B_OKClick(rtl::TObject* Sender);
  void B_CancelaClick(rtl::TObject* Sender);
  void OK1Click(rtl::TObject* Sender);
  void Cancela1Click(rtl::TObject* Sender);

 protected:
  // The form named `nome`, captioned "Pesquisa ", centred on the screen.
  TF_PesquisaMarcadores(rtl::TComponent* AOwner, const char* nome);

  // Query on "Data_Base" and DataSource1 on it.
  void CriaQuery();
  // Panel1 with the column list, the operators (in this order), the value
  // and the case options ("&Maiúsculas" selected).
  void CriaPainel(std::initializer_list<const char*> operadores);
  // B_OK and B_Cancela; PopupMenu1 (the form's) with Pesquisar1 (F3,
  // captioned `pesquisar`), OK1 (Enter) and Cancela1 (Esc); PopupMenu2 with
  // Localizar1 (Enter). The form binds Pesquisar1 and Localizar1.
  void CriaBotoesEMenus(const char* pesquisar);

  // Query's SQL: `abre`, the caller's SELECT, `fecha`, the WHERE and the
  // ORDER BY marker lines and, when not empty, `ordem`.
  void EnvolveSQL(const char* abre, const std::string& sql, const char* fecha, const std::string& ordem = {});
  // A search the chosen column cannot take (a text for a number or a date,
  // a date searched as a text) is told to the user, the focus goes back to
  // the value and the action stops (silent abort); the list stays as it is.
  void VerificaPesquisa();
  // The search step on Query's marker lines: the chosen column, operator,
  // value and case option, the value bound. Query is left closed.
  void PreparaPesquisa();
  // Ascending by the field: the ORDER BY marker and what follows it
  // rewritten and Query reopened, under the hourglass. The name is taken by
  // value: a grid column's goes with the query's fields when it closes.
  void OrdenaPor(std::string campo);
  // After a search: one hit clicks B_OK; several leave the first current and
  // stop the action that ran the search (silent abort).
  void ConfirmaResultadoUnico();
};
