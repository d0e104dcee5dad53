/*
 * Plays the part of a user at the forms: each action first checks that the target can be reached,
 * then hands a lambda to Application->Dispatch that moves the focus as a click would and calls the
 * control's own input methods. Because moving the focus can run handlers, many actions test the
 * target again between the focus step and the action itself. The grid actions share one template
 * for range checks, focus and dispatch, and typed text is broken into single key or character
 * events. Perform sits on top: it splits a script line into tokens, finds components by name and
 * calls the same public functions. A refused action gives false, while a line that cannot be
 * understood throws EInvalidOperation.
 */
#include "platform/ui/user.h"

#include "platform/rtl/sysutils.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/internal.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace ui::user {

namespace {

// Gives the control the focus as a mouse click does; true when it has it.
bool MouseFocus(TWinControl* w) {
  TCustomForm* form = GetParentForm(w);
  if (form == nullptr || !w->CanFocus()) return false;
  // A control that already has the focus in an active form is left alone, so no focus change takes
  // place for it.
  if (form->ActiveControl() == w && form->Active()) return true;
  // The flag is shared state that marks the focus change as coming from the mouse. It must be down
  // again on every way out, including an exception from SetFocus, or later focus changes would
  // count as mouse ones.
  detail::gMouseFocus = true;
  try {
    w->SetFocus();
  } catch (...) {
    detail::gMouseFocus = false;
    throw;
  }
  detail::gMouseFocus = false;
  // Asked again rather than assumed, because a handler run by the focus change can send the focus
  // elsewhere.
  return form->ActiveControl() == w;
}

// Climbs from the item to the root of its menu and refuses if an item on the way is hidden or
// disabled. The item without a parent is exempt from that test, so the caller checks the flags of
// the clicked item itself. A menu whose owner is not a form is not held back by a modal form.
bool ReachMenu(const TMenuItem* item) {
  for (const TMenuItem* i = item; i != nullptr; i = i->ParentItem()) {
    if (i->ParentItem() != nullptr && (!i->Visible() || !i->Enabled())) return false;
  }
  TMenu* menu = item->Menu();
  if (menu == nullptr) return false;
  auto* form = dynamic_cast<TCustomForm*>(menu->Owner());
  if (form == nullptr) return true;
  if (!form->Visible()) return false;
  const auto& modal = Application->ModalForms();
  return modal.empty() || (modal.back() == form && !form->ModalDone());
}

// Items of the kinds a user picks from.
int ItemCount(TControl* c) {
  if (auto* cb = dynamic_cast<TCustomComboBox*>(c)) return cb->Items().Count();
  if (auto* lb = dynamic_cast<TCustomListBox*>(c)) return lb->Items().Count();
  if (auto* rg = dynamic_cast<TCustomRadioGroup*>(c)) return rg->Items().Count();
  if (auto* cx = dynamic_cast<TcxCustomRadioGroup*>(c)) return static_cast<int>(cx->Items().size());
  if (auto* pc = dynamic_cast<TPageControl*>(c)) return pc->PageCount();
  if (auto* lk = dynamic_cast<TDBLookupComboBox*>(c)) return lk->ListCount();
  // With -1 the range check in Select refuses every index, since any index from 0 up is already
  // past the count.
  return -1;
}

// The grid a component stands for (a view stands for its grid, made active).
IGridControl* GridOf(rtl::TComponent* c) {
  if (auto* view = dynamic_cast<TcxCustomGridTableView*>(c)) {
    if (view->Grid() == nullptr) return nullptr;
    // The view becomes the active one before OnGrid reads row and column counts from the grid.
    view->Grid()->SetActiveView(view);
    return view->Grid();
  }
  return dynamic_cast<IGridControl*>(c);
}

// Common path of the grid actions. -1 passes the range check as "no row" or "no column" unless
// needCell is set: with 3 rows, -1 to 2 pass without needCell, 0 to 2 with it, and 3 is refused
// either way. True means the action was dispatched; act is still skipped when the focus change
// made the grid unreachable.
template <class F>
bool OnGrid(rtl::TComponent* c, int row, int column, bool needCell, F act) {
  IGridControl* g = GridOf(c);
  if (g == nullptr || !CanReach(g->GridControl())) return false;
  if (row < -1 || row >= g->GridRowCount() || column < -1 || column >= g->GridColumnCount()) return false;
  if (needCell && (row < 0 || column < 0)) return false;
  TWinControl* control = g->GridControl();
  Application->Dispatch(control, [&] {
    MouseFocus(control);
    if (CanReach(control)) act(g);
  });
  return true;
}

// A word, or a double-quoted text (with \" and \\); quoted tells which.
std::string NextToken(std::string_view& s, bool* quoted = nullptr) {
  // The view is passed by reference and shortened past the token, so successive calls walk along
  // the line. From "a\"b" c the result is a"b and the view is left at the blank before c. The
  // quoted flag tells an empty quoted text from the end of the line, as both give an empty string.
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  s.remove_prefix(i);
  std::string out;
  if (quoted != nullptr) *quoted = false;
  if (s.empty()) return out;
  if (s[0] == '"') {
    if (quoted != nullptr) *quoted = true;
    size_t j = 1;
    for (; j < s.size() && s[j] != '"'; ++j) {
      // A backslash makes the next character literal, whichever it is; one at the very end of the
      // input has nothing to escape and is kept.
      if (s[j] == '\\' && j + 1 < s.size()) ++j;
      out += s[j];
    }
    // A text without its closing quote runs to the end of the line, so there is no quote to step
    // over.
    s.remove_prefix(j < s.size() ? j + 1 : j);
    return out;
  }
  size_t j = 0;
  while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
  out = std::string(s.substr(0, j));
  s.remove_prefix(j);
  return out;
}

// The rest of a line as one text: quoted, or the words as written.
std::string RestText(std::string_view s, bool* quoted = nullptr) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  s.remove_prefix(i);
  // Whatever follows the closing quote is ignored. Unquoted text keeps its inner blanks and loses
  // only those at its ends.
  if (!s.empty() && s[0] == '"') return NextToken(s, quoted);
  if (quoted != nullptr) *quoted = false;
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return std::string(s);
}

