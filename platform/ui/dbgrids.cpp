/*
 * Keeps a grid's columns, current cell, cell editor and row selection in step with a dataset.
 * Mouse and key input ends in calls on the dataset or in SetSelectedIndex, and the data link
 * answers dataset changes through LayoutChanged, RecordMoved and FieldChanged, which rebuild
 * generated columns or reload the editor. Typed text stays in editor_ until WriteEditor puts it
 * into the selected field, so a change of column writes first. Two column numberings meet here:
 * indexes into Columns, which count hidden columns, and positions among the visible ones, which
 * the User methods take; VisibleIndex and VisiblePosition convert between them.
 */
#include "platform/ui/dbgrids.h"

#include <algorithm>

#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dump.h"
#include "platform/ui/forms.h"
#include "platform/ui/internal.h"

namespace ui {

// ---- Columns ---------------------------------------------------------------------------

std::string TColumnTitle::Caption() const {
  // The flag decides, not the text, so a caption set to an empty string stays empty instead of
  // falling back to the field.
  if (captionSet_) return caption_;
  if (db::TField* f = column_->Field()) return f->DisplayLabel();
  return column_->FieldName();
}

int TColumn::Index() const {
  const TDBGridColumns& columns = grid_->Columns();
  for (int i = 0; i < columns.Count(); ++i)
    if (columns.Items(i) == this) return i;
  return -1;
}

// Resolved by name on each call, so the column keeps no field pointer across a close and reopen of
// the dataset.
db::TField* TColumn::Field() const {
  db::TDataSet* ds = grid_->DataSet();
  if (ds == nullptr || !ds->Active() || fieldName_.empty()) return nullptr;
  return ds->FindField(fieldName_);
}

bool TColumn::Visible() const {
  // A generated column ignores visible_ and follows its field; with no field to ask, it counts as
  // hidden.
  if (!default_) return visible_;
  db::TField* f = Field();
  return f != nullptr && f->Visible;
}

void TColumn::SetVisible(bool v) {
  visible_ = v;
  if (!default_) return;
  // Visible() reads the field for a generated column, so setting visible_ alone would have no
  // effect there.
  if (db::TField* f = Field()) f->Visible = v;
}

TAlignment TColumn::Alignment() const {
  if (alignmentSet_) return alignment_;
  if (db::TField* f = Field()) {
    switch (f->Alignment) {
      case db::taRightJustify: return TAlignment::taRightJustify;
      case db::taCenter: return TAlignment::taCenter;
      case db::taLeftJustify: break;
    }
  }
  return TAlignment::taLeftJustify;
}

TColumn* TDBGridColumns::Items(int index) const {
  if (index < 0 || index >= Count()) throw rtl::EListError("List index out of bounds (" + rtl::IntToStr(index) + ")");
  return items_[static_cast<size_t>(index)].get();
}

TColumn* TDBGridColumns::Add() {
  // The first column added replaces the generated ones: a grid showing five fields has one column
  // after the first Add and two after the second. Pointers to the generated columns end here.
  if (!customized_) {
    items_.clear();
    customized_ = true;
  }
  items_.push_back(std::unique_ptr<TColumn>(new TColumn(grid_)));
  return items_.back().get();
}

void TDBGridColumns::Delete(int index) {
  // Called only for its range check, which throws before erase could get an iterator outside the
  // list.
  Items(index);
  items_.erase(items_.begin() + index);
  grid_->LayoutChanged();
}

void TDBGridColumns::Clear() {
  items_.clear();
  // Must be reset before LayoutChanged, which generates columns only while customized_ is false.
  customized_ = false;
  grid_->LayoutChanged();
}

void TDBGridColumns::MakeDefault() {
  items_.clear();
  db::TDataSet* ds = grid_->DataSet();
  if (ds == nullptr || !ds->Active()) return;
  for (int i = 0; i < ds->FieldCount(); ++i) {
    db::TField* f = ds->Fields(i);
    auto* c = new TColumn(grid_);
    c->SetFieldName(f->FieldName());
    c->default_ = true;
    items_.push_back(std::unique_ptr<TColumn>(c));
  }
}

void TDBGridColumns::RebuildColumns() {
  MakeDefault();
  for (auto& c : items_) {
    // visible_ has to be taken while default_ is still true, because Visible() then asks the
    // field. Once default_ is cleared the value is frozen, and later changes to the field's
    // Visible no longer reach the column.
    c->visible_ = c->Visible();
    c->default_ = false;
  }
  customized_ = true;
}

// ---- TDBGrid ---------------------------------------------------------------------------

TDBGrid::TDBGrid(rtl::TComponent* AOwner) : TCustomControl(AOwner) {
  SetTabStop(true);
  SetColor(clWindow);
}

// link_ is the first member declared and so the last destroyed. Detaching it here means that
// callbacks it makes into the grid still find columns_, editor_ and selectedRows_ alive.
TDBGrid::~TDBGrid() { link_.SetDataSource(nullptr); }

void TDBGrid::LayoutChanged() {
  if (!columns_.customized_) columns_.MakeDefault();
  // With three columns a selected_ of 7 becomes 2. The inner max covers the empty list, where
  // Count() - 1 is -1 and clamp would get an upper bound below its lower one.
  selected_ = std::clamp(selected_, 0, std::max(0, columns_.Count() - 1));
  // Text not yet written is dropped, since selected_ may now stand for another field.
  editor_.Mode = false;
  editor_.Modified = false;
}

void TDBGrid::RecordMoved() { RestartEditor(); }

void TDBGrid::RestartEditor() {
  // Replaces whatever the editor holds, so a caller that wants to keep typed text calls
  // WriteEditor first. CanEditCell is true only when the selected column has a field, which makes
  // the dereference below valid.
  if ((options_ & dgAlwaysShowEditor) != 0 && CanEditCell()) {
    editor_.Open(*SelectedField());
  } else {
    editor_.Mode = editor_.Modified = false;
  }
}

void TDBGrid::FieldChanged(db::TField* field) {
  db::TField* selected = SelectedField();
  // A null field stands for a change that is not tied to one field. Text the user has already
  // altered is left alone; otherwise a change in the record would overwrite the typing.
  if (editor_.Mode && !editor_.Modified && selected != nullptr && (field == nullptr || field == selected))
    editor_.Text = selected->Text();
}

db::TField* TDBGrid::SelectedField() const {
  // selected_ stays 0 when there are no columns, and Add can shorten the list without clamping it,
  // so the range is tested before Items, which would throw.
  if (selected_ < 0 || selected_ >= columns_.Count()) return nullptr;
  return columns_.Items(selected_)->Field();
}

void TDBGrid::SetSelectedField(db::TField* field) {
  for (int i = 0; i < columns_.Count(); ++i) {
    // A column without a field returns null from Field(), so a null argument would match it if it
    // were not ruled out.
    if (columns_.Items(i)->Field() == field && field != nullptr) {
      SetSelectedIndex(i);
      return;
    }
  }
}

void TDBGrid::SetSelectedIndex(int index) {
  if (columns_.Count() == 0) return;
  // With column 1 of 0 to 3 hidden, a move from 0 to 1 lands on 2, and a move from 3 to 1 lands on
  // 0. If only hidden columns lie that way, index runs off the end and the selection stays put.
  index = std::clamp(index, 0, columns_.Count() - 1);
  // A hidden column passes the move on in its direction.
  const int step = index >= selected_ ? 1 : -1;
  while (index >= 0 && index < columns_.Count() && !columns_.Items(index)->Visible()) index += step;
  if (index < 0 || index >= columns_.Count() || index == selected_) return;
  // Runs while selected_ is still the old column, because WriteEditor writes into SelectedField().
  // An exception from the write or from OnColExit leaves the column unchanged. OnColEnter comes
  // last and sees the new column with its editor already restarted.
  WriteEditor();
  if (OnColExit) OnColExit(this);
  selected_ = index;
  RestartEditor();
  if (OnColEnter) OnColEnter(this);
}

bool TDBGrid::CanEditCell() const {
  // The grid's options, the link, the column and the field can each refuse editing. Callers rely
  // on a true result to mean that SelectedField() is not null.
  if ((options_ & dgEditing) == 0 || readOnly_ || !link_.Active() || link_.ReadOnly()) return false;
  if (selected_ < 0 || selected_ >= columns_.Count()) return false;
  const TColumn* c = columns_.Items(selected_);
  db::TField* f = c->Field();
  return !c->ReadOnly() && f != nullptr && f->CanModify();
}

bool TDBGrid::StartEdit() {
  if (!CanEditCell()) return false;
  link_.Edit();
  // The answer is the link's state after the request, so a request that did not lead to editing
  // makes the caller drop the input.
  return link_.Editing();
}

void TDBGrid::SetEditorMode(bool on) {
  if (on == editor_.Mode) return;
  if (on) {
    if (!CanEditCell()) return;
    editor_.Open(*SelectedField());
  } else {
    // Written before Mode is cleared, so if the write throws, the editor stays open.
    WriteEditor();
    editor_.Mode = false;
  }
}

void TDBGrid::WriteEditor() { editor_.Write(SelectedField()); }

// Gives -1 when there are not that many visible columns. With columns visible, hidden, visible,
// position 1 gives index 2 and position 2 gives -1.
int TDBGrid::VisibleIndex(int visible) const {
  for (int i = 0, seen = 0; i < columns_.Count(); ++i) {
    if (!columns_.Items(i)->Visible()) continue;
    if (seen++ == visible) return i;
  }
  return -1;
}

// Counts the visible columns before index, so in a visible, hidden, visible list index 2 is at
// position 1.
int TDBGrid::VisiblePosition(int index) const {
  int pos = 0;
  for (int i = 0; i < columns_.Count() && i < index; ++i)
    if (columns_.Items(i)->Visible()) ++pos;
  return pos;
}

void TDBGrid::MoveColumn(int step) {
  const int count = GridColumnCount();
  if (count == 0) return;
  // Clamping makes a step past either end resolve to the current column, which SetSelectedIndex
  // ignores without writing the editor or firing events.
  const int pos = std::clamp(VisiblePosition(selected_) + step, 0, count - 1);
  SetSelectedIndex(VisibleIndex(pos));
}

TCellStyle TDBGrid::CellStyle(int recNo, int column) const {
  const TColumn* c = columns_.Items(column);
  TCellStyle style{c->Color(), c->Font()};
  db::TDataSet* ds = DataSet();
  if (!OnDrawColumnCell || ds == nullptr || !ds->Active() || !ds->HasRecord(recNo)) return style;
  // The canvas serves as a scratch pad: it starts with the column's own look, the hook changes
  // what it wants, and whatever is left is the result. It is mutable so that this const method can
  // use it.
  canvas_.Brush.Color = style.Color;
  canvas_.Font = style.Font;
  TGridDrawState state = 0;
  if (recNo == ds->RecNo() && column == selected_) {
    state |= gdSelected;
    if (Focused()) state |= gdFocused;
  }
  auto* self = const_cast<TDBGrid*>(this);
  // The hook picks colours from field values, so it has to run inside ReadRecord, where the fields
  // are those of recNo instead of the current record.
  ds->ReadRecord(recNo, [&] {
    Application->Guard(self, [&] {
      self->OnDrawColumnCell(self, TRect{}, column, columns_.Items(column), state);
    });
  });
  return {canvas_.Brush.Color, canvas_.Font};
}

// The rows read so far: a big list reads the rest as the user moves down it.
int TDBGrid::GridRowCount() const {
  db::TDataSet* ds = DataSet();
  return ds != nullptr && link_.Active() ? ds->ReadCount() : 0;
}

int TDBGrid::GridColumnCount() const {
  int n = 0;
  for (int i = 0; i < columns_.Count(); ++i)
    if (columns_.Items(i)->Visible()) ++n;
  return n;
}

void TDBGrid::UserSelectCell(int row, int column) {
  db::TDataSet* ds = DataSet();
  if (ds == nullptr || !link_.Active()) return;
  // Rows count from 0 and records from 1, so row 4 is record 5. A negative row or column leaves
  // that half of the position alone.
  if (row >= 0 && ds->HasRecord(row + 1)) ds->SetRecNo(row + 1);
  if (column >= 0 && column < GridColumnCount()) SetSelectedIndex(VisibleIndex(column));
}

void TDBGrid::UserClickCell(int row, int column) { UserClickCellShift(row, column, 0); }

void TDBGrid::UserClickCellShift(int row, int column, TShiftState shift) {
  // Must come first: the code below takes RecNo() and selected_ as the clicked cell.
  UserSelectCell(row, column);
  db::TDataSet* ds = DataSet();
  if ((options_ & dgMultiSelect) != 0 && ds != nullptr && link_.Active() && !ds->IsEmpty() &&
      ds->State() == db::dsBrowse) {
    const int clicked = ds->RecNo();
    if ((shift & ssCtrl) != 0) {
      // Ctrl toggles one row and makes it the anchor for a later Shift+click, even when the click
      // took it out of the selection.
      selectedRows_.SetCurrentRowSelected(!selectedRows_.CurrentRowSelected());
      anchorRecNo_ = clicked;
    } else if ((shift & ssShift) != 0 && anchorRecNo_ > 0 && ds->HasRecord(anchorRecNo_)) {
      // The anchor is kept, so another Shift+click selects a new range from the same row.
      selectedRows_.Clear();
      // The loop makes every row of the range current in turn; attached controls should not follow
      // each step.
      ds->DisableControls();
      try {
        const int step = anchorRecNo_ <= clicked ? 1 : -1;
        // The end test follows the body, so both ends are included: anchor 7 and click 4 select 7,
        // 6, 5 and 4 and finish on the clicked record. An anchor equal to the click selects one
        // row.
        for (int r = anchorRecNo_;; r += step) {
          ds->SetRecNo(r);
          selectedRows_.SetCurrentRowSelected(true);
          if (r == clicked) break;
        }
      } catch (...) {
        // Returns to the clicked record and balances DisableControls, without which the controls
        // would stay disabled after the exception.
        ds->SetRecNo(clicked);
        ds->EnableControls();
        throw;
      }
      ds->EnableControls();
    } else {
      // A Shift+click without a usable anchor also ends up here and acts as a plain click, setting
      // the anchor.
      selectedRows_.Clear();
      selectedRows_.SetCurrentRowSelected(true);
      anchorRecNo_ = clicked;
    }
  }
  if (OnCellClick && selected_ < columns_.Count()) OnCellClick(this, columns_.Items(selected_));
}

void TDBGrid::UserDblClickCell(int row, int column) {
  UserSelectCell(row, column);
  DblClick();
}

void TDBGrid::UserTitleClick(int column) {
  if ((options_ & dgTitles) == 0) return;
  const int index = VisibleIndex(column);
  if (index >= 0 && OnTitleClick) OnTitleClick(this, columns_.Items(index));
}

void TDBGrid::KeyDown(Word& key, TShiftState shift) {
  // The base class gets the key first and can set it to 0, which ends the handling here.
  TCustomControl::KeyDown(key, shift);
  db::TDataSet* ds = DataSet();
  if (key == 0 || ds == nullptr || !link_.Active()) return;
  const bool ctrl = (shift & ssCtrl) != 0;
  const bool canModify = (options_ & dgEditing) != 0 && !readOnly_ && ds->CanModify();
  switch (key) {
    case VK_UP:
      WriteEditor();
      // Up from an untouched record at the end of the dataset discards it. Cancel stands in for
      // the move, so Prior is not called as well.
      if (ds->State() == db::dsInsert && !ds->Modified() && ds->Eof()) {
        ds->Cancel();
      } else {
        ds->Prior();
      }
      break;
    case VK_DOWN:
      WriteEditor();
      // Down on an untouched new record at the end does nothing, so repeated presses do not pile
      // up blank records. An untouched one inserted elsewhere is cancelled.
      if (ds->State() == db::dsInsert && !ds->Modified()) {
        if (!ds->Eof()) ds->Cancel();
      } else {
        ds->Next();
        // When Next finds no further record, an editable grid opens a new one at the end.
        if (ds->Eof() && canModify) ds->Append();
      }
      break;
    case VK_LEFT:
      // While the editor is open, Left, Right, Home and End do not change the column; Tab does in
      // either mode.
      if (!editor_.Mode) MoveColumn(-1);
      break;
    case VK_RIGHT:
      if (!editor_.Mode) MoveColumn(1);
      break;
    case VK_TAB:
      MoveColumn((shift & ssShift) != 0 ? -1 : 1);
      break;
    case VK_HOME:
      if (ctrl) {
        ds->First();
      } else if (!editor_.Mode) {
        SetSelectedIndex(VisibleIndex(0));
      }
      break;
    case VK_END:
      if (ctrl) {
        ds->Last();
      } else if (!editor_.Mode) {
        SetSelectedIndex(VisibleIndex(GridColumnCount() - 1));
      }
      break;
    case VK_PRIOR: ds->MoveBy(-10); break;
    case VK_NEXT: ds->MoveBy(10); break;
    case VK_ESCAPE:
      // Escape works in two stages: the first press restores the field's text if it was altered,
      // and a press with nothing altered cancels the record's edit or insert.
      if (editor_.Mode && editor_.Modified) {
        editor_.Modified = false;
        if (db::TField* f = SelectedField()) editor_.Text = f->Text();
      } else if (ds->State() == db::dsEdit || ds->State() == db::dsInsert) {
        ds->Cancel();
      }
      if ((options_ & dgAlwaysShowEditor) == 0) editor_.Mode = false;
      key = 0;
      break;
    case VK_INSERT:
      if (shift == 0 && canModify) ds->Insert();
      break;
    case VK_DELETE:
      if (ctrl && canModify && !ds->IsEmpty()) {
        if ((options_ & dgConfirmDelete) == 0 ||
            MessageDlg("Delete record?", TMsgDlgType::mtConfirmation, mbOKCancel) != mrCancel)
          ds->Delete();
      }
      break;
    case VK_F2: SetEditorMode(!editor_.Mode); break;
    case VK_RETURN:
      // Only Ctrl+Enter on an ellipsis cell is consumed here; a plain Enter is left to KeyPress,
      // which opens or closes the editor.
      if (ctrl && selected_ < columns_.Count() &&
          columns_.Items(selected_)->ButtonStyle() == TColumnButtonStyle::cbsEllipsis && OnEditButtonClick) {
        key = 0;
        OnEditButtonClick(this);
      }
      break;
    default: break;
  }
}

void TDBGrid::KeyPress(rtl::Char& key) {
  TCustomControl::KeyPress(key);
  if (key == 0 || !link_.Active()) return;
  if (key == U'\r') {
    // Enter toggles the editor, and closing it writes the text. With dgAlwaysShowEditor the editor
    // stays open and Enter only writes.
    if ((options_ & dgAlwaysShowEditor) == 0) {
      if (editor_.Mode) {
        SetEditorMode(false);
      } else {
        SetEditorMode(true);
      }
    } else {
      WriteEditor();
    }
    key = 0;
    return;
  }
  // Backspace (8) goes through to the editor; other control characters and 127 are ignored.
  if (key != 8 && (key < 32 || key == 127)) return;
  if (!StartEdit()) return;
  editor_.Type(key);
}

void TDBGrid::DoExit() {
  try {
    WriteEditor();
  } catch (...) {
    // A failed write brings the focus back to the cell whose text was refused, and the rethrow
    // skips the base class's exit handling.
    if (CanFocus()) SetFocus();
    throw;
  }
  if ((options_ & dgAlwaysShowEditor) == 0) editor_.Mode = false;
  TCustomControl::DoExit();
}

void TDBGrid::DumpState(TDumpLine& line) const {
  TCustomControl::DumpState(line);
  std::string titles;
  for (int i = 0; i < columns_.Count(); ++i) {
    const TColumn* c = columns_.Items(i);
    if (!c->Visible()) continue;
    if (!titles.empty()) titles += ',';
    titles += DumpQuote(c->Title().Caption());
  }
  line.Add("columns", titles, false);
  if (selected_ < columns_.Count()) line.Add("col", columns_.Items(selected_)->Title().Caption());
  db::TDataSet* ds = DataSet();
  // Reads as current/read, with a plus while records remain unread: 3/50+ is record 3 of 50 read
  // so far.
  if (ds != nullptr && link_.Active())
    line.Add("row", rtl::IntToStr(ds->RecNo()) + "/" + rtl::IntToStr(ds->ReadCount()) + (ds->AllRead() ? "" : "+"), false);
  if (editor_.Mode) line.Add("editor", editor_.Text);
  if (readOnly_) line.Flag("readonly");
}

void TDBGrid::DumpChildren(TDumpWriter& out, int depth) const {
  db::TDataSet* ds = DataSet();
  if (ds == nullptr || !link_.Active()) return;
  ds->HasRecord(detail::kDumpRows + 1);  // the rows shown and one to tell whether more follow
  const int count = ds->ReadCount();
  const int current = ds->RecNo();
  const int first = VisibleIndex(0);
  for (int rec = 1; rec <= count && rec <= detail::kDumpRows; ++rec) {
    std::string row = rec == current ? "> " : "  ";
    ds->ReadRecord(rec, [&] {
      bool firstCell = true;
      for (int i = 0; i < columns_.Count(); ++i) {
        const TColumn* c = columns_.Items(i);
        if (!c->Visible()) continue;
        if (!firstCell) row += " | ";
        firstCell = false;
        db::TField* f = c->Field();
        row += DumpQuote(f != nullptr ? f->DisplayText() : std::string());
      }
    });
    // The draw hook is asked about the first visible column only, which stands for the whole row.
    // Colour and font are printed just where they differ from the column's own.
    if (first >= 0) {
      const TCellStyle style = CellStyle(rec, first);
      const TColumn* c = columns_.Items(first);
      if (style.Color != c->Color()) row += " color=" + ColorToString(style.Color);
      if (!(style.Font == c->Font())) row += " font=" + detail::DumpFont(style.Font);
    }
    out.Text(depth, row);
  }
  if (count > detail::kDumpRows)
    out.Text(depth, "  ... " + rtl::IntToStr(count - detail::kDumpRows) + (ds->AllRead() ? " more" : "+ more"));
}

// ---- TBookmarkList ----

db::TDataSet* TBookmarkList::DataSet() const { return grid_->DataSet(); }

const db::TBookmark& TBookmarkList::Items(int index) const {
  if (index < 0 || index >= Count()) throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<size_t>(index)];
}

