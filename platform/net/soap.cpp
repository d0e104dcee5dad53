#include "platform/net/soap.h"

#include <pugixml.hpp>

#include <map>
#include <sstream>

namespace net {

namespace {

constexpr int MaxReferenceDepth = 64;
// Elements nested deeper than this are refused before any recursive walk
// (ids, texts, the node tree) can exhaust the stack.
constexpr int MaxElementDepth = 64;

// The deepest element nesting of the document, walked without recursion;
// stops counting past `limit`.
int ElementDepth(const pugi::xml_document& doc, int limit) {
  int depth = 0, deepest = 0;
  pugi::xml_node n = doc.first_child();
  while (n) {
    if (n.type() == pugi::node_element && n.first_child()) {
      n = n.first_child();
      if (++depth > deepest) deepest = depth;
      if (deepest > limit) return deepest;
      continue;
    }
    while (n && !n.next_sibling()) {
      n = n.parent();
      --depth;
      if (n == doc) return deepest;
    }
    if (n) n = n.next_sibling();
  }
  return deepest;
}

struct Scope {
  std::vector<std::pair<std::string, std::string>> ns;  // uri -> prefix, innermost last
  int next = 1;

  const std::string* PrefixOf(const std::string& uri) const {
    for (auto it = ns.rbegin(); it != ns.rend(); ++it) {
      if (it->first == uri) return &it->second;
    }
    return nullptr;
  }
};

void WriteNode(pugi::xml_node parent, const TSoapNode& n, Scope scope) {
  std::string qname = n.Name;
  std::string declare;
  if (!n.Namespace.empty()) {
    const std::string* prefix = scope.PrefixOf(n.Namespace);
    std::string p;
    if (prefix) {
      p = *prefix;
    } else {
      p = "NS" + std::to_string(scope.next++);
      scope.ns.emplace_back(n.Namespace, p);
      declare = p;
    }
    qname = p + ":" + n.Name;
  }
  pugi::xml_node el = parent.append_child(qname.c_str());
  if (!declare.empty()) el.append_attribute(("xmlns:" + declare).c_str()) = n.Namespace.c_str();
  for (const auto& [name, value] : n.Attributes) el.append_attribute(name.c_str()) = value.c_str();
  if (!n.XsiType.empty()) el.append_attribute("xsi:type") = n.XsiType.c_str();
  if (n.Nil) el.append_attribute("xsi:nil") = "true";
  if (!n.Text.empty()) el.append_child(pugi::node_pcdata).set_value(n.Text.c_str());
  for (const auto& c : n.Children) WriteNode(el, c, scope);
}

std::string_view PrefixPart(std::string_view qname) {
  size_t colon = qname.find(':');
  return colon == std::string_view::npos ? std::string_view() : qname.substr(0, colon);
}

std::string_view LocalPart(std::string_view qname) {
  size_t colon = qname.find(':');
  return colon == std::string_view::npos ? qname : qname.substr(colon + 1);
}

// The namespace URI bound to `prefix` where `node` stands ("" for none).
std::string ResolvePrefix(pugi::xml_node node, std::string_view prefix) {
  if (prefix == "xml") return "http://www.w3.org/XML/1998/namespace";
  std::string attr = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
  for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent()) {
    if (pugi::xml_attribute a = n.attribute(attr.c_str())) return a.value();
  }
  return {};
}

std::string NamespaceOf(pugi::xml_node el) { return ResolvePrefix(el, PrefixPart(el.name())); }

bool Is(pugi::xml_node el, std::string_view ns, std::string_view local) {
  return el.type() == pugi::node_element && LocalPart(el.name()) == local && NamespaceOf(el) == ns;
}

pugi::xml_node FirstElement(pugi::xml_node parent) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element) return c;
  }
  return {};
}

pugi::xml_node ChildByLocalName(pugi::xml_node parent, std::string_view local) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element && LocalPart(c.name()) == local) return c;
  }
  return {};
}

// Character content of the element itself (its text and CDATA children).
std::string OwnText(pugi::xml_node el) {
  std::string s;
  for (pugi::xml_node c = el.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) s += c.value();
  }
  return s;
}

// Character content of the element and all it holds, in document order.
std::string AllText(pugi::xml_node el) {
  std::string s;
  for (pugi::xml_node c = el.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
      s += c.value();
    } else if (c.type() == pugi::node_element) {
      s += AllText(c);
    }
  }
  return s;
}

using IdMap = std::map<std::string, pugi::xml_node, std::less<>>;

void CollectIds(pugi::xml_node el, IdMap& ids) {
  for (pugi::xml_node c = el.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    if (pugi::xml_attribute id = c.attribute("id")) ids.emplace(id.value(), c);
    CollectIds(c, ids);
  }
}

