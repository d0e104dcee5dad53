// Stand-in of the freight-card service (WSTransacional): POST
// "/sistemapamcard/services/WSTransacional", operation "execute" in the
// namespace it was made with, SOAPAction "". Records each call (context,
// pairs, the envelope as sent) and answers with the reply scripted for the
// call's context, else the default reply.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/testing/standin.h"
#include "platform/net/wstransacional.h"

namespace net::testing {

struct TChamadaPamCard {
  std::string Context;
  responseTO Fields;   // in the order sent
  std::string Xml;     // the envelope as it came
  std::string SoapAction;
};

class TWSTransacionalStandIn {
 public:
  explicit TWSTransacionalStandIn(std::string serviceNamespace = "http://webservice.pamcard.example/",
                                  TStandInOptions options = {});

  // What the next calls get:
  //   Normal   the scripted reply;        Empty    a "return" with no pairs;
  //   Fault    a SOAP Fault with HTTP 500; Http500  HTTP 500 with an HTML page;
  //   BadXml   a cut-off envelope;        Delay    the reply after DelayMs.
  void SetAnswer(TAnswer answer, int delayMs = 0);
  // The reply of every call of that context (a short or odd reply included:
  // the pairs are sent as given).
  void SetReply(const std::string& context, responseTO reply);
  void SetDefaultReply(responseTO reply);  // default: code "0", "Sucesso"
  void SetFaultString(std::string text);    // default "Erro interno do servidor"

  std::string Url() const { return server_.BaseUrl() + std::string(WSTransacionalPath); }
  std::string BaseUrl() const { return server_.BaseUrl(); }
  const std::string& Namespace() const { return namespace_; }
  // The calls received, parsed (requests that were no "execute" are left out).
  std::vector<TChamadaPamCard> Chamadas() const;
  std::vector<TRecordedRequest> Requests() const { return server_.Requests(); }
  TStandInServer& Server() { return server_; }

 private:
  TStandInReply Answer(const TRecordedRequest& r);
  const std::string namespace_;
  mutable std::mutex m_;
  std::map<std::string, responseTO> replies_;
  responseTO defaultReply_ = {{"viagem.retorno.codigo", "0"}, {"viagem.retorno.mensagem", "Sucesso"}};
  std::string faultString_ = "Erro interno do servidor";
  TAnswer answer_ = TAnswer::Normal;
  int delayMs_ = 0;
  TStandInServer server_;  // last: stops before the rest goes
};

}  // namespace net::testing
