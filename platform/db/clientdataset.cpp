#include "platform/db/dbclient.h"

namespace db {

TClientDataSet::TClientDataSet(rtl::TComponent* AOwner) : TDataSet(AOwner) {
  // Every change is kept in the dataset's own records: nothing is written.
  SetCachedUpdates(true);
  OnUpdateRecord = [](TDataSet*, TUpdateKind, TUpdateAction& action) { action = uaApplied; };
}

TClientDataSet::~TClientDataSet() { CloseForDestroy(); }

void TClientDataSet::AddFieldDef(std::string name, TFieldType type, int size) {
  FieldDefs.push_back({std::move(name), type, size});
}

void TClientDataSet::CreateDataSet() {
  Close();
  Open();
}

void TClientDataSet::InternalOpen(std::vector<Column>& columns, std::vector<std::vector<rtl::Variant>>& rows) {
  if (FieldDefs.empty()) DatabaseError("Missing data provider or data packet", this);
  for (const TFieldDef& d : FieldDefs) columns.push_back({d.Name, d.DataType, d.Size});
  rows.clear();
}

}  // namespace db
