#include "platform/net/testing/test_pki.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace net::testing {

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string Join(const std::vector<std::string>& items) {
  std::string s;
  for (const auto& i : items) s += (s.empty() ? "" : ",") + i;
  return s;
}

const char* const ReqConfig =
    "[req]\n"
    "distinguished_name = dn\n"
    "prompt = no\n"
    "[dn]\n"
    "CN = placeholder\n"
    "[v3_ca]\n"
    "basicConstraints = critical,CA:TRUE\n"
    "keyUsage = critical,keyCertSign,cRLSign\n"
    "subjectKeyIdentifier = hash\n";

}  // namespace

TTestPki::TTestPki() {
  std::string base = (std::filesystem::temp_directory_path() / "quelm-pki-XXXXXX").string();
  if (!mkdtemp(base.data())) throw rtl::Exception("Cannot make a temporary folder for test certificates");
  dir_ = base;
  WriteFile(dir_ + "/req.cnf", ReqConfig);
  Run({"openssl", "req", "-x509", "-config", dir_ + "/req.cnf", "-extensions", "v3_ca", "-newkey", "ec",
       "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", dir_ + "/ca.key", "-out", CaFile(),
       "-days", "2", "-subj", "/CN=QUELM Test CA"});
}

TTestPki::~TTestPki() {
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void TTestPki::Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::string log = dir_ + "/openssl.log";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  if (rc == 0) waitpid(pid, &status, 0);
  if (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw rtl::Exception("openssl failed making test certificates:\n" + ReadFile(log));
}

std::string TTestPki::WriteExtensions(const std::string& name, const std::vector<std::string>& altNames) {
  std::string path = dir_ + "/" + name + ".ext";
  std::string text =
      "[v3_server]\n"
      "basicConstraints = CA:FALSE\n"
      "keyUsage = critical,digitalSignature,keyEncipherment\n"
      "extendedKeyUsage = serverAuth\n";
  if (!altNames.empty()) text += "subjectAltName = " + Join(altNames) + "\n";
  // req needs a distinguished-name section in the same file.
  text += "[req]\ndistinguished_name = dn\nprompt = no\n[dn]\nCN = placeholder\n";
  WriteFile(path, text);
  return path;
}

TTlsIdentity TTestPki::Issue(const std::string& commonName, const std::vector<std::string>& altNames) {
  std::string n = "srv" + std::to_string(serial_++);
  std::string ext = WriteExtensions(n, altNames);
  std::string key = dir_ + "/" + n + ".key", csr = dir_ + "/" + n + ".csr", crt = dir_ + "/" + n + ".pem";
  Run({"openssl", "req", "-new", "-config", ext, "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
       "-nodes", "-keyout", key, "-out", csr, "-subj", "/CN=" + commonName});
  Run({"openssl", "x509", "-req", "-in", csr, "-CA", CaFile(), "-CAkey", dir_ + "/ca.key", "-set_serial",
       std::to_string(serial_ + 1000), "-days", "2", "-extfile", ext, "-extensions", "v3_server", "-out", crt});
  return {ReadFile(crt), ReadFile(key)};
}

TTlsIdentity TTestPki::SelfSigned(const std::string& commonName, const std::vector<std::string>& altNames) {
  std::string n = "self" + std::to_string(serial_++);
  std::string ext = WriteExtensions(n, altNames);
  std::string key = dir_ + "/" + n + ".key", crt = dir_ + "/" + n + ".pem";
  Run({"openssl", "req", "-x509", "-config", ext, "-extensions", "v3_server", "-newkey", "ec", "-pkeyopt",
       "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out", crt, "-days", "2", "-subj",
       "/CN=" + commonName});
  return {ReadFile(crt), ReadFile(key)};
}

TStandInOptions TTestPki::ServerOptions(TCertKind kind) {
  TStandInOptions o;
  o.Tls = true;
  switch (kind) {
    case Trusted:
      o.Identity = Issue("127.0.0.1", {"DNS:localhost", "IP:127.0.0.1"});
      break;
    case Untrusted:
      o.Identity = SelfSigned("127.0.0.1", {"DNS:localhost", "IP:127.0.0.1"});
      break;
    case WrongHost:
      o.Identity = Issue("other.example", {"DNS:other.example"});
      break;
  }
  return o;
}

}  // namespace net::testing
