// The word-search pick list TF_PesquisaGlobal, called as the registry forms
// call it, and the keyword sort OrdenaGridPorTitulo that its grid runs on a
// title click.
#include <gtest/gtest.h>

#include "framework/C_Pesquisa.h"
#include "framework/C_PesquisaGlobal.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/user.h"
#include "tests/framework/pesquisa_fixture.h"

namespace {

class PesquisaGlobal : public PesquisaTest {
 protected:
  void SetUp() override {
    PesquisaTest::SetUp();
    F_PesquisaGlobal = ui::Create<TF_PesquisaGlobal>(ui::Application);
  }
  void TearDown() override {
    delete F_PesquisaGlobal;
    EXPECT_EQ(F_PesquisaGlobal, nullptr);
    PesquisaTest::TearDown();
  }

  // The caller's sequence.
  static rtl::Variant Pesquisa(const std::string& sql, int resultField, bool wordSearch) {
    F_PesquisaGlobal->Query->SQL().Clear();
    F_PesquisaGlobal->Query->SQL().SetText(sql);
    F_PesquisaGlobal->ResultField = resultField;
    F_PesquisaGlobal->WordSearch = wordSearch;
    return F_PesquisaGlobal->Open();
  }
  static std::vector<std::string> Linhas(TF_PesquisaGlobal& f) { return Coluna(*f.Query, "CODIGO"); }
};

const char* const kPorNome =
    "SELECT /*PRG # 9002*/ CODIGO, NOME \"Nome\" FROM QUELM.T_PRODUTO WHERE NOME like :wordsearch ORDER BY CODIGO";
const char* const kPorNomeMaiusculo =
    "SELECT CODIGO, NOME \"Nome\" FROM QUELM.T_PRODUTO WHERE Upper(NOME) like :WORDSEARCH ORDER BY CODIGO";

TEST_F(PesquisaGlobal, WordSearchModes) {
  struct Caso {
    const char* sql;
    ui::TRadioButton* TF_PesquisaGlobal::*modo;
    const char* texto;
    std::vector<std::string> codigos;
  };
  const Caso casos[] = {
      {kPorNome, &TF_PesquisaGlobal::RadioButton1, "", {"1", "2", "3", "4", "5", "6"}},
      {kPorNome, &TF_PesquisaGlobal::RadioButton2, "", {"1", "2", "3", "4", "5", "6"}},
      {kPorNome, &TF_PesquisaGlobal::RadioButton3, "", {"1", "2", "3", "4", "5", "6"}},
      {kPorNome, &TF_PesquisaGlobal::RadioButton1, " nha ", {"2", "5"}},
      {kPorNome, &TF_PesquisaGlobal::RadioButton2, "c", {"3"}},
      {kPorNome, &TF_PesquisaGlobal::RadioButton3, "tra", {"1"}},
      {kPorNome, &TF_PesquisaGlobal::RadioButton1, "o'b", {"4"}},
      {kPorNome, &TF_PesquisaGlobal::RadioButton1, "brien", {}},  // the text is upper-cased; the column is not
      {kPorNomeMaiusculo, &TF_PesquisaGlobal::RadioButton1, "brien", {"4"}},
      {kPorNomeMaiusculo, &TF_PesquisaGlobal::RadioButton1, "açé", {}},  // only a to z change case
      {kPorNomeMaiusculo, &TF_PesquisaGlobal::RadioButton1, "AÇÉ", {"6"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.texto));
    driver.OnModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& f) {
      EXPECT_EQ(f.Word_Search->Text(), "");
      EXPECT_EQ(f.ActiveControl(), f.Word_Search);
      EXPECT_EQ(Linhas(f).size(), 6u);  // the first open lists every row
      ui::user::Click(f.*c.modo);
      ui::user::SetText(f.Word_Search, c.texto);
      ui::user::Key(f.Word_Search, ui::VK_RETURN);  // search, then the focus to the grid
      EXPECT_EQ(Linhas(f), c.codigos);
      EXPECT_EQ(f.ActiveControl(), f.DBGrid1);
      ui::user::Key(f.DBGrid1, ui::VK_ESCAPE);
    });
    EXPECT_TRUE(Pesquisa(c.sql, 2, true).IsNull());
    EXPECT_FALSE(Enviado("BRIEN"));
  }
  EXPECT_TRUE(errors.empty());
}

