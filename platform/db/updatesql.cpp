#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"

namespace db {

TUpdateSQL::TUpdateSQL(rtl::TComponent* AOwner) : TDataSetUpdateObject(AOwner) {
  for (TQuery*& q : queries_) q = new TQuery(this);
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
    const bool old = rtl::SameText(rtl::Copy(name, 1, 4), "OLD_");
    if (old) name = rtl::Copy(name, 5);
    TField* f = dataSet_->FindField(name);
    if (!f) continue;
    p->AssignFieldValue(f, old ? f->OldValue() : f->Value());
  }
}

void TUpdateSQL::ExecSQL(TUpdateKind kind) {
  TQuery* q = Query(kind);
  q->ExecSQL();
  if (q->RowsAffected() >= 0 && q->RowsAffected() != 1) DatabaseError("Update failed");
}

}  // namespace db
