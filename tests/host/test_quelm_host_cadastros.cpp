// quelm-host driven by an answers file on the demo data, as a new user
// walks the registry: the pending pre-registrations confirmed, an entity
// inactivated after a second login, the change history, and the role box
// of a new legal person.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/session.h"
#include "tests/host/dados_demo.h"
#include "tests/support/processo.h"
#include "tests/support/test_hostdb.h"

namespace {

namespace fs = std::filesystem;

std::string Le(const fs::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class QuelmHostCadastros : public ::testing::Test {
 protected:
  void SetUp() override {
    dados_demo::Carrega(*sessao_);
    pasta_ = fs::path(::testing::TempDir()) / ("quelm-host-cad-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(pasta_);
    fs::create_directories(pasta_);
  }
  void TearDown() override { fs::remove_all(pasta_); }

  std::string SenhaArquivo() const { return test_hostdb::ClusterDir() + "/secrets/app_password"; }
  std::string Senha() const {
    std::string s = Le(SenhaArquivo());
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
  }
  // quelm-host registry with the answers and the dump; gives its exit
  // status, its output (the dump) and its error output (the transcript).
  processo::TFim Registro(const std::string& respostas, std::string& saida, std::string& erros,
               const std::vector<std::string>& mais = {}) {
    const fs::path arquivo = pasta_ / "respostas.txt";
    std::ofstream(arquivo) << respostas;
    std::vector<std::string> args = {QUELM_HOST, "registry", "--answers", arquivo.string(), "--dump", "--server",
                                     params_.host + ":" + std::to_string(params_.port) + "/" + params_.database,
                                     "--user", params_.user, "--password-file", SenhaArquivo(), "--library",
                                     QUELM_PLUGIN};
    args.insert(args.end(), mais.begin(), mais.end());
    const processo::TExecucao r = processo::Roda(args, pasta_, "quelm-host");
    saida = r.saida;
    erros = r.erros;
    return r.fim;
  }
  db::ResultSet Exec(const std::string& sql) { return sessao_->Execute(sql, {}); }

  db::ConnectParams params_ = test_hostdb::FreshDatabase();
  std::unique_ptr<db::Session> sessao_ = db::OpenSession(params_);
  fs::path pasta_;
};

// Lines of the answers file that no dialog used are named on the error
// output, each once; the exit status stays what the session made it.
TEST_F(QuelmHostCadastros, AnAnswersLineNoDialogUsedIsNamed) {
  std::string saida, erros;
  const auto status = Registro(
      "form F_Entidade2\n"
      "  click B_Sair\n"
      "end\n"
      "# the registry closes: nothing asks for these\n"
      "message yes\n"
      "form F_Entidade2_Detalhe\n"
      "  click B_Sair\n"
      "end\n",
      saida, erros);
  EXPECT_EQ(status, 0) << erros;
  EXPECT_NE(erros.find("quelm-host: no dialog used the answers file's line 5: message yes\n"), std::string::npos)
      << erros;
  EXPECT_NE(erros.find("quelm-host: no dialog used the answers file's line 6: form F_Entidade2_Detalhe\n"),
            std::string::npos)
      << erros;
  EXPECT_EQ(erros.find("line 1:"), std::string::npos) << erros;
}

// "Pré Cadastros": the first pending row (a legal person) and then the
// natural person are confirmed; each opens as an existing entity and is
// closed; the entities, their client rows and relations are kept.
TEST_F(QuelmHostCadastros, TheLegalAndTheNaturalPreRegistrationsBecomeClients) {
  std::string saida, erros;
  const auto status = Registro(
      "form F_Entidade2\n"
      "  click B_PreCadastro\n"
      "  click B_Sair\n"
      "end\n"
      "form F_ConsultaPreCadastroEntidade\n"
      "  click B_Localiza\n"
      "  cell cxGridPrincipal 0\n"
      "  click B_Efetivar\n"
      "  cell cxGridPrincipal 1\n"
      "  click B_Efetivar\n"
      "  click B_Sair\n"
      "end\n"
      "form F_Entidade2_Detalhe\n"
      "  click B_Sair\n"
      "end\n"
      "form F_Entidade2_Detalhe\n"
      "  click B_Sair\n"
      "end\n",
      saida, erros);
  ASSERT_EQ(status, 0) << erros;
  EXPECT_EQ(erros.find("error:"), std::string::npos) << erros;
  EXPECT_EQ(erros.find("no actions for"), std::string::npos) << erros;
  const db::ResultSet rs = Exec(
      "SELECT P.ID_ENTIDADE_PRE_CADASTRO, P.SITUACAO, E.NOME, E.TIPO_ENTIDADE, C.CODIGO_CLIENTE, R.ID_TIPO_ENTIDADE "
      "FROM QUELM_VEN.ENTIDADE_PRE_CADASTRO P LEFT JOIN QUELM_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE "
      "LEFT JOIN QUELM_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE "
      "LEFT JOIN QUELM_VEN.RELACIONAMENTO_ENTIDADE R ON R.ID_ENTIDADE = E.ID_ENTIDADE "
      "ORDER BY P.ID_ENTIDADE_PRE_CADASTRO");
  ASSERT_EQ(rs.rows.size(), 3u);
  EXPECT_EQ(rs.rows[0][1].AsString(), "E") << erros;
  EXPECT_EQ(rs.rows[0][2].AsString(), "ACOUGUE CENTRAL DE BAURU LTDA");
  EXPECT_EQ(rs.rows[0][3].AsString(), "J");
  EXPECT_FALSE(rs.rows[0][4].IsNull());
  EXPECT_EQ(rs.rows[0][5].AsInteger(), 21);
  EXPECT_EQ(rs.rows[1][1].AsString(), "P");  // the second legal person stays pending
  EXPECT_EQ(rs.rows[2][1].AsString(), "E");
  EXPECT_EQ(rs.rows[2][2].AsString(), "ANTONIO CARLOS DE OLIVEIRA");
  EXPECT_EQ(rs.rows[2][3].AsString(), "F");
  EXPECT_FALSE(rs.rows[2][4].IsNull());
  // Both opened in the detail form as existing entities.
  size_t n = 0;
  for (size_t p = saida.find("---- form F_Entidade2_Detalhe shown:"); p != std::string::npos;
       p = saida.find("---- form F_Entidade2_Detalhe shown:", p + 1))
    ++n;
  EXPECT_EQ(n, 2u) << saida;
}

// Entity 1002 inactivated through the second login and the history of the
// day; "Deseja gravar os dados?" answered No, and the entity stays inactive.
TEST_F(QuelmHostCadastros, AnEntityIsInactivatedAfterASecondLoginAndTheHistoryListsTheDaysChanges) {
  std::string saida, erros;
  const auto status = Registro(
      "form F_Entidade2\n"
      "  select ComboBox1 nome\n"
      "  select ComboBox2 Contendo\n"
      "  set Word_Search serrana\n"
      "  click B_Pesquisa\n"
      "  cell ListaEntidades 0\n"
      "  click B_Altera\n"
      "  click B_Sair\n"
      "end\n"
      "form F_Entidade2_Detalhe\n"
      "  click B_Bloquear\n"
      "  click B_Historico\n"
      "  click B_Sair\n"
      "end\n"
      "form F_Login_Confirmacao\n"
      "  set Senha " + Senha() + "\n"
      "  click B_OK\n"
      "end\n"
      "form F_Historico_Entidade\n"
      "  click B_Sair\n"
      "end\n"
      "message no\n",
      saida, erros);
  ASSERT_EQ(status, 0) << erros;
  EXPECT_EQ(erros.find("error:"), std::string::npos) << erros;
  EXPECT_NE(erros.find("Entidade Inativada com Sucesso!"), std::string::npos) << erros;
  EXPECT_EQ(Exec("SELECT ATIVA FROM QUELM_VEN.ENTIDADE WHERE ID_ENTIDADE = 1002").rows.at(0).at(0).AsInteger(), 0);
  // The day's changes of the clients 1001 and 1005; the one of key 9999 is
  // no client's.
  const size_t historico = saida.find("---- form F_Historico_Entidade shown:");
  ASSERT_NE(historico, std::string::npos) << saida;
  const std::string lista = saida.substr(historico, saida.find("---- form", historico + 10) - historico);
  EXPECT_NE(lista.find("LIMITE_CREDITO"), std::string::npos) << lista;
  EXPECT_NE(lista.find("(18) 3623-7700"), std::string::npos) << lista;
  EXPECT_EQ(lista.find("(14) 3232-0000"), std::string::npos) << lista;
  EXPECT_EQ(saida.find(Senha()), std::string::npos);
  EXPECT_EQ(erros.find(Senha()), std::string::npos);
}

// A new entity (a legal person) may take the client role: "Cliente" is
// enabled in its role box.
TEST_F(QuelmHostCadastros, ANewLegalPersonMayBecomeAClient) {
  const auto entidades = Exec("SELECT COUNT(*) FROM QUELM_VEN.ENTIDADE").rows.at(0).at(0).AsInteger();
  std::string saida, erros;
  const auto status = Registro(
      "form F_Entidade2\n"
      "  click B_Novo\n"
      "  click B_Sair\n"
      "end\n"
      "form F_Entidade2_Detalhe\n"
      "  click B_Sair\n"
      "end\n"
      "message no\n",
      saida, erros);
  ASSERT_EQ(status, 0) << erros;
  const size_t detalhe = saida.find("---- form F_Entidade2_Detalhe shown:");
  ASSERT_NE(detalhe, std::string::npos) << saida;
  const size_t linha = saida.find("rbCliente", detalhe);
  ASSERT_NE(linha, std::string::npos) << saida;
  const std::string texto = saida.substr(linha, saida.find('\n', linha) - linha);
  EXPECT_EQ(texto.find("disabled"), std::string::npos) << texto;
  // Closed without saving: nothing was written.
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM QUELM_VEN.ENTIDADE").rows.at(0).at(0).AsInteger(), entidades);
}

// The demo cooperative member opened from the list: "&Detalhe" on
// "Cooperado" shows "Detalhes Cooperado" with its stored row; saving keeps
// one member row and one registration of the role.
TEST_F(QuelmHostCadastros, TheDemoMemberIsOpenedFromTheRoleBoxAndSavedOnce) {
  std::string saida, erros;
  const auto status = Registro(
      "form F_Entidade2\n"
      "  select ComboBox1 nome\n"
      "  select ComboBox2 Contendo\n"
      "  set Word_Search mendes\n"
      "  click B_Pesquisa\n"
      "  cell ListaEntidades 0\n"
      "  click B_Altera\n"
      "  click B_Sair\n"
      "end\n"
      "form F_Entidade2_Detalhe\n"
      "  click rbCooperado\n"
      "  click bbEditTipoEntidade\n"
      "  click B_Sair\n"
      "end\n"
      "form F_Entidade2_Cooperado\n"
      "  set dbeFavorecido ANTONIO C MENDES\n"
      "  click B_Grava\n"
      "end\n"
      "message no\n",
      saida, erros);
  ASSERT_EQ(status, 0) << erros;
  EXPECT_EQ(erros.find("error:"), std::string::npos) << erros;
  const size_t papel = saida.find("---- form F_Entidade2_Cooperado shown:");
  ASSERT_NE(papel, std::string::npos) << saida;
  EXPECT_NE(saida.find("Detalhes Cooperado", papel), std::string::npos);
  EXPECT_NE(saida.find("22871-4", papel), std::string::npos) << saida.substr(papel, 4000);
  // The header: the member's code, name and documents.
  EXPECT_NE(saida.find("ANTONIO CARLOS MENDES", papel), std::string::npos);
  EXPECT_NE(saida.find("401.273.958-14", papel), std::string::npos) << saida.substr(papel, 4000);
  EXPECT_EQ(Exec("SELECT FAVORECIDO FROM QUELM_COOP.COOPERADO WHERE ID_ENTIDADE = 1401").rows.at(0).at(0).AsString(),
            "ANTONIO C MENDES");
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM QUELM_COOP.COOPERADO WHERE ID_ENTIDADE = 1401").rows.at(0).at(0).AsInteger(), 1);
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM QUELM_VEN.RELACIONAMENTO_ENTIDADE WHERE ID_ENTIDADE = 1401")
                .rows.at(0).at(0).AsInteger(),
            1);
}

// A new legal person and a new natural person become clients as a new user
// does it: "Novo", the entity's data, "Cliente", "&Detalhe", situation 1 on
// the client form, "Grava", and the detail form closed. The entity, its
// client row with the entity's code and one client relation are stored.
TEST_F(QuelmHostCadastros, ANewLegalAndANewNaturalPersonBecomeClients) {
  struct Caso {
    const char* nome;
    const char* pessoa;     // the person-kind choice
    const char* documento;
    const char* inscricao;
    const char* sefaz;      // the answers of the taxpayer-registry step
    const char* extra;      // what the person kind asks for besides
  };
  const Caso casos[] = {
      {"ACOUGUE BOI GORDO LTDA", "0", "11.222.333/0001-81", "209.034.456.111",
       "form F_SEFAZ\n  close\nend\n", ""},
      {"JOAQUIM PEREIRA DA SILVA", "1", "529.982.247-25", "ISENTO", "", "  set DBERG 12.345.678-9\n"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    std::string saida, erros;
    const auto status = Registro(std::string("form F_Entidade2\n"
                                             "  click B_Novo\n"
                                             "  click B_Sair\n"
                                             "end\n"
                                             "form F_Entidade2_Detalhe\n"
                                             "  select dbrgFormaJuridica ") + caso.pessoa + "\n"
                                 "  set dbeCPF_CNPJ " + caso.documento + "\n"
                                 "  set dbeRazaoSocial " + caso.nome + "\n"
                                 "  set dbeRG_IE " + caso.inscricao + "\n"
                                 "  set dbeCEP 17012-000\n"
                                 "  set DBENUMERO 100\n"
                                 "  set dbeBairro CENTRO\n"
                                 "  set dbeTelefone 1432220000\n" + caso.extra +
                                 "  click rbCliente\n"
                                 "  click bbEditTipoEntidade\n"
                                 "  click B_Sair\n"
                                 "end\n" + caso.sefaz +
                                 "form F_Entidade2_Cliente\n"
                                 "  set DBESITUACAO 1\n"
                                 "  set dbeContato COMPRAS\n"
                                 "  click B_Grava\n"
                                 "end\n",
                                 saida, erros);
    ASSERT_EQ(status, 0) << erros;
    EXPECT_EQ(erros.find("error:"), std::string::npos) << erros;
    EXPECT_NE(saida.find("---- form F_Entidade2_Cliente shown:"), std::string::npos) << erros;
    const db::ResultSet rs = Exec(std::string(
        "SELECT E.ID_ENTIDADE, E.CODIGO_ENTIDADE, C.CODIGO_CLIENTE, C.CONTATO, C.SEQUENCIAL_SITUACAO_CLIENTE, "
        "(SELECT COUNT(*) FROM QUELM_VEN.RELACIONAMENTO_ENTIDADE R, QUELM_VEN.TIPO_ENTIDADE T "
        "  WHERE R.ID_ENTIDADE = E.ID_ENTIDADE AND T.ID_TIPO_ENTIDADE = R.ID_TIPO_ENTIDADE "
        "    AND T.CODIGO_TIPO_ENTIDADE = 1) "
        "FROM QUELM_VEN.ENTIDADE E LEFT JOIN QUELM_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE "
        "WHERE E.NOME = '") + caso.nome + "'");
    ASSERT_EQ(rs.rows.size(), 1u) << erros;
    EXPECT_EQ(rtl::VarToStr(rs.rows[0][2]), rtl::VarToStr(rs.rows[0][1])) << erros;
    EXPECT_EQ(rtl::VarToStr(rs.rows[0][3]), "COMPRAS");
    EXPECT_EQ(rtl::VarToStr(rs.rows[0][4]), "1");
    EXPECT_EQ(rs.rows[0][5].AsInteger(), 1);
  }
}

// The demo rancher opened from the role box: "&Detalhe" on "Pecuarista"
// shows "Entidade Pecuarista"; its current signature card is written and
// named as opened; saving keeps one rancher row and one registration.
TEST_F(QuelmHostCadastros, TheDemoRancherIsOpenedFromTheRoleBoxItsCardOpenedAndSavedOnce) {
  std::string saida, erros;
  const auto status = Registro(
      "form F_Entidade2\n"
      "  select ComboBox1 nome\n"
      "  select ComboBox2 Contendo\n"
      "  set Word_Search joaquim\n"
      "  click B_Pesquisa\n"
      "  cell ListaEntidades 0\n"
      "  click B_Altera\n"
      "  click B_Sair\n"
      "end\n"
      "form F_Entidade2_Detalhe\n"
      "  click rbPecuarista\n"
      "  click bbEditTipoEntidade\n"
      "  click B_Sair\n"
      "end\n"
      "form F_Entidade2_Pecuarista\n"
      "  select PageControl1 1\n"
      "  cell grdCartaoAssinatura 1\n"
      "  click btnArquivo\n"
      "  select PageControl1 0\n"
      "  set dbeCNPJ 11222333000181\n"
      "  set dbeCPF_CNPJ 40311829619\n"
      "  click B_Grava\n"
      "end\n"
      "message no\n",
      saida, erros);
  ASSERT_EQ(status, 0) << erros;
  EXPECT_EQ(erros.find("error:"), std::string::npos) << erros;
  const size_t papel = saida.find("---- form F_Entidade2_Pecuarista shown:");
  ASSERT_NE(papel, std::string::npos) << erros;
  EXPECT_NE(saida.find("Entidade Pecuarista", papel), std::string::npos);
  const size_t aberto = saida.find("opened ", papel);
  ASSERT_NE(aberto, std::string::npos) << saida.substr(papel, 4000);
  const std::string caminho = saida.substr(aberto + 7, saida.find('\n', aberto) - aberto - 7);
  EXPECT_EQ(fs::path(caminho).filename(), "cartao_joaquim.txt");
  EXPECT_EQ(Le(caminho), "Cartao de assinatura de JOAQUIM PEREIRA LIMA");
  EXPECT_EQ(Exec("SELECT CNPJ FROM QUELM_PEC.PECUARISTA WHERE ID_ENTIDADE = 1403").rows.at(0).at(0).AsString(),
            "11.222.333/0001-81");
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM QUELM_PEC.PECUARISTA WHERE ID_ENTIDADE = 1403").rows.at(0).at(0).AsInteger(), 1);
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM QUELM_VEN.RELACIONAMENTO_ENTIDADE WHERE ID_ENTIDADE = 1403")
                .rows.at(0).at(0).AsInteger(),
            1);
}

// The client pages of demo client 1001 in the agribusiness company 40, as a
// new user walks them: a price-table type through "Cadastrar Tipo de Tabela",
// the first price table (the default), a certificate, a rural property with
// a crop, and "Solicitar Crédito"; all of it is committed when the detail
// form closes. With credit approval on, a credit document is added.
const char* const kAbreCliente1001 =
    "form F_Entidade2\n"
    "  select ComboBox1 nome\n"
    "  select ComboBox2 Contendo\n"
    "  set Word_Search boa vista\n"
    "  click B_Pesquisa\n"
    "  cell ListaEntidades 0\n"
    "  click B_Altera\n"
    "  click B_Sair\n"
    "end\n"
    "form F_Entidade2_Detalhe\n"
    "  click rbCliente\n"
    "  click bbEditTipoEntidade\n"
    "  click B_Sair\n"
    "end\n";

TEST_F(QuelmHostCadastros, TheClientPagesOfTheDemoClientAreFilledInTheAgribusinessCompany) {
  std::string saida, erros;
  const auto status = Registro(std::string(kAbreCliente1001) +
                                   "form F_Entidade2_Cliente\n"
                                   "  select PageControl1 Endereços\n"
                                   "  set dbeCEP 17012-000\n"
                                   "  select PageControl1 Preferências\n"
                                   "  click b_cad_tipo_tabela\n"
                                   "  select PgCtrl_Preferencias \"Tabela Preço\"\n"
                                   "  click btnAdicionaTabelaPreco\n"
                                   "  select PageControl1 CND\n"
                                   "  click btnIncluirCND\n"
                                   "  select PageControl1 \"Propriedades Rurais\"\n"
                                   "  click b_add_propriedade\n"
                                   "  select PageControl1 \"Dados pessoais\"\n"
                                   "  click B_SolicitarCredito\n"
                                   "  click B_Sair\n"
                                   "end\n"
                                   "form F_Tipo_Tabela\n"
                                   "  click B_Novo\n"
                                   "  click B_Sair\n"
                                   "end\n"
                                   "form F_Tipo_Tabela_Detalhe\n"
                                   "  set DBEdit1 TABELA AGRO SAFRA\n"
                                   "  click B_Grava\n"
                                   "end\n"
                                   "form F_PesquisaGlobal5\n"
                                   "  cell DBGrid1 0\n"
                                   "  click B_OK\n"
                                   "end\n"
                                   "form F_Entidade2_Cliente_CND\n"
                                   "  set edtNome CND-2026-0001\n"
                                   "  set edtProtocolo PROT-771\n"
                                   "  click B_Grava\n"
                                   "end\n"
                                   "form F_PropriedadeRuralDetalhe\n"
                                   "  set DBEdit2 FAZENDA SANTA RITA\n"
                                   "  select PageControl1 Cultura\n"
                                   "  click BtAdicionaSafra\n"
                                   "  click B_Grava\n"
                                   "end\n"
                                   "form F_PropriedadeRuralCulturaDetalhe\n"
                                   "  set DBEdit6 701\n"
                                   "  set DBEdit2 120\n"
                                   "  click B_Grava\n"
                                   "end\n"
                                   "form F_Solicita_Alteracao_Limite_Credito_Detalhe\n"
                                   "  set DBE_LimiteSolicitado 50000\n"
                                   "  set DBM_Motivo AMPLIACAO DA SAFRA\n"
                                   "  click B_Grava\n"
                                   "end\n",
                               saida, erros, {"--company", "40"});
  ASSERT_EQ(status, 0) << erros;
  EXPECT_EQ(erros.find("error:"), std::string::npos) << erros;
  EXPECT_EQ(erros.find("no actions for"), std::string::npos) << erros;
  auto um = [&](const std::string& sql) { return rtl::VarToStr(Exec(sql).rows.at(0).at(0)); };
  EXPECT_EQ(um("SELECT COUNT(*) FROM QUELM_VEN.TIPO_TABELA WHERE DESCRICAO = 'TABELA AGRO SAFRA'"), "1") << erros;
  EXPECT_EQ(um("SELECT SEQUENCIAL_TABELA_PRECO || '/' || PADRAO FROM QUELM_FIN.CLIENTE_TABELA_PRECO "
               "WHERE CODIGO_CLIENTE = 1001"),
            "401/1");
  EXPECT_EQ(um("SELECT NUMERO || '/' || PROTOCOLO FROM QUELM_FIN.CLIENTE_CND WHERE CODIGO_CLIENTE = 1001"),
            "CND-2026-0001/PROT-771");
  EXPECT_EQ(um("SELECT P.TIPO_POSSE || '/' || C.ID_CULTURA FROM QUELM_AGR.PROPRIEDADE_RURAL P, "
               "QUELM_AGR.PROPRIEDADE_RURAL_CULTURA C WHERE C.ID_PROPRIEDADE_RURAL = P.ID_PROPRIEDADE_RURAL "
               "AND P.ID_ENTIDADE = 1001 AND P.NOME = 'FAZENDA SANTA RITA'"),
            "P/71");
  EXPECT_EQ(um("SELECT ORIGEM || '/' || SITUACAO || '/' || VALOR_SOLICITADO FROM QUELM_FIN.LIMITE_SOLICITACAO "
               "WHERE CODIGO_CLIENTE = 1001"),
            "ES/P/50000");
}

TEST_F(QuelmHostCadastros, WithCreditApprovalADocumentIsAddedOnTheCreditPage) {
  Exec("UPDATE QUELM.CONFIG_QUELM SET APROVACAO_LIMITE_CREDITO = 1");
  std::string saida, erros;
  const auto status = Registro(std::string(kAbreCliente1001) +
                                   "form F_Entidade2_Cliente\n"
                                   "  select PageControl1 Endereços\n"
                                   "  set dbeCEP 17012-000\n"
                                   "  select PageControl1 Crédito\n"
                                   "  click b_Adiciona_Documento\n"
                                   "  click B_Sair\n"
                                   "end\n"
                                   "form F_Entidade2_Cliente_Documento_Credito\n"
                                   "  click b_documento\n"
                                   "  click B_Grava\n"
                                   "end\n"
                                   "form F_PesquisaGlobal\n"
                                   "  cell DBGrid1 0\n"
                                   "  click B_OK\n"
                                   "end\n"
                                   "message yes\n",
                               saida, erros, {"--company", "40"});
  ASSERT_EQ(status, 0) << erros;
  EXPECT_EQ(erros.find("error:"), std::string::npos) << erros;
  const db::ResultSet rs = Exec(
      "SELECT D.ID_TIPO_CADASTRO_DOCUMENTO, T.ID_TIPO_CADASTRO FROM QUELM_FIN.CLIENTE_DOCUMENTOS D, "
      "QUELM_FIN.TIPO_CADASTRO_DOCUMENTO T WHERE T.ID_TIPO_CADASTRO_DOCUMENTO = D.ID_TIPO_CADASTRO_DOCUMENTO "
      "AND D.CODIGO_CLIENTE = 1001");
  ASSERT_EQ(rs.rows.size(), 1u) << erros;
  EXPECT_EQ(rtl::VarToStr(rs.rows[0][1]), "1");
}

}  // namespace

namespace {

// Client 1001's pages as a new user fills them: the billing postal code,
// a delivery place, an owner at 100 %, the demo agent of the client's
// region and an occurrence, each through its editor. Every row is kept
// once.
TEST_F(QuelmHostCadastros, TheDemoClientGetsAPlaceAnOwnerAnAgentAndAnOccurrence) {
  std::string saida, erros;
  const auto status = Registro(
      "form F_Entidade2\n"
      "  select ComboBox1 nome\n"
      "  select ComboBox2 Contendo\n"
      "  set Word_Search boa vista\n"
      "  click B_Pesquisa\n"
      "  cell ListaEntidades 0\n"
      "  click B_Altera\n"
      "  click B_Sair\n"
      "end\n"
      "form F_Entidade2_Detalhe\n"
      "  click rbCliente\n"
      "  click bbEditTipoEntidade\n"
      "  click B_Sair\n"
      "end\n"
      "form F_Entidade2_Cliente\n"
      "  select PageControl1 Endereços\n"
      "  set dbeCEP 17012-000\n"
      "  click SpeedButton2\n"
      "  select PageControl1 \"Dados pessoais\"\n"
      "  click B_ADICIONA2\n"
      "  select PageControl1 \"Agentes de Vendas\"\n"
      "  click SpeedButton1\n"
      "  select PageControl1 Ocorrências\n"
      "  click SpeedButton14\n"
      "  click B_Sair\n"
      "end\n"
      "form F_Entidade2_Cliente_Local_Entrega\n"
      "  set dbeCEP 17015-300\n"
      "  set DBENUMERO 2200\n"
      "  set dbeRazaoSocial DEPOSITO NACOES\n"
      "  click B_Grava\n"
      "end\n"
      "form F_Entidade2_Cliente_Proprietario\n"
      "  set DBEdit3 MARIA DA SILVA\n"
      "  set DBEdit4 52998224725\n"
      "  set DBEdit1 100\n"
      "  click B_Grava\n"
      "end\n"
      "form F_Entidade2_Cliente_Agente\n"
      "  set DBEdit1 1301\n"
      "  set DBEdit2 R1\n"
      "  click B_Grava\n"
      "end\n"
      "form F_Entidade2_Cliente_Detalhe_Historico_Ocorrencia\n"
      "  set memHistorico CONSULTA SERASA SEM RESTRICOES\n"
      "  click B_Grava\n"
      "end\n",
      saida, erros);
  ASSERT_EQ(status, 0) << erros;
  EXPECT_EQ(erros.find("error:"), std::string::npos) << erros;
  auto conta = [&](const std::string& sql) { return Exec(sql).rows.at(0).at(0).AsInteger(); };
  EXPECT_EQ(conta("SELECT COUNT(*) FROM QUELM_FIN.CLIENTE_PROPRIETARIO WHERE CODIGO_CLIENTE = 1001 AND "
                  "CPF = '52998224725' AND PERCENTUAL = 100"),
            1)
      << erros;
  EXPECT_EQ(conta("SELECT COUNT(*) FROM QUELM_FIN.LOCAL_ENTREGA WHERE CODIGO_CLIENTE = 1001 AND "
                  "ENDERECO = 'AVENIDA NACOES UNIDAS' AND CIDADE = 'BAURU'"),
            1);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM QUELM_FIN.CLIENTE_REPRESENTANTE WHERE CODIGO_CLIENTE = 1001 AND "
                  "CODIGO_REPRESENTANTE = 1301 AND DATA_EXCLUSAO IS NULL"),
            1);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM QUELM_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 1001 AND "
                  "HISTORICO = 'CONSULTA SERASA SEM RESTRICOES' AND TIPO_CONSULTA = 'O'"),
            1);
  EXPECT_EQ(Exec("SELECT CEP_COBRANCA FROM QUELM_FIN.CLIENTE WHERE CODIGO_CLIENTE = 1001").rows.at(0).at(0).AsString(),
            "17012-000");
}

