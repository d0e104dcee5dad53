// The entity registry list on the host schema: role and active-state filter,
// search, sort, delete, the pre-registration command, the listing and the
// saved filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/db/dbtables.h"
#include "platform/print/quickrep.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"
#include "registry/U_Entidade.h"
#include "registry/U_Entidade2.h"
#include "registry/U_Entidade2_Detalhe.h"
#include "tests/framework/formulario_banco_fixture.h"
#include "tests/registry/registry_fixture.h"

namespace {

using db::TFieldType;

class Entidade2 : public RegistroTest {
 protected:
  void SetUp() override {
    RegistroTest::SetUp();
    Entidade(1, "ALFA CLIENTE", "ALFA", 1, {ctCliente});
    Entidade(2, "BETA FORNECEDOR", "XIS BETA", 1, {ctFornecedor});
    Entidade(3, "GAMA SEM PAPEL", "GAMA", 1, {});
    Entidade(4, "DELTA INATIVA", "DELTA", 0, {ctCliente});
    Entidade(5, "EPSILON CLIENTE FORNECEDOR", "EPSILON", 1, {ctCliente, ctFornecedor});
    Entidade(6, "ZETA CARNES", "O'BRIEN 100% CARNES", 1, {ctTerceiro});
  }
  void TearDown() override {
    lista.reset();
    RegistroTest::TearDown();
  }

  void Entidade(int id, const char* nome, const char* fantasia, int ativa, const std::vector<int>& papeis) {
    Exec("INSERT INTO QUELM_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, CPF_CNPJ, TIPO_ENTIDADE, "
         "ATIVA) VALUES (:I, :I, :N, :F, :D, 'J', :A)",
         {{"I", TFieldType::ftFloat, id},
          {"N", TFieldType::ftString, nome},
          {"F", TFieldType::ftString, fantasia},
          {"D", TFieldType::ftString, "0000000000000" + std::to_string(id)},
          {"A", TFieldType::ftFloat, ativa}});
    for (int papel : papeis)
      Exec("INSERT INTO QUELM_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, "
           "ID_TIPO_ENTIDADE) VALUES (QUELM_VEN.SQ_RELACIONAMENTO_ENTIDADE.NEXTVAL, :I, :T)",
           {{"I", TFieldType::ftFloat, id}, {"T", TFieldType::ftFloat, IdTipo(papel)}});
  }
  void Direitos(bool noDelete) {
    Exec(std::string("SELECT set_config('quelm.no_delete', '") + (noDelete ? "1" : "0") + "', false) X FROM DUAL");
  }
  void Abre() {
    lista.reset();
    lista.reset(ui::Create<TF_Entidade2>(ui::Application));
    F_Entidade2 = lista.get();
    lista->Show();
  }
  // The listed entity ids, in the list's order.
  std::vector<int> Ids() {
    std::vector<int> out;
    db::TQuery* q = lista->qryEntidades;
    for (int r = 1; r <= q->RecordCount(); ++r)
      q->ReadRecord(r, [&] { out.push_back(static_cast<int>(q->FieldByName("ID_ENTIDADE")->AsInteger())); });
    return out;
  }
  std::vector<int> Ordenados() {
    std::vector<int> v = Ids();
    std::sort(v.begin(), v.end());
    return v;
  }
  bool Existe(int id) {
    return !Exec("SELECT 1 FROM QUELM_VEN.ENTIDADE WHERE ID_ENTIDADE = :I", {{"I", TFieldType::ftFloat, id}})
                .rows.empty();
  }
  // The listed entity `id`, named `nome`, deleted as a clerk would (yes to
  // the question): the list says it is related to other information, and it
  // stays.
  void ExclusaoRecusada(int id, const std::string& nome) {
    driver.Clear();
    Posiciona(id);
    driver.Answer(ui::mrYes);
    ui::user::Click(lista->B_Exclui);
    ASSERT_EQ(driver.Shown().size(), 2u);
    EXPECT_EQ(driver.Shown()[1].Str(), "message error \"Mensagem\" \"A entidade \\\"" + nome +
                                           "\\\" não pode ser excluída porque está relacionada a outras "
                                           "informações no sistema.\" [OK] -> OK");
    EXPECT_TRUE(Existe(id));
  }
  void Posiciona(int id) { ASSERT_TRUE(lista->qryEntidades->Locate("ID_ENTIDADE", id)); }
  void Pesquisa(const char* coluna, const char* operador, const std::string& valor, ui::TRadioButton* caixa) {
    ui::user::Select(lista->ComboBox1, coluna);
    ui::user::Select(lista->ComboBox2, operador);
    ui::user::SetText(lista->Word_Search, valor);
    ui::user::Click(caixa);
    ui::user::Keys(lista->Word_Search, "Enter");  // Pesquisar1
  }

