// Client of the freight-card SOAP service (interface WSTransacional):
// SOAP 1.1 document/literal, one operation "execute" with the unqualified
// part "arg0" (a requestTO) and the result "return" (a responseTO), in the
// provider's namespace; empty SOAPAction.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/net/soap.h"

namespace net {

// Path of the provider's endpoint on its host.
inline constexpr std::string_view WSTransacionalPath = "/sistemapamcard/services/WSTransacional";

struct fieldTO {
  std::string key;
  std::string value;
  bool operator==(const fieldTO&) const = default;
};
// The list of fields: the request's list and the operation's result.
using responseTO = std::vector<fieldTO>;

struct requestTO {
  std::string context;
  responseTO fields;  // one "fields" element each, in order
};

class TWSTransacionalClient : public rtl::TObject {
 public:
  TWSTransacionalClient() = default;
  // `url`: the service address; `serviceNamespace`: the provider's namespace
  // URI (both installation values).
  TWSTransacionalClient(std::string url, std::string serviceNamespace, THttpOptions options = {})
      : Soap(std::move(url), std::move(options)), Namespace(std::move(serviceNamespace)) {}
  RTL_CLASSNAME(TWSTransacionalClient)

  TSoapClient Soap;
  std::string Namespace;

  // The reply pairs in reply order (empty when the reply has no "return").
  responseTO execute(const requestTO& arg0) const;
};

std::string BuildExecuteRequest(std::string_view serviceNamespace, const requestTO& arg0);
// The pairs of an executeResponse element.
responseTO ReadResponseTO(const TSoapNode& response);

}  // namespace net
