// What the client pages' modules share: the search forms, the save rule
// before a sub-record, the lists written at once inside the detail form's
// transaction, and the page controls they build alike.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/variant.h"

class TF_Entidade2_Cliente;
namespace db {
class TDataSource;
class TQuery;
}  // namespace db
namespace ui {
class TDBGrid;
class TSpeedButton;
class TWinControl;
}  // namespace ui

namespace registry::cliente {

// The shared search forms (one of their own while none is).
rtl::Variant Pesquisa5(rtl::TComponent* dono, const std::string& sql, int resultado, int coluna, int operador);
// TF_PesquisaGlobal in word-search mode on `sql` (with :wordsearch), with
// the other parameters bound.
rtl::Variant PalavraChave(rtl::TComponent* dono, const rtl::TStringList& sql, int resultado,
                          const std::vector<std::pair<std::string, rtl::Variant>>& binds = {});

// The rule before a page adds or changes a sub-record: a client row being
// edited or inserted is saved first; false (or a silent abort) stops.
bool GravaClienteAntes(TF_Entidade2_Cliente& f);
// Closes `q`, binds `parametro` and opens it.
void Reabre(db::TQuery* q, const char* parametro, const rtl::Variant& valor);
// Writes the list's posted and deleted rows now, as a savepoint of the
// detail form's transaction: all of them or none (then raised again, the
// rows still pending).
void GravaJa(db::TQuery& q);
// The Yes/No question box.
bool Pergunta(const std::string& texto);

// A page's button with its click handler.
ui::TSpeedButton* BotaoPagina(TF_Entidade2_Cliente& f, ui::TWinControl* pai, const char* nome, const char* caption,
                              int left, int top, std::function<void()> clique, const char* hint = "");
// The data source the form made for a page's dataset.
db::TDataSource* FonteDe(TF_Entidade2_Cliente& f, const std::string& conjunto);

}  // namespace registry::cliente
