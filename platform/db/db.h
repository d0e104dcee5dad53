// Datasets, fields, parameters and data sources, in the manner of Delphi's DB
// unit as the BDE drives it. TQuery, TDatabase and TUpdateSQL are in
// dbtables.h.
//
// Data-aware controls observe a dataset through a TDataSource: they derive
// from TDataLink (or hold a TFieldDataLink) and attach it to the source. See
// "Observing a dataset" below.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/session.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/variant.h"

namespace db {

class TDataSet;
class TDataSource;
class TDataLink;
class TField;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
enum TUpdateKind { ukModify, ukInsert, ukDelete };
enum TUpdateAction { uaFail, uaAbort, uaSkip, uaRetry, uaApplied };
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
// What a dataset tells its data sources (and they their links).
enum TDataEvent {
  deFieldChange,
  deRecordChange,
  deDataSetChange,
  deDataSetScroll,
  deLayoutChange,
  deUpdateRecord,
  deUpdateState,
  deCheckBrowseMode
};

enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;

// Raises EDatabaseError; with a named component the message is prefixed by
// "Name: ", as the BDE does.
[[noreturn]] void DatabaseError(const std::string& message, const rtl::TComponent* component = nullptr);

using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;
using TFieldNotifyEvent = std::function<void(TField* Sender)>;
using TUpdateRecordEvent =
    std::function<void(TDataSet* DataSet, TUpdateKind UpdateKind, TUpdateAction& UpdateAction)>;
using TUpdateErrorEvent = std::function<void(TDataSet* DataSet, EDatabaseError& E, TUpdateKind UpdateKind,
                                             TUpdateAction& UpdateAction)>;
using TDataChangeEvent = std::function<void(rtl::TObject* Sender, TField* Field)>;

// ---- Fields -----------------------------------------------------------------
// A column of an open dataset. Fields are made when the dataset opens (their
// class follows the column type) and are gone when it closes: never keep a
// TField* across a close. (Reopened with the same columns, a dataset makes
// its fields anew where the last ones were, as they are at their making.)
// Values read from the current record, or from the edit buffer in edit and
// insert state.
class TField : public rtl::TObject {
 public:
  TField(TDataSet* dataSet, std::string fieldName, TFieldType dataType, int size);
  RTL_CLASSNAME(TField)

  TDataSet* DataSet() const { return dataSet_; }
  const std::string& FieldName() const { return fieldName_; }
  TFieldType DataType() const { return dataType_; }
  int Size() const { return size_; }  // characters of a string field; 0 otherwise
  int Index() const { return index_; }  // position in the dataset's Fields, from 0
  int FieldNo() const { return index_ + 1; }

  // Value access. Reading gives Null on an empty dataset. Writing needs edit
  // or insert state ("Dataset not in edit or insert mode" otherwise), runs
  // OnValidate (which may raise to refuse the value), stores the value, marks
  // the record modified and runs OnChange, then tells the data sources.
  rtl::Variant Value() const;
  void SetValue(const rtl::Variant& v);
  rtl::Variant OldValue() const;  // as read from the database; Null for a new record
  rtl::Variant NewValue() const { return Value(); }
  bool IsNull() const;
  void Clear() { SetValue(rtl::Null); }

  virtual std::string AsString() const;
  virtual void SetAsString(std::string_view s);
  virtual double AsFloat() const;
  virtual void SetAsFloat(double v);
  virtual int64_t AsInteger() const;
  virtual void SetAsInteger(int64_t v);
  virtual bool AsBoolean() const;
  virtual void SetAsBoolean(bool v);
  virtual rtl::TDateTime AsDateTime() const;
  virtual void SetAsDateTime(rtl::TDateTime v);

  // The text a control shows: DisplayFormat applied where the class has one.
  virtual std::string DisplayText() const { return AsString(); }
  // The text a control edits (no display format); SetText is what a control
  // writes back (same as SetAsString).
  virtual std::string Text() const { return AsString(); }
  void SetText(std::string_view s) { SetAsString(s); }

