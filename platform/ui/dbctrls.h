// Data-aware controls in the manner of the VCL's DBCtrls unit (and the
// RxLib and DevExpress data-aware editors): each shows a field of the
// current record of a data source and writes what the user changed back
// into it.
//
// The pattern they share, as in the VCL: typing (or clicking) first puts the
// dataset into edit through the data source (AutoEdit) and marks the control
// modified; leaving the control writes its text into the field before its
// exit handler runs (a refused value keeps the focus there and goes to the
// application's exception route); a post of the dataset writes the pending
// text of every control first. While the dataset browses, the control shows
// the field again whenever the record or the field changes. ReadOnly is the
// link's: a read-only control never puts the dataset into edit.
#pragma once

#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/rxctrls.h"

namespace ui {

// The field link of a control: writes the control's pending text now.
class TControlDataLink : public db::TFieldDataLink {
 public:
  void UpdateRecord() { UpdateData(); }
  // CanModify, then the dataset into edit; true when it is being edited.
  bool EditField() { return CanModify() && Edit(); }
};

// Data source and field of a control (the accessors every data-aware
// control offers; DevExpress's DataBinding.DataSource/DataField too).
#define UI_DATA_BINDING(link)                                                  \
  db::TDataSource* DataSource() const { return link.DataSource(); }           \
  void SetDataSource(db::TDataSource* ds) { link.SetDataSource(ds); }         \
  const std::string& DataField() const { return link.FieldName(); }           \
  void SetDataField(const std::string& name) { link.SetFieldName(name); }     \
  db::TField* Field() const { return link.Field(); }

// ---- Edits ------------------------------------------------------------------------
// What the data-aware edits share, on the edit class they stand on: the
// field link (ReadOnly is its), the text read-only while the dataset does
// not edit, typing that puts the dataset into edit, and entering the
// control (once per focus) showing the field again for editing. Each edit
// shows the field (DataChange) and writes it back in its own way.
template <class Edit>
class TDBEditControl : public Edit {
 public:
  explicit TDBEditControl(rtl::TComponent* AOwner) : Edit(AOwner) {
    this->SetEditReadOnly(true);
    link_.OnEditingChange = [this](db::TFieldDataLink*) { this->SetEditReadOnly(!link_.Editing()); };
  }
  UI_DATA_BINDING(link_)
  bool ReadOnly() const override { return link_.ReadOnly(); }
  void SetReadOnly(bool v) override { link_.SetReadOnly(v); }

  void DoEnter() override {
    if (!focused_) {
      focused_ = true;
      link_.Reset();
    }
    Edit::DoEnter();
  }

 protected:
  bool EditCanModify() override { return link_.EditField(); }

  TControlDataLink link_;
  bool focused_ = false;
};

// The field's EditMask becomes the edit's; a string field's size its
// MaxLength. While focused and editable it shows the field's Text,
// otherwise its DisplayText. A masked edit left with nothing typed writes
// Null (not its literals and blanks).
class TDBEdit : public TDBEditControl<TCustomMaskEdit> {
 public:
  explicit TDBEdit(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TDBEdit)
  void Reset() override;

  void DoExit() override;
  void KeyPress(rtl::Char& key) override;

 protected:
  void TextChanged() override;

 private:
  void DataChange();
  void UpdateData();
};

class TDBMemo : public TDBEditControl<TCustomMemo> {
 public:
  explicit TDBMemo(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TDBMemo)

  void DoExit() override;
  void KeyPress(rtl::Char& key) override;

 protected:
  void TextChanged() override;

 private:
  void DataChange();
};

// RxLib's date edit on a field: empty writes Null.
class TDBDateEdit : public TDBEditControl<TCustomDateEdit> {
 public:
  explicit TDBDateEdit(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TDBDateEdit)

  void DoExit() override;

 protected:
  void TextChanged() override;

 private:
  void DataChange();
};

// A numeric edit on a field: an empty text writes Null.
class TDBNumEdit : public TDBEditControl<TCustomNumEdit> {
 public:
  explicit TDBNumEdit(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TDBNumEdit)

  // Nothing while the edit takes the focus back after a refused value.
  void DoEnter() override;
  void DoExit() override;

 protected:
  void TextChanged() override;

 private:
  void DataChange();
};

// ---- Choices ----------------------------------------------------------------------
// Checked when the field's text is one of ValueChecked (values separated by
// ";", compared without case), unchecked for ValueUnchecked, grayed for Null
// or anything else. Writes the first value of the list, Null when grayed.
class TDBCheckBox : public TCustomCheckBox {
 public:
  explicit TDBCheckBox(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TDBCheckBox)
  UI_DATA_BINDING(link_)
  bool ReadOnly() const { return link_.ReadOnly(); }
  void SetReadOnly(bool v) { link_.SetReadOnly(v); }
  const std::string& ValueChecked() const { return valueChecked_; }
  void SetValueChecked(const std::string& v);
  const std::string& ValueUnchecked() const { return valueUnchecked_; }
  void SetValueUnchecked(const std::string& v);