// Looks among the components this owner holds directly before going down into each of them, so a
// name owned by the form wins over the same name deeper down, for instance inside a frame.
rtl::TComponent* FindIn(rtl::TComponent* owner, std::string_view name) {
  if (rtl::TComponent* c = owner->FindComponent(name)) return c;
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    if (rtl::TComponent* c = FindIn(owner->Components(i), name)) return c;
  }
  return nullptr;
}

// The form answers to its own name too, which lets a script line address the form itself. An
// unknown name throws instead of giving false, so a mistyped script is not mistaken for a refused
// action.
rtl::TComponent* Find(TCustomForm& form, const std::string& name) {
  if (rtl::SameText(name, form.Name())) return &form;
  rtl::TComponent* c = FindIn(&form, name);
  if (c == nullptr) throw EInvalidOperation("The form " + form.Name() + " has no component named " + name);
  return c;
}

// The text in what completes the error message, as in "Edit1 is not a control", so it needs its
// article.
template <class T>
T* FindAs(TCustomForm& form, const std::string& name, const char* what) {
  auto* c = dynamic_cast<T*>(Find(form, name));
  if (c == nullptr) throw EInvalidOperation(name + " is not " + what);
  return c;
}

}  // namespace

bool CanReach(const TControl* c) {
  if (c == nullptr || !c->Showing() || !c->EnabledChain()) return false;
  TCustomForm* form = GetParentForm(c);
  if (form == nullptr) return false;
  const auto& modal = Application->ModalForms();
  // Only the topmost modal form takes input, and it stops doing so once its modal result is set,
  // even though it may still be showing.
  return modal.empty() || (modal.back() == form && !form->ModalDone());
}

namespace {

// A mouse action on a control the user can reach: focus first (for the
// controls a click focuses), then the action while it is still reachable.
bool Mouse(TControl* c, void (TControl::*action)()) {
  if (!CanReach(c)) return false;
  Application->Dispatch(c, [c, action] {
    auto* w = dynamic_cast<TWinControl*>(c);
    if (w != nullptr && w->FocusOnClick()) MouseFocus(w);
    if (CanReach(c)) (c->*action)();
  });
  // True says the action was dispatched. A handler run by the focus change may have hidden or
  // disabled the control, and then the action did not run.
  return true;
}

}  // namespace

