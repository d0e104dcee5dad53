/*
 * Holds the rows of an open query in memory, with a cursor, an edit buffer and the changes not yet
 * written to the database. Opening builds fields and records, and later rows are fetched as
 * navigation reaches them. Edit and Insert work in editBuf_, Post moves it into a record and marks
 * the change, and ApplyUpdates writes the marked records; the end of a transaction or savepoint
 * then settles or reopens those writes. The cursor and insert positions are indexes into rows_, so
 * rows are taken out through RemoveRows, which corrects them. DataEvent tells the attached data
 * sources of changes.
 */
#include <algorithm>
#include <iterator>
#include <new>
#include <typeinfo>

#include "platform/db/db.h"
#include "platform/db/names.h"
#include "platform/rtl/sysutils.h"

namespace db {

namespace {

// Static because FieldValue returns it by reference when there is no row to read.
const rtl::Variant& NullValue() {
  static const rtl::Variant v = rtl::Variant::MakeNull();
  return v;
}

bool IsEditState(TDataSetState s) { return s == dsEdit || s == dsInsert; }

// Cuts at semicolons, trims each part and drops empty ones: "A; B;;" gives "A" and "B". The last
// part sets start past the end of the text, which stops the loop.
std::vector<std::string> SplitNames(std::string_view names) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= names.size()) {
    size_t end = names.find(';', start);
    if (end == std::string_view::npos) end = names.size();
    std::string n = rtl::Trim(names.substr(start, end - start));
    if (!n.empty()) out.push_back(std::move(n));
    start = end + 1;
  }
  return out;
}

}  // namespace

// Both paths throw, so callers rely on it not returning and go on without a check of their own.
// The component's name, when it has one, goes before the message.
void DatabaseError(const std::string& message, const rtl::TComponent* component) {
  if (component && !component->Name().empty()) throw EDatabaseError(component->Name() + ": " + message);
  throw EDatabaseError(message);
}

// One row. While a change of it is cached, `orig` holds the values the
// database has for it (empty for a new row); `applied` says the database
// already holds `values`. `bases` are the cache entry as it was before its
// first write in each period of a transaction (the transaction itself and
// its savepoints, oldest first) that may still roll back.
struct TDataSet::Record {
  struct Base {
    // The TransactionSerial under which the write was made. Entries stand in rising order, so the
    // first with a serial at or above a given one begins all that came later.
    uint64_t serial = 0;
    TUpdateStatus status = usUnmodified;
    std::vector<rtl::Variant> orig;
  };
  // Stays with the row while its index shifts through inserts and removals, which is why bookmarks
  // hold it.
  uint64_t id = 0;
  std::vector<rtl::Variant> values;
  std::vector<rtl::Variant> orig;
  TUpdateStatus status = usUnmodified;
  // Taken from nextChange_ when the change begins; ApplyUpdates writes in this order and not in
  // row order.
  uint64_t change = 0;
  bool applied = false;
  std::vector<Base> bases;
  // A deleted row stays in rows_, hidden, so that its delete can still be written or cancelled;
  // counts and navigation pass over it.
  bool Visible() const { return status != usDeleted; }
  // No change pending: the cache entry is as the database holds it.
  void Settle() {
    status = usUnmodified;
    orig.clear();
    applied = false;
    bases.clear();
  }
  // Back to the values the database has; true for a new row, which goes.
  bool Revert() {
    // A new row is not settled here: the caller, RemoveRows, destroys it on true.
    if (status == usInserted) return true;
    if (status != usUnmodified && !orig.empty()) values = std::move(orig);
    Settle();
    return false;
  }
};

// While it lives, FieldValue and FieldOldValue read the given record in place of the current one.
// The former record is put back on exit, also by an exception, so guards can nest.
struct TDataSet::PeekGuard {
  TDataSet* ds;
  const Record* saved;
  PeekGuard(TDataSet* d, const Record* r) : ds(d), saved(d->peek_) { ds->peek_ = r; }
  ~PeekGuard() { ds->peek_ = saved; }
};

TDataSet::TDataSet(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}

TDataSet::~TDataSet() {
  CloseForDestroy();
  for (TDataSource* ds : std::vector<TDataSource*>(dataSources_)) ds->SetDataSet(nullptr);
  if (updateObject_ && updateObject_->DataSet() == this) updateObject_->SetDataSet(nullptr);
}

// Closes without the BeforeClose and AfterClose events. The state turns inactive first, so a
// second call from a base class destructor returns at once.
void TDataSet::CloseForDestroy() {
  if (state_ == dsInactive) return;
  SetState(dsInactive);
  CloseCursor();
}

// ---- Opening --------------------------------------------------------------------

void TDataSet::SetActive(bool active) {
  if (active == Active()) return;
  if (active) {
    Fire(BeforeOpen);
    // The state changes after the cursor is open, so a failure here leaves the data set inactive
    // and AfterOpen unfired.
    OpenCursor();
    SetState(dsBrowse);
    Fire(AfterOpen);
    if (!IsEmpty()) Fire(AfterScroll);
  } else {
    Fire(BeforeClose);
    // Set before the cursor closes, so data sources hear of the closing while rows and fields
    // still exist.
    SetState(dsInactive);
    CloseCursor();
    Fire(AfterClose);
  }
}

