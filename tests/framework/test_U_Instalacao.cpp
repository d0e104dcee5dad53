// Installation settings from the environment and the configuration file.
#include <filesystem>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "framework/U_Instalacao.h"
#include "platform/rtl/sysutils.h"

namespace {

const char* const kVars[] = {"QUELM_CONFIG",      "XDG_CONFIG_HOME",  "HOME",
                             "QUELM_DB_SERVER",   "QUELM_DB_USER",    "QUELM_DB_PASSWORD",
                             "QUELM_ROLE_PASSWORD", "QUELM_CEP_SERVICE", "QUELM_CEP_TOKEN",
                             "QUELM_PAMCARD_SERVICE", "QUELM_PAMCARD_NAMESPACE", "QUELM_CA_BUNDLE"};

// Clears the variables for the test and puts them back afterwards; the test
// gets a private folder.
class Instalacao : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : kVars) {
      if (const char* old = std::getenv(v)) saved_[v] = old;
      ::unsetenv(v);
    }
    char tmpl[] = "/tmp/quelm-inst-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    for (const char* v : kVars) {
      ::unsetenv(v);
      if (auto it = saved_.find(v); it != saved_.end()) ::setenv(v, it->second.c_str(), 1);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::map<std::string, std::string> saved_;
  std::string dir_;
};

TEST_F(Instalacao, NothingConfiguredGivesEmptySettings) {
  ::setenv("HOME", dir_.c_str(), 1);
  const TConfiguracaoInstalacao c = ConfiguracaoInstalacao();
  EXPECT_EQ(c.ServidorBanco, "");
  EXPECT_EQ(c.UsuarioBanco, "");
  EXPECT_EQ(c.SenhaBanco, "");
  EXPECT_EQ(c.SenhaRole, "");
  EXPECT_EQ(ArquivoConfiguracaoInstalacao(), dir_ + "/.config/quelm/quelm.conf");
}

TEST_F(Instalacao, FileNamedByQuelmConfig) {
  const std::string f = Write("quelm.conf",
                              "# settings\r\n"
                              "SERVER NAME = /run/pg:5433/quelm\r\n"
                              "user name=app\n"
                              "\n"
                              "; the role\n"
                              "ROLE PASSWORD=r0le=with=equals\n"
                              "PASSWORD=s3cret\n"
                              "CEP SERVICE=https://cep.example:8443\n"
                              "cep token = tok=1\n"
                              "PAMCARD SERVICE=https://pamcard.example\n"
                              "PAMCARD NAMESPACE=http://webservice.example/\n"
                              "CA BUNDLE=/etc/quelm/ca.pem\n"
                              "OTHER=ignored\n");
  ::setenv("QUELM_CONFIG", f.c_str(), 1);
  const TConfiguracaoInstalacao c = ConfiguracaoInstalacao();
  EXPECT_EQ(c.ServidorBanco, "/run/pg:5433/quelm");
  EXPECT_EQ(c.UsuarioBanco, "app");
  EXPECT_EQ(c.SenhaBanco, "s3cret");
  EXPECT_EQ(c.SenhaRole, "r0le=with=equals");
  EXPECT_EQ(c.ServicoCep, "https://cep.example:8443");
  EXPECT_EQ(c.TokenCep, "tok=1");
  EXPECT_EQ(c.ServicoPamCard, "https://pamcard.example");
  EXPECT_EQ(c.NamespacePamCard, "http://webservice.example/");
  EXPECT_EQ(c.CertificadosCA, "/etc/quelm/ca.pem");
}

TEST_F(Instalacao, DefaultFileUnderXdgConfigHome) {
  Write("cfg/quelm/quelm.conf", "USER NAME=fromxdg\n");
  ::setenv("XDG_CONFIG_HOME", (dir_ + "/cfg").c_str(), 1);
  ::setenv("HOME", "/nonexistent", 1);
  EXPECT_EQ(ConfiguracaoInstalacao().UsuarioBanco, "fromxdg");
}

