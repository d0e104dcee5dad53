#include "platform/net/kvrcep.h"

namespace net {

namespace {

TSoapNode Operation(const char* name) { return TSoapNode(name, std::string(KVRCepNamespace)); }

}  // namespace

std::string KVRCepSoapAction(std::string_view operation) {
  return std::string(KVRCepNamespace) + "#" + std::string(operation);
}

std::string BuildConsultaCepRequest(const std::string& pHashAut, const std::string& cep, const std::string& pInfo) {
  TSoapNode op = Operation("ConsultaCep");
  op.Add("pHashAut", pHashAut, "xsd:string");
  op.Add("cep", cep, "xsd:string");
  op.Add("pInfo", pInfo, "xsd:string");
  return BuildEnvelope(TSoapStyle::RpcEncoded, op);
}

std::string BuildConsultaEnderecoRequest(const std::string& pHashAut, const std::string& endereco,
                                         const std::string& bairro, const std::string& nome_munic,
                                         const std::string& uf, int limit, const std::string& pInfo) {
  TSoapNode op = Operation("ConsultaEndereco");
  op.Add("pHashAut", pHashAut, "xsd:string");
  op.Add("endereco", endereco, "xsd:string");
  op.Add("bairro", bairro, "xsd:string");
  op.Add("nome_munic", nome_munic, "xsd:string");
  op.Add("uf", uf, "xsd:string");
  op.Add("limit", std::to_string(limit), "xsd:int");
  op.Add("pInfo", pInfo, "xsd:string");
  return BuildEnvelope(TSoapStyle::RpcEncoded, op);
}

CepStructArray ReadCepStructArray(const TSoapNode& response) {
  if (response.Children.empty()) throw ESoapError("The answer " + response.Name + " carries no result");
  const TSoapNode& ret = response.Children.front();
  CepStructArray items;
  if (ret.Nil) return items;
  for (const TSoapNode& item : ret.Children) {
    if (item.Nil) continue;
    items.push_back({item.ChildText("cod_munic"), item.ChildText("cep"), item.ChildText("endereco"),
                     item.ChildText("uf"), item.ChildText("nome_munic"), item.ChildText("bairro")});
  }
  return items;
}

CepStructArray TKVRCepClient::ConsultaCep(const std::string& pHashAut, const std::string& cep,
                                          const std::string& pInfo) const {
  return ReadCepStructArray(
      Soap.Call(KVRCepSoapAction("ConsultaCep"), BuildConsultaCepRequest(pHashAut, cep, pInfo)));
}

CepStructArray TKVRCepClient::ConsultaEndereco(const std::string& pHashAut, const std::string& endereco,
                                               const std::string& bairro, const std::string& nome_munic,
                                               const std::string& uf, int limit, const std::string& pInfo) const {
  return ReadCepStructArray(
      Soap.Call(KVRCepSoapAction("ConsultaEndereco"),
                BuildConsultaEnderecoRequest(pHashAut, endereco, bairro, nome_munic, uf, limit, pInfo)));
}

}  // namespace net
