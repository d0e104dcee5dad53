// The registry's data model and rights on the host schema.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "platform/db/dbtables.h"
#include "registry/U_Entidade.h"
#include "tests/registry/registry_fixture.h"

namespace {

using db::TFieldType;

class Entidade : public RegistroTest {
 protected:
  struct Item {
    const char* usuario;
    int codigo;  // role code
    int cadastro, aprovacao, full, alteraCpfCnpj;  // -1: null
  };
  // One setup per distinct user name, with its items.
  void Setups(const std::vector<Item>& itens) {
    std::vector<std::string> usuarios;
    for (const Item& i : itens) {
      auto it = std::find(usuarios.begin(), usuarios.end(), i.usuario);
      int id = static_cast<int>(it - usuarios.begin()) + 1;
      if (it == usuarios.end()) {
        usuarios.push_back(i.usuario);
        Exec("INSERT INTO QUELM_VEN.SETUP_ENTIDADE (ID_SETUP_ENTIDADE, USERNAME) VALUES (:I, :U)",
             {{"I", TFieldType::ftFloat, id}, {"U", TFieldType::ftString, i.usuario}});
      }
      Exec("INSERT INTO QUELM_VEN.ITEM_SETUP_ENTIDADE (ID_SETUP_ENTIDADE, ID_TIPO_ENTIDADE, PERMISSAO_CADASTRO, "
           "PERMISSAO_APROVACAO, PERMISSAO_FULL, ALTERA_CPF_CNPJ) VALUES (:S, :T, :C, :A, :F, :X)",
           {{"S", TFieldType::ftFloat, id},
            {"T", TFieldType::ftFloat, IdTipo(i.codigo)},
            {"C", TFieldType::ftFloat, N(i.cadastro)},
            {"A", TFieldType::ftFloat, N(i.aprovacao)},
            {"F", TFieldType::ftFloat, N(i.full)},
            {"X", TFieldType::ftFloat, N(i.alteraCpfCnpj)}});
    }
  }
  std::set<int> Ids(const std::vector<int>& codigos) {
    std::set<int> ids;
    for (int c : codigos) ids.insert(IdTipo(c));
    return ids;
  }
};

TEST_F(Entidade, CatalogueRowResolvesEveryRoleFromItsCode) {
  Exec("UPDATE QUELM_VEN.TIPO_ENTIDADE SET ATIVADO = 0 WHERE CODIGO_TIPO_ENTIDADE = 9");
  db::TQuery q;
  q.SetDatabaseName("Data_Base");
  q.SetSQL(SqlTiposEntidade({}, true));
  AtribuiCodigosTiposEntidade(q);
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  ASSERT_EQ(q.FieldCount(), 18);
  const char* colunas[] = {"Cliente",    "Representante", "Fornecedor", "Assessor", "Transportadora",
                           "Pecuarista", "Funcionario",   "Cooperado",  "Terceiro"};
  const int codigos[] = {1, 2, 3, 6, 4, 5, 7, 9, 10};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(colunas[i]);
    EXPECT_EQ(q.Fields(2 * i)->FieldName(), colunas[i]);
    EXPECT_EQ(q.Fields(2 * i)->AsInteger(), IdTipo(codigos[i]));
    EXPECT_EQ(q.Fields(2 * i + 1)->FieldName(), std::string("Situacao_") + colunas[i]);
    EXPECT_EQ(q.Fields(2 * i + 1)->AsInteger(), codigos[i] == 9 ? 0 : 1);
  }

  // The list's order, without the situations.
  db::TQuery lista;
  lista.SetDatabaseName("Data_Base");
  lista.SetSQL(SqlTiposEntidade({ctCliente, ctFuncionario, ctTerceiro}));
  AtribuiCodigosTiposEntidade(lista);
  lista.Open();
  ASSERT_EQ(lista.FieldCount(), 3);
  EXPECT_EQ(lista.Fields(1)->FieldName(), "Funcionario");
  EXPECT_EQ(lista.FieldByName("Terceiro")->AsInteger(), IdTipo(10));
  EXPECT_THROW(SqlTiposEntidade({static_cast<TCodigoTipoEntidade>(8)}), rtl::Exception);
}