// A list written with PesquisaPalavra finds a name whatever form and case
// its letters were stored or typed in: a name stored in lower case with its
// accent apart by it typed in upper or lower case, composed or apart; one
// stored composed in upper case by it typed in lower case.
TEST_F(PesquisaGlobal, AListComparingThroughPesquisaPalavraFindsANameWhateverItsFormAndCase) {
  Exec("UPDATE QUELM.T_PRODUTO SET NOME = :N WHERE CODIGO = 5",
       {{"N", db::TFieldType::ftString, "jose\u0301 da silva"}});
  const std::string sql =
      "SELECT CODIGO, NOME \"Nome\" FROM QUELM.T_PRODUTO WHERE " + PesquisaPalavra("NOME") + " ORDER BY CODIGO";
  struct Caso {
    ui::TRadioButton* TF_PesquisaGlobal::*modo;
    const char* texto;
    std::vector<std::string> codigos;
  };
  const Caso casos[] = {
      {&TF_PesquisaGlobal::RadioButton1, "JOSÉ", {"5"}},
      {&TF_PesquisaGlobal::RadioButton2, "josé", {"5"}},
      {&TF_PesquisaGlobal::RadioButton1, "jose\u0301", {"5"}},
      {&TF_PesquisaGlobal::RadioButton3, "SILVA", {"5"}},
      {&TF_PesquisaGlobal::RadioButton1, "jose da", {}},  // the accent is part of its letter
      {&TF_PesquisaGlobal::RadioButton1, "açé", {"6"}},
      {&TF_PesquisaGlobal::RadioButton1, "ac\u0327e\u0301", {"6"}},
      {&TF_PesquisaGlobal::RadioButton1, "brien", {"4"}},
      {&TF_PesquisaGlobal::RadioButton1, "", {"1", "2", "3", "4", "5", "6"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.texto));
    driver.OnModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& f) {
      ui::user::Click(f.*c.modo);
      ui::user::SetText(f.Word_Search, c.texto);
      ui::user::Key(f.Word_Search, ui::VK_RETURN);
      EXPECT_EQ(Linhas(f), c.codigos);
      ui::user::Key(f.DBGrid1, ui::VK_ESCAPE);
    });
    EXPECT_TRUE(Pesquisa(sql, 2, true).IsNull());
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(PesquisaGlobal, ConfirmedRowGivesItsColumnAndEveryValue) {
  driver.OnModal<TF_PesquisaGlobal>([](TF_PesquisaGlobal& f) {
    ui::user::SetText(f.Word_Search, "pica");
    ui::user::Click(f.B_Pesquisa);
    ui::user::DblClickCell(f.DBGrid1, 0, 0);
  });
  EXPECT_EQ(Pesquisa(kPorNome, 2, true).AsString(), "PICANHA");
  ASSERT_EQ(F_PesquisaGlobal->Results.size(), 2u);
  EXPECT_EQ(F_PesquisaGlobal->GetResults(1).AsInteger(), 2);
  EXPECT_EQ(F_PesquisaGlobal->GetResults(2).AsString(), "PICANHA");
  EXPECT_FALSE(F_PesquisaGlobal->Query->Active());

  // Cancel: Null, and the results of the last confirmed row stay.
  driver.OnModal<TF_PesquisaGlobal>([](TF_PesquisaGlobal& f) { ui::user::Key(f.DBGrid1, ui::VK_ESCAPE); });
  EXPECT_TRUE(Pesquisa(kPorNome, 1, true).IsNull());
  EXPECT_EQ(F_PesquisaGlobal->GetResults(2).AsString(), "PICANHA");
  EXPECT_FALSE(F_PesquisaGlobal->Query->Active());
}

TEST_F(PesquisaGlobal, WithoutWordSearchTheCallersParametersStay) {
  F_PesquisaGlobal->Query->SQL().SetText("SELECT CODIGO, NOME FROM QUELM.T_PRODUTO WHERE ATIVO = :ATIVO ORDER BY CODIGO");
  F_PesquisaGlobal->Query->ParamByName("ATIVO")->SetAsFloat(0);
  F_PesquisaGlobal->ResultField = 1;
  F_PesquisaGlobal->WordSearch = false;
  driver.OnModal<TF_PesquisaGlobal>([](TF_PesquisaGlobal& f) {
    EXPECT_FALSE(f.Panel1->Visible());
    EXPECT_FALSE(f.Pesquisar1->Enabled());
    EXPECT_EQ(Linhas(f), (std::vector<std::string>{"3", "5"}));
    ui::user::SelectCell(f.DBGrid1, 1);
    ui::user::Key(f.DBGrid1, ui::VK_RETURN);
  });
  EXPECT_EQ(F_PesquisaGlobal->Open().AsString(), "5");
}

TEST_F(PesquisaGlobal, SelectRefusedOnShowReachesTheCaller) {
  EXPECT_THROW(Pesquisa("SELECT NADA FROM QUELM.T_PRODUTO WHERE NOME LIKE :WordSearch", 1, true), db::EDatabaseError);
  EXPECT_FALSE(F_PesquisaGlobal->Visible());
  EXPECT_FALSE(F_PesquisaGlobal->Query->Active());
}

// ---- OrdenaGridPorTitulo ---------------------------------------------------------------

