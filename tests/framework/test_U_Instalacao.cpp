// Installation settings from the environment and the configuration file.
#include <filesystem>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/U_Instalacao.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"

namespace {

const char* const kVars[] = {"QUELM_CONFIG",      "XDG_CONFIG_HOME",  "HOME",
                             "QUELM_DB_SERVER",   "QUELM_DB_USER",    "QUELM_DB_PASSWORD",
                             "QUELM_ROLE_PASSWORD", "QUELM_CEP_SERVICE", "QUELM_CEP_TOKEN",
                             "QUELM_PAMCARD_SERVICE", "QUELM_PAMCARD_NAMESPACE", "QUELM_CA_BUNDLE",
                             "QUELM_SPOOLER_TIMEOUT", "QUELM_PORT_WAIT"};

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
                              "SPOOLER TIMEOUT=300\n"
                              "port wait = 90\n");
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
  EXPECT_EQ(c.TempoSpoolerMs, 300000);
  EXPECT_EQ(c.EsperaPortaMs, 90000);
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

// The print settings: the environment wins over the file, and what the
// installation leaves unset keeps the print's default.
TEST_F(Instalacao, ThePrintSettingsComeFromTheFileOrTheEnvironment) {
  ::setenv("QUELM_CONFIG", Write("quelm.conf", "SPOOLER TIMEOUT=300\nPORT WAIT=90\n").c_str(), 1);
  ::setenv("QUELM_PORT_WAIT", "5", 1);
  const TConfiguracaoInstalacao c = ConfiguracaoInstalacao();
  EXPECT_EQ(c.TempoSpoolerMs, 300000);
  EXPECT_EQ(c.EsperaPortaMs, 5000);
  const prn::TPrintSettings antes = prn::PrintSettings();
  AplicaImpressaoInstalacao(c);
  EXPECT_EQ(prn::PrintSettings().SpoolerTimeoutMs, 300000);
  EXPECT_EQ(prn::PrintSettings().PortWaitMs, 5000);
  AplicaImpressaoInstalacao(TConfiguracaoInstalacao{});
  EXPECT_EQ(prn::PrintSettings().SpoolerTimeoutMs, prn::TPrintSettings{}.SpoolerTimeoutMs);
  EXPECT_EQ(prn::PrintSettings().PortWaitMs, prn::TPrintSettings{}.PortWaitMs);
  prn::PrintSettings() = antes;
}

// Every setting that cannot be used is refused in one line of its own,
// naming the file, the line or the variable and never a password.
TEST_F(Instalacao, EachBadSettingIsToldInOneLine) {
  const std::string pasta = dir_ + "/pasta.conf";
  std::filesystem::create_directories(pasta);
  const std::string fifo = dir_ + "/fifo.conf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string grande = Write("grande.conf", "ROLE PASSWORD=x\n" + std::string(64 * 1024, '#'));
  const std::string vazia = Write("vazia", "\n");
  struct Caso {
    const char* nome;
    std::string config;  // QUELM_CONFIG (empty: none)
    std::vector<std::pair<const char*, std::string>> variaveis;
    std::string mensagem;
  };
  const auto conf = [&](const char* nome) { return dir_ + "/" + nome; };
  const Caso casos[] = {
      {"a folder", pasta, {}, "O arquivo de configuração \"" + pasta + "\" não pôde ser lido: é uma pasta, não um arquivo."},
      {"a FIFO", fifo, {}, "O arquivo de configuração \"" + fifo + "\" não pôde ser lido: não é um arquivo comum."},
      {"past 64 kB", grande, {}, "O arquivo de configuração \"" + grande + "\" não pôde ser lido: passa de 64 kB."},
      {"a misspelled key", Write("chave.conf", "USER NAME=app\nSPOLER TIMEOUT=300\n"), {},
       "A chave \"SPOLER TIMEOUT\" na linha 2 do arquivo de configuração \"" + conf("chave.conf") +
           "\" não é conhecida."},
      {"a line that is no setting", Write("linha.conf", "# x\nsegredo\n"), {},
       "A linha 2 do arquivo de configuração \"" + conf("linha.conf") + "\" não é nome=valor."},
      {"a bad number in the file", Write("numero.conf", "PORT WAIT=sessenta\n"), {},
       "PORT WAIT na linha 1 do arquivo de configuração \"" + conf("numero.conf") +
           "\" deve ser um número de segundos de 1 a 86400, não \"sessenta\"."},
      {"a wait past a day in the file", Write("dia.conf", "SPOOLER TIMEOUT=86401\n"), {},
       "SPOOLER TIMEOUT na linha 1 do arquivo de configuração \"" + conf("dia.conf") +
           "\" deve ser um número de segundos de 1 a 86400, não \"86401\"."},
      {"a bad number in the environment", "", {{"QUELM_SPOOLER_TIMEOUT", "0"}},
       "QUELM_SPOOLER_TIMEOUT deve ser um número de segundos de 1 a 86400, não \"0\"."},
      {"a wait too long for a number", "", {{"QUELM_PORT_WAIT", "3000000000"}},
       "QUELM_PORT_WAIT deve ser um número de segundos de 1 a 86400, não \"3000000000\"."},
      {"an empty password file", "", {{"QUELM_DB_PASSWORD", vazia}},
       "O arquivo de senha que QUELM_DB_PASSWORD indica está vazio."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ::setenv("HOME", dir_.c_str(), 1);  // no default file
    if (c.config.empty())
      ::unsetenv("QUELM_CONFIG");
    else
      ::setenv("QUELM_CONFIG", c.config.c_str(), 1);
    for (const auto& [nome, valor] : c.variaveis) ::setenv(nome, valor.c_str(), 1);
    try {
      ConfiguracaoInstalacao();
      ADD_FAILURE() << "taken";
    } catch (const rtl::EInOutError& e) {
      EXPECT_EQ(e.Message, c.mensagem);
      EXPECT_EQ(e.Message.find('\n'), std::string::npos);
      EXPECT_EQ(e.Message.find("segredo"), std::string::npos);
    }
    for (const auto& [nome, valor] : c.variaveis) ::unsetenv(nome);
  }
  // A file that is not there is no file: nothing to tell.
  ::setenv("QUELM_CONFIG", (dir_ + "/nenhum.conf").c_str(), 1);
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

// The settings file is read up to its bound: one just under it is taken.
TEST_F(Instalacao, ASettingsFileUnder64kBIsRead) {
  ::setenv("QUELM_CONFIG", Write("pequeno.conf", "ROLE PASSWORD=x\n" + std::string(60 * 1024, '#')).c_str(), 1);
  EXPECT_EQ(ConfiguracaoInstalacao().SenhaRole, "x");
}
