// The freight-card client against the stand-in service.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/net/errors.h"
#include "platform/net/http.h"
#include "platform/net/testing/test_pki.h"
#include "platform/net/testing/wstransacional_standin.h"
#include "platform/rtl/sysutils.h"
#include "registry/roles/U_ComunicacaoPamCard.h"
#include "registry/roles/WS_PamCard.h"

namespace {

using net::responseTO;
using net::testing::TAnswer;
using net::testing::TTestPki;
using net::testing::TWSTransacionalStandIn;

// Each variable a test here sets must be in this list: the fixture clears and restores exactly
// these, so one left out would carry over into later tests.
const char* const kVars[] = {"QUELM_CONFIG", "QUELM_PAMCARD_SERVICE", "QUELM_PAMCARD_NAMESPACE", "QUELM_CA_BUNDLE"};

class PamCard : public ::testing::Test {
 protected:
  void SetUp() override {
    // A variable that was not set gets no entry in saved_, so TearDown can tell it from one that
    // was set to an empty text.
    for (const char* v : kVars) {
      if (const char* old = std::getenv(v)) saved_[v] = old;
      ::unsetenv(v);
    }
    ::setenv("QUELM_CONFIG", "/nonexistent/quelm.conf", 1);
    // Must come after the loop, which has just cleared the two variables this call sets.
    Aponta(*service);
    opcoes_ = OpcoesPamCard();
  }
  void TearDown() override {
    // OpcoesPamCard() hands out one shared object by reference. Without this line the 200 ms read
    // timeout of the slow-reply case would stay for later tests.
    OpcoesPamCard() = opcoes_;
    for (const char* v : kVars) {
      ::unsetenv(v);
      if (auto it = saved_.find(v); it != saved_.end()) ::setenv(v, it->second.c_str(), 1);
    }
    // The default CA bundle is held by the net library, so restoring the environment variables
    // does not reset it.
    net::SetDefaultCaBundle("");
  }
  static void Aponta(const TWSTransacionalStandIn& s) {
    ::setenv("QUELM_PAMCARD_SERVICE", s.BaseUrl().c_str(), 1);
    ::setenv("QUELM_PAMCARD_NAMESPACE", s.Namespace().c_str(), 1);
  }

  std::unique_ptr<TWSTransacionalStandIn> service = std::make_unique<TWSTransacionalStandIn>();
  // Built before SetUp sets the environment, and used again after tests change it. The tests
  // therefore rely on the client reading its settings at each call.
  TTComunicacaoPamCard pam;

