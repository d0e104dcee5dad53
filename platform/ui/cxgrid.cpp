#include "platform/ui/cxgrid.h"

#include <algorithm>

#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dump.h"
#include "platform/ui/forms.h"
#include "platform/ui/internal.h"

namespace ui {

namespace {

bool IsClear(const rtl::Variant& v) { return v.IsNull() || v.IsEmpty(); }

// Sort order of two values: nulls first, numbers and dates by value, texts
// without regard to case.
int CompareValues(const rtl::Variant& a, const rtl::Variant& b) {
  if (IsClear(a) || IsClear(b)) return IsClear(a) == IsClear(b) ? 0 : (IsClear(a) ? -1 : 1);
  const bool na = a.IsNumeric() || a.Type() == rtl::VarType::Date || a.Type() == rtl::VarType::Boolean;
  const bool nb = b.IsNumeric() || b.Type() == rtl::VarType::Date || b.Type() == rtl::VarType::Boolean;
  if (na && nb) {
    const double x = a.AsFloat(), y = b.AsFloat();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  return rtl::AnsiCompareText(a.AsString(), b.AsString());
}

}  // namespace

// ---- Columns ---------------------------------------------------------------------------

TcxCustomGridColumn::TcxCustomGridColumn(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}

TcxCustomGridColumn::~TcxCustomGridColumn() {
  if (view_ != nullptr) view_->RemoveColumn(this);
}

int TcxCustomGridColumn::Index() const {
  if (view_ == nullptr) return -1;
  auto it = std::find(view_->columns_.begin(), view_->columns_.end(), this);
  return it == view_->columns_.end() ? -1 : static_cast<int>(it - view_->columns_.begin());
}

std::string TcxCustomGridColumn::Caption() const {
  if (captionSet_) return caption_;
  if (db::TField* f = Field()) return f->DisplayLabel();
  return binding_.FieldName;
}

void TcxCustomGridColumn::SetSortOrder(TcxDataSortOrder o) {
  sortOrder_ = o;
  if (view_ != nullptr) view_->Resort();
}

db::TField* TcxCustomGridColumn::Field() const {
  if (view_ == nullptr) return nullptr;
  db::TDataSet* ds = view_->DataController().DataSet();
  if (ds == nullptr || !ds->Active() || binding_.FieldName.empty()) return nullptr;
  return ds->FindField(binding_.FieldName);
}

void TcxCustomGridColumn::SetCheckBox(const rtl::Variant& valueChecked, const rtl::Variant& valueUnchecked) {
  Properties.Kind = TcxPropertiesKind::CheckBox;
  Properties.ValueChecked = valueChecked;
  Properties.ValueUnchecked = valueUnchecked;
}

void TcxCustomGridColumn::SetLookup(db::TDataSource* listSource, const std::string& keyField,
                                    const std::string& listField) {
  Properties.Kind = TcxPropertiesKind::LookupComboBox;
  Properties.ListSource = listSource;
  Properties.KeyFieldNames = keyField;
  Properties.ListFieldNames = listField;
}

namespace {

// Runs `fn(key, text)` on each row of a column's lookup list until it gives true.
void EachListRow(const TcxColumnProperties& p,
                 const std::function<bool(const rtl::Variant& key, const std::string& text)>& fn) {
  db::TDataSet* list = p.ListSource != nullptr ? p.ListSource->DataSet() : nullptr;
  if (list == nullptr || !list->Active()) return;
  db::TField* key = list->FindField(p.KeyFieldNames);
  db::TField* text = list->FindField(p.ListFieldNames);
  if (key == nullptr || text == nullptr) return;
  bool done = false;
  for (int i = 1; i <= list->RecordCount() && !done; ++i)
    list->ReadRecord(i, [&] { done = fn(key->Value(), text->AsString()); });
}

}  // namespace

std::string TcxCustomGridColumn::LookupText(const rtl::Variant& key) const {
  if (key.IsNull() || key.IsEmpty()) return {};
  std::string found = rtl::VarToStr(key);
  EachListRow(Properties, [&](const rtl::Variant& k, const std::string& text) {
    if (!detail::SameValue(k, key)) return false;
    found = text;
    return true;
  });
  return found;
}

rtl::Variant TcxCustomGridColumn::LookupKey(std::string_view text) const {
  const std::string wanted = rtl::Trim(text);
  if (wanted.empty()) return rtl::Null;
  rtl::Variant found;
  bool any = false;
  EachListRow(Properties, [&](const rtl::Variant& k, const std::string& t) {
    if (!rtl::AnsiSameText(rtl::Trim(t), wanted)) return false;
    found = k;
    any = true;
    return true;
  });
  if (!any) throw EInvalidOperation("Invalid input value: \"" + wanted + "\" is not in the list of " + Caption());
  return found;
}

std::vector<std::string> TcxCustomGridColumn::LookupItems() const {
  std::vector<std::string> items;
  EachListRow(Properties, [&](const rtl::Variant&, const std::string& t) {
    items.push_back(t);
    return false;
  });
  return items;
}

bool TcxCustomGridColumn::GetProp(std::string_view name, std::string& value) const {
  if (!rtl::SameText(name, "Caption")) return false;
  value = Caption();
  return true;
}

bool TcxCustomGridColumn::SetProp(std::string_view name, const std::string& value) {
  if (!rtl::SameText(name, "Caption")) return false;
  SetCaption(value);
  return true;
}

void TcxCustomGridColumn::DumpState(TDumpLine& line) const {
  line.SetText(Caption());
  if (!binding_.FieldName.empty()) line.Add("field", binding_.FieldName, false);
  if (sortOrder_ == TcxDataSortOrder::soAscending) line.Add("sort", "asc", false);
  if (sortOrder_ == TcxDataSortOrder::soDescending) line.Add("sort", "desc", false);
  if (IsCheckBox()) line.Flag("check");
  if (IsLookup()) {
    std::string items;
    for (const std::string& t : LookupItems()) items += (items.empty() ? "" : ",") + DumpQuote(t);
    line.Add("list", items, false);
  }
  if (!visible_) line.Flag("hidden");
}

// ---- Data controller ----------------------------------------------------------------------

db::TDataSource* TcxGridDataController::DataSource() const { return view_->link_.DataSource(); }

void TcxGridDataController::SetDataSource(db::TDataSource* ds) {
  view_->link_.SetDataSource(ds);
  view_->DataChanged();
}

db::TDataSet* TcxGridDataController::DataSet() const { return view_->link_.DataSet(); }

int TcxGridDataController::RecordCount() const {
  db::TDataSet* ds = DataSet();
  return ds != nullptr && view_->link_.Active() ? ds->RecordCount() : 0;
}

int TcxGridDataController::FocusedRecordIndex() const {
  db::TDataSet* ds = DataSet();
  if (ds == nullptr || !view_->link_.Active() || ds->IsEmpty() || ds->RecNo() < 1) return -1;
  return ds->RecNo() - 1;
}

void TcxGridDataController::SetFocusedRecordIndex(int recordIndex) {
  db::TDataSet* ds = DataSet();
  if (ds == nullptr || !view_->link_.Active() || recordIndex < 0 || recordIndex >= ds->RecordCount()) return;
  ds->SetRecNo(recordIndex + 1);
}

rtl::Variant TcxGridDataController::Values(int recordIndex, int itemIndex) const {
  db::TDataSet* ds = DataSet();
  db::TField* f = view_->Columns(itemIndex)->Field();
  if (ds == nullptr || f == nullptr || recordIndex < 0 || recordIndex >= RecordCount()) return rtl::Variant::MakeNull();
  rtl::Variant v;
  ds->ReadRecord(recordIndex + 1, [&] { v = f->Value(); });
  return v;
}

rtl::Variant TcxGridCellViewInfo::Value() const {
  return Item == nullptr ? rtl::Variant::MakeNull() : Values(Item->Index());
}

std::string TcxGridCellViewInfo::Text() const {
  return GridView == nullptr || Item == nullptr ? std::string() : GridView->CellText(RowIndex, Item->Index());
}

rtl::Variant TcxGridCellViewInfo::Values(int itemIndex) const {
  return GridView->DataController().Values(RecordIndex, itemIndex);
}

// ---- Views -------------------------------------------------------------------------------

TcxCustomGridTableView::TcxCustomGridTableView(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}

TcxCustomGridTableView::~TcxCustomGridTableView() {
  for (TcxCustomGridColumn* c : columns_) c->view_ = nullptr;
  columns_.clear();
  if (grid_ != nullptr) {
    auto& views = grid_->views_;
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
    if (grid_->active_ == this) grid_->active_ = views.empty() ? nullptr : views.front();
  }
  link_.SetDataSource(nullptr);
}

TcxCustomGridColumn* TcxCustomGridTableView::Columns(int index) const {
  if (index < 0 || index >= ColumnCount()) throw rtl::EListError("List index out of bounds (" + rtl::IntToStr(index) + ")");
  return columns_[static_cast<size_t>(index)];
}

TcxCustomGridColumn* TcxCustomGridTableView::CreateColumn() {
  auto* c = new TcxGridColumn(Owner());
  AddColumn(c);
  return c;
}

TcxCustomGridColumn* TcxGridDBTableView::CreateColumn() {
  auto* c = new TcxGridDBColumn(Owner());
  AddColumn(c);
  return c;
}

TcxCustomGridColumn* TcxGridBandedTableView::CreateColumn() {
  auto* c = new TcxGridBandedColumn(Owner());
  AddColumn(c);
  return c;
}

TcxCustomGridColumn* TcxGridDBBandedTableView::CreateColumn() {
  auto* c = new TcxGridDBBandedColumn(Owner());
  AddColumn(c);
  return c;
}

void TcxCustomGridTableView::AddColumn(TcxCustomGridColumn* column) {
  if (column == nullptr || column->view_ == this) return;
  if (column->view_ != nullptr) column->view_->RemoveColumn(column);
  columns_.push_back(column);
  column->view_ = this;
  if (focusedColumn_ == nullptr && column->Visible()) focusedColumn_ = column;
}

void TcxCustomGridTableView::RemoveColumn(TcxCustomGridColumn* column) {
  auto it = std::find(columns_.begin(), columns_.end(), column);
  if (it == columns_.end()) return;
  columns_.erase(it);
  column->view_ = nullptr;
  if (focusedColumn_ == column) {
    focusedColumn_ = nullptr;
    editor_.Mode = editor_.Modified = false;
  }
  Resort();
}

TcxCustomGridColumn* TcxCustomGridTableView::GetColumnByFieldName(std::string_view name) const {
  for (TcxCustomGridColumn* c : columns_)
    if (rtl::SameText(c->DataBinding().FieldName, name)) return c;
  return nullptr;
}

void TcxCustomGridTableView::DataChanged() {
  Resort();
  editor_.Mode = editor_.Modified = false;
  refused_.reset();
}

void TcxCustomGridTableView::RowMoved() {
  editor_.Mode = editor_.Modified = false;
  refused_.reset();
}

void TcxCustomGridTableView::Resort() {
  order_.clear();
  db::TDataSet* ds = controller_.DataSet();
  if (ds == nullptr || !link_.Active()) return;
  const int n = ds->RecordCount();
  for (int i = 0; i < n; ++i) order_.push_back(i);
  std::vector<TcxCustomGridColumn*> keys;
  for (TcxCustomGridColumn* c : columns_)
    if (c->SortOrder() != TcxDataSortOrder::soNone && c->Field() != nullptr) keys.push_back(c);
  if (keys.empty()) return;
  std::vector<std::vector<rtl::Variant>> values(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    ds->ReadRecord(i + 1, [&] {
      for (TcxCustomGridColumn* c : keys) values[static_cast<size_t>(i)].push_back(c->Field()->Value());
    });
  }
  std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
    for (size_t k = 0; k < keys.size(); ++k) {
      int r = CompareValues(values[static_cast<size_t>(a)][k], values[static_cast<size_t>(b)][k]);
      if (keys[k]->SortOrder() == TcxDataSortOrder::soDescending) r = -r;
      if (r != 0) return r < 0;
    }
    return false;
  });
}

