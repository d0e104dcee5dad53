// The lookups of the client pages and their editors: the shared pick lists
// with the caller's values bound as parameters (never written into the
// text), and the small helpers the page modules share.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/variant.h"
#include "platform/ui/controls.h"

class TF_Entidade2_Cliente;
namespace db {
class TDataSet;
class TDataSource;
class TQuery;
}  // namespace db
namespace ui {
class TDBEdit;
class TDBGrid;
class TDBText;
class TSpeedButton;
class TWinControl;
}  // namespace ui

namespace registry::cliente {

using TValores = std::vector<std::pair<std::string, rtl::Variant>>;

// TF_PesquisaGlobal5 (word search, no order column) on `sql`.
rtl::Variant Pesquisa5(rtl::TComponent* dono, const std::string& sql, int resultado, int coluna, int operador,
                       const TValores& valores = {});
// TF_PesquisaGlobal2 (word search) on `sql`.
rtl::Variant Pesquisa2(rtl::TComponent* dono, const std::string& sql, int resultado, int coluna, int operador,
                       const TValores& valores = {});
// TF_PesquisaGlobal on the lines of `sql`; with `palavra` its :WordSearch.
rtl::Variant PesquisaSimples(rtl::TComponent* dono, const std::vector<std::string>& sql, int resultado, bool palavra,
                             const TValores& valores = {});
bool TeclaF3(ui::Word key);
// Puts `ds` in edit when it is neither editing nor inserting.
void Edita(db::TDataSet* ds);
// Writes the cached changes of `q` at once: in a savepoint of the open
// transaction (the detail form's), or a transaction of its own. On failure
// the changes are dropped from the cache and the error goes on.
void AplicaAgora(db::TQuery& q);
// A page's dataset of the open client form (raises without it).
db::TQuery& ConjuntoCliente(const char* nome);
// The code as an integer text ("0" when it is no number).
std::string Inteiro(const rtl::Variant& v);
// The open client form (raises without it).
TF_Entidade2_Cliente& Cliente();

// ---- Builders of the pages and editors
// An edit on `campo` with its caption above it.
ui::TDBEdit* EditRotulado(rtl::TComponent* dono, ui::TWinControl* pai, db::TDataSource* fonte, const char* nome,
                          const char* caption, const char* campo, int left, int top, int width = 80);
// The lookup button beside an edit.
ui::TSpeedButton* BotaoPesquisa(rtl::TComponent* dono, ui::TWinControl* pai, const char* nome, int left, int top);
// A navy bold text on `campo`.
ui::TDBText* TextoCampo(rtl::TComponent* dono, ui::TWinControl* pai, const char* nome, db::TDataSource* fonte,
                        const char* campo, int left, int top, int width = 300);
// A page's buttons, left to right in a row at `top`.
std::vector<ui::TSpeedButton*> Botoes(rtl::TComponent* dono, ui::TWinControl* pai,
                                      const std::vector<std::pair<const char*, const char*>>& botoes, int left,
                                      int top);

}  // namespace registry::cliente
