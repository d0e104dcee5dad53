// What a user does to the forms: clicks, typing, keys, choices, closing.
// Each action runs as one message of the message loop
// (Application->Dispatch): exceptions of the handlers it runs go to
// Application->HandleException, and a modal form whose modal result the
// action set closes afterwards. An action the user could not do (the
// control is hidden or disabled, or another form is modal) does nothing and
// gives false.
//
// A test drives a modal form through the scripted driver:
//
//   ui::TScriptedDialogDriver d;             // platform/ui/testdriver.h
//   ui::Application->SetDialogDriver(&d);
//   d.OnModal<TF_Login>([](TF_Login& f) {
//     ui::user::SetText(f.Usuario, "ANA");
//     ui::user::Click(f.B_OK);
//   });
//   EXPECT_EQ(form->ShowModal(), ui::mrOk);
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/forms.h"

namespace ui {

class TMenuItem;
class TTabSheet;
class TDBNavigator;
enum TNavigateBtn : int;

namespace user {

// Whether the user can reach the control now: it is showing and enabled
// (with its parents), and no other form is modal.
bool CanReach(const TControl* c);

// A mouse click: a focusable control takes the focus first (the control
// left runs its exit handler), then it is clicked (buttons click, check
// boxes toggle, radio buttons check themselves).
bool Click(TControl* c);
bool DblClick(TControl* c);
// Chooses a menu item (its menu and parent items must allow it).
bool Click(TMenuItem* item);
// Moves the focus into the control (as clicking into it does).
bool Focus(TWinControl* c);
// A key on the focused control of the active form, or on `c` after moving
// the focus there.
bool Key(Word key, TShiftState shift = 0);
bool Key(TWinControl* c, Word key, TShiftState shift = 0);
// Keys by name: "Enter", "Ctrl+S", "F3", "Alt+F4" (see TextToShortCut).
bool Keys(TWinControl* c, std::string_view shortcut);
// Types characters at the caret of the control (after focusing it).
bool Type(TWinControl* c, std::string_view text);
// Focuses the control, selects all its text and types `text` over it; the
// value goes in whole: a tab in it stays in an edit's text.
bool SetText(TWinControl* c, std::string_view text);
// Ticks or clears a check box (clicking it when its state differs).
bool Check(TControl* c, bool checked = true);
// Chooses item `index` of a combo box, list box or radio group, or the
// page `index` of a page control.
bool Select(TControl* c, int index);
// Chooses the item with that text (or the page with that caption).
bool Select(TControl* c, std::string_view text);
bool SelectPage(TTabSheet* page);
// The window's close button.
bool Close(TCustomForm* form);

// Grids (TDBGrid, TcxGrid or one of its views, TDBCtrlGrid): rows 0-based
// in display order, columns 0-based among the visible ones; -1 keeps the
// current row or column. False outside the grid's rows and columns.
bool SelectCell(rtl::TComponent* grid, int row, int column = -1);
// Selects the cell and clicks it (a check-box cell toggles).
bool ClickCell(rtl::TComponent* grid, int row, int column);
// A click with ssCtrl or ssShift held: in a TDBGrid with dgMultiSelect Ctrl
// adds or removes the row from SelectedRows, Shift selects the rows from the
// last clicked one (a plain click selects only that row).
bool ClickCell(rtl::TComponent* grid, int row, int column, TShiftState shift);
bool DblClickCell(rtl::TComponent* grid, int row, int column);
bool TitleClick(rtl::TComponent* grid, int column);
// A button of a navigator (only when it is enabled).
bool Navigate(TDBNavigator* navigator, TNavigateBtn button);

// One action line of a script, on a form (components found by name):
//   set <name> <text>         focus, select all, type the text
//   type <name> <text>        type at the caret
//   click <name>              click a control or a menu item
//   dblclick <name>
//   check <name> [on|off]
//   select <name> <index>|<text>
//   key <keys> [<name>]       e.g. "key Enter", "key F3 dbeCEP"
//   cell <grid> <row> [<col>]  cellclick <grid> <row> <col> [ctrl|shift]
//   celldblclick <grid> <row> <col>  title <grid> <col>
//   nav <navigator> first|prior|next|last|insert|delete|edit|post|cancel|refresh
//   close
// A text may be double-quoted ("  a b ", with \" and \\ escapes).
// EInvalidOperation for a line it does not understand or a name the form
// does not have; otherwise the action's result.
bool Perform(TCustomForm& form, std::string_view line);

}  // namespace user
}  // namespace ui