int TcxCustomGridTableView::RowCount() const { return static_cast<int>(order_.size()); }

int TcxCustomGridTableView::RowRecordIndex(int row) const {
  return row >= 0 && row < RowCount() ? order_[static_cast<size_t>(row)] : -1;
}

int TcxCustomGridTableView::FocusedRowIndex() const {
  const int rec = controller_.FocusedRecordIndex();
  auto it = std::find(order_.begin(), order_.end(), rec);
  return rec < 0 || it == order_.end() ? -1 : static_cast<int>(it - order_.begin());
}

void TcxCustomGridTableView::SetFocusedRowIndex(int row) {
  if (row < 0 || row >= RowCount()) return;
  controller_.SetFocusedRecordIndex(order_[static_cast<size_t>(row)]);
}

void TcxCustomGridTableView::SetFocusedColumn(TcxCustomGridColumn* column) {
  if (column == focusedColumn_) return;
  WriteEditor();
  focusedColumn_ = column;
  editor_.Mode = editor_.Modified = false;
}

int TcxCustomGridTableView::VisibleColumnCount() const {
  return static_cast<int>(std::count_if(columns_.begin(), columns_.end(), [](auto* c) { return c->Visible(); }));
}

TcxCustomGridColumn* TcxCustomGridTableView::VisibleColumn(int visible) const {
  for (TcxCustomGridColumn* c : columns_) {
    if (!c->Visible()) continue;
    if (visible-- == 0) return c;
  }
  return nullptr;
}

