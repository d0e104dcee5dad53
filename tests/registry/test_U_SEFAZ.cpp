// The taxpayer-registry lookup against the stand-in gateway, the stand-in
// postal-code service and the host schema.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/net/testing/cep_standin.h"
#include "platform/net/testing/gateway_standin.h"
#include "platform/net/testing/test_pki.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/user.h"
#include "registry/U_CEP.h"
#include "registry/U_SEFAZ.h"
#include "tests/registry/servicos_fixture.h"

namespace {

using db::TFieldType;
using net::testing::TAnswer;
using net::testing::TCepStandIn;
using net::testing::TGatewayStandIn;
using net::testing::TTestPki;

const char* const kSenha = "s3nh@-gateway";
const char* const kCnpj = "98.765.432/0001-10";

// One infCad of a reply.
struct InfCad {
  std::string IE = "110042490114";
  std::string CNPJ = "98765432000110";
  std::string UF = "SP";
  std::string cSit = "1";
  std::string xNome = "FRIGORIFICO AUREA LTDA";
  std::string xFant = "AUREA";
  std::string xRegApur = "NORMAL - REGIME PERIODICO DE APURACAO";
  std::string CNAE = "1011201";
  bool ender = true;
  std::string xLgr = "RUA A";
  std::string nro = "100";
  std::string xCpl = "SALA 2";
  std::string xBairro = "CENTRO";
  std::string cMun = "3509502";
  std::string xMun = "CAMPINAS";  // "-": no xMun element
  std::string CEP = "13010100";

  std::string Xml() const {
    std::string s = "<infCad><IE>" + IE + "</IE><CNPJ>" + CNPJ + "</CNPJ><UF>" + UF + "</UF><cSit>" + cSit +
                    "</cSit><indCredNFe>1</indCredNFe><xNome>" + xNome + "</xNome><xFant>" + xFant +
                    "</xFant><xRegApur>" + xRegApur + "</xRegApur><CNAE>" + CNAE + "</CNAE>";
    if (ender) {
      s += "<ender><xLgr>" + xLgr + "</xLgr><nro>" + nro + "</nro><xCpl>" + xCpl + "</xCpl><xBairro>" + xBairro +
           "</xBairro><cMun>" + cMun + "</cMun>" + (xMun == "-" ? "" : "<xMun>" + xMun + "</xMun>") + "<CEP>" +
           CEP + "</CEP></ender>";
    }
    return s + "</infCad>";
  }
};

std::string Resposta(const std::string& cStat, const std::string& xMotivo, const std::vector<InfCad>& cads) {
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><retConsCad versao=\"2.00\" "
      "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infCons><verAplic>SP-NFE</verAplic><cStat>" +
      cStat + "</cStat><xMotivo>" + xMotivo + "</xMotivo><UF>SP</UF><CNPJ>98765432000110</CNPJ>" +
      "<dhCons>2024-03-15T10:00:00-03:00</dhCons><cUF>35</cUF>";
  for (const InfCad& c : cads) s += c.Xml();
  return s + "</infCons></retConsCad>";
}
std::string Um(const InfCad& c = {}) { return Resposta("111", "Consulta cadastro com uma ocorrencia", {c}); }

class Sefaz : public ServicosTest {
 protected:
  void SetUp() override {
    ServicosTest::SetUp();
    gateway->SetCredentials("edoc-user", kSenha);
    Setting("QUELM_CEP_SERVICE", cep->Server().BaseUrl());
    Setting("QUELM_CEP_TOKEN", "tok");
    Exec("INSERT INTO QUELM_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Plant', '12.345.678/0001-95')");
    Exec("INSERT INTO QUELM_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (2, 'Other', '11.111.111/0001-11')");
    Exec("INSERT INTO QUELM_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, "
         "EDOC_SENHA) VALUES (1, :H, :P, 'G 1&x', 'edoc-user', :S)",
         {{"H", TFieldType::ftString, "  http://127.0.0.1 "},
          {"P", TFieldType::ftString, std::to_string(gateway->Port())},
          {"S", TFieldType::ftString, kSenha}});
    Exec("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(1); END;");
    form.reset(ui::Create<TF_SEFAZ>(ui::Application));
  }
  void TearDown() override {
    form.reset();
    ServicosTest::TearDown();
  }
  void Host(const std::string& host, int porta) {
    Exec("UPDATE QUELM_NFE.PARAMETROS SET EDOC_HOST = :H, EDOC_PORTA = :P",
         {{"H", TFieldType::ftString, host}, {"P", TFieldType::ftString, std::to_string(porta)}});
  }
  db::ResultSet Cache() { return Exec("SELECT CNPJ, UF, XML, DATA FROM QUELM.CACHE_CADASTRO ORDER BY CNPJ, UF"); }
  std::string Progresso() const { return form->LProgresso->Caption(); }