TSoapNode Convert(pugi::xml_node el, const IdMap& ids, int depth) {
  if (depth > MaxReferenceDepth) throw ESoapError("SOAP message nested too deep or with a reference loop");
  TSoapNode n(std::string(LocalPart(el.name())), NamespaceOf(el));
  pugi::xml_node content = el;
  for (pugi::xml_attribute a = el.first_attribute(); a; a = a.next_attribute()) {
    std::string_view an = a.name();
    if (an == "xmlns" || an.starts_with("xmlns:")) continue;
    std::string_view prefix = PrefixPart(an);
    std::string_view local = LocalPart(an);
    std::string ans = prefix.empty() ? std::string() : ResolvePrefix(el, prefix);
    if (ans == XsiNs && local == "type") {
      n.XsiType = a.value();
    } else if (ans == XsiNs && local == "nil") {
      std::string_view v = a.value();
      n.Nil = v == "true" || v == "1";
    } else if (prefix.empty() && local == "href" && a.value()[0] == '#') {
      auto it = ids.find(std::string_view(a.value() + 1));
      if (it == ids.end()) throw ESoapError(std::string("SOAP reference to a missing element ") + a.value());
      content = it->second;
    } else {
      n.Attributes.emplace_back(std::string(an), a.value());
    }
  }
  if (content != el) {
    TSoapNode target = Convert(content, ids, depth + 1);
    n.Text = std::move(target.Text);
    n.Children = std::move(target.Children);
    if (n.XsiType.empty()) n.XsiType = std::move(target.XsiType);
    n.Nil = n.Nil || target.Nil;
    return n;
  }
  n.Text = OwnText(el);
  for (pugi::xml_node c = el.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element) n.Children.push_back(Convert(c, ids, depth + 1));
  }
  return n;
}

}  // namespace

TSoapNode& TSoapNode::Add(std::string name, std::string text, std::string xsiType) {
  TSoapNode& c = Children.emplace_back(std::move(name));
  c.Text = std::move(text);
  c.XsiType = std::move(xsiType);
  return c;
}

TSoapNode& TSoapNode::AddNode(std::string name, std::string ns) {
  return Children.emplace_back(std::move(name), std::move(ns));
}

const TSoapNode* TSoapNode::Child(std::string_view name) const {
  for (const auto& c : Children) {
    if (c.Name == name) return &c;
  }
  return nullptr;
}

std::string TSoapNode::ChildText(std::string_view name) const {
  const TSoapNode* c = Child(name);
  return c && !c->Nil ? c->Text : std::string();
}

std::string BuildEnvelope(TSoapStyle style, const TSoapNode& body) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  pugi::xml_node env = doc.append_child("SOAP-ENV:Envelope");
  env.append_attribute("xmlns:SOAP-ENV") = std::string(SoapEnvelopeNs).c_str();
  env.append_attribute("xmlns:xsd") = std::string(XsdNs).c_str();
  env.append_attribute("xmlns:xsi") = std::string(XsiNs).c_str();
  env.append_attribute("xmlns:SOAP-ENC") = std::string(SoapEncodingNs).c_str();
  pugi::xml_node b = env.append_child("SOAP-ENV:Body");
  if (style == TSoapStyle::RpcEncoded)
    b.append_attribute("SOAP-ENV:encodingStyle") = std::string(SoapEncodingNs).c_str();
  Scope scope;
  scope.ns = {{std::string(SoapEnvelopeNs), "SOAP-ENV"},
              {std::string(SoapEncodingNs), "SOAP-ENC"},
              {std::string(XsdNs), "xsd"},
              {std::string(XsiNs), "xsi"}};
  WriteNode(b, body, scope);
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

TSoapNode ParseEnvelope(std::string_view xml) {
  pugi::xml_document doc;
  pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size(),
                                               pugi::parse_default | pugi::parse_ws_pcdata_single,
                                               pugi::encoding_auto);
  if (!res) {
    throw ESoapError(std::string("The SOAP answer is not valid XML: ") + res.description() + " at offset " +
                     std::to_string(res.offset));
  }
  if (ElementDepth(doc, MaxElementDepth) > MaxElementDepth) {
    throw ESoapError("SOAP message nested too deep: more than " + std::to_string(MaxElementDepth) + " levels of elements");
  }
  pugi::xml_node env = doc.document_element();
  if (!Is(env, SoapEnvelopeNs, "Envelope")) throw ESoapError("The answer is not a SOAP 1.1 envelope");
  pugi::xml_node body;
  for (pugi::xml_node c = env.first_child(); c; c = c.next_sibling()) {
    if (Is(c, SoapEnvelopeNs, "Body")) {
      body = c;
      break;
    }
  }
  if (!body) throw ESoapError("The SOAP envelope has no Body");
  pugi::xml_node first = FirstElement(body);
  if (!first) throw ESoapError("The SOAP Body is empty");
  if (Is(first, SoapEnvelopeNs, "Fault")) {
    throw ESoapFault(OwnText(ChildByLocalName(first, "faultcode")), OwnText(ChildByLocalName(first, "faultstring")),
                     OwnText(ChildByLocalName(first, "faultactor")), AllText(ChildByLocalName(first, "detail")));
  }
  IdMap ids;
  CollectIds(body, ids);
  return Convert(first, ids, 0);
}

TSoapNode TSoapClient::Call(std::string_view soapAction, const std::string& envelope) const {
  THttpRequest r;
  r.Method = "POST";
  r.Url = URL;
  r.Headers = {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", "\"" + std::string(soapAction) + "\""}};
  r.Body = envelope;
  THttpResponse resp = Http.Send(r);
  if (resp.StatusCode < 200 || resp.StatusCode >= 300) {
    // A fault comes with 500; any other error answer is an HTTP error.
    try {
      ParseEnvelope(resp.Body);
    } catch (const ESoapFault&) {
      throw;
    } catch (const ESoapError&) {
    }
    std::string message =
        resp.StatusLine.empty() ? "HTTP status " + std::to_string(resp.StatusCode) : resp.StatusLine;
    throw EHttpStatusError(message, resp.Host, resp.StatusCode);
  }
  return ParseEnvelope(resp.Body);
}

}  // namespace net
