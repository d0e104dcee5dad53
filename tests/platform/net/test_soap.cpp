#include <gtest/gtest.h>

#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/net/kvrcep.h"
#include "platform/net/soap.h"
#include "platform/net/testing/cep_standin.h"
#include "platform/net/testing/standin.h"
#include "platform/net/wstransacional.h"

using namespace net;
using namespace net::testing;

namespace {

std::string Fixture(const std::string& name) {
  std::ifstream in("fixtures/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("fixture not found (run from tests/platform/net): " + name);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Namespace URI of an element's or attribute's prefix, looked up the tree.
std::string NsOf(pugi::xml_node el, std::string_view qname) {
  size_t colon = qname.find(':');
  std::string attr = colon == std::string_view::npos ? "xmlns" : "xmlns:" + std::string(qname.substr(0, colon));
  for (pugi::xml_node n = el; n; n = n.parent()) {
    if (auto a = n.attribute(attr.c_str())) return a.value();
  }
  return {};
}

std::string Local(std::string_view qname) {
  size_t colon = qname.find(':');
  return std::string(colon == std::string_view::npos ? qname : qname.substr(colon + 1));
}

pugi::xml_node SoapBody(const pugi::xml_document& doc) {
  pugi::xml_node env = doc.document_element();
  EXPECT_EQ(Local(env.name()), "Envelope");
  EXPECT_EQ(NsOf(env, env.name()), SoapEnvelopeNs);
  pugi::xml_node body = env.first_child();
  EXPECT_EQ(Local(body.name()), "Body");
  EXPECT_EQ(NsOf(body, body.name()), SoapEnvelopeNs);
  return body;
}

const CepStructArray Table = {
    {"3550308", "12345678", "Rua A", "SP", "São Paulo", "Centro"},
    {"3304557", "20000000", "Avenida Rio Branco", "RJ", "Rio de Janeiro", "Centro"},
    {"3550308", "12345678", "Rua A (lado par)", "SP", "São Paulo", "Centro"},
    {"3550308", "12345678", "Rua A (lado ímpar)", "SP", "São Paulo", "Centro"},
    {"3304557", "20040002", "Rua da Assembleia", "RJ", "Rio de Janeiro", "Centro"},
};

}  // namespace

// RPC/encoded: the operation element in the interface namespace, the Body in
// SOAP encoding, every part unqualified, in order, typed with xsi:type.
TEST(SoapRpc, ConsultaEnderecoEnvelopeWireForm) {
  std::string xml = BuildConsultaEnderecoRequest("tok", "Rua A", "", "São Paulo", "SP", 30, "SR:h CL:c");
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(xml.c_str()));
  pugi::xml_node body = SoapBody(doc);
  pugi::xml_attribute style = body.attribute("SOAP-ENV:encodingStyle");
  EXPECT_EQ(std::string(style.value()), SoapEncodingNs);
  pugi::xml_node op = body.first_child();
  EXPECT_EQ(Local(op.name()), "ConsultaEndereco");
  EXPECT_EQ(NsOf(op, op.name()), "urn:U_KVR-IKVRCep");
  struct Part {
    std::string name, type, text;
  };
  std::vector<Part> parts;
  for (pugi::xml_node p : op.children()) {
    EXPECT_EQ(std::string(p.name()).find(':'), std::string::npos) << p.name();
    std::string type = p.attribute("xsi:type").value();
    EXPECT_EQ(NsOf(p, "xsi:type"), XsiNs);
    parts.push_back({p.name(), type, p.text().get()});
  }
  std::vector<Part> expected = {{"pHashAut", "xsd:string", "tok"},       {"endereco", "xsd:string", "Rua A"},
                                {"bairro", "xsd:string", ""},            {"nome_munic", "xsd:string", "São Paulo"},
                                {"uf", "xsd:string", "SP"},              {"limit", "xsd:int", "30"},
                                {"pInfo", "xsd:string", "SR:h CL:c"}};
  ASSERT_EQ(parts.size(), expected.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(parts[i].name, expected[i].name);
    EXPECT_EQ(parts[i].type, expected[i].type) << parts[i].name;
    EXPECT_EQ(parts[i].text, expected[i].text) << parts[i].name;
  }
  EXPECT_EQ(NsOf(op, "xsd:x"), XsdNs);
}

TEST(SoapRpc, ConsultaCepThroughTheStandIn) {
  TCepStandIn service(Table);
  TKVRCepClient client(service.Url());
  std::string info = "SR:srv CL:a&b <c> \"d\" 'e' ção";
  CepStructArray got = client.ConsultaCep("token-1", "12345678", info);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], Table[0]);
  EXPECT_EQ(got[1], Table[2]);
  EXPECT_EQ(got[2], Table[3]);
  EXPECT_TRUE(client.ConsultaCep("token-1", "99999999", info).empty());

  auto requests = service.Requests();
  ASSERT_EQ(requests.size(), 2u);
  const TRecordedRequest& r = requests[0];
  EXPECT_EQ(r.Method, "POST");
  EXPECT_EQ(r.Path, "/WS/ConsultaCepWS.dll/soap/IKVRCep");
  EXPECT_EQ(r.Header("SOAPAction"), "\"urn:U_KVR-IKVRCep#ConsultaCep\"");
  EXPECT_EQ(r.Header("Content-Type"), "text/xml; charset=utf-8");
  TSoapNode op = ParseEnvelope(r.Body);
  EXPECT_EQ(op.Name, "ConsultaCep");
  ASSERT_EQ(op.Children.size(), 3u);
  EXPECT_EQ(op.Children[0].Name, "pHashAut");
  EXPECT_EQ(op.Children[0].Text, "token-1");
  EXPECT_EQ(op.Children[1].Name, "cep");
  EXPECT_EQ(op.Children[1].Text, "12345678");
  EXPECT_EQ(op.Children[2].Name, "pInfo");
  EXPECT_EQ(op.Children[2].Text, info);
}

