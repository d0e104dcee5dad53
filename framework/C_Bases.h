// What the list bases (C_EntryGrid2, C_EntryGrid5) and the editor bases
// (C_DetailGrid2, C_DetailGrid5) share: the user's rights on the current
// screen, the Enter key of their forms and the title-click sort on the
// marker lines of their queries.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/db/transaction.h"
#include "platform/rtl/classes.h"
#include "platform/ui/controls.h"

namespace ui {
class TCustomForm;
class TDBGrid;
class TMenuItem;
}  // namespace ui

// The rights of the current user on the current screen (true = denied).
struct TDireitosTela {
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
};

// The rights query, run on a short-lived query on "Data_Base" (freed also
// when it fails); a flag is set when its column is 1.
extern const char* const SQL_DIREITOS_TELA;
TDireitosTela LeDireitosTela();
// The same, into a form's three rights fields.
void LeDireitosTela(bool& NO_Insert, bool& NO_Update, bool& NO_Delete);

// Refusals of an entry operation the user has no right to (Portuguese texts).
extern const char* const MSG_SEM_DIREITO_INCLUIR;
extern const char* const MSG_SEM_DIREITO_ALTERAR;
extern const char* const MSG_SEM_DIREITO_EXCLUIR;

// Enter in a data grid: the selected column moves to the next one, from the
// last back to the first.
void ProximaColunaGrid(ui::TDBGrid& grid);
// Enter that moves on: the key is consumed and the focus goes to the next
// control in tab order after the active one (wrapping).
void ProximoControle(ui::TCustomForm& form, rtl::Char& Key);

// What a popup-menu item of the bases does: it clicks its button, as the
// user would, so nothing happens while the button is disabled.
void ClicaBotao(ui::TControl* botao);

// A field name in double quotes, an embedded double quote doubled.
std::string NomeCampoSQL(std::string_view campo);

// The title-click sort on the marker lines: o is the last line holding
// "/* Clausula ORDER BY */" (0 when none does); when o is not 0, line o and
// every line after it are dropped. Then a line "/* Clausula WHERE */" when
// no line holds one (QuandoFaltaWhere) or when o is 0 (QuandoSemOrderBy),
// the ORDER BY marker line and "ORDER BY " + the quoted field name +
// `direcao` (" DESC", " ASC" or ""). The query is reopened under the
// hourglass (restored also on failure).
enum class TMarcaWhere { QuandoFaltaWhere, QuandoSemOrderBy };
void OrdenaPorMarcador(db::TQuery& query, std::string_view campo, std::string_view direcao, TMarcaWhere marcaWhere);

// What the read-only view of an editor changed: entry 0 holds the form's
// show handler, the other entries a control and its state before the view.
struct TSavedObject {
  rtl::TComponent* SavedObject = nullptr;
  std::string SavedClass;
  bool Enabled = false;
  bool ReadOnly = false;
  rtl::TNotifyEvent OnShow;
  rtl::TNotifyEvent OnEnter;  // not used
  rtl::TNotifyEvent OnExit;   // not used
  ui::TKeyEvent OnKeyDown;    // not used
};
using TSavedObjects = std::array<TSavedObject, 513>;

// The read-only view of an editor form: its show handler parked in entry 0,
// every speed button but `sair`, every menu item but `sair1` disabled and
// every TDBGrid made read-only (by exact class name), each with its state
// recorded. A view taken while another is still recorded records only what
// is not in the table yet, so the states from before the first view are the
// ones given back.
void TomaVisaoSomenteLeitura(ui::TCustomForm& form, TSavedObjects& saved, int& count, const rtl::TComponent* sair,
                             const rtl::TComponent* sair1);
// Gives back what the view recorded (the show handler too) and empties the table.
void DesfazVisaoSomenteLeitura(ui::TCustomForm& form, TSavedObjects& saved, int& count);

// Enter in an editor (FormKeyPress): in a TDBGrid the next column (the key
// goes on to the grid), in a memo nothing, anywhere else the next control.
void EnterEditor(ui::TCustomForm& form, rtl::Char& Key);

// The rights of a save: an insertion needs the insert right, a change the
// update right (rtl::Exception with the refusal otherwise).
void VerificaDireitoGravacao(const db::TQuery& tabela, bool NO_Insert, bool NO_Update);
// The save and delete sequences of the editors, each inside a
// TGravacaoEditor: post (when editing), apply, onCommit(0) and confirm; on
// failure undo, `altera` and raise again; after success commit the cache.
// The delete: delete, apply, onCommit(1), confirm; on failure undo,
// `cancela` and raise again.
void GravaTabela(db::TQuery& tabela, const std::function<void(int)>& onCommit, const std::function<void()>& altera);
void ExcluiDaTabela(db::TQuery& tabela, const std::function<void(int)>& onCommit,
                    const std::function<void()>& cancela);

// Saves of the editor bases: they run in a transaction of their own, or,
// when the database already has one open (the entity detail form's), in a
// savepoint of it, so that the enclosing work is never committed nor rolled
// back by them. Undone when it goes unless confirmed.
class TGravacaoEditor : public db::TTransactionGuard {
 public:
  static constexpr const char* kSavepoint = "quelm_editor";
  explicit TGravacaoEditor(db::TDatabase& database) : db::TTransactionGuard(database, kSavepoint) {}
};
