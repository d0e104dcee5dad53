// A fresh host database attached as "Data_Base", the scripted dialog driver
// on the application, and helpers that write the registry's fixtures.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/testdriver.h"
#include "platform/ui/ui.h"
#include "tests/framework/banco_fixture.h"

class RegistroTest : public BancoTest {
 protected:
  void SetUp() override {
    ui::Application->SetDialogDriver(&driver);
    ui::Application->OnException = [this](rtl::TObject*, const rtl::Exception& e) { errors.push_back(e.Message); };
  }
  void TearDown() override {
    ui::Application->ProcessMessages();
    ui::Application->OnException = nullptr;
    ui::Application->SetDialogDriver(nullptr);
    EXPECT_EQ(driver.Pending(), 0) << "scripted answers left unused";
  }

  // ID_TIPO_ENTIDADE of a role code in the installation's catalogue.
  int IdTipo(int codigo) {
    db::ResultSet rs = Exec("SELECT ID_TIPO_ENTIDADE FROM QUELM_VEN.TIPO_ENTIDADE WHERE CODIGO_TIPO_ENTIDADE = :C",
                            {{"C", db::TFieldType::ftFloat, codigo}});
    return static_cast<int>(rs.rows.at(0).at(0).AsInteger());
  }
  // A number or Null.
  static rtl::Variant N(int v) { return v < 0 ? rtl::Null : rtl::Variant(v); }

  ui::TScriptedDialogDriver driver;
  std::vector<std::string> errors;
};
