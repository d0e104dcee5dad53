#include "platform/net/testing/gateway_standin.h"

namespace net::testing {

namespace {

const char* const NotRegistered =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<retConsCad versao=\"2.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infCons>"
    "<verAplic>STANDIN-1.0</verAplic><cStat>259</cStat>"
    "<xMotivo>Rejeicao: CNPJ da consulta nao cadastrado como contribuinte na UF</xMotivo>"
    "</infCons></retConsCad>";

}  // namespace

TGatewayStandIn::TGatewayStandIn(TStandInOptions options)
    : defaultReply_(NotRegistered),
      server_([this](const TRecordedRequest& r) { return Answer(r); }, std::move(options)) {}

void TGatewayStandIn::SetAnswer(TAnswer answer, int delayMs) {
  std::lock_guard lock(m_);
  answer_ = answer;
  delayMs_ = delayMs;
}

void TGatewayStandIn::SetReply(const std::string& cnpjConsCad, const std::string& uf, std::string body) {
  std::lock_guard lock(m_);
  replies_[{cnpjConsCad, uf}] = std::move(body);
}

void TGatewayStandIn::SetCredentials(std::string user, std::string password) {
  std::lock_guard lock(m_);
  user_ = std::move(user);
  password_ = std::move(password);
}

void TGatewayStandIn::SetContentType(std::string contentType) {
  std::lock_guard lock(m_);
  contentType_ = std::move(contentType);
}

void TGatewayStandIn::SetFaultText(std::string text) {
  std::lock_guard lock(m_);
  faultText_ = std::move(text);
}

void TGatewayStandIn::SetDefaultReply(std::string body) {
  std::lock_guard lock(m_);
  defaultReply_ = std::move(body);
}

TStandInReply TGatewayStandIn::Answer(const TRecordedRequest& r) {
  if (r.Method != "GET" || r.Path != GatewayPath) return {404, {{"Content-Type", "text/plain"}}, "Not Found", 0};
  std::lock_guard lock(m_);
  if (!user_.empty() && r.Header("Authorization") != "Basic " + Base64Encode(user_ + ":" + password_)) {
    return {401,
            {{"WWW-Authenticate", "Basic realm=\"ManagerAPIWeb\""}, {"Content-Type", "text/plain"}},
            "Unauthorized",
            0};
  }
  TStandInReply reply{200, {{"Content-Type", contentType_}}, {}, 0};
  switch (answer_) {
    case TAnswer::Empty:
      return reply;
    case TAnswer::Fault:
      reply.Body = faultText_;
      return reply;
    case TAnswer::Http500:
      return {500, {{"Content-Type", "text/plain"}}, "Internal Server Error", 0};
    case TAnswer::BadXml:
      reply.Body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><retConsCad versao=\"2.00\"><infCons><cStat>11";
      return reply;
    default:
      break;
  }
  auto it = replies_.find({r.QueryValue("CNPJConsCad"), r.QueryValue("UF")});
  reply.Body = it != replies_.end() ? it->second : defaultReply_;
  if (answer_ == TAnswer::Delay) reply.DelayMs = delayMs_;
  return reply;
}

}  // namespace net::testing
