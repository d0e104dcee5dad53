#include <algorithm>

#include "platform/db/dbtables.h"
#include "platform/db/oracle_lexer.h"
#include "platform/rtl/sysutils.h"

namespace db {

namespace {

bool Old(const std::string& name) { return rtl::SameText(rtl::Copy(name, 1, 4), "OLD_"); }

std::string Between(std::string_view sql, size_t from, size_t to) {
  return rtl::Trim(sql.substr(from, to - from));
}

// The first token at parenthesis depth 0, from `from` on, that is the word.
size_t FindWord(const std::vector<ora::Token>& t, size_t from, std::string_view word) {
  int depth = 0;
  for (size_t i = from; i < t.size(); ++i) {
    if (t[i].IsOp("(")) ++depth;
    if (t[i].IsOp(")")) --depth;
    if (depth == 0 && t[i].IsWord(word)) return i;
  }
  return t.size();
}

}  // namespace

// The row a modify or delete statement of the simple form writes
// ("update T set C = :C, ... where ...", "delete [from] T where ..."), read
// again under a row lock by the statement's own WHERE clause.
struct TUpdateSQL::RowCheck {
  std::string text;     // the statement this was worked out from
  std::string select;   // empty: not of the simple form, nothing is checked
  // modify: the columns set from a field (C = :NAME) and that field's name;
  // delete: empty, every field of the dataset named as a column is compared.
  std::vector<std::pair<std::string, std::string>> columns;
};

TUpdateSQL::RowCheck TUpdateSQL::WorkOutCheck(const std::string& sql, TUpdateKind kind) {
  RowCheck c;
  c.text = sql;
  std::vector<ora::Token> t;
  try {
    t = ora::Lex(sql);
  } catch (const EDatabaseError&) {
    return c;
  }
  if (t.empty()) return c;
  const size_t where = FindWord(t, 0, "WHERE");
  if (where >= t.size()) return c;
  std::string table;
  if (kind == ukModify) {
    if (!t[0].IsWord("UPDATE")) return c;
    const size_t set = FindWord(t, 1, "SET");
    if (set >= where || set < 2) return c;
    table = Between(sql, t[1].pos, t[set].pos);
    // The assignments, split at the commas outside parentheses.
    size_t start = set + 1;
    int depth = 0;
    for (size_t i = set + 1; i <= where; ++i) {
      if (i < where && t[i].IsOp("(")) ++depth;
      if (i < where && t[i].IsOp(")")) --depth;
      if (i < where && !(depth == 0 && t[i].IsOp(","))) continue;
      size_t eq = start;
      while (eq < i && !t[eq].IsOp("=")) ++eq;
      if (eq > start && eq + 2 == i && t[eq + 1].type == ora::Tok::Bind && !Old(t[eq + 1].text))
        c.columns.emplace_back(Between(sql, t[start].pos, t[eq].pos), t[eq + 1].text);
      start = i + 1;
    }
    if (c.columns.empty()) return c;
    std::string list;
    for (const auto& [column, field] : c.columns) list += (list.empty() ? "" : ", ") + column;
    c.select = "SELECT " + list + " FROM " + table + " " + std::string(sql.substr(t[where].pos)) + " FOR UPDATE";
  } else if (kind == ukDelete) {
    if (!t[0].IsWord("DELETE")) return c;
    const size_t first = t.size() > 1 && t[1].IsWord("FROM") ? 2 : 1;
    if (first >= where) return c;
    table = Between(sql, t[first].pos, t[where].pos);
    c.select = "SELECT * FROM " + table + " " + std::string(sql.substr(t[where].pos)) + " FOR UPDATE";
  }
  return c;
}

TUpdateSQL::TUpdateSQL(rtl::TComponent* AOwner) : TDataSetUpdateObject(AOwner) {
  for (TQuery*& q : queries_) q = new TQuery(this);
  check_ = new TQuery(this);
  checks_.resize(2);
}

TUpdateSQL::~TUpdateSQL() {
  if (dataSet_ && dataSet_->UpdateObject() == this) dataSet_->SetUpdateObject(nullptr);
}

rtl::TStringList& TUpdateSQL::SQL(TUpdateKind kind) { return queries_[kind]->SQL(); }

TQuery* TUpdateSQL::Query(TUpdateKind kind) {
  TQuery* q = queries_[kind];
  if (auto* ds = dynamic_cast<TDBDataSet*>(dataSet_)) {
    q->SetDatabaseName(ds->DatabaseName());
    q->SessionName = ds->SessionName;
  }
  return q;
}

void TUpdateSQL::SetDataSet(TDataSet* ds) {
  if (ds == dataSet_) return;
  TDataSet* old = dataSet_;
  dataSet_ = ds;
  if (old && old->UpdateObject() == this) old->SetUpdateObject(nullptr);
}

void TUpdateSQL::SetParams(TUpdateKind kind) {
  if (!dataSet_) return;
  TParams& params = Query(kind)->Params();
  for (int i = 0; i < params.Count(); ++i) {
    TParam* p = params[i];
    std::string name = p->Name();
    const bool old = Old(name);
    if (old) name = rtl::Copy(name, 5);
    TField* f = dataSet_->FindField(name);
    if (!f) continue;
    p->AssignFieldValue(f, old ? f->OldValue() : f->Value());
  }
}

void TUpdateSQL::CheckRow(TUpdateKind kind) {
  TQuery* q = Query(kind);
  RowCheck& c = checks_[kind == ukModify ? 0 : 1];
  const std::string text = q->Text();
  if (c.text != text) c = WorkOutCheck(text, kind);
  if (c.select.empty()) return;
  check_->Close();
  check_->SetDatabaseName(q->DatabaseName());
  check_->SessionName = q->SessionName;
  if (check_->Text() != c.select) check_->SQL().SetText(c.select);
  TParams& params = check_->Params();
  for (int i = 0; i < params.Count(); ++i) {
    TParam* from = q->Params().FindParam(params[i]->Name());
    if (from == nullptr) return;  // a parameter the statement does not have: not ours to check
    params[i]->Assign(*from);
  }
  check_->Open();  // waits for the row at most the session's lock wait
  std::vector<std::pair<TField*, rtl::Variant>> now;
  const int rows = check_->RecordCount();
  if (rows == 0) {
    check_->Close();
    throw ERecordChanged(true);
  }
  if (rows == 1) {
    if (kind == ukModify) {
      for (size_t i = 0; i < c.columns.size(); ++i)
        if (TField* f = dataSet_->FindField(c.columns[i].second))
          now.emplace_back(f, check_->Fields(static_cast<int>(i))->Value());
    } else {
      for (int i = 0; i < check_->FieldCount(); ++i)
        if (TField* f = dataSet_->FindField(check_->Fields(i)->FieldName())) now.emplace_back(f, check_->Fields(i)->Value());
    }
  }
  check_->Close();
  if (!now.empty() && !dataSet_->ReconcileRecord(now)) throw ERecordChanged(false);
}

void TUpdateSQL::ExecSQL(TUpdateKind kind) {
  TQuery* q = Query(kind);
  if (kind == ukInsert || dataSet_ == nullptr) {
    Run(*q);
    return;
  }
  // The check and the write hold the row together: in the open transaction,
  // or in one of their own.
  TDatabase* db = DefaultSession().OpenDatabase(q->DatabaseName());
  const bool own = !db->InTransaction();
  if (own) db->StartTransaction();
  try {
    CheckRow(kind);
    Run(*q);
    if (own) db->Commit();
  } catch (...) {
    if (own && db->InTransaction()) {
      try {
        db->Rollback();
      } catch (const rtl::Exception&) {
      }
    }
    throw;
  }
}

void TUpdateSQL::Run(TQuery& q) {
  q.ExecSQL();
  if (q.RowsAffected() >= 0 && q.RowsAffected() != 1) DatabaseError("Update failed");
}

}  // namespace db