bool Click(TControl* c) { return Mouse(c, &TControl::MouseClick); }

bool DblClick(TControl* c) { return Mouse(c, &TControl::DblClick); }

bool Click(TMenuItem* item) {
  // The item's own flags are tested here because ReachMenu passes over those of an item without a
  // parent.
  if (item == nullptr || !item->Visible() || !item->Enabled() || !ReachMenu(item)) return false;
  Application->Dispatch(item, [item] { item->Click(); });
  return true;
}

bool Focus(TWinControl* c) {
  if (!CanReach(c) || !c->CanFocus()) return false;
  bool landed = false;
  // The lambda writes to a local by reference, which relies on Dispatch having run it before
  // returning. The other actions that report a result work the same way.
  Application->Dispatch(c, [&] { landed = MouseFocus(c); });
  return landed;
}

bool Key(Word key, TShiftState shift) {
  TCustomForm* form = Screen->ActiveForm();
  if (form == nullptr) return false;
  const auto& modal = Application->ModalForms();
  if (!modal.empty() && (modal.back() != form || form->ModalDone())) return false;
  // A form without a focused control receives the key itself.
  TWinControl* target = form->ActiveControl() != nullptr ? form->ActiveControl() : form;
  Application->Dispatch(target, [&] { target->SendKey(key, shift); });
  return true;
}

// Three cases: null means the active form, a form means its focused control without moving any
// focus, and any other control must first take the focus. In the last case the key is not sent if
// the focus ends up elsewhere, and the result is false.
bool Key(TWinControl* c, Word key, TShiftState shift) {
  if (c == nullptr) return Key(key, shift);
  if (dynamic_cast<TCustomForm*>(c) != nullptr) {
    auto* form = static_cast<TCustomForm*>(c);
    if (!form->Visible()) return false;
    const auto& modal = Application->ModalForms();
    if (!modal.empty() && (modal.back() != form || form->ModalDone())) return false;
    TWinControl* target = form->ActiveControl() != nullptr ? form->ActiveControl() : form;
    Application->Dispatch(target, [&] { target->SendKey(key, shift); });
    return true;
  }
  if (!CanReach(c)) return false;
  bool sent = false;
  Application->Dispatch(c, [&] {
    if (!MouseFocus(c)) return;
    sent = true;
    c->SendKey(key, shift);
  });
  return sent;
}

bool Keys(TWinControl* c, std::string_view shortcut) {
  const TShortCut sc = TextToShortCut(shortcut);
  // An unknown key name is an error in the script, so it throws; false is kept for keys that could
  // not be delivered.
  if (sc == scNone) throw EInvalidOperation("Unknown key \"" + std::string(shortcut) + "\"");
  Word key = 0;
  TShiftState shift = 0;
  ShortCutToKey(sc, key, shift);
  return Key(c, key, shift);
}

namespace {

// `whole`: a tab goes into an edit as text (a value set whole) instead of
// moving to the next control.
void TypeInto(TCustomForm* form, std::string_view text, bool whole = false) {
  for (rtl::Char ch : rtl::ToChars(text)) {
    // Looked up anew for each character because a key can move the focus: typing "12", a tab and
    // "5" puts 12 in one control and 5 in the next.
    TWinControl* target = form->ActiveControl() != nullptr ? form->ActiveControl() : form;
    auto* edit = whole && ch == U'\t' ? dynamic_cast<TCustomEdit*>(target) : nullptr;
    if (edit != nullptr) {
      Application->Guard(edit, [&] { edit->InsertText("\t"); });
    } else if (ch == U'\n') {
      target->SendKey(VK_RETURN, 0);
    } else if (ch == U'\t') {
      target->SendKey(VK_TAB, 0);
    } else if (ch >= U'a' && ch <= U'z') {
      // Key codes of letters are those of the capitals, so 'a' (97) is sent as 65 without Shift
      // and 'A' as 65 with it. Digits and the space are their own key codes. Other characters have
      // no such fixed code and go through SendChar.
      target->SendKey(static_cast<Word>(ch - U'a' + U'A'), 0);
    } else if ((ch >= U'A' && ch <= U'Z')) {
      target->SendKey(static_cast<Word>(ch), ssShift);
    } else if ((ch >= U'0' && ch <= U'9') || ch == U' ') {
      target->SendKey(static_cast<Word>(ch), 0);
    } else {
      target->SendChar(ch);
    }
  }
}

}  // namespace

