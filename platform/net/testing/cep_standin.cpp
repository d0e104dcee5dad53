#include "platform/net/testing/cep_standin.h"

#include <cstdlib>

#include "platform/rtl/sysutils.h"

namespace net::testing {

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return part.empty() || rtl::LowerCase(text).find(rtl::LowerCase(part)) != std::string::npos;
}

TStandInReply Xml(int status, std::string body) {
  return {status, {{"Content-Type", "text/xml; charset=utf-8"}}, std::move(body), 0};
}

TStandInReply Fault(const std::string& code, const std::string& text) {
  return Xml(500, BuildFaultEnvelope(code, text));
}

}  // namespace

std::string BuildFaultEnvelope(const std::string& faultCode, const std::string& faultString,
                               const std::string& detail) {
  TSoapNode f("Fault", std::string(SoapEnvelopeNs));
  f.Add("faultcode", faultCode);
  f.Add("faultstring", faultString);
  if (!detail.empty()) f.Add("detail", detail);
  return BuildEnvelope(TSoapStyle::DocumentLiteral, f);
}

TSoapNode EncodeCepStructArray(const CepStructArray& items) {
  TSoapNode ret("return");
  ret.XsiType = "SOAP-ENC:Array";
  ret.Attributes = {{"xmlns:n3", std::string(KVRCepTypesNamespace)},
                    {"SOAP-ENC:arrayType", "n3:CepStruct[" + std::to_string(items.size()) + "]"}};
  for (const CepStruct& c : items) {
    TSoapNode& item = ret.AddNode("item");
    item.XsiType = "n3:CepStruct";
    item.Add("cod_munic", c.cod_munic, "xsd:string");
    item.Add("cep", c.cep, "xsd:string");
    item.Add("endereco", c.endereco, "xsd:string");
    item.Add("uf", c.uf, "xsd:string");
    item.Add("nome_munic", c.nome_munic, "xsd:string");
    item.Add("bairro", c.bairro, "xsd:string");
  }
  return ret;
}

TCepStandIn::TCepStandIn(CepStructArray table, TStandInOptions options)
    : table_(std::move(table)), server_([this](const TRecordedRequest& r) { return Answer(r); }, std::move(options)) {}

void TCepStandIn::SetAnswer(TAnswer answer, int delayMs) {
  std::lock_guard lock(m_);
  answer_ = answer;
  delayMs_ = delayMs;
}

void TCepStandIn::SetTable(CepStructArray table) {
  std::lock_guard lock(m_);
  table_ = std::move(table);
}

void TCepStandIn::SetFaultString(std::string text) {
  std::lock_guard lock(m_);
  faultString_ = std::move(text);
}

void TCepStandIn::SetToken(std::string token) {
  std::lock_guard lock(m_);
  token_ = std::move(token);
}

TStandInReply TCepStandIn::Answer(const TRecordedRequest& r) {
  if (r.Method != "POST" || r.Path != CepServicePath)
    return {404, {{"Content-Type", "text/plain"}}, "Not Found", 0};
  std::unique_lock lock(m_);
  const TAnswer answer = answer_;
  const int delayMs = delayMs_;
  const CepStructArray table = table_;
  const std::string token = token_;
  const std::string faultString = faultString_;
  lock.unlock();

  switch (answer) {
    case TAnswer::Http500:
      return {500, {{"Content-Type", "text/html"}}, "<html><body><h1>Internal Server Error</h1></body></html>", 0};
    case TAnswer::BadXml:
      return Xml(200,
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?><SOAP-ENV:Envelope "
                 "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><NS1:ConsultaCep");
    case TAnswer::Fault:
      return Fault("SOAP-ENV:Server", faultString);
    default:
      break;
  }

  TSoapNode op;
  try {
    op = ParseEnvelope(r.Body);
  } catch (const ESoapError& e) {
    return Fault("SOAP-ENV:Client", std::string("Bad request: ") + e.what());
  }
  if (op.Namespace != KVRCepNamespace) return Fault("SOAP-ENV:Client", "Unknown interface " + op.Namespace);
  if (r.Header("SOAPAction") != "\"" + KVRCepSoapAction(op.Name) + "\"")
    return Fault("SOAP-ENV:Client", "SOAPAction does not match the operation");
  if (!token.empty() && op.ChildText("pHashAut") != token) return Fault("SOAP-ENV:Client", "Acesso negado");

  CepStructArray rows;
  if (op.Name == "ConsultaCep") {
    std::string cep = op.ChildText("cep");
    for (const CepStruct& c : table) {
      if (c.cep == cep) rows.push_back(c);
    }
  } else if (op.Name == "ConsultaEndereco") {
    int limit = std::atoi(op.ChildText("limit").c_str());
    std::string uf = op.ChildText("uf");
    for (const CepStruct& c : table) {
      if (limit > 0 && static_cast<int>(rows.size()) >= limit) break;
      if (!uf.empty() && !rtl::SameText(uf, c.uf)) continue;
      if (!Contains(c.nome_munic, op.ChildText("nome_munic")) || !Contains(c.endereco, op.ChildText("endereco")) ||
          !Contains(c.bairro, op.ChildText("bairro")))
        continue;
      rows.push_back(c);
    }
  } else {
    return Fault("SOAP-ENV:Client", "Unknown operation " + op.Name);
  }
  if (answer == TAnswer::Empty) rows.clear();

  TSoapNode resp(op.Name + "Response", std::string(KVRCepNamespace));
  resp.Children.push_back(EncodeCepStructArray(rows));
  TStandInReply reply = Xml(200, BuildEnvelope(TSoapStyle::RpcEncoded, resp));
  if (answer == TAnswer::Delay) reply.DelayMs = delayMs;
  return reply;
}

}  // namespace net::testing