  std::unique_ptr<TF_Entidade2> lista;
};

TEST_F(Entidade2, RoleAndActiveStateFilter) {
  Abre();
  EXPECT_EQ(lista->Caption(), "Entidade");
  EXPECT_TRUE(lista->ckTodas->Checked());
  EXPECT_EQ(Ordenados(), (std::vector<int>{1, 2, 3, 5, 6}));

  struct Caso {
    std::vector<ui::TCheckBox*> caixas;
    int ativas;  // item of cxRGAtivas
    std::vector<int> esperado;
  };
  const std::vector<Caso> casos = {
      {{lista->CheckBox2}, 0, {1, 3, 5}},                     // clients and entities without a role
      {{lista->CheckBox3}, 0, {2, 3, 5}},                     // suppliers
      {{lista->CheckBox2, lista->CheckBox3}, 0, {1, 2, 3, 5}},
      {{lista->CheckBox6}, 0, {3}},                           // no representative
      {{lista->cbxTerceiro}, 0, {3, 6}},
      {{lista->CheckBox2}, 1, {4}},                           // inactive clients
      {{}, 1, {4}},
      {{}, 0, {1, 2, 3, 5, 6}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::PrintToString(c.esperado));
    ui::user::Check(lista->ckTodas);  // back to every role
    ui::user::Select(lista->cxRGAtivas, c.ativas);
    for (ui::TCheckBox* caixa : c.caixas) ui::user::Check(caixa);
    EXPECT_EQ(lista->ckTodas->Checked(), c.caixas.empty());
    EXPECT_EQ(Ordenados(), c.esperado);
  }

  // Unchecking the last role box checks "Todas" again; checking "Todas"
  // unchecks the role boxes.
  ui::user::Select(lista->cxRGAtivas, 0);
  ui::user::Check(lista->CheckBox2);
  ui::user::Check(lista->CheckBox2, false);
  EXPECT_TRUE(lista->ckTodas->Checked());
  EXPECT_EQ(Ordenados(), (std::vector<int>{1, 2, 3, 5, 6}));
  ui::user::Check(lista->CheckBox3);
  ui::user::Check(lista->ckTodas);
  EXPECT_FALSE(lista->CheckBox3->Checked());
  EXPECT_EQ(Ordenados(), (std::vector<int>{1, 2, 3, 5, 6}));
}

TEST_F(Entidade2, BoxesOfSwitchedOffRolesAreHiddenAndTheOthersPacked) {
  Exec("UPDATE QUELM_VEN.TIPO_ENTIDADE SET ATIVADO = 0 WHERE CODIGO_TIPO_ENTIDADE IN (6, 9)");
  Abre();
  EXPECT_FALSE(lista->CheckBox1->Visible());  // Assessor Pecuário
  EXPECT_FALSE(lista->CheckBox8->Visible());  // Cooperado
  const std::vector<ui::TCheckBox*> visiveis = {lista->CheckBox2, lista->CheckBox3, lista->CheckBox4,
                                                lista->CheckBox5, lista->CheckBox6, lista->CheckBox7,
                                                lista->cbxTerceiro};
  int x = visiveis.front()->Left();
  for (ui::TCheckBox* c : visiveis) {
    SCOPED_TRACE(c->Name());
    EXPECT_TRUE(c->Visible());
    EXPECT_EQ(c->Left(), x);
    x += c->Width();
  }
}

TEST_F(Entidade2, SearchByOneColumnWithTheValueBound) {
  Abre();
  struct Caso {
    const char* coluna;
    const char* operador;
    const char* valor;
    int caixa;  // 0 upper, 1 lower, 2 as typed
    std::vector<int> esperado;
  };
  const std::vector<Caso> casos = {
      {"nome", "Contendo", "cliente", 0, {1, 5}},
      {"nome", "Iniciado", "beta", 0, {2}},
      {"nome", "Finalizado", "PAPEL", 2, {3}},
      {"nome", "Contendo", "alfa", 2, {}},           // stored in upper case
      {"nome", "Contendo", "GAMA", 1, {}},           // searched in lower case
      {"fantasia", "Contendo", "O'BRIEN 100%", 2, {6}},  // a quote and a % are data
      {"codigo_entidade", "=", "5", 0, {5}},
      {"codigo_entidade", ">", "3", 0, {5, 6}},
      {"codigo_entidade", "<>", "1", 0, {2, 3, 5, 6}},
      {"nome", "Contendo", "", 0, {1, 2, 3, 5, 6}},  // no condition
  };
  ui::TRadioButton* caixas[] = {lista->RadioMaiuscula, lista->RadioMinuscula, lista->RadioIdentico};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.coluna) + " " + c.operador + " " + c.valor);
    Pesquisa(c.coluna, c.operador, c.valor, caixas[c.caixa]);
    EXPECT_EQ(Ordenados(), c.esperado);
    EXPECT_EQ(lista->qryEntidades->SQL().Text().find("BRIEN"), std::string::npos);
  }
  EXPECT_EQ(errors, std::vector<std::string>{});

  // The search keeps the role filter.
  ui::user::Check(lista->CheckBox2);
  Pesquisa("nome", "Contendo", "e", lista->RadioMaiuscula);
  EXPECT_EQ(Ordenados(), (std::vector<int>{1, 3, 5}));
}

// A name stored with its accents apart from their letters (as pasted from a
// system that sends them so) is found by the name as typed, and a name
// stored composed by one typed with its accents apart: both sides are
// compared composed. An accent is part of its letter: "JOSE" finds neither.
TEST_F(Entidade2, ANameIsFoundWhateverFormItsAccentsTake) {
  const char* const separado = "JOSE\u0301 DA CONCEIC\u0327A\u0303O LTDA";
  Entidade(1901, separado, "CONCEICAO", 1, {});
  Entidade(1902, "JOSÉ DA CONCEIÇÃO ME", "CONCEICAO ME", 1, {ctCliente});
  Entidade(1903, "JOSE CARLOS PEREIRA", "PEREIRA", 1, {ctCliente});
  Abre();
  struct Caso {
    const char* operador;
    const char* valor;
    int caixa;  // 0 upper, 2 as typed
    std::vector<int> esperado;
  };
  const Caso casos[] = {
      {"Contendo", "JOSÉ", 0, {1901, 1902}},
      {"Contendo", "CONCEIÇÃO", 0, {1901, 1902}},
      {"Contendo", "JOSE\u0301", 2, {1901, 1902}},
      {"Contendo", "CONCEIC\u0327A\u0303O", 2, {1901, 1902}},
      {"Iniciado", "JOSÉ", 0, {1901, 1902}},
      {"Iniciado", "jose\u0301 da conceic\u0327", 0, {1901, 1902}},  // upper-cased, then composed
      {"Iniciado", "JOSE", 0, {1903}},
      {"Contendo", "JOSE", 2, {1903}},
      {"=", "JOSÉ DA CONCEIÇÃO LTDA", 0, {1901}},
      {"=", "JOSE\u0301 DA CONCEIC\u0327A\u0303O ME", 2, {1902}},
  };
  ui::TRadioButton* caixas[] = {lista->RadioMaiuscula, lista->RadioMinuscula, lista->RadioIdentico};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.operador) + " " + c.valor);
    Pesquisa("nome", c.operador, c.valor, caixas[c.caixa]);
    EXPECT_EQ(Ordenados(), c.esperado);
  }
  // Listed as stored.
  Pesquisa("nome", "Contendo", "", lista->RadioMaiuscula);
  ASSERT_TRUE(lista->qryEntidades->Locate("ID_ENTIDADE", 1901));
  EXPECT_EQ(lista->qryEntidades->FieldByName("NOME")->AsString(), separado);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// "Iniciado" finds a name whose stored bytes differ from its composed form
