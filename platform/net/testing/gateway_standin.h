// Stand-in of the NF-e gateway: GET "/ManagerAPIWeb/nfe/conscad" with the
// query keys grupo, cnpj, CNPJConsCad and UF; answers with the reply set for
// (CNPJConsCad, UF), else DefaultReply. With User set, a request without
// those Basic credentials gets 401.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/testing/standin.h"

namespace net::testing {

inline constexpr std::string_view GatewayPath = "/ManagerAPIWeb/nfe/conscad";

class TGatewayStandIn {
 public:
  explicit TGatewayStandIn(TStandInOptions options = {});

  // What the next requests get:
  //   Normal   the reply;              Empty    200 with an empty body;
  //   Fault    200 with FaultText;     Http500  HTTP 500;
  //   BadXml   a cut-off reply;        Delay    the reply after DelayMs.
  void SetAnswer(TAnswer answer, int delayMs = 0);
  void SetReply(const std::string& cnpjConsCad, const std::string& uf, std::string body);
  void SetCredentials(std::string user, std::string password);
  void SetContentType(std::string contentType);  // default "text/xml; charset=utf-8"
  void SetFaultText(std::string text);           // default "EspdManNFeException|Erro na consulta;"
  void SetDefaultReply(std::string body);         // default: cStat 259, not registered in the state

  std::string BaseUrl() const { return server_.BaseUrl(); }
  uint16_t Port() const { return server_.Port(); }
  std::vector<TRecordedRequest> Requests() const { return server_.Requests(); }
  TStandInServer& Server() { return server_; }

 private:
  TStandInReply Answer(const TRecordedRequest& r);
  mutable std::mutex m_;
  std::map<std::pair<std::string, std::string>, std::string> replies_;
  std::string defaultReply_;
  std::string user_, password_;
  std::string contentType_ = "text/xml; charset=utf-8";
  std::string faultText_ = "EspdManNFeException|Erro na consulta;";
  TAnswer answer_ = TAnswer::Normal;
  int delayMs_ = 0;
  TStandInServer server_;  // last: stops before the rest goes
};

}  // namespace net::testing