// The demo third person opened from the role box: "&Detalhe" on "Terceiro"
// shows its row with its references and block history; leaving it saves
// nothing.
TEST_F(QuelmHostCadastros, TheDemoThirdPersonIsOpenedFromTheRoleBox) {
  std::string saida, erros;
  const auto status = Registro(
      "form F_Entidade2\n"
      "  select ComboBox1 nome\n"
      "  select ComboBox2 Contendo\n"
      "  set Word_Search renato\n"
      "  click B_Pesquisa\n"
      "  cell ListaEntidades 0\n"
      "  click B_Altera\n"
      "  click B_Sair\n"
      "end\n"
      "form F_Entidade2_Detalhe\n"
      "  click rbTerceiro\n"
      "  click bbEditTipoEntidade\n"
      "  click B_Sair\n"
      "end\n"
      "form F_Entidade2_Terceiro\n"
      "  select PageControl3 5\n"
      "  select PageControl3 6\n"
      "  click B_Sair\n"
      "end\n"
      "message no\n",
      saida, erros);
  ASSERT_EQ(status, 0) << erros;
  EXPECT_EQ(erros.find("error:"), std::string::npos) << erros;
  const size_t papel = saida.find("---- form F_Entidade2_Terceiro shown:");
  ASSERT_NE(papel, std::string::npos) << erros;
  EXPECT_NE(saida.find("Terceiro: 1601 - RENATO ALVES CORDEIRO", papel), std::string::npos) << saida.substr(papel, 3000);
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM QUELM_RH.FUNCIONARIO WHERE ID_ENTIDADE = 1601").rows.at(0).at(0).AsInteger(), 1);
}