TcxGridCellViewInfo TcxCustomGridTableView::CellInfo(int row, TcxCustomGridColumn* c) const {
  TcxGridCellViewInfo info;
  info.GridView = const_cast<TcxCustomGridTableView*>(this);
  info.RowIndex = row;
  info.RecordIndex = RowRecordIndex(row);
  info.Item = c;
  info.Selected = row >= 0 && row == FocusedRowIndex();
  info.Focused = info.Selected && c == focusedColumn_ && grid_ != nullptr && grid_->Focused();
  return info;
}

void TcxCustomGridTableView::ApplyBestFit() {
  for (int i = 0; i < ColumnCount(); ++i) {
    TcxCustomGridColumn* c = columns_[static_cast<size_t>(i)];
    if (!c->Visible()) continue;
    int chars = rtl::Length(c->Caption());
    for (int row = 0; row < RowCount(); ++row) chars = std::max(chars, rtl::Length(CellText(row, i)));
    c->SetWidth(chars * 8 + 8);
  }
}

TCellStyle TcxCustomGridTableView::CellStyle(int row, int column) const {
  TCellStyle style;
  db::TDataSet* ds = controller_.DataSet();
  if (!OnCustomDrawCell || ds == nullptr || row < 0 || row >= RowCount()) return style;
  canvas_.Brush.Color = style.Color;
  canvas_.Font = style.Font;
  TcxGridCellViewInfo info = CellInfo(row, Columns(column));
  bool done = false;
  auto* self = const_cast<TcxCustomGridTableView*>(this);
  ds->ReadRecord(info.RecordIndex + 1, [&] {
    Application->Guard(self, [&] { self->OnCustomDrawCell(self, canvas_, info, done); });
  });
  return {canvas_.Brush.Color, canvas_.Font};
}

