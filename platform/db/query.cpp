/*
 * Implements a dataset fed by SQL text with named parameters. A change of the text closes the
 * query and rebuilds the parameter list; opening or executing gathers the values, from the
 * master's current record where none is set, and sends them with the parsed text. An open query
 * reads its rows in steps from a cursor held in fetch_, which is let go as soon as it has no more.
 * A link to a master reopens the query when the master's record changes.
 */
#include <algorithm>

#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"

namespace db {

// Follows the master's data source: reopens the query when the master moves.
class TQuery::MasterLink : public TDataLink {
 public:
  explicit MasterLink(TQuery* q) : query_(q) {}

 protected:
  void ActiveChanged() override { Refresh(); }
  // A change of a single field comes with that field and does not reopen the query; null stands
  // for the whole record.
  void RecordChanged(TField* field) override {
    if (!field) Refresh();
  }
  void CheckBrowseMode() override {
    if (query_->Active()) query_->CheckBrowseMode();
  }

 private:
  void Refresh() {
    // A closed query stays closed: the master only refreshes one that is already open.
    if (!query_->Active() || !Active()) return;
    // Keeps controls from showing the closed state between Close and Open. Each way out must
    // enable them again, hence the catch.
    query_->DisableControls();
    try {
      query_->Close();
      query_->Open();
    } catch (...) {
      query_->EnableControls();
      throw;
    }
    query_->EnableControls();
  }
  TQuery* query_;
};

TQuery::TQuery(rtl::TComponent* AOwner) : TDBDataSet(AOwner) {
  sql_.OnChange = [this](rtl::TObject*) { QueryChanged(); };
}

TQuery::~TQuery() {
  // Closes while this is still a TQuery; in a base destructor the overrides here would no longer
  // be reached.
  CloseForDestroy();
  sql_.OnChange = nullptr;
}

rtl::TStringList& TQuery::SQL() { return sql_; }

std::string TQuery::Text() const { return sql_.Text(); }

// The rows of an open query belong to the old text, so it is closed first.
void TQuery::QueryChanged() {
  Close();
  prepared_ = false;
  CheckSQL();
}

// Reads the parameters again when the text changed (also through a line
// edited in place, which the list does not report).
void TQuery::CheckSQL() {
  // Compared line by line: the text is built only when it changed.
  size_t at = 0;
  // Each line must be followed by a line break in the parsed text: lines "a" and "bc" match
  // "a\r\nbc\r\n", with `at` going 0, 3, 7.
  bool same = true;
  for (int i = 0; same && i < sql_.Count(); ++i) {
    const std::string& line = sql_[i];
    same = at + line.size() + 2 <= parsedText_.size() && parsedText_.compare(at, line.size(), line) == 0 &&
           parsedText_.compare(at + line.size(), 2, "\r\n") == 0;
    at += line.size() + 2;
  }
  if (same && at == parsedText_.size()) return;
  std::string text = sql_.Text();
  if (text == parsedText_) return;
  TParams fresh;
  for (const std::string& name : ParseParamNames(text)) fresh.CreateParam(TFieldType::ftUnknown, name, ptInput);
  fresh.AssignValues(params_);
  params_.Assign(fresh);
  // Set last: if reading the names throws, the next call tries again.
  parsedText_ = std::move(text);
}

TParams& TQuery::Params() {
  CheckSQL();
  return params_;
}

// Reads the parameters and opens the database; the statement itself is not passed on here.
void TQuery::Prepare() {
  CheckSQL();
  DefaultSession().OpenDatabase(DatabaseName());
  prepared_ = true;
}

TDataSource* TQuery::DataSource() const { return master_ ? master_->DataSource() : nullptr; }

void TQuery::SetDataSource(TDataSource* ds) {
  if (!master_) master_ = std::make_unique<MasterLink>(this);
  master_->SetDataSource(ds);
}

// Entry i belongs to parameter i. A value set by the caller wins over the master's field of the
// same name; with neither, an error is raised.
const std::vector<BindValue>& TQuery::Binds() {
  TDataSet* master = master_ && master_->Active() ? master_->DataSet() : nullptr;
  std::vector<BindValue>& binds = binds_;
  binds.resize(static_cast<size_t>(params_.Count()));
  for (int i = 0; i < params_.Count(); ++i) {
    TParam* p = params_[i];
    if (!p->Bound() && master) {
      // The name is saved and put back, so that the parameter keeps the name used in the text
      // whatever AssignField does to it.
      std::string name = p->Name();
      p->AssignField(master->FieldByName(name));
      p->SetName(std::move(name));
      p->SetBound(false);  // taken from the master again at the next open
    } else if (!p->Bound()) {
      DatabaseError("No value for parameter '" + p->Name() + "'", this);
    }
    const rtl::Variant& v = p->Value();
    BindValue& b = binds[static_cast<size_t>(i)];
    b.name = p->Name();
    b.type = p->DataType();
    // A parameter that is bound but holds no value is sent as NULL.
    if (v.IsEmpty()) {
      b.value = rtl::Variant::MakeNull();
    } else {
      b.value = v;
    }
  }
  return binds;
}

namespace {
// Drops the values bound for a run once it is over (the names stay, with
// their room): a query keeps no copy of a big value.
struct ReleaseValues {
  std::vector<BindValue>& binds;
  ~ReleaseValues() {
    for (BindValue& b : binds) b.value = rtl::Variant();
  }
};
}  // namespace

ResultSet TQuery::Run(TDatabase* db) {
  CheckSQL();
  // Declared before the values are gathered, so they are dropped also when Binds or Execute
  // throws.
  ReleaseValues release{binds_};
  const std::vector<BindValue>& binds = Binds();
  ResultSet rs = SessionOf(db)->Execute(parsedText_, binds);
  rowsAffected_ = rs.rowsAffected;
  return rs;
}

void TQuery::ExecSQL() {
  if (Active()) DatabaseError("Cannot perform this operation on an open dataset", this);
  Run(DefaultSession().OpenDatabase(DatabaseName()));
}

void TQuery::InternalOpen(std::vector<Column>& columns, std::vector<std::vector<rtl::Variant>>& rows) {
  TDatabase* db = OpenDatabase();
  CheckSQL();
  // At least one row is asked for, even with FetchRows at zero or below.
  const int first = std::max(FetchRows, 1);
  {
    // The inner scope drops the values once the cursor is open, before rows are read.
    ReleaseValues release{binds_};
    fetch_ = SessionOf(db)->OpenCursor(parsedText_, Binds(), first);
  }
  rowsAffected_ = -1;
  // A statement without columns returns no rows to show and cannot be opened.
  if (fetch_->Columns().empty()) DatabaseError("Error creating cursor handle", this);
  columns.reserve(fetch_->Columns().size());
  for (const ColumnInfo& c : fetch_->Columns()) columns.push_back(Column{c.name, c.type, c.size});
  // False means the rows are all read: the cursor goes at once, and a later InternalFetch reports
  // the end.
  if (!fetch_->Fetch(first, rows)) fetch_.reset();
}

bool TQuery::InternalFetch(std::vector<std::vector<rtl::Variant>>& rows, bool all) {
  if (!fetch_) return false;
  const int step = std::max(FetchRows, 1);
  // Reading everything uses steps of at least 5000: FetchRows of 100 gives 5000, 8000 stays 8000.
  if (!fetch_->Fetch(all ? std::max(step, 5000) : step, rows)) fetch_.reset();
  return fetch_ != nullptr;
}

void TQuery::InternalClose() {
  fetch_.reset();
  TDBDataSet::InternalClose();
}

Session* TDBDataSet::SessionOf(TDatabase* db) const {
  // Callers use the result without a check, so a closed database raises here.
  if (!db->Handle()) DatabaseError("Cannot perform this operation on a closed database", db);
  return db->Handle();
}

}  // namespace db
