// Stand-in HTTP(S) servers for tests: loopback only, on an ephemeral port,
// bounded in requests and in lifetime (they stop by themselves), recording
// every request exactly as it came.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/net/http.h"

namespace net::testing {

struct TRecordedRequest {
  std::string Method;
  std::string Path;   // raw, as sent
  std::string Query;  // raw, without the "?"; empty when none
  THttpHeaders Headers;  // in received order, names as sent
  std::string Body;

  std::string Header(std::string_view name) const;      // first, case-insensitive; empty when absent
  int HeaderCount(std::string_view name) const;          // how many of that name
  std::string QueryValue(std::string_view key) const;    // decoded; empty when absent
};

struct TStandInReply {
  int Status = 200;
  THttpHeaders Headers;
  std::string Body;
  int DelayMs = 0;  // waited before answering (cut short when the server stops)
};

// How a stand-in answers (each server says what each means for its service).
enum class TAnswer { Normal, Empty, Fault, Http500, BadXml, Delay };

struct TTlsIdentity {
  std::string CertPem;
  std::string KeyPem;
};

struct TStandInOptions {
  bool Tls = false;
  TTlsIdentity Identity;      // the certificate the server presents
  std::string TlsPriorities;  // GnuTLS priority string; empty: the library's default
  int MaxRequests = 20;       // the server stops after answering this many
  int LifetimeMs = 30000;     // and in any case after this long
};

class TStandInServer {
 public:
  using THandler = std::function<TStandInReply(const TRecordedRequest&)>;

  // Starts listening on 127.0.0.1 at once; rtl::Exception when it cannot.
  explicit TStandInServer(THandler handler, TStandInOptions options = {});
  ~TStandInServer();  // stops
  TStandInServer(const TStandInServer&) = delete;
  TStandInServer& operator=(const TStandInServer&) = delete;

  uint16_t Port() const { return port_; }
  std::string BaseUrl() const;  // "http://127.0.0.1:<port>" (https with TLS)
  std::vector<TRecordedRequest> Requests() const;
  size_t RequestCount() const;
  void Stop();  // closes the port; idempotent
  bool Stopped() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  uint16_t port_ = 0;
  bool tls_ = false;
};

// A loopback port that nothing listens on (a stand-in's, after it stopped).
uint16_t ClosedLoopbackPort();

// Decodes %XX and "+" (as a blank).
std::string UrlDecode(std::string_view value);
std::string Base64Encode(std::string_view data);

}  // namespace net::testing