std::string TcxCustomGridTableView::CellText(int row, int column) const {
  const TcxCustomGridColumn* c = Columns(column);
  db::TField* f = c->Field();
  db::TDataSet* ds = controller_.DataSet();
  if (f == nullptr || ds == nullptr || row < 0 || row >= RowCount()) return {};
  std::string text;
  ds->ReadRecord(RowRecordIndex(row) + 1, [&] {
    if (c->IsCheckBox()) {
      text = detail::SameValue(f->Value(), c->Properties.ValueChecked) ? "[x]" : "[ ]";
    } else if (c->IsLookup()) {
      text = c->LookupText(f->Value());
    } else {
      text = f->DisplayText();
    }
  });
  return text;
}

bool TcxCustomGridTableView::CanEditCell(const TcxCustomGridColumn* c) const {
  if (c == nullptr || !OptionsData.Editing || !c->Options.Editing || c->Properties.ReadOnly) return false;
  if (!link_.Active() || link_.ReadOnly()) return false;
  db::TField* f = c->Field();
  return f != nullptr && f->CanModify();
}

void TcxCustomGridTableView::ToggleCheck(TcxCustomGridColumn* c) {
  if (!CanEditCell(c)) return;
  link_.Edit();
  if (!link_.Editing()) return;
  db::TField* f = c->Field();
  f->SetValue(detail::SameValue(f->Value(), c->Properties.ValueChecked) ? c->Properties.ValueUnchecked
                                                                   : c->Properties.ValueChecked);
}

