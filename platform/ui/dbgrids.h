// The data-aware grid in the manner of the VCL's DBGrids unit.
//
// A TDBGrid shows the records of its data source, one row each, in the
// columns of Columns: the program's columns once it added any, else one per
// field, shown while the field is visible. The current record is the dataset's; SelectedIndex is the
// current column. Typing into a cell of an editable grid puts the dataset
// into edit and edits the cell; the cell is written into its field when the
// column or the record changes, on Enter, when the grid is left and before
// a post. OnDrawColumnCell runs with the dataset's fields on the drawn
// record, so a hook can colour rows by their values (CellStyle reads back
// what it set).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

namespace ui {

class TDBGrid;
class TColumn;

enum TDBGridOption : unsigned {
  dgEditing = 1, dgAlwaysShowEditor = 2, dgTitles = 4, dgIndicator = 8, dgColumnResize = 16, dgColLines = 32,
  dgRowLines = 64, dgTabs = 128, dgRowSelect = 256, dgAlwaysShowSelection = 512, dgConfirmDelete = 1024,
  dgCancelOnExit = 2048, dgMultiSelect = 4096
};
using TDBGridOptions = unsigned;
constexpr TDBGridOptions dgDefault = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines |
                                     dgTabs | dgConfirmDelete | dgCancelOnExit;

// cbsEllipsis: the cell shows a button that runs the grid's
// OnEditButtonClick (Ctrl+Enter on the cell presses it).
enum class TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };

class TColumnTitle {
 public:
  // The caption set, or the field's display label.
  std::string Caption() const;
  void SetCaption(const std::string& s) {
    caption_ = s;
    captionSet_ = true;
  }
  TAlignment Alignment = TAlignment::taLeftJustify;
  TColor Color = clBtnFace;
  TFont Font;

 private:
  friend class TColumn;
  const TColumn* column_ = nullptr;
  std::string caption_;
  bool captionSet_ = false;
};

class TColumn {
 public:
  TColumn(const TColumn&) = delete;
  TColumn& operator=(const TColumn&) = delete;

  TDBGrid* Grid() const { return grid_; }
  int Index() const;
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(const std::string& name) { fieldName_ = name; }
  // The field of the grid's open dataset (null when closed or unknown).
  db::TField* Field() const;
  TColumnTitle& Title() { return title_; }
  const TColumnTitle& Title() const { return title_; }
  int Width() const { return width_; }
  void SetWidth(int v) { width_ = v; }
  // A column the grid made for a field shows when the field is visible.
  bool Visible() const;
  void SetVisible(bool v);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  TAlignment Alignment() const;
  void SetAlignment(TAlignment a) {
    alignment_ = a;
    alignmentSet_ = true;
  }
  TColor Color() const { return color_; }
  void SetColor(TColor c) { color_ = c; }
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  TColumnButtonStyle ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(TColumnButtonStyle s) { buttonStyle_ = s; }

 private:
  friend class TDBGridColumns;
  explicit TColumn(TDBGrid* grid) : grid_(grid) { title_.column_ = this; }
  TDBGrid* grid_;
  bool default_ = false;  // made by the grid for a field
  std::string fieldName_;
  TColumnTitle title_;
  int width_ = 64;
  bool visible_ = true;
  bool readOnly_ = false;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  bool alignmentSet_ = false;
  TColor color_ = clWindow;
  TFont font_;
  TColumnButtonStyle buttonStyle_ = TColumnButtonStyle::cbsAuto;
};

class TDBGridColumns {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TColumn* Items(int index) const;
  TColumn* operator[](int index) const { return Items(index); }
  // A new column at the end: the grid keeps the program's columns from now on.
  TColumn* Add();
  void Delete(int index);
  void Clear();
  // Columns made by the program (else the grid makes one per field, shown
  // while the field is visible).
  bool Customized() const { return customized_; }
  // One column per field (hidden for a hidden field), kept as the program's.
  void RebuildColumns();

 private:
  friend class TDBGrid;
  explicit TDBGridColumns(TDBGrid* grid) : grid_(grid) {}
  void MakeDefault();
  TDBGrid* grid_;
  std::vector<std::unique_ptr<TColumn>> items_;
  bool customized_ = false;
};

// The rows selected in a grid with dgMultiSelect, as bookmarks in the order
// they were selected. A plain click selects only the clicked row, Ctrl+click
// adds or removes one, Shift+click selects the rows from the last clicked
// one. Emptied when the dataset closes or opens.
class TBookmarkList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  const db::TBookmark& Items(int index) const;
  const db::TBookmark& operator[](int index) const { return Items(index); }
  // Whether the dataset's current record is in the list; setting it adds
  // or removes that record.
  bool CurrentRowSelected() const;
  void SetCurrentRowSelected(bool selected);
  void Clear() { items_.clear(); }
  void Delete();  // deletes the selected records from the dataset, then empties the list
  int IndexOf(const db::TBookmark& bookmark) const;
  // Drops the bookmarks whose records are gone; true when any was dropped.
  bool Refresh();

 private:
  friend class TDBGrid;
  explicit TBookmarkList(TDBGrid* grid) : grid_(grid) {}
  db::TDataSet* DataSet() const;
  TDBGrid* grid_;
  std::vector<db::TBookmark> items_;
};

