// What the record editor bases TF_DetailGrid2 and TF_DetailGrid5 share: the
// toolbar (new, save, close) and its popup menu, the grid menu of the
// derived forms, the rights of the current screen, the entry fields, the
// read-only view, the save and the Enter key. What differs between the two
// (the delete's question, the consult, the exit handler's run before a
// save, the close question, the first field) is theirs.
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
class TPanel;
class TPopupMenu;
class TSpeedButton;
class TsiLang;
}  // namespace ui

class TF_DetailGridBase : public ui::TForm {
 public:
  RTL_CLASSNAME(TF_DetailGridBase)

  // Edits the current row through the modal editor; a read-only view when
  // the user may not update.
  void AlteraRegistro(db::TQuery* MTable);

  virtual void Novo();
  void Altera();
  // Posts, applies and commits MainTable (refused without the right for an
  // insertion or a change). On failure the row goes back to edit with the
  // user's values and the error is raised again; a row held or changed by
  // another user raises the translated text that says so (the row then
  // shows the other user's data under the user's own changes).
  virtual void Grava();
  // The text of a save that met another user's work, in the form's
  // language; "" for any other error.
  std::string MensagemConcorrencia(const std::exception& e) const;
  void Cancela();

  // ---- Handlers
  void FormActivate(rtl::TObject* Sender);
  void FormKeyPress(rtl::TObject* Sender, rtl::Char& Key);
  void B_SairClick(rtl::TObject* Sender);
  void Novo1Click(rtl::TObject* Sender);
  void Grava1Click(rtl::TObject* Sender);
  void Sair1Click(rtl::TObject* Sender);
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

 protected:
  // What the two editors' forms say differently.
  struct TVariante {
    const char* nome;         // the form's name
    const char* dicaNovo;     // the hints of B_Novo, B_Grava and B_Sair
    const char* dicaGrava;
    const char* dicaSair;
    const char* atalhoModifica;  // the shortcut of Modifica1
  };
  // The toolbar with its buttons (B_Novo and B_Grava left for the editor to
  // bind), the two popup menus, and the handlers common to both editors.
  TF_DetailGridBase(rtl::TComponent* AOwner, const TVariante& variante);

  // The questions, in Portuguese (IDS_0 and IDS_1 of the translations).
  static const char* const kExcluir;
  static const char* const kGravar;
  // The translation component `nome` with IDS_0 and IDS_1 and the texts of
  // U_Concorrencia, on the data module's dispatcher.
  ui::TsiLang* CriaTraducoes(const char* nome);
  // Runs a save or a delete; an error of another user's work goes on as a
  // rtl::Exception with its translated text.
  void ComMensagemConcorrencia(const std::function<void()>& gravacao) const;

  void LeDireitos();
  // An insertion through the modal editor, once MainTable and the rights are
  // set: the read-only view given back, a new row, the form shown.
  void InsereEMostra();
  // Shows the form modally; a row still in edit or insert state afterwards
  // (also when the show fails) is cancelled.
  void MostraEditando();

 private:
  ui::TsiLang* traducoes_ = nullptr;
};
