// The data module: Database1 connecting by itself or attached to the host's
// session, the company of "DEFAULT COMPANY", SetEmpresa, the dispatcher and
// the grid translation file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "framework/U_Datamodule_Library.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/silang.h"
#include "platform/ui/testdriver.h"
#include "tests/support/test_hostdb.h"

namespace {

const char* const kVars[] = {"QUELM_CONFIG",      "XDG_CONFIG_HOME",  "HOME",
                             "QUELM_DB_SERVER",   "QUELM_DB_USER",    "QUELM_DB_PASSWORD",
                             "QUELM_ROLE_PASSWORD"};

// The installation settings point at a fresh database; the module looks for
// its translation file in a private folder; dialogs are recorded.
class Modulo : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : kVars) {
      if (const char* old = std::getenv(v)) saved_[v] = old;
      ::unsetenv(v);
    }
    char tmpl[] = "/tmp/quelm-dm-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ::setenv("HOME", dir_.c_str(), 1);
    ::setenv("QUELM_DB_SERVER",
             (params_.host + ":" + std::to_string(params_.port) + "/" + params_.database).c_str(), 1);
    ::setenv("QUELM_DB_USER", params_.user.c_str(), 1);
    std::ofstream(dir_ + "/senha", std::ios::binary) << params_.password << "\n";
    ::setenv("QUELM_DB_PASSWORD", (dir_ + "/senha").c_str(), 1);
    ::setenv("QUELM_ROLE_PASSWORD", test_hostdb::RolePassword().c_str(), 1);
    pasta_ = PastaExecutavelHost;
    PastaExecutavelHost = [this] { return dir_ + "/"; };
    ui::Application->SetDialogDriver(&dialogs_);
  }
  void TearDown() override {
    delete dm_;
    ui::Application->SetDialogDriver(nullptr);
    PastaExecutavelHost = pasta_;
    for (const char* v : kVars) {
      ::unsetenv(v);
      if (auto it = saved_.find(v); it != saved_.end()) ::setenv(v, it->second.c_str(), 1);
    }
    std::filesystem::remove_all(dir_);
  }
  TDataModule_Library* Cria() {
    dm_ = ui::Create<TDataModule_Library>(nullptr);
    DataModule_Library = dm_;
    dm_->Database1->SetTrace([this](const db::TraceEntry& e) { trace_.push_back(e); });
    return dm_;
  }
  void Traducao(const std::string& texto) {
    std::ofstream(dir_ + "/traducaodevexpress.ini", std::ios::binary) << texto;
  }
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const db::TraceEntry& e : trace_) out.push_back(e.oracleSql);
    return out;
  }

  db::ConnectParams params_ = test_hostdb::FreshDatabase();
  std::map<std::string, std::string> saved_;
  std::string dir_;
  std::function<std::string()> pasta_;
  ui::TScriptedDialogDriver dialogs_;
  std::unique_ptr<db::Session> host_;  // the host's session; outlives the module
  TDataModule_Library* dm_ = nullptr;
  std::vector<db::TraceEntry> trace_;
};

TEST_F(Modulo, ConnectingByItselfReadsTheSchemaVersionThenRunsTheThreeStatements) {
  Cria();
  dm_->Database1->Open();
  ASSERT_TRUE(dm_->Database1->Connected());
  const std::vector<std::string> sent = Sent();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0], "SELECT MAX(VERSION) VERSION FROM QUELM_COMPAT.SCHEMA_VERSION\r\n");
  EXPECT_EQ(rtl::Pos("SET ROLE QUELM_USER IDENTIFIED BY ", sent[1]), 1) << sent[1];
  EXPECT_EQ(sent[2], "BEGIN QUELM.SET_NLS_PARAMETERS; END;\r\n");
  EXPECT_EQ(sent[3], "BEGIN QUELM.PKG_QUELM.SET_EMPRESA(:empresa); END;\r\n");
  // The role password shows nowhere in the trace.
  for (const db::TraceEntry& e : trace_) {
    EXPECT_EQ(e.oracleSql.find(test_hostdb::RolePassword()), std::string::npos);
    EXPECT_EQ(e.translatedSql.find(test_hostdb::RolePassword()), std::string::npos);
  }
  EXPECT_EQ(EmpresaAtual().AsInteger(), 1);
  EXPECT_TRUE(PossuiRole("QUELM_USER"));
}