  const std::string& DisplayLabel() const { return displayLabel_.empty() ? fieldName_ : displayLabel_; }
  void SetDisplayLabel(std::string s) { displayLabel_ = std::move(s); }
  const std::string& DisplayName() const { return DisplayLabel(); }

  // Plain properties a control reads; the data layer enforces ReadOnly
  // ("Field 'X' cannot be modified") and Required at Post ("Field 'X' must
  // have a value"); EditMask is applied by the controls.
  std::string EditMask;
  bool Required = false;
  bool ReadOnly = false;
  bool Visible = true;
  TAlignment Alignment = taLeftJustify;

  TFieldNotifyEvent OnValidate;
  TFieldNotifyEvent OnChange;

  bool CanModify() const;

 protected:
  // Converts a value written through SetValue to what the field stores.
  virtual rtl::Variant Coerce(const rtl::Variant& v) const { return v; }
  void Store(const rtl::Variant& v);
  const rtl::Variant& Current() const;

 private:
  friend class TDataSet;
  TDataSet* dataSet_;
  std::string fieldName_;
  TFieldType dataType_;
  int size_;
  int index_ = 0;
  bool asciiName_;  // the name has no byte above 127
  std::string displayLabel_;
  const rtl::Variant* proposed_ = nullptr;  // the new value while OnValidate runs
};

class TStringField : public TField {
 public:
  TStringField(TDataSet* ds, std::string name, int size) : TField(ds, std::move(name), TFieldType::ftString, size) {}
  RTL_CLASSNAME(TStringField)
  // An empty text is Null (the database knows no empty string); longer texts
  // are cut to Size characters.
  void SetAsString(std::string_view s) override;

 protected:
  rtl::Variant Coerce(const rtl::Variant& v) const override;
};

class TNumericField : public TField {
 public:
  using TField::TField;
  RTL_CLASSNAME(TNumericField)
  std::string DisplayFormat;  // FormatFloat mask; empty: the shortest text
  std::string EditFormat;
};

// Every NUMBER column (the BDE runs with integers and BCD off).
class TFloatField : public TNumericField {
 public:
  TFloatField(TDataSet* ds, std::string name) : TNumericField(ds, std::move(name), TFieldType::ftFloat, 0) {
    Alignment = taRightJustify;
  }
  RTL_CLASSNAME(TFloatField)
  std::string AsString() const override;
  void SetAsString(std::string_view s) override;  // "" is Null; pt-BR number text
  std::string DisplayText() const override;
  std::string Text() const override;

 protected:
  rtl::Variant Coerce(const rtl::Variant& v) const override;
};

// DATE columns: date and time of day.
class TDateTimeField : public TField {
 public:
  TDateTimeField(TDataSet* ds, std::string name) : TField(ds, std::move(name), TFieldType::ftDateTime, 0) {}
  RTL_CLASSNAME(TDateTimeField)
  std::string DisplayFormat;  // FormatDateTime mask; empty: dd/mm/yyyy, with the time when it is not 0
  std::string AsString() const override;
  void SetAsString(std::string_view s) override;  // "" is Null
  std::string DisplayText() const override;

 protected:
  rtl::Variant Coerce(const rtl::Variant& v) const override;
};

// BLOB columns: the bytes travel in a string.
class TBlobField : public TField {
 public:
  TBlobField(TDataSet* ds, std::string name, TFieldType type = TFieldType::ftBlob) : TField(ds, std::move(name), type, 0) {}
  RTL_CLASSNAME(TBlobField)
  std::string DisplayText() const override;  // "(BLOB)", "(blob)" when Null
  int BlobSize() const;
  // Set since the record entered edit or insert state.
  bool Modified() const { return modified_; }
  void LoadFromString(std::string_view bytes) { SetAsString(bytes); }
  void LoadFromFile(const std::string& path);   // EInOutError when unreadable
  void SaveToFile(const std::string& path) const;
  void SetAsString(std::string_view s) override;

