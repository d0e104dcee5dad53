// The multi-selection pick list over T_PRODUTO, called as a report's filter
// would call it: parametrosPesquisa filled, Open, the list of values read.
#include <gtest/gtest.h>

#include "framework/C_PesquisaGlobal5Report.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/user.h"
#include "tests/framework/pesquisa_fixture.h"

namespace {

// A SELECT for several selections brings the tick column SEL itself, here as 0 for unticked. The
// result and default columns do not count it: 1 is Código and 2 is Nome, as in kSimples, which has
// no SEL.
const char* const kMarcaveis =
    "SELECT 0 SEL, CODIGO \"Código\", NOME \"Nome\", ATIVO FROM QUELM.T_PRODUTO ORDER BY CODIGO";
const char* const kSimples = "SELECT CODIGO \"Código\", NOME \"Nome\", ATIVO FROM QUELM.T_PRODUTO ORDER BY CODIGO";

class PesquisaGlobal5Report : public PesquisaTest {
 protected:
  using F = TF_PesquisaGlobal5Report;

  void SetUp() override {
    PesquisaTest::SetUp();
    F_PesquisaGlobal5Report = ui::Create<F>(ui::Application);
  }
  void TearDown() override {
    delete F_PesquisaGlobal5Report;
    EXPECT_EQ(F_PesquisaGlobal5Report, nullptr);
    PesquisaTest::TearDown();
  }

  // Open puts the parameters back to their defaults, so each call fills them again, and a test
  // that wants another one changed sets it just before. Null means cancelled or failed, while an
  // empty list means confirmed with nothing ticked. The caller owns the list.
  static std::unique_ptr<rtl::TStringList> Abre(const std::string& sql, bool multipla, int resultField = 1) {
    TParametrosPesquisa& p = F_PesquisaGlobal5Report->parametrosPesquisa;
    p.Sql = sql;
    p.ResultField = resultField;
    p.utilizaMultiplasSelecao = multipla;
    return F_PesquisaGlobal5Report->Open();
  }
  static std::vector<std::string> Codigos(F& f) { return Coluna(*f.Query, "Código"); }
  static std::vector<std::string> Lista(const rtl::TStringList* l) {
    std::vector<std::string> out;
    for (int i = 0; i < l->Count(); ++i) out.push_back((*l)[i]);
    return out;
  }
  // These are the defaults that a finished Open leaves behind, also after a cancel or a failure.
  // The column and operator numbers count from one; operator 3 is the Contendo that the form shows
  // when it opens.
  static void ExpectReset(const TParametrosPesquisa& p) {
    EXPECT_EQ(p.Sql, "");
    EXPECT_EQ(p.ResultField, rtl::Variant(1));
    EXPECT_EQ(p.DefaultField, rtl::Variant(2));
    EXPECT_EQ(p.DefaultOperator, rtl::Variant(3));
    EXPECT_EQ(p.nomeCampoAtivo, "");
    EXPECT_EQ(p.Style, pgWordSearch);
    EXPECT_FALSE(p.utilizaMultiplasSelecao);
  }
};

TEST_F(PesquisaGlobal5Report, TickedRowsAreReturnedInQueryOrder) {
  driver.OnModal<F>([](F& f) {
    // Shown with the search run: the active rows, the first current.
    EXPECT_EQ(f.Query->SQL()[0], "SELECT T.*  FROM (");
    EXPECT_EQ(f.Query->SQL()[2], ") T ");
    // Equal first and last positions mean that the restriction is not repeated in the SQL,
    // although the show has already run a search.
    EXPECT_EQ(f.Query->SQL().Text().find("ATIVO = 1"), f.Query->SQL().Text().rfind("ATIVO = 1"));
    EXPECT_EQ(Codigos(f), (std::vector<std::string>{"1", "2", "4", "6"}));
    EXPECT_EQ(f.Query->RecNo(), 1);
    EXPECT_EQ(f.ComboBox1->Items().CommaText(), "Código,Nome");
    EXPECT_EQ(f.ComboBox1->Text(), "Nome");
    EXPECT_EQ(f.ComboBox2->Text(), "Contendo");
    EXPECT_TRUE(f.pnlMultiplasSelecao->Visible());
    EXPECT_TRUE(f.pnlAtivo->Visible());
    EXPECT_EQ(f.ActiveControl(), f.Word_Search);
    EXPECT_EQ(f.cxGrid1DBTableView1->VisibleColumnCount(), 3);  // the tick, Código, Nome
    EXPECT_EQ(f.grdColunSelecionado->Caption(), "");
    // Code 6 is ticked before code 2, yet the result is 2, 6: the order of the query, not of the
    // clicks. The Down key then moves to code 4, which is not returned, so being the current row
    // does not count as a tick.
    ui::user::ClickCell(f.cxGrid1, 3, 0);
    ui::user::ClickCell(f.cxGrid1, 1, 0);
    ui::user::Key(f.cxGrid1, ui::VK_DOWN);
    ui::user::Click(f.B_OK);
  });
  const auto r = Abre(kMarcaveis, true);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Lista(r.get()), (std::vector<std::string>{"2", "6"}));
  ExpectReset(F_PesquisaGlobal5Report->parametrosPesquisa);
  EXPECT_FALSE(F_PesquisaGlobal5Report->Query->Active());
  EXPECT_TRUE(errors.empty());
  // Nothing was written.
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM QUELM.T_PRODUTO").rows[0][0].AsInteger(), 6);
}