TEST_F(PesquisaGlobal, TitleClicksRebuildTheStatementAroundItsKeywords) {
  const std::string tabela = "SELECT CODIGO, NOME FROM QUELM.T_PRODUTO ";
  struct Caso {
    std::string sql;
    std::vector<int> cliques;  // grid columns, in order
    std::string final;
    std::vector<std::string> codigos;
  };
  const Caso casos[] = {
      {tabela + "WHERE ATIVO = 1", {1}, tabela + " where ATIVO = 1 order by \"NOME\" ASC /* ORDER ASC */",
       {"1", "6", "4", "2"}},
      {tabela + "WHERE ATIVO = 1", {1, 1},
       tabela + "  where ATIVO = 1 order by \"NOME\" DESC /* ORDER DESC */", {"2", "4", "6", "1"}},
      {tabela + "WHERE ATIVO = 1", {1, 1, 1},
       tabela + "   where ATIVO = 1 order by \"NOME\" ASC /* ORDER ASC */", {"1", "6", "4", "2"}},
      {tabela + "WHERE ATIVO = 1", {1, 0},
       tabela + "  where ATIVO = 1 order by \"CODIGO\" ASC /* ORDER ASC */", {"1", "2", "4", "6"}},
      {tabela + "ORDER BY CODIGO DESC", {1}, tabela + " order by \"NOME\" ASC /* ORDER ASC */",
       {"1", "6", "3", "5", "4", "2"}},
      {tabela + "where codigo < 4 order by \"NOME\"", {1}, tabela + " where codigo < 4", {"1", "2", "3"}},
      {"SELECT CODIGO, NOME FROM QUELM.T_PRODUTO", {0}, "SELECT CODIGO, NOME FROM QUELM.T_PRODUTO\r\n order by "
       "\"CODIGO\" ASC /* ORDER ASC */", {"1", "2", "3", "4", "5", "6"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sql);
    driver.OnModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& f) {
      for (int coluna : c.cliques) ui::user::TitleClick(f.DBGrid1, coluna);
      EXPECT_EQ(f.Query->SQL().Text(), c.final + "\r\n");
      EXPECT_EQ(Linhas(f), c.codigos);
      EXPECT_EQ(ui::Screen->Cursor(), ui::crDefault);
      ui::user::Key(f.DBGrid1, ui::VK_ESCAPE);
    });
    Pesquisa(c.sql, 1, false);
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(PesquisaGlobal, HourglassWhileTheSortReopens) {
  std::vector<ui::TCursor> cursores;
  driver.OnModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& f) {
    f.Query->BeforeOpen = [&](db::TDataSet*) { cursores.push_back(ui::Screen->Cursor()); };
    ui::user::TitleClick(f.DBGrid1, 1);
    f.Query->BeforeOpen = nullptr;
    EXPECT_EQ(ui::Screen->Cursor(), ui::crDefault);
    ui::user::Key(f.DBGrid1, ui::VK_ESCAPE);
  });
  Pesquisa("SELECT CODIGO, NOME FROM QUELM.T_PRODUTO", 1, false);
  EXPECT_EQ(cursores, (std::vector<ui::TCursor>{ui::crHourGlass}));
}

TEST_F(PesquisaGlobal, SortKeepsTheParameterValues) {
  F_PesquisaGlobal->Query->SQL().SetText(
      "SELECT CODIGO, NOME FROM QUELM.T_PRODUTO WHERE ATIVO = :ATIVO AND NOME LIKE :WordSearch");
  F_PesquisaGlobal->Query->ParamByName("ATIVO")->SetAsFloat(1);
  F_PesquisaGlobal->WordSearch = true;
  driver.OnModal<TF_PesquisaGlobal>([](TF_PesquisaGlobal& f) {
    ui::user::SetText(f.Word_Search, "A");
    ui::user::Click(f.B_Pesquisa);
    ui::user::TitleClick(f.DBGrid1, 1);
    ui::user::TitleClick(f.DBGrid1, 1);
    EXPECT_EQ(Linhas(f), (std::vector<std::string>{"2", "6", "1"}));
    ui::user::Key(f.DBGrid1, ui::VK_ESCAPE);
  });
  F_PesquisaGlobal->Open();
}

TEST_F(PesquisaGlobal, RefusedSortPutsTheStatementBack) {
  // The first "where" is inside a longer word: the rebuilt text is refused.
  const std::string sql = "SELECT CODIGO, NOME \"Somewhere\" FROM QUELM.T_PRODUTO WHERE CODIGO < 3";
  driver.OnModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& f) {
    EXPECT_TRUE(ui::user::TitleClick(f.DBGrid1, 0));
    EXPECT_EQ(f.Query->SQL().Text(), sql + "\r\n");
    EXPECT_TRUE(f.Query->Active());
    EXPECT_EQ(Linhas(f), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(ui::Screen->Cursor(), ui::crDefault);
    ui::user::Key(f.DBGrid1, ui::VK_ESCAPE);
  });
  Pesquisa(sql, 1, false);
  EXPECT_EQ(driver.Messages(), (std::vector<std::string>{"Erro no filtro!"}));
  EXPECT_EQ(driver.Shown()[1].Icon, ui::TMessageIcon::Error);
  EXPECT_TRUE(errors.empty());  // the silent abort never reaches the error route
}

}  // namespace