TEST_F(Entidade, PegaDadosEntidadeFillsTheRecordFromTheRowAndKeepsTheRest) {
  Exec("INSERT INTO QUELM_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, TIPO_ENTIDADE, CPF_CNPJ, "
       "RG_INSCRICAO, DATA_NASCIMENTO, CEP, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CAIXA_POSTAL, E_MAIL, FONE, FAX, "
       "OBSERVACAO, CELULAR, APROVACAO) VALUES (7, 70, 'Frigorífico Áurea', 'Áurea', 'J', '12345678000195', "
       "'ISENTO', TO_DATE('1980-02-29', 'YYYY-MM-DD'), '12345-678', 'Rua A', '10', 'Centro', 'Campinas', 'SP', "
       "'55', 'a@b.com', '1133', '1144', 'obs', '1199', 'S')");
  Exec("INSERT INTO QUELM_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (8, 80, 'Sem tipo', 'X')");
  db::TQuery q;
  q.SetDatabaseName("Data_Base");
  q.SetSQL({"SELECT * FROM QUELM_VEN.ENTIDADE ORDER BY ID_ENTIDADE"});
  q.Open();

  TEntidade e;
  e.Aprovacao = "antes";
  e.DataValidade = 45000.0;
  PegaDadosEntidade(q, e);
  EXPECT_EQ(e.ID, 7);
  EXPECT_EQ(e.CodigoEntidade, 70);
  EXPECT_EQ(e.TipoPessoa, "J");
  EXPECT_EQ(e.CGC, "12345678000195");
  EXPECT_EQ(e.IE, "ISENTO");
  EXPECT_EQ(e.Nome, "Frigorífico Áurea");
  EXPECT_EQ(e.Fantasia, "Áurea");
  EXPECT_EQ(double(e.DataNascimento), double(rtl::EncodeDate(1980, 2, 29)));
  EXPECT_EQ(e.CEP, "12345-678");
  EXPECT_EQ(e.Endereco, "Rua A");
  EXPECT_EQ(e.Numero, "10");
  EXPECT_EQ(e.Bairro, "Centro");
  EXPECT_EQ(e.Cidade, "Campinas");
  EXPECT_EQ(e.UF, "SP");
  EXPECT_EQ(e.CaixaPostal, "55");
  EXPECT_EQ(e.EMail, "a@b.com");
  EXPECT_EQ(e.Fone, "1133");
  EXPECT_EQ(e.FAX, "1144");
  EXPECT_EQ(e.Obs, "obs");
  EXPECT_EQ(e.Celular, "1199");
  EXPECT_EQ(e.Aprovacao, "antes");  // not filled
  EXPECT_EQ(double(e.DataValidade), 45000.0);

  q.Next();
  PegaDadosEntidade(q, e);
  EXPECT_EQ(e.ID, 8);
  EXPECT_EQ(e.TipoPessoa, "");  // empty column, empty kind
  EXPECT_EQ(e.Nome, "Sem tipo");
  EXPECT_EQ(e.CEP, "");
  EXPECT_EQ(double(e.DataNascimento), 0.0);
}

