// HTTP(S) client on libcurl. One request per call, on a fresh connection:
// GET or POST, custom headers in the given order, Basic authentication sent
// with the first request, connect and read time-outs, TLS 1.2 or later with
// the peer certificate and host name always verified. Redirects are not
// followed; proxies are not used; nothing is logged.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/errors.h"
#include "platform/rtl/classes.h"

namespace net {

struct THttpHeader {
  std::string Name;
  std::string Value;
  bool operator==(const THttpHeader&) const = default;
};
using THttpHeaders = std::vector<THttpHeader>;

// The installation's CA bundle (a PEM file of trusted roots) used by every
// client whose options name none. Empty (the default): the system's roots.
void SetDefaultCaBundle(std::string path);
std::string DefaultCaBundle();

struct THttpOptions {
  std::string CaBundle;          // PEM file of trusted roots; empty: DefaultCaBundle()
  int ConnectTimeoutMs = 10000;  // TCP connect and TLS handshake
  int ReadTimeoutMs = 30000;     // longest wait for data once connected
  // Largest body taken; a longer answer is cut off with ENetError. 0: no limit.
  size_t MaxBodyBytes = 0;
};

struct THttpRequest {
  std::string Method = "GET";  // "GET" or "POST"
  std::string Url;             // http:// or https://
  THttpHeaders Headers;        // sent in this order, after Host and Authorization
  std::string Body;            // POST only
  std::string UserName;        // Basic authentication when not empty
  std::string Password;
};

struct THttpResponse {
  int StatusCode = 0;
  std::string StatusLine;  // "HTTP/1.1 200 OK"
  THttpHeaders Headers;    // of the final answer, in received order
  std::string Body;        // bytes as received
  std::string Host;        // host[:port] the answer came from

  // First header of that name (case-insensitive), empty when absent.
  std::string Header(std::string_view name) const;
  // The charset parameter of Content-Type, lower case; empty when none.
  std::string Charset() const;
  // The body as UTF-8 text, converted from the declared charset (UTF-8 when
  // none is declared). ENetError for a charset that cannot be converted.
  std::string Text() const;
  // EHttpStatusError("HTTP/1.1 500 Internal Server Error") for a status of
  // 400 or more.
  void RaiseForStatus() const;
};

class THttpClient : public rtl::TObject {
 public:
  THttpClient() = default;
  explicit THttpClient(THttpOptions options) : Options(std::move(options)) {}
  RTL_CLASSNAME(THttpClient)

  THttpOptions Options;

  // Sends the request and returns the answer whatever its status.
  // ENetTimeout, ETlsError or ENetError when no answer came.
  THttpResponse Send(const THttpRequest& request) const;
  THttpResponse Get(const std::string& url, const THttpHeaders& headers = {}) const;
  THttpResponse Post(const std::string& url, std::string body, const THttpHeaders& headers = {}) const;

  // Basic authentication for Get and Post.
  std::string UserName;
  std::string Password;
};

// A value percent-encoded for a URL query: every byte but A-Z a-z 0-9 - . _ ~
// becomes %XX (upper-case hex); UTF-8 text is encoded byte by byte.
std::string UrlEncode(std::string_view value);
// "k1=v1&k2=v2" with every key and value encoded, in the given order.
std::string BuildQuery(const std::vector<std::pair<std::string, std::string>>& params);

}  // namespace net
