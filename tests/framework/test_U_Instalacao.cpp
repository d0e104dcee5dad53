// Installation settings from the environment and the configuration file.
#include <filesystem>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "framework/U_Instalacao.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"

namespace {

// SetUp and TearDown both walk this list, so a variable that a test sets has to be named here. One
// left out would keep its value into the next test, and a value from the developer's shell could
// reach the settings under test.
const char* const kVars[] = {"QUELM_CONFIG",      "XDG_CONFIG_HOME",  "HOME",
                             "QUELM_DB_SERVER",   "QUELM_DB_USER",    "QUELM_DB_PASSWORD",
                             "QUELM_ROLE_PASSWORD", "QUELM_CEP_SERVICE", "QUELM_CEP_TOKEN",
                             "QUELM_PAMCARD_SERVICE", "QUELM_PAMCARD_NAMESPACE", "QUELM_CA_BUNDLE",
                             "QUELM_SPOOLER_TIMEOUT", "QUELM_PORT_WAIT"};

// Clears the variables for the test and puts them back afterwards; the test
// gets a private folder.
class Instalacao : public ::testing::Test {
 protected:
  // Runs before each test, so every read starts with none of the listed variables set and an empty
  // folder.
  void SetUp() override {
    for (const char* v : kVars) {
      // The value is copied into a string before unsetenv, because the pointer from getenv need
      // not stay valid after the environment changes. A variable set to empty is saved too, which
      // keeps it distinct from one that was not set.
      if (const char* old = std::getenv(v)) saved_[v] = old;
      ::unsetenv(v);
    }
    // mkdtemp writes the folder's final name over the X's, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/quelm-inst-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    // Set only once the folder exists. If mkdtemp fails, the assertion leaves SetUp, the test body
    // is skipped and TearDown sees an empty path.
    dir_ = tmpl;
  }
  void TearDown() override {
    for (const char* v : kVars) {
      ::unsetenv(v);
      // Only variables found in saved_ are set again; one that was absent before the test stays
      // absent.
      if (auto it = saved_.find(v); it != saved_.end()) ::setenv(v, it->second.c_str(), 1);
    }
    // With an error_code, remove_all reports a failed delete through ec instead of throwing out of
    // TearDown. It removes symbolic links themselves and does not follow them.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Puts text in a file below the test's folder and returns its full path, ready to go into a
  // variable. The name may hold subfolders, as in "cfg/quelm/quelm.conf", which are created first.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Binary mode keeps \r\n and BOM bytes as given. The stream is a temporary that closes at the
    // end of this statement, so the text is written out before the caller reads the path.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Values from before the test, keyed by variable name; a variable that was not set has no entry.
  std::map<std::string, std::string> saved_;
  std::string dir_;
};

// A missing default file is normal: it gives empty settings and no refusal.
TEST_F(Instalacao, NothingConfiguredGivesEmptySettings) {
  ::setenv("HOME", dir_.c_str(), 1);
  const TConfiguracaoInstalacao c = ConfiguracaoInstalacao();
  EXPECT_EQ(c.ServidorBanco, "");
  EXPECT_EQ(c.UsuarioBanco, "");
  EXPECT_EQ(c.SenhaBanco, "");
  EXPECT_EQ(c.SenhaRole, "");
  EXPECT_TRUE(c.Recusas.empty());
  // With neither QUELM_CONFIG nor XDG_CONFIG_HOME set, the path is built from HOME, and it is
  // returned although no such file exists.
  EXPECT_EQ(ArquivoConfiguracaoInstalacao(), dir_ + "/.config/quelm/quelm.conf");
}

TEST_F(Instalacao, FileNamedByQuelmConfig) {
  // The text mixes \r\n and \n line ends, upper and lower case keys, spaces around the equals
  // sign, a blank line and both comment signs. All of them must read without a refusal.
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
  // A line is split at its first equals sign only, so later ones belong to the value.
  EXPECT_EQ(c.SenhaRole, "r0le=with=equals");
  EXPECT_EQ(c.ServicoCep, "https://cep.example:8443");
  EXPECT_EQ(c.TokenCep, "tok=1");
  EXPECT_EQ(c.ServicoPamCard, "https://pamcard.example");
  EXPECT_EQ(c.NamespacePamCard, "http://webservice.example/");
  EXPECT_EQ(c.CertificadosCA, "/etc/quelm/ca.pem");
  // The file gives seconds and the setting holds milliseconds: 300 becomes 300000, and 90 below
  // becomes 90000.
  EXPECT_EQ(c.TempoSpoolerMs, 300000);
  EXPECT_EQ(c.EsperaPortaMs, 90000);
  EXPECT_TRUE(c.Recusas.empty());
}

// HOME points to a folder that does not exist, so the name can only come from the file under
// XDG_CONFIG_HOME.
TEST_F(Instalacao, DefaultFileUnderXdgConfigHome) {
  Write("cfg/quelm/quelm.conf", "USER NAME=fromxdg\n");
  ::setenv("XDG_CONFIG_HOME", (dir_ + "/cfg").c_str(), 1);
  ::setenv("HOME", "/nonexistent", 1);
  EXPECT_EQ(ConfiguracaoInstalacao().UsuarioBanco, "fromxdg");
}

// The file gives every key the same value, and only five have a variable set. The merge is
// therefore seen key by key: a variable replaces its own setting and leaves its neighbours to the
// file.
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
  // The file says 90 and the variable 5, so the wait is 5000 ms; the spooler timeout has no
  // variable and keeps the file's 300.
  EXPECT_EQ(c.EsperaPortaMs, 5000);
  // A copy, not a reference: PrintSettings() hands out shared state that the calls below change,
  // and the last line of the test puts it back.
  const prn::TPrintSettings antes = prn::PrintSettings();
  AplicaImpressaoInstalacao(c);
  EXPECT_EQ(prn::PrintSettings().SpoolerTimeoutMs, 300000);
  EXPECT_EQ(prn::PrintSettings().PortWaitMs, 5000);
  // Applying settings with nothing set must bring the defaults back, not leave the 300000 and 5000
  // of the call before. The expected values come from a fresh TPrintSettings, so the test does not
  // repeat the default numbers.
  AplicaImpressaoInstalacao(TConfiguracaoInstalacao{});
  EXPECT_EQ(prn::PrintSettings().SpoolerTimeoutMs, prn::TPrintSettings{}.SpoolerTimeoutMs);
  EXPECT_EQ(prn::PrintSettings().PortWaitMs, prn::TPrintSettings{}.PortWaitMs);
  // The EXPECT checks above do not leave the test when they fail, so this restore is still
  // reached.
  prn::PrintSettings() = antes;
}

// The settings that stand after a read.
struct TEfeito {
  std::string servidor, usuario, senha;
  // Zero means that no usable value was found. The rows below fill these by position, port wait
  // before spooler timeout; both are int, so swapped numbers would still compile.
  int esperaPortaMs = 0, tempoSpoolerMs = 0;
  bool operator==(const TEfeito&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in TEfeito's namespace. It
// makes a failed comparison show the fields in readable form.
void PrintTo(const TEfeito& e, std::ostream* os) {
  *os << "{" << e.servidor << ", " << e.usuario << ", " << e.senha << ", " << e.esperaPortaMs << ", "
      << e.tempoSpoolerMs << "}";
}

// Every setting that cannot be used is told in one line of its own, naming
// the file, the line or the variable and never a password, and is left out:
// the file's other lines and the environment still apply, the variable over
// the file.
TEST_F(Instalacao, EachSettingThatCannotBeUsedIsToldInOneLineAndLeftOut) {
  const std::string pasta = dir_ + "/pasta.conf";
  std::filesystem::create_directories(pasta);
  const std::string fifo = dir_ + "/fifo.conf";
  // Opening a FIFO for reading normally blocks until a writer appears, and none does here. A
  // reader that opened it without looking at its type first would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // 16 bytes of setting plus 65536 of filler make 65552, just past the 64 kB bound.
  const std::string grande = Write("grande.conf", "ROLE PASSWORD=x\n" + std::string(64 * 1024, '#'));
  // Holds a line end only, so nothing is left as a password once that is dropped.
  const std::string vazia = Write("vazia", "\n");
  const std::string nenhum = dir_ + "/nenhum.conf";
  const std::string link = dir_ + "/link.conf";
  // The target is never created. The link itself exists, which is why its refusal differs from
  // that of a name that is not there at all.
  std::filesystem::create_symlink(dir_ + "/sumiu.conf", link);
  const std::string casa = dir_ + "/casa";  // HOME: its default file is a link that leads nowhere
  std::filesystem::create_directories(casa + "/.config/quelm");
  std::filesystem::create_symlink(dir_ + "/sumiu.conf", casa + "/.config/quelm/quelm.conf");
  // Builds the part of a message that names a file in the test's folder, for refusals about a
  // single line.
  const auto conf = [&](const char* nome) { return "do arquivo de configuração \"" + dir_ + "/" + nome + "\""; };
  // Builds the whole refusal for a file that is rejected outright, where no line of it is used.
  const auto ilegivel = [](const std::string& arquivo, const char* motivo) {
    return "O arquivo de configuração \"" + arquivo + "\" não pôde ser lido: " + motivo + ".";
  };
  const std::string segundos = " deve ser um número de segundos de 1 a 86400, não ";
  // One row of the table: what to set before the read, then the exact refusals and settings
  // expected from it. Rows are filled by position, so the order of the fields matters.
  struct Caso {
    const char* nome;
    std::string config;  // QUELM_CONFIG (empty: none)
    std::vector<std::pair<const char*, std::string>> variaveis;
    std::vector<std::string> recusas;
    TEfeito efeito;
    // The default lets a row leave this out; only the row about a broken default link gives it.
    std::string casa = "";  // HOME (empty: the test's folder, with no default file)
  };
  // Shared by rows whose file gives nothing. The user "env" and a wait of 4000 ms show that the
  // variables still apply.
  const std::vector<std::pair<const char*, std::string>> ambiente = {{"QUELM_DB_USER", "env"},
                                                                     {"QUELM_PORT_WAIT", "4"}};
  const Caso casos[] = {
      {"a folder", pasta, ambiente, {ilegivel(pasta, "é uma pasta, não um arquivo")}, {"", "env", "", 4000, 0}},
      {"a FIFO", fifo, ambiente, {ilegivel(fifo, "não é um arquivo comum")}, {"", "env", "", 4000, 0}},
      {"past 64 kB", grande, ambiente, {ilegivel(grande, "passa de 64 kB")}, {"", "env", "", 4000, 0}},
      {"a file QUELM_CONFIG names that is not there",
       nenhum,
       ambiente,
       {ilegivel(nenhum, "não existe")},
       {"", "env", "", 4000, 0}},
      {"a link that leads nowhere",
       link,
       ambiente,
       {ilegivel(link, "é um link para um arquivo que não existe")},
       {"", "env", "", 4000, 0}},
      {"the default file missing", "", ambiente, {}, {"", "env", "", 4000, 0}},
      {"the default file a link that leads nowhere",
       "",
       {},
       {ilegivel(casa + "/.config/quelm/quelm.conf", "é um link para um arquivo que não existe")},
       {},
       casa},
      {"an unknown key beside good lines and the environment",
       Write("chave.conf", "SPOOLER TIMEOUTS=3\nSERVER NAME=/run/pg/quelm\nPASSWORD=s3cret\nPORT WAIT=30\n"),
       {{"QUELM_PORT_WAIT", "4"}, {"QUELM_SPOOLER_TIMEOUT", "7"}},
       {"A chave \"SPOOLER TIMEOUTS\" na linha 1 " + conf("chave.conf") + " não é conhecida."},
       {"/run/pg/quelm", "", "s3cret", 4000, 7000}},
      {"a line that is no setting",
       Write("linha.conf", "# x\nsegredo\nUSER NAME=app\n"),
       {},
       {"A linha 2 " + conf("linha.conf") + " não é nome=valor."},
       {"", "app", "", 0, 0}},
      {"a bad number in the file",
       Write("numero.conf", "PORT WAIT=sessenta\nSPOOLER TIMEOUT=9\n"),
       {},
       {"PORT WAIT na linha 1 " + conf("numero.conf") + segundos + "\"sessenta\"."},
       {"", "", "", 0, 9000}},
      {"a wait past a day in the file",
       Write("dia.conf", "SPOOLER TIMEOUT=86401\nPORT WAIT=86400\n"),
       {},
       {"SPOOLER TIMEOUT na linha 1 " + conf("dia.conf") + segundos + "\"86401\"."},
       {"", "", "", 86400000, 0}},
      {"every bad line, in order",
       Write("varias.conf", "A\nB=1\nPORT WAIT=0\nUSER NAME=app\n"),
       {},
       {"A linha 1 " + conf("varias.conf") + " não é nome=valor.",
        "A chave \"B\" na linha 2 " + conf("varias.conf") + " não é conhecida.",
        "PORT WAIT na linha 3 " + conf("varias.conf") + segundos + "\"0\"."},
       {"", "app", "", 0, 0}},
      {"a bad number in the environment: the file's stands",
       Write("porta.conf", "PORT WAIT=30\n"),
       {{"QUELM_PORT_WAIT", "0"}, {"QUELM_SPOOLER_TIMEOUT", "3000000000"}},
       {"QUELM_SPOOLER_TIMEOUT" + segundos + "\"3000000000\".", "QUELM_PORT_WAIT" + segundos + "\"0\"."},
       {"", "", "", 30000, 0}},
      {"an empty password file: the file's password and the rest stand",
       Write("senha.conf", "USER NAME=app\nPASSWORD=s3cret\n"),
       {{"QUELM_DB_PASSWORD", vazia}, {"QUELM_PORT_WAIT", "4"}},
       {"O arquivo de senha que QUELM_DB_PASSWORD indica está vazio."},
       {"", "app", "s3cret", 4000, 0}},
      {"a password file that is not there",
       "",
       {{"QUELM_DB_PASSWORD", "segredo"}, {"QUELM_DB_USER", "env"}},
       {"Não foi possível ler o arquivo de senha que QUELM_DB_PASSWORD indica."},
       {"", "env", "", 0, 0}},
      {"a file that starts with a BOM",
       Write("bom.conf", "\xEF\xBB\xBFUSER NAME=app\r\nPORT WAIT=5\r\n"),
       {},
       {},
       {"", "app", "", 5000, 0}},
      // A comment is a line of its own: after a value it is the value's.
      {"a comment after a value",
       Write("comentario.conf", "PASSWORD=segredo # a senha\nSPOOLER TIMEOUT=3 # three\n  ; a comment\nPORT WAIT=4;\n"),
       {},
       {"SPOOLER TIMEOUT na linha 2 " + conf("comentario.conf") + segundos +
            "\"3 # three\" (um comentário vai numa linha própria, começada por # ou ;).",
        "PORT WAIT na linha 4 " + conf("comentario.conf") + segundos +
            "\"4;\" (um comentário vai numa linha própria, começada por # ou ;)."},
       {"", "", "segredo # a senha", 0, 0}},
      {"a password that holds # and ;",
       Write("cerquilha.conf", "# the password\nPASSWORD = #s3cret;#\nUSER NAME=app;1\n"),
       {},
       {},
       {"", "app;1", "#s3cret;#", 0, 0}},
      {"a key given twice: told, its last line stands",
       Write("duas.conf",
             "USER NAME=um\nPORT WAIT=5\nuser name = dois\nPORT WAIT=x\nPORT WAIT=7\nPASSWORD=segredo\n"
             "USER NAME=tres\nPASSWORD=s3cret\n"),
       {},
       {"A chave \"USER NAME\" aparece de novo na linha 3 " + conf("duas.conf") +
            ": vale a desta linha, não a da linha 1.",
        "PORT WAIT na linha 4 " + conf("duas.conf") + segundos + "\"x\".",
        "A chave \"PORT WAIT\" aparece de novo na linha 5 " + conf("duas.conf") +
            ": vale a desta linha, não a da linha 2.",
        "A chave \"USER NAME\" aparece de novo na linha 7 " + conf("duas.conf") +
            ": vale a desta linha, não a da linha 3.",
        "A chave \"PASSWORD\" aparece de novo na linha 8 " + conf("duas.conf") +
            ": vale a desta linha, não a da linha 6."},
       {"", "tres", "s3cret", 7000, 0}},
  };
  for (const Caso& c : casos) {
    // Adds the row's name to any failure below, which would otherwise show only the loop's line.
    SCOPED_TRACE(c.nome);
    ::setenv("HOME", (c.casa.empty() ? dir_ : c.casa).c_str(), 1);
    // For the default file the variable is removed, not set to empty, so the row tests the case of
    // no variable at all.
    if (c.config.empty())
      ::unsetenv("QUELM_CONFIG");
    else
      ::setenv("QUELM_CONFIG", c.config.c_str(), 1);
    for (const auto& [nome, valor] : c.variaveis) ::setenv(nome, valor.c_str(), 1);
    const TConfiguracaoInstalacao lida = ConfiguracaoInstalacao();
    // Cleared right after the read, so that one row's variables do not reach the next. HOME and
    // QUELM_CONFIG need no such step, as each row sets or removes them anew.
    for (const auto& [nome, valor] : c.variaveis) ::unsetenv(nome);
    // Compares the whole list, so a missing, extra or reordered message fails. Refused variables
    // have their own order: the row with two lists the port wait first but expects the spooler
    // message first.
    EXPECT_EQ(lida.Recusas, c.recusas);
    // The extra parentheses keep the preprocessor from taking the commas inside the braces as
    // separators between macro arguments.
    EXPECT_EQ(
        (TEfeito{lida.ServidorBanco, lida.UsuarioBanco, lida.SenhaBanco, lida.EsperaPortaMs, lida.TempoSpoolerMs}),
        c.efeito);
    for (const std::string& r : lida.Recusas) {
      EXPECT_EQ(r.find('\n'), std::string::npos) << r;
      // The table uses this word and the next as passwords, as a line with no equals sign and as a
      // wrong password path. Neither may show up in a message, so a new row should keep both out
      // of its file names and expected refusals.
      EXPECT_EQ(r.find("segredo"), std::string::npos) << r;
      EXPECT_EQ(r.find("s3cret"), std::string::npos) << r;
    }
  }
}

// QUELM_DB_PASSWORD names the file that holds the password (its line end
// dropped), never the password itself; what is not such a file is refused
// without showing the variable's value.
TEST_F(Instalacao, ThePasswordVariableNamesAFile) {
  ::setenv("HOME", dir_.c_str(), 1);
  ::setenv("QUELM_DB_PASSWORD", Write("senha", "s3cret\n").c_str(), 1);
  EXPECT_EQ(ConfiguracaoInstalacao().SenhaBanco, "s3cret");

  // 10000 bytes on one line, more than the reader accepts as a password file.
  const std::string grande = Write("grande", std::string(10000, 'x'));
  // Four values that are no usable password file: a name that does not exist, a folder, a file too
  // long and a device. Reading /dev/zero never reaches an end, so a reader without a bound would
  // not return.
  for (const std::string& valor : {std::string("s3cret-by-mistake"), dir_, grande, std::string("/dev/zero")}) {
    SCOPED_TRACE(valor);
    ::setenv("QUELM_DB_PASSWORD", valor.c_str(), 1);
    const TConfiguracaoInstalacao c = ConfiguracaoInstalacao();
    EXPECT_EQ(c.SenhaBanco, "");
    // ASSERT, because the lines below read the first element. HOME has no default file here, so
    // the password is the only source of a refusal.
    ASSERT_EQ(c.Recusas.size(), 1u);
    EXPECT_NE(c.Recusas[0].find("QUELM_DB_PASSWORD"), std::string::npos) << c.Recusas[0];
    // Someone may put the password itself in the variable, so the message names the variable and
    // must not repeat what it holds.
    EXPECT_EQ(c.Recusas[0].find(valor), std::string::npos) << c.Recusas[0];
  }
}

}  // namespace

// The settings file is read up to its bound: one just under it is taken.
TEST_F(Instalacao, ASettingsFileUnder64kBIsRead) {
  ::setenv("QUELM_CONFIG", Write("pequeno.conf", "ROLE PASSWORD=x\n" + std::string(60 * 1024, '#')).c_str(), 1);
  // 16 bytes of setting and 61440 of filler make 61456, below 65536. The filler is one long
  // comment line with no line end, and it must not disturb the setting before it.
  EXPECT_EQ(ConfiguracaoInstalacao().SenhaRole, "x");
}
