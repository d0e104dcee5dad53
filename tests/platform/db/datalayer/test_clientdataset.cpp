// The in-memory client dataset.
#include <gtest/gtest.h>

#include "platform/db/dbclient.h"

namespace {

TEST(ClientDataSet, KeepsAppendedRecordsUntilItIsCreatedAgain) {
  db::TClientDataSet cds;
  cds.SetName("CDS");
  EXPECT_THROW(cds.Open(), db::EDatabaseError);  // no fields defined
  cds.AddFieldDef("Cep", db::TFieldType::ftString, 9);
  cds.AddFieldDef("Limite", db::TFieldType::ftFloat);
  cds.CreateDataSet();
  EXPECT_TRUE(cds.Active());
  EXPECT_TRUE(cds.IsEmpty());
  EXPECT_EQ(cds.FieldByName("Cep")->AsString(), "");
  for (const char* cep : {"12345-678", "01001-000000"}) {
    cds.Append();
    cds.FieldByName("Cep")->SetAsString(cep);
    cds.FieldByName("Limite")->SetAsFloat(3);
    cds.Post();
  }
  ASSERT_EQ(cds.RecordCount(), 2);
  cds.First();
  EXPECT_EQ(cds.FieldByName("Cep")->AsString(), "12345-678");
  cds.Next();
  EXPECT_EQ(cds.FieldByName("Cep")->AsString(), "01001-000");  // cut to the size
  cds.Edit();
  cds.FieldByName("Cep")->SetAsString("99999-999");
  cds.Post();
  cds.First();
  cds.Delete();
  ASSERT_EQ(cds.RecordCount(), 1);
  EXPECT_EQ(cds.FieldByName("Cep")->AsString(), "99999-999");
  cds.CreateDataSet();
  EXPECT_TRUE(cds.IsEmpty());
}

}  // namespace