TEST(SoapRpc, ConsultaEnderecoThroughTheStandIn) {
  TCepStandIn service(Table);
  TKVRCepClient client(service.Url());
  CepStructArray got = client.ConsultaEndereco("t", "rua a", "", "", "SP", 2, "i");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], Table[0]);
  EXPECT_EQ(got[1], Table[2]);
  EXPECT_EQ(client.ConsultaEndereco("t", "", "", "", "", 30, "i"), Table);
  EXPECT_EQ(service.Requests()[0].Header("SOAPAction"), "\"urn:U_KVR-IKVRCep#ConsultaEndereco\"");
  service.SetAnswer(TAnswer::Empty);
  EXPECT_TRUE(client.ConsultaEndereco("t", "", "", "", "", 30, "i").empty());
}

// Every way the service can fail, as the exception the caller gets.
TEST(SoapRpc, FailuresOfTheService) {
  struct Row {
    TAnswer answer;
    const char* exception;
  } rows[] = {
      {TAnswer::Fault, "ESoapFault"},
      {TAnswer::Http500, "EHttpStatusError"},
      {TAnswer::BadXml, "ESoapError"},
      {TAnswer::Delay, "ENetTimeout"},
  };
  for (const Row& row : rows) {
    TCepStandIn service(Table);
    service.SetAnswer(row.answer, 120000);  // a delay far past the time-out, cut short at the stand-in's stop
    service.SetFaultString("CEP inválido");
    THttpOptions options;
    // a short time-out where it is what the row checks; elsewhere one that a
    // loaded machine's stand-in answers within
    options.ReadTimeoutMs = row.answer == TAnswer::Delay ? 300 : 60000;
    TKVRCepClient client(service.Url(), options);
    try {
      client.ConsultaCep("t", "12345678", "i");
      ADD_FAILURE() << row.exception << " expected";
    } catch (const ESoapFault& e) {
      EXPECT_STREQ(row.exception, "ESoapFault");
      EXPECT_EQ(e.FaultCode, "SOAP-ENV:Server");
      EXPECT_EQ(e.Message, "CEP inválido");
    } catch (const EHttpStatusError& e) {
      EXPECT_STREQ(row.exception, "EHttpStatusError");
      EXPECT_EQ(e.StatusCode, 500);
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.ClassName(), row.exception) << e.Message;
    }
  }
  TKVRCepClient client("http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + std::string(CepServicePath));
  EXPECT_THROW(client.ConsultaCep("t", "12345678", "i"), ENetError);
}

