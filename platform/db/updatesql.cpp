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

// Where the source text of a bind token (":NAME" or ":"NAME"") ends.
size_t BindEnd(std::string_view sql, const ora::Token& t) {
  if (t.pos + 1 < sql.size() && sql[t.pos + 1] == '"') {
    size_t end = sql.find('"', t.pos + 2);
    return end == std::string_view::npos ? sql.size() : end + 1;
  }
  return t.pos + 1 + t.text.size();
}

std::string QuotedBind(std::string_view name) { return ":\"" + std::string(name) + "\""; }

// The source of tokens [from, to) with each field bind (not OLD_) renamed
// `prefix` + name; the names renamed go to `fields`, each once.
std::string RenameBinds(std::string_view sql, const std::vector<ora::Token>& t, size_t from, size_t to,
                        const std::string& prefix, std::vector<std::string>* fields) {
  std::string out;
  size_t at = t[from].pos;
  const size_t stop = to < t.size() ? t[to].pos : sql.size();
  for (size_t i = from; i < to; ++i) {
    if (t[i].type != ora::Tok::Bind || Old(t[i].text)) continue;
    out += sql.substr(at, t[i].pos - at);
    out += QuotedBind(prefix + t[i].text);
    at = BindEnd(sql, t[i]);
    if (fields &&
        std::none_of(fields->begin(), fields->end(), [&](const std::string& f) { return rtl::SameText(f, t[i].text); }))
      fields->push_back(t[i].text);
  }
  out += sql.substr(at, stop - at);
  return rtl::Trim(out);
}

}  // namespace

// A column a modify statement sets through an expression of fields
// (NVL(:X, 0), (SELECT ... :X) ...). The check's select compares it with the
// expression on the values as read (1: the same) and reads it; `value`
// tells whether given field values give its stored value again (1: they do).
struct TUpdateSQL::Expression {
  std::string column;
  std::vector<std::string> fields;
  std::string value;
};

// The row a modify or delete statement of the simple form writes
// ("update T set C = <value>, ... where ...", "delete [from] T where ..."),
// read again under a row lock by the statement's own WHERE clause.
struct TUpdateSQL::RowCheck {
  std::string text;    // the statement this was worked out from
  std::string select;  // empty: not of the simple form, nothing is checked
  // modify: the columns set from a field (C = :NAME) and that field's name;
  // delete: empty, every field of the dataset named as a column is compared.
  std::vector<std::pair<std::string, std::string>> columns;
  std::vector<Expression> expressions;
  std::vector<std::string> keys;  // the fields of the OLD_ keys of the WHERE clause
};

std::vector<std::string> TUpdateSQL::CheckedColumns(const std::string& sql) {
  RowCheck c = WorkOutCheck(sql, ukModify);
  std::vector<std::string> out;
  for (const auto& [column, field] : c.columns) out.push_back(column);
  for (const auto& e : c.expressions) out.push_back(e.column);
  return out;
}

