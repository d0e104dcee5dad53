// The carrier form's card query and card inclusion against the stand-in
// freight-card service and the host schema.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/dbtables.h"
#include "platform/net/errors.h"
#include "platform/net/testing/wstransacional_standin.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/ui.h"
#include "registry/roles/U_Entidade2_Transportadora_Cartao.h"
#include "tests/registry/servicos_fixture.h"

namespace {

using db::TFieldType;
using net::responseTO;
using net::testing::TAnswer;
using net::testing::TWSTransacionalStandIn;

// Sent to the service with its punctuation, while the log's IDENTIFICADOR and CHAVE checks expect
// the bare digits 12345678000195 in CHAVE.
constexpr const char* kCnpjEmpresa = "12.345.678/0001-95";

// Seven pairs: the card query reads the 2nd (message) and the 7th (status).
const responseTO kRespostaConsulta = {
    {"viagem.retorno.codigo", "0"},           {"viagem.retorno.mensagem", "Consulta efetuada"},
    {"viagem.cartao.numero", "4111222233"},   {"viagem.cartao.tipo", "1"},
    {"viagem.cartao.portador", "JOSE"},       {"viagem.cartao.status.id", "2"},
    {"viagem.cartao.status.descricao", "ATIVO"},
};

class Cartao : public ServicosTest {
 protected:
  void SetUp() override {
    ServicosTest::SetUp();
    Setting("QUELM_PAMCARD_SERVICE", service->BaseUrl());
    Setting("QUELM_PAMCARD_NAMESPACE", service->Namespace());
    Exec("INSERT INTO QUELM_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA) "
         "VALUES (1, 'Outra', 'http://x', 'u', 'p'), (7, 'PamCard', 'https://pamcard', 'usr', 'segredo')");
    // Both resources match the name when case is ignored, but 30 belongs to interface 1 and 31 to
    // the PamCard row 7. The log check for 31 therefore fails if the lookup goes by resource name
    // without the interface.
    Exec("INSERT INTO QUELM_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
         "STORED_PROCEDURE) VALUES (30, 1, 'FINDCARD', ''), (31, 7, 'FindCard', 'wsdl')");
    Exec("INSERT INTO QUELM_FIS.PAIS (CODIGO_PAIS, ID_PAIS, DESCRICAO) VALUES (1058, 1058, 'BRASIL')");
    cartao.CNPJ_Empresa = kCnpjEmpresa;
    // Opened after the integration rows are in, so a Rollback inside a test undoes that test's own
    // writes and leaves those rows for its next case.
    database_.StartTransaction();  // the detail form's
  }
  void TearDown() override {
    // Compares the whole list, so a missing box, an extra one or a different order fails the test,
    // even in tests that never call Espera.
    EXPECT_EQ(driver.Messages(), esperadas_);
    // The query points at atualizacao, which is declared after it and so would be destroyed first
    // with the fixture. Releasing the query here keeps it from outliving its update object.
    carrier.reset();
    dono.reset();
    ServicosTest::TearDown();
  }

