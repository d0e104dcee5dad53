// Stand-in of the postal-code SOAP service: POST
// "/WS/ConsultaCepWS.dll/soap/IKVRCep", operations ConsultaCep (every row
// whose cep equals the one asked, in table order) and ConsultaEndereco (rows
// matching every non-empty criterion, at most `limit` when it is above 0),
// answered from a fixture table.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/kvrcep.h"
#include "platform/net/testing/standin.h"

namespace net::testing {

inline constexpr std::string_view CepServicePath = "/WS/ConsultaCepWS.dll/soap/IKVRCep";

// A SOAP 1.1 Fault envelope.
std::string BuildFaultEnvelope(const std::string& faultCode, const std::string& faultString,
                               const std::string& detail = {});
// The return part of a response: an encoded array of CepStruct.
TSoapNode EncodeCepStructArray(const CepStructArray& items);

class TCepStandIn {
 public:
  explicit TCepStandIn(CepStructArray table = {}, TStandInOptions options = {});

  // What the next requests get:
  //   Normal   the matching rows;          Empty    an array of no rows;
  //   Fault    a SOAP Fault with HTTP 500; Http500  HTTP 500 with an HTML page;
  //   BadXml   a cut-off envelope;         Delay    the matching rows after DelayMs.
  void SetAnswer(TAnswer answer, int delayMs = 0);
  void SetTable(CepStructArray table);
  // When not empty, a request whose pHashAut differs gets a Client fault.
  void SetToken(std::string token);
  void SetFaultString(std::string text);  // default "Erro interno do servidor"

  std::string Url() const { return server_.BaseUrl() + std::string(CepServicePath); }
  std::vector<TRecordedRequest> Requests() const { return server_.Requests(); }
  TStandInServer& Server() { return server_; }

 private:
  TStandInReply Answer(const TRecordedRequest& r);
  mutable std::mutex m_;
  CepStructArray table_;
  std::string token_;
  std::string faultString_ = "Erro interno do servidor";
  TAnswer answer_ = TAnswer::Normal;
  int delayMs_ = 0;
  TStandInServer server_;  // last: stops before the rest goes
};

}  // namespace net::testing