// The demo employee, with the payroll in use, opened from the role box
// through the list of its companies: the current record of company 1 shows;
// leaving without saving writes nothing.
TEST_F(QuelmHostCadastros, TheDemoEmployeeIsOpenedThroughItsCompanyList) {
  std::string saida, erros;
  const auto status = Registro(
      "form F_Entidade2\n"
      "  select ComboBox1 nome\n"
      "  select ComboBox2 Contendo\n"
      "  set Word_Search luciana\n"
      "  click B_Pesquisa\n"
      "  cell ListaEntidades 0\n"
      "  click B_Altera\n"
      "  click B_Sair\n"
      "end\n"
      "form F_Entidade2_Detalhe\n"
      "  click rbFuncionario\n"
      "  click bbEditTipoEntidade\n"
      "  click B_Sair\n"
      "end\n"
      "form F_Entidade2_Detalhe_Funcionario_Empresa\n"
      "  cell cxGrid1 0\n"
      "  click B_Altera\n"
      "  click B_Sair\n"
      "end\n"
      "form F_Entidade2_Funcionario\n"
      "  click B_Sair\n"
      "end\n"
      "message no\n"
      "message no\n",
      saida, erros);
  ASSERT_EQ(status, 0) << erros;
  EXPECT_EQ(erros.find("error:"), std::string::npos) << erros;
  const size_t lista = saida.find("---- form F_Entidade2_Detalhe_Funcionario_Empresa shown:");
  ASSERT_NE(lista, std::string::npos) << erros << saida.substr(0, 3000);
  const size_t papel = saida.find("---- form F_Entidade2_Funcionario shown:", lista);
  ASSERT_NE(papel, std::string::npos) << erros;
  EXPECT_NE(saida.find("Funcionário: 916020 - LUCIANA MOREIRA DIAS", papel), std::string::npos)
      << saida.substr(papel, 3000);
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM QUELM_RH.FUNCIONARIO WHERE ID_ENTIDADE = 1602").rows.at(0).at(0).AsInteger(), 2);
}