TEST_F(PesquisaGlobal5Report, OneHitIsReturnedTickedOrNotAndNoTickGivesAnEmptyList) {
  driver.OnModal<F>([](F& f) {
    // Contendo "pica" finds PICANHA alone, so Enter confirms at once and the row is returned
    // without a tick.
    ui::user::SetText(f.Word_Search, "pica");
    ui::user::Key(f.Word_Search, ui::VK_RETURN);
    EXPECT_TRUE(f.ModalDone());
  });
  auto r = Abre(kMarcaveis, true);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Lista(r.get()), (std::vector<std::string>{"2"}));

  driver.OnModal<F>([](F& f) {
    EXPECT_EQ(f.Word_Search->Text(), "pica");  // kept from the last call
    ui::user::SetText(f.Word_Search, "");
    ui::user::Key(f.Word_Search, ui::VK_RETURN);
    EXPECT_EQ(Codigos(f).size(), 4u);
    // Four rows are listed and none is ticked: Enter still confirms, and the result is an empty
    // list, not the null of a cancelled dialog.
    ui::user::Key(f.cxGrid1, ui::VK_RETURN);
  });
  r = Abre(kMarcaveis, true);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Count(), 0);
}

// The code column takes a number, as in the other pick lists: a text is
// told and the list stays as it was; a number compares as one.
TEST_F(PesquisaGlobal5Report, ATextForTheCodeIsToldAndANumberSearches) {
  driver.OnModal<F>([this](F& f) {
    ui::user::Select(f.ComboBox1, "Código");
    ui::user::Select(f.ComboBox2, "=");
    ui::user::SetText(f.Word_Search, "abc");
    // Cleared just before Enter, so that the comparison sees the message of this search alone.
    driver.Clear();
    ui::user::Key(f.Word_Search, ui::VK_RETURN);
    EXPECT_EQ(driver.Messages(), std::vector<std::string>{"A coluna Código aceita apenas números: \"abc\" não é um "
                                                          "número. Informe um número para pesquisar."});
    EXPECT_EQ(f.ActiveControl(), f.Word_Search);
    EXPECT_EQ(Codigos(f), (std::vector<std::string>{"1", "2", "4", "6"}));
    ui::user::Select(f.ComboBox2, ">=");
    ui::user::SetText(f.Word_Search, "4");
    ui::user::Key(f.Word_Search, ui::VK_RETURN);
    // Code 5 is also at least 4 but inactive: a search keeps the restriction on ATIVO.
    EXPECT_EQ(Codigos(f), (std::vector<std::string>{"4", "6"}));
    ui::user::Click(f.B_Cancela);
  });
  EXPECT_EQ(Abre(kSimples, false), nullptr);
  EXPECT_TRUE(errors.empty());
}