int TBookmarkList::IndexOf(const db::TBookmark& b) const {
  for (int i = 0; i < Count(); ++i) {
    const db::TBookmark& x = items_[static_cast<size_t>(i)];
    // Both parts must match, so an equal record number from another generation is a different
    // bookmark.
    if (x.generation == b.generation && x.record == b.record) return i;
  }
  return -1;
}

bool TBookmarkList::CurrentRowSelected() const {
  db::TDataSet* ds = DataSet();
  if (ds == nullptr || !ds->Active() || ds->IsEmpty() || ds->RecNo() < 1) return false;
  return IndexOf(ds->GetBookmark()) >= 0;
}

void TBookmarkList::SetCurrentRowSelected(bool selected) {
  db::TDataSet* ds = DataSet();
  if (ds == nullptr || !ds->Active() || ds->IsEmpty() || ds->RecNo() < 1) return;
  const db::TBookmark b = ds->GetBookmark();
  const int i = IndexOf(b);
  // Selecting a selected row changes nothing, so the list holds no duplicates and keeps its order.
  if (selected && i < 0) items_.push_back(b);
  if (!selected && i >= 0) items_.erase(items_.begin() + i);
}

bool TBookmarkList::Refresh() {
  db::TDataSet* ds = DataSet();
  const size_t before = items_.size();
  // Without a dataset no bookmark can be valid, so the list is emptied.
  std::erase_if(items_, [&](const db::TBookmark& b) { return ds == nullptr || !ds->BookmarkValid(b); });
  return items_.size() != before;
}

void TBookmarkList::Delete() {
  db::TDataSet* ds = DataSet();
  if (ds == nullptr) return;
  ds->DisableControls();
  try {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
      // Records already gone are skipped. items_ itself is left alone during the loop, whose
      // iterators point into it.
      if (!ds->BookmarkValid(*it)) continue;
      ds->GotoBookmark(*it);
      ds->Delete();
    }
  } catch (...) {
    // Drops the bookmarks of records deleted before the failure and keeps the remaining ones
    // selected.
    Refresh();
    ds->EnableControls();
    throw;
  }
  items_.clear();
  ds->EnableControls();
}

}  // namespace ui