// The demo supplier opened from the role box: "&Detalhe" on "Fornecedor"
// shows the supplier form; "Adiciona" of the materials on its family/group
// offers the one material not supplied yet and adds it; the detail form
// commits it after the role form closed.
TEST_F(QuelmHostCadastros, TheDemoSupplierIsOpenedFromTheRoleBoxAndAMaterialAdded) {
  std::string saida, erros;
  const auto status = Registro(
      "form F_Entidade2\n"
      "  select ComboBox1 nome\n"
      "  select ComboBox2 Contendo\n"
      "  set Word_Search frigomat\n"
      "  click B_Pesquisa\n"
      "  cell ListaEntidades 0\n"
      "  click B_Altera\n"
      "  click B_Sair\n"
      "end\n"
      "form F_Entidade2_Detalhe\n"
      "  click rbFornecedor\n"
      "  click bbEditTipoEntidade\n"
      "  click B_Sair\n"
      "end\n"
      "form F_Entidade2_Fornecedor\n"
      "  select PageControl1 4\n"
      "  click sbInsMaterialFornecedor\n"
      "  click B_Sair\n"
      "end\n"
      "message yes\n",
      saida, erros);
  ASSERT_EQ(status, 0) << erros;
  EXPECT_EQ(erros.find("error:"), std::string::npos) << erros;
  const size_t papel = saida.find("---- form F_Entidade2_Fornecedor shown:");
  ASSERT_NE(papel, std::string::npos) << erros;
  EXPECT_NE(saida.find("CAIXA PAPELAO 20KG", papel), std::string::npos) << saida.substr(papel, 4000);
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM QUELM_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_FORNECEDOR = 1501 "
                 "AND CODIGO_MATERIAL = 150103")
                .rows.at(0).at(0).AsInteger(),
            1)
      << erros;
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM QUELM_VEN.RELACIONAMENTO_ENTIDADE WHERE ID_ENTIDADE = 1501")
                .rows.at(0).at(0).AsInteger(),
            1);
}