// before or inside the word (a mark no letter takes, before the name or
// between its letters; a sign that composes to a letter; accents apart),
// in the list's order and sorted by the name's title, which then gives them
// in the order of their stored bytes.
TEST_F(Entidade2, AStartSearchFindsANameHoweverItsFirstLettersAreStored) {
  Entidade(1911, "J\u0332OSE ALVES", "ALVES", 1, {ctCliente});
  Entidade(1912, "\u0301JOSE BRAGA", "BRAGA", 1, {});
  Entidade(1913, "\u212AARINA COSTA", "COSTA", 1, {ctFornecedor});
  Entidade(1914, "KARINA DIAS", "DIAS", 1, {ctCliente});
  Entidade(1915, "JOSE\u0301 ELIAS", "ELIAS", 1, {ctCliente});
  Entidade(1916, "JOSEFA FARIA", "FARIA", 1, {ctCliente});
  Abre();
  struct Caso {
    const char* valor;
    std::vector<int> porNome;  // sorted by the name's title
  };
  const Caso casos[] = {
      {"JOSE", {1916, 1911, 1912}},
      {"JOSÉ", {1915}},
      {"KAR", {1914, 1913}},
      {"JO_E", {1916, 1911, 1912}},  // "_" and "%" keep their meaning
      {"J%ALVES", {1911}},
      {"\u212AARINA", {1914, 1913}},  // typed as stored: composed too
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    Pesquisa("nome", "Iniciado", c.valor, lista->RadioIdentico);
    std::vector<int> ordenados = c.porNome;
    std::sort(ordenados.begin(), ordenados.end());
    EXPECT_EQ(Ordenados(), ordenados);
    ui::user::TitleClick(lista->ListaEntidades, 1);  // "Razão Social"
    EXPECT_EQ(Ids(), c.porNome);
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A text for a numeric column is told to the user (the server never
// answers ORA-01722, nor finds nothing without a word), the focus goes back
// to the search field and the list stays as it was; a number, or a part of
// one with a text operator, searches.
TEST_F(Entidade2, ATextForANumericColumnIsToldNotSentToTheServer) {
  Abre();
  Pesquisa("nome", "Contendo", "cliente", lista->RadioMaiuscula);
  ASSERT_EQ(Ordenados(), (std::vector<int>{1, 5}));
  const std::string sql = lista->qryEntidades->SQL().Text();
  struct Caso {
    const char* operador;
    const char* valor;
    const char* mensagem;  // "": it searches
    std::vector<int> achados;
  };
  const Caso casos[] = {
      {">", "abc", "A coluna CODIGO_ENTIDADE aceita apenas números: \"abc\" não é um número. Informe um número "
                   "para pesquisar.", {}},
      {"=", " 5x ", "A coluna CODIGO_ENTIDADE aceita apenas números: \"5x\" não é um número. Informe um número "
                    "para pesquisar.", {}},
      {"<>", "1-2", "A coluna CODIGO_ENTIDADE aceita apenas números: \"1-2\" não é um número. Informe um número "
                    "para pesquisar.", {}},
      {"Contendo", "abc", "A coluna CODIGO_ENTIDADE aceita apenas números: \"abc\" não é um número. Informe um "
                          "número para pesquisar.", {}},
      {"Iniciado", "1.", "A coluna CODIGO_ENTIDADE aceita apenas números: \"1.\" não é um número. Informe um "
                         "número para pesquisar.", {}},
      {">=", "5", "", {5, 6}},
      {"Contendo", "5", "", {5}},
      {"Finalizado", "%", "", {1, 2, 3, 5, 6}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.operador) + " '" + c.valor + "'");
    driver.Clear();
    Pesquisa("codigo_entidade", c.operador, c.valor, lista->RadioMaiuscula);
    if (*c.mensagem != 0) {
      EXPECT_EQ(driver.Messages(), std::vector<std::string>{c.mensagem});
      EXPECT_EQ(lista->ActiveControl(), lista->Word_Search);
      EXPECT_EQ(lista->qryEntidades->SQL().Text(), sql);
      EXPECT_EQ(Ordenados(), (std::vector<int>{1, 5}));
    } else {
      EXPECT_EQ(driver.Messages(), std::vector<std::string>{});
      EXPECT_EQ(Ordenados(), c.achados);
    }
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A backslash typed in a search is data, as in Oracle: at the end of the
// value ("Finalizado" puts nothing after it) and before a "%", which keeps
// its meaning; a date column's search needs a date and a comparison, told
// in the form's own words otherwise (the server would answer a "Contendo"
// with ORA-00932), and finds by a date that is.
TEST_F(Entidade2, ABackslashIsDataAndAMistypedDateIsToldNotSentToTheServer) {
  Exec("UPDATE QUELM_VEN.ENTIDADE SET FANTASIA = 'CASA BOA\\' WHERE ID_ENTIDADE = 3");
  Exec("UPDATE QUELM_VEN.ENTIDADE SET FANTASIA = 'XIS \\% BETA' WHERE ID_ENTIDADE = 2");
  Exec("UPDATE QUELM_VEN.ENTIDADE SET DATA_VALIDADE = TO_DATE('31/12/2020', 'DD/MM/YYYY') WHERE ID_ENTIDADE = 5");
  Abre();
  struct Caso {
    const char* coluna;
    const char* operador;
    const char* valor;
    std::vector<int> achados;
    const char* mensagem;  // "": it searches
  };
  const Caso casos[] = {
      {"fantasia", "Finalizado", "BOA\\", {3}, ""},
      {"fantasia", "Contendo", "BOA\\", {3}, ""},
      {"fantasia", "Contendo", "\\%", {2, 3}, ""},  // a backslash, then anything; not 6's "100%"
      {"fantasia", "Contendo", "100%", {6}, ""},
      {"data_validade", "=", "31/12/2020", {5}, ""},
      {"data_validade", ">", "01/01/2021", {}, ""},
      {"data_validade", "=", "31/02/2020", {},
       "A coluna DATA_VALIDADE aceita apenas datas: \"31/02/2020\" não é uma data. Informe uma data (dd/mm/aaaa) "
       "para pesquisar."},
      {"data_validade", "<=", " abc ", {},
       "A coluna DATA_VALIDADE aceita apenas datas: \"abc\" não é uma data. Informe uma data (dd/mm/aaaa) para "
       "pesquisar."},
      {"data_validade", "Contendo", "2020", {},
       "A coluna DATA_VALIDADE aceita apenas datas: pesquise-a com =, <, <=, >, >= ou <> e uma data (dd/mm/aaaa)."},
      {"data_validade", "Iniciado", "31/12/2020", {},
       "A coluna DATA_VALIDADE aceita apenas datas: pesquise-a com =, <, <=, >, >= ou <> e uma data (dd/mm/aaaa)."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.coluna) + " " + c.operador + " '" + c.valor + "'");
    Pesquisa("nome", "Contendo", "", lista->RadioMaiuscula);
    const std::vector<int> antes = Ordenados();
    driver.Clear();
    Pesquisa(c.coluna, c.operador, c.valor, lista->RadioIdentico);
    if (*c.mensagem != 0) {
      EXPECT_EQ(driver.Messages(), std::vector<std::string>{c.mensagem});
      EXPECT_EQ(lista->ActiveControl(), lista->Word_Search);
      EXPECT_EQ(Ordenados(), antes);
    } else {
      EXPECT_EQ(driver.Messages(), std::vector<std::string>{});
      EXPECT_EQ(Ordenados(), c.achados);
    }
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(Entidade2, TitleClickSortKeepsTheSearchAndASearchDropsTheSort) {
  Abre();
  ui::user::TitleClick(lista->ListaEntidades, 1);  // "Razão Social"
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 5, 3, 6}));
  Pesquisa("nome", "Contendo", "a", lista->RadioMaiuscula);
  EXPECT_EQ(lista->qryEntidades->SQL().Text().find("ORDER BY \""), std::string::npos);
  EXPECT_EQ(Ordenados(), (std::vector<int>{1, 2, 3, 6}));
  ui::user::TitleClick(lista->ListaEntidades, 2);  // "Nome Fantasia"
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 6, 2}));
  const std::string sql = lista->qryEntidades->SQL().Text();
  EXPECT_NE(sql.find("AND QUELM_COMPAT.COMPOSED_INLINE(nome) LIKE :VALOR_PESQUISA"), std::string::npos) << sql;
  EXPECT_NE(sql.find("ORDER BY \"FANTASIA\""), std::string::npos) << sql;
  ui::user::TitleClick(lista->ListaEntidades, 0);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 6}));
}