bool Type(TWinControl* c, std::string_view text) {
  if (!CanReach(c)) return false;
  bool typed = false;
  Application->Dispatch(c, [&] {
    if (!MouseFocus(c)) return;
    // Set before the typing starts, so the result says that the focus landed, not that the control
    // accepted every character.
    typed = true;
    TypeInto(GetParentForm(c), text);
  });
  return typed;
}

// Clears the old value in the way each kind of control allows, then types. In an edit the first
// character replaces the selection, so Delete is sent only when there is no text to type. A
// drop-down list has no free text to clear and just receives the characters. A line feed is still
// sent as Enter.
bool SetText(TWinControl* c, std::string_view text) {
  if (!CanReach(c)) return false;
  bool typed = false;
  Application->Dispatch(c, [&] {
    if (!MouseFocus(c)) return;
    typed = true;
    if (auto* e = dynamic_cast<TCustomEdit*>(c)) {
      // Typing replaces the selection; an empty text deletes it.
      e->SelectAll();
      if (text.empty() && e->SelLength() > 0) e->SendKey(VK_DELETE, 0);
    } else if (auto* cb = dynamic_cast<TCustomComboBox*>(c)) {
      if (cb->Style() != TComboBoxStyle::csDropDownList) cb->SetText("");
    } else if (auto* cx = dynamic_cast<TcxCustomEdit*>(c)) {
      cx->ClearText();
    }
    TypeInto(GetParentForm(c), text, true);
  });
  return typed;
}

bool Check(TControl* c, bool checked) {
  if (auto* cb = dynamic_cast<TCustomCheckBox*>(c)) {
    // When the state is already right nothing is clicked, so no click handler runs, and the result
    // only tells whether the user could have reached the control.
    if (cb->Checked() == checked) return CanReach(c);
    return Click(c);
  }
  if (auto* rb = dynamic_cast<TRadioButton*>(c)) {
    if (!checked) return false;  // a radio button is cleared by checking another
    if (rb->Checked()) return CanReach(c);
    return Click(c);
  }
  if (auto* cx = dynamic_cast<TcxCustomCheckBox*>(c)) {
    if (cx->Checked() == checked) return CanReach(c);
    return Click(c);
  }
  return false;
}

bool Select(TControl* c, int index) {
  if (!CanReach(c) || index < 0 || index >= ItemCount(c)) return false;
  // Pages go through SelectPage, which also refuses a hidden tab or a disabled page.
  if (auto* pc = dynamic_cast<TPageControl*>(c)) return SelectPage(pc->Pages(index));
  Application->Dispatch(c, [&] {
    if (auto* w = dynamic_cast<TWinControl*>(c)) MouseFocus(w);
    if (!CanReach(c)) return;
    if (auto* cb = dynamic_cast<TCustomComboBox*>(c)) {
      cb->SelectByUser(index);
    } else if (auto* lb = dynamic_cast<TCustomListBox*>(c)) {
      lb->SelectByUser(index);
    } else if (auto* rg = dynamic_cast<TCustomRadioGroup*>(c)) {
      rg->SelectByUser(index);
    } else if (auto* cx = dynamic_cast<TcxCustomRadioGroup*>(c)) {
      cx->SelectByUser(index);
    } else if (auto* lk = dynamic_cast<TDBLookupComboBox*>(c)) {
      lk->SelectByUser(index);
    }
  });
  return true;
}