// The demo agent and the demo carrier, opened from the role box as a new
// user does: each role form shows its stored row and is left unchanged.
TEST_F(QuelmHostCadastros, TheDemoAgentAndCarrierAreOpenedFromTheRoleBox) {
  struct Caso {
    const char* busca;
    const char* papel;
    const char* formulario;
    const char* visto;
  };
  const Caso casos[] = {
      {"ferraz", "rbRepresentante", "F_Entidade2_Representante", "MARCOS ANTONIO FERRAZ"},
      {"rio claro", "rbTransportadora", "F_Entidade2_Transportadora", "FRC 4B21"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.formulario);
    std::string saida, erros;
    const auto status = Registro(std::string("form F_Entidade2\n  select ComboBox1 nome\n  select ComboBox2 Contendo\n"
                                             "  set Word_Search ") +
                                     c.busca +
                                     "\n  click B_Pesquisa\n  cell ListaEntidades 0\n  click B_Altera\n  click B_Sair\n"
                                     "end\nform F_Entidade2_Detalhe\n  click " +
                                     c.papel + "\n  click bbEditTipoEntidade\n  click B_Sair\nend\nform " +
                                     c.formulario + "\n  click B_Sair\nend\n",
                                 saida, erros);
    ASSERT_EQ(status, 0) << erros;
    EXPECT_EQ(erros.find("error:"), std::string::npos) << erros;
    const size_t papel = saida.find(std::string("---- form ") + c.formulario + " shown:");
    ASSERT_NE(papel, std::string::npos) << erros;
    EXPECT_NE(saida.find(c.visto, papel), std::string::npos) << saida.substr(papel, 3000);
    // The handheld password never reaches the output.
    EXPECT_EQ(saida.find("4821"), std::string::npos);
  }
}