 protected:
  rtl::Variant Coerce(const rtl::Variant& v) const override;

 private:
  friend class TDataSet;
  bool modified_ = false;
};

// CLOB / LONG columns.
class TMemoField : public TBlobField {
 public:
  TMemoField(TDataSet* ds, std::string name) : TBlobField(ds, std::move(name), TFieldType::ftMemo) {}
  RTL_CLASSNAME(TMemoField)
  std::string DisplayText() const override;  // "(MEMO)", "(memo)" when Null
};

// ---- Parameters ---------------------------------------------------------------
class TParam : public rtl::TObject {
 public:
  TParam() = default;
  TParam(std::string name, TFieldType type, TParamType paramType)
      : name_(std::move(name)), dataType_(type), paramType_(paramType) {}
  RTL_CLASSNAME(TParam)

  const std::string& Name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  TFieldType DataType() const { return dataType_; }
  void SetDataType(TFieldType t) { dataType_ = t; }
  TParamType ParamType() const { return paramType_; }
  void SetParamType(TParamType t) { paramType_ = t; }
  // Set once a value (Null included) was given.
  bool Bound() const { return bound_; }
  void SetBound(bool b) { bound_ = b; }

  const rtl::Variant& Value() const { return value_; }
  // A parameter without a type takes the type of the value.
  void SetValue(const rtl::Variant& v);
  bool IsNull() const { return value_.IsNull() || value_.IsEmpty(); }
  void Clear();  // Null, type kept

  // Each setter gives the parameter its type.
  std::string AsString() const { return rtl::VarToStr(value_); }
  void SetAsString(std::string_view s) { Set(TFieldType::ftString, rtl::Variant(s)); }
  double AsFloat() const { return rtl::VarToFloat(value_); }
  void SetAsFloat(double v) { Set(TFieldType::ftFloat, v); }
  int64_t AsInteger() const { return rtl::VarToInt(value_); }
  void SetAsInteger(int64_t v) { Set(TFieldType::ftInteger, static_cast<long long>(v)); }
  bool AsBoolean() const { return value_.AsBoolean(); }
  void SetAsBoolean(bool v) { Set(TFieldType::ftBoolean, v); }
  rtl::TDateTime AsDate() const { return rtl::VarToDateTime(value_); }
  void SetAsDate(rtl::TDateTime v) { Set(TFieldType::ftDate, v); }
  rtl::TDateTime AsDateTime() const { return rtl::VarToDateTime(value_); }
  void SetAsDateTime(rtl::TDateTime v) { Set(TFieldType::ftDateTime, v); }
  std::string AsMemo() const { return AsString(); }
  void SetAsMemo(std::string_view s) { Set(TFieldType::ftMemo, rtl::Variant(s)); }
  std::string AsBlob() const { return AsString(); }
  void SetAsBlob(std::string_view bytes) { Set(TFieldType::ftBlob, rtl::Variant(bytes)); }

  void Assign(const TParam& other);  // name, types, value, bound
  void AssignField(const TField* field);  // the field's type and value (and name)
  void AssignFieldValue(const TField* field, const rtl::Variant& value);  // type from field, given value

 private:
  void Set(TFieldType t, const rtl::Variant& v);
  std::string name_;
  TFieldType dataType_ = TFieldType::ftUnknown;
  TParamType paramType_ = ptUnknown;
  rtl::Variant value_;
  bool bound_ = false;
};

class TParams : public rtl::TObject {
 public:
  TParams() = default;
  TParams(const TParams&) = delete;
  TParams& operator=(const TParams&) = delete;
  RTL_CLASSNAME(TParams)

