// The rows of a report from a dataset: a report's detail bands walk the
// dataset of a data source (or a dataset given directly), each field shown
// as its display text.
#pragma once

#include <string>

#include "platform/print/quickrep.h"
#include "platform/rtl/classes.h"

namespace db {
class TDataSet;
class TDataSource;
}  // namespace db

class TDBPipeline : public rtl::TComponent, public prn::IRowSource {
 public:
  explicit TDBPipeline(rtl::TComponent* AOwner = nullptr) : rtl::TComponent(AOwner) {}
  RTL_CLASSNAME(TDBPipeline)

  db::TDataSource* DataSource = nullptr;
  db::TDataSet* DataSet = nullptr;  // used when there is no data source
  // The dataset walked: the data source's, else DataSet; null when none.
  db::TDataSet* Dados() const;

  void First() override;
  void Next() override;
  // True also without a dataset, or when it is closed.
  bool Eof() const override;
  // "" for a field the dataset does not have.
  std::string FieldText(const std::string& field) const override;
};