// Only turns the text into an index; reachability is checked by the overload taking an index. A
// text that is not found gives false.
bool Select(TControl* c, std::string_view text) {
  int index = -1;
  if (auto* cb = dynamic_cast<TCustomComboBox*>(c)) {
    index = cb->Items().IndexOf(text);
  } else if (auto* lb = dynamic_cast<TCustomListBox*>(c)) {
    index = lb->Items().IndexOf(text);
  } else if (auto* rg = dynamic_cast<TCustomRadioGroup*>(c)) {
    index = rg->Items().IndexOf(text);
  } else if (auto* cx = dynamic_cast<TcxCustomRadioGroup*>(c)) {
    for (size_t i = 0; i < cx->Items().size(); ++i)
      if (rtl::SameText(cx->Items()[i].Caption, text)) index = static_cast<int>(i);
  } else if (auto* pc = dynamic_cast<TPageControl*>(c)) {
    // A page matches by caption or by component name, and the first match ends the search.
    for (int i = 0; i < pc->PageCount() && index < 0; ++i)
      if (rtl::SameText(pc->Pages(i)->Caption(), text) || rtl::SameText(pc->Pages(i)->Name(), text)) index = i;
  } else if (auto* lk = dynamic_cast<TDBLookupComboBox*>(c)) {
    for (int i = 0; i < lk->ListCount() && index < 0; ++i)
      if (rtl::AnsiSameText(lk->ListText(i), text)) index = i;
  }
  return index >= 0 && Select(c, index);
}

bool SelectPage(TTabSheet* page) {
  if (page == nullptr || page->PageControl() == nullptr) return false;
  TPageControl* pc = page->PageControl();
  if (!CanReach(pc) || !page->TabVisible() || !page->Enabled()) return false;
  bool chosen = false;
  Application->Dispatch(pc, [&] {
    MouseFocus(pc);
    // The page control has the last word: chosen is what SelectByUser reports, and stays false if
    // the focus change made the control unreachable.
    if (CanReach(pc)) chosen = pc->SelectByUser(page);
  });
  return chosen;
}

bool Close(TCustomForm* form) {
  if (form == nullptr || !form->Visible()) return false;
  const auto& modal = Application->ModalForms();
  if (!modal.empty() && (modal.back() != form || form->ModalDone())) return false;
  // True means that closing was requested; whether the form did close is not looked at.
  Application->Dispatch(form, [form] { form->Close(); });
  return true;
}

bool SelectCell(rtl::TComponent* grid, int row, int column) {
  // Without needCell a -1 reaches the grid, where it stands for the current row or column.
  return OnGrid(grid, row, column, false, [&](IGridControl* g) { g->UserSelectCell(row, column); });
}

bool ClickCell(rtl::TComponent* grid, int row, int column) {
  return OnGrid(grid, row, column, true, [&](IGridControl* g) { g->UserClickCell(row, column); });
}

bool ClickCell(rtl::TComponent* grid, int row, int column, TShiftState shift) {
  return OnGrid(grid, row, column, true, [&](IGridControl* g) { g->UserClickCellShift(row, column, shift); });
}

bool DblClickCell(rtl::TComponent* grid, int row, int column) {
  return OnGrid(grid, row, column, true, [&](IGridControl* g) { g->UserDblClickCell(row, column); });
}

bool TitleClick(rtl::TComponent* grid, int column) {
  // A title has no row, hence -1. OnGrid lets column -1 through as well, so the column is tested
  // both before the click and in the result.
  return OnGrid(grid, -1, column, false, [&](IGridControl* g) {
    if (column >= 0) g->UserTitleClick(column);
  }) && column >= 0;
}

bool Navigate(TDBNavigator* navigator, TNavigateBtn button) {
  // The focus is not moved here, so the control being edited keeps it while the button acts.
  if (!CanReach(navigator) || !navigator->ButtonEnabled(button)) return false;
  Application->Dispatch(navigator, [&] { navigator->BtnClick(button); });
  return true;
}

namespace {

// Takes one token off the line. A missing number arrives as an empty token and throws like any
// other text that is not a number.
int IntArg(std::string_view& rest, const std::string& verb) {
  const std::string t = NextToken(rest);
  int v = 0;
  if (!rtl::TryStrToInt(t, v)) throw EInvalidOperation(verb + ": \"" + t + "\" is not a number");
  return v;
}

}  // namespace