TEST(SoapRpc, EncodedReferencesNilAndCdataAreRead) {
  CepStructArray got = ReadCepStructArray(ParseEnvelope(Fixture("cep_multiref.xml")));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], (CepStruct{"3550308", "01001000", "Praça da Sé & arredores", "SP", "São Paulo", "Sé"}));
  EXPECT_EQ(got[1], (CepStruct{"3550308", "01001001", "  ", "SP", "São Paulo", ""}));
}

TEST(SoapRpc, DeclaredLatin1EnvelopeIsReadAsUtf8) {
  CepStructArray got = ReadCepStructArray(ParseEnvelope(Fixture("cep_latin1.xml")));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (CepStruct{"4106902", "80010000", "Praça Tiradentes", "PR", "Curitiba", "Centro Histórico"}));
}

TEST(SoapFault, PartsOfTheFaultAreRead) {
  try {
    ParseEnvelope(Fixture("fault_detail.xml"));
    FAIL() << "no fault";
  } catch (const ESoapFault& e) {
    EXPECT_EQ(e.FaultCode, "S:Server");
    EXPECT_EQ(e.FaultString, "Contexto inválido");
    EXPECT_EQ(e.Message, "Contexto inválido");
    EXPECT_EQ(e.FaultActor, "urn:gateway");
    EXPECT_EQ(e.Detail, "codigo 17");
  }
}

TEST(SoapFault, FaultWithHttp200IsAFaultToo) {
  TStandInServer server([](const TRecordedRequest&) {
    return TStandInReply{200, {{"Content-Type", "text/xml"}}, BuildFaultEnvelope("SOAP-ENV:Client", "recusado"), 0};
  });
  TSoapClient soap(server.BaseUrl() + "/");
  EXPECT_THROW(soap.Call("x", BuildConsultaCepRequest("", "", "")), ESoapFault);
}

TEST(SoapEnvelope, TextsThatAreNotSoap11EnvelopesAreRefused) {
  const char* texts[] = {
      "",
      "not xml at all",
      "<a><b></a>",
      "<Envelope><Body><x/></Body></Envelope>",
      "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body><x/></e:Body></e:Envelope>",
      "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Header/></e:Envelope>",
      "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body/></e:Envelope>",
      "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body><r href=\"#nowhere\"/></e:Body>"
      "</e:Envelope>",
  };
  for (const char* t : texts) {
    try {
      ParseEnvelope(t);
      ADD_FAILURE() << "accepted: " << t;
    } catch (const ESoapError& e) {
      EXPECT_EQ(e.ClassName(), "ESoapError") << t;
    }
  }
}

std::string Nested(const std::string& wrapper, int levels) {
  std::string open, close;
  for (int i = 0; i < levels; ++i) {
    open += "<n>";
    close += "</n>";
  }
  return "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>" + wrapper.substr(0, wrapper.find('|')) +
         open + "x" + close + wrapper.substr(wrapper.find('|') + 1) + "</e:Body></e:Envelope>";
}

TEST(SoapEnvelope, ElementsNestedPastTheLimitAreRefusedWithoutACrash) {
  // ten times the limit, in a reply and in a fault's detail
  for (const char* wrapper : {"<r>|</r>", "<e:Fault><faultcode>S</faultcode><detail>|</detail></e:Fault>"}) {
    try {
      ParseEnvelope(Nested(wrapper, 640));
      ADD_FAILURE() << "accepted " << wrapper;
    } catch (const ESoapError& e) {
      EXPECT_EQ(e.ClassName(), "ESoapError");
      EXPECT_EQ(e.Message, "SOAP message nested too deep: more than 64 levels of elements");
    }
  }
  TSoapNode deep = ParseEnvelope(Nested("<r>|</r>", 60));
  int levels = 0;
  for (const TSoapNode* n = &deep; !n->Children.empty(); n = &n->Children[0]) ++levels;
  EXPECT_EQ(levels, 60);
}