void TDataSet::OpenCursor() {
  std::vector<Column>& columns = openColumns_;
  std::vector<std::vector<rtl::Variant>>& rows = openRows_;
  columns.clear();
  rows.clear();
  try {
    InternalOpen(columns, rows);
  } catch (...) {
    rows.clear();
    // Undoes what InternalOpen had done before it failed, such as entering the data set in its
    // database's list.
    InternalClose();
    throw;
  }
  // Marks a new opening. Record ids from an earlier one mean nothing now, so an older bookmark is
  // followed by its row number.
  ++generation_;
  MakeFields(columns);
  rows_.clear();
  rows_.reserve(rows.size());
  const size_t width = fields_.size();
  for (auto& values : rows) {
    auto r = std::make_unique<Record>();
    r->id = nextRecordId_++;
    r->values = std::move(values);
    // Each record gets exactly one value per field, NULL where the row came short, so indexing by
    // a field's index stays in range.
    r->values.resize(width, NullValue());
    rows_.push_back(std::move(r));
  }
  rows.clear();
  more_ = InternalMoreRows();
  // InternalOpen may have given no rows while more are to come; the first must be here before the
  // cursor and the end flags are set.
  FetchUntil(0);
  cursor_ = rows_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = rows_.empty();
  modified_ = false;
}

namespace {

// The field classes, by the column types each stands for.
enum class FieldClass { Float, DateTime, Blob, Memo, String };

FieldClass ClassFor(TFieldType t) {
  switch (t) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftLargeint: return FieldClass::Float;
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: return FieldClass::DateTime;
    case TFieldType::ftBlob:
    case TFieldType::ftGraphic: return FieldClass::Blob;
    case TFieldType::ftMemo: return FieldClass::Memo;
    default: return FieldClass::String;
  }
}

// Makes the field of class F in `slot` anew, in the same place: the field
// `slot` holds must be of class F.
template <class F, class... A>
void MakeAnew(std::unique_ptr<TField>& slot, A&&... args) {
  // The slot lets go before the field is destroyed. If the new constructor throws, the bare memory
  // is freed and the slot stays empty, so the field is not destroyed twice.
  F* p = static_cast<F*>(slot.release());
  p->~F();
  try {
    ::new (static_cast<void*>(p)) F(std::forward<A>(args)...);
  } catch (...) {
    ::operator delete(p);
    throw;
  }
  slot.reset(p);
}

}  // namespace

void TDataSet::MakeFields(const std::vector<Column>& columns) {
  fields_.clear();
  // Reopened with the same columns: the fields of the last close are made
  // anew where they are (no allocation), as new ones would be.
  bool same = spareFields_.size() == columns.size();
  // Names are compared with the columns' own, so a field renamed for a duplicate ("ID_1" for a
  // second "ID") does not match and the whole set is built afresh. Size counts for text fields
  // alone.
  for (size_t i = 0; same && i < columns.size(); ++i) {
    const TField& f = *spareFields_[i];
    const Column& c = columns[i];
    const FieldClass k = ClassFor(c.type);
    same = f.FieldName() == c.name && (k != FieldClass::String || f.Size() == c.size) &&
           typeid(f) == (k == FieldClass::Float      ? typeid(TFloatField)
                         : k == FieldClass::DateTime ? typeid(TDateTimeField)
                         : k == FieldClass::Blob     ? typeid(TBlobField)
                         : k == FieldClass::Memo     ? typeid(TMemoField)
                                                     : typeid(TStringField));
  }
  if (same) {
    fields_ = std::move(spareFields_);
    spareFields_.clear();
    for (size_t i = 0; i < columns.size(); ++i) {
      std::unique_ptr<TField>& slot = fields_[i];
      // Taken out first, because MakeAnew destroys the field that holds it before it builds the
      // new one.
      std::string name = std::move(slot->fieldName_);
      switch (ClassFor(columns[i].type)) {
        case FieldClass::Float: MakeAnew<TFloatField>(slot, this, std::move(name)); break;
        case FieldClass::DateTime: MakeAnew<TDateTimeField>(slot, this, std::move(name)); break;
        case FieldClass::Blob: MakeAnew<TBlobField>(slot, this, std::move(name)); break;
        case FieldClass::Memo: MakeAnew<TMemoField>(slot, this, std::move(name)); break;
        case FieldClass::String: MakeAnew<TStringField>(slot, this, std::move(name), columns[i].size); break;
      }
      slot->index_ = static_cast<int>(i);
    }
    return;
  }
  spareFields_.clear();
  fields_.reserve(columns.size());
  for (const Column& c : columns) {
    std::string name = c.name;
    // Three columns named ID become ID, ID_1 and ID_2: each try is checked against the fields made
    // so far, so FieldByName can tell them apart.
    for (int n = 1; FindField(name); ++n) name = c.name + "_" + std::to_string(n);
    std::unique_ptr<TField> f;
    switch (ClassFor(c.type)) {
      case FieldClass::Float: f = std::make_unique<TFloatField>(this, std::move(name)); break;
      case FieldClass::DateTime: f = std::make_unique<TDateTimeField>(this, std::move(name)); break;
      case FieldClass::Blob: f = std::make_unique<TBlobField>(this, std::move(name)); break;
      case FieldClass::Memo: f = std::make_unique<TMemoField>(this, std::move(name)); break;
      case FieldClass::String: f = std::make_unique<TStringField>(this, std::move(name), c.size); break;
    }
    f->index_ = static_cast<int>(fields_.size());
    fields_.push_back(std::move(f));
  }
}

