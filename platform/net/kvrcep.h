// Client of the postal-code SOAP service (interface IKVRCep): SOAP 1.1
// RPC/encoded, namespace "urn:U_KVR-IKVRCep", SOAP action
// "urn:U_KVR-IKVRCep#<operation>". Both operations answer with an encoded
// array of CepStruct.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/net/soap.h"

namespace net {

inline constexpr std::string_view KVRCepNamespace = "urn:U_KVR-IKVRCep";
// Namespace of the XML types CepStruct and CepStructArray.
inline constexpr std::string_view KVRCepTypesNamespace = "urn:ActionWebService";

// One address; members in their wire order.
struct CepStruct {
  std::string cod_munic;   // IBGE municipality code
  std::string cep;         // eight digits, no hyphen
  std::string endereco;
  std::string uf;
  std::string nome_munic;
  std::string bairro;
  bool operator==(const CepStruct&) const = default;
};
using CepStructArray = std::vector<CepStruct>;

class TKVRCepClient : public rtl::TObject {
 public:
  TKVRCepClient() = default;
  // `url`: the SOAP endpoint (an installation setting).
  explicit TKVRCepClient(std::string url, THttpOptions options = {}) : Soap(std::move(url), std::move(options)) {}
  RTL_CLASSNAME(TKVRCepClient)

  TSoapClient Soap;

  CepStructArray ConsultaCep(const std::string& pHashAut, const std::string& cep, const std::string& pInfo) const;
  CepStructArray ConsultaEndereco(const std::string& pHashAut, const std::string& endereco, const std::string& bairro,
                                  const std::string& nome_munic, const std::string& uf, int limit,
                                  const std::string& pInfo) const;
};

// The SOAPAction of an operation.
std::string KVRCepSoapAction(std::string_view operation);
// The request envelopes as sent.
std::string BuildConsultaCepRequest(const std::string& pHashAut, const std::string& cep, const std::string& pInfo);
std::string BuildConsultaEnderecoRequest(const std::string& pHashAut, const std::string& endereco,
                                         const std::string& bairro, const std::string& nome_munic,
                                         const std::string& uf, int limit, const std::string& pInfo);
// The array held by an operation's response element (its first child).
// ESoapError when the response has no return part.
CepStructArray ReadCepStructArray(const TSoapNode& response);

}  // namespace net