void TcxCustomGridTableView::WriteEditor() {
  if (focusedColumn_ == nullptr) return;
  if (focusedColumn_->IsLookup()) {
    db::TField* f = focusedColumn_->Field();
    if (!editor_.Mode || !editor_.Modified || f == nullptr) return;
    if (refused_ && *refused_ == editor_.Text) {
      // Refused once and left as it was: the edit is dropped and the field
      // keeps its value, so the user is never held in the cell (a close, a
      // new row, leaving the grid).
      refused_.reset();
      editor_.Modified = false;
      editor_.Text = focusedColumn_->LookupText(f->Value());
      return;
    }
    rtl::Variant key;
    try {
      key = focusedColumn_->LookupKey(editor_.Text);
    } catch (...) {
      refused_ = editor_.Text;  // the cell keeps the text for the user to mend
      throw;
    }
    refused_.reset();
    editor_.Modified = false;
    f->SetValue(key);
    return;
  }
  editor_.Write(focusedColumn_->Field());
}

void TcxCustomGridTableView::ToggleEditor() {
  if (editor_.Mode) {
    WriteEditor();
    editor_.Mode = false;
  } else if (CanEditCell(focusedColumn_) && !focusedColumn_->IsCheckBox()) {
    editor_.Open(*focusedColumn_->Field());
    if (focusedColumn_->IsLookup()) editor_.Text = focusedColumn_->LookupText(focusedColumn_->Field()->Value());
  }
}

void TcxCustomGridTableView::MoveColumn(int step) {
  const int count = VisibleColumnCount();
  if (count == 0) return;
  int pos = 0;
  for (int i = 0; i < count; ++i)
    if (VisibleColumn(i) == focusedColumn_) pos = i;
  SetFocusedColumn(VisibleColumn(std::clamp(pos + step, 0, count - 1)));
}

void TcxCustomGridTableView::UserSelectCell(int row, int column) {
  if (row >= 0 && row < RowCount()) SetFocusedRowIndex(row);
  if (column >= 0 && column < VisibleColumnCount()) SetFocusedColumn(VisibleColumn(column));
}

void TcxCustomGridTableView::UserClickCell(int row, int column) {
  UserSelectCell(row, column);
  TcxGridCellViewInfo info = CellInfo(FocusedRowIndex(), focusedColumn_);
  bool handled = false;
  if (OnCellClick) OnCellClick(this, info, 0, handled);
  if (!handled && focusedColumn_ != nullptr && focusedColumn_->IsCheckBox()) ToggleCheck(focusedColumn_);
}

void TcxCustomGridTableView::UserDblClickCell(int row, int column) {
  UserSelectCell(row, column);
  TcxGridCellViewInfo info = CellInfo(FocusedRowIndex(), focusedColumn_);
  bool handled = false;
  if (OnCellDblClick) OnCellDblClick(this, info, 0, handled);
  if (OnDblClick) OnDblClick(this);
}

void TcxCustomGridTableView::UserHeaderClick(int column) {
  TcxCustomGridColumn* c = VisibleColumn(column);
  if (c == nullptr || !OptionsView.Header) return;
  if (OnColumnHeaderClick) OnColumnHeaderClick(this, c);
  if (!OptionsCustomize.ColumnSorting || !c->Options.Sorting) return;
  const TcxDataSortOrder next =
      c->SortOrder() == TcxDataSortOrder::soAscending ? TcxDataSortOrder::soDescending : TcxDataSortOrder::soAscending;
  for (TcxCustomGridColumn* other : columns_) other->sortOrder_ = TcxDataSortOrder::soNone;
  c->sortOrder_ = next;
  Resort();
}