// The demo agent's handheld password changed as a user does it: the dump
// shows the stored one masked, the transcript hides the typing, and the new
// one is stored as typed.
TEST_F(QuelmHostCadastros, TheHandheldPasswordIsMaskedInTheDumpAndStoredAsTyped) {
  std::string saida, erros;
  const auto status = Registro(
      "form F_Entidade2\n  select ComboBox1 nome\n  select ComboBox2 Contendo\n  set Word_Search ferraz\n"
      "  click B_Pesquisa\n  cell ListaEntidades 0\n  click B_Altera\n  click B_Sair\nend\n"
      "form F_Entidade2_Detalhe\n  click rbRepresentante\n  click bbEditTipoEntidade\n  click B_Sair\nend\n"
      "form F_Entidade2_Representante\n  select PageControl1 Preferências\n  set dbeSenhaPocket K7Q3X9\n"
      "  click B_Grava\nend\n"
      "message yes\n",
      saida, erros);
  ASSERT_EQ(status, 0) << erros;
  EXPECT_EQ(erros.find("error:"), std::string::npos) << erros;
  const size_t papel = saida.find("---- form F_Entidade2_Representante shown:");
  ASSERT_NE(papel, std::string::npos) << erros;
  const size_t linha = saida.find("dbeSenhaPocket", papel);
  ASSERT_NE(linha, std::string::npos) << saida.substr(papel, 3000);
  EXPECT_NE(saida.substr(linha, saida.find('\n', linha) - linha).find("****"), std::string::npos);
  for (const char* senha : {"K7Q3X9", "4821"}) {
    EXPECT_EQ(saida.find(senha), std::string::npos) << senha;
    EXPECT_EQ(erros.find(senha), std::string::npos) << senha;
  }
  EXPECT_EQ(Exec("SELECT SENHA_POCKET FROM QUELM_FIN.REPRESENTANTE WHERE ID_ENTIDADE = 1701").rows.at(0).at(0).AsString(),
            "K7Q3X9");
}