  void Toggle() override;
  void DoExit() override;

 private:
  void DataChange();
  void UpdateData();
  TCheckBoxState FieldState() const;
  TControlDataLink link_;
  std::string valueChecked_ = "True";
  std::string valueUnchecked_ = "False";
};

// Items with Values: the item whose value (or caption, without a value) is
// the field's text is selected; choosing an item writes its value. A change
// shown from the field runs OnChange but not OnClick.
class TDBRadioGroup : public TCustomRadioGroup {
 public:
  explicit TDBRadioGroup(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TDBRadioGroup)
  UI_DATA_BINDING(link_)
  bool ReadOnly() const { return link_.ReadOnly(); }
  void SetReadOnly(bool v) { link_.SetReadOnly(v); }
  rtl::TStringList& Values() { return values_; }
  const rtl::TStringList& Values() const { return values_; }
  const std::string& Value() const { return value_; }
  void SetValue(const std::string& v);

  void Click() override;
  bool CanModify() override { return link_.EditField(); }
  void DoExit() override;

  rtl::TNotifyEvent OnChange;

 private:
  std::string ButtonValue(int index) const;
  void DataChange();
  TControlDataLink link_;
  rtl::TStringList values_;
  std::string value_;
  bool inSetValue_ = false;
};

class TDBComboBox : public TCustomComboBox {
 public:
  explicit TDBComboBox(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TDBComboBox)
  UI_DATA_BINDING(link_)
  bool ReadOnly() const { return link_.ReadOnly(); }
  void SetReadOnly(bool v) { link_.SetReadOnly(v); }

  void SelectByUser(int index) override;
  void KeyPress(rtl::Char& key) override;
  void DoExit() override;

 private:
  void DataChange();
  TControlDataLink link_;
};

// The key field of a record chosen from a list: KeyValue is the field's
// value (or, unbound, the chosen key); the text shown is ListField of the
// ListSource record whose KeyField holds it. Choosing a row writes the key
// into the field at once (the dataset goes into edit) and runs OnClick. The
// list dataset's cursor is not moved.
class TDBLookupComboBox : public TCustomControl, public IGridControl {
 public:
  explicit TDBLookupComboBox(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TDBLookupComboBox)
  UI_DATA_BINDING(link_)
  bool ReadOnly() const { return link_.ReadOnly(); }
  void SetReadOnly(bool v) { link_.SetReadOnly(v); }

  db::TDataSource* ListSource() const { return listLink_.DataSource(); }
  void SetListSource(db::TDataSource* ds);
  const std::string& KeyField() const { return keyField_; }
  void SetKeyField(const std::string& f);
  // Field names separated by ";"; the first is shown.
  const std::string& ListField() const { return listField_; }
  void SetListField(const std::string& f);
  int DropDownRows() const { return dropDownRows_; }
  void SetDropDownRows(int v) { dropDownRows_ = v; }

  const rtl::Variant& KeyValue() const { return keyValue_; }
  void SetKeyValue(const rtl::Variant& v);
  std::string Text() const override { return display_; }

  // The list's rows: how many, and the text of one (0-based).
  int ListCount() const;
  std::string ListText(int row) const;
  // The user choosing row `row` of the list.
  void SelectByUser(int row);

  int GridRowCount() const override { return ListCount(); }
  int GridColumnCount() const override { return 1; }
  void UserSelectCell(int row, int column) override;
  void UserClickCell(int row, int column) override { UserSelectCell(row, column); }
  void UserDblClickCell(int row, int column) override { UserSelectCell(row, column); }
  void UserTitleClick(int) override {}
  TWinControl* GridControl() override { return this; }

  bool FocusOnClick() const override { return true; }
  void DoExit() override;
  void DumpState(TDumpLine& line) const override;

 private:
  class ListLink : public db::TDataLink {
   public:
    explicit ListLink(TDBLookupComboBox* owner) : owner_(owner) {}

   protected:
    void ActiveChanged() override { owner_->UpdateText(); }
    void DataSetChanged() override { owner_->UpdateText(); }
    void RecordChanged(db::TField*) override { owner_->UpdateText(); }

   private:
    TDBLookupComboBox* owner_;
  };
  void DataChange();
  void UpdateText();
  void SelectKeyValue(const rtl::Variant& key);
  TControlDataLink link_;
  ListLink listLink_{this};
  std::string keyField_;
  std::string listField_;
  int dropDownRows_ = 7;
  rtl::Variant keyValue_ = rtl::Variant::MakeNull();
  std::string display_;
};

// ---- Display ---------------------------------------------------------------------
class TDBText : public TCustomLabel {
 public:
  explicit TDBText(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TDBText)
  UI_DATA_BINDING(link_)

 private:
  TControlDataLink link_;
};

// A picture from a blob field (shown only).
class TDBImage : public TCustomControl {
 public:
  explicit TDBImage(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TDBImage)
  UI_DATA_BINDING(link_)
  const TPicture& Picture() const { return picture_; }
  void DumpState(TDumpLine& line) const override;

