#include "platform/net/http.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <type_traits>

#include "platform/rtl/sysutils.h"

namespace net {

namespace {

using Clock = std::chrono::steady_clock;

std::mutex caMutex;
std::string caBundle;

// libcurl's calls, loaded with the library when the first request is made:
// most runs of the host make none (a print never does), and loading libcurl
// with the libraries it needs cost each of them about 2 ms at start.
struct TCurl {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_url_cleanup) url_cleanup;
  decltype(&::curl_url_set) url_set;
  decltype(&::curl_url_get) url_get;
  decltype(&::curl_url) url;
  decltype(&::curl_free) free;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_slist_free_all) slist_free_all;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_cleanup) multi_cleanup;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_perform) multi_perform;
  decltype(&::curl_multi_strerror) multi_strerror;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_multi_poll) multi_poll;
  decltype(&::curl_multi_info_read) multi_info_read;
  decltype(&::curl_easy_strerror) easy_strerror;
};

const TCurl& Curl() {
  static const TCurl* const curl = []() -> const TCurl* {
    void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    auto* c = new TCurl;  // kept for the process's life, as the library
    bool found = true;
    auto Get = [&](auto& call, const char* name) {
      call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(::dlsym(lib, name));
      found = found && call;
    };
    Get(c->global_init, "curl_global_init");
    Get(c->url_cleanup, "curl_url_cleanup");
    Get(c->url_set, "curl_url_set");
    Get(c->url_get, "curl_url_get");
    Get(c->url, "curl_url");
    Get(c->free, "curl_free");
    Get(c->easy_cleanup, "curl_easy_cleanup");
    Get(c->slist_free_all, "curl_slist_free_all");
    Get(c->easy_init, "curl_easy_init");
    Get(c->easy_setopt, "curl_easy_setopt");
    Get(c->slist_append, "curl_slist_append");
    Get(c->multi_init, "curl_multi_init");
    Get(c->multi_cleanup, "curl_multi_cleanup");
    Get(c->multi_add_handle, "curl_multi_add_handle");
    Get(c->multi_remove_handle, "curl_multi_remove_handle");
    Get(c->multi_perform, "curl_multi_perform");
    Get(c->multi_strerror, "curl_multi_strerror");
    Get(c->easy_getinfo, "curl_easy_getinfo");
    Get(c->multi_poll, "curl_multi_poll");
    Get(c->multi_info_read, "curl_multi_info_read");
    Get(c->easy_strerror, "curl_easy_strerror");
    if (!found || c->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      delete c;
      return nullptr;
    }
    return c;
  }();
  if (!curl) throw ENetError("HTTP is not available: libcurl.so.4 cannot be loaded", "");
  return *curl;
}

