#include "platform/net/testing/wstransacional_standin.h"

#include "platform/net/testing/cep_standin.h"

namespace net::testing {

namespace {

TStandInReply Xml(int status, std::string body) {
  return {status, {{"Content-Type", "text/xml; charset=utf-8"}}, std::move(body), 0};
}

// The parts of an "execute" envelope; throws ESoapError when it is none.
TChamadaPamCard Le(const TRecordedRequest& r, const std::string& ns) {
  const TSoapNode op = ParseEnvelope(r.Body);
  if (op.Name != "execute" || op.Namespace != ns) throw ESoapError("Unknown operation " + op.Name);
  const TSoapNode* arg = op.Child("arg0");
  if (arg == nullptr) throw ESoapError("execute without arg0");
  TChamadaPamCard c;
  c.Context = arg->ChildText("context");
  for (const TSoapNode& f : arg->Children)
    if (f.Name == "fields") c.Fields.push_back({f.ChildText("key"), f.ChildText("value")});
  c.Xml = r.Body;
  c.SoapAction = r.Header("SOAPAction");
  return c;
}

}  // namespace

TWSTransacionalStandIn::TWSTransacionalStandIn(std::string serviceNamespace, TStandInOptions options)
    : namespace_(std::move(serviceNamespace)),
      server_([this](const TRecordedRequest& r) { return Answer(r); }, std::move(options)) {}

void TWSTransacionalStandIn::SetAnswer(TAnswer answer, int delayMs) {
  std::lock_guard lock(m_);
  answer_ = answer;
  delayMs_ = delayMs;
}

void TWSTransacionalStandIn::SetReply(const std::string& context, responseTO reply) {
  std::lock_guard lock(m_);
  replies_[context] = std::move(reply);
}

void TWSTransacionalStandIn::SetDefaultReply(responseTO reply) {
  std::lock_guard lock(m_);
  defaultReply_ = std::move(reply);
}

void TWSTransacionalStandIn::SetFaultString(std::string text) {
  std::lock_guard lock(m_);
  faultString_ = std::move(text);
}

std::vector<TChamadaPamCard> TWSTransacionalStandIn::Chamadas() const {
  std::vector<TChamadaPamCard> chamadas;
  for (const TRecordedRequest& r : server_.Requests()) {
    try {
      chamadas.push_back(Le(r, namespace_));
    } catch (const ESoapError&) {
    }
  }
  return chamadas;
}

TStandInReply TWSTransacionalStandIn::Answer(const TRecordedRequest& r) {
  if (r.Method != "POST" || r.Path != WSTransacionalPath)
    return {404, {{"Content-Type", "text/plain"}}, "Not Found", 0};
  std::unique_lock lock(m_);
  const TAnswer answer = answer_;
  const int delayMs = delayMs_;
  const auto replies = replies_;
  const responseTO defaultReply = defaultReply_;
  const std::string faultString = faultString_;
  lock.unlock();

  switch (answer) {
    case TAnswer::Http500:
      return {500, {{"Content-Type", "text/html"}}, "<html><body><h1>Internal Server Error</h1></body></html>", 0};
    case TAnswer::BadXml:
      return Xml(200,
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                 "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><ns2:executeResponse");
    case TAnswer::Fault:
      return Xml(500, BuildFaultEnvelope("soap:Server", faultString));
    default:
      break;
  }

  TChamadaPamCard chamada;
  try {
    chamada = Le(r, namespace_);
  } catch (const ESoapError& e) {
    return Xml(500, BuildFaultEnvelope("soap:Client", std::string("Bad request: ") + e.what()));
  }
  if (chamada.SoapAction != "\"\"" && !chamada.SoapAction.empty())
    return Xml(500, BuildFaultEnvelope("soap:Client", "Unexpected SOAPAction " + chamada.SoapAction));

  responseTO pares = defaultReply;
  if (auto it = replies.find(chamada.Context); it != replies.end()) pares = it->second;
  if (answer == TAnswer::Empty) pares.clear();

  TSoapNode resp("executeResponse", namespace_);
  TSoapNode& ret = resp.AddNode("return");
  for (const fieldTO& f : pares) {
    TSoapNode& item = ret.AddNode("fields");
    item.Add("key", f.key);
    item.Add("value", f.value);
  }
  TStandInReply reply = Xml(200, BuildEnvelope(TSoapStyle::DocumentLiteral, resp));
  if (answer == TAnswer::Delay) reply.DelayMs = delayMs;
  return reply;
}

}  // namespace net::testing