 private:
  TControlDataLink link_;
  TPicture picture_;
};

// ---- Navigator and control grid --------------------------------------------------------
enum TNavigateBtn : int { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
using TNavButtonSet = unsigned;  // bits 1 << TNavigateBtn
constexpr TNavButtonSet nbAll = (1u << 10) - 1;
using TNavClickEvent = std::function<void(rtl::TObject* Sender, TNavigateBtn Button)>;

// Buttons that run the dataset's navigation and editing. Delete asks
// "Delete record?" (OK/Cancel) when ConfirmDelete is set. BeforeAction may
// abort (rtl::Abort) the action; OnClick runs after it.
class TDBNavigator : public TCustomPanel {
 public:
  explicit TDBNavigator(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TDBNavigator)
  db::TDataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(db::TDataSource* ds) { link_.SetDataSource(ds); }
  TNavButtonSet VisibleButtons() const { return visible_; }
  void SetVisibleButtons(TNavButtonSet v) { visible_ = v; }
  bool ConfirmDelete() const { return confirmDelete_; }
  void SetConfirmDelete(bool v) { confirmDelete_ = v; }

  // Whether the button can act now (visible, the dataset in a state for it).
  bool ButtonEnabled(TNavigateBtn b) const;
  // Runs the button's action (as clicking it does).
  void BtnClick(TNavigateBtn b);

  void DumpState(TDumpLine& line) const override;

  TNavClickEvent BeforeAction;
  TNavClickEvent OnClick;

 private:
  db::TDataLink link_;
  TNavButtonSet visible_ = nbAll;
  bool confirmDelete_ = true;
};

// A panel repeated for each record: the controls on it show the current
// record; choosing a panel row moves the dataset there. Up and Down move
// between records.
class TDBCtrlGrid : public TWinControl, public IGridControl {
 public:
  explicit TDBCtrlGrid(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TDBCtrlGrid)
  db::TDataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(db::TDataSource* ds) { link_.SetDataSource(ds); }
  int RowCount() const { return rowCount_; }
  void SetRowCount(int v) { rowCount_ = v; }
  bool AllowInsert() const { return allowInsert_; }
  void SetAllowInsert(bool v) { allowInsert_ = v; }
  bool AllowDelete() const { return allowDelete_; }
  void SetAllowDelete(bool v) { allowDelete_ = v; }

  int GridRowCount() const override;
  int GridColumnCount() const override { return 1; }
  void UserSelectCell(int row, int column) override;
  void UserClickCell(int row, int column) override { UserSelectCell(row, column); }
  void UserDblClickCell(int row, int column) override;
  void UserTitleClick(int) override {}
  TWinControl* GridControl() override { return this; }

  bool FocusOnClick() const override { return true; }
  bool ChildKey(Word key, TShiftState shift) override;
  void DumpState(TDumpLine& line) const override;

 private:
  db::TDataLink link_;
  int rowCount_ = 3;
  bool allowInsert_ = true;
  bool allowDelete_ = true;
};

// ---- DevExpress data-aware editors --------------------------------------------------------
class TcxDBDateEdit : public TcxCustomDateEdit {
 public:
  explicit TcxDBDateEdit(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TcxDBDateEdit)
  UI_DATA_BINDING(link_)
  void SetEditValue(const rtl::Variant& v) override;
  void DoExit() override;

 protected:
  bool EditCanModify() override { return !TcxCustomEdit::ReadOnly() && link_.EditField(); }

 private:
  TControlDataLink link_;
};

class TcxDBCurrencyEdit : public TcxCustomCurrencyEdit {
 public:
  explicit TcxDBCurrencyEdit(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TcxDBCurrencyEdit)
  UI_DATA_BINDING(link_)
  void SetEditValue(const rtl::Variant& v) override;
  void DoExit() override;

 protected:
  bool EditCanModify() override { return !TcxCustomEdit::ReadOnly() && link_.EditField(); }

 private:
  TControlDataLink link_;
};

// Checked when the field holds ValueChecked.
class TcxDBCheckBox : public TcxCustomCheckBox {
 public:
  explicit TcxDBCheckBox(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TcxDBCheckBox)
  UI_DATA_BINDING(link_)
  void SetChecked(bool v) override;
  void DoExit() override;

 protected:
  bool EditCanModify() override { return !TcxCustomCheckBox::ReadOnly() && link_.EditField(); }

 private:
  TControlDataLink link_;
};

// The item whose Value is the field's value is selected.
class TcxDBRadioGroup : public TcxCustomRadioGroup {
 public:
  explicit TcxDBRadioGroup(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TcxDBRadioGroup)
  UI_DATA_BINDING(link_)
  void SetItemIndex(int index) override;
  void DoExit() override;

 protected:
  bool EditCanModify() override { return !TcxCustomRadioGroup::ReadOnly() && link_.EditField(); }

 private:
  void DataChange();
  TControlDataLink link_;
};

}  // namespace ui