std::string_view TrimView(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// host[:port] of a URL, without any user information.
std::string HostOf(const std::string& url) {
  std::unique_ptr<CURLU, decltype(&::curl_url_cleanup)> u(Curl().url(), Curl().url_cleanup);
  if (!u || Curl().url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return {};
  std::string result;
  char* part = nullptr;
  if (Curl().url_get(u.get(), CURLUPART_HOST, &part, 0) == CURLUE_OK) {
    result = part;
    Curl().free(part);
  }
  if (Curl().url_get(u.get(), CURLUPART_PORT, &part, 0) == CURLUE_OK) {
    result += ":";
    result += part;
    Curl().free(part);
  }
  return result;
}

bool IsTlsFailure(CURLcode rc) {
  switch (rc) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
      return true;
    default:
      return false;
  }
}

void CheckHeaderText(std::string_view s) {
  if (s.find_first_of("\r\n", 0) != std::string_view::npos || s.find('\0') != std::string_view::npos)
    throw rtl::Exception("Invalid character in an HTTP request header");
}

struct TransferState {
  THttpResponse* response = nullptr;
  size_t maxBody = 0;
  bool tooLarge = false;
  bool connected = false;
  Clock::time_point lastActivity = Clock::now();
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* st = static_cast<TransferState*>(user);
  if (st->maxBody != 0 && st->response->Body.size() + size * count > st->maxBody) {
    st->tooLarge = true;
    return 0;  // libcurl ends the transfer
  }
  st->response->Body.append(data, size * count);
  st->lastActivity = Clock::now();
  return size * count;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* st = static_cast<TransferState*>(user);
  st->lastActivity = Clock::now();
  std::string_view line = TrimView(std::string_view(data, size * count));
  if (line.empty()) return size * count;
  if (line.starts_with("HTTP/")) {
    // A new answer (after 100 Continue, say) replaces the one before.
    st->response->StatusLine = std::string(line);
    st->response->Headers.clear();
    return size * count;
  }
  size_t colon = line.find(':');
  if (colon != std::string_view::npos) {
    st->response->Headers.push_back(
        {std::string(TrimView(line.substr(0, colon))), std::string(TrimView(line.substr(colon + 1)))});
  }
  return size * count;
}

int OnConnected(void* user, char*, char*, int, int) {
  auto* st = static_cast<TransferState*>(user);
  st->connected = true;
  st->lastActivity = Clock::now();
  return CURL_PREREQFUNC_OK;
}

struct CurlDeleter {
  void operator()(CURL* h) const { Curl().easy_cleanup(h); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { Curl().slist_free_all(l); }
};

}  // namespace

void SetDefaultCaBundle(std::string path) {
  std::lock_guard lock(caMutex);
  caBundle = std::move(path);
}

std::string DefaultCaBundle() {
  std::lock_guard lock(caMutex);
  return caBundle;
}

std::string THttpResponse::Header(std::string_view name) const {
  for (const auto& h : Headers) {
    if (rtl::SameText(h.Name, name)) return h.Value;
  }
  return {};
}

std::string THttpResponse::Charset() const {
  std::string_view ct = "";
  std::string value = Header("Content-Type");
  ct = value;
  while (!ct.empty()) {
    size_t semi = ct.find(';');
    std::string_view param = TrimView(ct.substr(0, semi));
    ct = semi == std::string_view::npos ? std::string_view() : ct.substr(semi + 1);
    size_t eq = param.find('=');
    if (eq == std::string_view::npos || rtl::LowerCase(TrimView(param.substr(0, eq))) != "charset") continue;
    std::string_view v = TrimView(param.substr(eq + 1));
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return rtl::LowerCase(v);
  }
  return {};
}

std::string THttpResponse::Text() const {
  std::string cs = Charset();
  if (cs.empty() || cs == "utf-8" || cs == "utf8" || cs == "us-ascii") return Body;
  iconv_t cd = iconv_open("UTF-8", cs.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw ENetError("The answer of " + Host + " is in an unknown charset \"" + cs + "\"", Host);
  std::string out;
  std::string in = Body;
  char* inp = in.data();
  size_t inLeft = in.size();
  char buf[4096];
  while (inLeft > 0) {
    char* outp = buf;
    size_t outLeft = sizeof buf;
    size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    out.append(buf, sizeof buf - outLeft);
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
      iconv_close(cd);
      throw ENetError("The answer of " + Host + " is not valid " + cs + " text", Host);
    }
  }
  iconv_close(cd);
  return out;
}

void THttpResponse::RaiseForStatus() const {
  if (StatusCode < 400) return;
  std::string message = StatusLine.empty() ? "HTTP status " + std::to_string(StatusCode) : StatusLine;
  throw EHttpStatusError(message, Host, StatusCode);
}

THttpResponse THttpClient::Get(const std::string& url, const THttpHeaders& headers) const {
  THttpRequest r;
  r.Method = "GET";
  r.Url = url;
  r.Headers = headers;
  r.UserName = UserName;
  r.Password = Password;
  return Send(r);
}

THttpResponse THttpClient::Post(const std::string& url, std::string body, const THttpHeaders& headers) const {
  THttpRequest r;
  r.Method = "POST";
  r.Url = url;
  r.Headers = headers;
  r.Body = std::move(body);
  r.UserName = UserName;
  r.Password = Password;
  return Send(r);
}

THttpResponse THttpClient::Send(const THttpRequest& request) const {
  Curl();
  const bool post = request.Method == "POST";
  if (!post && request.Method != "GET") throw rtl::Exception("Unsupported HTTP method " + request.Method);

  THttpResponse response;
  response.Host = HostOf(request.Url);
  const std::string& host = response.Host;
  if (host.empty()) throw ENetError("Invalid URL", host);

  std::unique_ptr<CURL, CurlDeleter> h(Curl().easy_init());
  if (!h) throw ENetError("Cannot start an HTTP transfer", host);
  CURL* e = h.get();

  TransferState st;
  st.response = &response;
  st.maxBody = Options.MaxBodyBytes;
  char errbuf[CURL_ERROR_SIZE] = {};

  Curl().easy_setopt(e, CURLOPT_URL, request.Url.c_str());
  Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  Curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  Curl().easy_setopt(e, CURLOPT_PROXY, "");
  Curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  Curl().easy_setopt(e, CURLOPT_ERRORBUFFER, errbuf);
  Curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(1, Options.ConnectTimeoutMs)));

  Curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  Curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  Curl().easy_setopt(e, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_DEFAULT));
  std::string ca = Options.CaBundle.empty() ? DefaultCaBundle() : Options.CaBundle;
  if (!ca.empty()) {
    // The configured bundle replaces the system's roots.
    Curl().easy_setopt(e, CURLOPT_CAINFO, ca.c_str());
    Curl().easy_setopt(e, CURLOPT_CAPATH, nullptr);
  }

  if (!request.UserName.empty()) {
    // Basic only: libcurl then sends it with the first request.
    Curl().easy_setopt(e, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    Curl().easy_setopt(e, CURLOPT_USERNAME, request.UserName.c_str());
    Curl().easy_setopt(e, CURLOPT_PASSWORD, request.Password.c_str());
  }

  std::unique_ptr<curl_slist, SlistDeleter> headers;
  auto addHeader = [&](const std::string& line) {
    curl_slist* l = Curl().slist_append(headers.get(), line.c_str());
    if (!l) throw ENetError("Out of memory building the request", host);
    headers.release();
    headers.reset(l);
  };
  for (const auto& hd : request.Headers) {
    CheckHeaderText(hd.Name);
    CheckHeaderText(hd.Value);
    if (hd.Name.empty() || hd.Name.find(':') != std::string::npos)
      throw rtl::Exception("Invalid HTTP request header name \"" + hd.Name + "\"");
    // "Name;" is libcurl's way to send a header with an empty value.
    addHeader(hd.Value.empty() ? hd.Name + ";" : hd.Name + ": " + hd.Value);
  }
  addHeader("Expect:");  // no 100-continue round trip for larger bodies
  Curl().easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());

  if (post) {
    Curl().easy_setopt(e, CURLOPT_POST, 1L);
    Curl().easy_setopt(e, CURLOPT_POSTFIELDS, request.Body.data());
    Curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.Body.size()));
  } else {
    Curl().easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }

  Curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
  Curl().easy_setopt(e, CURLOPT_WRITEDATA, &st);
  Curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
  Curl().easy_setopt(e, CURLOPT_HEADERDATA, &st);
  Curl().easy_setopt(e, CURLOPT_PREREQFUNCTION, OnConnected);
  Curl().easy_setopt(e, CURLOPT_PREREQDATA, &st);

  // The multi interface lets the read time-out be an idle time in ms.
  std::unique_ptr<CURLM, decltype(&::curl_multi_cleanup)> multi(Curl().multi_init(), Curl().multi_cleanup);
  if (!multi) throw ENetError("Cannot start an HTTP transfer", host);
  CURLM* m = multi.get();
  Curl().multi_add_handle(m, e);
  struct Detach {
    CURLM* m;
    CURL* e;
    ~Detach() { Curl().multi_remove_handle(m, e); }
  } detach{m, e};

  const auto readTimeout = std::chrono::milliseconds(std::max(1, Options.ReadTimeoutMs));
  curl_off_t uploaded = 0;
  bool readTimedOut = false;
  for (;;) {
    int running = 0;
    CURLMcode mc = Curl().multi_perform(m, &running);
    if (mc != CURLM_OK) throw ENetError(std::string("HTTP transfer failed: ") + Curl().multi_strerror(mc), host);
    if (running == 0) break;
    int waitMs = 1000;
    if (st.connected) {
      curl_off_t up = 0;
      if (Curl().easy_getinfo(e, CURLINFO_SIZE_UPLOAD_T, &up) == CURLE_OK && up != uploaded) {
        uploaded = up;
        st.lastActivity = Clock::now();
      }
      auto idle = Clock::now() - st.lastActivity;
      if (idle >= readTimeout) {
        readTimedOut = true;
        break;
      }
      auto left = std::chrono::ceil<std::chrono::milliseconds>(readTimeout - idle).count();
      waitMs = static_cast<int>(std::min<long long>(waitMs, left));
    }
    mc = Curl().multi_poll(m, nullptr, 0, waitMs, nullptr);
    if (mc != CURLM_OK) throw ENetError(std::string("HTTP transfer failed: ") + Curl().multi_strerror(mc), host);
  }
  if (readTimedOut) {
    throw ENetTimeout("Read timed out after " + std::to_string(Options.ReadTimeoutMs) + " ms waiting for " + host,
                      host);
  }

  CURLcode rc = CURLE_OK;
  int left = 0;
  while (CURLMsg* msg = Curl().multi_info_read(m, &left)) {
    if (msg->msg == CURLMSG_DONE && msg->easy_handle == e) rc = msg->data.result;
  }
  if (st.tooLarge)
    throw ENetError("Answer of " + host + " is larger than " + std::to_string(Options.MaxBodyBytes) + " bytes", host);
  if (rc != CURLE_OK) {
    std::string reason = errbuf[0] ? std::string(errbuf) : std::string(Curl().easy_strerror(rc));
    if (rc == CURLE_OPERATION_TIMEDOUT) {
      throw ENetTimeout("Connection to " + host + " timed out after " + std::to_string(Options.ConnectTimeoutMs) +
                            " ms",
                        host);
    }
    if (rc == CURLE_PEER_FAILED_VERIFICATION)
      throw ETlsError("Certificate of " + host + " refused: " + reason, host, reason);
    if (IsTlsFailure(rc)) throw ETlsError("TLS connection to " + host + " failed: " + reason, host, reason);
    throw ENetError("Connection to " + host + " failed: " + reason, host);
  }
  long code = 0;
  Curl().easy_getinfo(e, CURLINFO_RESPONSE_CODE, &code);
  response.StatusCode = static_cast<int>(code);
  return response;
}

std::string UrlEncode(std::string_view value) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size() * 3);
  for (unsigned char c : value) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '.' || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string BuildQuery(const std::vector<std::pair<std::string, std::string>>& params) {
  std::string q;
  for (const auto& [k, v] : params) {
    if (!q.empty()) q += '&';
    q += UrlEncode(k);
    q += '=';
    q += UrlEncode(v);
  }
  return q;
}

}  // namespace net
