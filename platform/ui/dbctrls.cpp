#include "platform/ui/dbctrls.h"

#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dump.h"
#include "platform/ui/forms.h"

namespace ui {

namespace {

// A refused write keeps the focus on the control and raises again.
template <class F>
void WriteOrStay(TWinControl* c, F write) {
  try {
    write();
  } catch (...) {
    if (c->CanFocus()) c->SetFocus();
    throw;
  }
}

// "a;b;c" holds `text` (without regard to case).
bool ValueMatch(const std::string& list, const std::string& text) {
  size_t start = 0;
  for (;;) {
    const size_t sep = list.find(';', start);
    if (rtl::AnsiSameText(list.substr(start, sep == std::string::npos ? std::string::npos : sep - start), text))
      return true;
    if (sep == std::string::npos) return false;
    start = sep + 1;
  }
}

std::string FirstValue(const std::string& list) { return list.substr(0, list.find(';')); }

bool SameVariant(const rtl::Variant& a, const rtl::Variant& b) {
  if (a.IsNull() || a.IsEmpty() || b.IsNull() || b.IsEmpty()) return (a.IsNull() || a.IsEmpty()) == (b.IsNull() || b.IsEmpty());
  try {
    return a == b;
  } catch (const rtl::Exception&) {
    return false;
  }
}

}  // namespace

// ---- TDBEdit ---------------------------------------------------------------------------

TDBEdit::TDBEdit(rtl::TComponent* AOwner) : TDBEditControl(AOwner) {
  link_.OnDataChange = [this](db::TFieldDataLink*) { DataChange(); };
  link_.OnUpdateData = [this](db::TFieldDataLink*) { UpdateData(); };
}

void TDBEdit::DataChange() {
  db::TField* f = link_.Field();
  if (f == nullptr) {
    SetEditMask("");
    TCustomMaskEdit::SetText("");
    return;
  }
  SetEditMask(f->EditMask);
  if (f->DataType() == db::TFieldType::ftString && MaxLength() == 0) SetMaxLength(f->Size());
  TCustomMaskEdit::SetText(focused_ && link_.CanModify() ? f->Text() : f->DisplayText());
}

void TDBEdit::UpdateData() {
  ValidateEdit();
  db::TField* f = link_.Field();
  if (f == nullptr) return;
  std::string t = Text();
  // Nothing typed into a mask writes Null, not the literals and blanks.
  if (IsMasked() && rtl::Trim(Mask().ToRaw(EditText())).empty()) t.clear();
  f->SetText(t);
}

void TDBEdit::TextChanged() {
  link_.Modified();
  TCustomMaskEdit::TextChanged();
}

void TDBEdit::Reset() {
  link_.Reset();
  SelectAll();
}

void TDBEdit::DoExit() {
  WriteOrStay(this, [this] {
    try {
      link_.UpdateRecord();
    } catch (...) {
      SelectAll();
      throw;
    }
  });
  focused_ = false;
  link_.Reset();
  TWinControl::DoExit();
}

void TDBEdit::KeyPress(rtl::Char& key) {
  TCustomMaskEdit::KeyPress(key);
  if (key == 27) {
    Reset();
    key = 0;
  }
}

// ---- TDBMemo ---------------------------------------------------------------------------

TDBMemo::TDBMemo(rtl::TComponent* AOwner) : TDBEditControl(AOwner) {
  link_.OnDataChange = [this](db::TFieldDataLink*) { DataChange(); };
  link_.OnUpdateData = [this](db::TFieldDataLink*) {
    if (db::TField* f = link_.Field()) f->SetAsString(Text());
  };
}

void TDBMemo::DataChange() {
  db::TField* f = link_.Field();
  if (f == nullptr) {
    TCustomMemo::SetText("");
  } else if (dynamic_cast<db::TBlobField*>(f) != nullptr) {
    TCustomMemo::SetText(f->AsString());
  } else {
    TCustomMemo::SetText(focused_ && link_.CanModify() ? f->Text() : f->DisplayText());
  }
}

void TDBMemo::TextChanged() {
  TCustomMemo::TextChanged();
  link_.Modified();
}

void TDBMemo::DoExit() {
  WriteOrStay(this, [this] { link_.UpdateRecord(); });
  focused_ = false;
  link_.Reset();
  TWinControl::DoExit();
}

void TDBMemo::KeyPress(rtl::Char& key) {
  TCustomMemo::KeyPress(key);
  if (key == 27) {
    link_.Reset();
    key = 0;
  }
}

// ---- TDBDateEdit -------------------------------------------------------------------------

TDBDateEdit::TDBDateEdit(rtl::TComponent* AOwner) : TDBEditControl(AOwner) {
  link_.OnDataChange = [this](db::TFieldDataLink*) { DataChange(); };
  link_.OnUpdateData = [this](db::TFieldDataLink*) {
    db::TField* f = link_.Field();
    if (f == nullptr) return;
    if (IsEmpty()) {
      f->Clear();
      return;
    }
    rtl::TDateTime d;
    if (!rtl::TryStrToDate(Text(), d)) throw rtl::EConvertError("'" + Text() + "' is not a valid date");
    f->SetAsDateTime(d);
  };
}

void TDBDateEdit::DataChange() {
  db::TField* f = link_.Field();
  if (f == nullptr || f->IsNull()) {
    TCustomMaskEdit::SetText("");
  } else {
    TCustomMaskEdit::SetText(rtl::FormatDateTime("dd/mm/yyyy", f->AsDateTime()));
  }
}

void TDBDateEdit::TextChanged() {
  link_.Modified();
  TCustomDateEdit::TextChanged();
}

void TDBDateEdit::DoExit() {
  WriteOrStay(this, [this] { link_.UpdateRecord(); });
  focused_ = false;
  link_.Reset();
  TWinControl::DoExit();
}

// ---- TDBNumEdit --------------------------------------------------------------------------

TDBNumEdit::TDBNumEdit(rtl::TComponent* AOwner) : TDBEditControl(AOwner) {
  link_.OnDataChange = [this](db::TFieldDataLink*) { DataChange(); };
  link_.OnUpdateData = [this](db::TFieldDataLink*) {
    db::TField* f = link_.Field();
    if (f == nullptr) return;
    if (rtl::Trim(text_).empty()) {
      f->Clear();
      return;
    }
    double v = Value();
    std::string digits;
    for (char c : rtl::Trim(text_))
      if (c != rtl::FormatSettings.ThousandSeparator) digits += c;
    if (!rtl::TryStrToFloat(digits, v)) throw rtl::EConvertError("'" + text_ + "' is not a valid floating point value");
    if (MaxValue() != MinValue() && (v < MinValue() || v > MaxValue()))
      throw rtl::Exception("Value must be between " + rtl::FloatToStr(MinValue()) + " and " + rtl::FloatToStr(MaxValue()));
    f->SetAsFloat(v);
  };
}

void TDBNumEdit::DataChange() {
  db::TField* f = link_.Field();
  value_ = f == nullptr || f->IsNull() ? 0.0 : f->AsFloat();
  Reformat();
}

void TDBNumEdit::TextChanged() {
  link_.Modified();
  TCustomNumEdit::TextChanged();
}

void TDBNumEdit::DoEnter() {
  if (reEnter_) return;
  TDBEditControl::DoEnter();
}

void TDBNumEdit::DoExit() {
  try {
    link_.UpdateRecord();
  } catch (...) {
    Refocus();
    throw;
  }
  focused_ = false;
  editing_ = false;
  link_.Reset();
  TWinControl::DoExit();
}

// ---- TDBCheckBox -----------------------------------------------------------------------

TDBCheckBox::TDBCheckBox(rtl::TComponent* AOwner) : TCustomCheckBox(AOwner) {
  link_.OnDataChange = [this](db::TFieldDataLink*) { DataChange(); };
  link_.OnUpdateData = [this](db::TFieldDataLink*) { UpdateData(); };
}

void TDBCheckBox::SetValueChecked(const std::string& v) {
  valueChecked_ = v;
  DataChange();
}

void TDBCheckBox::SetValueUnchecked(const std::string& v) {
  valueUnchecked_ = v;
  DataChange();
}

TCheckBoxState TDBCheckBox::FieldState() const {
  db::TField* f = link_.Field();
  if (f == nullptr) return TCheckBoxState::cbUnchecked;
  if (f->IsNull()) return TCheckBoxState::cbGrayed;
  if (f->DataType() == db::TFieldType::ftBoolean)
    return f->AsBoolean() ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked;
  const std::string text = f->Text();
  if (ValueMatch(valueChecked_, text)) return TCheckBoxState::cbChecked;
  if (ValueMatch(valueUnchecked_, text)) return TCheckBoxState::cbUnchecked;
  return TCheckBoxState::cbGrayed;
}

void TDBCheckBox::DataChange() { SetState(FieldState()); }

void TDBCheckBox::UpdateData() {
  db::TField* f = link_.Field();
  if (f == nullptr) return;
  if (State() == TCheckBoxState::cbGrayed) {
    f->Clear();
  } else if (f->DataType() == db::TFieldType::ftBoolean) {
    f->SetAsBoolean(Checked());
  } else {
    f->SetText(FirstValue(Checked() ? valueChecked_ : valueUnchecked_));
  }
}

void TDBCheckBox::Toggle() {
  if (!link_.EditField()) return;
  TCustomCheckBox::Toggle();
  link_.Modified();
}

void TDBCheckBox::DoExit() {
  WriteOrStay(this, [this] { link_.UpdateRecord(); });
  TCustomCheckBox::DoExit();
}

// ---- TDBRadioGroup -----------------------------------------------------------------------

TDBRadioGroup::TDBRadioGroup(rtl::TComponent* AOwner) : TCustomRadioGroup(AOwner) {
  link_.OnDataChange = [this](db::TFieldDataLink*) { DataChange(); };
  link_.OnUpdateData = [this](db::TFieldDataLink*) {
    if (db::TField* f = link_.Field()) f->SetText(value_);
  };
  values_.OnChange = [this](rtl::TObject*) { DataChange(); };
}

std::string TDBRadioGroup::ButtonValue(int index) const {
  if (index < values_.Count() && !values_[index].empty()) return values_[index];
  if (index < Items().Count()) return Items()[index];
  return {};
}

void TDBRadioGroup::SetValue(const std::string& v) {
  if (v == value_ && ItemIndex() >= 0 && ButtonValue(ItemIndex()) == v) return;
  inSetValue_ = true;
  int index = -1;
  for (int i = 0; i < Items().Count(); ++i) {
    if (ButtonValue(i) == v) {
      index = i;
      break;
    }
  }
  try {
    SetItemIndex(index);
  } catch (...) {
    inSetValue_ = false;
    throw;
  }
  inSetValue_ = false;
  const bool changed = v != value_;
  value_ = v;
  if (changed && OnChange) OnChange(this);
}

void TDBRadioGroup::DataChange() {
  db::TField* f = link_.Field();
  SetValue(f != nullptr ? f->Text() : std::string());
}

void TDBRadioGroup::Click() {
  if (inSetValue_) return;
  TCustomRadioGroup::Click();
  if (ItemIndex() >= 0) SetValue(ButtonValue(ItemIndex()));
  if (link_.Editing()) link_.Modified();
}

void TDBRadioGroup::DoExit() {
  WriteOrStay(this, [this] { link_.UpdateRecord(); });
  TCustomRadioGroup::DoExit();
}

// ---- TDBComboBox ---------------------------------------------------------------------------

TDBComboBox::TDBComboBox(rtl::TComponent* AOwner) : TCustomComboBox(AOwner) {
  link_.OnDataChange = [this](db::TFieldDataLink*) { DataChange(); };
  link_.OnUpdateData = [this](db::TFieldDataLink*) {
    if (db::TField* f = link_.Field()) f->SetText(Text());
  };
}

void TDBComboBox::DataChange() {
  db::TField* f = link_.Field();
  TCustomComboBox::SetText(f != nullptr ? f->Text() : std::string());
}

void TDBComboBox::SelectByUser(int index) {
  if (!link_.EditField()) return;
  TCustomComboBox::SelectByUser(index);
  link_.Modified();
}

void TDBComboBox::KeyPress(rtl::Char& key) {
  const bool edits = (key >= 32 && key != 127) || key == 8;
  if (edits && Style() != TComboBoxStyle::csDropDownList && !link_.EditField()) {
    TWinControl::KeyPress(key);  // only the handler: the text cannot change
    return;
  }
  const std::string before = Text();
  TCustomComboBox::KeyPress(key);
  if (Text() != before) link_.Modified();
}

void TDBComboBox::DoExit() {
  WriteOrStay(this, [this] { link_.UpdateRecord(); });
  TCustomComboBox::DoExit();
}

// ---- TDBLookupComboBox ------------------------------------------------------------------------

TDBLookupComboBox::TDBLookupComboBox(rtl::TComponent* AOwner) : TCustomControl(AOwner) {
  SetTabStop(true);
  SetColor(clWindow);
  link_.OnDataChange = [this](db::TFieldDataLink*) { DataChange(); };
}

void TDBLookupComboBox::SetListSource(db::TDataSource* ds) {
  listLink_.SetDataSource(ds);
  UpdateText();
}

void TDBLookupComboBox::SetKeyField(const std::string& f) {
  keyField_ = f;
  UpdateText();
}

void TDBLookupComboBox::SetListField(const std::string& f) {
  listField_ = f;
  UpdateText();
}

void TDBLookupComboBox::SetKeyValue(const rtl::Variant& v) {
  keyValue_ = v;
  UpdateText();
}

void TDBLookupComboBox::DataChange() {
  if (link_.DataSource() == nullptr) return;  // unbound: the key is its own
  db::TField* f = link_.Field();
  keyValue_ = f != nullptr ? f->Value() : rtl::Variant::MakeNull();
  UpdateText();
}

void TDBLookupComboBox::UpdateText() {
  display_.clear();
  db::TDataSet* ds = listLink_.DataSet();
  if (ds == nullptr || !ds->Active() || keyValue_.IsNull() || keyValue_.IsEmpty()) return;
  db::TField* key = ds->FindField(keyField_);
  db::TField* shown = ds->FindField(FirstValue(listField_));
  if (key == nullptr || shown == nullptr) return;
  for (int rec = 1; rec <= ds->RecordCount(); ++rec) {
    bool found = false;
    ds->ReadRecord(rec, [&] {
      if (SameVariant(key->Value(), keyValue_)) {
        display_ = shown->DisplayText();
        found = true;
      }
    });
    if (found) return;
  }
}

int TDBLookupComboBox::ListCount() const {
  db::TDataSet* ds = listLink_.DataSet();
  return ds != nullptr && ds->Active() ? ds->RecordCount() : 0;
}

std::string TDBLookupComboBox::ListText(int row) const {
  db::TDataSet* ds = listLink_.DataSet();
  if (row < 0 || row >= ListCount()) return {};
  db::TField* shown = ds->FindField(FirstValue(listField_));
  if (shown == nullptr) return {};
  std::string text;
  ds->ReadRecord(row + 1, [&] { text = shown->DisplayText(); });
  return text;
}

void TDBLookupComboBox::SelectByUser(int row) {
  db::TDataSet* ds = listLink_.DataSet();
  if (row < 0 || row >= ListCount()) return;
  db::TField* key = ds->FindField(keyField_);
  if (key == nullptr) db::DatabaseError("Field '" + keyField_ + "' not found", ds);
  rtl::Variant value;
  ds->ReadRecord(row + 1, [&] { value = key->Value(); });
  SelectKeyValue(value);
}

void TDBLookupComboBox::SelectKeyValue(const rtl::Variant& key) {
  if (link_.DataSource() != nullptr) {
    if (!link_.EditField()) return;
    link_.Field()->SetValue(key);
  } else {
    SetKeyValue(key);
  }
  Click();
}

void TDBLookupComboBox::UserSelectCell(int row, int) { SelectByUser(row); }

void TDBLookupComboBox::DoExit() { TCustomControl::DoExit(); }

void TDBLookupComboBox::DumpState(TDumpLine& line) const {
  TCustomControl::DumpState(line);
  line.SetText(display_);
  line.Add("key", keyValue_.IsNull() || keyValue_.IsEmpty() ? std::string("null") : rtl::VarToStr(keyValue_), false);
}

// ---- TDBText and TDBImage ----------------------------------------------------------------------

TDBText::TDBText(rtl::TComponent* AOwner) : TCustomLabel(AOwner) {
  link_.OnDataChange = [this](db::TFieldDataLink*) {
    db::TField* f = link_.Field();
    SetCaption(f != nullptr ? f->DisplayText() : std::string());
  };
}

TDBImage::TDBImage(rtl::TComponent* AOwner) : TCustomControl(AOwner) {
  SetTabStop(true);
  link_.OnDataChange = [this](db::TFieldDataLink*) {
    db::TField* f = link_.Field();
    if (f == nullptr || f->IsNull()) {
      picture_.Clear();
    } else {
      picture_.Assign(f->AsString());
    }
  };
}

void TDBImage::DumpState(TDumpLine& line) const {
  TCustomControl::DumpState(line);
  if (!picture_.Empty())
    line.Add("picture", (picture_.Format().empty() ? std::string("?") : picture_.Format()) + "," +
                            rtl::IntToStr(static_cast<int64_t>(picture_.Data().size())) + "b",
             false);
}

// ---- TDBNavigator ------------------------------------------------------------------------------

TDBNavigator::TDBNavigator(rtl::TComponent* AOwner) : TCustomPanel(AOwner) {}

bool TDBNavigator::ButtonEnabled(TNavigateBtn b) const {
  if ((visible_ & (1u << b)) == 0 || !Enabled()) return false;
  db::TDataSet* ds = link_.DataSet();
  if (ds == nullptr || !link_.Active()) return false;
  const bool editing = ds->State() == db::dsEdit || ds->State() == db::dsInsert;
  const bool canModify = ds->CanModify();
  switch (b) {
    case nbFirst:
    case nbPrior: return !ds->Bof();
    case nbNext:
    case nbLast: return !ds->Eof();
    case nbInsert: return canModify;
    case nbDelete: return canModify && !(ds->Bof() && ds->Eof());
    case nbEdit: return canModify && !editing;
    case nbPost:
    case nbCancel: return canModify && editing;
    case nbRefresh: return !editing;
  }
  return false;
}

void TDBNavigator::BtnClick(TNavigateBtn b) {
  db::TDataSet* ds = link_.DataSet();
  if (ds != nullptr && link_.Active()) {
    if (BeforeAction) BeforeAction(this, b);
    switch (b) {
      case nbFirst: ds->First(); break;
      case nbPrior: ds->Prior(); break;
      case nbNext: ds->Next(); break;
      case nbLast: ds->Last(); break;
      case nbInsert: ds->Insert(); break;
      case nbEdit: ds->Edit(); break;
      case nbPost: ds->Post(); break;
      case nbCancel: ds->Cancel(); break;
      case nbDelete:
        if (!confirmDelete_ || MessageDlg("Delete record?", TMsgDlgType::mtConfirmation, mbOKCancel) != mrCancel)
          ds->Delete();
        break;
      case nbRefresh: break;
    }
  }
  if (OnClick) OnClick(this, b);
}

void TDBNavigator::DumpState(TDumpLine& line) const {
  TCustomPanel::DumpState(line);
  static const char* const kNames[] = {"first", "prior", "next", "last", "insert",
                                       "delete", "edit",  "post", "cancel", "refresh"};
  std::string on;
  for (int b = nbFirst; b <= nbRefresh; ++b) {
    if (!ButtonEnabled(static_cast<TNavigateBtn>(b))) continue;
    if (!on.empty()) on += ',';
    on += kNames[b];
  }
  line.Add("buttons", on.empty() ? std::string("none") : on, false);
}

// ---- TDBCtrlGrid ----------------------------------------------------------------------------------

TDBCtrlGrid::TDBCtrlGrid(rtl::TComponent* AOwner) : TWinControl(AOwner) { SetTabStop(true); }

int TDBCtrlGrid::GridRowCount() const {
  db::TDataSet* ds = link_.DataSet();
  return ds != nullptr && link_.Active() ? ds->RecordCount() : 0;
}

void TDBCtrlGrid::UserSelectCell(int row, int) {
  db::TDataSet* ds = link_.DataSet();
  if (ds == nullptr || !link_.Active() || row < 0 || row >= ds->RecordCount()) return;
  ds->SetRecNo(row + 1);
}

void TDBCtrlGrid::UserDblClickCell(int row, int column) {
  UserSelectCell(row, column);
  DblClick();
}

bool TDBCtrlGrid::ChildKey(Word key, TShiftState shift) {
  db::TDataSet* ds = link_.DataSet();
  if (ds == nullptr || !link_.Active()) return false;
  if (shift == 0) {
    switch (key) {
      case VK_UP: ds->Prior(); return true;
      case VK_DOWN: ds->Next(); return true;
      case VK_PRIOR: ds->MoveBy(-rowCount_); return true;
      case VK_NEXT: ds->MoveBy(rowCount_); return true;
      case VK_INSERT:
        if (!allowInsert_) return false;
        ds->Insert();
        return true;
      default: break;
    }
  }
  if (shift == ssCtrl) {
    switch (key) {
      case VK_HOME: ds->First(); return true;
      case VK_END: ds->Last(); return true;
      case VK_DELETE:
        if (!allowDelete_ || ds->IsEmpty()) return false;
        ds->Delete();
        return true;
      default: break;
    }
  }
  return false;
}

void TDBCtrlGrid::DumpState(TDumpLine& line) const {
  TWinControl::DumpState(line);
  db::TDataSet* ds = link_.DataSet();
  if (ds != nullptr && link_.Active())
    line.Add("record", rtl::IntToStr(ds->RecNo()) + "/" + rtl::IntToStr(ds->RecordCount()), false);
}

// ---- DevExpress data-aware editors -------------------------------------------------------------------

TcxDBDateEdit::TcxDBDateEdit(rtl::TComponent* AOwner) : TcxCustomDateEdit(AOwner) {
  link_.OnDataChange = [this](db::TFieldDataLink*) {
    db::TField* f = link_.Field();
    ShowValue(f != nullptr ? f->Value() : rtl::Variant::MakeNull());
  };
  link_.OnUpdateData = [this](db::TFieldDataLink*) {
    if (db::TField* f = link_.Field()) f->SetValue(EditValue());
  };
}

void TcxDBDateEdit::SetEditValue(const rtl::Variant& v) {
  const bool editing = link_.EditField();
  TcxCustomDateEdit::SetEditValue(v);
  if (editing) link_.Modified();
}

void TcxDBDateEdit::DoExit() {
  WriteOrStay(this, [this] {
    PostEditValue();
    link_.UpdateRecord();
  });
  TcxControl::DoExit();
}

TcxDBCurrencyEdit::TcxDBCurrencyEdit(rtl::TComponent* AOwner) : TcxCustomCurrencyEdit(AOwner) {
  link_.OnDataChange = [this](db::TFieldDataLink*) {
    db::TField* f = link_.Field();
    ShowValue(f != nullptr ? f->Value() : rtl::Variant::MakeNull());
  };
  link_.OnUpdateData = [this](db::TFieldDataLink*) {
    if (db::TField* f = link_.Field()) f->SetValue(EditValue());
  };
}

void TcxDBCurrencyEdit::SetEditValue(const rtl::Variant& v) {
  const bool editing = link_.EditField();
  TcxCustomCurrencyEdit::SetEditValue(v);
  if (editing) link_.Modified();
}

void TcxDBCurrencyEdit::DoExit() {
  WriteOrStay(this, [this] {
    PostEditValue();
    link_.UpdateRecord();
  });
  TcxControl::DoExit();
}

TcxDBCheckBox::TcxDBCheckBox(rtl::TComponent* AOwner) : TcxCustomCheckBox(AOwner) {
  link_.OnDataChange = [this](db::TFieldDataLink*) {
    db::TField* f = link_.Field();
    ShowChecked(f != nullptr && SameVariant(f->Value(), ValueChecked));
  };
  link_.OnUpdateData = [this](db::TFieldDataLink*) {
    if (db::TField* f = link_.Field()) f->SetValue(Checked() ? ValueChecked : ValueUnchecked);
  };
}

void TcxDBCheckBox::SetChecked(bool v) {
  const bool editing = link_.EditField();
  TcxCustomCheckBox::SetChecked(v);
  if (editing) link_.Modified();
}

void TcxDBCheckBox::DoExit() {
  WriteOrStay(this, [this] { link_.UpdateRecord(); });
  TcxCustomCheckBox::DoExit();
}

TcxDBRadioGroup::TcxDBRadioGroup(rtl::TComponent* AOwner) : TcxCustomRadioGroup(AOwner) {
  link_.OnDataChange = [this](db::TFieldDataLink*) { DataChange(); };
  link_.OnUpdateData = [this](db::TFieldDataLink*) {
    if (db::TField* f = link_.Field()) f->SetValue(EditValue());
  };
}

void TcxDBRadioGroup::DataChange() {
  db::TField* f = link_.Field();
  int index = -1;
  if (f != nullptr) {
    for (size_t i = 0; i < Items().size() && index < 0; ++i)
      if (SameVariant(Items()[i].Value, f->Value())) index = static_cast<int>(i);
  }
  ShowItemIndex(index);
}

void TcxDBRadioGroup::SetItemIndex(int index) {
  const bool editing = link_.EditField();
  TcxCustomRadioGroup::SetItemIndex(index);
  if (editing) link_.Modified();
}

void TcxDBRadioGroup::DoExit() {
  WriteOrStay(this, [this] { link_.UpdateRecord(); });
  TcxCustomRadioGroup::DoExit();
}

}  // namespace ui
