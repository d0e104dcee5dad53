// The criterion and sort builder over a list query of T_PRODUTO, as a
// TF_EntryGrid2 list calls it: it sets the starting statement, the last
// criterion and sort, runs Filtro and then runs the statement it gives with
// the parameters it lists.
#include <gtest/gtest.h>

#include "framework/C_FiltroGlobal.h"
#include "platform/ui/user.h"
#include "tests/framework/pesquisa_fixture.h"

namespace {

const char* const kLista = "SELECT CODIGO, NOME, CADASTRO FROM QUELM.T_PRODUTO WHERE ATIVO >= :ATIVO";
const char* const kErro = "Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r";

class FiltroGlobal : public PesquisaTest {
 protected:
  void SetUp() override {
    PesquisaTest::SetUp();
    lista_ = new db::TQuery(nullptr);
    lista_->SetDatabaseName("Data_Base");
    lista_->SQL().SetText(kLista);
    lista_->ParamByName("ATIVO")->SetAsFloat(0);
    lista_->Open();
    dialogo_ = ui::Create<TF_FiltroGlobal>(ui::Application);
    dialogo_->SQL_MAINTABLE = kLista;
  }
  void TearDown() override {
    delete dialogo_;
    delete lista_;
    PesquisaTest::TearDown();
  }

  // Runs the statement as the list does: the new SQL, each listed parameter
  // by name with its type and value, open.
  void Aplica(const std::string& comando) {
    lista_->Close();
    lista_->SQL().SetText(comando);
    for (const auto& p : dialogo_->ParametersValues) {
      db::TParam* param = lista_->ParamByName(p[1].AsString());
      param->SetDataType(static_cast<db::TFieldType>(p[2].AsInteger()));
      param->SetValue(p[0]);
    }
    lista_->Open();
  }

  // Filtro with the user typing `criterio` and pressing OK (then Cancel when
  // the dialog refuses to close).
  std::string FiltraDigitando(const std::string& criterio) {
    driver.OnModal<TF_FiltroGlobal>([criterio](TF_FiltroGlobal& f) {
      ui::user::SetText(f.MemoWhere, criterio);
      ui::user::Click(f.B_OK);
      if (!f.ModalDone()) ui::user::Click(f.B_Cancela);
    });
    return dialogo_->Filtro(lista_, false);
  }

