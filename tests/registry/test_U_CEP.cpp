// The postal-code lookup against the stand-in service and the host schema.
#include <gtest/gtest.h>

#include <memory>

#include "platform/net/testing/cep_standin.h"
#include "platform/net/testing/test_pki.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/user.h"
#include "registry/U_CEP.h"
#include "tests/registry/servicos_fixture.h"

namespace {

using net::CepStruct;
using net::CepStructArray;
using net::testing::TAnswer;
using net::testing::TCepStandIn;
using net::testing::TTestPki;

const CepStruct Campinas = {"3509502", "12345678", "RUA A", "SP", "CAMPINAS", "CENTRO"};

class Cep : public ServicosTest {
 protected:
  void SetUp() override {
    ServicosTest::SetUp();
    Setting("QUELM_CEP_SERVICE", service->Server().BaseUrl());
    Setting("QUELM_CEP_TOKEN", "tok-123");
    service->SetToken("tok-123");
    form.reset(ui::Create<TF_CEP>(ui::Application));
  }
  void TearDown() override {
    form.reset();
    ServicosTest::TearDown();
  }
  db::ResultSet Cidades() {
    return Exec("SELECT ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE FROM QUELM_FIN.CIDADE ORDER BY ID_CIDADE");
  }
  db::ResultSet Ceps() { return Exec("SELECT CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO FROM QUELM_FIN.CEP ORDER BY CEP"); }
  // The parts of the operation the n-th request carried.
  net::TSoapNode Operacao(size_t n) { return net::ParseEnvelope(service->Requests().at(n).Body); }

