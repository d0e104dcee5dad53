// TF_DetailGrid5: the base of the modal record editors. An editor edits one
// row of its caller's query (cached updates, an update object): the derived
// form's data-aware controls are bound to the caller's data source and the
// caller hands the query to NovoRegistro, AlteraRegistro, ExcluiRegistro or
// ConsultaRegistro. The base owns the toolbar (new, save, close), the
// user's rights, the save and delete sequences, the question on closing
// with unsaved changes, the read-only view and the Enter key.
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
// ExcluiRegistro), not only by the list's buttons.
#pragma once

#include <functional>
#include <string>

#include "framework/C_Bases.h"
#include "platform/ui/forms.h"

namespace db {
class TQuery;
}
namespace ui {
class TMenuItem;
class TColumn;
class TPanel;
class TPopupMenu;
class TSpeedButton;
class TsiLang;
}  // namespace ui

class TF_DetailGrid5 : public ui::TForm {
 public:
  explicit TF_DetailGrid5(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_DetailGrid5)

  // ---- Entry operations
  // Inserts a row through the modal editor (refused without insert right).
  void NovoRegistro(db::TQuery* MTable);
  // Edits the current row through the modal editor; a read-only view when
  // the user may not update.
  void AlteraRegistro(db::TQuery* MTable);
  // Deletes the current row when the question IDS_0 (Pergunta), or else
  // Retorno, answers Yes (refused without delete right).
  void ExcluiRegistro(db::TQuery* MTable, bool Pergunta, int Retorno);
  // Shows the current row without the save and new buttons.
  void ConsultaRegistro(db::TQuery* MTable);

  virtual void Novo();
  void Altera();
  // Posts, applies and commits MainTable (refused without the right for an
  // insertion or a change). On failure the row goes back to edit with the
  // user's values and the error is raised again. Its callers run
  // ExecutaOnExit first.
  virtual void Grava();
  void Cancela();
  // The active control gives its value to its field (it is left and
  // entered again); a focused TDBEdit's exit handler runs once. A value the
  // field refuses aborts silently (its error was shown).
  void ExecutaOnExit();

  // ---- Handlers
  void FormCreate(rtl::TObject* Sender);
  void FormShow(rtl::TObject* Sender);
  void FormActivate(rtl::TObject* Sender);
  void FormClose(rtl::TObject* Sender, ui::TCloseAction& Action);
  void FormKeyPress(rtl::TObject* Sender, rtl::Char& Key);
  void B_NovoClick(rtl::TObject* Sender);
  void B_GravaClick(rtl::TObject* Sender);
  void B_SairClick(rtl::TObject* Sender);
  void Novo1Click(rtl::TObject* Sender);
  void Grava1Click(rtl::TObject* Sender);
  void Sair1Click(rtl::TObject* Sender);
  // Title click of a grid on a query with the marker lines: ascending by
  // the clicked column.
  void CliqueTitulo(rtl::TObject* Sender, ui::TColumn* Column);
  void OnCommitPadrao(int Operacao);
  void OnCancelPadrao();

  // ---- Fields
  db::TQuery* MainTable = nullptr;
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
  ui::TWinControl* FirstTabField = nullptr;
  // Inside the transaction, after the cached updates were applied: 0 after
  // a save, 1 after a delete.
  std::function<void(int)> OnCommit;
  std::function<void()> OnCancel;  // never called by the base
  TSavedObjects SavedObjects;
  int SavedObjectsCount = 0;
  bool SaveObjectsNow = false;

  // ---- Components
  ui::TPanel* ToolBar1;
  ui::TSpeedButton* B_Novo;
  ui::TSpeedButton* B_Grava;
  ui::TSpeedButton* B_Sair;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem* Novo1;
  ui::TMenuItem* Grava1;
  ui::TMenuItem* Sair1;
  // Derived forms attach it to their detail grids and bind its items.
  ui::TPopupMenu* PopupMenu2;
  ui::TMenuItem* Adiciona1;
  ui::TMenuItem* Modifica1;
  ui::TMenuItem* Exclui1;
  ui::TsiLang* siLang_F_DetailGrid5;

 private:
  void LeDireitos();
  void CancelaEdicao();
  std::string Texto(const char* id) const;
};
