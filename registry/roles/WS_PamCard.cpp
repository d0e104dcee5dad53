/*
 * Connects callers to the PamCard SOAP service. GetWSTransacional fills in a missing address or
 * namespace from the installation settings, puts both on the caller's client or on a new one, and
 * returns a proxy that forwards execute to it. A required setting left blank raises an exception
 * before any proxy exists.
 */
#include "registry/roles/WS_PamCard.h"

#include "framework/U_Instalacao.h"
#include "platform/rtl/sysutils.h"
#include "registry/U_CEP.h"

namespace {

class TWSTransacionalProxy : public WSTransacional {
 public:
  TWSTransacionalProxy(net::TWSTransacionalClient* client, std::unique_ptr<net::TWSTransacionalClient> own)
      : client_(client), own_(std::move(own)) {}
  net::responseTO execute(const net::requestTO& arg0) override { return client_->execute(arg0); }

 private:
  // The client in use; when the caller supplied it, own_ is null and that client must outlive the
  // proxy.
  net::TWSTransacionalClient* client_;
  std::unique_ptr<net::TWSTransacionalClient> own_;
};

std::string EnderecoServico(const TConfiguracaoInstalacao& c) {
  std::string host = rtl::Trim(c.ServicoPamCard);
  if (host.empty()) throw rtl::Exception("Endereço do serviço PamCard não configurado na instalação");
  if (!rtl::AnsiStartsText("http://", host) && !rtl::AnsiStartsText("https://", host)) host = "https://" + host;
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host + std::string(net::WSTransacionalPath);
}

}  // namespace

net::THttpOptions& OpcoesPamCard() {
  static net::THttpOptions opcoes;
  return opcoes;
}

std::shared_ptr<WSTransacional> GetWSTransacional(bool UseWSDL, const std::string& Addr,
                                                  net::TWSTransacionalClient* HTTPRIO) {
  if (UseWSDL) throw rtl::Exception("O serviço PamCard é acessado pelo endereço SOAP, não pelo WSDL");
  const TConfiguracaoInstalacao c = ConfiguracaoInstalacao();
  AplicaCertificadosInstalacao();
  const std::string endereco = Addr.empty() ? EnderecoServico(c) : Addr;
  std::unique_ptr<net::TWSTransacionalClient> own;
  if (HTTPRIO == nullptr) {
    own = std::make_unique<net::TWSTransacionalClient>();
    // A caller's client keeps its own options.
    own->Soap.Http.Options = OpcoesPamCard();
    HTTPRIO = own.get();
  }
  // A namespace already on the client wins, whereas its URL is replaced on each call.
  if (HTTPRIO->Namespace.empty()) HTTPRIO->Namespace = rtl::Trim(c.NamespacePamCard);
  if (HTTPRIO->Namespace.empty()) throw rtl::Exception("Namespace do serviço PamCard não configurado na instalação");
  HTTPRIO->Soap.URL = endereco;
  // Moving own leaves HTTPRIO valid, as the client itself stays in place.
  return std::make_shared<TWSTransacionalProxy>(HTTPRIO, std::move(own));
}