  int Count() const { return static_cast<int>(items_.size()); }
  TParam* Items(int index) const;  // EListError outside 0..Count-1
  TParam* operator[](int index) const { return Items(index); }
  TParam* FindParam(std::string_view name) const;  // case-insensitive
  TParam* ParamByName(std::string_view name) const;  // EDatabaseError "Parameter 'X' not found"
  TParam* CreateParam(TFieldType type, std::string_view name, TParamType paramType);
  void RemoveParam(TParam* p);
  void Clear() { items_.clear(); }
  void Assign(const TParams& other);
  // Copies value, type and bound state of every parameter of `other` that has
  // a namesake here.
  void AssignValues(const TParams& other);

 private:
  std::vector<std::unique_ptr<TParam>> items_;
};

// ---- Bookmarks ------------------------------------------------------------------
// A remembered record. Within one open period it finds the same record even
// after rows were added or removed around it; after the dataset was closed
// and opened again it finds the record at the same position (the last one
// when the dataset got shorter).
struct TBookmark {
  uint64_t record = 0;
  uint64_t generation = 0;
  int recNo = 0;
  bool Assigned() const { return recNo > 0; }
};

// ---- Update objects -----------------------------------------------------------------
// What writes the cached changes of a dataset (TUpdateSQL).
class TDataSetUpdateObject : public rtl::TComponent {
 public:
  using rtl::TComponent::TComponent;
  RTL_CLASSNAME(TDataSetUpdateObject)
  virtual TDataSet* DataSet() const = 0;
  virtual void SetDataSet(TDataSet* ds) = 0;
  virtual void Apply(TUpdateKind kind) = 0;
};

// ---- Datasets -----------------------------------------------------------------------
// Rows in memory with a cursor, edit states, events and cached updates, as
// the BDE's datasets: a derived class (TQuery) fills the rows when it opens.
//
// Cached updates: with CachedUpdates on and an update object (or an
// OnUpdateRecord handler) the dataset can be edited; Post and Delete keep the
// change in the dataset. ApplyUpdates writes every change not written yet,
// in the order the records were first changed, through OnUpdateRecord or the
// update object; a failing record goes to OnUpdateError, and the apply stops
// by raising. The cache stays (UpdatesPending) until CommitUpdates; a
// written change is not written again unless the record changes again or the
// database transaction it was written in rolls back. CancelUpdates puts
// every record back as read.
class TDataSet : public rtl::TComponent {
 public:
  explicit TDataSet(rtl::TComponent* AOwner = nullptr);
  ~TDataSet() override;
  RTL_CLASSNAME(TDataSet)

  // ---- Opening
  bool Active() const { return state_ != dsInactive; }
  void SetActive(bool active);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return state_; }

  // ---- Navigation
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  // A query reads its rows as they are needed: moving, Locate and
  // ReadRecord read as far as they go; RecordCount, Last and Append read
  // every row first.
  bool IsEmpty() const;
  int RecordCount() const;
  // Whether record recNo (1-based) is there, reading rows up to it when
  // they are not read yet.
  bool HasRecord(int recNo) const;
  // Every row is read (RecordCount reads nothing more); the records read
  // so far.
  bool AllRead() const { return !more_; }
  int ReadCount() const;
  int RecNo() const;  // 1-based; -1 in insert state or on an empty dataset
  void SetRecNo(int recNo);
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  int MoveBy(int distance);  // the distance moved
  // Finds the first record whose fields (names separated by ';') hold the
  // values; with loPartialKey a string field matches by prefix, with
  // loCaseInsensitive string fields ignore letter case. Moves there and gives
  // true, or stays and gives false.
  bool Locate(std::string_view keyFields, const rtl::Variant& keyValue, TLocateOptions options = 0);
  bool Locate(std::string_view keyFields, const std::vector<rtl::Variant>& keyValues, TLocateOptions options = 0);
  TBookmark GetBookmark() const;
  TBookmark Bookmark() const { return GetBookmark(); }
  void GotoBookmark(const TBookmark& bookmark);
  void SetBookmark(const TBookmark& bookmark) { GotoBookmark(bookmark); }
  void FreeBookmark(TBookmark& bookmark) const { bookmark = TBookmark{}; }
  bool BookmarkValid(const TBookmark& bookmark) const;

