// The entity detail form with the postal-code service and the taxpayer
// registry: the stand-ins answer, the installation's settings point at them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "framework/U_Rotinas.h"
#include "platform/net/http.h"
#include "platform/net/testing/cep_standin.h"
#include "platform/net/testing/gateway_standin.h"
#include "registry/U_SEFAZ.h"
#include "tests/registry/detalhe_fixture.h"

namespace {

using net::testing::TAnswer;
using net::testing::TCepStandIn;
using net::testing::TGatewayStandIn;
using ui::user::Click;
using ui::user::Focus;
using ui::user::SetText;

class DetalheServicos : public DetalheTest {
 protected:
  void SetUp() override {
    DetalheTest::SetUp();
    for (const char* v : kVars) {
      if (const char* old = std::getenv(v)) saved_[v] = old;
      ::unsetenv(v);
    }
    ::setenv("QUELM_CONFIG", "/nonexistent/quelm.conf", 1);
    ::setenv("QUELM_CEP_SERVICE", cep->Server().BaseUrl().c_str(), 1);
    ::setenv("QUELM_CEP_TOKEN", "tok", 1);
    cep->SetToken("tok");
    Exec("INSERT INTO QUELM_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Plant', '12.345.678/0001-95')");
    Exec("INSERT INTO QUELM_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, "
         "EDOC_SENHA) VALUES (1, 'http://127.0.0.1', :P, 'G1', 'edoc', 'segredo')",
         {{"P", db::TFieldType::ftString, std::to_string(gateway->Port())}});
    gateway->SetCredentials("edoc", "segredo");
    Exec("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(1); END;");
    Configura({{"UTILIZA_WEBSERVICE_CEP", 1}});
  }
  void TearDown() override {
    DetalheTest::TearDown();
    for (const char* v : kVars) {
      ::unsetenv(v);
      if (auto it = saved_.find(v); it != saved_.end()) ::setenv(v, it->second.c_str(), 1);
    }
    net::SetDefaultCaBundle("");
  }
  static std::string Resposta(const std::string& cnpj) {
    return "<retConsCad><infCons><cStat>111</cStat><xMotivo>Uma ocorrencia</xMotivo><infCad><IE>110042490114</IE>"
           "<CNPJ>" + cnpj + "</CNPJ><UF>SP</UF><cSit>1</cSit><xNome>FRIGORIFICO AUREA LTDA</xNome>"
           "<xFant>AUREA</xFant><xRegApur>Simples Nacional</xRegApur><CNAE>1011201</CNAE><ender><xLgr>RUA A</xLgr>"
           "<nro>100</nro><xBairro>CENTRO</xBairro><cMun>3509502</cMun><xMun>CAMPINAS</xMun><CEP>13010100</CEP>"
           "</ender></infCad></infCons></retConsCad>";
  }

  std::unique_ptr<TCepStandIn> cep = std::make_unique<TCepStandIn>(
      net::CepStructArray{{"3509502", "13010100", "RUA DO CEP", "SP", "CAMPINAS", "BAIRRO DO CEP"}});
  std::unique_ptr<TGatewayStandIn> gateway = std::make_unique<TGatewayStandIn>();

 private:
  static constexpr const char* kVars[] = {"QUELM_CONFIG", "QUELM_CEP_SERVICE", "QUELM_CEP_TOKEN", "QUELM_CA_BUNDLE"};
  std::map<std::string, std::string> saved_;
};

TEST_F(DetalheServicos, ThePostalCodeServiceFillsTheAddressWhenTheUserAgrees) {
  const int id = NovaEntidade(TEntidadeTeste());
  for (ui::TModalResult resposta : {ui::mrNo, ui::mrYes}) {
    SCOPED_TRACE(ui::ModalResultName(resposta));
    driver.Clear();
    Abre(id);
    Mostra([&](TF_Entidade2_Detalhe& f) {
      EXPECT_FALSE(f.sbCadastroCep->Visible());
      SetText(f.dbeCEP, "13010100");
      driver.Answer(resposta);
      Focus(f.dbeObservacoes);
      if (resposta == ui::mrYes) {
        EXPECT_EQ(f.ActiveControl(), f.DBENUMERO);
      }
      Click(f.B_Grava);
    });
    EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Atualizar o campos?\rEndereço: RUA DO CEP\rBairro: "
                                                          "BAIRRO DO CEP\rCidade: CAMPINAS-SP"})
        << driver.Transcript();
    EXPECT_EQ(Coluna(id, "CEP").AsString(), "13010-100");
    EXPECT_EQ(Coluna(id, "ENDERECO").AsString(), resposta == ui::mrYes ? "RUA DO CEP" : "RUA DA CONCEICAO");
    EXPECT_EQ(Coluna(id, "BAIRRO").AsString(), resposta == ui::mrYes ? "BAIRRO DO CEP" : "CENTRO");
  }
  // The code the service confirmed is in the local table.
  EXPECT_EQ(Exec("SELECT LOGRADOURO FROM QUELM_FIN.CEP WHERE CEP = '13010-100'").rows.at(0).at(0).AsString(),
            "RUA DO CEP");
}

