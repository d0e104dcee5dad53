#include "platform/net/wstransacional.h"

namespace net {

std::string BuildExecuteRequest(std::string_view serviceNamespace, const requestTO& arg0) {
  TSoapNode op("execute", std::string(serviceNamespace));
  TSoapNode& a = op.AddNode("arg0");
  a.Add("context", arg0.context);
  for (const fieldTO& f : arg0.fields) {
    TSoapNode& item = a.AddNode("fields");
    item.Add("key", f.key);
    item.Add("value", f.value);
  }
  return BuildEnvelope(TSoapStyle::DocumentLiteral, op);
}

responseTO ReadResponseTO(const TSoapNode& response) {
  responseTO pairs;
  const TSoapNode* ret = response.Child("return");
  if (!ret) return pairs;
  for (const TSoapNode& item : ret->Children) {
    if (item.Name == "fields") pairs.push_back({item.ChildText("key"), item.ChildText("value")});
  }
  return pairs;
}

responseTO TWSTransacionalClient::execute(const requestTO& arg0) const {
  return ReadResponseTO(Soap.Call("", BuildExecuteRequest(Namespace, arg0)));
}

}  // namespace net
