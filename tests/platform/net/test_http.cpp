#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/net/http.h"
#include "platform/net/testing/gateway_standin.h"
#include "platform/net/testing/standin.h"

using namespace net;
using namespace net::testing;
using namespace std::chrono_literals;

namespace {

std::vector<std::string> HeaderNames(const TRecordedRequest& r) {
  std::vector<std::string> names;
  for (const auto& h : r.Headers) names.push_back(h.Name);
  return names;
}

bool WaitStopped(const TStandInServer& s, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!s.Stopped() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
  return s.Stopped();
}

}  // namespace

TEST(UrlEncode, EncodesEveryByteButTheUnreservedOnes) {
  struct Row {
    const char* in;
    const char* out;
  } rows[] = {
      {"12345678000190", "12345678000190"},
      {"12.345.678/0001-90", "12.345.678%2F0001-90"},
      {"GRUPO 1", "GRUPO%201"},
      {"a&b=c?d#e", "a%26b%3Dc%3Fd%23e"},
      {"+%", "%2B%25"},
      {"São", "S%C3%A3o"},
      {"~-._", "~-._"},
      {"", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(UrlEncode(r.in), r.out) << r.in;
  EXPECT_EQ(BuildQuery({{"k 1", "v/1"}, {"UF", "SP"}}), "k%201=v%2F1&UF=SP");
}

// The gateway request as it reaches the server: path, raw query, Basic
// authentication on the first request (no 401 round trip), custom headers
// in the given order after the standard ones.
TEST(HttpClient, GetArrivesExactlyAsSent) {
  TGatewayStandIn gateway;
  gateway.SetCredentials("edoc", "pa:ss word");
  THttpClient client;
  client.UserName = "edoc";
  client.Password = "pa:ss word";
  std::string query = BuildQuery(
      {{"grupo", "GRUPO 1"}, {"cnpj", "12.345.678/0001-90"}, {"CNPJConsCad", "98765432000155"}, {"UF", "SP"}});
  THttpResponse resp = client.Get(gateway.BaseUrl() + std::string(GatewayPath) + "?" + query,
                                  {{"encode", "true"}, {"cnpj", "12.345.678/0001-90"}, {"grupo", "GRUPO 1"}});
  EXPECT_EQ(resp.StatusCode, 200);

  auto requests = gateway.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const TRecordedRequest& r = requests[0];
  EXPECT_EQ(r.Method, "GET");
  EXPECT_EQ(r.Path, "/ManagerAPIWeb/nfe/conscad");
  EXPECT_EQ(r.Query, "grupo=GRUPO%201&cnpj=12.345.678%2F0001-90&CNPJConsCad=98765432000155&UF=SP");
  EXPECT_EQ(r.QueryValue("cnpj"), "12.345.678/0001-90");
  EXPECT_EQ(r.Header("Authorization"), "Basic " + Base64Encode("edoc:pa:ss word"));
  EXPECT_EQ(HeaderNames(r), (std::vector<std::string>{"Host", "Authorization", "Accept", "encode", "cnpj", "grupo"}));
  EXPECT_EQ(r.Header("encode"), "true");
  EXPECT_EQ(r.Header("cnpj"), "12.345.678/0001-90");
  EXPECT_EQ(r.Header("grupo"), "GRUPO 1");
  EXPECT_EQ(r.Body, "");
}

TEST(HttpClient, WrongCredentialsGetTheServersAnswer) {
  TGatewayStandIn gateway;
  gateway.SetCredentials("edoc", "right");
  THttpClient client;
  client.UserName = "edoc";
  client.Password = "wrong";
  THttpResponse resp = client.Get(gateway.BaseUrl() + std::string(GatewayPath));
  EXPECT_EQ(resp.StatusCode, 401);
  EXPECT_EQ(gateway.Requests().size(), 1u);
  EXPECT_THROW(resp.RaiseForStatus(), EHttpStatusError);
}

TEST(HttpClient, PostSendsBodyAndReadsStatusHeadersAndBody) {
  TStandInServer server([](const TRecordedRequest&) {
    return TStandInReply{201, {{"X-First", "1"}, {"X-Second", "two words"}}, std::string("ok\0bytes", 8), 0};
  });
  THttpClient client;
  std::string body = std::string("<a>ção</a>\0\x01", 14);
  THttpResponse resp =
      client.Post(server.BaseUrl() + "/path/x?y=1", body, {{"Content-Type", "text/xml; charset=utf-8"}});

  EXPECT_EQ(resp.StatusCode, 201);
  EXPECT_EQ(resp.StatusLine, "HTTP/1.1 201 Created");
  EXPECT_EQ(resp.Body, std::string("ok\0bytes", 8));
  EXPECT_EQ(resp.Header("x-second"), "two words");
  auto first = std::find_if(resp.Headers.begin(), resp.Headers.end(), [](auto& h) { return h.Name == "X-First"; });
  auto second = std::find_if(resp.Headers.begin(), resp.Headers.end(), [](auto& h) { return h.Name == "X-Second"; });
  EXPECT_LT(first, second);
  EXPECT_EQ(resp.Host, "127.0.0.1:" + std::to_string(server.Port()));

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Method, "POST");
  EXPECT_EQ(requests[0].Path, "/path/x");
  EXPECT_EQ(requests[0].Query, "y=1");
  EXPECT_EQ(requests[0].Body, body);
  EXPECT_EQ(requests[0].Header("Content-Type"), "text/xml; charset=utf-8");
  EXPECT_EQ(requests[0].HeaderCount("Authorization"), 0);
  EXPECT_EQ(requests[0].HeaderCount("Expect"), 0);
}

TEST(HttpClient, HeaderWithLineBreakIsRefusedBeforeSending) {
  TStandInServer server([](const TRecordedRequest&) { return TStandInReply{}; });
  THttpClient client;
  EXPECT_THROW(client.Get(server.BaseUrl() + "/", {{"cnpj", "1\r\nX-Injected: 1"}}), rtl::Exception);
  EXPECT_THROW(client.Get(server.BaseUrl() + "/", {{"bad:name", "1"}}), rtl::Exception);
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST(HttpClient, ReadTimeOutEndsTheWaitWithinItsTimePlusAMargin) {
  TGatewayStandIn gateway;
  // the gateway's answer comes long after the time-out, whatever the load
  // (its delay is cut short when the stand-in stops)
  gateway.SetAnswer(TAnswer::Delay, 120000);
  THttpClient client;
  client.Options.ReadTimeoutMs = 400;
  client.UserName = "u";
  client.Password = "secret-pw";
  auto start = std::chrono::steady_clock::now();
  try {
    client.Get(gateway.BaseUrl() + std::string(GatewayPath));
    FAIL() << "no time-out";
  } catch (const ENetTimeout& e) {
    // (a time-out, not the answer: before the gateway's, however loaded the machine)
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, 400ms);
    EXPECT_NE(e.Message.find("127.0.0.1:" + std::to_string(gateway.Port())), std::string::npos) << e.Message;
    EXPECT_EQ(e.Message.find("secret-pw"), std::string::npos);
  }
  EXPECT_EQ(gateway.Requests().size(), 1u);
}

TEST(HttpClient, ClosedPortIsAConnectionError) {
  uint16_t port = ClosedLoopbackPort();
  THttpClient client;
  try {
    client.Get("http://127.0.0.1:" + std::to_string(port) + "/");
    FAIL() << "no error";
  } catch (const ENetTimeout&) {
    FAIL() << "a refused connection is not a time-out";
  } catch (const ENetError& e) {
    EXPECT_EQ(e.Host, "127.0.0.1:" + std::to_string(port));
    EXPECT_NE(e.Message.find(e.Host), std::string::npos) << e.Message;
  }
}

// A body over MaxBodyBytes ends the transfer with an error; one of exactly
// that size, and any size without the limit, is taken whole.
TEST(HttpClient, MaxBodyBytesCutsOffALongerAnswer) {
  const std::string corpo(300000, 'x');
  TStandInServer server([&](const TRecordedRequest&) { return TStandInReply{200, {}, corpo}; });
  struct Caso {
    size_t limite;
    bool recusa;
  };
  for (const Caso& c : {Caso{0, false}, Caso{corpo.size(), false}, Caso{corpo.size() - 1, true}, Caso{1000, true}}) {
    SCOPED_TRACE(c.limite);
    THttpClient client;
    client.Options.MaxBodyBytes = c.limite;
    if (c.recusa) {
      try {
        client.Get(server.BaseUrl() + "/f");
        FAIL() << "no error";
      } catch (const ENetError& e) {
        EXPECT_NE(e.Message.find("larger than " + std::to_string(c.limite) + " bytes"), std::string::npos)
            << e.Message;
      }
    } else {
      EXPECT_EQ(client.Get(server.BaseUrl() + "/f").Body.size(), corpo.size());
    }
  }
}

TEST(HttpClient, UrlWithoutSchemeOrOfAnotherProtocolIsRefused) {
  THttpClient client;
  for (const char* url : {"127.0.0.1/x", "file:///etc/passwd", "ftp://127.0.0.1/x"})
    EXPECT_THROW(client.Get(url), ENetError) << url;
}

TEST(HttpResponse, TextIsConvertedFromTheDeclaredCharset) {
  struct Row {
    const char* contentType;
    std::string body;
    std::string text;
  } rows[] = {
      {"text/xml; charset=ISO-8859-1", "S\xe3o Jo\xe3o", "São João"},
      {"text/xml;charset=\"windows-1252\"", "\x80 5", "€ 5"},
      {"text/xml; charset=UTF-8", "São", "São"},
      {"text/xml", "São", "São"},
      {"", "São", "São"},
  };
  for (const Row& r : rows) {
    THttpResponse resp;
    if (*r.contentType) resp.Headers.push_back({"Content-Type", r.contentType});
    resp.Body = r.body;
    EXPECT_EQ(resp.Text(), r.text) << r.contentType;
  }
  THttpResponse unknown;
  unknown.Headers.push_back({"content-type", "text/plain; charset=x-no-such"});
  EXPECT_THROW(unknown.Text(), ENetError);
}

TEST(HttpResponse, RaiseForStatusOnlyForErrorStatus) {
  THttpResponse ok;
  ok.StatusCode = 200;
  EXPECT_NO_THROW(ok.RaiseForStatus());
  THttpResponse failed;
  failed.StatusCode = 500;
  failed.StatusLine = "HTTP/1.1 500 Internal Server Error";
  try {
    failed.RaiseForStatus();
    FAIL();
  } catch (const EHttpStatusError& e) {
    EXPECT_EQ(e.StatusCode, 500);
    EXPECT_EQ(e.Message, "HTTP/1.1 500 Internal Server Error");
  }
}

TEST(StandInServer, StopsByItselfAfterItsRequestsOrItsLifetime) {
  TStandInOptions byCount;
  byCount.MaxRequests = 2;
  TStandInServer counted([](const TRecordedRequest&) { return TStandInReply{}; }, byCount);
  THttpClient client;
  EXPECT_EQ(client.Get(counted.BaseUrl() + "/1").StatusCode, 200);
  EXPECT_EQ(client.Get(counted.BaseUrl() + "/2").StatusCode, 200);
  EXPECT_TRUE(WaitStopped(counted, 60s));
  EXPECT_THROW(client.Get(counted.BaseUrl() + "/3"), ENetError);
  EXPECT_EQ(counted.RequestCount(), 2u);

  TStandInOptions byTime;
  byTime.LifetimeMs = 100;
  TStandInServer timed([](const TRecordedRequest&) { return TStandInReply{}; }, byTime);
  EXPECT_TRUE(WaitStopped(timed, 60s));
  EXPECT_THROW(client.Get(timed.BaseUrl() + "/"), ENetError);
}