// The session user is QUELM. Each row: the setups of the users, the roles
// the user may maintain, and the document right for an entity holding the
// roles listed.
TEST_F(Entidade, RoleRightsOfTheSessionUserAsATable) {
  struct Caso {
    const char* nome;
    std::vector<Item> itens;
    std::vector<int> mantem;            // role codes in PermissoesTipos
    std::vector<int> papeisEntidade;    // roles the entity holds
    std::optional<bool> alteraCpfCnpj;  // nullopt: the field stays as it was
  };
  const Caso casos[] = {
      {"no setup at all", {}, {}, {1, 3}, std::nullopt},
      {"only another user's setup", {{"OUTRO", 1, 1, 1, 1, 1}}, {}, {1}, std::nullopt},
      {"full without registration right",
       {{"QUELM", 1, 0, 0, 1, 1}, {"QUELM", 3, 0, 1, 0, 1}},
       {1},
       {1},
       true},
      {"approval alone gives nothing", {{"QUELM", 3, 0, 1, 0, 0}}, {}, {3}, false},
      {"registration right, user name in lower case",
       {{"quelm", 2, 1, 0, 0, 1}, {"OUTRO", 4, 1, 0, 1, 1}},
       {2},
       {2, 4},
       true},
      {"two setups of the user add up",
       {{"QUELM", 1, 1, 0, 0, 1}, {"Quelm", 10, 0, 0, 1, 1}},
       {1, 10},
       {10},
       true},
      {"client 1 and supplier 0: the lowest decides",
       {{"QUELM", 1, 1, 0, 0, 1}, {"QUELM", 3, 1, 0, 0, 0}},
       {1, 3},
       {1, 3},
       false},
      {"a role held without a setup row does not decide", {{"QUELM", 1, 1, 0, 0, 0}}, {1}, {4}, std::nullopt},
      {"an entity without roles", {{"QUELM", 1, 1, 0, 0, 1}}, {1}, {}, std::nullopt},
      {"null right sorts after a set one", {{"QUELM", 1, -1, -1, -1, -1}, {"QUELM", 3, 1, 0, 0, 1}}, {3}, {1, 3},
       true},
      {"null right alone denies", {{"QUELM", 1, 1, 0, 0, -1}}, {1}, {1}, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("DELETE FROM QUELM_VEN.ITEM_SETUP_ENTIDADE");
    Exec("DELETE FROM QUELM_VEN.SETUP_ENTIDADE");
    Setups(c.itens);

    PermissoesTipos = {IdTipo(5)};  // left over from an earlier entity: dropped
    db::TQuery qrySetupEntidade;
    qrySetupEntidade.SetDatabaseName("Data_Base");
    CarregaPermissoesTipos(qrySetupEntidade);
    EXPECT_EQ(PermissoesTipos, Ids(c.mantem));
    EXPECT_EQ(PermiteAlterarCpfCnpj(c.papeisEntidade), c.alteraCpfCnpj);
  }
}

TEST_F(Entidade, RoleChoiceNeedsTheRightAndForAnInactiveEntityTheRole) {
  const TPermissoesTipos permissoes = {21, 23};
  struct Caso {
    int idTipo;
    bool ativa, possui, esperado;
  };
  const Caso casos[] = {
      {21, true, false, true},   {21, true, true, true},    {21, false, true, true},
      {21, false, false, false}, {22, true, true, false},   {22, false, true, false},
      {23, false, false, false}, {23, true, false, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.idTipo << " ativa=" << c.ativa << " possui=" << c.possui);
    EXPECT_EQ(PodeManterTipoEntidade(permissoes, c.idTipo, c.ativa, c.possui), c.esperado);
  }
  EXPECT_FALSE(PodeManterTipoEntidade({}, 21, true, true));
}

TEST_F(Entidade, AgentMaintenanceNeedsTheEmployeeFlag) {
  struct Caso {
    const char* nome;
    const char* usuario;  // null: no employee row
    int flag;             // -1: null
    bool permite;
  };
  const Caso casos[] = {
      {"no employee row", nullptr, 0, false},
      {"another user's row", "OUTRO", 1, false},
      {"flag null", "QUELM", -1, false},
      {"flag 0", "QUELM", 0, false},
      {"flag 1", "QUELM", 1, true},
      {"any other value", "QUELM", 2, true},
      {"user name with blanks around it", "  QUELM ", 1, true},
  };
  const std::string aviso =
      "message warning \"Atenção\" \"Usuário sem Permissão para efetuar manutenção dos Agentes de Vendas! Verificar "
      "com o Administrador do Sistema as permissões no cadastro de Funcionário!\" [OK] -> OK\n";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("DELETE FROM QUELM_RH.FUNCIONARIO");
    if (c.usuario != nullptr)
      Exec("INSERT INTO QUELM_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, PERMITE_INCLUIR_AGENTE) VALUES (1, :U, :F)",
           {{"U", TFieldType::ftString, c.usuario}, {"F", TFieldType::ftFloat, N(c.flag)}});
    driver.Clear();
    EXPECT_EQ(Verifica_Permissao_Manutencao_Agente(), c.permite);
    EXPECT_EQ(driver.Transcript(), c.permite ? "" : aviso);
  }
}

}  // namespace