std::string TUpdateSQL::CheckSelect(const std::string& sql) { return WorkOutCheck(sql, ukModify).select; }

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
    std::string list;
    auto add = [&](const std::string& item) { list += (list.empty() ? "" : ", ") + item; };
    for (size_t i = set + 1; i <= where; ++i) {
      if (i < where && t[i].IsOp("(")) ++depth;
      if (i < where && t[i].IsOp(")")) --depth;
      if (i < where && !(depth == 0 && t[i].IsOp(","))) continue;
      size_t eq = start;
      while (eq < i && !t[eq].IsOp("=")) ++eq;
      if (eq > start && eq + 1 < i) {
        const std::string column = Between(sql, t[start].pos, t[eq].pos);
        if (eq + 2 == i && t[eq + 1].type == ora::Tok::Bind) {
          if (!Old(t[eq + 1].text)) {
            c.columns.emplace_back(column, t[eq + 1].text);
          }
        } else {
          Expression e;
          e.column = column;
          const std::string asRead = RenameBinds(sql, t, eq + 1, i, "OLD_", &e.fields);
          if (!e.fields.empty()) {
            e.value = "SELECT DECODE(" + column + ", " + RenameBinds(sql, t, eq + 1, i, "VALOR_", nullptr) +
                      ", 1, 0) FROM " + table + " " + std::string(sql.substr(t[where].pos));
            c.expressions.push_back(std::move(e));
            add("DECODE(" + column + ", " + asRead + ", 1, 0), " + column);
          }
        }
      }
      start = i + 1;
    }
    if (c.columns.empty() && c.expressions.empty()) return c;
    std::string plain;
    for (const auto& [column, field] : c.columns) plain += (plain.empty() ? "" : ", ") + column;
    if (!plain.empty()) list = list.empty() ? plain : plain + ", " + list;
    c.select = "SELECT " + list + " FROM " + table + " " + std::string(sql.substr(t[where].pos)) + " FOR UPDATE";
    // The keys: "C = :OLD_F [AND ...]" and nothing else.
    bool keys = true;
    for (size_t i = where + 1; keys && i < t.size();) {
      size_t j = i;
      while (j < t.size() && (t[j].type == ora::Tok::Ident || t[j].type == ora::Tok::QIdent || t[j].IsOp("."))) ++j;
      if (j == i || j + 1 >= t.size() || !t[j].IsOp("=") || t[j + 1].type != ora::Tok::Bind || !Old(t[j + 1].text)) {
        keys = false;
        break;
      }
      c.keys.push_back(rtl::Copy(t[j + 1].text, 5));
      i = j + 2;
      if (i < t.size() && !t[i].IsWord("AND")) keys = false;
      ++i;
    }
    if (!keys) c.keys.clear();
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

namespace {

// Binds the query's parameters: by name from `from`; an OLD_ name that is
// not there from the field's value as read, a VALOR_ name from `values`;
// either, when it names no field, from the parameter of that name (one the
// caller set, the same before and after). False when one is left unbound.
bool Bind(TQuery& q, const TParams& from, TDataSet& ds,
          const std::vector<std::pair<TField*, rtl::Variant>>& values = {}) {
  TParams& params = q.Params();
  for (int i = 0; i < params.Count(); ++i) {
    TParam* p = params[i];
    if (const TParam* same = from.FindParam(p->Name())) {
      p->Assign(*same);
      continue;
    }
    const bool old = Old(p->Name());
    const bool value = !old && rtl::SameText(rtl::Copy(p->Name(), 1, 6), "VALOR_");
    if (!old && !value) return false;
    const std::string name = rtl::Copy(p->Name(), old ? 5 : 7);
    const auto v = std::find_if(values.begin(), values.end(),
                                [&](const auto& fv) { return rtl::SameText(fv.first->FieldName(), name); });
    if (value && v != values.end()) {
      p->AssignFieldValue(v->first, v->second);
    } else if (const TField* f = old ? ds.FindField(name) : nullptr) {
      p->AssignFieldValue(f, f->OldValue());
    } else if (const TParam* set = from.FindParam(name)) {
      const std::string keep = p->Name();
      p->Assign(*set);
      p->SetName(keep);
    } else {
      return false;
    }
  }
  return true;
}

void Place(TQuery& q, const TQuery& like, const std::string& sql) {
  q.SetDatabaseName(like.DatabaseName());
  q.SessionName = like.SessionName;
  q.SQL().SetText(sql);
}

}  // namespace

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
  if (!Bind(*check_, q->Params(), *dataSet_)) return;  // a parameter the statement does not have: not ours to check
  try {
    check_->Open();  // waits for the row at most the session's lock wait
  } catch (const EDatabaseError& e) {
    // A view whose rows the server cannot lock (an outer join's nullable
    // side: ORA-03001 here): read without the lock, which the write takes.
    const std::string lock = " FOR UPDATE";
    if (e.Message.find("ORA-03001") == std::string::npos || !c.select.ends_with(lock)) throw;
    c.select.resize(c.select.size() - lock.size());
    check_->SQL().SetText(c.select);
    if (!Bind(*check_, q->Params(), *dataSet_)) return;
    check_->Open();
  }
  std::vector<std::pair<TField*, rtl::Variant>> now;
  std::vector<std::pair<const Expression*, rtl::Variant>> changed;  // and the column's stored value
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
      for (size_t k = 0; k < c.expressions.size(); ++k) {
        const int at = static_cast<int>(c.columns.size() + 2 * k);
        if (check_->Fields(at)->AsInteger() != 1)
          changed.emplace_back(&c.expressions[k], check_->Fields(at + 1)->Value());
      }
    } else {
      for (int i = 0; i < check_->FieldCount(); ++i)
        if (TField* f = dataSet_->FindField(check_->Fields(i)->FieldName())) now.emplace_back(f, check_->Fields(i)->Value());
    }
  }
  check_->Close();
  bool unresolved = false;
  for (const auto& [e, stored] : changed) unresolved = !Reload(c, *e, stored, *q, now) || unresolved;
  const bool same = now.empty() || dataSet_->ReconcileRecord(now);
  if (!same || unresolved) throw ERecordChanged(false);
}