  // ---- Editing
  bool CanModify() const;
  void Edit();    // on an empty dataset: Insert
  void Insert();  // before the current record
  void Append();  // after the last record
  void Post();
  void Cancel();
  void Delete();
  // Leaves edit or insert state: posts when modified, else cancels.
  void CheckBrowseMode();
  // Asks the controls to write their pending text into the fields.
  void UpdateRecord();
  bool Modified() const { return modified_; }

  // ---- Fields
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField* Fields(int index) const;  // EListError outside the range
  TField* FindField(std::string_view name) const;  // case-insensitive; null when absent
  TField* FieldByName(std::string_view name) const;  // EDatabaseError "Field 'X' not found"
  rtl::Variant FieldValues(std::string_view name) const { return FieldByName(name)->Value(); }
  void SetFieldValues(std::string_view name, const rtl::Variant& v) { FieldByName(name)->SetValue(v); }
  void GetFieldNames(rtl::TStringList& list) const;

  // Runs `fn` with the fields reading the record at `recNo` (1-based) instead
  // of the current one: the cursor does not move and no event fires (grids
  // use it to draw rows).
  void ReadRecord(int recNo, const std::function<void()>& fn);

  // ---- Cached updates
  bool CachedUpdates() const { return cachedUpdates_; }
  void SetCachedUpdates(bool on);  // refused while updates are pending
  TDataSetUpdateObject* UpdateObject() const { return updateObject_; }
  void SetUpdateObject(TDataSetUpdateObject* obj);
  bool UpdatesPending() const;
  TUpdateStatus UpdateStatus() const;  // of the current record
  void ApplyUpdates();  // posts a pending edit first
  void CommitUpdates();
  void CancelUpdates();
  void RevertRecord();
  // Puts `values` (one per field, in field order) into the current record as
  // the database holds it now: the record's own cached change, if any, is
  // dropped, the other records' stay as they are; the controls show the new
  // values. Refused in edit or insert state and on an empty dataset.
  void RefreshRecord(const std::vector<rtl::Variant>& values);
  // The record being written (inside ApplyUpdates), else the current one,
  // against the values the database holds now for some of its fields. True
  // when each field still holds the value it was read with (Null and ""
  // alike). Otherwise the record takes the database's values as the ones it
  // was read with, a field the user has not changed (also in the edit
  // buffer) shows them, the user's own changes stay, and the result is false.
  bool ReconcileRecord(const std::vector<std::pair<TField*, rtl::Variant>>& current);