TEST_F(Modulo, AQueryOpeningFirstMakesItConnect) {
  Cria();
  db::TQuery q;
  q.SetDatabaseName("data_base");
  q.SQL().SetText("SELECT QUELM.PKG_QUELM.GET_EMPRESA E FROM DUAL");
  q.Open();
  EXPECT_TRUE(dm_->Database1->Connected());
  EXPECT_EQ(q.FieldByName("E")->AsInteger(), 1);
  EXPECT_EQ(Sent().size(), 5u);
}

// A database of another schema than the library's is refused before the
// session is set up, in the dispatcher's language: no connection is kept.
TEST_F(Modulo, ConnectingByItselfToADatabaseOfAnotherSchemaIsRefused) {
  test_hostdb::ExecuteAsOwner(params_, "UPDATE quelm_compat.schema_version SET version = version + 1");
  Cria();
  dm_->siLangDispatcher_Main->SetActiveLanguage(3);
  try {
    dm_->Database1->Open();
    ADD_FAILURE() << "the database was taken";
  } catch (const db::ESchemaVersion& e) {
    EXPECT_EQ(e.Found, e.Needed + 1);
    EXPECT_EQ(e.Message.rfind("The database holds a schema newer than this version of the library", 0), 0u)
        << e.Message;
  }
  EXPECT_FALSE(dm_->Database1->Connected());
  EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(Modulo, DefaultCompanyOfTheParameters) {
  struct Caso {
    const char* valor;  // null: no such parameter
    int empresa;
  };
  const Caso casos[] = {{"7", 7}, {" 12 ", 12}, {"abc", 1}, {"", 1}, {"7x", 1}, {nullptr, 1}};
  Cria();
  for (const Caso& c : casos) {
    rtl::TStringList& p = dm_->Database1->Params();
    p.Delete(p.IndexOfName("DEFAULT COMPANY"));
    if (c.valor != nullptr) p.Add(std::string("DEFAULT COMPANY=") + c.valor);
    dm_->Database1->Open();
    EXPECT_EQ(EmpresaAtual().AsInteger(), c.empresa) << (c.valor ? c.valor : "(none)");
    dm_->Database1->Close();
  }
}

TEST_F(Modulo, AttachingTheHostsSessionRunsNothing) {
  Cria();
  host_ = db::OpenSession(params_);
  dm_->Database1->SetHandle(host_.get());
  EXPECT_TRUE(dm_->Database1->Connected());
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(EmpresaAtual().AsInteger(), 0);  // the host's session has no company set
  EXPECT_EQ(Sent().size(), 1u);
  // Freeing the module lets the host's session go without closing it.
  delete dm_;
  dm_ = nullptr;
  EXPECT_TRUE(host_->Connected());
  EXPECT_EQ(host_->Execute("SELECT 1 X FROM DUAL", {}).rows.size(), 1u);
}

TEST_F(Modulo, ARefusedRoleAbortsTheConnection) {
  for (const char* senha : {"errada", "com espaço", "x\"y"}) {
    ::setenv("QUELM_ROLE_PASSWORD", senha, 1);
    Cria();
    try {
      dm_->Database1->Open();
      ADD_FAILURE() << "connected with the role password " << senha;
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.Message.find(senha), std::string::npos) << e.Message;  // the password is not shown
    }
    EXPECT_FALSE(dm_->Database1->Connected());
    delete dm_;
    dm_ = nullptr;
    trace_.clear();
  }
  ::unsetenv("QUELM_ROLE_PASSWORD");
  Cria();
  EXPECT_THROW(dm_->Database1->Open(), rtl::Exception);
  EXPECT_FALSE(dm_->Database1->Connected());
  EXPECT_TRUE(Sent().empty());  // a missing password is refused before the database
}

TEST_F(Modulo, SetEmpresa) {
  Cria();
  host_ = db::OpenSession(params_);
  dm_->Database1->SetHandle(host_.get());
  dm_->SetEmpresa(5);
  EXPECT_EQ(EmpresaAtual().AsInteger(), 5);
  ASSERT_EQ(trace_.size(), 2u);
  EXPECT_EQ(trace_[0].oracleSql, "BEGIN QUELM.PKG_QUELM.SET_EMPRESA(:empresa); END;\r\n");
}

