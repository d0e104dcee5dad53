// An in-memory dataset in the manner of TClientDataSet: its fields come from
// FieldDefs, CreateDataSet opens it empty, and the records appended, edited
// or deleted stay in memory until it closes (closing drops them).
#pragma once

#include <string>
#include <vector>

#include "platform/db/db.h"

namespace db {

struct TFieldDef {
  std::string Name;
  TFieldType DataType = TFieldType::ftString;
  int Size = 0;  // characters of a string field
};

class TClientDataSet : public TDataSet {
 public:
  explicit TClientDataSet(rtl::TComponent* AOwner = nullptr);
  ~TClientDataSet() override;
  RTL_CLASSNAME(TClientDataSet)

  std::vector<TFieldDef> FieldDefs;
  void AddFieldDef(std::string name, TFieldType type, int size = 0);
  // Closes the dataset when it is open and opens it again without records.
  void CreateDataSet();

 protected:
  void InternalOpen(std::vector<Column>& columns, std::vector<std::vector<rtl::Variant>>& rows) override;
};

}  // namespace db