  // ---- Controls
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }

  // ---- Events
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent OnNewRecord;
  TUpdateRecordEvent OnUpdateRecord;
  TUpdateErrorEvent OnUpdateError;

 protected:
  struct Column {
    std::string name;
    TFieldType type = TFieldType::ftString;
    int size = 0;
  };
  // Derived classes: fill `columns` and `rows` (one Variant per column).
  virtual void InternalOpen(std::vector<Column>& columns, std::vector<std::vector<rtl::Variant>>& rows) = 0;
  virtual void InternalClose() {}
  // Derived classes that read rows as they are needed: whether rows are left
  // after InternalOpen, and the next ones (`all`: every row is wanted, take
  // a big step); false once none is left.
  virtual bool InternalMoreRows() const { return false; }
  virtual bool InternalFetch(std::vector<std::vector<rtl::Variant>>& /*rows*/, bool /*all*/) { return false; }
  // Transaction hooks (TDatabase calls them on its open datasets): whether a
  // write now belongs to a transaction that may still roll back, and the
  // serial number of that transaction.
  virtual uint64_t TransactionSerial() const { return 0; }
  // The transaction whose periods have serials from `serial` on ended.
  void TransactionEnded(uint64_t serial, bool committed);
  // The savepoint whose periods have serials from `serial` on was rolled
  // back to, or released into the enclosing period `into`.
  void SavepointEnded(uint64_t serial, bool rolledBack, uint64_t into);
  // Closes without events; destructors of derived classes call it first.
  void CloseForDestroy();

  void DataEvent(TDataEvent event, TField* field = nullptr, int info = 0);

 private:
  friend class TField;
  friend class TDataSource;
  friend class TDatabase;
  struct Record;
  struct PeekGuard;

  void OpenCursor();
  void MakeFields(const std::vector<Column>& columns);
  void CloseCursor();
  void SetState(TDataSetState s);
  void Fire(const TDataSetNotifyEvent& e) {
    if (e) e(this);
  }
  void CheckActive() const;
  void CheckCanModify() const;
  void BeginInsertAppend();
  void EndInsertAppend();
  void InsertRecord(bool append);
  void RemoveRows(const std::function<bool(Record&)>& drop);
  bool FetchMore(bool all) const;  // false when nothing came
  bool FetchUntil(int index) const;  // reads until rows_[index] is there; false when it never comes
  void FetchAll() const;
  int LastVisible() const;
  int VisibleIndex(int recNo) const;  // rows_ index of the recNo-th visible record, -1
  int NextVisible(int from, int step) const;
  void MoveTo(int index);
  void ApplyRecord(Record& r);
  enum class WritesEnd { Kept, Undone, Merged };
  void WritesEnded(uint64_t from, WritesEnd how, uint64_t into);
  bool AnyPending() const;
  Record* CurrentRecord() const;
  const rtl::Variant& FieldValue(int index) const;
  rtl::Variant FieldOldValue(int index) const;
  void SetFieldValue(TField* field, const rtl::Variant& v);
  bool MatchRecord(const Record& r, const std::vector<TField*>& fields, const std::vector<rtl::Variant>& values,
                   TLocateOptions options) const;

  TDataSetState state_ = dsInactive;
  bool bof_ = true;
  bool eof_ = true;
  bool modified_ = false;
  bool cachedUpdates_ = false;
  int cursor_ = -1;        // index into rows_ of the current record, -1 when none
  int insertAt_ = -1;      // where a new record goes when posted
  int priorCursor_ = -1;   // the current record before Insert/Append
  mutable uint64_t nextRecordId_ = 1;
  mutable bool more_ = false;  // rows are left to read
  uint64_t generation_ = 0;
  uint64_t nextChange_ = 1;
  int disableCount_ = 0;
  TDataSetState disableState_ = dsInactive;
  TDataEvent enableEvent_ = deDataSetChange;
  mutable std::vector<std::unique_ptr<Record>> rows_;  // the rows read so far
  std::vector<rtl::Variant> editBuf_;
  std::vector<std::unique_ptr<TField>> fields_;
  // The fields of the last close, made anew in place when the next open
  // gives the same columns; and the opening's columns and first rows.
  std::vector<std::unique_ptr<TField>> spareFields_;
  std::vector<Column> openColumns_;
  std::vector<std::vector<rtl::Variant>> openRows_;
  std::vector<TDataSource*> dataSources_;
  TDataSetUpdateObject* updateObject_ = nullptr;
  const Record* peek_ = nullptr;  // the record fields read instead of the current one
  bool reconciled_ = false;       // ApplyUpdates: a record was reconciled while written
};