TEST_F(Instalacao, EnvironmentWinsOverTheFile) {
  const std::string f = Write("quelm.conf",
                              "SERVER NAME=file\nUSER NAME=file\nPASSWORD=file\nROLE PASSWORD=file\n"
                              "CEP SERVICE=file\nCEP TOKEN=file\nCA BUNDLE=file\n"
                              "PAMCARD SERVICE=file\nPAMCARD NAMESPACE=file\n");
  ::setenv("QUELM_CONFIG", f.c_str(), 1);
  ::setenv("QUELM_DB_USER", "env", 1);
  ::setenv("QUELM_ROLE_PASSWORD", "envrole", 1);
  ::setenv("QUELM_CEP_TOKEN", "envtoken", 1);
  ::setenv("QUELM_CA_BUNDLE", "envca", 1);
  ::setenv("QUELM_PAMCARD_SERVICE", "envpam", 1);
  const TConfiguracaoInstalacao c = ConfiguracaoInstalacao();
  EXPECT_EQ(c.ServidorBanco, "file");
  EXPECT_EQ(c.UsuarioBanco, "env");
  EXPECT_EQ(c.SenhaBanco, "file");
  EXPECT_EQ(c.SenhaRole, "envrole");
  EXPECT_EQ(c.ServicoCep, "file");
  EXPECT_EQ(c.TokenCep, "envtoken");
  EXPECT_EQ(c.CertificadosCA, "envca");
  EXPECT_EQ(c.ServicoPamCard, "envpam");
  EXPECT_EQ(c.NamespacePamCard, "file");
}

TEST_F(Instalacao, AFolderIsNoSettingsFile) {
  const std::string f = dir_ + "/a-folder.conf";
  std::filesystem::create_directories(f);
  ::setenv("QUELM_CONFIG", f.c_str(), 1);
  // A folder is no settings file: treated as missing.
  EXPECT_EQ(ConfiguracaoInstalacao().SenhaRole, "");
}

// QUELM_DB_PASSWORD names the file that holds the password (its line end
// dropped), never the password itself; what is not such a file is refused
// without showing the variable's value.
TEST_F(Instalacao, ThePasswordVariableNamesAFile) {
  ::setenv("HOME", dir_.c_str(), 1);
  ::setenv("QUELM_DB_PASSWORD", Write("senha", "s3cret\n").c_str(), 1);
  EXPECT_EQ(ConfiguracaoInstalacao().SenhaBanco, "s3cret");

  const std::string grande = Write("grande", std::string(10000, 'x'));
  for (const std::string& valor : {std::string("s3cret-by-mistake"), dir_, grande, std::string("/dev/zero")}) {
    ::setenv("QUELM_DB_PASSWORD", valor.c_str(), 1);
    try {
      ConfiguracaoInstalacao();
      ADD_FAILURE() << valor << " was taken";
    } catch (const rtl::EInOutError& e) {
      EXPECT_NE(std::string(e.what()).find("QUELM_DB_PASSWORD"), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find(valor), std::string::npos) << e.what();
    }
  }
}

}  // namespace

// The settings file is read only as a regular file of at most 64 kB: a FIFO
// (no writer: reading it would never end) is no settings file, as a folder
// is not; a larger file is refused naming it, without being read whole.
TEST_F(Instalacao, ASettingsFileThatIsNoSmallRegularFileIsNotRead) {
  const std::string fifo = dir_ + "/fifo.conf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ::setenv("QUELM_CONFIG", fifo.c_str(), 1);
  EXPECT_EQ(ConfiguracaoInstalacao().SenhaRole, "");
  const std::string grande = Write("grande.conf", "ROLE PASSWORD=x\n" + std::string(64 * 1024, '#'));
  ::setenv("QUELM_CONFIG", grande.c_str(), 1);
  try {
    ConfiguracaoInstalacao();
    ADD_FAILURE() << "no refusal";
  } catch (const rtl::EInOutError& e) {
    EXPECT_NE(e.Message.find("installation settings file"), std::string::npos) << e.Message;
    EXPECT_NE(e.Message.find(grande), std::string::npos) << e.Message;
  }
  ::setenv("QUELM_CONFIG", Write("pequeno.conf", "ROLE PASSWORD=x\n" + std::string(60 * 1024, '#')).c_str(), 1);
  EXPECT_EQ(ConfiguracaoInstalacao().SenhaRole, "x");
}