 private:
  std::map<std::string, std::string> saved_;
  net::THttpOptions opcoes_;
};

// Two enumerators may share one key, as fCartaoNum and fCartaoNumero do. The freight item keys
// keep a %s where the item number goes later.
TEST_F(PamCard, KeysAndContextTitles) {
  const std::vector<std::pair<TFields, std::string>> chaves = {
      {fContratanteDocNum, "viagem.contratante.documento.numero"},
      {fCartaoNum, "viagem.cartao.numero"},
      {fCartaoNumero, "viagem.cartao.numero"},
      {fCartaoPortadorUfrg, "viagem.cartao.portador.uf.rg"},
      {fCartaoPortadorEndCocomplemento, "viagem.cartao.portador.endereco.complemento"},
      {fCartaoEmpresaRntrc, "viagem.cartao.empresa.rntrc"},
      {fFavorecido1EndCep, "viagem.favorecido1.endereco.cep"},
      {fDoc3PessoaFiscal2EndCidadeIbge, "viagem.documento3.pessoafiscal2.endereco.cidade.ibge"},
      {fRotaId, "viagem.rota.id"},
      {fId, "viagem.id"},
      {fAnttCiotNum, "viagem.antt.ciot.numero"},
      {fAnttCancelamentoMotivo, "viagem.antt.cancelamento.motivo"},
      {fFreteItemTipo, "viagem.frete.item%s.tipo"},
      {fFreteItemValor, "viagem.frete.item%s.valor"},
  };
  for (const auto& [campo, chave] : chaves) EXPECT_EQ(pam.fieldsTitle(campo), chave) << campo;
  // Pins the numeric values at three places of the enumeration: an enumerator added or removed
  // before one of them shifts its number and fails here.
  EXPECT_EQ(static_cast<int>(fCartaoNumero), 20);
  EXPECT_EQ(static_cast<int>(fAnttCiotNum), 270);
  EXPECT_EQ(static_cast<int>(fFreteItemValor), 273);

  const std::vector<std::string> titulos = {"FindCard",          "FindFavored",           "FindRNTRC",  "FindFleet",
                                            "InsertCardFreight", "InsertFreightContract", "CancelTrip", "CloseFreightContract"};
  // titulos is indexed by the context's own value, so its order has to follow TContext.
  for (int c = cFinCard; c <= cCloseFreightContract; ++c)
    EXPECT_EQ(pam.contextTitle(static_cast<TContext>(c)), titulos[c]);

  EXPECT_EQ(pam.getFields(cFinCard), (AFields{fContratanteDocNum, fUnidadeDocTipo, fUnidadeDocNum, fCartaoNum}));
  EXPECT_TRUE(pam.getFields(cInsertCardFreight).empty());
}

// A freight value takes the number of the type before it: "5,00" comes before any type and gets
// item0, "10,00" follows type "1" and gets item1.
TEST_F(PamCard, EmptyValuesAreNotSentAndItemsShareTheirNumber) {
  const ARFields lista = {
      {fFreteItemValor, "5,00"},  // before any type: item 0
      {fContratanteDocNum, "12345678000195"},
      {fCartaoNum, ""},
      {fFreteItemTipo, "1"},
      {fFreteItemValor, "10,00"},
      {fFreteItemValor, ""},
      {fFreteItemTipo, ""},  // not sent, but counted
      {fFreteItemTipo, "2"},
      {fFreteItemValor, "20,00"},
  };
  // Nine entries go in and six come out: the card number, one freight value and one freight type
  // are empty and are left out.
  EXPECT_EQ(pam.CamposEnviados(lista), (responseTO{
                                           {"viagem.frete.item0.valor", "5,00"},
                                           {"viagem.contratante.documento.numero", "12345678000195"},
                                           {"viagem.frete.item1.tipo", "1"},
                                           {"viagem.frete.item1.valor", "10,00"},
                                           {"viagem.frete.item2.tipo", "2"},
                                           {"viagem.frete.item2.valor", "20,00"},
                                       }));
}

// Unlike CamposEnviados, the log text keeps the empty values and leaves the %s of item keys
// unfilled. Each element ends with a lone carriage return.
TEST_F(PamCard, TheLogTextHasEveryElementEmptyOnesIncluded) {
  EXPECT_EQ(pam.TextoEnvio({{fContratanteDocNum, "1"}, {fCartaoPortadorUfrg, ""}, {fFreteItemTipo, "3"}}),
            "viagem.contratante.documento.numero = 1\r"
            "viagem.cartao.portador.uf.rg = \r"
            "viagem.frete.item%s.tipo = 3\r");
  EXPECT_EQ(pam.TextoEnvio({}), "");
}

TEST_F(PamCard, ReplyTexts) {
  TReturnPamCard r;
  EXPECT_EQ(r.toString(), "");
  EXPECT_EQ(r.Valor(2), "");
  r.FArrayReturn = {{"A", "1"}, {"B", "2"}};
  // Here the carriage return stands before each pair, not after it as in TextoEnvio.
  EXPECT_EQ(r.toString(), "\rA - 1\rB - 2");
  // Valor counts from 1, so 2 is the second pair. A position past the end gives an empty text and
  // does not raise.
  EXPECT_EQ(r.Valor(2), "2");
  EXPECT_EQ(r.Valor(7), "");
  EXPECT_EQ(r.status(cFinCard), "viagem.cartao.status.descricao");
  EXPECT_EQ(r.status(cInsertCardFreight), "");
  // Commas and points change places in one pass: "1,2.3" becomes "1.2,3". Two plain replacements
  // one after the other would leave only one kind of sign.
  const std::vector<std::pair<std::string, std::string>> trocas = {
      {"1.234,56", "1,234.56"}, {"1234", "1234"}, {"", ""}, {"1,2.3", "1.2,3"}};
  for (const auto& [de, para] : trocas) EXPECT_EQ(r.TrocaVirgPPto(de), para) << de;
}

TEST_F(PamCard, FindCardSendsTheContextAndTwoFields) {
  service->SetReply("FindCard", {{"viagem.retorno.codigo", "0"}, {"viagem.retorno.mensagem", "Cartão ativo"}});
  std::unique_ptr<TReturnPamCard> r =
      pam.getPamCard(cFinCard, {{fContratanteDocNum, "12.345.678/0001-95"}, {fCartaoNum, "4111 22"}});

  // The code comes from the text "0" of the first pair, converted to an integer.
  EXPECT_EQ(r->FCodigoResultado, 0);
  EXPECT_EQ(r->FCodigoStatus, 0);
  EXPECT_EQ(r->FArrayReturn, (TArrayReturn{{"viagem.retorno.codigo", "0"}, {"viagem.retorno.mensagem", "Cartão ativo"}}));
  const auto chamadas = service->Chamadas();
  ASSERT_EQ(chamadas.size(), 1u);
  EXPECT_EQ(chamadas[0].Context, "FindCard");
  EXPECT_EQ(chamadas[0].SoapAction, "\"\"");
  // The values travel as given: the punctuation of the document number and the space in the card
  // number are still there.
  EXPECT_EQ(chamadas[0].Fields, (responseTO{{"viagem.contratante.documento.numero", "12.345.678/0001-95"},
                                            {"viagem.cartao.numero", "4111 22"}}));
  EXPECT_EQ(service->Requests()[0].Path, "/sistemapamcard/services/WSTransacional");
}

// The first value is converted whatever its key is called, and the sign is kept: "17" gives 17 and
// "-3" gives -3.
TEST_F(PamCard, TheFirstReplyValueIsTheResultCode) {
  const std::vector<std::pair<responseTO, int>> casos = {
      {{{"codigo", "0"}}, 0}, {{{"codigo", "17"}, {"msg", "Cartão bloqueado"}}, 17}, {{{"codigo", "-3"}}, -3}};
  for (const auto& [reply, codigo] : casos) {
    service->SetReply("InsertCardFreight", reply);
    EXPECT_EQ(pam.getPamCard(cInsertCardFreight, {{fCartaoNum, "1"}})->FCodigoResultado, codigo);
  }
  service->SetAnswer(TAnswer::Empty);
  std::unique_ptr<TReturnPamCard> vazio = pam.getPamCard(cInsertCardFreight, {{fCartaoNum, "1"}});
  EXPECT_TRUE(vazio->FArrayReturn.empty());
  // An empty reply also gives 0, so the code alone does not tell it from a reply of "0"; the empty
  // FArrayReturn does.
  EXPECT_EQ(vazio->FCodigoResultado, 0);
}

// What reaches the caller when the call does not give a reply.
TEST_F(PamCard, FailedCallsRaise) {
  struct Caso {
    const char* nome;
    std::function<void()> prepara;
    // Receives the exception by reference, which keeps its real type for the dynamic_cast checks.
    std::function<void(const std::exception&)> confere;
  };
  const std::vector<Caso> casos = {
      {"SOAP fault", [&] { service->SetAnswer(TAnswer::Fault); },
       [](const std::exception& e) { EXPECT_NE(dynamic_cast<const net::ESoapFault*>(&e), nullptr) << e.what(); }},
      {"HTTP 500", [&] { service->SetAnswer(TAnswer::Http500); },
       [](const std::exception& e) { EXPECT_NE(dynamic_cast<const net::EHttpStatusError*>(&e), nullptr) << e.what(); }},
      {"cut-off reply", [&] { service->SetAnswer(TAnswer::BadXml); },
       [](const std::exception& e) { EXPECT_NE(dynamic_cast<const net::ESoapError*>(&e), nullptr) << e.what(); }},
      {"non-integer code", [&] { service->SetDefaultReply({{"codigo", "E12"}, {"msg", "x"}}); },
       [](const std::exception& e) { EXPECT_NE(dynamic_cast<const rtl::EConvertError*>(&e), nullptr) << e.what(); }},
      {"refused connection",
       [&] {
         ::setenv("QUELM_PAMCARD_SERVICE",
                  ("http://127.0.0.1:" + std::to_string(net::testing::ClosedLoopbackPort())).c_str(), 1);
       },
       [](const std::exception& e) { EXPECT_NE(dynamic_cast<const net::ENetError*>(&e), nullptr) << e.what(); }},
      {"slow reply",
       [&] {
         OpcoesPamCard().ReadTimeoutMs = 200;
         service->SetAnswer(TAnswer::Delay, 120000);  // cut short at the stand-in's stop
       },
       [](const std::exception& e) { EXPECT_NE(dynamic_cast<const net::ENetTimeout*>(&e), nullptr) << e.what(); }},
      {"service not configured", [] { ::unsetenv("QUELM_PAMCARD_SERVICE"); },
       [](const std::exception& e) { EXPECT_STREQ(e.what(), "Endereço do serviço PamCard não configurado na instalação"); }},
      {"namespace not configured", [] { ::unsetenv("QUELM_PAMCARD_NAMESPACE"); },
       [](const std::exception& e) { EXPECT_STREQ(e.what(), "Namespace do serviço PamCard não configurado na instalação"); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    service = std::make_unique<TWSTransacionalStandIn>();
    Aponta(*service);
    c.prepara();
    try {
      pam.getPamCard(cFinCard, {{fCartaoNum, "1"}});
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
      c.confere(e);
    }
  }
}

TEST_F(PamCard, HttpsWithTheInstallationsRoots) {
  TTestPki pki;
  service = std::make_unique<TWSTransacionalStandIn>("http://webservice.pamcard.example/",
                                                     pki.ServerOptions(TTestPki::Trusted));
  // Still needed for the namespace, although the address it sets is replaced right below by a bare
  // host and port.
  Aponta(*service);
  // A host without a scheme is reached over HTTPS.
  ::setenv("QUELM_PAMCARD_SERVICE", ("127.0.0.1:" + std::to_string(service->Server().Port())).c_str(), 1);
  EXPECT_THROW(pam.getPamCard(cFinCard, {{fCartaoNum, "1"}}), net::ETlsError);  // the system's roots
  ::setenv("QUELM_CA_BUNDLE", pki.CaFile().c_str(), 1);
  // Same client and same address as the refused call above: only the bundle variable changed, so
  // the roots are looked up again for each call.
  EXPECT_EQ(pam.getPamCard(cFinCard, {{fCartaoNum, "1"}})->FCodigoResultado, 0);

  // Kept beside service, not in its place. Its certificate is for another host, so knowing the
  // issuer is not enough for the call to pass.
  auto alheio = std::make_unique<TWSTransacionalStandIn>("http://webservice.pamcard.example/",
                                                         pki.ServerOptions(TTestPki::WrongHost));
  ::setenv("QUELM_PAMCARD_SERVICE", alheio->BaseUrl().c_str(), 1);
  EXPECT_THROW(pam.getPamCard(cFinCard, {{fCartaoNum, "1"}}), net::ETlsError);
  // The call stopped at the certificate check, before any field was sent to the wrong host.
  EXPECT_TRUE(alheio->Chamadas().empty());
}

TEST_F(PamCard, TheDescriptionIsNotUsed) {
  // A true argument is refused with an exception, not silently ignored.
  EXPECT_THROW(GetWSTransacional(true), rtl::Exception);
}

}  // namespace