  // An entity with a carrier row (RNTRC "1234567") and, unless `semFuncionario`,
  // its personnel row.
  void Transportadora(int id, const char* tipo, const char* cartaoNumero, bool comCelular = true,
                      bool semFuncionario = false) {
    // The id doubles as the entity's code. NUMERO_RG is NULL, so an RG in the call can come from
    // the holder's column alone. The address number, phones and documents keep their punctuation
    // because the inclusion tests check how each is reshaped or passed on.
    Exec("INSERT INTO QUELM_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, NUMERO_RG, "
         "ENDERECO, NUMERO, COMPLEMENTO_ENDERECO, BAIRRO, CIDADE, UF, CEP, FONE, CELULAR, DATA_NASCIMENTO, ID_PAIS) "
         "VALUES (:I, :I, 'TRANSPORTES SILVA', :T, :D, NULL, 'RUA DAS FLORES', '12-A', 'FUNDOS', 'CENTRO', "
         "'CAMPINAS', 'SP', '13010-100', '(19)3232-4545', :C, '1980-05-17', 1058)",
         {{"I", TFieldType::ftFloat, id},
          {"T", TFieldType::ftString, tipo},
          {"D", TFieldType::ftString, std::string(tipo) == "F" ? "123.456.789-09" : "98.765.432/0001-10"},
          {"C", TFieldType::ftString, comCelular ? rtl::Variant("(19)99876-5432") : rtl::Null}});
    // The holder's name, RG and CPF differ from the entity's data, so a test can tell which source
    // a field was filled from: a natural person sends TRANSPORTES SILVA, a company sends MARIA
    // PORTADORA.
    Exec("INSERT INTO QUELM_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RNTRC, NUMERO_CARTAO, "
         "NUMERO_CONTROLE, PORTADOR_NOME, PORTADOR_RG, PORTADOR_CPF, OPERADORA_CELULAR, TIPO_PROPRIEDADE, "
         "RESIDE_DESDE, PLACA_VEICULO, STATUS) VALUES (:I, :I, '1234567', :N, 'C9', 'MARIA PORTADORA', '22.333.444', "
         "'111.222.333-96', 3, 2, '2015-03-01', 'ABC1234', 'ANTIGO')",
         {{"I", TFieldType::ftFloat, id}, {"N", TFieldType::ftString, cartaoNumero}});
    // UF_EMISSAO_RG stays NULL even when the row exists. That gives the inclusion one key with no
    // value, which must be logged but not sent.
    if (!semFuncionario)
      Exec("INSERT INTO QUELM_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, UF_EMISSAO_RG, DATA_EMISSAO_RG, SEXO) "
           "VALUES (:I, :I, NULL, '2001-02-03', 'M')",
           {{"I", TFieldType::ftFloat, id}});
  }

  // The carrier role query as the form holds it (cached updates).
  db::TQuery& Abre(int id) {
    // Replaces the query of an earlier call, so a reference returned before is no longer valid.
    // Tests that loop take a new one on every pass.
    carrier = std::make_unique<db::TQuery>();
    carrier->SetDatabaseName("Data_Base");
    carrier->SQL().Add("SELECT T.* FROM QUELM_VEN.TRANSPORTADORA T WHERE T.ID_ENTIDADE = :ID_ENTIDADE");
    carrier->ParamByName("ID_ENTIDADE")->SetAsFloat(id);
    atualizacao = std::make_unique<db::TUpdateSQL>();
    // The OLD_ parameter carries the key as it was read, so the row is found by its original
    // value. There is no insert statement here; a test that adds a carrier must supply one before
    // ApplyUpdates.
    atualizacao->ModifySQL().Add(
        "update QUELM_VEN.TRANSPORTADORA set PLACA_VEICULO = :PLACA_VEICULO, NUMERO_CARTAO = :NUMERO_CARTAO, "
        "STATUS = :STATUS where SEQUENCIAL_TRANSPORTADORA = :OLD_SEQUENCIAL_TRANSPORTADORA");
    // With cached updates a Post stays in memory until ApplyUpdates, which lets the tests tell a
    // pending edit from a stored one.
    carrier->SetCachedUpdates(true);
    carrier->SetUpdateObject(atualizacao.get());
    carrier->Open();
    return *carrier;
  }

  db::ResultSet Logs() {
    // The tests read these columns by position, from l[0] for the resource to l[8] for JSON_ENVIO,
    // so a new column belongs at the end. Ordering by the key makes rows[0] the earliest log
    // entry.
    return Exec("SELECT ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, IDENTIFICADOR, CHAVE, SITUACAO, JSON_RETORNO, "
                "MENSAGEM_RETORNO, RESOLVE_INTEGRACAO, JSON_ENVIO FROM QUELM_MAT.INTEGRACAO_LOG "
                "ORDER BY ID_INTEGRACAO_LOG");
  }
  std::string Stored(const char* coluna, int id) {
    // Reads the table itself, not the open query, so edits still in the query's cache do not show.
    // The column name is joined into the SQL because a name cannot be bound as a parameter.
    db::ResultSet rs = Exec(std::string("SELECT ") + coluna + " FROM QUELM_VEN.TRANSPORTADORA WHERE ID_ENTIDADE = :I",
                            {{"I", TFieldType::ftFloat, id}});
    // NULL comes back as a visible mark, distinct from an empty string. If the carrier has no row,
    // at(0) throws and the test fails.
    return rs.rows.at(0).at(0).IsNull() ? std::string("<null>") : rs.rows.at(0).at(0).AsString();
  }
  // A message box the next step shows (checked at the end of the test).
  void Espera(const std::string& texto) {
    // Must run before the step that opens the box, since the answer has to be waiting by then.
    // Several calls in one test go in the order the boxes appear.
    driver.Answer(ui::mrOk);
    esperadas_.push_back(texto);
  }