// The demo agent's lists as a new user reaches them: each grid under its
// titles with the demo rows; then in the region editor a region its sector
// lacks and no region, and in the line editor a code typed and cleared
// before Grava, each refused with its message and nothing stored.
TEST_F(QuelmHostCadastros, TheDemoAgentsGridsShowTheirRowsAndItsEditorsStoreNoHiddenRow) {
  // The first column of the rows, as "1,2".
  const auto juntos = [&](const std::string& sql) {
    std::string out;
    for (const auto& linha : Exec(sql).rows) out += (out.empty() ? "" : ",") + rtl::VarToStr(linha.at(0));
    return out;
  };
  const auto regioes = [&] {
    return juntos(
        "SELECT NVL(TO_CHAR(SEQUENCIAL_REGIAO_VENDA), '-') FROM QUELM_FIN.REGIAO_REPRESENTANTE WHERE "
        "CODIGO_REPRESENTANTE = 1701 ORDER BY 1");
  };
  const auto linhas = [&] {
    return juntos(
        "SELECT NVL(TO_CHAR(SEQUENCIAL_LINHA), '-') FROM QUELM_VEN.LINHA_REPRESENTANTE WHERE "
        "CODIGO_REPRESENTANTE = 1701 ORDER BY 1");
  };
  ASSERT_EQ(regioes(), "1701,1702");
  std::string saida, erros;
  const auto status = Registro(
      "form F_Entidade2\n  select ComboBox1 nome\n  select ComboBox2 Contendo\n  set Word_Search ferraz\n"
      "  click B_Pesquisa\n  cell ListaEntidades 0\n  click B_Altera\n  click B_Sair\nend\n"
      "form F_Entidade2_Detalhe\n  click rbRepresentante\n  click bbEditTipoEntidade\n  click B_Sair\nend\n"
      "form F_Entidade2_Representante\n  select PageControl1 Preferências\n  select PageControl2 \"Regiões de Venda\"\n"
      "  click b_adiciona_reg_venda\n  click b_adiciona_reg_venda\n  select PageControl2 Linhas\n"
      "  click b_adiciona_linha\n  click B_Sair\nend\n"
      "form F_Entidade2_Representante_Detalhe_Regiao\n  set DBEdit1 1702\n  set DBEdit2 9999\n  click B_Grava\n"
      "  click B_Sair\nend\nmessage no\nmessage no\n"
      "form F_Entidade2_Representante_Detalhe_Regiao\n  set DBEdit1 1702\n  set DBEdit2 \"\"\n  click B_Grava\n"
      "  click B_Sair\nend\nmessage no\nmessage no\n"
      "form F_Entidade2_Representante_Detalhe_Linha\n  set DBEdit1 610042\n  set DBEdit2 3\n  set DBEdit1 \"\"\n"
      "  click B_Grava\n  click B_Sair\nend\nmessage no\nmessage no\n"
      "message no\n",
      saida, erros);
  ASSERT_EQ(status, 0) << erros;
  EXPECT_EQ(erros.find("error:"), std::string::npos) << erros;
  const size_t papel = saida.find("---- form F_Entidade2_Representante shown:");
  ASSERT_NE(papel, std::string::npos) << erros;
  // Each grid's line and its first rows, as the dump shows them.
  const char* const grades[] = {
      "TDBGrid DBGrid14 columns=\"Empresa\",\"Código Espécie\",\"% Pagamento\",\"Código Entidade\",\"Razão "
      "Social\"",
      "> \"1\" | \"RC\" | \"100,00\" | \"1002\" | \"DISTRIBUIDORA DE CARNES SERRANA LTDA\"",
      "TDBGrid DBGrid5 columns=\"Data\",\"Motivo\",\"Tipo\",\"Usuário\"",
      "> \"10/06/2024\" | \"PEDIDOS ACIMA DO LIMITE DE CREDITO\" | \"Bloqueado\" | \"QUELM\"",
      "\"14/06/2024\" | \"LIMITE REVISTO PELO FINANCEIRO\" | \"Desbloqueado\" | \"QUELM\"",
      "TDBGrid DBGrid12 columns=\"Setor\",\"Descrição\"",
      "> \"1701\" | \"INTERIOR PAULISTA\"",
      "\"1702\" | \"LITORAL PAULISTA\"",
      "TDBGrid DBGrid11 columns=\"Região\",\"Descrição\"",
      "> \"1701\" | \"RIO CLARO E REGIAO\"",
  };
  size_t de = papel;
  for (const char* linha : grades) {
    de = saida.find(linha, de);
    ASSERT_NE(de, std::string::npos) << linha << "\n" << saida.substr(papel, 12000);
  }
  for (const char* mensagem : {"\"Região de Venda não Cadastrada no Setor!\"", "\"Região de Venda não Informada!\"",
                               "\"Linha não cadastrada ou já vinculada ao agente!\""})
    EXPECT_NE(erros.find(mensagem), std::string::npos) << mensagem << "\n" << erros;
  EXPECT_EQ(regioes(), "1701,1702");
  EXPECT_EQ(linhas(), "1701");
}
}  // namespace