void TcxCustomGridTableView::KeyDown(Word& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
  db::TDataSet* ds = controller_.DataSet();
  if (key == 0 || ds == nullptr || !link_.Active()) return;
  const bool ctrl = (shift & ssCtrl) != 0;
  switch (key) {
    case VK_UP:
      WriteEditor();
      SetFocusedRowIndex(FocusedRowIndex() - 1);
      break;
    case VK_DOWN:
      WriteEditor();
      SetFocusedRowIndex(FocusedRowIndex() + 1);
      break;
    case VK_LEFT:
      if (!editor_.Mode) MoveColumn(-1);
      break;
    case VK_RIGHT:
      if (!editor_.Mode) MoveColumn(1);
      break;
    case VK_HOME:
      if (ctrl) {
        SetFocusedRowIndex(0);
      } else if (!editor_.Mode) {
        SetFocusedColumn(VisibleColumn(0));
      }
      break;
    case VK_END:
      if (ctrl) {
        SetFocusedRowIndex(RowCount() - 1);
      } else if (!editor_.Mode) {
        SetFocusedColumn(VisibleColumn(VisibleColumnCount() - 1));
      }
      break;
    case VK_ESCAPE:
      if (editor_.Mode && editor_.Modified) {
        editor_.Modified = false;
      } else if (ds->State() == db::dsEdit || ds->State() == db::dsInsert) {
        ds->Cancel();
      }
      editor_.Mode = false;
      key = 0;
      break;
    case VK_INSERT:
      if (shift == 0 && OptionsData.Inserting && ds->CanModify() && !link_.ReadOnly()) ds->Insert();
      break;
    case VK_DELETE:
      if (ctrl && OptionsData.Deleting && ds->CanModify() && !ds->IsEmpty() &&
          MessageDlg("Delete record?", TMsgDlgType::mtConfirmation, mbOKCancel) != mrCancel)
        ds->Delete();
      break;
    case VK_F2: ToggleEditor(); break;
    default: break;
  }
}

void TcxCustomGridTableView::KeyPress(rtl::Char& key) {
  if (key == 0 || !link_.Active() || focusedColumn_ == nullptr) return;
  if (key == U'\r') {
    ToggleEditor();
    key = 0;
    return;
  }
  if (focusedColumn_->IsCheckBox()) {
    if (key == U' ') {
      ToggleCheck(focusedColumn_);
      key = 0;
    }
    return;
  }
  if (key != 8 && (key < 32 || key == 127)) return;
  if (!CanEditCell(focusedColumn_)) return;
  link_.Edit();
  if (!link_.Editing()) return;
  editor_.Type(key);
}

void TcxCustomGridTableView::DumpState(TDumpLine& line) const {
  const int row = FocusedRowIndex();
  line.Add("row", rtl::IntToStr(row + 1) + "/" + rtl::IntToStr(RowCount()), false);
  if (focusedColumn_ != nullptr) line.Add("column", focusedColumn_->Caption());
  if (editor_.Mode) line.Add("editor", editor_.Text);
}

void TcxCustomGridTableView::DumpChildren(TDumpWriter& out, int depth) const {
  for (TcxCustomGridColumn* c : columns_) out.Component(*c, depth);
  const int focused = FocusedRowIndex();
  TcxCustomGridColumn* first = VisibleColumn(0);
  for (int row = 0; row < RowCount() && row < detail::kDumpRows; ++row) {
    std::string text = row == focused ? "> " : "  ";
    bool firstCell = true;
    for (int i = 0; i < ColumnCount(); ++i) {
      if (!columns_[static_cast<size_t>(i)]->Visible()) continue;
      if (!firstCell) text += " | ";
      firstCell = false;
      const std::string cell = CellText(row, i);
      text += columns_[static_cast<size_t>(i)]->IsCheckBox() ? cell : DumpQuote(cell);
    }
    if (first != nullptr) {
      const TCellStyle style = CellStyle(row, first->Index());
      const TCellStyle plain;
      if (style.Color != plain.Color) text += " color=" + ColorToString(style.Color);
      if (!(style.Font == plain.Font)) text += " font=" + detail::DumpFont(style.Font);
    }
    out.Text(depth, text);
  }
  if (RowCount() > detail::kDumpRows)
    out.Text(depth, "  ... " + rtl::IntToStr(RowCount() - detail::kDumpRows) + " more");
}