// Verbs and fixed words are compared in lower case, component names by the lookup. A blank line is
// not skipped: it throws for want of a component name, so callers must leave such lines out.
bool Perform(TCustomForm& form, std::string_view line) {
  std::string_view rest = line;
  const std::string verb = rtl::LowerCase(NextToken(rest));
  if (verb == "close") return Close(&form);
  if (verb == "key") {
    // The key comes before the component, unlike in the other verbs, which is why this one is
    // handled before the name is read.
    const std::string keys = NextToken(rest);
    const std::string name = NextToken(rest);
    if (keys.empty()) throw EInvalidOperation("key: which key?");
    if (name.empty()) return Keys(&form, keys);
    return Keys(FindAs<TWinControl>(form, name, "a window control"), keys);
  }
  const std::string name = NextToken(rest);
  if (name.empty()) throw EInvalidOperation(verb + ": which component?");
  if (verb == "set") return SetText(FindAs<TWinControl>(form, name, "a window control"), RestText(rest));
  if (verb == "type") return Type(FindAs<TWinControl>(form, name, "a window control"), RestText(rest));
  if (verb == "click") {
    rtl::TComponent* c = Find(form, name);
    if (auto* item = dynamic_cast<TMenuItem*>(c)) return Click(item);
    if (auto* ctl = dynamic_cast<TControl*>(c)) return Click(ctl);
    throw EInvalidOperation(name + " cannot be clicked");
  }
  if (verb == "dblclick") return DblClick(FindAs<TControl>(form, name, "a control"));
  if (verb == "cell") {
    const int row = IntArg(rest, verb);
    const std::string col = NextToken(rest);
    // The column is optional: "cell Grid 2" selects row 2 and leaves the column as it is.
    int column = -1;
    if (!col.empty() && !rtl::TryStrToInt(col, column)) throw EInvalidOperation("cell: \"" + col + "\" is not a number");
    return SelectCell(Find(form, name), row, column);
  }
  if (verb == "cellclick" || verb == "celldblclick") {
    // Row and column are read in separate statements because each call consumes a token, and C++
    // does not fix the order in which function arguments are evaluated.
    const int row = IntArg(rest, verb);
    const int column = IntArg(rest, verb);
    if (verb == "celldblclick") return DblClickCell(Find(form, name), row, column);
    const std::string held = rtl::LowerCase(NextToken(rest));
    if (held.empty()) return ClickCell(Find(form, name), row, column);
    if (held != "ctrl" && held != "shift") throw EInvalidOperation("cellclick: ctrl or shift?");
    return ClickCell(Find(form, name), row, column, held == "ctrl" ? ssCtrl : ssShift);
  }
  if (verb == "title") return TitleClick(Find(form, name), IntArg(rest, verb));
  if (verb == "nav") {
    // The position in this table is cast to TNavigateBtn, so the names must stay in the order of
    // that enum and the loop bound must match their number.
    static const char* const kButtons[] = {"first", "prior", "next", "last", "insert",
                                           "delete", "edit",  "post", "cancel", "refresh"};
    const std::string b = rtl::LowerCase(NextToken(rest));
    for (int i = 0; i < 10; ++i)
      if (b == kButtons[i]) return Navigate(FindAs<TDBNavigator>(form, name, "a navigator"), static_cast<TNavigateBtn>(i));
    throw EInvalidOperation("nav: unknown button \"" + b + "\"");
  }
  if (verb == "check") {
    const std::string state = rtl::LowerCase(NextToken(rest));
    if (!state.empty() && state != "on" && state != "off") throw EInvalidOperation("check: on or off?");
    // A missing state counts as on.
    return Check(FindAs<TControl>(form, name, "a control"), state != "off");
  }
  if (verb == "select") {
    bool quoted = false;
    const std::string what = RestText(rest, &quoted);
    auto* c = FindAs<TControl>(form, name, "a control");
    int index = 0;
    // Quotes force a match by text: select Box 2 takes the item at index 2, while select Box "2"
    // takes the item whose text is 2.
    if (!quoted && rtl::TryStrToInt(what, index)) return Select(c, index);
    return Select(c, what);
  }
  throw EInvalidOperation("Unknown action \"" + std::string(line) + "\"");
}

}  // namespace ui::user