namespace {

// The demo supermarket's segmentation as a new user changes it, with the
// company asking for a consistent one: a counter attendance type brings
// its area, staff, level and tray flag, the size is picked from its list,
// the channel falls back to the client type's own, and the save passes the
// check and is committed when the detail form closes.
TEST_F(QuelmHostCadastros, TheDemoSupermarketTakesTheCounterAttendanceAndIsSaved) {
  Exec("UPDATE QUELM_VEN.PARAMETROS SET OBRIG_INF_ADIC_PRE_CADASTRO = 1");
  std::string saida, erros;
  const auto status = Registro(
      "form F_Entidade2\n"
      "  select ComboBox1 nome\n"
      "  select ComboBox2 Contendo\n"
      "  set Word_Search bom preco\n"
      "  click B_Pesquisa\n"
      "  cell ListaEntidades 0\n"
      "  click B_Altera\n"
      "  click B_Sair\n"
      "end\n"
      "form F_Entidade2_Detalhe\n"
      "  click rbCliente\n"
      "  click bbEditTipoEntidade\n"
      "  click B_Sair\n"
      "end\n"
      "form F_Entidade2_Cliente\n"
      "  select PageControl1 \"Informações Comerciais\"\n"
      "  set edtTipoAtendimento 2\n"
      "  click btnTamanho\n"
      "  click B_Grava\n"
      "end\n"
      "form F_PesquisaGlobal5\n"
      "  cell DBGrid1 2\n"
      "  click B_OK\n"
      "end\n",
      saida, erros);
  ASSERT_EQ(status, 0) << erros;
  EXPECT_EQ(erros.find("error:"), std::string::npos) << erros;
  EXPECT_EQ(erros.find("no actions for"), std::string::npos) << erros;
  EXPECT_EQ(rtl::VarToStr(Exec("SELECT ID_TIPO_ATENDIMENTO || '/' || ID_CLIENTE_METRAGEM || '/' || "
                               "ID_CLIENTE_FUNCIONARIOS || '/' || ID_CLIENTE_NIVEIS || '/' || BANDEJADO || '/' || "
                               "ID_CANAL_VENDAS || '/' || ID_CLIENTE_TAMANHO FROM QUELM_FIN.CLIENTE "
                               "WHERE CODIGO_CLIENTE = 1801")
                              .rows.at(0)
                              .at(0)),
            "2/1/1/3/0/181/3")
      << erros;
}

}  // namespace
