// The criteria grid over a list query of T_PRODUTO with the marker lines, as
// a TF_EntryGrid5 list runs it: the dialog made with the list as owner, the
// last criteria copied in, Filtro, the criteria copied back when applied.
#include <gtest/gtest.h>

#include "framework/C_FiltroGlobal2.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/user.h"
#include "tests/framework/pesquisa_fixture.h"

namespace {

const std::vector<std::string> kLista = {
    "SELECT * FROM (SELECT CODIGO \"Código\", NOME \"Nome\", CADASTRO \"Cadastro\" FROM QUELM.T_PRODUTO "
    "WHERE ATIVO >= :ATIVO)",
    "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"Código\""};

struct Criterio {
  const char* conector;
  const char* campo;
  const char* operador;
  const char* valor1;
  const char* valor2;
};

class FiltroGlobal2 : public PesquisaTest {
 protected:
  void SetUp() override {
    PesquisaTest::SetUp();
    lista_ = ui::Create<ui::TForm>(ui::Application);
    tabela_ = ui::New<db::TQuery>(lista_, "MainTable");
    tabela_->SetDatabaseName("Data_Base");
    for (const std::string& l : kLista) tabela_->SQL().Add(l);
    tabela_->ParamByName("ATIVO")->SetAsFloat(0);
    tabela_->Open();
  }
  void TearDown() override {
    delete lista_;
    PesquisaTest::TearDown();
  }

  // The list's filter action with these criteria already in the grid; the
  // user presses OK (or, with `script`, does what it says).
  bool Filtra(const std::vector<Criterio>& criterios,
              std::function<void(TF_FiltroGlobal2&)> script = [](TF_FiltroGlobal2& f) { ui::user::Click(f.B_OK); }) {
    auto* dialogo = ui::Create<TF_FiltroGlobal2>(lista_);
    dialogo->Q_Criterio->Open();
    for (const Criterio& c : criterios) {
      dialogo->Q_Criterio->Append();
      dialogo->Q_Criterio->FieldByName("CONECTOR")->SetAsString(c.conector);
      dialogo->Q_Criterio->FieldByName("CAMPO")->SetAsString(c.campo);
      dialogo->Q_Criterio->FieldByName("OPERADOR")->SetAsString(c.operador);
      dialogo->Q_Criterio->FieldByName("VALOR1")->SetAsString(c.valor1);
      dialogo->Q_Criterio->FieldByName("VALOR2")->SetAsString(c.valor2);
      dialogo->Q_Criterio->Post();
    }
    driver.OnModal<TF_FiltroGlobal2>(script);
    bool ok = false;
    try {
      dialogo->Filtro(tabela_);
      ok = dialogo->OK;
    } catch (...) {
      dialogo->Release();
      throw;
    }
    dialogo->Release();
    ui::Application->ProcessMessages();
    return ok;
  }
  std::vector<std::string> Linhas() const {
    std::vector<std::string> out;
    for (int i = 0; i < tabela_->SQL().Count(); ++i) out.push_back(tabela_->SQL()[i]);
    return out;
  }
  std::vector<std::string> Codigos() { return Coluna(*tabela_, "Código"); }

