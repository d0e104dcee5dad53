// DevExpress-like grids: a TcxGrid control shows table views (plain or
// banded) whose columns are bound to fields of the view's data controller.
//
// Views and columns are components of the form (named as in the form
// definitions, "cxGrid1DBTableView1Column2"). A view's rows are the records
// of its dataset, in dataset order or sorted by the columns' SortOrder; the
// focused row is the dataset's current record. A header click runs
// OnColumnHeaderClick and then, when sorting is allowed, toggles the
// column's sort order (ascending first, then descending; the other columns
// lose theirs). A check-box column toggles its field between ValueChecked
// and ValueUnchecked when its cell is clicked (or Space pressed);
// typing into an editable text cell edits it, written when the cell or the
// record changes, on Enter and when the grid is left. OnCustomDrawCell runs
// with the dataset's fields on the drawn record, so a hook can colour rows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/rtl/variant.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/grids.h"

namespace ui {

class TcxCustomGridTableView;
class TcxGrid;

enum class TcxDataSortOrder { soNone, soAscending, soDescending };

struct TcxGridItemDataBinding {
  std::string FieldName;
};

struct TcxGridColumnOptions {
  bool Editing = true;
  bool Focusing = true;
  bool Sorting = true;
  bool Filtering = true;
  bool Moving = true;
  bool HorzSizing = true;
};

enum class TcxPropertiesKind { Text, CheckBox, LookupComboBox };

struct TcxColumnProperties {
  TcxPropertiesKind Kind = TcxPropertiesKind::Text;
  rtl::Variant ValueChecked = 1;
  rtl::Variant ValueUnchecked = 0;
  bool ReadOnly = false;
  // LookupComboBox: the list's rows; the key field (its value is the
  // column's field's) and the field the user sees and picks by.
  db::TDataSource* ListSource = nullptr;
  std::string KeyFieldNames;
  std::string ListFieldNames;
};

class TcxCustomGridColumn : public rtl::TComponent, public IPublished {
 public:
  explicit TcxCustomGridColumn(rtl::TComponent* AOwner);
  ~TcxCustomGridColumn() override;
  RTL_CLASSNAME(TcxCustomGridColumn)

  TcxCustomGridTableView* GridView() const { return view_; }
  // Position among the view's columns.
  int Index() const;
  // The caption set, or the field's display label.
  std::string Caption() const;
  void SetCaption(const std::string& s) {
    caption_ = s;
    captionSet_ = true;
  }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  int Width() const { return width_; }
  void SetWidth(int v) { width_ = v; }
  TcxDataSortOrder SortOrder() const { return sortOrder_; }
  // The view sorts its rows again.
  void SetSortOrder(TcxDataSortOrder o);
  TcxGridItemDataBinding& DataBinding() { return binding_; }
  const TcxGridItemDataBinding& DataBinding() const { return binding_; }
  // The field of the view's open dataset (null when closed or unknown).
  db::TField* Field() const;
  // A check-box editor with its values.
  void SetCheckBox(const rtl::Variant& valueChecked, const rtl::Variant& valueUnchecked);
  bool IsCheckBox() const { return Properties.Kind == TcxPropertiesKind::CheckBox; }
  // A lookup list: the cell shows the list field of the list row whose key
  // is the field's value (the value itself when no row has it); the user
  // types or picks a list text and the field gets that row's key.
  void SetLookup(db::TDataSource* listSource, const std::string& keyField, const std::string& listField);
  bool IsLookup() const { return Properties.Kind == TcxPropertiesKind::LookupComboBox; }
  // The list text of a key ("" for Null).
  std::string LookupText(const rtl::Variant& key) const;
  // The key of a list text (letter case aside; Null for ""); EInvalidOperation
  // "Invalid input value" when no row of the list has that text.
  rtl::Variant LookupKey(std::string_view text) const;
  // The list's texts, in its order.
  std::vector<std::string> LookupItems() const;

  TcxColumnProperties Properties;
  TcxGridColumnOptions Options;
  TAlignment HeaderAlignmentHorz = TAlignment::taLeftJustify;

  bool GetProp(std::string_view name, std::string& value) const override;
  bool SetProp(std::string_view name, const std::string& value) override;
  void DumpState(TDumpLine& line) const override;
  bool DumpedByParent() const override { return view_ != nullptr; }