// ---- Observing a dataset ---------------------------------------------------------------
// A data source is what controls attach to: it forwards the dataset's
// notifications to its links and runs its own events.
//   OnStateChange(Sender)      the dataset's state changed (open, close, edit, insert, browse)
//   OnDataChange(Sender, F)    field F changed, or (F null) the record, the rows or the
//                              position changed; also right after the dataset opens
//   OnUpdateData(Sender)       just before a post: controls write their pending text
// A disabled source shows its links a closed dataset.
class TDataSource : public rtl::TComponent {
 public:
  explicit TDataSource(rtl::TComponent* AOwner = nullptr);
  ~TDataSource() override;
  RTL_CLASSNAME(TDataSource)

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* ds);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e);
  // The dataset's state as the links see it (dsInactive when disabled).
  TDataSetState State() const { return state_; }
  bool AutoEdit = true;  // a control's Edit puts a browsing dataset into edit
  void Edit();           // dataset into edit when AutoEdit and browsing

  rtl::TNotifyEvent OnStateChange;
  TDataChangeEvent OnDataChange;
  rtl::TNotifyEvent OnUpdateData;

 private:
  friend class TDataSet;
  friend class TDataLink;
  void DataEvent(TDataEvent event, TField* field, int info);
  void UpdateState();
  void NotifyLinks(TDataEvent event, TField* field, int info);
  TDataSet* dataSet_ = nullptr;
  bool enabled_ = true;
  TDataSetState state_ = dsInactive;
  std::vector<TDataLink*> links_;
};

// The link a control keeps to a data source. Override the notifications
// needed; they run on every change the data source forwards:
//   ActiveChanged()          the dataset opened or closed (fields are new / gone)
//   EditingChanged()         Editing() changed
//   DataSetChanged()         rows or position changed as a whole (open, post, cancel,
//                            delete, insert, first, last, locate); default: RecordChanged(nullptr)
//   DataSetScrolled(n)       the cursor moved n records; default: DataSetChanged()
//   LayoutChanged()          the fields were made anew without the link seeing the dataset
//                            closed (a detail query reopened while its controls were
//                            disabled): drop every TField* kept; default: DataSetChanged()
//   RecordChanged(field)     a field's value changed (null: the whole record)
//   UpdateData()             before a post: write the control's pending text into its field
// A link leaves its data source when it is destroyed.
class TDataLink {
 public:
  TDataLink() = default;
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return dataSource_; }
  void SetDataSource(TDataSource* ds);
  TDataSet* DataSet() const;
  bool Active() const { return active_; }
  bool Editing() const { return editing_; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool r);
  // Puts the dataset into edit (through the source's AutoEdit) unless the
  // link is read-only; true when the dataset is then being edited.
  bool Edit();

 protected:
  virtual void ActiveChanged() {}
  virtual void EditingChanged() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int /*distance*/) { DataSetChanged(); }
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField* /*field*/) {}
  virtual void UpdateData() {}
  virtual void CheckBrowseMode() {}  // the dataset is about to leave the record

 private:
  friend class TDataSource;
  void DataEvent(TDataEvent event, TField* field, int info);
  void UpdateState();
  TDataSource* dataSource_ = nullptr;
  bool active_ = false;
  bool editing_ = false;
  bool readOnly_ = false;
  bool updating_ = false;
};

// The link of a control bound to one field (TDBEdit and its kind). Field()
// is looked up by FieldName each time the dataset opens.
//   OnDataChange     show Field() again (the record or this field changed)
//   OnEditingChange  Editing() changed
//   OnUpdateData     write the control's text into Field() (only after Modified())
//   OnActiveChange   the dataset opened or closed
class TFieldDataLink : public TDataLink {
 public:
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(std::string name);
  TField* Field() const { return field_; }
  bool CanModify() const;  // not read-only, field present and writable, dataset editable
  // The control's text changed: its next UpdateData writes it.
  void Modified() { modified_ = true; }
  bool IsModified() const { return modified_; }
  // Drops the control's pending text (it shows the field again).
  void Reset() { RecordChanged(nullptr); }

  std::function<void(TFieldDataLink* Sender)> OnDataChange;
  std::function<void(TFieldDataLink* Sender)> OnEditingChange;
  std::function<void(TFieldDataLink* Sender)> OnUpdateData;
  std::function<void(TFieldDataLink* Sender)> OnActiveChange;

 protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void LayoutChanged() override;
  void RecordChanged(TField* field) override;
  void UpdateData() override;

 private:
  void UpdateField();
  std::string fieldName_;
  TField* field_ = nullptr;
  bool modified_ = false;
};

}  // namespace db