  ui::TForm* lista_ = nullptr;
  db::TQuery* tabela_ = nullptr;
};

TEST_F(FiltroGlobal2, OperatorsWithBoundValues) {
  struct Caso {
    std::vector<Criterio> criterios;
    std::vector<std::string> where;
    std::vector<std::string> codigos;
  };
  const Caso casos[] = {
      {{{"E", "Nome", "IGUAL", " O'Brien ", ""}}, {"  \"Nome\" = :CRITERIO1"}, {"4"}},
      {{{"E", "Nome", "DIFERENTE", "COSTELA", ""}}, {"  \"Nome\" <> :CRITERIO1"}, {"1", "2", "4", "5", "6"}},
      {{{"E", "Código", "MAIOR", "4", ""}}, {"  \"Código\" > :CRITERIO1"}, {"5", "6"}},
      {{{"E", "Código", "MAIOR IGUAL", "4", ""}}, {"  \"Código\" >= :CRITERIO1"}, {"4", "5", "6"}},
      {{{"E", "Código", "MENOR", "2,5", ""}}, {"  \"Código\" < :CRITERIO1"}, {"1", "2"}},
      {{{"E", "Código", "MENOR IGUAL", "2", ""}}, {"  \"Código\" <= :CRITERIO1"}, {"1", "2"}},
      {{{"E", "Nome", "INICIADO", "CO", ""}}, {"  \"Nome\" LIKE :CRITERIO1"}, {"3"}},
      {{{"E", "Nome", "FINALIZADO", "NHA", ""}}, {"  \"Nome\" LIKE :CRITERIO1"}, {"2", "5"}},
      {{{"E", "Nome", "CONTENDO", "'B", ""}}, {"  \"Nome\" LIKE :CRITERIO1"}, {"4"}},
      {{{"OU", "Cadastro", "ENTRE", "01/02/2024", "31/03/2024"}},
       {"  \"Cadastro\" BETWEEN :CRITERIO1 AND :CRITERIO2"}, {"2", "3"}},
      {{{"E", "Cadastro", "NULO", "x", "y"}}, {"  \"Cadastro\" IS NULL "}, {"5"}},
      {{{"E", "Código", "DENTRO", "1, 3,6", ""}}, {"  \"Código\" IN (:CRITERIO1, :CRITERIO2, :CRITERIO3)"},
       {"1", "3", "6"}},
      {{{"E", "Nome", "IGUAL", "'; DELETE FROM QUELM.T_PRODUTO --", ""}}, {"  \"Nome\" = :CRITERIO1"}, {}},
      {{{"OU", "nome", "iniciado", "P", ""}, {"OU", "Código", "IGUAL", "1", ""}, {"E", "Cadastro", "NULO", "", ""}},
       {"  \"Nome\" LIKE :CRITERIO1", "OR  \"Código\" = :CRITERIO2", "AND  \"Cadastro\" IS NULL "},
       {"2"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.where[0]);
    ASSERT_TRUE(Filtra(c.criterios));
    std::vector<std::string> esperado = {kLista[0], "/* Clausula WHERE */", "WHERE "};
    esperado.insert(esperado.end(), c.where.begin(), c.where.end());
    esperado.push_back(kLista[2]);
    esperado.push_back(kLista[3]);
    EXPECT_EQ(Linhas(), esperado);
    EXPECT_EQ(Codigos(), c.codigos);
    EXPECT_FALSE(Enviado("O'Brien"));
    EXPECT_FALSE(Enviado("DELETE"));
  }
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM QUELM.T_PRODUTO").rows[0][0].AsInteger(), 6);
  EXPECT_TRUE(driver.Messages().empty());
}

TEST_F(FiltroGlobal2, NoRowsBringsBackTheWholeListWithItsOrder) {
  ASSERT_TRUE(Filtra({{"E", "Código", "MAIOR", "4", ""}}));
  ASSERT_TRUE(Filtra({}));
  EXPECT_EQ(Linhas(), (std::vector<std::string>{kLista[0], kLista[2], kLista[3]}));
  EXPECT_EQ(Codigos(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  // A later filter still finds its place.
  ASSERT_TRUE(Filtra({{"E", "Código", "MENOR", "3", ""}}));
  EXPECT_EQ(Codigos(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Linhas().back(), kLista[3]);
}

TEST_F(FiltroGlobal2, TheListsParametersKeepTheirValues) {
  tabela_->Close();
  tabela_->ParamByName("ATIVO")->SetAsFloat(1);
  tabela_->Open();
  ASSERT_TRUE(Filtra({{"E", "Código", "MAIOR", "1", ""}}));
  EXPECT_EQ(Codigos(), (std::vector<std::string>{"2", "4", "6"}));
  ASSERT_TRUE(Filtra({{"E", "Nome", "CONTENDO", "A", ""}, {"E", "Código", "MENOR", "6", ""}}));
  EXPECT_EQ(Codigos(), (std::vector<std::string>{"1", "2"}));
}

TEST_F(FiltroGlobal2, RefusedRowsLeaveTheListAsItWas) {
  struct Caso {
    Criterio criterio;
    const char* mensagem;
  };
  const Caso casos[] = {
      {{"E", "Nome\" = 'x' OR \"Nome", "IGUAL", "A", ""}, "Erro no Critério de Seleção!\rCampo não disponível: "},
      {{"E", "SENHA", "IGUAL", "A", ""}, "Erro no Critério de Seleção!\rCampo não disponível: \"SENHA\"."},
      {{"E", "Nome", "= 'A' OR 1 =", "A", ""}, "Erro no Critério de Seleção!\rOperador inválido: "},
      {{"E", "Código", "IGUAL", "abc", ""}, "Erro no Critério de Seleção!"},  // the database refuses it
  };
  const std::vector<std::string> antes = Linhas();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    driver.Clear();
    EXPECT_FALSE(Filtra({c.criterio}));
    ASSERT_EQ(driver.Messages().size(), 1u);
    EXPECT_EQ(driver.Messages()[0].rfind(c.mensagem, 0), 0u) << driver.Messages()[0];
    EXPECT_EQ(Linhas(), antes);
    EXPECT_TRUE(tabela_->Active());
    EXPECT_EQ(Codigos().size(), 6u);
    EXPECT_FALSE(Enviado("'x'"));
  }
  // A second row's connector outside E and OU.
  driver.Clear();
  EXPECT_FALSE(Filtra({{"", "Nome", "IGUAL", "A", ""}, {"OR 1 = 1 OR", "Nome", "IGUAL", "B", ""}}));
  EXPECT_EQ(driver.Messages(), (std::vector<std::string>{"Erro no Critério de Seleção!\rConector inválido: \"OR 1 = 1 "
                                                         "OR\" (use E ou OU)."}));
  EXPECT_EQ(Linhas(), antes);
}

TEST_F(FiltroGlobal2, UnreadableDateAbortsSilently) {
  const std::vector<std::string> antes = Linhas();
  EXPECT_THROW(Filtra({{"E", "Cadastro", "IGUAL", "31/02/2024", ""}}), rtl::EAbort);
  EXPECT_EQ(driver.Messages(), (std::vector<std::string>{"Data Inválida!\n\rFormato válido : DD/MM/AAAA"}));
  EXPECT_EQ(Linhas(), antes);
}

TEST_F(FiltroGlobal2, CancelChangesNothing) {
  const std::vector<std::string> antes = Linhas();
  EXPECT_FALSE(Filtra({{"E", "Código", "MAIOR", "4", ""}}, [](TF_FiltroGlobal2& f) { ui::user::Click(f.B_Cancela); }));
  EXPECT_EQ(Linhas(), antes);
  EXPECT_EQ(Codigos().size(), 6u);
}

TEST_F(FiltroGlobal2, CriteriaGridBehaviour) {
  const bool ok = Filtra({}, [](TF_FiltroGlobal2& f) {
    EXPECT_EQ(f.DBComboBox1->Items().CommaText(), "Código,Nome,Cadastro");
    EXPECT_EQ(f.DBComboBox2->Items().CommaText(),
              "CONTENDO,DENTRO,DIFERENTE,ENTRE,FINALIZADO,IGUAL,INICIADO,MAIOR,\"MAIOR IGUAL\",MENOR,\"MENOR "
              "IGUAL\",NULO");
    // A new row: E, IGUAL and the first column.
    ASSERT_TRUE(ui::user::Navigate(f.DBNavigator1, ui::nbInsert));
    EXPECT_EQ(f.DBComboBox3->Text(), "E");
    EXPECT_EQ(f.DBComboBox1->Text(), "Código");
    EXPECT_EQ(f.DBComboBox2->Text(), "IGUAL");
    // The second value only for ENTRE.
    ui::user::Click(f.DBEdit2);
    EXPECT_TRUE(f.DBEdit2->ReadOnly());
    EXPECT_EQ(f.DBEdit2->Cursor(), ui::crNo);
    ui::user::Select(f.DBComboBox2, "ENTRE");
    ui::user::Click(f.DBEdit2);
    EXPECT_FALSE(f.DBEdit2->ReadOnly());
    EXPECT_EQ(f.DBEdit2->Cursor(), ui::crIBeam);
    ui::user::SetText(f.DBEdit2, "5");
    ui::user::SetText(f.DBEdit1, "2");
    // Another operator clears the second value; NULO clears both and locks the first.
    ui::user::Select(f.DBComboBox2, "MAIOR");
    EXPECT_EQ(f.DBEdit2->Text(), "");
    EXPECT_EQ(f.DBEdit1->Text(), "2");
    ui::user::Select(f.DBComboBox2, "NULO");
    EXPECT_EQ(f.DBEdit1->Text(), "");
    ui::user::Click(f.DBEdit1);
    EXPECT_TRUE(f.DBEdit1->ReadOnly());
    ui::user::Select(f.DBComboBox2, "DENTRO");
    ui::user::Click(f.DBEdit1);
    EXPECT_FALSE(f.DBEdit1->ReadOnly());
    ui::user::SetText(f.DBEdit1, "2,4");
    ui::user::Select(f.DBComboBox3, "OU");
    // A second row, inserted before the current one: it comes first, and the
    // first row's connector is ignored.
    ASSERT_TRUE(ui::user::Navigate(f.DBNavigator1, ui::nbInsert));
    ui::user::Select(f.DBComboBox1, "Nome");
    ui::user::Select(f.DBComboBox2, "INICIADO");
    ui::user::SetText(f.DBEdit1, "MA");
    ui::user::Click(f.B_OK);
  });
  ASSERT_TRUE(ok);
  EXPECT_EQ(Codigos(), (std::vector<std::string>{"2", "4", "5"}));
  EXPECT_EQ(Linhas()[3], "  \"Nome\" LIKE :CRITERIO1");
  EXPECT_EQ(Linhas()[4], "OR  \"Código\" IN (:CRITERIO2, :CRITERIO3)");
}

TEST_F(FiltroGlobal2, CriteriaParametersAvoidTheListsNames) {
  tabela_->Close();
  tabela_->SQL().Clear();
  tabela_->SQL().Add("SELECT * FROM (SELECT CODIGO \"Código\" FROM QUELM.T_PRODUTO WHERE CODIGO <> :CRITERIO1)");
  tabela_->SQL().Add("/* Clausula WHERE */");
  tabela_->SQL().Add("/* Clausula ORDER BY */");
  tabela_->ParamByName("CRITERIO1")->SetAsFloat(2);
  tabela_->Open();
  ASSERT_TRUE(Filtra({{"E", "Código", "MENOR", "4", ""}}));
  EXPECT_EQ(Linhas()[3], "  \"Código\" < :CRITERIOX1");
  EXPECT_EQ(Codigos(), (std::vector<std::string>{"1", "3"}));
}

}  // namespace