TEST_F(Modulo, OwnParametersAndComponents) {
  Cria();
  const rtl::TStringList& p = dm_->Database1->Params();
  EXPECT_EQ(dm_->Database1->DatabaseName(), "Data_Base");
  EXPECT_EQ(dm_->Database1->DriverName, "ORACLE");
  EXPECT_FALSE(dm_->Database1->LoginPrompt);
  EXPECT_EQ(p.Values("SERVER NAME"), std::getenv("QUELM_DB_SERVER"));
  EXPECT_EQ(p.Values("USER NAME"), params_.user);
  EXPECT_EQ(p.Values("PASSWORD"), params_.password);
  EXPECT_EQ(p.Values("NET PROTOCOL"), "TNS");
  EXPECT_EQ(p.Values("SQLPASSTHRU MODE"), "SHARED AUTOCOMMIT");
  EXPECT_EQ(p.Values("BLOB SIZE"), "8192");
  EXPECT_EQ(p.Values("DEFAULT COMPANY"), "1");
  EXPECT_EQ(p.IndexOfName("SCHEMA CACHE DIR"), 12);
  EXPECT_FALSE(dm_->Database1->Connected());
  EXPECT_EQ(dm_->siLangDispatcher_Main->ActiveLanguage(), 1);
  dm_->siLangDispatcher_Main->SetActiveLanguage(3);
  EXPECT_EQ(dm_->siLangDispatcher_Main->ActiveLanguage(), 3);
}

TEST_F(Modulo, WithoutTheTranslationFileTheGridsKeepTheirTexts) {
  Cria();
  EXPECT_FALSE(dm_->cxLocalizer->Active());
  EXPECT_EQ(dm_->cxLocalizer->FileName(), "");
  EXPECT_TRUE(dialogs_.Shown().empty());
}

TEST_F(Modulo, TheTranslationFileSelectsItsSecondLanguage) {
  Traducao(
      "[1046]\r\n"
      "cxSGridNone=Nenhum\r\n"
      "\r\n"
      "; comment\r\n"
      "[1034]\r\n"
      "cxSGridNone=Ninguno\r\n"
      "[1033]\r\n"
      "cxSGridNone=None\r\n");
  Cria();
  ASSERT_TRUE(dm_->cxLocalizer->Active());
  EXPECT_EQ(dm_->cxLocalizer->FileName(), dir_ + "/traducaodevexpress.ini");
  EXPECT_EQ(dm_->cxLocalizer->Languages(), (std::vector<int>{1046, 1034, 1033}));
  EXPECT_EQ(dm_->cxLocalizer->LanguageIndex(), 1);
  EXPECT_EQ(dm_->cxLocalizer->Translate("cxSGridNone"), "Ninguno");
  EXPECT_EQ(dm_->cxLocalizer->Translate("cxSOther"), "");
  // It does not follow the session's language.
  dm_->siLangDispatcher_Main->SetActiveLanguage(1);
  EXPECT_EQ(dm_->cxLocalizer->Translate("cxSGridNone"), "Ninguno");
}

TEST_F(Modulo, AFileWithOneLanguageIsClampedToIt) {
  Traducao("[1046]\ncxSGridNone=Nenhum\n");
  Cria();
  EXPECT_TRUE(dm_->cxLocalizer->Active());
  EXPECT_EQ(dm_->cxLocalizer->LanguageIndex(), 0);
  EXPECT_EQ(dm_->cxLocalizer->Translate("cxSGridNone"), "Nenhum");
}

TEST_F(Modulo, AnUnreadableTranslationFileIsReportedAndTheModuleStays) {
  for (const char* texto : {"cxSGridNone=Nenhum\n", "[Portuguese]\nx=y\n", "[1046]\njust a line\n"}) {
    Traducao(texto);
    dialogs_.Clear();
    Cria();
    ASSERT_NE(dm_, nullptr);
    EXPECT_FALSE(dm_->cxLocalizer->Active()) << texto;
    ASSERT_EQ(dialogs_.Messages().size(), 1u) << texto;
    EXPECT_NE(dialogs_.Messages()[0].find("traducaodevexpress.ini"), std::string::npos);
    EXPECT_EQ(dialogs_.Shown()[0].Icon, ui::TMessageIcon::Error);
    // The rest of the module works.
    dm_->Database1->Open();
    EXPECT_TRUE(dm_->Database1->Connected());
    delete dm_;
    dm_ = nullptr;
  }
}

}  // namespace
