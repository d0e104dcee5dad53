#include "platform/net/testing/standin.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>

#include <atomic>
#include <chrono>

#include "platform/rtl/sysutils.h"

namespace net::testing {

namespace {

struct RequestState {
  TRecordedRequest req;
  bool started = false;
  bool counted = false;
};

}  // namespace

struct TStandInServer::Impl {
  THandler handler;
  TStandInOptions options;
  MHD_Daemon* daemon = nullptr;
  mutable std::mutex m;
  std::condition_variable cv;
  std::vector<TRecordedRequest> requests;
  int answered = 0;   // requests taken for an answer
  int completed = 0;  // of those, finished
  bool stopping = false;
  std::atomic<bool> stopped{false};
  std::thread supervisor;

  static void* OnUri(void*, const char* uri, MHD_Connection*) {
    auto* rs = new RequestState;
    std::string_view u = uri ? uri : "";
    size_t q = u.find('?');
    rs->req.Path = std::string(u.substr(0, q));
    if (q != std::string_view::npos) rs->req.Query = std::string(u.substr(q + 1));
    return rs;
  }

  static MHD_Result OnHeaderValue(void* cls, MHD_ValueKind, const char* key, const char* value) {
    static_cast<THttpHeaders*>(cls)->push_back({key ? key : "", value ? value : ""});
    return MHD_YES;
  }

  static void OnCompleted(void* cls, MHD_Connection*, void** con_cls, MHD_RequestTerminationCode) {
    auto* self = static_cast<Impl*>(cls);
    auto* rs = static_cast<RequestState*>(*con_cls);
    *con_cls = nullptr;
    if (!rs) return;
    if (rs->counted) {
      std::lock_guard lock(self->m);
      ++self->completed;
    }
    delete rs;
    self->cv.notify_all();
  }

  static MHD_Result Reply(MHD_Connection* con, const TStandInReply& reply) {
    MHD_Response* resp =
        MHD_create_response_from_buffer(reply.Body.size(), const_cast<char*>(reply.Body.data()), MHD_RESPMEM_MUST_COPY);
    if (!resp) return MHD_NO;
    for (const auto& h : reply.Headers) MHD_add_response_header(resp, h.Name.c_str(), h.Value.c_str());
    MHD_Result r = MHD_queue_response(con, static_cast<unsigned>(reply.Status), resp);
    MHD_destroy_response(resp);
    return r;
  }

  static MHD_Result OnRequest(void* cls, MHD_Connection* con, const char*, const char* method, const char*,
                              const char* upload, size_t* uploadSize, void** con_cls) {
    auto* self = static_cast<Impl*>(cls);
    auto* rs = static_cast<RequestState*>(*con_cls);
    if (!rs) return MHD_NO;
    if (!rs->started) {
      rs->started = true;
      rs->req.Method = method ? method : "";
      MHD_get_connection_values(con, MHD_HEADER_KIND, OnHeaderValue, &rs->req.Headers);
      return MHD_YES;
    }
    if (*uploadSize != 0) {
      rs->req.Body.append(upload, *uploadSize);
      *uploadSize = 0;
      return MHD_YES;
    }
    {
      std::lock_guard lock(self->m);
      if (self->stopping || self->answered >= self->options.MaxRequests) {
        return Reply(con, {503, {{"Content-Type", "text/plain"}}, "stand-in server is stopping", 0});
      }
      ++self->answered;
      rs->counted = true;
      self->requests.push_back(rs->req);
    }
    TStandInReply reply;
    try {
      reply = self->handler(rs->req);
    } catch (const std::exception& e) {
      reply = {500, {{"Content-Type", "text/plain"}}, std::string("stand-in handler failed: ") + e.what(), 0};
    }
    if (reply.DelayMs > 0) {
      std::unique_lock lock(self->m);
      self->cv.wait_for(lock, std::chrono::milliseconds(reply.DelayMs), [self] { return self->stopping; });
    }
    return Reply(con, reply);
  }

  void Supervise() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.LifetimeMs);
    {
      std::unique_lock lock(m);
      cv.wait_until(lock, deadline, [this] { return stopping || completed >= options.MaxRequests; });
      stopping = true;
    }
    cv.notify_all();
    MHD_stop_daemon(daemon);
    stopped = true;
  }
};

