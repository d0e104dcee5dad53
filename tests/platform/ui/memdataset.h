// An in-memory dataset for the data-aware control tests: fixed columns and
// rows, editable through cached updates that are never written anywhere.
#pragma once

#include <string>
#include <vector>

#include "platform/db/db.h"

class TMemDataSet : public db::TDataSet {
 public:
  struct Col {
    std::string name;
    db::TFieldType type = db::TFieldType::ftString;
    int size = 0;
  };
  TMemDataSet(rtl::TComponent* owner, std::vector<Col> cols, std::vector<std::vector<rtl::Variant>> rows,
              bool editable = true)
      : db::TDataSet(owner), cols_(std::move(cols)), rows_(std::move(rows)) {
    if (editable) {
      SetCachedUpdates(true);
      OnUpdateRecord = [](db::TDataSet*, db::TUpdateKind, db::TUpdateAction& a) { a = db::uaApplied; };
    }
  }
  ~TMemDataSet() override { CloseForDestroy(); }

 protected:
  void InternalOpen(std::vector<Column>& columns, std::vector<std::vector<rtl::Variant>>& rows) override {
    for (const auto& c : cols_) columns.push_back({c.name, c.type, c.size});
    rows = rows_;
  }

 private:
  std::vector<Col> cols_;
  std::vector<std::vector<rtl::Variant>> rows_;
};