  std::unique_ptr<TWSTransacionalStandIn> service = std::make_unique<TWSTransacionalStandIn>();
  std::unique_ptr<rtl::TComponent> dono = std::make_unique<rtl::TComponent>();
  TCartaoPamCard cartao{dono.get()};
  std::unique_ptr<db::TQuery> carrier;
  std::unique_ptr<db::TUpdateSQL> atualizacao;
  std::vector<std::string> esperadas_;
};

// ---- Card query ------------------------------------------------------------------------

TEST_F(Cartao, TheStatusAloneIsStoredAndAnotherUnsavedEditStaysUnsaved) {
  // The spaces in the card number matter: the query is expected to send them unchanged, whereas
  // the inclusion strips them.
  Transportadora(5, "J", "4111 2222 33");
  service->SetReply("FindCard", kRespostaConsulta);
  db::TQuery& q = Abre(5);
  q.Edit();
  q.FieldByName("PLACA_VEICULO")->SetAsString("XYZ9A87");  // not saved
  Espera("Consulta efetuada");

  const rtl::TDateTime antes = rtl::Now();
  cartao.Consultar(q);

  const std::string status = Stored("STATUS", 5);
  EXPECT_TRUE(rtl::AnsiStartsText("ATIVO - ", status)) << status;
  // The prefix "ATIVO - " is 8 characters long, so what follows it is the date and time text.
  const rtl::TDateTime quando = rtl::StrToDateTime(status.substr(8));
  // TDateTime counts days, so 1.0 / 86400 is one second. The stored text may have lost the
  // fraction: a start at 10:00:00.7 can read back as 10:00:00, which is earlier than antes without
  // this allowance.
  EXPECT_GE(quando.Value + 1.0 / 86400, antes.Value);
  // The old plate in the table shows that the status was not written by applying the whole edited
  // row, which would have saved the user's unfinished edit with it.
  EXPECT_EQ(Stored("PLACA_VEICULO", 5), "ABC1234");
  EXPECT_EQ(q.State(), db::dsEdit);
  EXPECT_EQ(q.FieldByName("PLACA_VEICULO")->AsString(), "XYZ9A87");
  EXPECT_EQ(q.FieldByName("STATUS")->AsString(), status);
  // The user's save later writes the plate and finds no conflict on STATUS.
  q.Post();
  // Runs the update statement with the plate and the status together. The status in the row
  // already equals the stored one, so writing it again changes nothing.
  q.ApplyUpdates();
  q.CommitUpdates();
  EXPECT_EQ(Stored("PLACA_VEICULO", 5), "XYZ9A87");
  EXPECT_EQ(Stored("STATUS", 5), status);

  // The card number went as the form holds it, with the company's CNPJ.
  const auto chamadas = service->Chamadas();
  ASSERT_EQ(chamadas.size(), 1u);
  EXPECT_EQ(chamadas[0].Fields, (responseTO{{"viagem.contratante.documento.numero", kCnpjEmpresa},
                                            {"viagem.cartao.numero", "4111 2222 33"}}));
  db::ResultSet log = Logs();
  ASSERT_EQ(log.rows.size(), 1u);
  const auto& l = log.rows[0];
  EXPECT_EQ(l[0].AsInteger(), 31);
  EXPECT_EQ(l[1].AsDateTime().Value, rtl::Date().Value);  // today, at midnight
  EXPECT_EQ(l[2].AsString(), "FindCard");
  EXPECT_EQ(l[3].AsString(), "12345678000195");
  // SITUACAO takes the bare value of the seventh pair, without the date that the carrier's STATUS
  // carries after it.
  EXPECT_EQ(l[4].AsString(), "ATIVO");
  // The reply is logged with a carriage return before every pair and " - " between key and value.
  // The sent fields further down use " = " and put the carriage return after the pair.
  EXPECT_EQ(l[5].AsString(), "\rviagem.retorno.codigo - 0\rviagem.retorno.mensagem - Consulta efetuada"
                                 "\rviagem.cartao.numero - 4111222233\rviagem.cartao.tipo - 1"
                                 "\rviagem.cartao.portador - JOSE\rviagem.cartao.status.id - 2"
                                 "\rviagem.cartao.status.descricao - ATIVO");
  EXPECT_EQ(l[6].AsString(), "Consulta efetuada");
  EXPECT_EQ(l[7].AsInteger(), 0);
  EXPECT_EQ(l[8].AsString(), "viagem.contratante.documento.numero = 12.345.678/0001-95\r"
                             "viagem.cartao.numero = 4111 2222 33\r");
  EXPECT_TRUE(database_.InTransaction());  // nothing committed here
}

// With the row not in edit, the status must reach the form's copy without leaving a cached change.
// Otherwise a user who only ran the query would appear to have unsaved work.
TEST_F(Cartao, ABrowsedRowTakesTheStatusWithoutAPendingChange) {
  Transportadora(5, "J", "41");
  service->SetReply("FindCard", kRespostaConsulta);
  db::TQuery& q = Abre(5);
  Espera("Consulta efetuada");
  cartao.Consultar(q);
  EXPECT_EQ(q.State(), db::dsBrowse);
  EXPECT_FALSE(q.UpdatesPending());
  EXPECT_TRUE(rtl::AnsiStartsText("ATIVO - ", q.FieldByName("STATUS")->AsString()));
}

TEST_F(Cartao, AReplyWithoutASeventhPairStoresNoStatus) {
  Transportadora(5, "J", "41");
  // The keys are deliberately arbitrary: the message is still found because it is the second pair,
  // and with three pairs there is no seventh to read a status from.
  service->SetReply("FindCard", {{"c", "0"}, {"m", "Cartão não localizado"}, {"x", "1"}});
  db::TQuery& q = Abre(5);
  Espera("Cartão não localizado");
  cartao.Consultar(q);
  EXPECT_EQ(Stored("STATUS", 5), "ANTIGO");
  EXPECT_EQ(q.FieldByName("STATUS")->AsString(), "ANTIGO");
  db::ResultSet log = Logs();
  ASSERT_EQ(log.rows.size(), 1u);
  EXPECT_TRUE(log.rows[0][4].IsNull());  // no situation
  EXPECT_EQ(log.rows[0][6].AsString(), "Cartão não localizado");

  // An empty reply: logged, nothing shown but an empty box, no status.
  service->SetAnswer(TAnswer::Empty);
  Espera("");
  cartao.Consultar(q);
  // The empty reply adds a second log row to the one from the first query, because a call that was
  // answered is logged even when the answer holds nothing.
  EXPECT_EQ(Logs().rows.size(), 2u);
  EXPECT_EQ(Stored("STATUS", 5), "ANTIGO");
}

TEST_F(Cartao, ANewCarrierKeepsTheStatusWithItsPendingInsert) {
  // The entity has no carrier row, so the query opens empty and there is no stored row whose
  // STATUS could be updated.
  Exec("INSERT INTO QUELM_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ) "
       "VALUES (6, 6, 'NOVA', 'J', '11.222.333/0001-81')");
  service->SetReply("FindCard", kRespostaConsulta);
  db::TQuery& q = Abre(6);
  atualizacao->InsertSQL().Add("insert into QUELM_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, "
                               "NUMERO_CARTAO, STATUS) values (:SEQUENCIAL_TRANSPORTADORA, :ID_ENTIDADE, "
                               ":NUMERO_CARTAO, :STATUS)");
  q.Insert();
  q.FieldByName("SEQUENCIAL_TRANSPORTADORA")->SetAsFloat(6);
  q.FieldByName("ID_ENTIDADE")->SetAsFloat(6);
  q.FieldByName("NUMERO_CARTAO")->SetAsString("77");
  Espera("Consulta efetuada");
  cartao.Consultar(q);
  EXPECT_EQ(q.State(), db::dsInsert);
  // The status must wait in the row being inserted. Had the query posted or applied it, the
  // carrier would exist before the user saved.
  EXPECT_TRUE(Exec("SELECT 1 FROM QUELM_VEN.TRANSPORTADORA WHERE ID_ENTIDADE = 6").rows.empty());
  q.Post();
  q.ApplyUpdates();
  EXPECT_TRUE(rtl::AnsiStartsText("ATIVO - ", Stored("STATUS", 6)));
}

// Each refusal shows its message, sends nothing and logs nothing.
TEST_F(Cartao, RefusalsBeforeTheCall) {
  struct Caso {
    const char* nome;
    std::function<void()> prepara;
    const char* mensagem;
  };
  const std::vector<Caso> casos = {
      {"no card", [&] { Exec("UPDATE QUELM_VEN.TRANSPORTADORA SET NUMERO_CARTAO = NULL"); },
       "Não existe cartão cadastrado. Verifique."},
      {"no PamCard row", [&] { Exec("UPDATE QUELM_MAT.INTEGRACAO_API SET NOME = 'PAM' WHERE ID_INTEGRACAO_API = 7"); },
       "ATENÇÃO! Não foi encontrado nenhum cadastro de API referente a PamCard para executar a consulta."},
      // The FINDCARD row of another interface does not count.
      {"no FINDCARD resource of the PamCard row",
       [&] { Exec("UPDATE QUELM_MAT.INTEGRACAO_RECURSO SET NOME_RECURSO = 'OUTRO' WHERE ID_INTEGRACAO_RECURSO = 31"); },
       "ATENÇÃO! Não foi encontrado nenhum cadastro do recurso referente a consulta de cartão da PamCard."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Transportadora(5, "J", "41");
    c.prepara();
    // Opened after prepara has run, so that the form's row already reflects the change, such as
    // the card number set to NULL.
    db::TQuery& q = Abre(5);
    Espera(c.mensagem);
    // EAbort is the silent exception: the user has already seen the message box, and the exception
    // merely stops the operation.
    EXPECT_THROW(cartao.Consultar(q), rtl::EAbort);
    EXPECT_TRUE(service->Chamadas().empty());
    EXPECT_TRUE(Logs().rows.empty());
    EXPECT_EQ(Stored("STATUS", 5), "ANTIGO");
    // Takes back the carrier and the case's change to the integration rows, so the next case can
    // insert id 5 again and meets just its own missing piece. The new transaction restores the
    // state SetUp left.
    database_.Rollback();
    database_.StartTransaction();
  }
}

// A call that gives no reply leaves the route with its error: no log row,
// the carrier row unchanged.
TEST_F(Cartao, FailedCallsLogNothing) {
  Transportadora(5, "J", "41");
  const std::vector<std::pair<const char*, std::function<void()>>> casos = {
      {"fault", [&] { service->SetAnswer(TAnswer::Fault); }},
      {"refused connection",
       [&] { Setting("QUELM_PAMCARD_SERVICE", "http://127.0.0.1:" + std::to_string(net::testing::ClosedLoopbackPort())); }},
      {"non-integer code", [&] { service->SetReply("FindCard", {{"c", "X1"}, {"m", "?"}}); }},
  };
  for (const auto& [nome, prepara] : casos) {
    SCOPED_TRACE(nome);
    prepara();
    db::TQuery& q = Abre(5);
    // The kind of exception is left open because the causes differ. No box is queued in this test,
    // so TearDown also requires that none was shown.
    EXPECT_ANY_THROW(cartao.Consultar(q));
    EXPECT_TRUE(Logs().rows.empty());
    EXPECT_EQ(Stored("STATUS", 5), "ANTIGO");
  }
}

// ---- Card inclusion ----------------------------------------------------------------------

const std::vector<std::string> kChavesFisica = {
    "viagem.contratante.documento.numero",
    "viagem.cartao.numero",
    "viagem.cartao.portador.documento.tipo",
    "viagem.cartao.portador.documento.numero",
    "viagem.cartao.portador.rg",
    "viagem.cartao.portador.uf.rg",
    "viagem.cartao.portador.rg.emissor.id",
    "viagem.cartao.portador.rg.emissao.data",
    "viagem.cartao.portador.rntrc",
    "viagem.cartao.portador.nome",
    "viagem.cartao.portador.data.nascimento",
    "viagem.cartao.portador.nacionalidade.id",
    "viagem.cartao.portador.sexo",
    "viagem.cartao.portador.endereco.logradouro",
    "viagem.cartao.portador.endereco.numero",
    "viagem.cartao.portador.endereco.complemento",
    "viagem.cartao.portador.endereco.bairro",
    "viagem.cartao.portador.endereco.cidade",
    "viagem.cartao.portador.endereco.uf",
    "viagem.cartao.portador.endereco.pais",
    "viagem.cartao.portador.endereco.cep",
    "viagem.cartao.portador.endereco.propriedade.tipo.id",
    "viagem.cartao.portador.endereco.reside.desde",
    "viagem.cartao.portador.telefone.ddd",
    "viagem.cartao.portador.telefone.numero",
    "viagem.cartao.portador.celular.operadora.id",
    "viagem.cartao.portador.celular.ddd",
    "viagem.cartao.portador.celular.numero",
};

// Keeps order and repeats, so comparing the result with a list checks the sequence of the keys as
// well as their presence.
std::vector<std::string> Chaves(const responseTO& campos) {
  std::vector<std::string> out;
  for (const auto& f : campos) out.push_back(f.key);
  return out;
}
std::string Valor(const responseTO& campos, const std::string& chave) {
  for (const auto& f : campos)
    if (f.key == chave) return f.value;
  // A marker instead of an empty string, so a key that was not sent cannot be mistaken for one
  // sent without a value.
  return "<absent>";
}

TEST_F(Cartao, ANaturalPersonSendsTheHoldersKeysInOrderWithoutTheEmptyOnes) {
  Transportadora(5, "F", "4111 2222");
  service->SetReply("InsertCardFreight", {{"codigo", "0"}, {"mensagem", "Cartão incluído"}});
  // The inclusion shows the whole reply, one pair per line, unlike the query, which shows the
  // message alone.
  Espera("\rcodigo - 0\rmensagem - Cartão incluído");
  cartao.IncluirCartao(5);

  const auto chamadas = service->Chamadas();
  ASSERT_EQ(chamadas.size(), 1u);
  EXPECT_EQ(chamadas[0].Context, "InsertCardFreight");
  std::vector<std::string> esperadas = kChavesFisica;
  // Leaves 27 of the 28 keys. Comparing the full list in order catches a key that is missing,
  // added or moved.
  std::erase(esperadas, "viagem.cartao.portador.uf.rg");  // the personnel row has none
  const responseTO& f = chamadas[0].Fields;
  EXPECT_EQ(Chaves(f), esperadas);
  // Also searches the raw request, so the key may not appear there even as an empty element.
  EXPECT_EQ(chamadas[0].Xml.find("uf.rg"), std::string::npos);
  const std::vector<std::pair<std::string, std::string>> valores = {
      {"viagem.cartao.numero", "41112222"},
      {"viagem.cartao.portador.documento.tipo", "2"},
      {"viagem.cartao.portador.documento.numero", "123.456.789-09"},
      {"viagem.cartao.portador.rg", "22.333.444"},
      {"viagem.cartao.portador.rg.emissao.data", "03/02/2001"},
      {"viagem.cartao.portador.rntrc", "001234567"},
      {"viagem.cartao.portador.nome", "TRANSPORTES SILVA"},
      {"viagem.cartao.portador.data.nascimento", "17/05/1980"},
      {"viagem.cartao.portador.sexo", "M"},
      {"viagem.cartao.portador.endereco.numero", "12"},
      {"viagem.cartao.portador.endereco.pais", "BRASIL"},
      {"viagem.cartao.portador.endereco.complemento", "FUNDOS, número 12-A"},
      {"viagem.cartao.portador.endereco.cep", "13010100"},
      {"viagem.cartao.portador.endereco.propriedade.tipo.id", "2"},
      {"viagem.cartao.portador.endereco.reside.desde", "03/2015"},
      {"viagem.cartao.portador.telefone.ddd", "019"},
      {"viagem.cartao.portador.telefone.numero", "32324545"},
      {"viagem.cartao.portador.celular.operadora.id", "3"},
      {"viagem.cartao.portador.celular.ddd", "019"},
      {"viagem.cartao.portador.celular.numero", "998765432"},
  };
  // Traced from the stored row: RNTRC 1234567 is padded to nine digits as 001234567, and
  // (19)3232-4545 splits into 019 and 32324545. Address number 12-A sends 12 and keeps its full
  // form in the complement. Dates go as day/month/year, but 2015-03-01 for the residence becomes
  // 03/2015.
  for (const auto& [chave, valor] : valores) EXPECT_EQ(Valor(f, chave), valor) << chave;

  db::ResultSet log = Logs();
  ASSERT_EQ(log.rows.size(), 1u);
  const auto& l = log.rows[0];
  EXPECT_EQ(l[2].AsString(), "InsertCardFreight");
  EXPECT_EQ(l[3].AsString(), "12345678000195");
  EXPECT_EQ(l[4].AsString(), "Inclusão OK");
  EXPECT_EQ(l[7].AsInteger(), 0);
  const std::string envio = l[8].AsString();
  EXPECT_NE(envio.find("\rviagem.cartao.portador.uf.rg = \r"), std::string::npos) << envio;
  // One carriage return per key, 28 in all: the log keeps the RG state key with an empty value
  // although the call left it out.
  EXPECT_EQ(std::count(envio.begin(), envio.end(), '\r'), 28);
  EXPECT_EQ(Stored("STATUS", 5), "ANTIGO");  // the carrier row is not changed
}

TEST_F(Cartao, ACompanyAddsItsThreeKeysAndARefusedInclusionIsLoggedAsSuch) {
  Transportadora(5, "J", "41", /*comCelular=*/false, /*semFuncionario=*/true);
  service->SetReply("InsertCardFreight", {{"codigo", "12"}, {"mensagem", "Portador inválido"}});
  Espera("\rcodigo - 12\rmensagem - Portador inválido");
  // A refusal by the service is an ordinary reply, here with code 12 instead of 0. The call
  // returns normally and the outcome is told by the box and the log, not by an exception.
  cartao.IncluirCartao(5);

  const responseTO f = service->Chamadas().at(0).Fields;
  const std::vector<std::string> chaves = Chaves(f);
  // Stops the test here if there are too few keys, because end() - 3 below would otherwise point
  // before the start of the vector.
  ASSERT_GE(chaves.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(chaves.end() - 3, chaves.end()),
            (std::vector<std::string>{"viagem.cartao.empresa.nome", "viagem.cartao.empresa.cnpj",
                                      "viagem.cartao.empresa.rntrc"}));
  // For a company the holder's fields come from the carrier row's PORTADOR columns, while the
  // entity's own CNPJ goes under the company keys.
  EXPECT_EQ(Valor(f, "viagem.cartao.portador.nome"), "MARIA PORTADORA");
  EXPECT_EQ(Valor(f, "viagem.cartao.portador.documento.numero"), "111.222.333-96");
  EXPECT_EQ(Valor(f, "viagem.cartao.empresa.cnpj"), "98.765.432/0001-10");
  // No personnel row: no RG issuing state, issue date or sex.
  for (const char* chave : {"viagem.cartao.portador.uf.rg", "viagem.cartao.portador.rg.emissao.data",
                            "viagem.cartao.portador.sexo"})
    EXPECT_EQ(Valor(f, chave), "<absent>") << chave;
  // No cell phone: the landline stands for it.
  EXPECT_EQ(Valor(f, "viagem.cartao.portador.celular.ddd"), "019");
  // Without CELULAR, the stored (19)3232-4545 fills the cell phone keys too, split the same way as
  // for the landline.
  EXPECT_EQ(Valor(f, "viagem.cartao.portador.celular.numero"), "32324545");

  const db::ResultSet log = Logs();
  const auto& l = log.rows.at(0);
  EXPECT_EQ(l[4].AsString(), "Erro de Inclusão");
  EXPECT_EQ(l[6].AsString(), "Portador inválido");
  // RESOLVE_INTEGRACAO is 1 for the refused inclusion, against 0 for the accepted one and for the
  // card query.
  EXPECT_EQ(l[7].AsInteger(), 1);
  const std::string envio = l[8].AsString();
  // The 28 holder keys plus the three of the company, counted with those that had no value and
  // were not sent.
  EXPECT_EQ(std::count(envio.begin(), envio.end(), '\r'), 31);
}

TEST_F(Cartao, InclusionNeedsAStoredRntrc) {
  Transportadora(5, "F", "41");
  // Cleared after the carrier is stored, because the helper always fills RNTRC in. The check has
  // to stop the inclusion before the service is called or a log row is written.
  Exec("UPDATE QUELM_VEN.TRANSPORTADORA SET RNTRC = NULL");
  Espera("Verifique o RNTRC está preenchido na aba Conhecimento de Transporte.");
  EXPECT_THROW(cartao.IncluirCartao(5), rtl::EAbort);
  EXPECT_TRUE(service->Chamadas().empty());
  EXPECT_TRUE(Logs().rows.empty());
}

}  // namespace