TEST_F(PesquisaGlobal5Report, ActiveAndInactiveRestriction) {
  driver.OnModal<F>([](F& f) {
    ui::user::Check(f.chkInativos);
    EXPECT_EQ(Codigos(f), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    // With both boxes ticked there is nothing to restrict. The line is emptied and not removed, so
    // the last line of the SQL remains the place of the restriction, where the next checks read
    // it.
    EXPECT_EQ(f.Query->SQL()[f.Query->SQL().Count() - 1], "");
    ui::user::Check(f.chkAtivos, false);
    EXPECT_EQ(Codigos(f), (std::vector<std::string>{"3", "5"}));
    EXPECT_EQ(f.Query->SQL()[f.Query->SQL().Count() - 1], " AND ATIVO = 0 ");
    // Neither: the information box, the grid as it was.
    ui::user::Check(f.chkInativos, false);
    EXPECT_EQ(Codigos(f), (std::vector<std::string>{"3", "5"}));
    ui::user::Check(f.chkAtivos);
    EXPECT_EQ(Codigos(f), (std::vector<std::string>{"1", "2", "4", "6"}));
    EXPECT_EQ(f.Query->SQL()[f.Query->SQL().Count() - 1], " AND ATIVO = 1 ");
    ui::user::Key(f.cxGrid1, ui::VK_ESCAPE);
  });
  EXPECT_EQ(Abre(kSimples, false), nullptr);
  EXPECT_EQ(driver.Messages(), (std::vector<std::string>{"Informe uma das situações, \"Ativo\" ou \"Inativo\" !"}));
  // Messages holds a single text, yet its box is the second entry of Shown, which also records
  // something shown before it.
  EXPECT_EQ(driver.Shown()[1].Icon, ui::TMessageIcon::Information);
  ExpectReset(F_PesquisaGlobal5Report->parametrosPesquisa);
}

TEST_F(PesquisaGlobal5Report, AtivoInsideAnotherWordSwitchesTheRestrictionOn) {
  driver.OnModal<F>([](F& f) {
    // The SQL text contains ATIVO, in the expression and inside the alias, and that is enough to
    // show the panel, although the result has only a column INATIVO.
    EXPECT_TRUE(f.pnlAtivo->Visible());
    ui::user::Key(f.cxGrid1, ui::VK_ESCAPE);
  });
  // The flag column is taken as ATIVO, which this SELECT does not have: the
  // searches of the show reach the error route.
  EXPECT_EQ(Abre("SELECT CODIGO \"Código\", NOME \"Nome\", 1 - ATIVO INATIVO FROM QUELM.T_PRODUTO", false), nullptr);
  // Asserted, not just expected, because errors[0] is read next and an empty list has no such
  // element.
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("ORA-"), std::string::npos) << errors[0];
}