// Const because plain reads such as IsEmpty trigger it. Rows are added at the end, so indexes
// already held stay right. The result says whether rows came, while more_ says whether to ask
// again; a batch may be empty with more to follow.
bool TDataSet::FetchMore(bool all) const {
  if (!more_) return false;
  std::vector<std::vector<rtl::Variant>> rows;
  more_ = const_cast<TDataSet*>(this)->InternalFetch(rows, all);
  const size_t width = fields_.size();
  for (auto& values : rows) {
    auto r = std::make_unique<Record>();
    r->id = nextRecordId_++;
    r->values = std::move(values);
    r->values.resize(width, NullValue());
    rows_.push_back(std::move(r));
  }
  return !rows.empty();
}

// Fetches until the row at this index is here or the source runs out; false means there is no such
// row.
bool TDataSet::FetchUntil(int index) const {
  while (index >= static_cast<int>(rows_.size()) && more_) FetchMore(false);
  return index < static_cast<int>(rows_.size());
}

void TDataSet::FetchAll() const {
  while (more_) FetchMore(true);
}

void TDataSet::CloseCursor() {
  InternalClose();
  peek_ = nullptr;
  editBuf_.clear();
  rows_.clear();
  // Kept for MakeFields, which reuses their memory when the next opening has the same columns.
  spareFields_ = std::move(fields_);
  fields_.clear();
  cursor_ = -1;
  insertAt_ = priorCursor_ = -1;
  bof_ = eof_ = true;
  modified_ = false;
  more_ = false;
}

void TDataSet::SetState(TDataSetState s) {
  if (state_ == s) return;
  state_ = s;
  // A new state starts unmodified, so CheckBrowseMode cancels an edit in which no value was set
  // instead of posting it.
  modified_ = false;
  DataEvent(deUpdateState);
}

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseError("Cannot perform this operation on a closed dataset", this);
}

// ---- Navigation -------------------------------------------------------------------

int TDataSet::RecordCount() const {
  // Reads the whole result to count it; ReadCount counts the visible rows fetched so far.
  FetchAll();
  return ReadCount();
}

int TDataSet::ReadCount() const {
  int n = 0;
  for (const auto& r : rows_) n += r->Visible();
  return n;
}

bool TDataSet::IsEmpty() const { return NextVisible(-1, 1) < 0; }

bool TDataSet::HasRecord(int recNo) const { return VisibleIndex(recNo) >= 0; }

int TDataSet::RecNo() const {
  // Row numbers start at 1 and count visible rows; a row being inserted has none and gives -1.
  if (state_ == dsInsert || cursor_ < 0) return -1;
  int n = 0;
  for (int i = 0; i <= cursor_; ++i) n += rows_[i]->Visible();
  return n;
}

// Turns a row number into an index in rows_, fetching as it goes. With the second of three rows
// deleted, number 2 is index 2.
int TDataSet::VisibleIndex(int recNo) const {
  if (recNo < 1) return -1;
  for (int i = 0; FetchUntil(i); ++i)
    if (rows_[i]->Visible() && --recNo == 0) return i;
  return -1;
}

// Looks past `from`, not at it: -1 searches from the first row forward, and rows_.size() from the
// last row backward. Going forward fetches more rows when needed; going backward does not.
int TDataSet::NextVisible(int from, int step) const {
  for (int i = from + step; i >= 0; i += step) {
    if (step > 0 ? !FetchUntil(i) : i >= static_cast<int>(rows_.size())) return -1;
    if (rows_[i]->Visible()) return i;
  }
  return -1;
}

int TDataSet::LastVisible() const {
  FetchAll();
  return NextVisible(static_cast<int>(rows_.size()), -1);
}

TDataSet::Record* TDataSet::CurrentRecord() const {
  return cursor_ >= 0 && cursor_ < static_cast<int>(rows_.size()) ? rows_[cursor_].get() : nullptr;
}

void TDataSet::MoveTo(int index) {
  Fire(BeforeScroll);
  cursor_ = index;
  bof_ = eof_ = false;
  DataEvent(deDataSetChange);
  Fire(AfterScroll);
}

void TDataSet::SetRecNo(int recNo) {
  CheckBrowseMode();
  if (IsEmpty()) return;
  // Numbers below 1 go to the first row and those past the end to the last visible one.
  int index = VisibleIndex(std::max(recNo, 1));
  if (index < 0) index = LastVisible();
  if (index != cursor_) MoveTo(index);
}

void TDataSet::First() {
  CheckBrowseMode();
  Fire(BeforeScroll);
  cursor_ = NextVisible(-1, 1);
  bof_ = true;
  eof_ = cursor_ < 0;
  DataEvent(deDataSetChange);
  Fire(AfterScroll);
}

void TDataSet::Last() {
  CheckBrowseMode();
  Fire(BeforeScroll);
  cursor_ = LastVisible();
  eof_ = true;
  bof_ = cursor_ < 0;
  DataEvent(deDataSetChange);
  Fire(AfterScroll);
}

