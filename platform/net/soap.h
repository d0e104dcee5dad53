// SOAP 1.1 envelopes, written and read with an XML library, and the call of
// a SOAP operation over HTTP(S).
//
// A message body is a small tree of TSoapNode. Writing: RPC/encoded gives the
// Body the SOAP encoding style and every node with an XsiType an xsi:type;
// document/literal writes the nodes as they stand. Reading resolves element
// namespaces, SOAP-encoding references (href="#id") and xsi:nil, and turns a
// Fault into ESoapFault.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/errors.h"
#include "platform/net/http.h"

namespace net {

inline constexpr std::string_view SoapEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr std::string_view SoapEncodingNs = "http://schemas.xmlsoap.org/soap/encoding/";
inline constexpr std::string_view XsdNs = "http://www.w3.org/2001/XMLSchema";
inline constexpr std::string_view XsiNs = "http://www.w3.org/2001/XMLSchema-instance";

struct TSoapNode {
  std::string Name;       // local name
  std::string Namespace;  // namespace URI; empty: unqualified
  std::string Text;       // character content of a leaf
  std::vector<TSoapNode> Children;
  // Writing: the xsi:type as a QName over the envelope's prefixes
  // ("xsd:string", "xsd:int", "SOAP-ENC:Array"). Reading: as written.
  std::string XsiType;
  bool Nil = false;  // xsi:nil="true"
  // Further attributes, qualified names as written (xmlns:* declarations
  // included when writing; left out when reading).
  std::vector<std::pair<std::string, std::string>> Attributes;

  TSoapNode() = default;
  TSoapNode(std::string name, std::string ns = {}) : Name(std::move(name)), Namespace(std::move(ns)) {}

  // Appends a leaf and returns it.
  TSoapNode& Add(std::string name, std::string text, std::string xsiType = {});
  // Appends a structured child and returns it.
  TSoapNode& AddNode(std::string name, std::string ns = {});

  // First child of that local name, null when absent.
  const TSoapNode* Child(std::string_view name) const;
  // Text of the first child of that local name; empty when absent or nil.
  std::string ChildText(std::string_view name) const;
};

enum class TSoapStyle { RpcEncoded, DocumentLiteral };

// A whole envelope (with the XML declaration, UTF-8) whose Body holds `body`.
// The envelope declares the prefixes SOAP-ENV, SOAP-ENC, xsd and xsi.
std::string BuildEnvelope(TSoapStyle style, const TSoapNode& body);

// The first element of the envelope's Body. ESoapFault when it is a Fault,
// ESoapError when the text is not XML or not a SOAP 1.1 envelope.
TSoapNode ParseEnvelope(std::string_view xml);

// The transport of one service: POSTs envelopes to URL as text/xml with the
// SOAPAction header and reads the answer.
class TSoapClient : public rtl::TObject {
 public:
  TSoapClient() = default;
  explicit TSoapClient(std::string url, THttpOptions options = {}) : URL(std::move(url)), Http(std::move(options)) {}
  RTL_CLASSNAME(TSoapClient)

  std::string URL;
  THttpClient Http;

  // Sends the envelope and returns the first element of the reply's Body.
  // A Fault (with HTTP 200 or 500) raises ESoapFault; another error status
  // EHttpStatusError; an unreadable reply ESoapError; no answer ENetError.
  TSoapNode Call(std::string_view soapAction, const std::string& envelope) const;
};

}  // namespace net
