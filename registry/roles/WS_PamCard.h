// The freight-card service's SOAP interface (WSTransacional) and its proxy.
//
// The service's address ("https://host[:port]"; the SOAP path is fixed) and
// the provider's namespace URI are installation settings
// (framework/U_Instalacao.h: PAMCARD SERVICE, PAMCARD NAMESPACE); the
// trusted roots are the installation's CA BUNDLE.
#pragma once

#include <memory>
#include <string>

#include "platform/net/wstransacional.h"

class WSTransacional {
 public:
  virtual ~WSTransacional() = default;
  virtual net::responseTO execute(const net::requestTO& arg0) = 0;
};

// The service description's path (not used by the calls).
inline constexpr const char* WSTransacionalWsdlPath = "/sistemapamcard/services/WSTransacional-wsdl.xml?WSDL";

// Time-outs of every freight-card call.
net::THttpOptions& OpcoesPamCard();

// The proxy. An empty Addr takes the installation's service host with the
// SOAP path (a host written without a scheme gets "https://"); rtl::Exception
// when the address or the namespace is not configured. UseWSDL is refused:
// the calls talk to the endpoint. HTTPRIO, when given, is the transport to use
// (not owned); otherwise the proxy makes and owns its own.
std::shared_ptr<WSTransacional> GetWSTransacional(bool UseWSDL = false, const std::string& Addr = {},
                                                  net::TWSTransacionalClient* HTTPRIO = nullptr);