void TcxGridBandedTableView::DumpState(TDumpLine& line) const {
  TcxGridTableView::DumpState(line);
  std::string bands;
  for (const auto& b : bands_) {
    if (!b.Visible) continue;
    if (!bands.empty()) bands += ',';
    bands += DumpQuote(b.Caption);
  }
  if (!bands.empty()) line.Add("bands", bands, false);
}

// ---- TcxGrid ---------------------------------------------------------------------------------

TcxGrid::TcxGrid(rtl::TComponent* AOwner) : TcxControl(AOwner) {}

TcxGrid::~TcxGrid() {
  for (TcxCustomGridTableView* v : views_) v->grid_ = nullptr;
  views_.clear();
  active_ = nullptr;
}

void TcxGrid::AddView(TcxCustomGridTableView* view) {
  if (view == nullptr || view->grid_ == this) return;
  if (view->grid_ != nullptr) {
    auto& old = view->grid_->views_;
    old.erase(std::remove(old.begin(), old.end(), view), old.end());
    if (view->grid_->active_ == view) view->grid_->active_ = old.empty() ? nullptr : old.front();
  }
  views_.push_back(view);
  view->grid_ = this;
  if (active_ == nullptr) active_ = view;
}

TcxCustomGridTableView* TcxGrid::Views(int index) const {
  if (index < 0 || index >= ViewCount()) throw rtl::EListError("List index out of bounds (" + rtl::IntToStr(index) + ")");
  return views_[static_cast<size_t>(index)];
}

void TcxGrid::SetActiveView(TcxCustomGridTableView* view) {
  if (std::find(views_.begin(), views_.end(), view) != views_.end()) active_ = view;
}

int TcxGrid::GridRowCount() const { return active_ != nullptr ? active_->RowCount() : 0; }
int TcxGrid::GridColumnCount() const { return active_ != nullptr ? active_->VisibleColumnCount() : 0; }

void TcxGrid::UserSelectCell(int row, int column) {
  if (active_ != nullptr) active_->UserSelectCell(row, column);
}

void TcxGrid::UserClickCell(int row, int column) {
  if (active_ != nullptr) active_->UserClickCell(row, column);
}

void TcxGrid::UserDblClickCell(int row, int column) {
  if (active_ != nullptr) active_->UserDblClickCell(row, column);
}

void TcxGrid::UserTitleClick(int column) {
  if (active_ != nullptr) active_->UserHeaderClick(column);
}

void TcxGrid::KeyDown(Word& key, TShiftState shift) {
  TcxControl::KeyDown(key, shift);
  if (key != 0 && active_ != nullptr) active_->KeyDown(key, shift);
}

void TcxGrid::KeyPress(rtl::Char& key) {
  TcxControl::KeyPress(key);
  if (key != 0 && active_ != nullptr) active_->KeyPress(key);
}

void TcxGrid::DoExit() {
  if (active_ != nullptr) {
    try {
      active_->WriteEditor();
    } catch (...) {
      if (CanFocus()) SetFocus();
      throw;
    }
    active_->editor_.Mode = false;
  }
  TcxControl::DoExit();
}

void TcxGrid::DumpState(TDumpLine& line) const {
  TcxControl::DumpState(line);
  if (active_ != nullptr && views_.size() > 1) line.Add("view", active_->Name(), false);
}

void TcxGrid::DumpChildren(TDumpWriter& out, int depth) const {
  for (TcxCustomGridTableView* v : views_) out.Component(*v, depth);
}

}  // namespace ui