// Returns the signed number of rows moved. On the first of three rows, MoveBy(5) stops on the
// third, sets eof_ and returns 2, while MoveBy(2) lands there with eof_ still false. The flag
// comes from trying to go past the end, not from standing on the last row.
int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  int moved = 0;
  Fire(BeforeScroll);
  if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
    bof_ = eof_ = false;
    const int step = distance > 0 ? 1 : -1;
    while (moved != distance) {
      int n = NextVisible(cursor_, step);
      if (n < 0) {
        (step > 0 ? eof_ : bof_) = true;
        break;
      }
      cursor_ = n;
      moved += step;
    }
    if (moved != 0) DataEvent(deDataSetScroll, nullptr, moved);
  }
  Fire(AfterScroll);
  return moved;
}

bool TDataSet::Locate(std::string_view keyFields, const rtl::Variant& keyValue, TLocateOptions options) {
  return Locate(keyFields, std::vector<rtl::Variant>{keyValue}, options);
}

bool TDataSet::MatchRecord(const Record& r, const std::vector<TField*>& fields,
                           const std::vector<rtl::Variant>& values, TLocateOptions options) const {
  for (size_t i = 0; i < fields.size(); ++i) {
    const TField* f = fields[i];
    const rtl::Variant& have = r.values[f->Index()];
    const rtl::Variant& want = values[i];
    // A wanted NULL matches a row without a value and nothing else; a row without a value matches
    // no other key.
    if (want.IsNull() || want.IsEmpty()) {
      if (!have.IsNull() && !have.IsEmpty()) return false;
      continue;
    }
    if (have.IsNull() || have.IsEmpty()) return false;
    // Text is compared as strings, with the case and prefix options; other fields compare the key
    // after the field has coerced it, and the options do not apply.
    if (f->DataType() == TFieldType::ftString || f->DataType() == TFieldType::ftMemo) {
      std::string a = rtl::VarToStr(have), b = rtl::VarToStr(want);
      if (options & loCaseInsensitive) {
        a = rtl::AnsiUpperCase(a);
        b = rtl::AnsiUpperCase(b);
      }
      if ((options & loPartialKey) ? !rtl::StartsStr(b, a) : a != b) return false;
    } else if (!(have == f->Coerce(want))) {
      return false;
    }
  }
  return true;
}

bool TDataSet::Locate(std::string_view keyFields, const std::vector<rtl::Variant>& keyValues,
                      TLocateOptions options) {
  CheckBrowseMode();
  std::vector<TField*> fields;
  for (const std::string& n : SplitNames(keyFields)) fields.push_back(FieldByName(n));
  if (fields.empty() || fields.size() != keyValues.size())
    DatabaseError("Locate needs one value per key field", this);
  Fire(BeforeScroll);
  // Searches from the first row, whatever the cursor, and fetches no further than the first match.
  // Without a match the cursor and its flags stay as they were.
  for (int i = 0; FetchUntil(i); ++i) {
    if (!rows_[i]->Visible() || !MatchRecord(*rows_[i], fields, keyValues, options)) continue;
    cursor_ = i;
    bof_ = eof_ = false;
    DataEvent(deDataSetChange);
    Fire(AfterScroll);
    return true;
  }
  return false;
}

TBookmark TDataSet::GetBookmark() const {
  const Record* r = state_ == dsInsert ? nullptr : CurrentRecord();
  if (!r) return {};
  return TBookmark{r->id, generation_, RecNo()};
}

bool TDataSet::BookmarkValid(const TBookmark& b) const {
  if (!Active() || !b.Assigned()) return false;
  // Within the same opening the record itself must still be visible; for another opening it is
  // enough that a row with that number exists.
  if (b.generation != generation_) return HasRecord(b.recNo);
  return std::any_of(rows_.begin(), rows_.end(), [&](const auto& r) { return r->id == b.record && r->Visible(); });
}

void TDataSet::GotoBookmark(const TBookmark& b) {
  CheckBrowseMode();
  if (!b.Assigned()) DatabaseError("Record not found", this);
  int target = -1;
  // A bookmark of this opening names a record already fetched, so rows_ is searched without
  // fetching. If the record is hidden or gone, its old row number is tried, then the last visible
  // row.
  if (b.generation == generation_) {
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
      if (rows_[i]->id == b.record && rows_[i]->Visible()) target = i;
  }
  if (target < 0) {
    if (IsEmpty()) return;
    target = VisibleIndex(b.recNo);
    if (target < 0) target = LastVisible();
  }
  MoveTo(target);
}

void TDataSet::ReadRecord(int recNo, const std::function<void()>& fn) {
  // The row being edited is read from editBuf_, so fn sees values not yet posted. While inserting,
  // RecNo() is -1, so -1 reads the new row.
  if (IsEditState(state_) && recNo == RecNo()) {
    fn();
    return;
  }
  int i = VisibleIndex(recNo);
  if (i < 0) DatabaseError("Record not found", this);
  PeekGuard g(this, rows_[i].get());
  fn();
}

// ---- Editing ------------------------------------------------------------------------

bool TDataSet::CanModify() const { return cachedUpdates_ && (updateObject_ || OnUpdateRecord); }

void TDataSet::CheckCanModify() const {
  if (!CanModify()) DatabaseError("Cannot modify a read-only dataset", this);
}

