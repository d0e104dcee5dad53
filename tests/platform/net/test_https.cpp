#include <gtest/gtest.h>

#include <memory>

#include "platform/net/http.h"
#include "platform/net/testing/gateway_standin.h"
#include "platform/net/testing/test_pki.h"

using namespace net;
using namespace net::testing;

namespace {

class Https : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { pki = std::make_unique<TTestPki>(); }
  static void TearDownTestSuite() { pki.reset(); }
  static std::unique_ptr<TTestPki> pki;
};
std::unique_ptr<TTestPki> Https::pki;

enum class Trust { TestCaInOptions, TestCaAsDefault, SystemRoots };

struct Row {
  const char* name;
  TTestPki::TCertKind cert;
  Trust trust;
  const char* priorities;  // server's TLS versions; empty: library default
  bool ok;
  const char* reason;  // part of the refusal's reason
};

}  // namespace

// The certificate is always verified, names the host, and a refused
// connection carries no request (so no credentials) to the server.
TEST_F(Https, CertificateAndHostNameAreVerified) {
  const Row rows[] = {
      {"trusted", TTestPki::Trusted, Trust::TestCaInOptions, "", true, ""},
      {"trusted through the installation's bundle", TTestPki::Trusted, Trust::TestCaAsDefault, "", true, ""},
      {"CA unknown to the system roots", TTestPki::Trusted, Trust::SystemRoots, "", false, "local issuer"},
      {"certificate for another host", TTestPki::WrongHost, Trust::TestCaInOptions, "", false,
       "subject name matches target host name '127.0.0.1'"},
      {"self-signed", TTestPki::Untrusted, Trust::TestCaInOptions, "", false, "self-signed certificate"},
      {"TLS 1.1 only", TTestPki::Trusted, Trust::TestCaInOptions, "NORMAL:-VERS-ALL:+VERS-TLS1.1", false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TStandInOptions options = pki->ServerOptions(row.cert);
    options.TlsPriorities = row.priorities;
    TGatewayStandIn gateway(options);
    THttpClient client;
    client.UserName = "edoc";
    client.Password = "gateway-secret";
    if (row.trust == Trust::TestCaInOptions) client.Options.CaBundle = pki->CaFile();
    SetDefaultCaBundle(row.trust == Trust::TestCaAsDefault ? pki->CaFile() : "");
    std::string host = "127.0.0.1:" + std::to_string(gateway.Port());
    try {
      THttpResponse resp = client.Get(gateway.BaseUrl() + std::string(GatewayPath) + "?UF=SP");
      EXPECT_TRUE(row.ok) << "answered " << resp.StatusCode;
      EXPECT_EQ(resp.StatusCode, 200);
      EXPECT_EQ(gateway.Requests().size(), 1u);
    } catch (const ETlsError& e) {
      EXPECT_FALSE(row.ok) << e.Message;
      EXPECT_EQ(e.Host, host);
      EXPECT_NE(e.Message.find(host), std::string::npos) << e.Message;
      EXPECT_NE(e.Reason.find(row.reason), std::string::npos) << e.Reason;
      EXPECT_EQ(e.Message.find("gateway-secret"), std::string::npos);
      EXPECT_EQ(gateway.Requests().size(), 0u);
    }
    SetDefaultCaBundle("");
  }
}

TEST_F(Https, MissingCaBundleIsATlsError) {
  TStandInOptions options;
  options.Tls = true;
  options.Identity = pki->Issue("127.0.0.1", {"IP:127.0.0.1"});
  TGatewayStandIn gateway(options);
  THttpClient client;
  client.Options.CaBundle = pki->Dir() + "/no-such-bundle.pem";
  EXPECT_THROW(client.Get(gateway.BaseUrl() + std::string(GatewayPath)), ETlsError);
  EXPECT_EQ(gateway.Requests().size(), 0u);
}

TEST_F(Https, LocalhostNameIsCheckedAgainstTheCertificate) {
  TStandInOptions options;
  options.Tls = true;
  options.Identity = pki->Issue("localhost", {"DNS:localhost"});
  TGatewayStandIn gateway(options);
  THttpClient client;
  client.Options.CaBundle = pki->CaFile();
  std::string path = ":" + std::to_string(gateway.Port()) + std::string(GatewayPath);
  EXPECT_EQ(client.Get("https://localhost" + path).StatusCode, 200);
  EXPECT_THROW(client.Get("https://127.0.0.1" + path), ETlsError);
}