// Document/literal: the wrapper element in the provider's namespace, the
// part and everything under it unqualified and untyped.
TEST(SoapDocument, ExecuteEnvelopeWireForm) {
  requestTO req{"FindCard", {{"viagem.contratante.documento.numero", "12345678000190"},
                             {"viagem.cartao.numero", "4000 & <1>"}}};
  std::string xml = BuildExecuteRequest("http://webservice.example.com/", req);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(xml.c_str()));
  pugi::xml_node body = SoapBody(doc);
  EXPECT_FALSE(body.attribute("SOAP-ENV:encodingStyle"));
  pugi::xml_node op = body.first_child();
  EXPECT_EQ(Local(op.name()), "execute");
  EXPECT_EQ(NsOf(op, op.name()), "http://webservice.example.com/");
  pugi::xml_node arg0 = op.first_child();
  EXPECT_STREQ(arg0.name(), "arg0");
  EXPECT_EQ(NsOf(arg0, "arg0"), "");
  std::vector<std::string> seen;
  for (pugi::xml_node c : arg0.children()) {
    EXPECT_FALSE(c.attribute("xsi:type"));
    if (std::string(c.name()) == "fields") {
      seen.push_back(std::string(c.child("key").text().get()) + "=" + c.child("value").text().get());
    } else {
      seen.push_back(std::string(c.name()) + ":" + c.text().get());
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"context:FindCard", "viagem.contratante.documento.numero=12345678000190",
                                            "viagem.cartao.numero=4000 & <1>"}));
}

TEST(SoapDocument, ExecuteThroughAStandIn) {
  const std::string ns = "http://webservice.example.com/";
  TStandInServer server([&](const TRecordedRequest& r) {
    TSoapNode op = ParseEnvelope(r.Body);
    TSoapNode resp("executeResponse", ns);
    TSoapNode& ret = resp.AddNode("return");
    const TSoapNode* arg0 = op.Child("arg0");
    TSoapNode& first = ret.AddNode("fields");
    first.Add("key", "context");
    first.Add("value", arg0 ? arg0->ChildText("context") : "?");
    for (const TSoapNode& f : arg0 ? arg0->Children : std::vector<TSoapNode>{}) {
      if (f.Name != "fields") continue;
      TSoapNode& echo = ret.AddNode("fields");
      echo.Add("key", f.ChildText("key"));
      echo.Add("value", f.ChildText("value"));
    }
    return TStandInReply{200, {{"Content-Type", "text/xml; charset=utf-8"}},
                         BuildEnvelope(TSoapStyle::DocumentLiteral, resp), 0};
  });
  TWSTransacionalClient client(server.BaseUrl() + std::string(WSTransacionalPath), ns);
  responseTO got = client.execute({"InsertCardFreight", {{"a", "1"}, {"b", "Antônio & Cia <\"x\">"}}});
  EXPECT_EQ(got, (responseTO{{"context", "InsertCardFreight"}, {"a", "1"}, {"b", "Antônio & Cia <\"x\">"}}));
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Path, "/sistemapamcard/services/WSTransacional");
  EXPECT_EQ(requests[0].Header("SOAPAction"), "\"\"");
}

TEST(SoapDocument, ReplyPairsAreReadInOrder) {
  responseTO got = ReadResponseTO(ParseEnvelope(Fixture("execute_response.xml")));
  EXPECT_EQ(got, (responseTO{{"mensagem.codigo", "0"},
                             {"mensagem.descricao", "Processado com sucesso"},
                             {"viagem.cartao.status.descricao", "ATIVO"},
                             {"viagem.vazio", ""}}));
  EXPECT_TRUE(ReadResponseTO(TSoapNode("executeResponse")).empty());
}