// Sorted by the name's title, a name search whose names the name's order
// meets within its first 5,000 names (one in a hundred of them) walks that
// order (FIRST_ROWS); a rare word, one no name holds and one whose names all
// come after those 5,000 are planned for all their rows (ALL_ROWS). Either
// plan gives the same rows in the same order, the order of the stored names
// and then of the entities, names stored with their accents apart or on
// their letters alike.
TEST_F(Entidade2, SortedByTheNameASearchGivesTheSameRowsWhicheverPlanItTakes) {
  Exec("INSERT INTO QUELM_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE, ATIVA) "
       "SELECT 10000 + G, 10000 + G, 'ANTONIO ' || LPAD(TO_CHAR(MOD(G * 7, 5200)), 4, '0') || ' DA SILVA', "
       "LPAD(TO_CHAR(10000 + G), 14, '0'), 'F', 1 FROM GENERATE_SERIES(1, 5200) G");
  // After them, the carriers: one in three named with "JOSÉ" composed, one
  // with its accent apart, one without it; one in nine inactive.
  Exec("INSERT INTO QUELM_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE, ATIVA) "
       "SELECT 20000 + G, 20000 + G, 'TRANSPORTES ' || CASE MOD(G, 3) WHEN 0 THEN 'JOSE\u0301' WHEN 1 THEN 'JOSÉ' "
       "ELSE 'JOSE' END || ' ' || TO_CHAR(MOD(G, 7)), LPAD(TO_CHAR(20000 + G), 14, '0'), 'J', "
       "CASE WHEN MOD(G, 9) = 0 THEN 0 ELSE 1 END FROM GENERATE_SERIES(1, 90) G");
  Entidade(1901, "JOSE\u0301 DA CONCEIC\u0327A\u0303O LTDA", "CONCEICAO", 1, {});
  Entidade(1902, "JOSÉ DA CONCEIÇÃO ME", "CONCEICAO ME", 1, {ctCliente});
  Entidade(1903, "ANTONIO DA CONCEIÇÃO", "CONCEICAO", 1, {ctFornecedor});
  Abre();
  db::TQuery* q = lista->qryEntidades;
  // The rows the search gives, by the stored name and then the entity.
  auto porNome = [&] {
    std::vector<std::pair<std::string, int>> linhas;
    for (int r = 1; r <= q->RecordCount(); ++r)
      q->ReadRecord(r, [&] {
        linhas.emplace_back(q->FieldByName("NOME")->AsString(),
                            static_cast<int>(q->FieldByName("ID_ENTIDADE")->AsInteger()));
      });
    std::sort(linhas.begin(), linhas.end());
    std::vector<int> ids;
    for (const auto& l : linhas) ids.push_back(l.second);
    return ids;
  };
  struct Caso {
    const char* operador;
    const char* valor;
    const char* dica;  // the plan the sorted search takes
    size_t linhas;
  };
  const Caso casos[] = {
      {"Contendo", "SILVA", "/*+ FIRST_ROWS */", 5200},   {"Contendo", "TRANSPORTES", "/*+ ALL_ROWS */", 80},
      {"Contendo", "JOSÉ", "/*+ ALL_ROWS */", 52},        {"Contendo", "CONCEIÇÃO", "/*+ ALL_ROWS */", 3},
      {"Contendo", "XPTO", "/*+ ALL_ROWS */", 0},         {"Iniciado", "TRANSPORTES", "/*+ FIRST_ROWS */", 80},
      {"Finalizado", "DA SILVA", "/*+ FIRST_ROWS */", 5200}, {"Iniciado", "JOSÉ", "/*+ ALL_ROWS */", 2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.operador) + " " + c.valor);
    Pesquisa("nome", c.operador, c.valor, lista->RadioMaiuscula);
    const std::vector<int> esperado = porNome();
    EXPECT_EQ(esperado.size(), c.linhas);
    EXPECT_NE(q->SQL()[0].find("/*+ FIRST_ROWS */"), std::string::npos);  // the list's own order
    ui::user::TitleClick(lista->ListaEntidades, 1);  // "Razão Social"
    EXPECT_NE(q->SQL()[0].find(c.dica), std::string::npos) << q->SQL()[0];
    EXPECT_EQ(Ids(), esperado);
    // The other plan, by the same text.
    const bool primeiras = q->SQL()[0].find("FIRST_ROWS") != std::string::npos;
    q->Close();
    q->SQL().SetStrings(0, rtl::StringReplace(q->SQL()[0], primeiras ? "FIRST_ROWS" : "ALL_ROWS",
                                              primeiras ? "ALL_ROWS" : "FIRST_ROWS", 0));
    q->Open();
    EXPECT_EQ(Ids(), esperado);
    // By another title it keeps its first rows' plan.
    ui::user::TitleClick(lista->ListaEntidades, 2);  // "Nome Fantasia"
    EXPECT_NE(q->SQL()[0].find("/*+ FIRST_ROWS */"), std::string::npos);
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A search runs the list's statement once, whether the rows of the last
// search of the same column and operator fitted the grid's first batch or
// not, with "=" as with "Contendo"; each gives all its rows. The server
// counts a scan of the entity table per run.
TEST_F(Entidade2, EachSearchRunsTheListsStatementOnce) {
  Exec(
      "INSERT INTO QUELM_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE, ATIVA, CIDADE) "
      "SELECT 100 + G, 100 + G, 'JOSE DA SILVA ' || G, LPAD(TO_CHAR(100 + G), 14, '0'), 'F', 1, 'BAURU' "
      "FROM GENERATE_SERIES(1, 250) G");
  Exec("UPDATE QUELM_VEN.ENTIDADE SET CIDADE = 'MARILIA' WHERE ID_ENTIDADE IN (1, 2)");
  std::unique_ptr<db::Session> outra = db::OpenSession(params_);
  auto varreduras = [&] {
    Exec("SELECT PG_STAT_FORCE_NEXT_FLUSH() FROM DUAL");
    return outra
        ->Execute("SELECT SEQ_SCAN + COALESCE(IDX_SCAN, 0) FROM PG_STAT_USER_TABLES "
                  "WHERE SCHEMANAME = 'quelm_ven' AND RELNAME = 'entidade'",
                  {})
        .rows.at(0)
        .at(0)
        .AsInteger();
  };
  Abre();
  lista->qryEntidades->Last();  // its cursor closed, so that what counts comes in by the first search
  ASSERT_GT(lista->qryEntidades->FetchRows, 0);
  ASSERT_LT(lista->qryEntidades->FetchRows, 250);  // the grid's batch is smaller than the big search
  struct Caso {
    const char* coluna;
    const char* operador;
    const char* valor;
    int linhas;
  };
  const Caso casos[] = {
      {"nome", "Contendo", "ALFA", 1},    {"nome", "Contendo", "SILVA", 250}, {"nome", "Contendo", "SILVA 7", 11},
      {"nome", "Contendo", "SILVA", 250}, {"nome", "Contendo", "ZETA", 1},    {"nome", "Contendo", "A", 254},
      {"cidade", "=", "MARILIA", 2},      {"cidade", "=", "BAURU", 250},      {"cidade", "=", "MARILIA", 2},
      {"cidade", "=", "MARILIA", 2},      {"cidade", "=", "BAURU", 250},      {"cidade", "=", "LINS", 0},
      {"codigo_entidade", "=", "5", 1},   {"codigo_entidade", "=", "5", 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.coluna) + " " + c.operador + " " + c.valor);
    const int64_t antes = varreduras();
    Pesquisa(c.coluna, c.operador, c.valor, lista->RadioMaiuscula);
    int linhas = 0;
    db::TQuery* q = lista->qryEntidades;
    for (q->First(); !q->Eof(); q->Next()) ++linhas;
    EXPECT_EQ(linhas, c.linhas);
    EXPECT_EQ(varreduras() - antes, 1);
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(Entidade2, PreRegistrationsOnlyForUsersWithTheRight) {
  const std::string usuario = rtl::VarToStr(Exec("SELECT USER FROM DUAL").rows.at(0).at(0));
  rtl::TComponent* aberta = nullptr;
  int aberturas = 0;
  AbreConsultaPreCadastroEntidade = [&](rtl::TComponent* owner) {
    aberta = owner;
    ++aberturas;
  };
  for (int permite : {1, 0, -1}) {
    SCOPED_TRACE(permite);
    Exec("DELETE FROM QUELM_RH.FUNCIONARIO");
    if (permite >= 0)
      Exec("INSERT INTO QUELM_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, PERMITE_EFETIVAR_PRE_CAD_ENTID) "
           "VALUES (1, :U, :P)",
           {{"U", TFieldType::ftString, usuario}, {"P", TFieldType::ftFloat, permite}});
    Abre();
    EXPECT_EQ(lista->B_PreCadastro->Visible(), permite == 1);
    EXPECT_EQ(lista->B_PreCadastro->Enabled(), permite == 1);
    EXPECT_EQ(lista->ToolButton2->Visible(), permite == 1);
    aberturas = 0;
    ui::user::Click(lista->PrCadastros1);
    EXPECT_EQ(aberturas, permite == 1 ? 1 : 0);
    if (permite == 1) {
      EXPECT_EQ(aberta, lista.get());
      ui::user::Click(lista->B_PreCadastro);
      EXPECT_EQ(aberturas, 2);
      // The toolbar in its order, each control right after the previous one.
      const std::vector<ui::TControl*> ordem = {lista->B_Novo,  lista->B_Altera,    lista->B_Exclui,
                                                lista->ToolButton1, lista->B_PreCadastro, lista->ToolButton2,
                                                lista->B_Print, lista->ToolButton3, lista->B_Sair};
      for (size_t i = 1; i < ordem.size(); ++i)
        EXPECT_EQ(ordem[i]->Left(), ordem[i - 1]->Left() + ordem[i - 1]->Width()) << ordem[i]->Name();
    }
  }
  EXPECT_FALSE(lista->B_Filtro->Visible());
  EXPECT_FALSE(lista->B_Filtro->Enabled());
  AbreConsultaPreCadastroEntidade = nullptr;
}

TEST_F(Entidade2, DeleteAsksByNameAndCode) {
  Abre();
  Posiciona(3);
  driver.Answer(ui::mrNo);
  ui::user::Click(lista->B_Exclui);
  EXPECT_TRUE(Existe(3));
  driver.Answer(ui::mrYes);
  ui::user::Keys(lista->ListaEntidades, "Ctrl+Del");
  ASSERT_EQ(driver.Shown().size(), 2u);
  EXPECT_EQ(driver.Shown()[1].Str(),
            "message question \"Mensagem\" \"Deseja excluir a entidade \\\"GAMA SEM PAPEL\\\" (código 3)?\" "
            "[Yes,No] -> Yes");
  EXPECT_FALSE(Existe(3));
  EXPECT_EQ(Ordenados(), (std::vector<int>{1, 2, 5, 6}));
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(Entidade2, AnEntityOthersReferToStays) {
  Exec("INSERT INTO QUELM_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, SEQUENCIAL_SITUACAO_CLIENTE, "
       "TIPO_TROCA, ID_ESPECIE_COBRANCA) VALUES (1, 1, 'ALFA CLIENTE', 1, 'ND', 1)");
  Abre();
  ExclusaoRecusada(1, "ALFA CLIENTE");
  EXPECT_EQ(Ordenados(), (std::vector<int>{1, 2, 3, 5, 6}));
}

// A role, a phone or an e-mail keeps its entity too: the host's keys refuse
// the delete, and the list says why.
TEST_F(Entidade2, AnEntityWithRowsOfItsOwnStays) {
  Entidade(7, "ETA FONE", "ETA", 1, {});
  Entidade(8, "TETA EMAIL", "TETA", 1, {});
  Exec("INSERT INTO QUELM_VEN.TELEFONE_ENTIDADE (ID_TELEFONE_ENTIDADE, ID_ENTIDADE, TIPO_TELEFONE, DDI, DDD, "
       "NUMERO_TELEFONE) VALUES (70, 7, 'CO', 55, 19, 32321100)");
  Exec("INSERT INTO QUELM_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
       "VALUES (80, 8, 'CO', 'teta@teste.com.br')");
  struct Caso {
    int id;
    const char* nome;
  };
  const Caso casos[] = {{1, "ALFA CLIENTE"}, {7, "ETA FONE"}, {8, "TETA EMAIL"}};  // a role, a phone, an e-mail
  Abre();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ExclusaoRecusada(c.id, c.nome);
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A server whose messages are in another language: the delete of an entity
// that others refer to is told in the list's words and deletes nothing, and
// a column a DBA renamed under the list is told by its name.
TEST_F(Entidade2, DeleteAndColumnErrorsAreToldWhateverTheServersLanguage) {
  Exec(
      "INSERT INTO QUELM_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, SEQUENCIAL_SITUACAO_CLIENTE, "
      "TIPO_TROCA, ID_ESPECIE_COBRANCA) VALUES (1, 1, 'ALFA CLIENTE', 1, 'ND', 1)");
  struct Idioma {
    const char* nome;
    const char* locale;
  };
  const Idioma idiomas[] = {{"German", "de_DE.UTF-8"}, {"Spanish", "es_ES.UTF-8"}};
  std::unique_ptr<db::Session> sessao;
  // The list's database goes back to the fixture's session before this one goes.
  struct Volta {
    std::function<void()> volta;
    ~Volta() { volta(); }
  } volta{[this] {
    lista.reset();
    database_.SetHandle(session_.get());
  }};
  for (const Idioma& idioma : idiomas) {
    SCOPED_TRACE(idioma.nome);
    test_hostdb::ServerLanguage(params_, idioma.locale);
    lista.reset();
    std::unique_ptr<db::Session> nova = db::OpenSession(params_);
    database_.SetHandle(nova.get());  // before the last one goes
    sessao = std::move(nova);
    errors.clear();
    Abre();
    ExclusaoRecusada(1, "ALFA CLIENTE");
    EXPECT_EQ(Ordenados(), (std::vector<int>{1, 2, 3, 5, 6}));
    EXPECT_EQ(errors, std::vector<std::string>{});

    lista.reset();
    test_hostdb::ExecuteAsOwner(params_, "ALTER TABLE quelm_ven.entidade RENAME COLUMN fantasia TO fantasia_antiga");
    errors.clear();
    Abre();
    test_hostdb::ExecuteAsOwner(params_, "ALTER TABLE quelm_ven.entidade RENAME COLUMN fantasia_antiga TO fantasia");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("FANTASIA\": invalid identifier"), std::string::npos) << errors[0];
  }
}

TEST_F(Entidade2, OtherDeleteErrorsShowTheirOwnMessage) {
  SessaoFalhas sessao(*session_);
  database_.SetHandle(&sessao);
  Abre();
  Posiciona(2);
  sessao.Arma(TPontoFalha::Comando, "delete from QUELM_VEN.ENTIDADE");
  driver.Answer(ui::mrYes);
  ui::user::Click(lista->B_Exclui);
  const std::vector<std::string> mensagens = driver.Messages();
  ASSERT_EQ(mensagens.size(), 2u);
  EXPECT_NE(mensagens[1].find("ORA-03113"), std::string::npos) << mensagens[1];
  EXPECT_EQ(driver.Shown()[1].Caption, "Mensagem");
  lista.reset();
  database_.SetHandle(session_.get());
  EXPECT_TRUE(Existe(2));
}

// The delete right is the list's, whatever enabled the button.
TEST_F(Entidade2, DeleteRespectsTheDeleteRight) {
  Direitos(true);
  Abre();
  EXPECT_FALSE(lista->B_Exclui->Enabled());
  Posiciona(3);
  EXPECT_FALSE(ui::user::Click(lista->B_Exclui));
  EXPECT_THROW(lista->B_Exclui->Click(), rtl::EAbort);  // reached from code
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Você não tem permissão para excluir registros nesta tela."});
  EXPECT_TRUE(Existe(3));

  // The right withdrawn while the list is open.
  driver.Clear();
  Direitos(false);
  Abre();
  ASSERT_TRUE(lista->B_Exclui->Enabled());
  Posiciona(3);
  Direitos(true);
  ui::user::Click(lista->B_Exclui);
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Você não tem permissão para excluir registros nesta tela."});
  EXPECT_TRUE(Existe(3));
  EXPECT_FALSE(lista->B_Exclui->Enabled());
}

TEST_F(Entidade2, NewAndChangeOpenTheDetailForm) {
  Exec("INSERT INTO QUELM.CONFIG_QUELM (CODIGO_PAIS_EMPRESA, UTILIZA_WEBSERVICE_CEP, UTILIZA_TELEMARKETING, "
       "OBRIGATORIEDADE_TELEFONE, VALIDAR_CNPJ_CPF, UTILIZA_CONTROLE_CNPJ_TEMP) VALUES (55, 0, 0, 0, 0, 0)");
  Abre();
  driver.OnModal<TF_Entidade2_Detalhe>([this](TF_Entidade2_Detalhe& f) {
    EXPECT_EQ(f.situacao, "N");
    EXPECT_EQ(f.Owner(), lista.get());
    EXPECT_EQ(F_Entidade2_Detalhe, &f);
    EXPECT_EQ(f.qryEntidade->State(), db::dsInsert);
    ui::user::Click(f.B_Sair);
  });
  driver.Answer(ui::mrNo);  // "Deseja gravar os dados?"
  ui::user::Keys(lista->ListaEntidades, "Ins");
  EXPECT_EQ(F_Entidade2_Detalhe, nullptr);
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM QUELM_VEN.ENTIDADE").rows.at(0).at(0).AsInteger(), 6);

  // A change opens the current row and comes back to it.
  Posiciona(5);
  for (int vez = 0; vez < 2; ++vez) {
    driver.OnModal<TF_Entidade2_Detalhe>([this](TF_Entidade2_Detalhe& f) {
      EXPECT_EQ(f.situacao, "A");
      EXPECT_EQ(f.qryEntidade->FieldByName("ID_ENTIDADE")->AsInteger(), 5);
      lista->qryEntidades->First();
      ui::user::Click(f.B_Sair);
    });
    if (vez == 0) ui::user::Click(lista->B_Altera);
    else ui::user::DblClickCell(lista->ListaEntidades, lista->qryEntidades->RecNo() - 1, 1);
    EXPECT_EQ(lista->qryEntidades->FieldByName("ID_ENTIDADE")->AsInteger(), 5);
  }
  EXPECT_EQ(errors, std::vector<std::string>{}) << driver.Transcript();
}

// The list read on after the clerk opens the entity at the grid's place
// and saves it with a longer name, with 2,500 entities more than the
// fixture's (the fantasy name empty for the last 1,250: the sort's NULL
// tail), in its default order and sorted by column titles, with and without
// other users' changes meanwhile: every entity there throughout comes once
// and in order, with no error.
TEST_F(Entidade2, TheListReadsOnAfterTheClerkSavesAnEntityInEveryOrderItHas) {
  Exec("INSERT INTO QUELM.CONFIG_QUELM (CODIGO_PAIS_EMPRESA, UTILIZA_WEBSERVICE_CEP, UTILIZA_TELEMARKETING, "
       "OBRIGATORIEDADE_TELEFONE, VALIDAR_CNPJ_CPF, UTILIZA_CONTROLE_CNPJ_TEMP) VALUES (55, 0, 0, 0, 0, 0)");
  Exec("INSERT INTO QUELM_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (1, 55, 'BRASIL')");
  Exec("INSERT INTO QUELM_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF) VALUES (10, 10, 'CAMPINAS', 'SP')");
  Exec("INSERT INTO QUELM_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO) "
       "VALUES ('13010-000', 'RUA DA CONCEICAO', 10, 'CENTRO')");
  struct Ordem {
    const char* nome;
    const char* coluna;  // the title clicked; "" for none
    int lugar;           // the grid's row at the save
  };
  const Ordem ordens[] = {
      {"the default order", "", 1500},
      {"Razão Social", "NOME", 1500},
      {"Nome Fantasia, the place among its values", "FANTASIA", 700},
      {"Nome Fantasia, the place in its empty tail", "FANTASIA", 1800},
      {"Entidade", "CODIGO_ENTIDADE", 1500},
  };
  struct Mudanca {
    const char* nome;
    std::vector<const char*> sql;  // another user's, after the clerk's save
  };
  const Mudanca mudancas[] = {
      {"nobody else", {}},
      {"another user renames 20 entities of the first rows past the place",
       {"UPDATE QUELM_VEN.ENTIDADE SET NOME = 'ZZ ' || NOME, FANTASIA = 'ZZ ' || FANTASIA "
        "WHERE ID_ENTIDADE BETWEEN 101 AND 120"}},
      {"another user adds 30 entities and removes 30",
       {"INSERT INTO QUELM_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, CPF_CNPJ, TIPO_ENTIDADE, ATIVA) "
        "SELECT 5000 + G, 5000 + G, 'NOVA ' || G, 'NOVA ' || G, LPAD(5000 + G, 14, '0'), 'J', 1 "
        "FROM GENERATE_SERIES(1, 30) G",
        "DELETE FROM QUELM_VEN.ENTIDADE WHERE ID_ENTIDADE BETWEEN 201 AND 230"}},
  };
  std::unique_ptr<db::Session> outro = db::OpenSession(params_);
  auto existentes = [&] {
    std::map<int, int> n;
    for (const auto& r : Exec("SELECT ID_ENTIDADE FROM QUELM_VEN.ENTIDADE WHERE ATIVA = 1").rows)
      ++n[static_cast<int>(r.at(0).AsInteger())];
    return n;
  };
  for (const Ordem& o : ordens)
    for (const Mudanca& m : mudancas) {
      SCOPED_TRACE(std::string(o.nome) + ": " + m.nome);
      Exec("DELETE FROM QUELM_VEN.ENTIDADE WHERE ID_ENTIDADE > 100");
      Exec("INSERT INTO QUELM_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, CPF_CNPJ, TIPO_ENTIDADE, "
           "RG_INSCRICAO, CEP, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, ATIVA, APROVACAO, DOCUMENTO_TEMPORARIO, ID_PAIS) "
           "SELECT 100 + G, 100 + G, 'ENTIDADE ' || LPAD(G, 5, '0'), CASE WHEN G <= 1250 THEN 'FANTASIA ' || "
           "LPAD(G, 5, '0') END, LPAD(100 + G, 14, '0'), 'J', 'ISENTO', '13010-000', 'RUA DA CONCEICAO', '100', "
           "'CENTRO', 'CAMPINAS', 'SP', 1, 'S', 0, 1 FROM GENERATE_SERIES(1, 2500) G");
      Abre();
      if (*o.coluna) {
        ui::TColumn* coluna = nullptr;
        for (int i = 0; i < lista->ListaEntidades->Columns().Count(); ++i)
          if (lista->ListaEntidades->Columns()[i]->FieldName() == o.coluna) coluna = lista->ListaEntidades->Columns()[i];
        ASSERT_NE(coluna, nullptr);
        lista->ListaEntidadesTitleClick(nullptr, coluna);
      }
      const std::map<int, int> antes = existentes();
      db::TQuery* q = lista->qryEntidades;
      std::vector<std::vector<rtl::Variant>> lidas;  // id and the sort value of each row read
      auto le = [&] {
        lidas.push_back({q->FieldByName("ID_ENTIDADE")->Value(), *o.coluna ? q->FieldByName(o.coluna)->Value()
                                                                            : q->FieldByName("ID_ENTIDADE")->Value()});
      };
      for (q->First(); !q->Eof() && q->RecNo() < o.lugar; q->Next()) le();
      ASSERT_EQ(q->RecNo(), o.lugar);
      const rtl::Variant salva = q->FieldByName("ID_ENTIDADE")->Value();
      driver.OnModal<TF_Entidade2_Detalhe>([&](TF_Entidade2_Detalhe& f) {
        ui::user::SetText(f.dbeRazaoSocial, f.qryEntidade->FieldByName("NOME")->AsString() + " LTDA");
        ui::user::Click(f.B_Grava);
        ui::user::Click(f.B_Sair);
      });
      ui::user::Click(lista->B_Altera);
      ASSERT_EQ(q->RecNo(), o.lugar) << driver.Transcript();
      EXPECT_EQ(Exec("SELECT NOME FROM QUELM_VEN.ENTIDADE WHERE ID_ENTIDADE = :I", {{"I", TFieldType::ftFloat, salva}})
                    .rows.at(0)
                    .at(0)
                    .AsString(),
                q->FieldByName("NOME")->AsString() + " LTDA");
      for (const char* sql : m.sql) outro->Execute(sql, {});
      std::string erro;
      try {
        for (; !q->Eof(); q->Next()) le();
      } catch (const std::exception& e) {
        erro = e.what();
      }
      EXPECT_EQ(erro, "");
      EXPECT_EQ(errors, std::vector<std::string>{}) << driver.Transcript();
      errors.clear();
      const std::map<int, int> depois = existentes();
      std::map<int, int> lido;
      for (const auto& l : lidas) ++lido[static_cast<int>(l[0].AsInteger())];
      std::set<int> todas;
      for (const auto* mapa : std::initializer_list<const std::map<int, int>*>{&antes, &depois, &lido})
        for (const auto& [id, n] : *mapa) todas.insert(id);
      std::string erros;
      for (int id : todas) {
        const int a = antes.count(id) ? antes.at(id) : 0, d = depois.count(id) ? depois.at(id) : 0;
        const int n = lido.count(id) ? lido.at(id) : 0;
        if (n < std::min(a, d) || n > std::max(a, d))
          erros += std::to_string(id) + ": read " + std::to_string(n) + ", there " + std::to_string(a) + " then " +
                   std::to_string(d) + "; ";
      }
      EXPECT_EQ(erros, "");
      // ascending, empty values last, as the values were read
      std::string foraDeOrdem;
      for (size_t i = 1; i < lidas.size() && foraDeOrdem.empty(); ++i) {
        const rtl::Variant &a = lidas[i - 1][1], &b = lidas[i][1];
        const bool ok = b.IsNull() || (!a.IsNull() && (a.IsNumeric() ? a.AsFloat() <= b.AsFloat()
                                                                       : a.AsString() <= b.AsString()));
        if (!ok) foraDeOrdem = "row " + std::to_string(i + 1);
      }
      EXPECT_EQ(foraDeOrdem, "");
    }
}

TEST_F(Entidade2, TheFilterIsSavedForTheUserAndRestored) {
  Abre();
  ui::user::Check(lista->CheckBox2);
  lista.reset();
  EXPECT_EQ(F_Entidade2, nullptr);
  Abre();
  EXPECT_TRUE(lista->CheckBox2->Checked());
  EXPECT_FALSE(lista->ckTodas->Checked());
  EXPECT_EQ(Ordenados(), (std::vector<int>{1, 3, 5}));
}

TEST_F(Entidade2, ListingOfTheGridsColumns) {
  const std::string pasta =
      (std::filesystem::temp_directory_path() / ("quelm-entidade2-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(pasta);
  prn::PrintSettings().PreviewFolder = pasta;
  std::string texto;
  prn::PrintSettings().Dialogs.ListingPreview = [&](prn::TQuickRep& r, const prn::TPreviewFiles&) {
    texto = r.ToText();
  };
  Abre();
  ui::user::Keys(lista->ListaEntidades, "Ctrl+P");
  prn::PrintSettings().Dialogs.ListingPreview = nullptr;
  prn::PrintSettings().PreviewFolder.clear();
  std::filesystem::remove_all(pasta);
  EXPECT_EQ(errors, std::vector<std::string>{});
  for (const char* t : {"Listagem Entidade", "Entidade", "Razão Social", "Nome Fantasia", "CPF / CNPJ",
                        "Inscrição Estadual", "EPSILON CLIENTE FORNECEDOR"})
    EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
}

}  // namespace