void TDataSet::Edit() {
  CheckActive();
  if (IsEditState(state_)) return;
  if (IsEmpty()) {
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckCanModify();
  Fire(BeforeEdit);
  // A copy: the record keeps its values until Post, so Cancel has just to drop the buffer.
  editBuf_ = CurrentRecord()->values;
  for (auto& f : fields_)
    if (auto* b = dynamic_cast<TBlobField*>(f.get())) b->modified_ = false;
  SetState(dsEdit);
  DataEvent(deRecordChange);
  Fire(AfterEdit);
}

void TDataSet::Insert() { InsertRecord(false); }
void TDataSet::Append() { InsertRecord(true); }

void TDataSet::InsertRecord(bool append) {
  CheckActive();
  CheckBrowseMode();
  CheckCanModify();
  Fire(BeforeInsert);
  Fire(BeforeScroll);
  priorCursor_ = cursor_;
  // An append needs the real end of the result, not the last row fetched so far. A plain insert
  // takes the current row's index: at cursor 2 the new row becomes 2 and the old one 3.
  if (append || cursor_ < 0) FetchAll();
  insertAt_ = append || cursor_ < 0 ? static_cast<int>(rows_.size()) : cursor_;
  editBuf_.assign(fields_.size(), NullValue());
  for (auto& f : fields_)
    if (auto* b = dynamic_cast<TBlobField*>(f.get())) b->modified_ = false;
  bof_ = eof_ = false;
  SetState(dsInsert);
  try {
    Fire(OnNewRecord);
  } catch (...) {
    editBuf_.clear();
    // A failing OnNewRecord ends the insert as a cancel would, back on the row it began from.
    cursor_ = priorCursor_;
    SetState(dsBrowse);
    eof_ = bof_ = cursor_ < 0;
    DataEvent(deDataSetChange);
    throw;
  }
  // Defaults set by OnNewRecord do not count as changes, so leaving the new row untouched discards
  // it.
  modified_ = false;
  DataEvent(deDataSetChange);
  Fire(AfterInsert);
  Fire(AfterScroll);
}

void TDataSet::UpdateRecord() {
  if (!IsEditState(state_)) DatabaseError("Dataset not in edit or insert mode", this);
  DataEvent(deUpdateRecord);
}

void TDataSet::Post() {
  CheckActive();
  UpdateRecord();
  DataEvent(deCheckBrowseMode);
  Fire(BeforePost);
  // Checked before anything is stored, so a missing value leaves the data set editing with its
  // buffer whole.
  for (auto& f : fields_)
    if (f->Required && (editBuf_[f->Index()].IsNull() || editBuf_[f->Index()].IsEmpty()))
      DatabaseError("Field '" + f->DisplayName() + "' must have a value");
  if (state_ == dsEdit) {
    Record& r = *CurrentRecord();
    if (cachedUpdates_) {
      // orig is saved on the first change alone: 1 edited to 2 and then to 3 keeps orig 1, the
      // value in the database. Once 2 has been applied, the next edit saves 2 and takes a new
      // place in the write order. An applied new row thus becomes a modified one, to be updated
      // and not inserted again.
      if (r.status == usUnmodified) {
        r.orig = r.values;
        r.status = usModified;
        r.change = nextChange_++;
      } else if (r.applied) {
        r.orig = r.values;  // what the database holds now
        r.status = usModified;
        r.applied = false;
        r.change = nextChange_++;
      }
    }
    r.values = std::move(editBuf_);
  } else {
    auto r = std::make_unique<Record>();
    r->id = nextRecordId_++;
    r->values = std::move(editBuf_);
    if (cachedUpdates_) {
      r->status = usInserted;
      r->change = nextChange_++;
    }
    int at = std::clamp(insertAt_, 0, static_cast<int>(rows_.size()));
    rows_.insert(rows_.begin() + at, std::move(r));
    cursor_ = at;
  }
  editBuf_.clear();
  SetState(dsBrowse);
  bof_ = eof_ = false;
  DataEvent(deDataSetChange);
  Fire(AfterPost);
}

void TDataSet::Cancel() {
  if (!IsEditState(state_)) return;
  Fire(BeforeCancel);
  // The cursor has to return to the row the insert started from. Outside an edit the method does
  // nothing, so CancelUpdates and RevertRecord can call it freely.
  if (state_ == dsInsert) cursor_ = priorCursor_;
  editBuf_.clear();
  SetState(dsBrowse);
  bof_ = eof_ = cursor_ < 0;
  DataEvent(deDataSetChange);
  Fire(AfterCancel);
}

void TDataSet::Delete() {
  CheckActive();
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  if (IsEmpty()) DatabaseError("Cannot perform this operation on an empty dataset", this);
  CheckCanModify();
  DataEvent(deCheckBrowseMode);
  Fire(BeforeDelete);
  Fire(BeforeScroll);
  Record* current = CurrentRecord();
  RemoveRows([&](Record& r) {
    if (&r != current) return false;
    // A new row the database does not hold goes at once, as there is nothing to delete there.
    // Others stay hidden, with orig holding the database's values; a change not yet applied keeps
    // the orig and order it already had.
    if (r.status == usInserted && !r.applied) return true;
    if (r.status == usUnmodified || r.applied) {  // the database holds `values`
      r.orig = r.values;
      r.applied = false;
      r.change = nextChange_++;
    }
    r.status = usDeleted;
    return false;
  });
  // True when the row was hidden and not removed; for a removed row, RemoveRows has already placed
  // the cursor.
  if (CurrentRecord() == current) {  // hidden now: move on
    int next = NextVisible(cursor_, 1);
    cursor_ = next >= 0 ? next : NextVisible(cursor_, -1);
  }
  editBuf_.clear();
  SetState(dsBrowse);
  bof_ = eof_ = cursor_ < 0;
  DataEvent(deDataSetChange);
  Fire(AfterDelete);
  Fire(AfterScroll);
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode);
  if (IsEditState(state_)) {
    // Lets controls hand over what they hold before modified_ is read, since that may itself set
    // it. A modified row is then posted and an untouched one cancelled.
    UpdateRecord();
    if (modified_)
      Post();
    else
      Cancel();
  }
}