TStandInServer::TStandInServer(THandler handler, TStandInOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->handler = std::move(handler);
  impl_->options = std::move(options);
  tls_ = impl_->options.Tls;

  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = 0;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

  std::vector<MHD_OptionItem> opts;
  opts.push_back({MHD_OPTION_SOCK_ADDR, 0, &addr});
  opts.push_back({MHD_OPTION_CONNECTION_TIMEOUT, 10, nullptr});
  opts.push_back({MHD_OPTION_URI_LOG_CALLBACK, reinterpret_cast<intptr_t>(&Impl::OnUri), impl_.get()});
  opts.push_back({MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&Impl::OnCompleted), impl_.get()});
  unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_THREAD_PER_CONNECTION;
  if (tls_) {
    flags |= MHD_USE_TLS;
    opts.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char*>(impl_->options.Identity.KeyPem.c_str())});
    opts.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, const_cast<char*>(impl_->options.Identity.CertPem.c_str())});
    if (!impl_->options.TlsPriorities.empty())
      opts.push_back({MHD_OPTION_HTTPS_PRIORITIES, 0, const_cast<char*>(impl_->options.TlsPriorities.c_str())});
  }
  opts.push_back({MHD_OPTION_END, 0, nullptr});

  impl_->daemon = MHD_start_daemon(flags, 0, nullptr, nullptr, &Impl::OnRequest, impl_.get(), MHD_OPTION_ARRAY,
                                   opts.data(), MHD_OPTION_END);
  if (!impl_->daemon) throw rtl::Exception("The stand-in server could not start");
  const MHD_DaemonInfo* info = MHD_get_daemon_info(impl_->daemon, MHD_DAEMON_INFO_BIND_PORT);
  port_ = info ? info->port : 0;
  impl_->supervisor = std::thread([this] { impl_->Supervise(); });
}

TStandInServer::~TStandInServer() { Stop(); }

void TStandInServer::Stop() {
  {
    std::lock_guard lock(impl_->m);
    impl_->stopping = true;
  }
  impl_->cv.notify_all();
  if (impl_->supervisor.joinable()) impl_->supervisor.join();
}

bool TStandInServer::Stopped() const { return impl_->stopped; }

std::string TStandInServer::BaseUrl() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

std::vector<TRecordedRequest> TStandInServer::Requests() const {
  std::lock_guard lock(impl_->m);
  return impl_->requests;
}

size_t TStandInServer::RequestCount() const {
  std::lock_guard lock(impl_->m);
  return impl_->requests.size();
}

std::string TRecordedRequest::Header(std::string_view name) const {
  for (const auto& h : Headers) {
    if (rtl::SameText(h.Name, name)) return h.Value;
  }
  return {};
}

int TRecordedRequest::HeaderCount(std::string_view name) const {
  int count = 0;
  for (const auto& h : Headers) count += rtl::SameText(h.Name, name);
  return count;
}

std::string TRecordedRequest::QueryValue(std::string_view key) const {
  std::string_view q = Query;
  while (!q.empty()) {
    size_t amp = q.find('&');
    std::string_view pair = q.substr(0, amp);
    q = amp == std::string_view::npos ? std::string_view() : q.substr(amp + 1);
    size_t eq = pair.find('=');
    if (UrlDecode(pair.substr(0, eq)) == key)
      return eq == std::string_view::npos ? std::string() : UrlDecode(pair.substr(eq + 1));
  }
  return {};
}

uint16_t ClosedLoopbackPort() {
  TStandInServer s([](const TRecordedRequest&) { return TStandInReply{}; });
  return s.Port();
}

std::string UrlDecode(std::string_view value) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < value.size() && hex(value[i + 1]) >= 0 && hex(value[i + 2]) >= 0) {
      out += static_cast<char>(hex(value[i + 1]) * 16 + hex(value[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string Base64Encode(std::string_view data) {
  static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < data.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(data[i]) << 16) | (static_cast<unsigned char>(data[i + 1]) << 8) |
                 static_cast<unsigned char>(data[i + 2]);
    out += table[(v >> 18) & 63];
    out += table[(v >> 12) & 63];
    out += table[(v >> 6) & 63];
    out += table[v & 63];
  }
  if (i + 1 == data.size()) {
    unsigned v = static_cast<unsigned char>(data[i]) << 16;
    out += table[(v >> 18) & 63];
    out += table[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == data.size()) {
    unsigned v = (static_cast<unsigned char>(data[i]) << 16) | (static_cast<unsigned char>(data[i + 1]) << 8);
    out += table[(v >> 18) & 63];
    out += table[(v >> 12) & 63];
    out += table[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

}  // namespace net::testing