  std::unique_ptr<TCepStandIn> service = std::make_unique<TCepStandIn>(CepStructArray{Campinas});
  std::unique_ptr<TF_CEP> form;
};

TEST_F(Cep, ConsultaSendsTheEightDigitsAndCopiesTheCodeIntoBothTables) {
  ASSERT_EQ(form->Consulta("12345-678"), 0);

  ASSERT_EQ(service->Requests().size(), 1u);
  EXPECT_EQ(service->Requests()[0].Header("SOAPAction"), "\"urn:U_KVR-IKVRCep#ConsultaCep\"");
  const net::TSoapNode op = Operacao(0);
  EXPECT_EQ(op.Name, "ConsultaCep");
  EXPECT_EQ(op.Namespace, "urn:U_KVR-IKVRCep");
  ASSERT_EQ(op.Children.size(), 3u);
  EXPECT_EQ(op.Children[0].Name, "pHashAut");
  EXPECT_EQ(op.Children[0].Text, "tok-123");
  EXPECT_EQ(op.Children[1].Name, "cep");
  EXPECT_EQ(op.Children[1].Text, "12345678");
  EXPECT_EQ(op.Children[2].Name, "pInfo");
  EXPECT_EQ(op.Children[2].Text.rfind("SR:", 0), 0u) << op.Children[2].Text;
  EXPECT_NE(op.Children[2].Text.find(" UC:QUELM"), std::string::npos) << op.Children[2].Text;

  EXPECT_EQ(form->Dados.CEP, "12345-678");
  EXPECT_EQ(form->Dados.Endereco, "RUA A");
  EXPECT_EQ(form->Dados.Bairro, "CENTRO");
  EXPECT_EQ(form->Dados.Municipio, "CAMPINAS");
  EXPECT_EQ(form->Dados.UF, "SP");
  EXPECT_EQ(form->Dados.CodigoMunicipio, "3509502");
  ASSERT_GT(form->Dados.IDCidade, 0);

  const db::ResultSet cidades = Cidades();
  ASSERT_EQ(cidades.rows.size(), 1u);
  EXPECT_EQ(cidades.rows[0][0].AsFloat(), form->Dados.IDCidade);
  EXPECT_EQ(cidades.rows[0][1].AsFloat(), form->Dados.IDCidade);
  EXPECT_EQ(cidades.rows[0][2].AsString(), "CAMPINAS");
  EXPECT_EQ(cidades.rows[0][3].AsString(), "SP");
  EXPECT_EQ(cidades.rows[0][4].AsFloat(), 3509502.0);
  const db::ResultSet ceps = Ceps();
  ASSERT_EQ(ceps.rows.size(), 1u);
  EXPECT_EQ(ceps.rows[0][0].AsString(), "12345-678");
  EXPECT_EQ(ceps.rows[0][1].AsString(), "RUA A");
  EXPECT_EQ(ceps.rows[0][2].AsFloat(), form->Dados.IDCidade);
  EXPECT_EQ(ceps.rows[0][3].AsString(), "CENTRO");

  // Looked up again: the town and the code are there already.
  ASSERT_EQ(form->Consulta("12345-678"), 0);
  EXPECT_EQ(Cidades().rows.size(), 1u);
  EXPECT_EQ(Ceps().rows.size(), 1u);
}

TEST_F(Cep, ACodeNotWrittenNNNNNDashNNNIsNotFoundWithoutACall) {
  ASSERT_EQ(form->Consulta("12345-678"), 0);
  for (const char* cep : {"12345678", "1234-5678", "", "12345-6789", "123456-78", " 2345-678 "}) {
    SCOPED_TRACE(cep);
    EXPECT_EQ(form->Consulta(cep), -1);
    EXPECT_EQ(form->Dados.CEP, "");  // cleared first
    EXPECT_EQ(form->Dados.IDCidade, 0);
  }
  EXPECT_EQ(service->Requests().size(), 1u);
}

TEST_F(Cep, OnlyTheFirstOfSeveralAddressesAnswers) {
  service->SetTable({{"3509502", "12345678", "RUA A", "SP", "CAMPINAS", "CENTRO"},
                     {"3550308", "12345678", "RUA B", "SP", "SAO PAULO", "SE"},
                     {"3304557", "12345678", "RUA C", "RJ", "RIO DE JANEIRO", "LAPA"}});
  ASSERT_EQ(form->Consulta("12345-678"), 0);
  EXPECT_EQ(form->Dados.Endereco, "RUA A");
  EXPECT_EQ(form->Dados.Municipio, "CAMPINAS");
  ASSERT_EQ(Cidades().rows.size(), 1u);
  EXPECT_EQ(Cidades().rows[0][2].AsString(), "CAMPINAS");
  ASSERT_EQ(Ceps().rows.size(), 1u);
  EXPECT_EQ(Ceps().rows[0][1].AsString(), "RUA A");
}

TEST_F(Cep, AnExistingLocalCodeIsLeftAsItIsAndAnotherSpellingIsANewTown) {
  Exec("INSERT INTO QUELM_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
       "VALUES (900, 900, 'CAMPINAS', 'SP', 3509502)");
  Exec("INSERT INTO QUELM_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
       "VALUES (901, 901, 'São Paulo', 'SP', 3550308)");
  Exec("INSERT INTO QUELM_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO) VALUES ('12345-678', 'RUA VELHA', 900, 'VELHO')");
  ASSERT_EQ(form->Consulta("12345-678"), 0);
  EXPECT_EQ(form->Dados.IDCidade, 900);
  EXPECT_EQ(form->Dados.Endereco, "RUA A");  // the service's street
  ASSERT_EQ(Ceps().rows.size(), 1u);
  EXPECT_EQ(Ceps().rows[0][1].AsString(), "RUA VELHA");  // the local row keeps its own
  EXPECT_EQ(Ceps().rows[0][3].AsString(), "VELHO");
  EXPECT_EQ(Cidades().rows.size(), 2u);

  // The service spells the town without accent: a town of its own.
  service->SetTable({{"3550308", "01001000", "PRACA DA SE", "SP", "SAO PAULO", "SE"}});
  ASSERT_EQ(form->Consulta("01001-000"), 0);
  EXPECT_NE(form->Dados.IDCidade, 901);
  EXPECT_EQ(Cidades().rows.size(), 3u);
  const db::ResultSet nova = Exec("SELECT DESCRICAO FROM QUELM_FIN.CIDADE WHERE ID_CIDADE = :I",
                                  {{"I", db::TFieldType::ftFloat, form->Dados.IDCidade}});
  ASSERT_EQ(nova.rows.size(), 1u);
  EXPECT_EQ(nova.rows[0][0].AsString(), "SAO PAULO");
}

TEST_F(Cep, AnEmptyAnswerIsNotFound) {
  service->SetTable({});
  EXPECT_EQ(form->Consulta("12345-678"), -1);
  service->SetAnswer(TAnswer::Empty);
  EXPECT_EQ(form->Consulta("12345-678"), -1);
  EXPECT_EQ(service->Requests().size(), 2u);
  EXPECT_TRUE(Ceps().rows.empty());
}

TEST_F(Cep, EveryFailureIsNine) {
  struct Caso {
    const char* nome;
    std::function<void()> prepara;
    bool escreveCidade;  // the failure comes after the town was written
  };
  const Caso casos[] = {
      {"SOAP fault", [&] { service->SetAnswer(TAnswer::Fault); }, false},
      {"HTTP 500", [&] { service->SetAnswer(TAnswer::Http500); }, false},
      {"unreadable reply", [&] { service->SetAnswer(TAnswer::BadXml); }, false},
      {"wrong token", [&] { Setting("QUELM_CEP_TOKEN", "outro"); }, false},
      {"closed port",
       [&] { Setting("QUELM_CEP_SERVICE", "http://127.0.0.1:" + std::to_string(net::testing::ClosedLoopbackPort())); },
       false},
      {"service not configured", [&] { ::unsetenv("QUELM_CEP_SERVICE"); }, false},
      {"municipality code not a number", [&] { service->SetTable({{"35A", "12345678", "RUA A", "SP", "X", "B"}}); },
       false},
      {"district too long for the table",
       [&] { service->SetTable({{"3509502", "12345678", "RUA A", "SP", "CAMPINAS", std::string(250, 'B')}}); },
       true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("DELETE FROM QUELM_FIN.CIDADE");
    service->SetAnswer(TAnswer::Normal);
    service->SetTable({Campinas});
    Setting("QUELM_CEP_SERVICE", service->Server().BaseUrl());
    Setting("QUELM_CEP_TOKEN", "tok-123");
    c.prepara();
    EXPECT_EQ(form->Consulta("12345-678"), 9);
    EXPECT_EQ(Cidades().rows.size(), c.escreveCidade ? 1u : 0u);
    EXPECT_TRUE(Ceps().rows.empty());
  }
}

TEST_F(Cep, TheCopiesBelongToTheOpenTransaction) {
  database_.StartTransaction();
  ASSERT_EQ(form->Consulta("12345-678"), 0);
  EXPECT_TRUE(database_.InTransaction());
  database_.Rollback();
  EXPECT_TRUE(Cidades().rows.empty());
  EXPECT_TRUE(Ceps().rows.empty());
}

TEST_F(Cep, HttpsServiceWithTheInstallationsRoots) {
  TTestPki pki;
  service = std::make_unique<TCepStandIn>(CepStructArray{Campinas}, pki.ServerOptions(TTestPki::Trusted));
  service->SetToken("tok-123");
  // A host without a scheme is reached over HTTPS.
  Setting("QUELM_CEP_SERVICE", "127.0.0.1:" + std::to_string(service->Server().Port()));
  EXPECT_EQ(form->Consulta("12345-678"), 9);  // the system's roots do not know the test CA
  Setting("QUELM_CA_BUNDLE", pki.CaFile());
  EXPECT_EQ(form->Consulta("12345-678"), 0);
  EXPECT_EQ(service->Requests().size(), 1u);

  auto untrusted = std::make_unique<TCepStandIn>(CepStructArray{Campinas}, pki.ServerOptions(TTestPki::Untrusted));
  Setting("QUELM_CEP_SERVICE", untrusted->Server().BaseUrl());
  EXPECT_EQ(form->Consulta("12345-678"), 9);
  EXPECT_TRUE(untrusted->Requests().empty());
}

// ---- The address search --------------------------------------------------------------

const CepStructArray Enderecos = {
    {"3509502", "13010100", "RUA BARAO DE JAGUARA", "SP", "CAMPINAS", "CENTRO"},
    {"3509502", "13015000", "RUA BARAO GERALDO", "SP", "CAMPINAS", "CAMBUI"},
    {"3550308", "01001000", "PRACA DA SE", "SP", "SAO PAULO", "SE"},
};

class Pesquisa : public Cep {
 protected:
  void SetUp() override {
    Cep::SetUp();
    service->SetTable(Enderecos);
  }
  std::vector<std::string> Linhas() const {
    std::vector<std::string> out;
    ui::TcxGridDBTableView* v = form->cxGrid1DBTableView1;
    for (int row = 0; row < v->RowCount(); ++row) {
      std::string linha;
      for (int c = 0; c < v->ColumnCount(); ++c) linha += (c ? "|" : "") + v->CellText(row, c);
      out.push_back(linha);
    }
    return out;
  }
};

TEST_F(Pesquisa, SearchesThePickedRowAndLooksItUp) {
  driver.OnModal<TF_CEP>([&](TF_CEP& f) {
    EXPECT_EQ(f.spnLimite->Value(), 30);
    ui::user::SetText(f.edtUf, "sp");
    ui::user::SetText(f.edtMunic, "campinas");
    ui::user::SetText(f.edtEnd, "barao");
    ui::user::Click(f.B_Localiza);
    EXPECT_EQ(Linhas(), (std::vector<std::string>{"13010-100|RUA BARAO DE JAGUARA|CENTRO|CAMPINAS|SP",
                                                  "13015-000|RUA BARAO GERALDO|CAMBUI|CAMPINAS|SP"}));
    EXPECT_EQ(f.ActiveControl(), f.cxGrid1);
    ui::user::SelectCell(f.cxGrid1, 1);
    ui::user::Key(ui::VK_RETURN);  // the grid's menu: OK
  });
  EXPECT_EQ(form->Pesquisa(), 0);
  EXPECT_EQ(form->Dados.CEP, "13015-000");
  EXPECT_EQ(form->Dados.Endereco, "RUA BARAO GERALDO");
  ASSERT_EQ(Ceps().rows.size(), 1u);  // looked up and copied like a typed code
  EXPECT_EQ(Ceps().rows[0][0].AsString(), "13015-000");

  const auto requests = service->Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Header("SOAPAction"), "\"urn:U_KVR-IKVRCep#ConsultaEndereco\"");
  const net::TSoapNode op = Operacao(0);
  std::vector<std::string> partes;
  for (const auto& c : op.Children) partes.push_back(c.Name + "=" + c.Text);
  ASSERT_EQ(partes.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(partes.begin(), partes.end() - 1),
            (std::vector<std::string>{"pHashAut=tok-123", "endereco=BARAO", "bairro=", "nome_munic=CAMPINAS",
                                      "uf=SP", "limit=30"}));
  EXPECT_EQ(partes[6].rfind("pInfo=SR:", 0), 0u);
  EXPECT_EQ(Operacao(1).ChildText("cep"), "13015000");
}

TEST_F(Pesquisa, LeftWithoutOkGivesMinusTwoAndKeepsTheLastLookup) {
  ASSERT_EQ(form->Consulta("12345-678"), -1);  // not in this table
  service->SetTable({Campinas});
  ASSERT_EQ(form->Consulta("12345-678"), 0);
  service->SetTable(Enderecos);
  struct Caso {
    const char* nome;
    std::function<void(TF_CEP&)> sai;
  };
  const Caso casos[] = {
      {"Cancela", [](TF_CEP& f) { ui::user::Click(f.B_Cancela); }},
      {"Esc on the grid", [](TF_CEP& f) { ui::user::Key(f.cxGrid1, ui::VK_ESCAPE); }},
      {"the window's close box", [](TF_CEP& f) { ui::user::Close(&f); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    driver.OnModal<TF_CEP>([&](TF_CEP& f) {
      ui::user::Click(f.B_Localiza);
      c.sai(f);
    });
    EXPECT_EQ(form->Pesquisa(), -2);
    EXPECT_EQ(form->Dados.CEP, "12345-678");
  }
}

TEST_F(Pesquisa, ConfirmedOnAnEmptyGridIsNotFound) {
  driver.OnModal<TF_CEP>([&](TF_CEP& f) { ui::user::Click(f.B_OK); });
  EXPECT_EQ(form->Pesquisa(), -1);
  EXPECT_TRUE(service->Requests().empty());
}

TEST_F(Pesquisa, EmptyCriteriaSendEmptyTextsAndTheAnswerReplacesTheRows) {
  driver.OnModal<TF_CEP>([&](TF_CEP& f) {
    ui::user::SetText(f.edtUf, "RJ");
    ui::user::Keys(f.edtUf, "F3");  // the menu is the grid's: nothing here
    EXPECT_TRUE(service->Requests().empty());
    ui::user::Click(f.B_Localiza);
    EXPECT_TRUE(Linhas().empty());
    ui::user::SetText(f.edtUf, "");
    ui::user::SetText(f.spnLimite, "2");
    ui::user::Keys(f.cxGrid1, "F3");
    EXPECT_EQ(Linhas().size(), 2u);
    ui::user::DblClickCell(f.cxGrid1, 0, 1);
  });
  EXPECT_EQ(form->Pesquisa(), 0);
  EXPECT_EQ(form->Dados.CEP, "13010-100");
  const net::TSoapNode op = Operacao(1);
  for (const char* parte : {"endereco", "bairro", "nome_munic", "uf"}) EXPECT_EQ(op.ChildText(parte), "") << parte;
  EXPECT_EQ(op.ChildText("limit"), "2");

  // The next search dialog opens as it was left.
  driver.OnModal<TF_CEP>([&](TF_CEP& f) {
    EXPECT_EQ(f.spnLimite->Value(), 2);
    EXPECT_EQ(Linhas().size(), 2u);
    ui::user::Click(f.B_Cancela);
  });
  EXPECT_EQ(form->Pesquisa(), -2);
}

TEST_F(Pesquisa, AFailingSearchGoesToTheErrorRouteAndTheDialogStays) {
  driver.OnModal<TF_CEP>([&](TF_CEP& f) {
    ui::user::Click(f.B_Localiza);
    ASSERT_EQ(Linhas().size(), 3u);
    service->SetAnswer(TAnswer::Fault);
    ui::user::Click(f.B_Localiza);
    EXPECT_EQ(errors, (std::vector<std::string>{"Erro interno do servidor"}));
    EXPECT_FALSE(f.ModalDone());
    EXPECT_EQ(Linhas().size(), 3u);  // the call failed before the rows were dropped
    service->SetAnswer(TAnswer::Normal);
    ui::user::SelectCell(f.cxGrid1, 2);
    ui::user::Click(f.B_OK);
  });
  EXPECT_EQ(form->Pesquisa(), 0);
  EXPECT_EQ(form->Dados.CEP, "01001-000");
}

}  // namespace