  db::TQuery* lista_ = nullptr;
  TF_FiltroGlobal* dialogo_ = nullptr;
};

TEST_F(FiltroGlobal, InjectedCriteriaAreRefusedAndNeverReachTheDatabase) {
  const char* ataques[] = {
      "1=1) UNION SELECT NULL, USERNAME, NULL FROM SYS.USER$ --",
      "'; DELETE FROM QUELM.T_PRODUTO",
      "\"NOME\" = ''; DELETE FROM QUELM.T_PRODUTO --'",
      "\"NOME\" = 'X' OR 1=1",
      "CODIGO = 1 OR CODIGO IN (SELECT CODIGO FROM QUELM.T_PRODUTO)",
  };
  for (const char* ataque : ataques) {
    SCOPED_TRACE(ataque);
    driver.Clear();
    const std::string antes = lista_->SQL().Text();
    EXPECT_EQ(FiltraDigitando(ataque), antes);  // refused, then cancelled: the list's SQL unchanged
    ASSERT_EQ(driver.Messages().size(), 1u);
    EXPECT_EQ(driver.Messages()[0].rfind(std::string(kErro) + "Critério de seleção inválido: ", 0), 0u)
        << driver.Messages()[0];
    EXPECT_EQ(driver.Shown()[1].Kind, ui::TDialogKind::Message);
    EXPECT_EQ(driver.Shown()[1].Icon, ui::TMessageIcon::Error);
    EXPECT_FALSE(Enviado("UNION"));
    EXPECT_FALSE(Enviado("DELETE"));
  }
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM QUELM.T_PRODUTO").rows[0][0].AsInteger(), 6);
}

TEST_F(FiltroGlobal, PastedDeepNestingAndADoubledEqualAreRefusedWithTheCriterionsMessage) {
  const std::string criterios[] = {std::string(3000, '(') + "CODIGO = 1" + std::string(3000, ')'), "CODIGO == 1"};
  const char* motivos[] = {"mais de 100 parênteses aninhados", "operador \"==\" inválido"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(motivos[i]);
    driver.Clear();
    const std::string antes = lista_->SQL().Text();
    EXPECT_EQ(FiltraDigitando(criterios[i]), antes);
    ASSERT_EQ(driver.Messages().size(), 1u);
    EXPECT_EQ(driver.Messages()[0].rfind(std::string(kErro) + "Critério de seleção inválido: ", 0), 0u)
        << driver.Messages()[0];
    EXPECT_NE(driver.Messages()[0].find(motivos[i]), std::string::npos) << driver.Messages()[0];
    EXPECT_FALSE(Enviado("=="));
  }
}

TEST_F(FiltroGlobal, ApostropheTypedThroughTheEqualButtonIsBound) {
  driver.OnModal<TF_FiltroGlobal>([this](TF_FiltroGlobal& f) {
    ui::user::Select(f.ListFieldWhere, "NOME");
    driver.AnswerInput("O'Brien");
    ui::user::Click(f.SpeedButton3);
    EXPECT_EQ(f.MemoWhere->Text(), " \"NOME\" = 'O''Brien'");
    ui::user::Click(f.B_OK);
  });
  const std::string r = dialogo_->Filtro(lista_, false);
  EXPECT_EQ(r, std::string("SELECT * FROM ( ") + kLista + ") X where (\"NOME\" = :FILTRO_1)");
  EXPECT_EQ(r.find("Brien"), std::string::npos);
  ASSERT_EQ(dialogo_->ParametersCount, 2);
  EXPECT_EQ(dialogo_->ParametersValues[0][1].AsString(), "ATIVO");
  EXPECT_EQ(dialogo_->ParametersValues[1][1].AsString(), "FILTRO_1");
  EXPECT_EQ(dialogo_->ParametersValues[1][0].AsString(), "O'Brien");
  EXPECT_EQ(dialogo_->ParametersValues[1][2].AsInteger(), static_cast<int>(db::TFieldType::ftString));
  Aplica(r);
  EXPECT_EQ(Coluna(*lista_, "CODIGO"), (std::vector<std::string>{"4"}));
  EXPECT_EQ(dialogo_->MemoWhere->Text(), " \"NOME\" = 'O''Brien'");  // the caller keeps the text
}

TEST_F(FiltroGlobal, StatementShapes) {
  struct Caso {
    const char* memo;
    const char* extra;
    std::vector<std::string> ordem;
    std::string comando;
    std::vector<std::string> codigos;
  };
  const std::string base = std::string("SELECT * FROM ( ") + kLista + ") X";
  const Caso casos[] = {
      {"", "", {}, base, {"1", "2", "3", "4", "5", "6"}},
      {"", "CODIGO IN (2, 3)", {}, base + " where (CODIGO IN (2, 3))", {"2", "3"}},
      {"CODIGO > 2", "", {}, base + " where (\"CODIGO\" > :FILTRO_1)", {"3", "4", "5", "6"}},
      {"CODIGO > 2", "CODIGO < 5", {}, base + " where (\"CODIGO\" > :FILTRO_1) AND (CODIGO < 5)", {"3", "4"}},
      {"CODIGO <= 5", "", {"NOME", "CODIGO desc"},
       base + " where (\"CODIGO\" <= :FILTRO_1)/* Clausula ORDER BY */ order by NOME,\"CODIGO\" desc",
       {"1", "3", "5", "4", "2"}},
      {"", "", {"CODIGO desc"}, base + "/* Clausula ORDER BY */ order by \"CODIGO\" desc",
       {"6", "5", "4", "3", "2", "1"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.comando);
    dialogo_->MemoWhere->SetText(c.memo);
    dialogo_->CONDICAO_EXTRA = c.extra;
    dialogo_->ListFieldOrderSelect->Items().Clear();
    for (const std::string& o : c.ordem) dialogo_->ListFieldOrderSelect->Items().Add(o);
    const std::string r = dialogo_->Filtro(lista_, true);
    EXPECT_EQ(r, c.comando);
    Aplica(r);
    EXPECT_EQ(Coluna(*lista_, "CODIGO"), c.codigos);
  }
}

TEST_F(FiltroGlobal, StatementTheDatabaseRejectsKeepsTheDialogOpen) {
  // The inner query has no ATIVO column.
  dialogo_->CONDICAO_EXTRA = "ATIVO = 1";
  EXPECT_THROW(dialogo_->Filtro(lista_, true), rtl::EAbort);
  driver.OnModal<TF_FiltroGlobal>([](TF_FiltroGlobal& f) {
    ui::user::SetText(f.MemoWhere, "CODIGO = 1");
    ui::user::Click(f.B_OK);
    EXPECT_FALSE(f.ModalDone());
    EXPECT_EQ(f.MemoWhere->Text(), "CODIGO = 1");
    ui::user::Click(f.B_Cancela);
  });
  dialogo_->Filtro(lista_, false);
  ASSERT_EQ(driver.Messages().size(), 2u);
  for (const std::string& m : driver.Messages()) {
    EXPECT_EQ(m.rfind(kErro, 0), 0u) << m;
    EXPECT_NE(m.find("ORA-"), std::string::npos) << m;
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(FiltroGlobal, CancelGivesTheQuerysCurrentText) {
  driver.OnModal<TF_FiltroGlobal>([](TF_FiltroGlobal& f) {
    ui::user::SetText(f.MemoWhere, "CODIGO = 1");
    ui::user::Click(f.B_Cancela);
  });
  EXPECT_EQ(dialogo_->Filtro(lista_, false), lista_->SQL().Text());
  EXPECT_TRUE(lista_->Active());
}

TEST_F(FiltroGlobal, ListParametersSurviveAndAStaleCriterionParameterIsDropped) {
  lista_->Close();
  lista_->ParamByName("ATIVO")->SetAsFloat(1);
  lista_->Open();
  dialogo_->MemoWhere->SetText("NOME LIKE '%A%' AND CADASTRO IS NOT NULL");
  Aplica(dialogo_->Filtro(lista_, true));
  EXPECT_EQ(Coluna(*lista_, "CODIGO"), (std::vector<std::string>{"1", "2", "6"}));

  // A second filter from a dialog made anew: the first criterion's parameter
  // is gone from the statement and from the list of parameters.
  delete dialogo_;
  dialogo_ = ui::Create<TF_FiltroGlobal>(ui::Application);
  dialogo_->SQL_MAINTABLE = kLista;
  dialogo_->MemoWhere->SetText("");
  const std::string r = dialogo_->Filtro(lista_, true);
  ASSERT_EQ(dialogo_->ParametersCount, 1);
  EXPECT_EQ(dialogo_->ParametersValues[0][1].AsString(), "ATIVO");
  EXPECT_EQ(dialogo_->ParametersValues[0][0].AsFloat(), 1.0);
  Aplica(r);
  EXPECT_EQ(Coluna(*lista_, "CODIGO"), (std::vector<std::string>{"1", "2", "4", "6"}));
}

TEST_F(FiltroGlobal, SameCriterionWithAnotherValueCountsAsAChange) {
  dialogo_->MemoWhere->SetText("CODIGO = 1");
  const std::string r1 = dialogo_->Filtro(lista_, true);
  Aplica(r1);
  EXPECT_FALSE(ComandoAlterado(*lista_, r1, dialogo_->ParametersValues));
  dialogo_->MemoWhere->SetText("CODIGO = 2");
  const std::string r2 = dialogo_->Filtro(lista_, true);
  EXPECT_EQ(r1, r2);
  EXPECT_TRUE(ComandoAlterado(*lista_, r2, dialogo_->ParametersValues));
}

TEST_F(FiltroGlobal, PrefixAvoidsTheListsOwnParameterNames) {
  const std::string lista = "SELECT CODIGO, NOME FROM QUELM.T_PRODUTO WHERE CODIGO <> :FILTRO_1";
  lista_->Close();
  lista_->SQL().SetText(lista);
  lista_->ParamByName("FILTRO_1")->SetAsFloat(2);
  lista_->Open();
  dialogo_->SQL_MAINTABLE = lista;
  dialogo_->MemoWhere->SetText("CODIGO < 4");
  const std::string r = dialogo_->Filtro(lista_, true);
  EXPECT_NE(r.find(":FILTROX_1"), std::string::npos) << r;
  Aplica(r);
  EXPECT_EQ(Coluna(*lista_, "CODIGO"), (std::vector<std::string>{"1", "3"}));
}

TEST_F(FiltroGlobal, OperatorButtons) {
  struct Caso {
    const char* campo;
    ui::TSpeedButton* TF_FiltroGlobal::*botao;
    std::vector<std::string> entradas;
    std::string acrescentado;
  };
  const Caso casos[] = {
      {"CODIGO", &TF_FiltroGlobal::SpeedButton6, {"3"}, " \"CODIGO\" <> 3"},
      {"CODIGO", &TF_FiltroGlobal::SpeedButton14, {"3"}, " \"CODIGO\" < 3"},
      {"CODIGO", &TF_FiltroGlobal::SpeedButton16, {"3"}, " \"CODIGO\" > 3"},
      {"CODIGO", &TF_FiltroGlobal::SpeedButton13, {"3"}, " \"CODIGO\" <= 3"},
      {"CODIGO", &TF_FiltroGlobal::SpeedButton15, {"3"}, " \"CODIGO\" >= 3"},
      {"CADASTRO", &TF_FiltroGlobal::SpeedButton3, {"1/4/2024"}, " \"CADASTRO\" = TO_DATE('01/04/2024', 'DD-MM-YYYY')"},
      {"NOME", &TF_FiltroGlobal::SpeedButton7, {" PI "}, " \"NOME\" like 'PI%'"},
      {"NOME", &TF_FiltroGlobal::SpeedButton11, {"O'B"}, " \"NOME\" like '%O''B%'"},
      {"CODIGO", &TF_FiltroGlobal::SpeedButton10, {"1"}, " \"CODIGO\" like '%1'"},
      {"CADASTRO", &TF_FiltroGlobal::SpeedButton12, {"01/02/2024", "31/03/2024"},
       " \"CADASTRO\" BETWEEN TO_DATE('01/02/2024', 'DD-MM-YYYY') AND TO_DATE('31/03/2024', 'DD-MM-YYYY')"},
      {"NOME", &TF_FiltroGlobal::SpeedButton9, {}, " AND "},
      {"NOME", &TF_FiltroGlobal::SpeedButton8, {}, " OR "},
      {"NOME", &TF_FiltroGlobal::SpeedButton4, {}, " ( "},
      {"NOME", &TF_FiltroGlobal::SpeedButton5, {}, " ) "},
  };
  driver.OnModal<TF_FiltroGlobal>([&](TF_FiltroGlobal& f) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.acrescentado);
      ui::user::SetText(f.MemoWhere, "X");
      ui::user::Select(f.ListFieldWhere, c.campo);
      for (const std::string& e : c.entradas) driver.AnswerInput(e);
      ui::user::Click(f.*c.botao);
      EXPECT_EQ(f.MemoWhere->Text(), "X" + c.acrescentado);
    }
    // Limpar and Restaurar (the text when the dialog opened).
    ui::user::Click(f.SpeedButton1);
    EXPECT_EQ(f.MemoWhere->Text(), "");
    ui::user::Click(f.SpeedButton2);
    EXPECT_EQ(f.MemoWhere->Text(), "CODIGO = 1");
    ui::user::Click(f.B_Cancela);
  });
  dialogo_->MemoWhere->SetText("CODIGO = 1");
  dialogo_->Filtro(lista_, false);
}

TEST_F(FiltroGlobal, ButtonsWithoutAFieldOrWithABadDateAppendNothing) {
  driver.OnModal<TF_FiltroGlobal>([&](TF_FiltroGlobal& f) {
    // Comparison without a field: the input box first, then the error box.
    driver.AnswerInput("3");
    ui::user::Click(f.SpeedButton3);
    // Period without a field: the error box only.
    ui::user::Click(f.SpeedButton12);
    // Like without a field: raised to the error route, no input box.
    ui::user::Click(f.SpeedButton11);
    // A date that does not read.
    ui::user::Select(f.ListFieldWhere, "CADASTRO");
    driver.AnswerInput("31/02/2024");
    ui::user::Click(f.SpeedButton3);
    // Cancelled and empty inputs.
    driver.CancelInput();
    ui::user::Click(f.SpeedButton3);
    ui::user::Select(f.ListFieldWhere, "NOME");
    driver.AnswerInput("   ");
    ui::user::Click(f.SpeedButton7);
    EXPECT_EQ(f.MemoWhere->Text(), "");
    ui::user::Click(f.B_Cancela);
  });
  dialogo_->Filtro(lista_, false);
  EXPECT_EQ(driver.Messages(), (std::vector<std::string>{"Selecione um campo disponível!", "Selecione um campo disponível!",
                                                         "Data Inválida!\n\rEstilo válido : DD/MM/AAAA"}));
  EXPECT_EQ(errors, (std::vector<std::string>{"Nenhum campo foi selecionado !"}));
}

TEST_F(FiltroGlobal, DateCriterionIsBoundAsADate) {
  dialogo_->MemoWhere->SetText(
      " \"CADASTRO\" BETWEEN TO_DATE('01/02/2024', 'DD-MM-YYYY') AND TO_DATE('31/03/2024', 'DD-MM-YYYY')");
  const std::string r = dialogo_->Filtro(lista_, true);
  ASSERT_EQ(dialogo_->ParametersCount, 3);
  EXPECT_EQ(dialogo_->ParametersValues[1][2].AsInteger(), static_cast<int>(db::TFieldType::ftDateTime));
  Aplica(r);
  EXPECT_EQ(Coluna(*lista_, "CODIGO"), (std::vector<std::string>{"2", "3"}));
}

TEST_F(FiltroGlobal, SortPage) {
  dialogo_->ListFieldOrderSelect->Items().SetCommaText("\"NOME\"");  // a title click's entry
  driver.OnModal<TF_FiltroGlobal>([](TF_FiltroGlobal& f) {
    EXPECT_EQ(f.ListFieldOrder->Items().CommaText(), "CADASTRO,CODIGO");
    ASSERT_TRUE(ui::user::SelectPage(f.TabSheet2));
    ui::user::Click(f.B_adiciona);  // nothing selected: nothing happens
    ui::user::Check(f.ckDesc);
    ui::user::Select(f.ListFieldOrder, "CODIGO");
    ui::user::Click(f.B_adiciona);
    EXPECT_EQ(f.ListFieldOrderSelect->Items().CommaText(), "NOME,\"CODIGO desc\"");
    ui::user::Select(f.ListFieldOrderSelect, "CODIGO desc");
    ui::user::DblClick(f.ListFieldOrderSelect);
    EXPECT_EQ(f.ListFieldOrder->Items().CommaText(), "CADASTRO,CODIGO");
    ui::user::Select(f.ListFieldOrder, "CODIGO");
    ui::user::Check(f.ckDesc);
    ui::user::DblClick(f.ListFieldOrder);
    ui::user::Click(f.B_OK);
  });
  const std::string r = dialogo_->Filtro(lista_, false);
  EXPECT_EQ(r, std::string("SELECT * FROM ( ") + kLista + ") X/* Clausula ORDER BY */ order by NOME,\"CODIGO\" desc");
}

TEST(AjustaOrdenacao, DescendingEntriesBecomeQuotedNamesFollowedByDesc) {
  EXPECT_EQ(AjustaOrdenacao("NOME,\"CODIGO desc\""), "NOME,\"CODIGO\" desc");
  EXPECT_EQ(AjustaOrdenacao("\"Razão Social DESC\",\"A b desc\",X"), "\"Razão Social\" DESC,\"A b\" desc,X");
  EXPECT_EQ(AjustaOrdenacao("\"Data Cadastro\""), "\"Data Cadastro\"");
}

}  // namespace