// ---- Fields ---------------------------------------------------------------------------

TField* TDataSet::Fields(int index) const {
  if (index < 0 || index >= FieldCount()) throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  return fields_[index].get();
}

TField* TDataSet::FindField(std::string_view name) const {
  if (names_detail::IsAscii(name)) {
    for (const auto& f : fields_)
      if (f->asciiName_ ? SameAsciiName(f->FieldName(), name) : SameName(f->FieldName(), name)) return f.get();
    return nullptr;
  }
  for (const auto& f : fields_)
    if (SameName(f->FieldName(), name)) return f.get();
  return nullptr;
}

TField* TDataSet::FieldByName(std::string_view name) const {
  TField* f = FindField(name);
  if (!f) DatabaseError("Field '" + std::string(name) + "' not found", this);
  return f;
}

void TDataSet::GetFieldNames(rtl::TStringList& list) const {
  list.Clear();
  for (const auto& f : fields_) list.Add(f->FieldName());
}

const rtl::Variant& TDataSet::FieldValue(int index) const {
  // A record being peeked at comes first, then the edit buffer, then the current row. The result
  // is a reference into one of them, good until that storage changes.
  if (peek_) return peek_->values[index];
  if (IsEditState(state_)) return editBuf_[index];
  if (const Record* r = CurrentRecord()) return r->values[index];
  return NullValue();
}

rtl::Variant TDataSet::FieldOldValue(int index) const {
  const Record* r = peek_ ? peek_ : (state_ == dsInsert ? nullptr : CurrentRecord());
  if (!r) return NullValue();
  // A new row has no old value until it has been applied; from then on its values are what the
  // database holds. Other rows give orig while one is kept.
  if (r->status == usInserted) return r->applied ? r->values[index] : NullValue();
  return r->orig.empty() ? r->values[index] : r->orig[index];
}

void TDataSet::SetFieldValue(TField* field, const rtl::Variant& v) {
  // Refused while another record is peeked at, because the value would land in the edit buffer of
  // the current row.
  if (!IsEditState(state_) || peek_) DatabaseError("Dataset not in edit or insert mode", this);
  if (field->ReadOnly) DatabaseError("Field '" + field->DisplayName() + "' cannot be modified");
  if (field->OnValidate) {
    // Lets the handler see the new value before it is stored. An exception from it leaves the
    // buffer unchanged, and the pointer is cleared on both ways out because v belongs to the
    // caller.
    field->proposed_ = &v;
    try {
      field->OnValidate(field);
    } catch (...) {
      field->proposed_ = nullptr;
      throw;
    }
    field->proposed_ = nullptr;
  }
  editBuf_[field->Index()] = v;
  modified_ = true;
  if (auto* b = dynamic_cast<TBlobField*>(field)) b->modified_ = true;
  if (field->OnChange) field->OnChange(field);
  DataEvent(deFieldChange, field);
}

// ---- Cached updates ---------------------------------------------------------------------

void TDataSet::SetCachedUpdates(bool on) {
  if (on == cachedUpdates_) return;
  if (AnyPending()) DatabaseError("Cached updates are pending", this);
  cachedUpdates_ = on;
}

void TDataSet::SetUpdateObject(TDataSetUpdateObject* obj) {
  if (obj == updateObject_) return;
  TDataSetUpdateObject* old = updateObject_;
  // Set before either object is told, so a call back into this method with the same object returns
  // at the first check.
  updateObject_ = obj;
  if (old && old->DataSet() == this) old->SetDataSet(nullptr);
  if (obj && obj->DataSet() != this) obj->SetDataSet(this);
}

bool TDataSet::AnyPending() const {
  // Applied rows still count, since their status stays until CommitUpdates settles them.
  return std::any_of(rows_.begin(), rows_.end(), [](const auto& r) { return r->status != usUnmodified; });
}

bool TDataSet::UpdatesPending() const { return Active() && AnyPending(); }

TUpdateStatus TDataSet::UpdateStatus() const {
  if (state_ == dsInsert) return usInserted;
  const Record* r = CurrentRecord();
  return r ? r->status : usUnmodified;
}

void TDataSet::ApplyUpdates() {
  CheckActive();
  if (!cachedUpdates_) DatabaseError("Not in cached update mode", this);
  if (state_ != dsBrowse) Post();
  std::vector<Record*> todo;
  for (auto& r : rows_)
    if (r->status != usUnmodified && !r->applied) todo.push_back(r.get());
  // Writes follow the order in which the changes began, since a later one may depend on an earlier
  // one, such as a key deleted in one row and then used in another.
  std::stable_sort(todo.begin(), todo.end(), [](const Record* a, const Record* b) { return a->change < b->change; });
  reconciled_ = false;
  try {
    // The first failure stops the run. Records written before it keep their applied mark, so the
    // next call passes over them.
    for (Record* r : todo) ApplyRecord(*r);
  } catch (...) {
    if (reconciled_) DataEvent(deDataSetChange);  // the controls show the record as reconciled
    reconciled_ = false;
    throw;
  }
}

