#include "platform/db/pg_cursor.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <utility>

#include "platform/db/composed_query.h"
#include "platform/db/list_order.h"
#include "platform/db/oracle_errors.h"
#include "platform/db/pg_rows.h"

namespace db::pg {

using ora::Token;
using ora::Translation;

namespace {

// Rows a cursor reads ahead at the end of its transaction: the grid's next
// screen keeps the rows of the opening, and so does a short list whole.
constexpr int kReadAhead = 25;
// The part of its rows a cursor read to its end gets at a time.
constexpr int kWhole = 2000;
// Reading on after its transaction ended, a keyed cursor's first query of
// the rows after the last one read gives at most these: each range reads
// from its start by index, or the server keeps only the first of them when
// no index serves the order, for the next screens alone. Asked for more
// than that (at once, or once they are read), one query of all the rest
// follows the last row: one sort of the rest, read a batch at a time.
constexpr int64_t kPart = 1000;

}  // namespace

// Where a list stands with the server, and who moves it where. A list is in
// one of these stages, and moves only along the arrows:
//
//   New    made by Open, not declared yet
//          -> Open     Declare: declared, its first rows read
//   Open   declared on the server, in the caller's transaction or the
//          cursors' own
//          -> Held     End: its transaction committed, and it was declared
//                      WITH HOLD (the server keeps its rows left)
//          -> Again    End: its transaction ended (or went back past it)
//                      with rows perhaps left, read ahead; Exhausted: a
//                      part of the rows after its last one read whole
//          -> Done     Exhausted: its last row given; CloseCursor; Forget
//   Held   kept by the server outside any transaction
//          -> Done     Exhausted, CloseCursor, Forget
//   Again  to be declared anew for the rows after the last one it gave
//          -> Open     Declare
//          -> Done     Forget: no row can come after it, or its
//                      declaration failed (Lose)
//   Done   nothing more of it on the server; it may still hold rows to hand
//          out, and `lost` says why the rest is not read when it is not
//          (told once, at the fetch after its last row)
//
// Open, Held and Again lists are in Cursors::cursors_ and have an owner; a
// Done list has neither. MoveTo checks every move against this list.
enum class Stage { New, Open, Held, Again, Done };

// Whether a list may move from `from` to `to`.
constexpr bool Legal(Stage from, Stage to) {
  switch (from) {
    case Stage::New: return to == Stage::Open;
    case Stage::Open: return to == Stage::Held || to == Stage::Again || to == Stage::Done;
    case Stage::Held: return to == Stage::Done;
    case Stage::Again: return to == Stage::Open || to == Stage::Done;
    case Stage::Done: return false;
  }
  return false;
}

// One list: where it stands on the server and what it read.
struct CursorState {
  std::string name;
  Stage stage = Stage::New;
  size_t depth = 0;   // the caller's savepoints open when it was declared
  bool hold = false;  // declared WITH HOLD: the server keeps the rows left when its transaction commits
  int keep = kReadAhead;
  std::string lost;  // why the rows not read yet are gone
  std::shared_ptr<ListText> entry;
  std::shared_ptr<const Keyed> keyed;  // null: read to its end when its transaction ends
  // Without a key: its tables as it was shaped by them, looked up again
  // before its first row (null: they could have none).
  std::shared_ptr<const ShapedBy> keyless;
  // Keyed: its order's columns when it was first declared (`orderKnown`).
  KeyRows order;
  bool orderKnown = false;
  Prepared params;  // the types of its parameters
  std::vector<Value> values;
  std::deque<std::vector<rtl::Variant>> rows;  // read and not handed out yet
  std::vector<Value> last;                     // the hidden order values of the last row the server gave
  // The keys of the rows the server gave: a row another user's change
  // moved past the place after it was read is not given again.
  KeySet seen;
  uint64_t since = 0;        // where the keys of its last declaration start in `seen`
  bool repeated = false;     // a key came twice in one declaration
  // The columns of its first rows (`shapeKnown`): those of each later
  // block are the same, or its rows are not what it was opened on.
  std::vector<Memo::Source> shape;
  bool shapeKnown = false;
  bool reshaped = false;     // a block came under other columns
  std::string key;           // the key of the row at hand
  int64_t part = 0;          // reading on: the rows its query gives at most (0: no limit)
  bool rest = false;         // a part was read whole: the next query is of all the rest
  int64_t given = 0;         // the rows its query gave
  Cursors* owner = nullptr;  // while it may still go to the server (all but Done)
  // A cursor open on the server (Open or Held).
  bool OnServer() const { return stage == Stage::Open || stage == Stage::Held; }
};

namespace {

// Moves the list to `to`, one of the moves of the list above.
void MoveTo(CursorState& c, Stage to) {
  assert(Legal(c.stage, to) && "a list's stage moved outside its model");
  c.stage = to;
}

}  // namespace

class Cursors::PgCursor final : public Cursor {
 public:
  PgCursor(std::shared_ptr<CursorState> st, std::vector<ColumnInfo> columns) : st_(std::move(st)) {
    columns_ = std::move(columns);
  }
  ~PgCursor() override {
    if (st_->owner) st_->owner->CloseCursor(*st_);
  }
  // The rows read are handed out first: a list that cannot read on raises
  // at the next call. A connection lost while it reads is told so too.
  bool Fetch(int count, std::vector<std::vector<rtl::Variant>>& rows) override {
    const size_t before = rows.size();
    for (; count > 0 && !st_->rows.empty(); --count) {
      rows.push_back(std::move(st_->rows.front()));
      st_->rows.pop_front();
    }
    if (count > 0 && st_->owner) {
      if (st_->OnServer()) {
        try {
          st_->owner->FetchCursor(*st_, count, rows);
        } catch (const EDatabaseError& e) {
          if (!IsConnectionLost(e)) throw;
          st_->owner->Lose(*st_, e);
        }
      } else if (st_->stage == Stage::Again) {
        st_->owner->Redeclare(st_, count, rows);
      }
    }
    if (st_->rows.empty() && st_->stage == Stage::Done && !st_->lost.empty() && rows.size() == before) {
      std::string why = std::move(st_->lost);
      st_->lost.clear();
      throw EListInterrupted(why);
    }
    return !st_->rows.empty() || st_->stage != Stage::Done || !st_->lost.empty();
  }