 private:
  friend class TcxCustomGridTableView;
  TcxCustomGridTableView* view_ = nullptr;
  std::string caption_;
  bool captionSet_ = false;
  bool visible_ = true;
  int width_ = 64;
  TcxDataSortOrder sortOrder_ = TcxDataSortOrder::soNone;
  TcxGridItemDataBinding binding_;
};

class TcxGridColumn : public TcxCustomGridColumn {
 public:
  using TcxCustomGridColumn::TcxCustomGridColumn;
  RTL_CLASSNAME(TcxGridColumn)
};

class TcxGridDBColumn : public TcxGridColumn {
 public:
  using TcxGridColumn::TcxGridColumn;
  RTL_CLASSNAME(TcxGridDBColumn)
};

struct TcxGridBandedColumnPosition {
  int BandIndex = 0;
  int RowIndex = 0;
  int ColIndex = 0;
};

class TcxGridBandedColumn : public TcxGridColumn {
 public:
  using TcxGridColumn::TcxGridColumn;
  RTL_CLASSNAME(TcxGridBandedColumn)
  TcxGridBandedColumnPosition Position;
};

class TcxGridDBBandedColumn : public TcxGridBandedColumn {
 public:
  using TcxGridBandedColumn::TcxGridBandedColumn;
  RTL_CLASSNAME(TcxGridDBBandedColumn)
};

// What a cell event or a drawing hook gets: the cell, and through it the
// values of its record.
struct TcxGridCellViewInfo {
  TcxCustomGridTableView* GridView = nullptr;
  int RecordIndex = -1;  // 0-based record of the dataset
  int RowIndex = -1;     // 0-based row in display order
  TcxCustomGridColumn* Item = nullptr;
  bool Selected = false;  // the focused row
  bool Focused = false;   // the focused cell of the focused grid
  rtl::Variant Value() const;
  std::string Text() const;
  // The value of the view's column at `itemIndex` for this record.
  rtl::Variant Values(int itemIndex) const;
};

class TcxGridDataController {
 public:
  db::TDataSource* DataSource() const;
  void SetDataSource(db::TDataSource* ds);
  db::TDataSet* DataSet() const;
  int RecordCount() const;
  // The dataset's current record (0-based), -1 when there is none.
  int FocusedRecordIndex() const;
  void SetFocusedRecordIndex(int recordIndex);
  // The value of column `itemIndex` of the view in record `recordIndex`.
  rtl::Variant Values(int recordIndex, int itemIndex) const;
  std::string KeyFieldNames;

 private:
  friend class TcxCustomGridTableView;
  explicit TcxGridDataController(TcxCustomGridTableView* view) : view_(view) {}
  TcxCustomGridTableView* view_;
};

using TcxGridCellClickEvent =
    std::function<void(TcxCustomGridTableView* Sender, TcxGridCellViewInfo& ACellViewInfo, TShiftState AShift, bool& AHandled)>;
using TcxGridColumnEvent = std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridColumn* AColumn)>;
using TcxGridCustomDrawCellEvent =
    std::function<void(TcxCustomGridTableView* Sender, TCanvas& ACanvas, TcxGridCellViewInfo& AViewInfo, bool& ADone)>;

class TcxCustomGridTableView : public rtl::TComponent, public IPublished {
 public:
  explicit TcxCustomGridTableView(rtl::TComponent* AOwner);
  ~TcxCustomGridTableView() override;
  RTL_CLASSNAME(TcxCustomGridTableView)

  TcxGrid* Grid() const { return grid_; }
  TcxGridDataController& DataController() { return controller_; }
  const TcxGridDataController& DataController() const { return controller_; }

  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  TcxCustomGridColumn* Columns(int index) const;
  // A new column of the view's kind, owned by the view's owner.
  virtual TcxCustomGridColumn* CreateColumn();
  void AddColumn(TcxCustomGridColumn* column);
  void RemoveColumn(TcxCustomGridColumn* column);
  // The first column bound to that field, or null.
  TcxCustomGridColumn* GetColumnByFieldName(std::string_view name) const;

  // Rows in display order.
  int RowCount() const;
  int RowRecordIndex(int row) const;  // the record shown in a row
  int FocusedRowIndex() const;
  void SetFocusedRowIndex(int row);
  TcxCustomGridColumn* FocusedColumn() const { return focusedColumn_; }
  void SetFocusedColumn(TcxCustomGridColumn* column);

  // Fits each visible column's width to its caption and texts (8 pixels a
  // character and 8 more).
  void ApplyBestFit();

  // What the cell of a row and column (0-based, among all columns) shows.
  TCellStyle CellStyle(int row, int column) const;
  // The text of a cell ("[x]" and "[ ]" for check boxes).
  std::string CellText(int row, int column) const;

  struct {
    bool GroupByBox = true;
    bool ColumnAutoWidth = false;
    bool Footer = false;
    bool Indicator = false;
    bool Header = true;
  } OptionsView;
  struct {
    bool Editing = true;
    bool Inserting = true;
    bool Deleting = true;
  } OptionsData;
  struct {
    bool CellSelect = true;
    bool MultiSelect = false;
  } OptionsSelection;
  struct {
    bool ColumnSorting = true;
  } OptionsCustomize;

  TcxGridCellClickEvent OnCellClick;
  TcxGridCellClickEvent OnCellDblClick;
  rtl::TNotifyEvent OnDblClick;
  TcxGridColumnEvent OnColumnHeaderClick;
  TcxGridCustomDrawCellEvent OnCustomDrawCell;
  TKeyEvent OnKeyDown;