void TDataSet::ApplyRecord(Record& r) {
  const TUpdateKind kind = r.status == usInserted ? ukInsert : r.status == usDeleted ? ukDelete : ukModify;
  PeekGuard guard(this, &r);
  for (;;) {
    // Set anew for each try, so a handler that chooses nothing makes the update fail.
    TUpdateAction action = uaFail;
    try {
      if (OnUpdateRecord) {
        OnUpdateRecord(this, kind, action);
      } else if (updateObject_) {
        updateObject_->Apply(kind);
        action = uaApplied;
      } else {
        DatabaseError("No update object", this);
      }
    } catch (EDatabaseError& e) {
      if (!OnUpdateError) throw;
      action = uaFail;
      OnUpdateError(this, e, kind, action);
      if (action == uaFail) throw;
    }
    switch (action) {
      case uaApplied: {
        const uint64_t serial = TransactionSerial();
        if (serial == 0) {
          r.bases.clear();
        } else if (r.bases.empty() || r.bases.back().serial != serial) {
          r.bases.push_back(Record::Base{serial, r.status, r.orig});
        }
        r.applied = true;
        return;
      }
      case uaSkip:
        // The record stays pending and is tried again by the next ApplyUpdates.
        return;
      case uaRetry:
        continue;
      case uaAbort:
        rtl::Abort();
      case uaFail:
        DatabaseError("Update failed", this);
    }
  }
}

void TDataSet::TransactionEnded(uint64_t serial, bool committed) {
  WritesEnded(serial, committed ? WritesEnd::Kept : WritesEnd::Undone, 0);
}

void TDataSet::SavepointEnded(uint64_t serial, bool rolledBack, uint64_t into) {
  WritesEnded(serial, rolledBack ? WritesEnd::Undone : WritesEnd::Merged, into);
}

void TDataSet::WritesEnded(uint64_t from, WritesEnd how, uint64_t into) {
  RemoveRows([&](Record& r) {
    // Finds the oldest base of the ended period; it and those after it are all covered, as serials
    // rise along the list. A record without one was not written in that time and stays as it is.
    auto first = std::find_if(r.bases.begin(), r.bases.end(), [&](const Record::Base& b) { return b.serial >= from; });
    if (first == r.bases.end()) return false;
    if (how == WritesEnd::Kept) {
      r.bases.erase(first, r.bases.end());
      return false;
    }
    if (how == WritesEnd::Merged) {
      // The writes now belong to the enclosing period, whose own base (when
      // the record has one) is the older state.
      if (first != r.bases.begin() && std::prev(first)->serial == into) {
        r.bases.erase(first, r.bases.end());
      } else {
        // The record had no write in the enclosing period, so the base takes its serial: released
        // from 6 into 5, it is still found when transaction 5 is rolled back.
        first->serial = into;
        r.bases.erase(std::next(first), r.bases.end());
      }
      return false;
    }
    // Undone: the change must be written again, as it was cached before.
    Record::Base base = std::move(*first);
    r.bases.erase(first, r.bases.end());
    r.applied = false;
    // The undone insert leaves the database without the row, and it has been deleted here since,
    // so nothing remains to write. Another row deleted since stays deleted, with the older orig.
    if (r.status == usDeleted && base.status == usInserted) return true;
    if (r.status != usDeleted) r.status = base.status;
    r.orig = std::move(base.orig);
    return false;
  });
}

// Calls drop once for each row, in order; drop may also change the record it is given, and callers
// use this to visit every row. Kept rows keep their order, and an index moves down by the rows
// dropped before it: with row 1 dropped, cursor 3 becomes 2.
void TDataSet::RemoveRows(const std::function<bool(Record&)>& drop) {
  std::vector<std::unique_ptr<Record>> kept;
  kept.reserve(rows_.size());
  auto remap = [&](int oldIndex, size_t keptBefore) { return oldIndex < 0 ? oldIndex : static_cast<int>(keptBefore); };
  int cursor = -1, prior = priorCursor_, insertAt = insertAt_;
  bool cursorKept = false;
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
    if (i == cursor_) cursor = static_cast<int>(kept.size());
    if (i == priorCursor_) prior = remap(i, kept.size());
    if (i == insertAt_) insertAt = remap(i, kept.size());
    if (drop(*rows_[i])) continue;
    if (i == cursor_) cursorKept = true;
    kept.push_back(std::move(rows_[i]));
  }
  // An insert position at the end matches no row in the loop, so it is moved to the new end here.
  if (insertAt_ >= static_cast<int>(rows_.size())) insertAt = static_cast<int>(kept.size());
  rows_ = std::move(kept);
  priorCursor_ = std::min(prior, static_cast<int>(rows_.size()) - 1);
  insertAt_ = insertAt;
  if (cursor_ < 0) return;
  if (cursorKept) {
    cursor_ = cursor;
    return;
  }
  // The current record went: the next visible one, else the one before.
  cursor_ = cursor < static_cast<int>(rows_.size()) && rows_[cursor]->Visible() ? cursor : NextVisible(cursor, 1);
  if (cursor_ < 0) cursor_ = NextVisible(cursor, -1);
}

