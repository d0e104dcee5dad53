// The form-building helpers: the one way the library's forms create their
// buttons, labels, edits, check boxes, menu items, read-only grids, queries
// and update objects, and pick a row from the global search. Each creates
// the component owned by `dono` (the form), named, on `pai` where it is a
// control, and sets what its arguments give; the rest (bounds, events,
// colours) the form sets on what it gets back.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/variant.h"

namespace db {
class TDataSet;
class TDataSource;
class TQuery;
class TUpdateSQL;
}  // namespace db
namespace ui {
class TCheckBox;
class TDBCheckBox;
class TDBGrid;
class TDBEdit;
class TEdit;
class TLabel;
class TMenuItem;
class TPopupMenu;
class TRadioButton;
class TSpeedButton;
class TToolButton;
class TWinControl;
}  // namespace ui

namespace framework {

// The database every query of the library runs on.
inline constexpr const char* kDataBase = "Data_Base";

// A button; a hint, when given, is shown.
ui::TSpeedButton* Botao(rtl::TComponent* dono, ui::TWinControl* pai, std::string_view nome, std::string_view caption,
                        std::string_view hint = {});
ui::TLabel* Rotulo(rtl::TComponent* dono, ui::TWinControl* pai, std::string_view nome, std::string_view caption);
ui::TEdit* Edit(rtl::TComponent* dono, ui::TWinControl* pai, std::string_view nome);
// An edit bound to `campo` of `fonte`.
ui::TDBEdit* EditCampo(rtl::TComponent* dono, ui::TWinControl* pai, std::string_view nome, db::TDataSource* fonte,
                       std::string_view campo);
// A check box bound to `campo` of `fonte`: "1" checked, "0" unchecked.
ui::TDBCheckBox* CaixaCampo(rtl::TComponent* dono, ui::TWinControl* pai, std::string_view nome,
                            std::string_view caption, db::TDataSource* fonte, std::string_view campo);
ui::TCheckBox* Caixa(rtl::TComponent* dono, ui::TWinControl* pai, std::string_view nome, std::string_view caption);
ui::TRadioButton* Radio(rtl::TComponent* dono, ui::TWinControl* pai, std::string_view nome, std::string_view caption);
// A button of a tool bar, its hint shown; a separator between groups of them.
ui::TToolButton* BotaoBarra(rtl::TComponent* dono, ui::TWinControl* barra, std::string_view nome,
                            std::string_view caption, std::string_view hint);
ui::TToolButton* Separador(rtl::TComponent* dono, ui::TWinControl* barra, std::string_view nome);
// A menu item added to `menu`; a shortcut, when given, in the text form
// ("Ctrl+N"), and its click handler, when given.
ui::TMenuItem* Item(rtl::TComponent* dono, ui::TPopupMenu* menu, std::string_view nome, std::string_view caption,
                    const char* atalho = nullptr, rtl::TNotifyEvent click = nullptr);

// A column of a read-only grid: its field, its title and, when not 0, its width.
struct TColunaGrade {
  const char* campo = "";
  const char* titulo = "";
  int largura = 0;
};
// A read-only grid on `fonte` with its columns, in order. Bounds, options
// and events are the form's to set.
ui::TDBGrid* Grade(rtl::TComponent* dono, ui::TWinControl* pai, std::string_view nome, db::TDataSource* fonte,
                   const std::vector<TColunaGrade>& colunas);

// A row picked from the global search form (F_PesquisaGlobal) over `sql`:
// the value of its column `coluna` (1-based), or Null when the user cancels
// or there is no search form. With `palavras` the user's text filters the
// list through :wordsearch; `liga` binds the other parameters.
rtl::Variant Escolhe(const rtl::TStringList& sql, int coluna, bool palavras,
                     const std::function<void(db::TQuery&)>& liga = {});
// Whether a pick chose a row.
bool Escolhido(const rtl::Variant& v);

// A query of the form on "Data_Base" with its statement.
db::TQuery* Consulta(rtl::TComponent* dono, std::string_view nome, const rtl::TStringList& sql = {});
// The data source of `conjunto`.
db::TDataSource* Fonte(rtl::TComponent* dono, std::string_view nome, db::TDataSet* conjunto);
// A query that lives for one routine, on "Data_Base".
std::unique_ptr<db::TQuery> ConsultaCurta(const rtl::TStringList& sql);
// The update object of a cached-updates query: its modify, insert and delete statements.
db::TUpdateSQL* Atualizacao(rtl::TComponent* dono, std::string_view nome, const rtl::TStringList& modifica,
                            const rtl::TStringList& insere, const rtl::TStringList& exclui);

}  // namespace framework