  // The grid's user actions on this view (rows in display order, columns
  // among the visible ones).
  int VisibleColumnCount() const;
  TcxCustomGridColumn* VisibleColumn(int visible) const;
  void UserSelectCell(int row, int column);
  void UserClickCell(int row, int column);
  void UserDblClickCell(int row, int column);
  void UserHeaderClick(int column);
  void KeyDown(Word& key, TShiftState shift);
  void KeyPress(rtl::Char& key);
  // Writes the cell being edited into its field. A lookup text that is not
  // in the list is refused and stays in the cell to be mended; written again
  // unchanged, it is dropped and the field keeps its value.
  void WriteEditor();
  bool EditorMode() const { return editor_.Mode; }
  const std::string& EditorText() const { return editor_.Text; }

  void DumpState(TDumpLine& line) const override;
  void DumpChildren(TDumpWriter& out, int depth) const override;
  bool DumpedByParent() const override { return grid_ != nullptr; }

 private:
  friend class TcxGrid;
  friend class TcxGridDataController;
  friend class TcxCustomGridColumn;
  class ViewLink : public db::TDataLink {
   public:
    explicit ViewLink(TcxCustomGridTableView* view) : view_(view) {}

   protected:
    void ActiveChanged() override { view_->DataChanged(); }
    void DataSetChanged() override { view_->DataChanged(); }
    void DataSetScrolled(int) override { view_->RowMoved(); }
    void UpdateData() override { view_->WriteEditor(); }

   private:
    TcxCustomGridTableView* view_;
  };
  void DataChanged();
  void RowMoved();
  void Resort();
  bool CanEditCell(const TcxCustomGridColumn* c) const;
  // Enter and F2: the shown editor written and hidden, else shown on an
  // editable text cell.
  void ToggleEditor();
  void ToggleCheck(TcxCustomGridColumn* c);
  TcxGridCellViewInfo CellInfo(int row, TcxCustomGridColumn* c) const;
  void MoveColumn(int step);

  TcxGrid* grid_ = nullptr;
  ViewLink link_{this};
  TcxGridDataController controller_{this};
  std::vector<TcxCustomGridColumn*> columns_;
  std::vector<int> order_;  // record index per row
  TcxCustomGridColumn* focusedColumn_ = nullptr;
  TCellEditor editor_;
  // The lookup text the list refused, while the editor still holds it.
  std::optional<std::string> refused_;
  mutable TCanvas canvas_;
};

class TcxGridTableView : public TcxCustomGridTableView {
 public:
  using TcxCustomGridTableView::TcxCustomGridTableView;
  RTL_CLASSNAME(TcxGridTableView)
};

class TcxGridDBTableView : public TcxGridTableView {
 public:
  using TcxGridTableView::TcxGridTableView;
  RTL_CLASSNAME(TcxGridDBTableView)
  TcxCustomGridColumn* CreateColumn() override;
};

struct TcxGridBand {
  std::string Caption;
  bool Visible = true;
  int Width = 0;
};

class TcxGridBandedTableView : public TcxGridTableView {
 public:
  using TcxGridTableView::TcxGridTableView;
  RTL_CLASSNAME(TcxGridBandedTableView)
  std::vector<TcxGridBand>& Bands() { return bands_; }
  const std::vector<TcxGridBand>& Bands() const { return bands_; }
  TcxCustomGridColumn* CreateColumn() override;
  void DumpState(TDumpLine& line) const override;

 private:
  std::vector<TcxGridBand> bands_;
};

class TcxGridDBBandedTableView : public TcxGridBandedTableView {
 public:
  using TcxGridBandedTableView::TcxGridBandedTableView;
  RTL_CLASSNAME(TcxGridDBBandedTableView)
  TcxCustomGridColumn* CreateColumn() override;
};

// The grid control: shows its active view (its first level's, unless set).
class TcxGrid : public TcxControl, public IGridControl {
 public:
  explicit TcxGrid(rtl::TComponent* AOwner);
  ~TcxGrid() override;
  RTL_CLASSNAME(TcxGrid)

  // A level showing the view.
  void AddView(TcxCustomGridTableView* view);
  int ViewCount() const { return static_cast<int>(views_.size()); }
  TcxCustomGridTableView* Views(int index) const;
  TcxCustomGridTableView* ActiveView() const { return active_; }
  void SetActiveView(TcxCustomGridTableView* view);
  TcxCustomGridTableView* FocusedView() const { return active_; }

  int GridRowCount() const override;
  int GridColumnCount() const override;
  void UserSelectCell(int row, int column) override;
  void UserClickCell(int row, int column) override;
  void UserDblClickCell(int row, int column) override;
  void UserTitleClick(int column) override;
  TWinControl* GridControl() override { return this; }

  bool WantsKey(Word key) const override { return key == VK_RETURN || key == VK_ESCAPE; }
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(rtl::Char& key) override;
  void DoExit() override;
  void DumpState(TDumpLine& line) const override;
  void DumpChildren(TDumpWriter& out, int depth) const override;

 private:
  friend class TcxCustomGridTableView;
  std::vector<TcxCustomGridTableView*> views_;
  TcxCustomGridTableView* active_ = nullptr;
};

}  // namespace ui