// A column set through an expression that differs from the expression on
// the values as read: its fields are reconciled with values that give the
// stored value again, so that writing them back keeps it. Tried: the row as
// the dataset's own query reads it, then (one field) the stored value
// itself. When neither gives it (NVL(:X, 'N') never gives Null) the first of
// them stands: the statement then writes what it makes of the stored row,
// never the stale value; when that is what was read, the row is taken as
// unchanged. False when no value could be read for its fields.
bool TUpdateSQL::Reload(const RowCheck& c, const Expression& e, const rtl::Variant& stored, TQuery& q,
                        std::vector<std::pair<TField*, rtl::Variant>>& now) {
  std::vector<std::string> fields;  // the dataset's fields among the expression's parameters
  for (const std::string& name : e.fields)
    if (dataSet_->FindField(name)) fields.push_back(name);
  if (fields.empty()) return true;  // set from parameters the caller sets: not the row's to reconcile
  std::vector<std::vector<std::pair<TField*, rtl::Variant>>> candidates;
  auto* own = dynamic_cast<TQuery*>(dataSet_);
  if (own && !c.keys.empty()) {
    std::string sql = "SELECT * FROM (\r\n" + own->Text() + "\r\n) QUELM_RELEITURA WHERE ";
    for (size_t k = 0; k < c.keys.size(); ++k)
      sql +=
          (k ? " AND " : "") + std::string("QUELM_RELEITURA.\"") + c.keys[k] + "\" = " + QuotedBind("OLD_" + c.keys[k]);
    TQuery again(nullptr);
    Place(again, q, sql);
    try {
      if (Bind(again, own->Params(), *dataSet_)) {
        again.Open();
        if (again.RecordCount() == 1) {
          std::vector<std::pair<TField*, rtl::Variant>> values;
          for (const std::string& name : fields)
            if (TField* read = again.FindField(name)) values.emplace_back(dataSet_->FindField(name), read->Value());
          if (values.size() == fields.size()) candidates.push_back(std::move(values));
        }
      }
    } catch (const EDatabaseError&) {
      // the dataset's query does not read one row by these keys: the next candidate
    }
  }
  if (fields.size() == 1) candidates.push_back({{dataSet_->FindField(fields[0]), stored}});
  TQuery value(nullptr);
  Place(value, q, e.value);
  for (const auto& values : candidates) {
    try {
      if (!Bind(value, q.Params(), *dataSet_, values)) continue;
      value.Open();
      const bool gives = value.RecordCount() == 1 && value.Fields(0)->AsInteger() == 1;
      value.Close();
      if (gives) {
        for (const auto& fv : values) now.push_back(fv);
        return true;
      }
    } catch (const EDatabaseError&) {
      value.Close();  // not a value of the field (a text for a number): the next one
    } catch (const rtl::Exception&) {
      value.Close();  // the value does not convert to the field's type
    }
  }
  if (candidates.empty()) return false;
  for (const auto& fv : candidates.front()) now.push_back(fv);
  return true;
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
