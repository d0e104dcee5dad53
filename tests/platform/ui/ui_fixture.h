// A form-model test: the scripted dialog driver on the application, and a
// log that handlers write into.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/testdriver.h"
#include "platform/ui/ui.h"

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Application->SetDialogDriver(&driver);
    ui::Application->OnException = nullptr;
    ui::Screen->SetCursor(ui::crDefault);
  }
  void TearDown() override {
    ui::Application->ProcessMessages();
    ui::Application->OnException = nullptr;
    ui::Application->SetDialogDriver(nullptr);
    EXPECT_EQ(driver.Pending(), 0) << "scripted answers left unused";
  }

  // Every exception that reaches the application, by message.
  void CatchErrors() {
    ui::Application->OnException = [this](rtl::TObject*, const rtl::Exception& e) { errors.push_back(e.Message); };
  }
  // A handler that logs "<what>".
  rtl::TNotifyEvent Log(std::string what) {
    return [this, what](rtl::TObject*) { log.push_back(what); };
  }
  std::string Joined() const {
    std::string s;
    for (const auto& l : log) s += (s.empty() ? "" : ",") + l;
    return s;
  }

  ui::TScriptedDialogDriver driver;
  std::vector<std::string> log;
  std::vector<std::string> errors;
};
