// What the rural-property editors share: the pick lists of units, crops,
// varieties, states, collecting posts and postal codes, and the exit
// handlers that show a code's description.
#pragma once

#include <string>

#include "framework/C_Pesquisa.h"
#include "platform/rtl/classes.h"

namespace db {
class TDataSet;
class TDataSource;
}
namespace ui {
class TDBEdit;
class TSpeedButton;
class TWinControl;
}  // namespace ui

namespace registry::propriedade {

// The lists, as the pick lists show them.
extern const char* const kUnidades;
extern const char* const kCulturas;
extern const char* const kVariedades;
extern const char* const kEstados;
extern const char* const kPostosColeta;
extern const char* const kCeps;

enum class TLista { Unidade, Cultura, Variedade, Estado, PostoColeta, Cep };

// Opens the list in the search form (focusing `edit` first); a chosen value
// is written into the edit's field and true is given.
bool Escolhe(rtl::TComponent* owner, ui::TDBEdit* edit, TLista lista);
// The description of a code in a list ("" when it has none or no row).
std::string Descricao(TLista lista, const std::string& codigo);
// `destino` := the description of the code in `edit`'s field, while its
// dataset is being edited or inserted.
void MostraDescricao(ui::TDBEdit* edit, TLista lista, const char* destino);
// A labelled edit of the field on the form, at the given line.
ui::TDBEdit* EditCampo(ui::TWinControl* form, db::TDataSource* fonte, const char* nome, const char* campo,
                       const char* caption, int top);
// A lookup button beside the edit.
ui::TSpeedButton* BotaoPesquisa(ui::TWinControl* form, const char* nome, ui::TDBEdit* edit);
// F3 in an edit clicks its button.
void F3Clica(ui::TDBEdit* edit, ui::TSpeedButton* botao);

}  // namespace registry::propriedade