 private:
  std::shared_ptr<CursorState> st_;
};

bool RefusedText(const EDatabaseError& e) {
  if (IsLockTimeout(e) || IsConnectionLost(e)) return false;
  const auto* engine = dynamic_cast<const EDBEngineError*>(&e);
  return engine == nullptr || (engine->ErrorCode != 60 && engine->ErrorCode != 1013);
}

namespace {

// The query asked for at most one row more than `first` (its memo in e.cappedMemo).
// A keyed query is ordered by its hidden columns, which come after its own.
const Translation& Capped(ListText& e, int first) {
  if (!e.capped || e.cappedAt != first) {
    const Translation& base = e.keyed ? e.keyed->first : e.tr;
    auto t = std::make_unique<Translation>(base);
    t->sql = "SELECT * FROM (\n" + base.sql + "\n) quelm_q LIMIT " + std::to_string(first + 1);
    e.capped = std::move(t);
    e.cappedAt = first;
    e.cappedMemo = Memo{};
  }
  return *e.capped;
}

// A server error in its own words (the ORA line), any other as it reads.
std::string Cause(const EDatabaseError& e) {
  const auto* server = dynamic_cast<const EDBEngineError*>(&e);
  return server && !server->ServerMessage.empty() ? server->ServerMessage : e.Message;
}

// The columns of the caller in a cursor's rows (the hidden order values follow).
int Visible(const CursorState& c, PGresult* r) {
  const int n = PQnfields(r);
  return c.keyed ? std::max(0, n - static_cast<int>(c.keyed->items.size())) : n;
}

// The values of the tables' keys in row `i` of a keyed cursor's fetch.
std::string_view KeyOf(CursorState& c, PGresult* r, int i) {
  c.key.clear();
  const int visible = Visible(c, r);
  for (size_t k = 0; k < c.keyed->items.size(); ++k) {
    if (!c.keyed->items[k].key) continue;
    const int col = visible + static_cast<int>(k);
    if (PQgetisnull(r, i, col) == 1)
      KeySet::AppendNull(c.key);
    else
      KeySet::AppendValue(c.key, std::string_view(PQgetvalue(r, i, col), static_cast<size_t>(PQgetlength(r, i, col))));
  }
  return c.key;
}

// The query of the rows after the last one a keyed cursor gave
// (ReadOnQuery): the last row's values follow the query's own parameters
// in `values` (their types, for the server to infer, in `types`); "" when
// no row can come after it.
std::string ReadOn(const CursorState& c, std::vector<Value>& values, Prepared& types, int64_t limit) {
  std::vector<bool> lastNull;
  const size_t first = values.size();
  for (size_t i = 0; i < c.last.size(); ++i) {
    lastNull.push_back(c.last[i].null);
    if (i < c.keyed->items.size() && !c.last[i].null) {
      values.push_back(c.last[i]);
      types.types.push_back(0);
    }
  }
  return ReadOnQuery(c.keyed->inner.sql, c.keyed->items, lastNull, first, limit);
}

// The text is shaped again at its next open, by the keys as they are then.
void Unshape(ListText& e) {
  e.shaped = e.oneRow = e.narrow = e.keyedRefused = false;
  e.keyed.reset();
  e.keyless.reset();
  e.capped.reset();
  e.SetFitted({}, -1);
}

// An order value as a print sorts by it.
std::vector<Token> ComposedValue(const std::vector<Token>& value) {
  std::vector<Token> out{Token{ora::Tok::Ident, "COMPOSED", true, 0}, Token{ora::Tok::Op, "(", false, 0}};
  out.insert(out.end(), value.begin(), value.end());
  out.push_back(Token{ora::Tok::Op, ")", false, 0});
  return out;
}

KeyRows KeyRowsOf(PGresult* r) {
  KeyRows rows;
  auto number = [&](int i, int c) { return static_cast<uint32_t>(std::strtoul(PQgetvalue(r, i, c), nullptr, 10)); };
  for (int i = 0; i < PQntuples(r); ++i) {
    KeyRow k;
    k.table = PQgetvalue(r, i, 0);
    k.section = static_cast<int>(number(i, 1));
    k.oid = number(i, 2);
    k.name = PQgetvalue(r, i, 3);
    k.column.name = k.section == 0 ? std::string() : k.name;
    k.column.position = static_cast<int>(std::strtol(PQgetvalue(r, i, 4), nullptr, 10));
    k.column.type = number(i, 5);
    k.column.collation = number(i, 6);
    rows.push_back(std::move(k));
  }
  return rows;
}

}  // namespace

void ListText::AsWritten() {
  if (!rewritten) return;
  tr.sql = std::move(plain);
  plain.clear();
  rewritten = false;
  Unshape(*this);
}

bool ListText::FitsBatch(const std::vector<BindValue>& binds, int first) const {
  return fittedRows >= 0 && fittedRows <= first &&
         std::equal(binds.begin(), binds.end(), fittedBinds.begin(), fittedBinds.end(),
                    [](const BindValue& a, const BindValue& b) {
                      return a.name == b.name && a.type == b.type && a.value.Type() == b.value.Type() &&
                             a.value == b.value;
                    });
}

void ListText::SetFitted(const std::vector<BindValue>& binds, int rows) {
  fittedRows = rows;
  if (rows < 0)
    fittedBinds.clear();
  else
    fittedBinds = binds;
}

Cursors::~Cursors() {
  for (auto& c : cursors_) {
    c->owner = nullptr;
    MoveTo(*c, Stage::Done);
  }
}

bool Cursors::Connected() const {
  PGconn* conn = host_.Connection();
  return conn && PQstatus(conn) == CONNECTION_OK;
}

// The lookup of `tables` and of the columns `orderColumns` names in them
// (kTableKeysSql) in `steps`, `at` its place: prepared the first time, in
// the same round trip. The function it calls plans its statements once a
// session, for any tables.
Cursors::Lookup Cursors::KeysLookup(const std::vector<std::string>& tables,
                                    const std::vector<std::string>& orderColumns, Bound& x,
                                    std::vector<Step>& steps) const {
  x.p = &keysStatement_;
  x.conv.assign(2, Value{false, false, {}});
  x.conv[0].text = TextArray(tables);
  x.conv[1].text = TextArray(orderColumns);
  Point(x);
  Lookup at;
  if (!keysPrepared_) {
    at.parse = steps.size();
    steps.push_back(Step::Parse(keysStatement_.name, kTableKeysSql, keysStatement_.types, true));
  }
  at.run = steps.size();
  steps.push_back(Step::Run(x));
  return at;
}

// What the lookup's run gave, `r` its results; false when the server could
// not say. A server without the lookup's function (a database loaded before
// it was part of the compatibility schema) is told as such, not taken for
// tables without keys.
bool Cursors::LookupAnswered(const Lookup& at, std::vector<PgResult>& r) {
  auto missing = [](const PgResult& one) {
    const char* state = one.Status() == PGRES_FATAL_ERROR ? PQresultErrorField(one.get(), PG_DIAG_SQLSTATE) : nullptr;
    return state && (std::string_view(state) == "42883" || std::string_view(state) == "3F000");
  };
  if (at.parse != Lookup::kNone) keysPrepared_ = r[at.parse].Status() == PGRES_COMMAND_OK;
  if ((at.parse != Lookup::kNone && missing(r[at.parse])) || missing(r[at.run]))
    throw EDatabaseError("The database has no quelm_compat.table_keys: load hostdb/compat/20_table_keys.sql into it.");
  return r[at.run].Status() == PGRES_TUPLES_OK;
}

bool Cursors::LookUp(const std::vector<std::string>& tables, const std::vector<std::string>& orderColumns,
                     KeyRows& rows) {
  Bound x;
  std::vector<Step> steps;
  const Lookup at = KeysLookup(tables, orderColumns, x, steps);
  // In the caller's transaction the statements' savepoint serves, as for
  // a prepare: the lookup writes nothing.
  std::vector<PgResult> r;
  const bool ok = host_.RunAside(steps, r);
  if (!LookupAnswered(at, r) || !ok) return false;
  rows = KeyRowsOf(r[at.run].get());
  return true;
}

bool Cursors::LookUpKeys(const std::vector<std::string>& tables, const std::vector<std::string>& orderColumns,
                         KeyRows* order) {
  KeyRows rows;
  if (!LookUp(tables, orderColumns, rows)) return false;
  keys_.Store(tables, rows);
  if (order) *order = TableKeys::OrderOf(rows);
  return true;
}

bool Cursors::Differs(CursorState& c, const ShapedBy& by, const KeyRows& now) {
  if (TableKeys::Of(by.tables, now) == by.keys && (!c.keyed || !c.orderKnown || TableKeys::OrderOf(now) == c.order)) {
    if (c.keyed && !c.orderKnown) {
      c.order = TableKeys::OrderOf(now);
      c.orderKnown = true;
    }
    return false;
  }
  keys_.Store(by.tables, now);
  if (c.entry->keyed == c.keyed && c.entry->keyless == c.keyless) Unshape(*c.entry);
  return true;
}

void Cursors::EndOwnTransaction(const char* then) {
  if (!readTx_) {
    if (then) host_.Simple(then, false);
    return;
  }
  readTx_ = false;
  try {
    End("COMMIT", 0, true, then ? std::vector<std::string>{then} : std::vector<std::string>{});
    return;
  } catch (const EDatabaseError&) {
    // A refused commit of a transaction that only read ends it all the same.
    host_.CheckConnected();
  }
  if (then) host_.Simple(then, false);
}

void Cursors::End(const std::string& end, size_t depth, bool keepWork, const std::vector<std::string>& then) {
  std::vector<std::shared_ptr<CursorState>> going, holding;
  const bool commits = end == "COMMIT";
  for (const auto& c : cursors_)
    if (c->stage == Stage::Open && c->depth >= depth) (c->hold && commits ? holding : going).push_back(c);
  // The server keeps the rows of the held ones if `end` commits; else they are gone.
  auto ended = [&](const EDatabaseError* failed) {
    for (const auto& c : holding) {
      if (!failed) {
        MoveTo(*c, Stage::Held);
        continue;
      }
      c->lost = Cause(*failed);
      Forget(*c);
    }
  };
  auto endAlone = [&] {
    try {
      host_.Simple(end.c_str(), false);
    } catch (const EDatabaseError& e) {
      ended(&e);
      throw;
    }
    ended(nullptr);
  };
  // Those that cannot read on later read all their rows now, a part at a
  // time (a part the server keeps in memory).
  for (auto it = going.begin(); it != going.end();) {
    CursorState& c = **it;
    if (c.keyed) {
      ++it;
      continue;
    }
    try {
      while (c.stage == Stage::Open) FetchCursor(c, kWhole, c.rows);
    } catch (const EDatabaseError& e) {
      if (PQstatus(host_.Connection()) != CONNECTION_OK) throw;
      c.lost = Cause(e);
      Forget(c);
    }
    it = going.erase(it);
  }
  if (going.empty() && then.empty()) {
    endAlone();
    return;
  }
  const bool guard = keepWork && !going.empty();
  std::vector<Step> steps;
  if (guard) steps.push_back(Step{"SAVEPOINT quelm_keep"});
  for (const auto& c : going) steps.push_back(Step{"FETCH FORWARD " + std::to_string(c->keep) + " FROM " + c->name});
  if (guard) steps.push_back(Step{"RELEASE SAVEPOINT quelm_keep"});
  const size_t endAt = steps.size();
  steps.push_back(Step{end});
  for (const std::string& t : then) steps.push_back(Step{t});
  std::vector<PgResult> r = host_.Pipeline(steps);
  bool failed = false;
  for (size_t i = 0; i < going.size(); ++i) {
    CursorState& c = *going[i];
    PgResult& ahead = r[i + (guard ? 1 : 0)];
    MoveTo(c, Stage::Again);  // unless read to its end below
    c.rest = false;           // reading on starts with a part again
    if (ahead.Status() == PGRES_TUPLES_OK) {
      const int n = AppendRows(c, ahead.get(), c.rows);
      if (!ChangedUnder(c) && n < c.keep && (c.part == 0 || c.given < c.part)) Forget(c);
    } else if (!failed && ahead.Status() == PGRES_FATAL_ERROR) {
      failed = true;
      c.lost = Cause(host_.ServerError(ahead.get(), &c.entry->tr, steps[i + (guard ? 1 : 0)].sql));
      Forget(c);
    }
  }
  if (r[endAt].Status() == PGRES_PIPELINE_ABORTED) {
    // Something before `end` failed: undo it alone, then end as asked.
    if (guard && r[0].Status() == PGRES_COMMAND_OK)
      host_.Simple("ROLLBACK TO SAVEPOINT quelm_keep; RELEASE SAVEPOINT quelm_keep", false);
    endAlone();
    for (const std::string& t : then) host_.Simple(t.c_str(), false);
    return;
  }
  if (r[endAt].Status() == PGRES_COMMAND_OK) {
    ended(nullptr);
  } else {
    const EDBEngineError e = host_.ServerError(r[endAt].get(), nullptr, steps[endAt].sql);
    ended(&e);
  }
  for (size_t i = endAt; i < r.size(); ++i)
    if (r[i].Status() != PGRES_COMMAND_OK) throw host_.ServerError(r[i].get(), nullptr, steps[i].sql);
}

// The cursor no longer needs the server.
void Cursors::Forget(CursorState& c) {
  if (c.stage != Stage::Done) MoveTo(c, Stage::Done);
  c.owner = nullptr;
  cursors_.erase(std::remove_if(cursors_.begin(), cursors_.end(), [&](const auto& p) { return p.get() == &c; }),
                 cursors_.end());
}

void Cursors::Drain() const {
  if (!closing_) return;
  closing_ = false;
  while (PGresult* r = PQgetResult(host_.Connection())) PQclear(r);
}

// Closes a cursor on the server; the cursors' own transaction ends with
// its last one. The close goes without waiting for the answer, which the
// next call reads (and a statement of libpq drops by itself). Never raises.
void Cursors::CloseCursor(CursorState& c) noexcept {
  const bool onServer = c.OnServer();
  Forget(c);
  if (onServer) SendClose(c);
}

// The server's cursor gave its last row: the list is read, or, for a
// part of the rows after the last one read, the next part is declared
// when asked for.
void Cursors::Exhausted(CursorState& c) noexcept {
  if (c.part == 0 || c.given < c.part) {
    CloseCursor(c);
    return;
  }
  MoveTo(c, Stage::Again);
  c.rest = true;
  SendClose(c);
}

void Cursors::SendClose(CursorState& c) noexcept {
  std::string sql = "CLOSE " + c.name;
  if (readTx_ &&
      std::none_of(cursors_.begin(), cursors_.end(), [](const auto& p) { return p->stage == Stage::Open; })) {
    sql = c.hold ? sql + "; COMMIT" : "COMMIT";  // a commit closes it, unless it is to be held
    readTx_ = false;
  }
  if (!Connected()) return;
  Drain();
  closing_ = PQsendQuery(host_.Connection(), sql.c_str()) == 1;
}

// Declares the cursor on the server, in the caller's transaction or the
// cursors' own, and reads up to `count` rows into `rows` (and its columns
// into `columns` when asked); one round trip. Declared again, it is the
// query of the rows after the last one it gave. A cursor that gives fewer
// is closed. A keyed one reads its tables' keys again in the same round
// trip, right after its declaration, which holds its tables as they are
// until its transaction ends (unless `checkKeys` is false: they were just
// looked up); so does one without a key before its first row (a table of it
// may have one now). false when they changed since its order was made (the
// session keeps the new ones): a key's columns, their places, types or
// collations, a table made again, a column of its order; or when the server
// refused its text with them so changed. The caller then declares it anew;
// declared again to read on, its order no longer names its rows one by one,
// and it raises ORA-08103.
bool Cursors::Declare(const std::shared_ptr<CursorState>& st, int count, std::vector<std::vector<rtl::Variant>>& rows,
                      std::vector<ColumnInfo>* columns, bool checkKeys) {
  CursorState& c = *st;
  c.name = "quelm_c" + std::to_string(++nextCursor_);
  const Translation& tr = c.keyed ? c.keyed->first : c.entry->tr;
  const bool readOn = c.stage == Stage::Again;
  Prepared types = c.params;
  Bound x;
  x.p = &types;
  x.conv = c.values;
  std::string sql = tr.sql;
  c.part = c.given = 0;
  c.since = c.seen.Mark();
  if (readOn) {
    c.part = c.rest || count > kPart ? 0 : kPart;
    sql = ReadOn(c, x.conv, types, c.part);
    if (sql.empty()) {  // nothing comes after the last row
      Forget(c);
      return true;
    }
  }
  Point(x);
  const ShapedBy* by = c.keyed ? &c.keyed->by : c.keyless.get();
  const bool check = by && checkKeys && (c.keyed || !readOn);
  const bool begin = !host_.InCallersTransaction() && !readTx_;
  c.hold = !c.keyed && !host_.InCallersTransaction();
  std::vector<Step> steps;
  steps.push_back(Step{begin ? "BEGIN" : "SAVEPOINT quelm_stmt"});
  // The plan is made at the declaration: a query hinted ORDERED is planned
  // with its joins as written, one hinted FIRST_ROWS for the first hundredth
  // of its rows (for the server's own guess, a tenth, a list searched by a
  // word of one row in twenty reads and sorts every match before its first
  // row instead of walking its order), one hinted ALL_ROWS for all of them
  // (a list whose caller knows its order's walk meets its rows late), and
  // the settings go back right after.
  const std::string_view fraction = c.entry->rowsFraction;
  if (c.entry->ordered) steps.push_back(Step{"SET LOCAL join_collapse_limit = 1"});
  if (!fraction.empty()) steps.push_back(Step{"SET LOCAL cursor_tuple_fraction = " + std::string(fraction)});
  steps.push_back(Step{"DECLARE " + c.name + " NO SCROLL CURSOR " + (c.hold ? "WITH HOLD " : "") + "FOR " + sql, &x});
  if (c.entry->ordered) steps.push_back(Step{"SET LOCAL join_collapse_limit TO DEFAULT"});
  if (!fraction.empty()) steps.push_back(Step{"SET LOCAL cursor_tuple_fraction TO DEFAULT"});
  Bound keys;
  Lookup keysAt;
  if (check) keysAt = KeysLookup(by->tables, by->orderColumns, keys, steps);
  const size_t fetchAt = steps.size();
  steps.push_back(Step{"FETCH FORWARD " + std::to_string(count) + " FROM " + c.name});
  if (!begin) steps.push_back(Step{"RELEASE SAVEPOINT quelm_stmt"});
  std::vector<PgResult> r = host_.Pipeline(steps);
  bool ok = true;
  for (PgResult& one : r) ok = ok && (one.Status() == PGRES_COMMAND_OK || one.Status() == PGRES_TUPLES_OK);
  if (!ok && r[0].Status() == PGRES_COMMAND_OK)
    host_.Simple(begin ? "ROLLBACK" : "ROLLBACK TO SAVEPOINT quelm_stmt; RELEASE SAVEPOINT quelm_stmt", true);
  // Its rows are read below when all went well; the lookup's statement is
  // known prepared or not either way, and a server without it is told.
  if (check) LookupAnswered(keysAt, r);
  if (!ok) {
    for (size_t i = 0; i < r.size(); ++i)
      if (PgResult& one = r[i]; one.Status() == PGRES_FATAL_ERROR) {
        if (!Connected()) host_.Broken();
        const EDBEngineError e = host_.ServerError(one.get(), &c.entry->tr, steps[i].sql);
        // Refused, perhaps for a key column that is no longer there: its
        // tables are looked up again to tell (not for a right refused again,
        // its keys looked up at the last refusal: no key does that).
        KeyRows now;
        const bool again = c.entry->keyedRefused && IsRightRefused(e);
        if (by && !again && Connected() && RefusedText(e) && LookUp(by->tables, by->orderColumns, now) &&
            Differs(c, *by, now)) {
          if (readOn) ora::Raise(8103, "object no longer exists");
          return false;
        }
        throw e;
      }
    ora::Raise(3113, "end-of-file on communication channel");
  }
  if (begin) readTx_ = true;
  c.depth = host_.CallersSavepoints();
  MoveTo(c, Stage::Open);
  if (std::find(cursors_.begin(), cursors_.end(), st) == cursors_.end()) cursors_.push_back(st);
  if (check && Differs(c, *by, KeyRowsOf(r[keysAt.run].get()))) {
    CloseCursor(c);
    if (readOn) ora::Raise(8103, "object no longer exists");
    return false;
  }
  if (c.keyed && !c.orderKnown && c.keyed->orderKnown) {  // looked up as it was shaped, just now
    c.order = c.keyed->order;
    c.orderKnown = true;
  }
  if (columns) *columns = ReadRows(r[fetchAt].get(), c.entry->tr, Visible(c, r[fetchAt].get()), true).columns;
  const int n = AppendRows(c, r[fetchAt].get(), rows);
  if (!ChangedUnder(c) && n < count) Exhausted(c);
  return true;
}

// A keyed cursor that met a key it had given in the same declaration: its
// tables' keys are not what the session took them for; or a cursor whose
// block came under other columns than its first rows (a column of its
// tables added, dropped or of another type while it read on): its tables
// are not what it was opened on. It stops (raising ORA-08103 once its rows
// are handed out) rather than drop a row or give one under the wrong
// columns, and the keys are looked up again at the next open.
bool Cursors::ChangedUnder(CursorState& c) {
  if (!c.repeated && !c.reshaped) return false;
  if (c.keyed) keys_.Forget(c.keyed->tables);
  if (c.entry->keyed == c.keyed) Unshape(*c.entry);
  CloseCursor(c);
  c.lost = ora::OraLine(8103, "object no longer exists");
  return true;
}

// Appends the rows of a cursor's fetch to `to`, but for a keyed cursor's
// rows it gave before, and keeps the order values of the last; how many
// the server gave.
template <class Rows>
int Cursors::AppendRows(CursorState& c, PGresult* r, Rows& to) {
  const int visible = Visible(c, r);
  if (!c.shapeKnown) {
    DescribeColumns(r, visible, c.shape);
    c.shapeKnown = true;
  } else if (!SameColumns(r, visible, c.shape)) {
    c.reshaped = true;
    return 0;
  }
  ResultSet rs = ReadRows(r, c.entry->tr, visible);
  const int n = static_cast<int>(rs.rows.size());
  c.given += n;
  if (n > 0 && c.keyed) {
    c.last.clear();
    for (int k = visible; k < PQnfields(r); ++k) {
      Value v;
      v.null = PQgetisnull(r, n - 1, k) == 1;
      if (!v.null) v.text.assign(PQgetvalue(r, n - 1, k), static_cast<size_t>(PQgetlength(r, n - 1, k)));
      c.last.push_back(std::move(v));
    }
  }
  for (int i = 0; i < n; ++i) {
    const KeySet::Found found = c.keyed ? c.seen.Insert(KeyOf(c, r, i), c.since) : KeySet::Found::New;
    if (found == KeySet::Found::New) to.push_back(std::move(rs.rows[static_cast<size_t>(i)]));
    c.repeated = c.repeated || found == KeySet::Found::Since;
  }
  return n;
}

// A query of one row at most, and one whose rows fitted a batch last
// time with the same binds unless it is a list that can be long, is asked
// for one row more than a batch in one statement: that is all of it when
// no more comes, and no cursor or transaction is needed. Any other runs
// once, as a cursor whose first batch comes with its declaration (a query
// hinted ORDERED always is: its plan is made at the declaration). With
// other binds a list's rows fit a batch one time and not the next (a
// search by a city after one by another), and the capped statement would
// then run before the cursor's; so can a list that reads on by its keys
// unless its condition sets a column to a value. Capped or a cursor, its
// rows come in the same order: the capped statement is ordered by the keys
// the cursor's order carries. With `retry`, a keyed text whose keys turn
// out changed (refused for a key column no longer there, or told so by the
// cursor's lookup) is shaped again and opened once more. With `plain`, it
// is read by its own text this time, its keyed form kept.
std::unique_ptr<Cursor> Cursors::Open(const std::shared_ptr<ListText>& entry, std::string_view oracleSql, Binds& b,
                                      int first, bool retry, bool plain) {
  const bool fresh = Shape(*entry, oracleSql);
  const bool fitted = entry->FitsBatch(b.given, first) && (!entry->keyed || entry->narrow);
  if (!plain && !entry->ordered && !entry->keyedRefused && (entry->oneRow || fitted)) {
    const std::shared_ptr<const Keyed> keyed = entry->keyed;
    ResultSet rs;
    try {
      rs = host_.Run(Capped(*entry, first), b, host_.InCallersTransaction() || readTx_, entry->onlyReads,
                     &entry->cappedMemo);
    } catch (const EDatabaseError& e) {
      if (!keyed || !retry || !Connected() || !RefusedText(e)) throw;
      keys_.Forget(keyed->tables);
      Unshape(*entry);
      return Open(entry, oracleSql, b, first, false);
    }
    if (keyed) {  // without the hidden order columns
      const size_t visible = rs.columns.size() - std::min(rs.columns.size(), keyed->items.size());
      rs.columns.resize(visible);
      for (auto& row : rs.rows) row.resize(std::min(row.size(), visible));
    }
    if (static_cast<int>(rs.rows.size()) <= first) {
      entry->SetFitted(b.given, static_cast<int>(rs.rows.size()));
      return std::make_unique<ResultCursor>(std::move(rs));
    }
  }
  Bound x;
  std::shared_ptr<const Keyed> keyed = plain ? nullptr : entry->keyed;
  if (keyed) {
    try {
      host_.BindParams(keyed->first, b, x, false, nullptr);
    } catch (const EDatabaseError& e) {
      // Refused, perhaps for a key column no longer there: looked up and
      // shaped again once; refused as the bridge wrote it by the keys as
      // they are, read to its end instead. A lock waited for too long, a
      // cancel or a lost connection is the query's own error: the plain
      // text would only meet it again.
      if (!Connected() || !RefusedText(e)) throw;
      if (retry) {
        keys_.Forget(keyed->tables);
        Unshape(*entry);
        return Open(entry, oracleSql, b, first, false);
      }
      keyed.reset();
      entry->keyed.reset();
      entry->capped.reset();
    }
  }
  // A cursor is declared from its text: the prepare only tells the types
  // of its parameters, so a query without any goes without it (and the
  // server analyses it once, not twice).
  const Prepared untyped;
  if (!keyed && entry->tr.params.empty()) {
    x.p = &untyped;
  } else if (!keyed) {
    host_.BindParams(entry->tr, b, x, false, nullptr);
  }
  auto st = std::make_shared<CursorState>();
  st->entry = entry;
  st->keyed = keyed;
  st->keyless = entry->keyless;
  st->owner = this;
  st->params.types = x.p->types;
  st->values = std::move(x.conv);
  std::vector<std::vector<rtl::Variant>> rows;
  std::vector<ColumnInfo> columns;
  bool declared = false;
  try {
    declared = Declare(st, first, rows, &columns, !fresh);
  } catch (const EDatabaseError& e) {
    // Its keyed text refused by the keys as they are: as the bridge wrote
    // it, the server takes it in no form but the plain one. For a right the
    // user does not hold (a column granted, not its table: the keys' are
    // not), in no form but the plain one this time: the keyed one is tried
    // again at the next open, which a grant meanwhile lets read by its keys.
    if (!st->keyed || !Connected() || !RefusedText(e)) throw;
    if (!IsRightRefused(e)) return Plain(entry, oracleSql, b, first, false);
    entry->keyedRefused = true;
    return Open(entry, oracleSql, b, first, false, true);
  }
  if (st->keyed) entry->keyedRefused = false;
  if (!declared && !retry) return Plain(entry, oracleSql, b, first, true);  // they changed again meanwhile
  if (!declared) {
    Shape(*entry, oracleSql);  // by the keys its lookup gave
    return Open(entry, oracleSql, b, first, false);
  }
  entry->SetFitted(b.given, static_cast<int>(rows.size()) < first ? static_cast<int>(rows.size()) : -1);
  for (auto& row : rows) st->rows.push_back(std::move(row));
  return std::make_unique<PgCursor>(st, std::move(columns));
}

std::unique_ptr<Cursor> Cursors::Plain(const std::shared_ptr<ListText>& entry, std::string_view oracleSql, Binds& b,
                                       int first, bool again) {
  entry->keyed.reset();
  entry->keyless.reset();
  entry->capped.reset();
  std::unique_ptr<Cursor> plain = Open(entry, oracleSql, b, first, false);
  if (again) Unshape(*entry);
  return plain;
}

// Works out once per text how a list of it reads on after its
// transaction ends: keyed when it is a plain query over tables that each
// have a key the server knows (a primary key, else a unique index of
// columns that are never NULL); otherwise read to its end then. When the
// session does not know the keys of one of the tables it names, those of
// all of them are looked up, in one round trip: its first cursor then need
// not look them up again. true when they were looked up just now (a text
// whose lookup raised is shaped again at its next open).
bool Cursors::Shape(ListText& e, std::string_view oracleSql) {
  if (e.shaped) return false;
  e.shaped = true;
  std::vector<Token> tokens;
  ora::ListShape shape;
  try {
    tokens = ora::Lex(oracleSql);
  } catch (const EDatabaseError&) {
    return false;
  }
  if (ora::GivesOneRow(tokens)) {
    e.oneRow = true;
    return false;
  }
  if (!ora::ShapeOfList(tokens, shape)) return false;
  // A print's list sorts by the composed values, its rows made unique by the
  // keys as stored.
  const bool composed = e.composed && e.rewritten;
  if (composed)
    for (ora::OrderItem& o : shape.order) o.value = ComposedValue(o.value);
  ShapedBy by;
  by.tables = TableKeys::Distinct(shape.tables);
  by.orderColumns = ora::ColumnsRead(shape.order);
  const bool fresh = !keys_.Unknown(shape.tables).empty();
  KeyRows order;
  if (fresh) {
    bool found = false;
    try {
      found = LookUpKeys(by.tables, by.orderColumns, &order);
    } catch (...) {
      e.shaped = false;
      throw;
    }
    if (!found) return false;
  }
  bool keyable = true, keyed = true;
  for (const std::string& t : by.tables) {
    const TableKey* k = keys_.Find(t);
    if (!k) return false;  // the session's keys started over since
    by.keys.push_back(*k);
    keyable = keyable && k->keyable;
    keyed = keyed && !k->columns.empty();
  }
  if (!keyed) {
    // A table without a key the server knows: read to its end. Its cursors
    // look its tables up again while each of them could be given one.
    if (keyable) e.keyless = std::make_shared<const ShapedBy>(std::move(by));
    return fresh;
  }
  auto k = std::make_shared<Keyed>();
  for (const std::string& t : shape.tables) k->keys.push_back(keys_.Find(t)->Names());
  k->tables = shape.tables;
  try {
    k->first = ora::TranslateTokens(ora::KeyedList(tokens, shape, k->keys, true, k->items));
    k->inner = ora::TranslateTokens(ora::KeyedList(tokens, shape, k->keys, false, k->items));
  } catch (const EDatabaseError&) {
    return false;
  }
  if (composed)
    for (ora::Translation* t : {&k->first, &k->inner}) {
      ora::ComposedText c = host_.Composed(t->sql, nullptr, true);
      if (c.asWritten || c.needsColumns) return false;
      if (!c.sql.empty()) t->sql = std::move(c.sql);
    }
  e.oneRow = ora::PinnedToOneRow(tokens, shape, k->keys);
  e.narrow = e.oneRow || ora::NarrowedToAValue(tokens, shape);
  k->by = std::move(by);
  k->order = std::move(order);
  k->orderKnown = fresh;
  e.keyed = std::move(k);
  return fresh;
}

// The cursor's rest cannot be read, for `why`: its rows read are handed
// out, then the user is told why the rest is not.
void Cursors::Lose(CursorState& c, const EDatabaseError& why) {
  Forget(c);
  c.lost = Cause(why);
}

// The rows of a cursor whose transaction ended before they were read.
// Any error of the server, a lost connection too, is the list's.
void Cursors::Redeclare(const std::shared_ptr<CursorState>& st, int count,
                        std::vector<std::vector<rtl::Variant>>& rows) {
  try {
    host_.CheckConnected();
    Declare(st, count, rows, nullptr);
  } catch (const EDatabaseError& e) {
    Lose(*st, e);
  } catch (...) {
    Forget(*st);
    throw;
  }
}

template <class Rows>
void Cursors::FetchCursor(CursorState& c, int count, Rows& rows) {
  host_.CheckConnected();
  // Inside a transaction (where every cursor but a held one is) a failing
  // fetch is undone alone, the other cursors go on.
  const bool guarded = PQtransactionStatus(host_.Connection()) == PQTRANS_INTRANS;
  std::vector<Step> steps;
  if (guarded) steps.push_back(Step{"SAVEPOINT quelm_stmt"});
  const size_t at = steps.size();
  steps.push_back(Step{"FETCH FORWARD " + std::to_string(count) + " FROM " + c.name});
  if (guarded) steps.push_back(Step{"RELEASE SAVEPOINT quelm_stmt"});
  std::vector<PgResult> res = host_.Pipeline(steps);
  if (res[at].Status() != PGRES_TUPLES_OK && guarded && res[0].Status() == PGRES_COMMAND_OK)
    host_.Simple("ROLLBACK TO SAVEPOINT quelm_stmt; RELEASE SAVEPOINT quelm_stmt", true);
  PgResult& r = res[at];
  if (r.Status() != PGRES_TUPLES_OK) {
    if (!Connected()) host_.Broken();
    throw host_.ServerError(r.get(), &c.entry->tr, steps[at].sql);
  }
  const int n = AppendRows(c, r.get(), rows);
  if (!ChangedUnder(c) && n < count) Exhausted(c);
}

void Cursors::SavepointsReleased(size_t open) {
  for (auto& c : cursors_) c->depth = std::min(c->depth, open);
}

}  // namespace db::pg