  std::unique_ptr<TGatewayStandIn> gateway = std::make_unique<TGatewayStandIn>();
  std::unique_ptr<TCepStandIn> cep = std::make_unique<TCepStandIn>(
      net::CepStructArray{{"3509502", "13010100", "RUA DO CEP", "SP", "CAMPINAS", "BAIRRO DO CEP"}});
  std::unique_ptr<TF_SEFAZ> form;
};

TEST_F(Sefaz, TheRequestIsTheGatewaysGetWithItsHeadersAndBasicAuthentication) {
  gateway->SetReply(kCnpj, "SP", Um());
  ASSERT_EQ(form->ConsultaCNPJ(7, kCnpj, "SP"), 0);

  const auto requests = gateway->Requests();
  ASSERT_EQ(requests.size(), 1u);  // credentials with the first request: no challenge round trip
  const auto& r = requests[0];
  EXPECT_EQ(r.Method, "GET");
  EXPECT_EQ(r.Path, "/ManagerAPIWeb/nfe/conscad");
  EXPECT_EQ(r.Query, "grupo=G%201%26x&cnpj=12.345.678%2F0001-95&CNPJConsCad=98.765.432%2F0001-10&UF=SP");
  EXPECT_EQ(r.Header("Authorization"), "Basic " + net::testing::Base64Encode(std::string("edoc-user:") + kSenha));
  EXPECT_EQ(r.HeaderCount("Authorization"), 1);
  std::vector<std::string> proprios;
  for (const auto& h : r.Headers)
    if (h.Name == "encode" || h.Name == "cnpj" || h.Name == "grupo") proprios.push_back(h.Name + "=" + h.Value);
  EXPECT_EQ(proprios, (std::vector<std::string>{"encode=true", "cnpj=12.345.678/0001-95", "grupo=G 1&x"}));
  EXPECT_EQ(form->IdHTTP1.Options.ReadTimeoutMs, 12000);
}

TEST_F(Sefaz, OneRegistrationIsReadIntoTheRecordAndTheLabels) {
  InfCad c;
  c.xNome = "A &amp; B &#193;UREA &Aacute;GUA";
  c.xFant = "FANT&lt;1&gt;";
  c.xLgr = "RUA &quot;A&quot;";
  c.xBairro = "JARDIM S&atilde;O JO&Atilde;O";
  c.xMun = "S&Atilde;O PAULO";
  c.CEP = "01.001-000";
  gateway->SetReply(kCnpj, "SP", Um(c));
  ASSERT_EQ(form->ConsultaCNPJ(1, kCnpj, "SP"), 0);
  const TXMLCadastro& x = form->XMLCadastro;
  EXPECT_EQ(x.XML, Um(c));
  EXPECT_EQ(x.SituacaoRetorno, "111");
  EXPECT_EQ(x.MotivoRetorno, "Consulta cadastro com uma ocorrencia");
  EXPECT_EQ(x.SituacaoCadastro, "1");
  EXPECT_EQ(x.Nome, "A & B ÁUREA ÁGUA");
  EXPECT_EQ(x.Fantasia, "FANT<1>");
  EXPECT_EQ(x.CNPJ, "98765432000110");
  EXPECT_EQ(x.IE, "110042490114");
  EXPECT_EQ(x.Endereco, "RUA \"A\", SALA 2");
  EXPECT_EQ(x.Numero, "100");
  EXPECT_EQ(x.Bairro, "JARDIM SãO JOÃO");
  EXPECT_EQ(x.Cidade, "SÃO PAULO");
  EXPECT_EQ(x.CEP, "01001-000");
  EXPECT_EQ(x.UF, "SP");
  EXPECT_EQ(x.RegimeApuracao, "NORMAL - REGIME PERIODICO DE APURACAO");
  EXPECT_EQ(x.CNAE, "1011201");
  EXPECT_EQ(form->L_nome->Caption(), "A & B ÁUREA ÁGUA");
  EXPECT_EQ(form->R_endereco1->Caption(), "RUA \"A\", SALA 2 100 JARDIM SãO JOÃO SÃO PAULO-SP");
  EXPECT_EQ(form->L_cep->Caption(), "01001-000");
  EXPECT_EQ(Progresso(), "Retorno: 111 - Consulta cadastro com uma ocorrencia");

  // Inactive, without a complement, without a postal code.
  c.cSit = "0";
  c.xCpl = "";
  c.CEP = "";
  gateway->SetReply(kCnpj, "RJ", Um(c));
  ASSERT_EQ(form->ConsultaCNPJ(1, kCnpj, "RJ"), 1);
  EXPECT_EQ(form->XMLCadastro.Endereco, "RUA \"A\"");
  EXPECT_EQ(form->XMLCadastro.CEP, "");
}

TEST_F(Sefaz, WithoutXMunTheTownComesFromTheLocalTableByItsIbgeCode) {
  Exec("INSERT INTO QUELM_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
       "VALUES (1, 1, 'SÃO PAULO', 'SP', 3550308)");
  Exec("INSERT INTO QUELM_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
       "VALUES (2, 2, 'OUTRA', 'RJ', 3550308)");
  struct Caso {
    const char* xMun;
    const char* cMun;
    const char* uf;
    const char* cidade;
  };
  const Caso casos[] = {
      {"-", "3550308", "SP", "SÃO PAULO"}, {"-", "3550308", "MG", ""}, {"-", "9999999", "SP", ""},
      {"&#45;", "3550308", "SP", "SÃO PAULO"},  // "-" written as a reference
      {"CAMPINAS", "3550308", "SP", "CAMPINAS"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(std::string(k.xMun) + " " + k.cMun + " " + k.uf);
    InfCad c;
    c.xMun = k.xMun;
    c.cMun = k.cMun;
    c.UF = k.uf;
    Exec("DELETE FROM QUELM.CACHE_CADASTRO");
    gateway->SetReply(kCnpj, "SP", Um(c));
    form->ConsultaCNPJ(1, kCnpj, "SP");
    EXPECT_EQ(form->XMLCadastro.Cidade, k.cidade);
  }
}

TEST_F(Sefaz, ARecentCachedReplyIsUsedWithoutARequest) {
  gateway->SetReply(kCnpj, "SP", Um());
  ASSERT_EQ(form->ConsultaCNPJ(1, kCnpj, "SP"), 0);
  ASSERT_EQ(Cache().rows.size(), 1u);
  EXPECT_EQ(Cache().rows[0][2].AsString(), Um());

  InfCad outro;
  outro.xNome = "OUTRO NOME";
  gateway->SetReply(kCnpj, "SP", Um(outro));
  test_hostdb::SetSysdateOffset(params_, 23.0 / 24.0);  // a day not yet gone
  ASSERT_EQ(form->ConsultaCNPJ(1, kCnpj, "SP"), 0);
  EXPECT_EQ(form->XMLCadastro.Nome, "FRIGORIFICO AUREA LTDA");
  EXPECT_EQ(gateway->Requests().size(), 1u);

  test_hostdb::SetSysdateOffset(params_, 25.0 / 24.0);  // 25 hours later: asked again, and replaced
  ASSERT_EQ(form->ConsultaCNPJ(1, kCnpj, "SP"), 0);
  EXPECT_EQ(form->XMLCadastro.Nome, "OUTRO NOME");
  EXPECT_EQ(gateway->Requests().size(), 2u);
  const db::ResultSet cache = Cache();
  ASSERT_EQ(cache.rows.size(), 1u);
  EXPECT_EQ(cache.rows[0][2].AsString(), Um(outro));

  // Another state is another row.
  ASSERT_EQ(form->ConsultaCNPJ(1, kCnpj, "RJ"), -1);  // not registered there (cStat 259)
  EXPECT_EQ(gateway->Requests().size(), 3u);
  EXPECT_EQ(Cache().rows.size(), 2u);
}

TEST_F(Sefaz, WhatTheCacheKeepsAndDrops) {
  // A stored row without cStat is no reply.
  Exec("INSERT INTO QUELM.CACHE_CADASTRO (CNPJ, UF, XML) VALUES (:C, 'SP', '<retConsCad><cStat></cStat></retConsCad>')",
       {{"C", TFieldType::ftString, kCnpj}});
  // Rows dated on or before midnight of the day before yesterday go at the next store.
  Exec("INSERT INTO QUELM.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES ('1', 'SP', 'x', TRUNC(SYSDATE) - 2)");
  Exec("INSERT INTO QUELM.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES ('2', 'SP', 'x', TRUNC(SYSDATE) - 1.5)");
  gateway->SetReply(kCnpj, "SP", Um());
  ASSERT_EQ(form->ConsultaCNPJ(1, kCnpj, "SP"), 0);
  EXPECT_EQ(gateway->Requests().size(), 1u);
  db::ResultSet cache = Cache();
  ASSERT_EQ(cache.rows.size(), 2u);
  EXPECT_EQ(cache.rows[0][0].AsString(), "2");
  EXPECT_EQ(cache.rows[1][2].AsString(), Um());

  // A reply longer than the column is used but not stored.
  InfCad longo;
  longo.xFant = std::string(4000, 'F');
  gateway->SetReply(kCnpj, "MG", Um(longo));
  ASSERT_EQ(form->ConsultaCNPJ(1, kCnpj, "MG"), 0);
  EXPECT_EQ(form->XMLCadastro.Fantasia, longo.xFant);
  EXPECT_EQ(Cache().rows.size(), 2u);
  // A reply without cStat is not stored either.
  gateway->SetReply(kCnpj, "RS", "<retConsCad><infCons><xMotivo>?</xMotivo></infCons></retConsCad>");
  EXPECT_EQ(form->ConsultaCNPJ(1, kCnpj, "RS"), -1);
  EXPECT_EQ(Cache().rows.size(), 2u);
}

// Several registrations: the walk stops at the registry's registration or
// at the first active one; otherwise the last one stands.
TEST_F(Sefaz, SeveralRegistrationsAsATable) {
  Exec("INSERT INTO QUELM_FIN.CLIENTE (CODIGO_CLIENTE, CGC, INSCRICAO_ESTADUAL, SEQUENCIAL_SITUACAO_CLIENTE, "
       "TIPO_TROCA, ID_ESPECIE_COBRANCA) VALUES (1, '98765432000110', '222.222.222.222', 1, 'N', 1)");
  auto cad = [](const char* ie, const char* cSit, const char* nome, bool ender = true) {
    InfCad c;
    c.IE = ie;
    c.cSit = cSit;
    c.xNome = nome;
    c.ender = ender;
    c.xLgr = std::string("RUA ") + nome;
    c.CEP = "13010100";
    return c;
  };
  struct Caso {
    const char* nome;
    std::vector<InfCad> cads;
    int resultado;
    const char* escolhido;
    const char* endereco;
  };
  const Caso casos[] = {
      {"inactive, the registry's, active: the registry's",
       {cad("111111111111", "0", "A"), cad("222222222222", "0", "B"), cad("333333333333", "1", "C")}, 1, "B",
       "RUA B, SALA 2"},
      {"active first: the first",
       {cad("111111111111", "1", "A"), cad("222222222222", "0", "B"), cad("333333333333", "1", "C")}, 0, "A",
       "RUA A, SALA 2"},
      {"all inactive, none the registry's: the last",
       {cad("111111111111", "0", "A"), cad("444444444444", "2", "B"), cad("333333333333", "0", "C")}, 1, "C",
       "RUA C, SALA 2"},
      {"one without an address keeps the one before",
       {cad("111111111111", "0", "A"), cad("444444444444", "0", "B", false)}, 1, "B", "RUA A, SALA 2"},
      {"none at all", {}, -1, "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("DELETE FROM QUELM.CACHE_CADASTRO");
    gateway->SetReply(kCnpj, "SP", Resposta("112", "Consulta cadastro com mais de uma ocorrencia", c.cads));
    EXPECT_EQ(form->ConsultaCNPJ(1, kCnpj, "SP"), c.resultado);
    EXPECT_EQ(form->XMLCadastro.SituacaoRetorno, "112");
    EXPECT_EQ(form->XMLCadastro.Nome, c.escolhido);
    EXPECT_EQ(form->XMLCadastro.Endereco, c.endereco);
    if (c.resultado >= 0) {
      EXPECT_EQ(form->XMLCadastro.CEP, "13010-100");
      EXPECT_EQ(form->R_endereco1->Caption(), std::string(c.endereco) + " 100 CENTRO CAMPINAS-SP");
    }
  }
}

TEST_F(Sefaz, TheGatewaysErrorTextIsTheReason) {
  gateway->SetAnswer(TAnswer::Fault);
  gateway->SetFaultText("EspdManNFeException|x;");
  EXPECT_EQ(form->ConsultaCNPJ(1, kCnpj, "SP"), -1);
  EXPECT_EQ(form->XMLCadastro.MotivoRetorno, "x");
  EXPECT_EQ(form->XMLCadastro.SituacaoRetorno, "");
  EXPECT_EQ(Progresso(), "Retorno:  - x");
  EXPECT_TRUE(Cache().rows.empty());

  gateway->SetFaultText("java.lang.Exception: EXCEPTION|Certificado vencido;|");
  EXPECT_EQ(form->ConsultaCNPJ(1, kCnpj, "SP"), -1);
  EXPECT_EQ(form->XMLCadastro.MotivoRetorno, "java.lang.: Certificado vencido");

  // The word inside a taxpayer's name is the taxpayer's.
  gateway->SetAnswer(TAnswer::Normal);
  InfCad c;
  c.xNome = "EXCEPTION ALIMENTOS LTDA";
  c.xFant = "EspdManNFeException";
  gateway->SetReply(kCnpj, "SP", Um(c));
  EXPECT_EQ(form->ConsultaCNPJ(1, kCnpj, "SP"), 0);
  EXPECT_EQ(form->XMLCadastro.Nome, "EXCEPTION ALIMENTOS LTDA");
  EXPECT_EQ(form->XMLCadastro.Fantasia, "EspdManNFeException");
}

TEST_F(Sefaz, NoUsableAnswerAsATable) {
  TTestPki pki;
  auto untrusted = std::make_unique<TGatewayStandIn>(pki.ServerOptions(TTestPki::Untrusted));
  struct Caso {
    const char* nome;
    std::function<void()> prepara;
    const char* motivo;  // part of MotivoRetorno
    const char* progresso;
  };
  const Caso casos[] = {
      {"no settings for the current company", [&] { Exec("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(2); END;"); },
       "Parametros NFE não configurado para a empresa", "Retorno:  - Parametros NFE não configurado para a empresa"},
      {"HTTP 500", [&] { gateway->SetAnswer(TAnswer::Http500); }, "HTTP/1.1 500 Internal Server Error", "Retorno:  - "},
      {"wrong password", [&] { gateway->SetCredentials("edoc-user", "outra"); }, "401", "Retorno:  - "},
      {"closed port", [&] { Host("http://127.0.0.1", net::testing::ClosedLoopbackPort()); }, "failed",
       "Retorno:  - "},
      {"untrusted certificate",
       [&] {
         Setting("QUELM_CA_BUNDLE", pki.CaFile());
         Host("https://127.0.0.1", untrusted->Port());
       },
       "self-signed certificate", "Retorno:  - Certificate of 127.0.0.1:"},
      {"not registered in the state", [] {}, "Rejeicao: CNPJ da consulta nao cadastrado",
       "Retorno: 259 - Rejeicao"},
      {"the settings cannot be read",  // the session's company is no number
       [&] { Exec("SELECT SET_CONFIG('quelm.empresa', 'x', false) FROM DUAL"); }, "", "Conexão com eDoc falhou"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(1); END;");
    Host("http://127.0.0.1", gateway->Port());
    gateway->SetAnswer(TAnswer::Normal);
    gateway->SetCredentials("edoc-user", kSenha);
    c.prepara();
    EXPECT_EQ(form->ConsultaCNPJ(1, kCnpj, "SP"), -1);
    const std::string motivo = form->XMLCadastro.MotivoRetorno;
    EXPECT_NE(motivo.find(c.motivo), std::string::npos) << motivo;
    if (std::string(c.motivo).empty()) {
      EXPECT_EQ(motivo, "");
    }
    EXPECT_EQ(Progresso().rfind(c.progresso, 0), 0u) << Progresso();
    EXPECT_EQ(motivo.find(kSenha), std::string::npos);
    EXPECT_EQ(Progresso().find(kSenha), std::string::npos);
    EXPECT_EQ(Cache().rows.size(), std::string(c.nome) == "not registered in the state" ? 1u : 0u);
    Exec("DELETE FROM QUELM.CACHE_CADASTRO");  // an answer with a code is kept like any other
  }
  EXPECT_TRUE(untrusted->Requests().empty());  // refused before any request (and its credentials) went out
}

TEST_F(Sefaz, ATimeOutEndsTheQueryWithinTheReadTimeOut) {
  form->IdHTTP1.Options.ReadTimeoutMs = 800;
  gateway->SetAnswer(TAnswer::Delay, 120000);  // cut short at the stand-in's stop
  const auto inicio = std::chrono::steady_clock::now();
  EXPECT_EQ(form->ConsultaCNPJ(1, kCnpj, "SP"), -1);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
  EXPECT_GE(ms, 800);
  EXPECT_LT(ms, 120000);  // before the gateway's answer, however loaded the machine
  EXPECT_NE(form->XMLCadastro.MotivoRetorno.find("timed out"), std::string::npos) << form->XMLCadastro.MotivoRetorno;
}

TEST_F(Sefaz, AHostWithoutSchemeIsReachedOverHttps) {
  TTestPki pki;
  auto tls = std::make_unique<TGatewayStandIn>(pki.ServerOptions(TTestPki::Trusted));
  tls->SetCredentials("edoc-user", kSenha);
  tls->SetReply(kCnpj, "SP", Um());
  Setting("QUELM_CA_BUNDLE", pki.CaFile());
  Host("127.0.0.1", tls->Port());
  EXPECT_EQ(form->ConsultaCNPJ(1, kCnpj, "SP"), 0);
  EXPECT_EQ(tls->Requests().size(), 1u);

  // The plain gateway is not spoken to in the clear without an explicit scheme.
  Exec("DELETE FROM QUELM.CACHE_CADASTRO");
  gateway->SetReply(kCnpj, "SP", Um());
  Host("127.0.0.1", gateway->Port());
  EXPECT_EQ(form->ConsultaCNPJ(1, kCnpj, "SP"), -1);
  EXPECT_TRUE(gateway->Requests().empty());
  Host("http://127.0.0.1", gateway->Port());
  EXPECT_EQ(form->ConsultaCNPJ(1, kCnpj, "SP"), 0);
  EXPECT_EQ(gateway->Requests().size(), 1u);
}

// ---- The dialog ------------------------------------------------------------------

TEST_F(Sefaz, DialogConfirmingThePostalServicesAddress) {
  gateway->SetReply(kCnpj, "SP", Um());
  driver.OnModal<TF_SEFAZ>([&](TF_SEFAZ& f) {
    EXPECT_EQ(f.LTipoDocumento->Caption(), "CNPJ");
    EXPECT_EQ(f.edDocumento->Text(), kCnpj);
    EXPECT_FALSE(f.Panel1->Visible());
    const int collapsed = f.Height();
    EXPECT_EQ(f.LProgresso->Caption(),
              "Selecione a UF do cadastro que deseja consultar e clique em \"Prosseguir\".");
    ui::user::Type(f.cmbUF, "RJ");  // typing is ignored
    EXPECT_EQ(f.cmbUF->Text(), "");
    ui::user::Select(f.cmbUF, "SP");
    ui::user::Click(f.cxButton1);
    EXPECT_TRUE(f.Panel1->Visible());
    EXPECT_EQ(f.Height(), collapsed + f.Panel1->Height());
    EXPECT_TRUE(f.b_confirmar->Enabled());
    EXPECT_EQ(f.LProgresso->Caption(), "Escolha o endereço e clique em \"Confirmar\".");
    EXPECT_TRUE(f.R_endereco2->Enabled());
    EXPECT_EQ(f.R_endereco2->Caption(), "RUA DO CEP BAIRRO DO CEP CAMPINAS-SP");
    ui::user::Click(f.R_endereco2);
    ui::user::Click(f.b_confirmar);
  });
  EXPECT_EQ(form->ConsultaNovoCNPJ(5, kCnpj), 0);
  EXPECT_EQ(form->XMLCadastro.Endereco, "RUA DO CEP");
  EXPECT_EQ(form->XMLCadastro.Bairro, "BAIRRO DO CEP");
  EXPECT_EQ(form->XMLCadastro.Cidade, "CAMPINAS");
  EXPECT_EQ(form->XMLCadastro.Numero, "");
  EXPECT_EQ(form->XMLCadastro.Nome, "FRIGORIFICO AUREA LTDA");
  // The postal code was confirmed and copied.
  EXPECT_EQ(Exec("SELECT CEP FROM QUELM_FIN.CEP").rows.size(), 1u);
}

TEST_F(Sefaz, DialogWithAPostalCodeTheServiceDoesNotKnow) {
  InfCad c;
  c.CEP = "99999999";
  gateway->SetReply(kCnpj, "SP", Um(c));
  driver.OnModal<TF_SEFAZ>([&](TF_SEFAZ& f) {
    ui::user::Select(f.cmbUF, "SP");
    ui::user::Click(f.cxButton1);
    EXPECT_TRUE(f.Panel1->Visible());
    EXPECT_EQ(f.LProgresso->Caption(), "CEP não encontrado!");
    EXPECT_EQ(f.R_endereco2->Caption(), "CEP não encontrado!");
    EXPECT_FALSE(f.R_endereco2->Enabled());
    EXPECT_TRUE(f.R_endereco1->Checked());
    ui::user::Click(f.b_confirmar);
  });
  EXPECT_EQ(form->ConsultaNovoCNPJ(5, kCnpj), 3);
  EXPECT_EQ(form->XMLCadastro.Endereco, "RUA A, SALA 2");  // the registry's address stays
  EXPECT_EQ(form->XMLCadastro.Numero, "100");
  EXPECT_EQ(form->XMLCadastro.CEP, "99999-999");
}

TEST_F(Sefaz, DialogAsksForANewQueryAfterNoAnswer) {
  gateway->SetReply(kCnpj, "RJ", Um());
  driver.OnModal<TF_SEFAZ>([&](TF_SEFAZ& f) {
    ui::user::Select(f.cmbUF, "SP");  // not registered in SP
    ui::user::Click(f.cxButton1);
    EXPECT_FALSE(f.ModalDone());
    EXPECT_EQ(f.ActiveControl(), f.cmbUF);
    EXPECT_FALSE(f.Panel1->Visible());
    ui::user::Select(f.cmbUF, "RJ");
    ui::user::Click(f.cxButton1);
    EXPECT_TRUE(f.Panel1->Visible());
    ui::user::Click(f.b_confirmar);
  });
  driver.Answer(ui::mrYes);
  EXPECT_EQ(form->ConsultaNovoCNPJ(5, kCnpj), 0);
  EXPECT_EQ(driver.Messages(), (std::vector<std::string>{"Deseja efetuar nova consulta?"}));

  // Declined: the dialog closes with no result.
  driver.Clear();
  driver.OnModal<TF_SEFAZ>([&](TF_SEFAZ& f) {
    ui::user::Select(f.cmbUF, "MG");
    ui::user::Click(f.cxButton1);
    EXPECT_TRUE(f.ModalDone());
  });
  driver.Answer(ui::mrNo);
  EXPECT_EQ(form->ConsultaNovoCNPJ(5, kCnpj), -1);
}

TEST_F(Sefaz, DialogWhenThePostalServiceFails) {
  gateway->SetReply(kCnpj, "SP", Um());
  cep->SetAnswer(TAnswer::Fault);
  driver.OnModal<TF_SEFAZ>([&](TF_SEFAZ& f) {
    ui::user::Select(f.cmbUF, "SP");
    ui::user::Click(f.cxButton1);
    EXPECT_EQ(f.LProgresso->Caption(),
              "Problema de comunicação com WebService CEP. Verifique sua conexão com a Internet e tente consultar "
              "novamente.");
  });
  driver.Answer(ui::mrNo);
  EXPECT_EQ(form->ConsultaNovoCNPJ(5, kCnpj), 9);
}

TEST_F(Sefaz, ADialogClosedBeforeAnyQueryHasNoResult) {
  gateway->SetReply(kCnpj, "SP", Um());
  driver.OnModal<TF_SEFAZ>([&](TF_SEFAZ& f) {
    ui::user::Select(f.cmbUF, "SP");
    ui::user::Click(f.cxButton1);
    ui::user::Click(f.b_confirmar);
  });
  ASSERT_EQ(form->ConsultaNovoCNPJ(5, kCnpj), 0);

  // Shown again for another CNPJ and closed at once: not the last lookup's data.
  driver.OnModal<TF_SEFAZ>([&](TF_SEFAZ& f) {
    EXPECT_FALSE(f.Panel1->Visible());
    EXPECT_EQ(f.L_nome->Caption(), "");
    EXPECT_EQ(f.edDocumento->Text(), "11.111.111/0001-11");
    ui::user::Close(&f);
  });
  EXPECT_EQ(form->ConsultaNovoCNPJ(5, "11.111.111/0001-11"), -1);
}

}  // namespace
