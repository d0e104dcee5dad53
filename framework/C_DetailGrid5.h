// TF_DetailGrid5: the base of the modal record editors. An editor edits one
// row of its caller's query (cached updates, an update object): the derived
// form's data-aware controls are bound to the caller's data source and the
// caller hands the query to NovoRegistro, AlteraRegistro, ExcluiRegistro or
// ConsultaRegistro. The base owns the toolbar (new, save, close), the
// user's rights, the save and delete sequences, the question on closing
// with unsaved changes, the read-only view and the Enter key (what it
// shares with TF_DetailGrid2 is in TF_DetailGridBase).
//
// A derived form creates its controls in its constructor, sets
// its active control, puts its checks in the query's BeforePost and in its
// TDBEdit exit handlers, and may bind its own button handlers that call the
// base's.
//
// Saves and deletes run in a transaction of their own; inside a transaction
// the editor did not start (the entity detail form's) they run in a
// savepoint of it, released on success and rolled back to on failure, so
// the enclosing work is neither committed nor rolled back by the editor.
// The rights are enforced by the operations themselves (NovoRegistro, Grava,
// ExcluiRegistro), not only by the list's buttons. The save's callers run
// ExecutaOnExit first.
#pragma once

#include <string>

#include "framework/C_DetailGridBase.h"

namespace ui {
class TColumn;
}

class TF_DetailGrid5 : public TF_DetailGridBase {
 public:
  explicit TF_DetailGrid5(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_DetailGrid5)

  // ---- Entry operations
  // Inserts a row through the modal editor (refused without insert right).
  void NovoRegistro(db::TQuery* MTable);
  // Deletes the current row when the question IDS_0 (Pergunta), or else
  // Retorno, answers Yes (refused without delete right).
  void ExcluiRegistro(db::TQuery* MTable, bool Pergunta, int Retorno);
  // Shows the current row without the save and new buttons.
  void ConsultaRegistro(db::TQuery* MTable);

  // The active control gives its value to its field (it is left and
  // entered again); a focused TDBEdit's exit handler runs once. A value the
  // field refuses aborts silently (its error was shown).
  void ExecutaOnExit();

  // ---- Handlers
  void FormCreate(rtl::TObject* Sender);
  void FormShow(rtl::TObject* Sender);
  void FormClose(rtl::TObject* Sender, ui::TCloseAction& Action);
  void B_NovoClick(rtl::TObject* Sender);
  void B_GravaClick(rtl::TObject* Sender);
  // Title click of a grid on a query with the marker lines: ascending by
  // the clicked column.
  void CliqueTitulo(rtl::TObject* Sender, ui::TColumn* Column);

  ui::TsiLang* siLang_F_DetailGrid5;

 private:
  std::string Texto(const char* id) const;
};