TEST_F(PesquisaGlobal5Report, BulkTicking) {
  driver.OnModal<F>([](F& f) {
    auto ticks = [&f] {
      std::string s;
      for (int row = 0; row < f.cxGrid1DBTableView1->RowCount(); ++row) s += f.cxGrid1DBTableView1->CellText(row, 0);
      return s;
    };
    ui::user::Check(f.chkInativos);
    ui::user::ClickCell(f.cxGrid1, 1, 0);
    ui::user::ClickCell(f.cxGrid1, 4, 0);
    ui::user::SelectCell(f.cxGrid1, 2, 1);
    EXPECT_EQ(ticks(), "[ ][x][ ][ ][x][ ]");
    // Rows 1 and 4 are ticked, so inverting ticks 0, 2, 3 and 5, and inverting again brings the
    // start back. Row 2 was made current before, which is record 3 counted from one.
    ui::user::Click(f.b_InverterSelecao);
    EXPECT_EQ(ticks(), "[x][ ][x][x][ ][x]");
    EXPECT_EQ(f.Query->RecNo(), 3);  // back on the row it was on
    ui::user::Click(f.b_InverterSelecao);
    EXPECT_EQ(ticks(), "[ ][x][ ][ ][x][ ]");
    ui::user::Click(f.b_SelecionarTodos);
    EXPECT_EQ(ticks(), "[x][x][x][x][x][x]");
    ui::user::Click(f.b_DesmarcarTodos);
    EXPECT_EQ(ticks(), "[ ][ ][ ][ ][ ][ ]");
    // A double-click ticks the row and confirms.
    ui::user::ClickCell(f.cxGrid1, 0, 0);
    // Row 4 is MAMINHA; with ALCATRA ticked in row 0, two names come back, since result column 2
    // is Nome when SEL is not counted.
    ui::user::DblClickCell(f.cxGrid1, 4, 2);
  });
  const auto r = Abre(kMarcaveis, true, 2);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Lista(r.get()), (std::vector<std::string>{"ALCATRA", "MAMINHA"}));
}

TEST_F(PesquisaGlobal5Report, SingleSelectionGivesTheCurrentRow) {
  driver.OnModal<F>([](F& f) {
    EXPECT_FALSE(f.pnlMultiplasSelecao->Visible());
    EXPECT_FALSE(f.grdColunSelecionado->Visible());
    EXPECT_EQ(f.cxGrid1DBTableView1->VisibleColumnCount(), 2);
    // The list opens with the active rows, codes 1, 2, 4 and 6, so row 2 is O'Brien.
    ui::user::SelectCell(f.cxGrid1, 2, 0);
    ui::user::Click(f.B_OK);
  });
  const auto r = Abre(kSimples, false, 2);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Lista(r.get()), (std::vector<std::string>{"O'Brien"}));
}

TEST_F(PesquisaGlobal5Report, RowColours) {
  driver.OnModal<F>([](F& f) {
    // COSTELA is inactive and would not be listed otherwise. Rows 0 to 2 are then ALCATRA,
    // PICANHA, which is made current to get the highlight, and COSTELA.
    ui::user::Check(f.chkInativos);
    ui::user::SelectCell(f.cxGrid1, 1, 0);
    const ui::TcxCustomGridTableView* v = f.cxGrid1DBTableView1;
    EXPECT_EQ(v->CellStyle(1, 1).Color, ui::RGB(10, 36, 106));
    EXPECT_EQ(v->CellStyle(1, 1).Font.Color, ui::clWhite);
    EXPECT_EQ(v->CellStyle(0, 1).Font.Color, ui::clBlack);  // ALCATRA, active
    EXPECT_EQ(v->CellStyle(2, 1).Font.Color, ui::clRed);    // COSTELA, inactive
    ui::user::Key(f.cxGrid1, ui::VK_ESCAPE);
  });
  Abre(kSimples, false);
}

TEST_F(PesquisaGlobal5Report, AFailingOpenGivesNullSilently) {
  // Moved away from its default of 2, so that ExpectReset proves that a failed Open resets the
  // parameters too. The other two forms raise this error to the caller; here it gives the same
  // null as a cancel, and the caller cannot tell them apart.
  F_PesquisaGlobal5Report->parametrosPesquisa.DefaultField = 1;
  EXPECT_EQ(Abre("SELECT NADA FROM QUELM.T_PRODUTO", false), nullptr);
  ExpectReset(F_PesquisaGlobal5Report->parametrosPesquisa);
  EXPECT_TRUE(driver.Messages().empty());
  EXPECT_TRUE(errors.empty());
  EXPECT_FALSE(F_PesquisaGlobal5Report->Visible());
}

}  // namespace