void TDataSet::CommitUpdates() {
  CheckActive();
  // Settling drops the bases as well, so a rollback after this call can no longer make these
  // changes pending again. It belongs after the database commit.
  RemoveRows([](Record& r) {
    if (r.status == usDeleted) return true;
    r.Settle();
    return false;
  });
}

void TDataSet::CancelUpdates() {
  CheckActive();
  // Ends an open edit first, so that no edit buffer is left for a row about to be removed.
  Cancel();
  RemoveRows([](Record& r) { return r.Revert(); });
  bof_ = eof_ = cursor_ < 0;
  DataEvent(deDataSetChange);
}

void TDataSet::RevertRecord() {
  CheckActive();
  Cancel();
  Record* current = CurrentRecord();
  if (!current || current->status == usUnmodified) return;
  // The test on the address comes first, so Revert runs on the current record and on no other.
  RemoveRows([current](Record& r) { return &r == current && r.Revert(); });
  bof_ = eof_ = cursor_ < 0;
  DataEvent(deDataSetChange);
}

void TDataSet::RefreshRecord(const std::vector<rtl::Variant>& values) {
  CheckActive();
  if (IsEditState(state_)) DatabaseError("Dataset in edit or insert mode", this);
  Record* r = CurrentRecord();
  if (r == nullptr) DatabaseError("Cannot perform this operation on an empty dataset", this);
  if (values.size() != fields_.size()) DatabaseError("Field count mismatch", this);
  std::vector<rtl::Variant> fresh;
  fresh.reserve(values.size());
  // Each value is coerced before the record is touched, so a failure leaves it whole. What follows
  // drops any pending change and its bases.
  for (size_t i = 0; i < values.size(); ++i) fresh.push_back(fields_[i]->Coerce(values[i]));
  r->values = std::move(fresh);
  r->orig.clear();
  r->status = usUnmodified;
  r->applied = false;
  r->bases.clear();
  DataEvent(deRecordChange);
}

namespace {

bool Clear(const rtl::Variant& v) {
  return v.IsNull() || v.IsEmpty() || (v.Type() == rtl::VarType::String && v.AsString().empty());
}

// Equal as the database compares stored values: NULL and '' are one.
bool SameStored(const rtl::Variant& a, const rtl::Variant& b) {
  if (Clear(a) || Clear(b)) return Clear(a) && Clear(b);
  return a == b;
}

}  // namespace

bool TDataSet::ReconcileRecord(const std::vector<std::pair<TField*, rtl::Variant>>& current) {
  CheckActive();
  // During ApplyRecord this is the record being written, wherever the cursor stands; otherwise it
  // is the current one.
  Record* r = peek_ ? const_cast<Record*>(peek_) : (state_ == dsInsert ? nullptr : CurrentRecord());
  if (r == nullptr) DatabaseError("Cannot perform this operation on an empty dataset", this);
  const bool editing = !peek_ && IsEditState(state_);
  // `read` is what was last known of the database, `shown` what the user sees. For an unchanged
  // record outside an edit both name the same vector.
  std::vector<rtl::Variant>& read = r->orig.empty() ? r->values : r->orig;
  std::vector<rtl::Variant>& shown = editing ? editBuf_ : r->values;
  bool same = true;
  for (const auto& [field, value] : current) {
    const int i = field->Index();
    if (!SameStored(read[i], field->Coerce(value))) same = false;
  }
  if (same) return true;
  for (const auto& [field, value] : current) {
    const int i = field->Index();
    const rtl::Variant now = field->Coerce(value);
    // A value the user left alone follows the database, while a changed one stays. With 10 read
    // and 12 now stored, a field still at 10 shows 12 and one set to 15 keeps 15; for both, 12
    // becomes the value read.
    const bool untouched = SameStored(shown[i], read[i]) && (!editing || SameStored(r->values[i], read[i]));
    if (untouched) {
      shown[i] = now;
      if (editing) r->values[i] = now;
    }
    read[i] = now;
  }
  if (peek_) {
    // Controls are not told in the middle of a write; ApplyUpdates tells them if the run ends in
    // an exception.
    reconciled_ = true;
  } else {
    DataEvent(deRecordChange);
  }
  return false;
}

// ---- Controls and notifications ------------------------------------------------------------

void TDataSet::DisableControls() {
  // Calls nest: the first notes the state, and the matching last EnableControls compares with it.
  if (disableCount_++ == 0) {
    disableState_ = state_;
    enableEvent_ = deDataSetChange;
  }
}

void TDataSet::EnableControls() {
  // A call without a matching DisableControls is ignored.
  if (disableCount_ == 0 || --disableCount_ > 0) return;
  if (disableState_ != state_) DataEvent(deUpdateState);
  if (disableState_ != dsInactive && state_ != dsInactive) DataEvent(enableEvent_);
}

void TDataSet::DataEvent(TDataEvent event, TField* field, int info) {
  if (disableCount_ > 0) {
    // Events are dropped while controls are disabled, and one event on enabling stands for them. A
    // close or a layout change in between raises it to deLayoutChange, because the fields may have
    // been made anew.
    if ((event == deUpdateState && state_ == dsInactive) || event == deLayoutChange) enableEvent_ = deLayoutChange;
    return;
  }
  // Walks a copy, so a source may be attached or detached while it handles the event.
  for (TDataSource* ds : std::vector<TDataSource*>(dataSources_)) ds->DataEvent(event, field, info);
}

}  // namespace db