TEST_F(DetalheServicos, ACodeTheServiceDoesNotKnowOrAFailingServiceKeepsTheEntityUnsaved) {
  const std::pair<TAnswer, const char*> casos[] = {{TAnswer::Empty, "CEP não encontrado!"},
                                                   {TAnswer::Http500, "Falha na Comunicação!"}};
  const int id = NovaEntidade(TEntidadeTeste());
  for (const auto& [resposta, mensagem] : casos) {
    SCOPED_TRACE(mensagem);
    driver.Clear();
    cep->SetAnswer(resposta);
    Abre(id);
    Mostra([&](TF_Entidade2_Detalhe& f) {
      SetText(f.dbeCEP, "13010100");
      Focus(f.dbeObservacoes);
      EXPECT_EQ(f.ActiveControl(), f.dbeCEP);
      Click(f.B_Grava);
      EXPECT_TRUE(f.Visible());
      driver.Answer(ui::mrNo);
      Click(f.B_Sair);
    });
    EXPECT_EQ(driver.Messages(), (std::vector<std::string>{mensagem, "CEP não encontrado!", "Deseja gravar os dados?"}))
        << driver.Transcript();
    EXPECT_EQ(Coluna(id, "CEP").AsString(), "13010-000");
  }
}

TEST_F(DetalheServicos, ANewLegalPersonTakesItsDataFromTheTaxpayerRegistryOnce) {
  gateway->SetReply(kCnpjValido, "SP", Resposta(SomenteNumeros(kCnpjValido)));
  Abre(0);
  int consultas = 0;
  Mostra([&](TF_Entidade2_Detalhe& f) {
    driver.OnModal<TF_SEFAZ>([&](TF_SEFAZ& s) {
      ++consultas;
      ui::user::Select(s.cmbUF, "SP");
      Click(s.cxButton1);
      Click(s.b_confirmar);
    });
    SetText(f.dbeCPF_CNPJ, SomenteNumeros(kCnpjValido));
    Focus(f.dbeNomeFantasia);
    EXPECT_EQ(f.dbeRazaoSocial->Text(), "FRIGORIFICO AUREA LTDA");
    EXPECT_EQ(f.dbeNomeFantasia->Text(), "AUREA");
    EXPECT_EQ(f.dbeRG_IE->Text(), "110042490114");
    EXPECT_EQ(f.dbeCNAE->Text(), "1011201");
    EXPECT_EQ(f.dbeCEP->Text(), "13010-100");
    EXPECT_EQ(f.qryEntidade->FieldByName("SIMPLES_NACIONAL")->AsInteger(), 1);
    EXPECT_TRUE(f.dbeCPF_CNPJ->ReadOnly());
    EXPECT_FALSE(f.dbrgFormaJuridica->Enabled());
    // The same CNPJ left again asks nothing.
    Focus(f.dbeCPF_CNPJ);
    Focus(f.dbeNomeFantasia);
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  EXPECT_EQ(consultas, 1);
  EXPECT_EQ(gateway->Requests().size(), 1u);
  EXPECT_EQ(Mensagens(), std::vector<std::string>{"message question \"Mensagem\" \"Deseja gravar os dados?\" "
                                                  "[Yes,No,Cancel] -> No"})
      << driver.Transcript();
}

}  // namespace

namespace {

TEST_F(DetalheServicos, TheRefreshButtonOffersTheRegistrysDataAndTakesItOnYes) {
  Configura();  // the local postal-code tables
  gateway->SetReply(kCnpjValido, "SP", Resposta(SomenteNumeros(kCnpjValido)));
  const int id = NovaEntidade(TEntidadeTeste().Documento(kCnpjValido));
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    driver.Answer(ui::mrYes);
    Click(f.SpeedButton1);
    EXPECT_FALSE(f.PnlSefaz->Visible());
    EXPECT_EQ(f.dbeRazaoSocial->Text(), "FRIGORIFICO AUREA LTDA");
    EXPECT_EQ(f.dbeCNAE->Text(), "1011201");
    SetText(f.dbeCEP, "13010000");  // the registry's code is not in the local table
    Click(f.B_Grava);
  });
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Atualizar Dados?\rNome: FRIGORIFICO AUREA LTDA\rFantasia: "
                                                        "AUREA\rI.E.: 110042490114\rEndereço: RUA A\rNúmero: "
                                                        "100\rBairro: CENTRO\rCidade: CAMPINAS\rUF: SP\rCEP: 13010-100"})
      << driver.Transcript();
  EXPECT_EQ(Coluna(id, "NOME").AsString(), "FRIGORIFICO AUREA LTDA");
  EXPECT_EQ(Coluna(id, "SIMPLES_NACIONAL").AsInteger(), 1);
  EXPECT_EQ(Coluna(id, "CODIGO_CNAE").AsString(), "1011201");
}

}  // namespace
