// A form test on a fresh host database: "Data_Base" attached (through the
// fault-injecting session), the scripted dialog
// driver on the application, and the error route as the bridge installs it.
#pragma once

#include <string>
#include <vector>

#include "framework/U_Erro.h"
#include "platform/ui/testdriver.h"
#include "platform/ui/ui.h"
#include "tests/framework/banco_fixture.h"
#include "tests/support/sessao_falhas.h"

class FormularioBancoTest : public BancoTest {
 protected:
  FormularioBancoTest() {
    database_.SetHandle(&sessao_);
    database_.SetTrace([this](const db::TraceEntry& e) { trace_.push_back(e); });
    // Where a second connection to the same database goes.
    database_.Params().SetValues("SERVER NAME", params_.host + ":" + std::to_string(params_.port) + "/" + params_.database);
  }
  // The database lets the session go before the session goes.
  ~FormularioBancoTest() override { database_.SetHandle(nullptr); }
  void SetUp() override {
    ui::Application->SetDialogDriver(&driver);
    F_Erro = ui::Create<TF_Erro>(ui::Application);
    ui::Application->OnException = ui::Bind(F_Erro, &TF_Erro::Translate);
  }
  void TearDown() override {
    ui::Application->ProcessMessages();
    ui::Application->OnException = nullptr;
    rtl::FreeAndNil(F_Erro);
    ui::Application->SetDialogDriver(nullptr);
    EXPECT_EQ(driver.Pending(), 0) << "scripted answers left unused";
  }

  SessaoFalhas sessao_{*session_};
  ui::TScriptedDialogDriver driver;
};