using TDBGridColumnEvent = std::function<void(rtl::TObject* Sender, TColumn* Column)>;
using TDrawColumnCellEvent =
    std::function<void(rtl::TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column, TGridDrawState State)>;

class TDBGrid : public TCustomControl, public IGridControl {
 public:
  explicit TDBGrid(rtl::TComponent* AOwner);
  ~TDBGrid() override;
  RTL_CLASSNAME(TDBGrid)

  db::TDataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(db::TDataSource* ds) { link_.SetDataSource(ds); }
  db::TDataSet* DataSet() const { return link_.DataSet(); }
  TDBGridColumns& Columns() { return columns_; }
  const TDBGridColumns& Columns() const { return columns_; }
  TDBGridOptions Options() const { return options_; }
  void SetOptions(TDBGridOptions o) { options_ = o; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  // The selected rows (kept only with dgMultiSelect).
  TBookmarkList& SelectedRows() { return selectedRows_; }
  const TBookmarkList& SelectedRows() const { return selectedRows_; }

  // The current column, an index of Columns; setting it writes the cell
  // being edited and runs OnColExit and OnColEnter.
  int SelectedIndex() const { return selected_; }
  void SetSelectedIndex(int index);
  db::TField* SelectedField() const;
  void SetSelectedField(db::TField* field);

  bool EditorMode() const { return editor_.Mode; }
  void SetEditorMode(bool on);
  const std::string& EditorText() const { return editor_.Text; }

  TCanvas& Canvas() { return canvas_; }
  bool DefaultDrawing = true;
  void DefaultDrawColumnCell(const TRect&, int, TColumn*, TGridDrawState) {}
  // What the cell of a record (1-based) and column shows.
  TCellStyle CellStyle(int recNo, int column) const;

  int GridRowCount() const override;
  int GridColumnCount() const override;
  void UserSelectCell(int row, int column) override;
  void UserClickCell(int row, int column) override;
  void UserClickCellShift(int row, int column, TShiftState shift) override;
  void UserDblClickCell(int row, int column) override;
  void UserTitleClick(int column) override;
  TWinControl* GridControl() override { return this; }

  bool FocusOnClick() const override { return true; }
  bool WantsKey(Word key) const override { return key == VK_TAB && (options_ & dgTabs) != 0; }
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(rtl::Char& key) override;
  void DoExit() override;
  void DumpState(TDumpLine& line) const override;
  void DumpChildren(TDumpWriter& out, int depth) const override;

  TDBGridColumnEvent OnTitleClick;
  TDBGridColumnEvent OnCellClick;
  rtl::TNotifyEvent OnColEnter;
  rtl::TNotifyEvent OnColExit;
  // The ellipsis button of the current cell (a column with cbsEllipsis).
  rtl::TNotifyEvent OnEditButtonClick;
  TDrawColumnCellEvent OnDrawColumnCell;

 private:
  class GridLink : public db::TDataLink {
   public:
    explicit GridLink(TDBGrid* grid) : grid_(grid) {}

   protected:
    void ActiveChanged() override {
      grid_->selectedRows_.Clear();
      grid_->LayoutChanged();
    }
    void LayoutChanged() override { grid_->LayoutChanged(); }
    void DataSetChanged() override { grid_->RecordMoved(); }
    void DataSetScrolled(int) override { grid_->RecordMoved(); }
    void RecordChanged(db::TField* field) override { grid_->FieldChanged(field); }
    void UpdateData() override { grid_->WriteEditor(); }

   private:
    TDBGrid* grid_;
  };
  friend class TDBGridColumns;
  void LayoutChanged();
  void RecordMoved();
  // The editor shown with the field's text when dgAlwaysShowEditor is on
  // and the cell can be edited, else hidden.
  void RestartEditor();
  void FieldChanged(db::TField* field);
  void WriteEditor();
  bool CanEditCell() const;
  bool StartEdit();
  int VisibleIndex(int visible) const;  // Columns index of the visible-th visible column
  int VisiblePosition(int index) const;
  void MoveColumn(int step);

  GridLink link_{this};
  TDBGridColumns columns_{this};
  TDBGridOptions options_ = dgDefault;
  bool readOnly_ = false;
  int selected_ = 0;
  TCellEditor editor_;
  TBookmarkList selectedRows_{this};
  int anchorRecNo_ = 0;  // the row a Shift+click selects from
  mutable TCanvas canvas_;
};

}  // namespace ui
