#include "framework/C_Pipeline.h"

#include "platform/db/db.h"

db::TDataSet* TDBPipeline::Dados() const {
  if (DataSource != nullptr) return DataSource->DataSet();
  return DataSet;
}

void TDBPipeline::First() {
  db::TDataSet* ds = Dados();
  if (ds != nullptr && ds->Active()) ds->First();
}

void TDBPipeline::Next() {
  db::TDataSet* ds = Dados();
  if (ds != nullptr && ds->Active()) ds->Next();
}

bool TDBPipeline::Eof() const {
  db::TDataSet* ds = Dados();
  return ds == nullptr || !ds->Active() || ds->Eof();
}

std::string TDBPipeline::FieldText(const std::string& field) const {
  db::TDataSet* ds = Dados();
  if (ds == nullptr || !ds->Active()) return {};
  db::TField* f = ds->FindField(field);
  return f != nullptr ? f->DisplayText() : std::string();
}
