// The marker-based pick lists TF_PesquisaGlobal2 and TF_PesquisaGlobal5,
// called as a registry form calls them, over T_PRODUTO. What both do alike
// runs as a typed test over the two forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <type_traits>

#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/user.h"
#include "tests/framework/pesquisa_fixture.h"

namespace {

// The arguments of Open count these columns from one: result column 1 is Código and default column
// 2 is Nome. Cadastro is text here because of TO_CHAR, so it is searched as a name is; the test of
// date columns has its own SELECT with the raw date.
const char* const kProdutos =
    "SELECT /*PRG#9001*/ CODIGO \"Código\", NOME \"Nome\", TO_CHAR(CADASTRO, 'DD/MM/YYYY') \"Cadastro\" "
    "FROM QUELM.T_PRODUTO";

// What differs between the two forms.
template <class F>
struct Lista;

template <>
struct Lista<TF_PesquisaGlobal2> {
  static TF_PesquisaGlobal2*& Global() { return F_PesquisaGlobal2; }
  static rtl::Variant Open(const std::string& sql, int result, int campo, int operador, pgStyle style) {
    return F_PesquisaGlobal2->Open(sql, result, campo, operador, style);
  }
  static ui::TSpeedButton* Busca(TF_PesquisaGlobal2& f) { return f.B_Pesquisa; }
  // The order matters: the operador argument of Open counts from one in this list, so 1 starts
  // this form on Contendo and TF_PesquisaGlobal5 on Iniciado. Searches in the shared tests
  // therefore choose the operator by its text.
  static constexpr const char* kOperadores = "Contendo,Iniciado,Finalizado,=,<,<=,>,>=,<>";
};

template <>
struct Lista<TF_PesquisaGlobal5> {
  static TF_PesquisaGlobal5*& Global() { return F_PesquisaGlobal5; }
  static rtl::Variant Open(const std::string& sql, int result, int campo, int operador, pgStyle style) {
    // This form takes one argument more, the field of the starting order. The shared tests leave
    // it empty and expect no ORDER BY line at first; the tests of this form alone call Open
    // directly to set it.
    return F_PesquisaGlobal5->Open(sql, result, campo, operador, style, "");
  }
  static ui::TSpeedButton* Busca(TF_PesquisaGlobal5& f) { return f.B_Localiza; }
  static constexpr const char* kOperadores = "Iniciado,Finalizado,Contendo,=,<,<=,>,>=,<>";
};

// A test first hands the driver a handler and then calls Open, which shows the form modally. The
// handler plays the user and checks the form while it is up; what Open returns is checked
// afterwards. Each test gets a new form, kept in the global pointer through which callers reach
// it.
template <class F>
class PesquisaMarcadores : public PesquisaTest {
 protected:
  void SetUp() override {
    PesquisaTest::SetUp();
    Lista<F>::Global() = ui::Create<F>(ui::Application);
  }
  void TearDown() override {
    // The form goes before the base fixture is torn down, the reverse of SetUp. Nothing here sets
    // the global to null, so the check that follows proves that destroying the form does it.
    delete Lista<F>::Global();
    EXPECT_EQ(Lista<F>::Global(), nullptr);
    PesquisaTest::TearDown();
  }

  // Gives the SQL line by line so that positions can be checked. A list just opened has five
  // lines: 0 the outer SELECT, 1 the caller's SQL, 2 the closing parenthesis, 3 the WHERE marker,
  // 4 the ORDER BY marker. A search puts its condition at 4 and pushes the second marker to 5, so
  // an ORDER BY then lands at 6.
  static std::vector<std::string> Linhas(F& f) {
    std::vector<std::string> out;
    for (int i = 0; i < f.Query->SQL().Count(); ++i) out.push_back(f.Query->SQL()[i]);
    return out;
  }
  // Sorts a copy, so the caller's vector keeps its order. The codes are compared as text, which
  // agrees with their numeric order only while they have one digit: "10" would come before "2".
  static std::vector<std::string> Ordenados(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
  // Chooses the column, the operator and the case option, types the value
  // and presses Enter in it (the search, then the focus to the grid).
  static void Busca(F& f, const std::string& coluna, const std::string& operador, const std::string& valor,
                    ui::TRadioButton* F::*caixa = &F::RadioIdentico) {
    // The controls are set before Enter because the key searches with what they hold at that
    // moment. In TF_PesquisaGlobal5 a single hit ends the dialog inside this call, so a handler
    // that may get one has to look at ModalDone before it goes on.
    ui::user::Select(f.ComboBox1, coluna);
    ui::user::Select(f.ComboBox2, operador);
    ui::user::Click(f.*caixa);
    ui::user::SetText(f.Word_Search, valor);
    ui::user::Key(f.Word_Search, ui::VK_RETURN);
  }
};

using Formas = ::testing::Types<TF_PesquisaGlobal2, TF_PesquisaGlobal5>;
TYPED_TEST_SUITE(PesquisaMarcadores, Formas);

TYPED_TEST(PesquisaMarcadores, WrapsTheCallersSelectAndFillsTheLists) {
  using F = TypeParam;
  // The handler is registered first because Open does not return until the dialog has ended. In a
  // typed test the fixture is a dependent base, hence "this->", and "template" makes the "<" after
  // OnModal open an argument list.
  this->driver.template OnModal<F>([](F& f) {
    EXPECT_EQ(PesquisaMarcadores<F>::Linhas(f),
              (std::vector<std::string>{"SELECT * FROM (", kProdutos, ")", "/* Clausula WHERE */",
                                        "/* Clausula ORDER BY */"}));
    EXPECT_TRUE(f.Query->Active());
    EXPECT_EQ(f.ComboBox1->Items().CommaText(), "Código,Nome,Cadastro");
    EXPECT_EQ(f.ComboBox1->Text(), "Nome");
    EXPECT_EQ(f.ComboBox2->Items().CommaText(), Lista<F>::kOperadores);
    EXPECT_EQ(f.ComboBox2->ItemIndex(), 0);
    EXPECT_TRUE(f.RadioMaiuscula->Checked());
    EXPECT_TRUE(f.Panel1->Visible());
    EXPECT_TRUE(f.Pesquisar1->Enabled());
    EXPECT_EQ(f.ActiveControl(), f.Word_Search);
    EXPECT_EQ(f.Caption(), "Pesquisa ");
    ui::user::Click(f.B_Cancela);
  });
  // A cancelled dialog gives Null and leaves the query closed, so the same form can be opened
  // again, as the tests that loop over cases do.
  EXPECT_TRUE(Lista<F>::Open(kProdutos, 1, 2, 1, pgWordSearch).IsNull());
  EXPECT_FALSE(Lista<F>::Global()->Query->Active());
}

TYPED_TEST(PesquisaMarcadores, SearchesAndSortsRewriteOnlyTheirMarkers) {
  using F = TypeParam;
  using T = PesquisaMarcadores<F>;
  this->driver.template OnModal<F>([this](F& f) {
    // This search is there to be replaced: after the next one the SQL holds a single WHERE line,
    // so the condition is rewritten and not added. Both find several rows; a single hit would end
    // the dialog of TF_PesquisaGlobal5 here.
    T::Busca(f, "Nome", "Contendo", "A", &F::RadioMaiuscula);
    T::Busca(f, "Nome", "Contendo", "nha", &F::RadioMaiuscula);
    const char* const kPorNome = "WHERE Upper(QUELM_COMPAT.COMPOSED_INLINE(\"Nome\")) LIKE Upper(:VALOR_PESQUISA)";
    const std::vector<std::string> where = {"SELECT * FROM (", kProdutos, ")", "/* Clausula WHERE */", kPorNome,
                                            "/* Clausula ORDER BY */"};
    EXPECT_EQ(T::Linhas(f), where);
    // Neither the caller's SELECT nor the form orders the rows yet, so the server may return them
    // in any order and the codes are sorted before the comparison.
    EXPECT_EQ(T::Ordenados(T::Coluna(*f.Query, "Código")), (std::vector<std::string>{"2", "5"}));
    EXPECT_FALSE(this->Enviado("NHA"));  // the value is bound, never in the text

    ui::user::TitleClick(f.DBGrid1, 0);
    std::vector<std::string> ordenado = where;
    ordenado.push_back("ORDER BY \"Código\"");
    EXPECT_EQ(T::Linhas(f), ordenado);

    T::Busca(f, "Nome", "Finalizado", "A", &F::RadioMaiuscula);
    ordenado[4] = kPorNome;
    EXPECT_EQ(T::Linhas(f), ordenado);
    EXPECT_EQ(T::Coluna(*f.Query, "Código"), (std::vector<std::string>{"1", "2", "3", "5"}));

    // The same title twice: ascending both times; another title replaces it.
    ui::user::TitleClick(f.DBGrid1, 1);
    ui::user::TitleClick(f.DBGrid1, 1);
    EXPECT_EQ(T::Linhas(f).back(), "ORDER BY \"Nome\"");
    // The names ending in A are, in name order, ALCATRA, COSTELA, MAMINHA and PICANHA, hence 1, 3,
    // 5, 2. The codes are not sorted here, since their order is what is tested.
    EXPECT_EQ(T::Coluna(*f.Query, "Código"), (std::vector<std::string>{"1", "3", "5", "2"}));
    EXPECT_EQ(T::Linhas(f).size(), 7u);
    ui::user::Click(f.B_Cancela);
  });
  Lista<F>::Open(kProdutos, 1, 2, 1, pgWordSearch);
}

TYPED_TEST(PesquisaMarcadores, OperatorsAndCaseOptions) {
  using F = TypeParam;
  using T = PesquisaMarcadores<F>;
  struct Caso {
    const char* coluna;
    const char* operador;
    const char* valor;
    ui::TRadioButton* F::*caixa;
    std::vector<std::string> codigos;
  };
  // The value is trimmed: " nha " still finds PICANHA and MAMINHA. The bounds follow the operator:
  // "<" with "C" gives codes 1 and 6, and "<=" with "COSTELA" adds code 3 itself. In "%C_S%" the
  // underscore stands for the O of COSTELA.
  const Caso casos[] = {
      {"Nome", "Contendo", "nha", &F::RadioMaiuscula, {"2", "5"}},
      {"Nome", "Iniciado", "pi", &F::RadioMaiuscula, {"2"}},
      {"Nome", "Finalizado", " nha ", &F::RadioMaiuscula, {"2", "5"}},
      {"Nome", "Contendo", "O'B", &F::RadioIdentico, {"4"}},
      {"Nome", "Contendo", "o'b", &F::RadioIdentico, {}},
      {"Nome", "Contendo", "O'B", &F::RadioMinuscula, {"4"}},
      {"Nome", "Contendo", "açé", &F::RadioMaiuscula, {"6"}},  // accented letters change case too, on both sides
      {"Nome", "Contendo", "AÇÉ", &F::RadioMaiuscula, {"6"}},
      {"Nome", "Contendo", "AÇÉ", &F::RadioMinuscula, {"6"}},
      {"Nome", "Contendo", "açé", &F::RadioIdentico, {}},
      {"Nome", "=", "COSTELA", &F::RadioIdentico, {"3"}},
      {"Nome", "<>", "COSTELA", &F::RadioIdentico, {"1", "2", "4", "5", "6"}},
      {"Nome", "<", "C", &F::RadioIdentico, {"1", "6"}},
      {"Nome", "<=", "COSTELA", &F::RadioIdentico, {"1", "3", "6"}},
      {"Nome", ">", "O", &F::RadioIdentico, {"2", "4"}},
      {"Nome", ">=", "PICANHA", &F::RadioIdentico, {"2"}},
      {"Nome", "Contendo", "%C_S%", &F::RadioIdentico, {"3"}},  // LIKE wildcards keep their meaning
      {"Cadastro", "Contendo", "", &F::RadioIdentico, {"1", "2", "3", "4", "6"}},
      {"Cadastro", "=", "", &F::RadioIdentico, {}},
      {"Código", "=", "4", &F::RadioIdentico, {"4"}},
      {"Código", ">=", "5", &F::RadioIdentico, {"5", "6"}},
      {"Código", "Contendo", "1", &F::RadioMaiuscula, {"1"}},  // numbers and dates as text, as Oracle converts them
      {"Cadastro", "Finalizado", "/2024", &F::RadioMinuscula, {"1", "2", "3", "4", "6"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.coluna) + " " + c.operador + " '" + c.valor + "'");
    bool fechou = false;
    std::vector<std::string> linhas;
    this->driver.template OnModal<F>([&](F& f) {
      T::Busca(f, c.coluna, c.operador, c.valor, c.caixa);
      fechou = f.ModalDone();
      // The dialog has already ended with its hit, so Cancela is left out and Open returns the
      // confirmed row.
      if (fechou) return;
      linhas = T::Ordenados(T::Coluna(*f.Query, "Código"));
      ui::user::Click(f.B_Cancela);
    });
    const rtl::Variant r = Lista<F>::Open(kProdutos, 1, 2, 1, pgWordSearch);
    // TF_PesquisaGlobal5 confirms a single hit at once.
    const bool confirma = std::is_same_v<F, TF_PesquisaGlobal5> && c.codigos.size() == 1;
    // Contendo "O'B" with RadioIdentico, for example, expects code 4 alone: TF_PesquisaGlobal5
    // closes by itself and Open returns "4", while TF_PesquisaGlobal2 stays open with that row
    // listed and gives Null after Cancela.
    EXPECT_EQ(fechou, confirma);
    if (confirma) {
      EXPECT_EQ(r.AsString(), c.codigos[0]);
    } else {
      EXPECT_TRUE(r.IsNull());
      EXPECT_EQ(linhas, c.codigos);
    }
    EXPECT_TRUE(this->errors.empty());
  }
}

// A name stored with its accents apart from their letters is found by the
// name as typed, and one stored composed by one typed with its accents
// apart, whatever the case option: both sides are compared composed, and
// in upper or lower case both sides alike (a name stored in lower case with
// its accent apart found by it typed in upper case, composed).
TYPED_TEST(PesquisaMarcadores, ANameIsFoundWhateverFormItsAccentsTake) {
  using F = TypeParam;
  using T = PesquisaMarcadores<F>;
  this->Exec("UPDATE QUELM.T_PRODUTO SET NOME = :N WHERE CODIGO = 3",
             {{"N", db::TFieldType::ftString, "COSTE\u0301LA"}});
  this->Exec("UPDATE QUELM.T_PRODUTO SET NOME = :N WHERE CODIGO = 5",
             {{"N", db::TFieldType::ftString, "jose\u0301 da silva"}});
  struct Caso {
    const char* operador;
    const char* valor;
    ui::TRadioButton* F::*caixa;
    std::vector<std::string> codigos;
  };
  const Caso casos[] = {
      {"Contendo", "COSTÉ", &F::RadioIdentico, {"3"}},  // stored apart, typed composed
      {"Iniciado", "COSTÉLA", &F::RadioMaiuscula, {"3"}},
      {"Contendo", "coste\u0301", &F::RadioMinuscula, {"3"}},      // typed apart, compared in lower case
      {"Contendo", "AC\u0327E\u0301", &F::RadioMaiuscula, {"6"}},  // stored composed, typed apart
      {"=", "AC\u0327E\u0301M", &F::RadioIdentico, {"6"}},
      {"Contendo", "COSTE", &F::RadioIdentico, {}},  // the accent is part of its letter
      {"Contendo", "JOSÉ", &F::RadioMaiuscula, {"5"}},
      {"Iniciado", "josé", &F::RadioMaiuscula, {"5"}},
      {"Contendo", "JOSE\u0301", &F::RadioMinuscula, {"5"}},
      {"Contendo", "josé", &F::RadioIdentico, {"5"}},
      {"Contendo", "JOSÉ", &F::RadioIdentico, {}},  // Idêntico keeps the case
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.operador) + " '" + c.valor + "'");
    std::vector<std::string> linhas;
    this->driver.template OnModal<F>([&](F& f) {
      T::Busca(f, "Nome", c.operador, c.valor, c.caixa);
      if (f.ModalDone()) {
        // The query is still open while the handler runs, so the hit of TF_PesquisaGlobal5 can be
        // read from the current row; once Open has returned it is closed.
        linhas = {f.Query->FieldByName("Código")->AsString()};
        return;
      }
      linhas = T::Ordenados(T::Coluna(*f.Query, "Código"));
      ui::user::Click(f.B_Cancela);
    });
    Lista<F>::Open(kProdutos, 1, 2, 1, pgWordSearch);
    EXPECT_EQ(linhas, c.codigos);
    EXPECT_TRUE(this->errors.empty());
  }
}

// A number or a date column is searched as the entity list searches it: a
// value that is not one is told to the user, the focus goes back to the
// value and the list stays as it was (the server never compares it as a
// text, nor refuses it); one that is compares as a number or a date, not as
// its text, whatever the case option.
TYPED_TEST(PesquisaMarcadores, ANumberOrADateColumnTakesANumberOrADate) {
  using F = TypeParam;
  using T = PesquisaMarcadores<F>;
  // CADASTRO comes without TO_CHAR, so the form sees a date column and applies the rules for
  // dates. The ORDER BY fixes the row order, and the codes are compared below without sorting.
  const std::string sql =
      "SELECT CODIGO \"Código\", NOME \"Nome\", CADASTRO \"Data\" FROM QUELM.T_PRODUTO ORDER BY CODIGO";
  const char* const kNumero = "A coluna Código aceita apenas números: \"%s\" não é um número. Informe um número para "
                              "pesquisar.";
  struct Caso {
    const char* coluna;
    const char* operador;
    const char* valor;
    std::string mensagem;  // "": it searches
    std::vector<std::string> codigos;
  };
  const Caso casos[] = {
      {"Código", "=", "abc", rtl::StringReplace(kNumero, "%s", "abc", rtl::rfReplaceAll), {}},
      {"Código", ">", " 12x ", rtl::StringReplace(kNumero, "%s", "12x", rtl::rfReplaceAll), {}},
      {"Código", "Contendo", "x", rtl::StringReplace(kNumero, "%s", "x", rtl::rfReplaceAll), {}},
      {"Data", "=", "31/02/2024",
       "A coluna Data aceita apenas datas: \"31/02/2024\" não é uma data. Informe uma data (dd/mm/aaaa) para "
       "pesquisar.",
       {}},
      {"Data", "Contendo", "2024",
       "A coluna Data aceita apenas datas: pesquise-a com =, <, <=, >, >= ou <> e uma data (dd/mm/aaaa).", {}},
      {"Código", "<", "10", "", {"1", "2", "3", "4", "5", "6"}},  // as texts only "1" < "10"
      {"Código", ">=", "3", "", {"3", "4", "5", "6"}},
      {"Data", ">=", "01/04/2024", "", {"4", "6"}},  // as texts "10/01/2024" too
      {"Data", "<", "01/04/2024", "", {"1", "2", "3"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.coluna) + " " + c.operador + " '" + c.valor + "'");
    // The messages are compared as a whole list, so those of the previous case have to go first.
    this->driver.Clear();
    this->driver.template OnModal<F>([&](F& f) {
      const std::vector<std::string> antes = T::Linhas(f);
      T::Busca(f, c.coluna, c.operador, c.valor, &F::RadioMaiuscula);
      // No case ends the dialog, not even in TF_PesquisaGlobal5: a refused value does not search,
      // and the values that do search find 6, 4, 2 and 3 rows, never a single one.
      EXPECT_FALSE(f.ModalDone());
      if (!c.mensagem.empty()) {
        EXPECT_EQ(this->driver.Messages(), std::vector<std::string>{c.mensagem});
        EXPECT_EQ(f.ActiveControl(), f.Word_Search);
        EXPECT_EQ(T::Linhas(f), antes);
        EXPECT_EQ(T::Coluna(*f.Query, "Código").size(), 6u);
      } else {
        EXPECT_EQ(this->driver.Messages(), std::vector<std::string>{});
        EXPECT_EQ(T::Coluna(*f.Query, "Código"), c.codigos);
      }
      ui::user::Click(f.B_Cancela);
    });
    EXPECT_TRUE(Lista<F>::Open(sql, 1, 2, 1, pgWordSearch).IsNull());
    EXPECT_EQ(this->errors, std::vector<std::string>{});
  }
}

TYPED_TEST(PesquisaMarcadores, ConfirmingGivesTheResultColumnOfTheCurrentRow) {
  using F = TypeParam;
  struct Caso {
    const char* como;
    std::function<void(F&)> acao;
    rtl::Variant esperado;
  };
  // Grid rows count from zero over the ordered codes, so row 2 is code 3, COSTELA, and row 3 is
  // code 4, O'Brien. The result is column 2 of the SELECT, Nome, whichever cell is used: the
  // double-click falls on column 0.
  const Caso casos[] = {
      {"double-click", [](F& f) { ui::user::DblClickCell(f.DBGrid1, 2, 0); }, "COSTELA"},
      {"Enter in the grid", [](F& f) { ui::user::SelectCell(f.DBGrid1, 3); ui::user::Key(f.DBGrid1, ui::VK_RETURN); },
       "O'Brien"},
      {"OK", [](F& f) { ui::user::SelectCell(f.DBGrid1, 1); ui::user::Click(f.B_OK); }, "PICANHA"},
      {"Esc", [](F& f) { ui::user::SelectCell(f.DBGrid1, 1); ui::user::Key(f.DBGrid1, ui::VK_ESCAPE); }, rtl::Null},
      {"Cancela", [](F& f) { ui::user::SelectCell(f.DBGrid1, 1); ui::user::Click(f.B_Cancela); }, rtl::Null},
      {"empty result", [](F& f) {
         // No product is called X, so the search leaves no current row, and OK then gives Null as
         // a cancel does.
         PesquisaMarcadores<F>::Busca(f, "Nome", "=", "X");
         ui::user::Click(f.B_OK);
       }, rtl::Null},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.como);
    this->driver.template OnModal<F>(c.acao);
    const std::string sql = std::string(kProdutos) + " ORDER BY CODIGO";
    EXPECT_EQ(Lista<F>::Open(sql, 2, 2, 1, pgWordSearch), c.esperado);
    EXPECT_FALSE(Lista<F>::Global()->Query->Active());
  }
}

TYPED_TEST(PesquisaMarcadores, FailuresGoToTheirRouteWithTheCursorRestored) {
  using F = TypeParam;
  // A search the database refuses (the table gone since the list opened):
  // the error route; the form stays open on its closed query with the
  // rewritten SQL.
  this->driver.template OnModal<F>([this](F& f) {
    this->Exec("DROP TABLE QUELM.T_PRODUTO");
    PesquisaMarcadores<F>::Busca(f, "Código", "=", "4");
    EXPECT_FALSE(f.ModalDone());
    EXPECT_FALSE(f.Query->Active());
    // A number column is compared bare, without the Upper and the composing that the condition for
    // Nome has.
    EXPECT_EQ(f.Query->SQL()[4], "WHERE \"Código\" = :VALOR_PESQUISA");
    EXPECT_EQ(ui::Screen->Cursor(), ui::crDefault);
    ASSERT_EQ(this->errors.size(), 1u);
    ui::user::Click(f.B_Cancela);
  });
  EXPECT_TRUE(Lista<F>::Open(kProdutos, 1, 2, 1, pgWordSearch).IsNull());
  // The caller's SELECT refused at the first open: raised to the caller.
  EXPECT_THROW(Lista<F>::Open("SELECT NADA FROM QUELM.T_PRODUTO", 1, 1, 1, pgWordSearch), db::EDatabaseError);
  EXPECT_FALSE(Lista<F>::Global()->Query->Active());
  // No handler was set for the refused call: the open fails before the form is shown, so there is
  // no dialog to end.
  EXPECT_FALSE(Lista<F>::Global()->Visible());
}

TYPED_TEST(PesquisaMarcadores, HourglassWhileTheQueryReopens) {
  using F = TypeParam;
  std::vector<ui::TCursor> cursores;
  this->driver.template OnModal<F>([&](F& f) {
    // Set inside the handler, when the list is already open, so the first open is not recorded.
    // The two entries expected are the search and the title click.
    f.Query->BeforeOpen = [&](db::TDataSet*) { cursores.push_back(ui::Screen->Cursor()); };
    PesquisaMarcadores<F>::Busca(f, "Nome", "Contendo", "A");
    ui::user::TitleClick(f.DBGrid1, 1);
    EXPECT_EQ(ui::Screen->Cursor(), ui::crDefault);
    // The hook holds cursores by reference, and the form lives until TearDown, when that local is
    // gone; it is removed so that no later open can reach it.
    f.Query->BeforeOpen = nullptr;
    ui::user::Click(f.B_Cancela);
  });
  Lista<F>::Open(kProdutos, 1, 2, 1, pgWordSearch);
  EXPECT_EQ(cursores, (std::vector<ui::TCursor>{ui::crHourGlass, ui::crHourGlass}));
}

TYPED_TEST(PesquisaMarcadores, TheCallersOwnMarkerTextsNeverWin) {
  using F = TypeParam;
  // Both marker texts stand in the caller's own line, which must come through the search and the
  // sort unchanged. Of the names ending in A, codes 1, 2, 3 and 5, the caller's ATIVO = 1 leaves 1
  // and 2, so its condition still holds. Two hits also keep TF_PesquisaGlobal5 open.
  const std::string sql = "SELECT CODIGO \"Código\", NOME \"Nome\" FROM QUELM.T_PRODUTO /* Clausula WHERE */ "
                          "WHERE ATIVO = 1 /* Clausula ORDER BY */";
  this->driver.template OnModal<F>([&](F& f) {
    PesquisaMarcadores<F>::Busca(f, "Nome", "Finalizado", "A");
    ui::user::TitleClick(f.DBGrid1, 0);
    EXPECT_EQ(f.Query->SQL()[1], sql);
    EXPECT_EQ(PesquisaMarcadores<F>::Coluna(*f.Query, "Código"), (std::vector<std::string>{"1", "2"}));
    ui::user::Click(f.B_Cancela);
  });
  Lista<F>::Open(sql, 1, 2, 1, pgWordSearch);
  EXPECT_TRUE(this->errors.empty());
}

TYPED_TEST(PesquisaMarcadores, SingleStyleShowsOnlyTheGrid) {
  using F = TypeParam;
  this->driver.template OnModal<F>([](F& f) {
    EXPECT_FALSE(f.Panel1->Visible());
    EXPECT_FALSE(Lista<F>::Busca(f)->Visible());
    EXPECT_FALSE(f.Pesquisar1->Enabled());
    const std::string antes = f.Query->SQL().Text();
    ui::user::Key(f.DBGrid1, ui::VK_F3);  // consumed by the disabled menu item: no search
    EXPECT_EQ(f.Query->SQL().Text(), antes);
    // Row 4 counted from zero is the fifth code, so Enter makes Open return "5".
    ui::user::SelectCell(f.DBGrid1, 4);
    ui::user::Key(f.DBGrid1, ui::VK_RETURN);
  });
  const std::string sql = std::string(kProdutos) + " ORDER BY CODIGO";
  EXPECT_EQ(Lista<F>::Open(sql, 1, 1, 1, pgSingle).AsString(), "5");
}

// ---- TF_PesquisaGlobal5 only -------------------------------------------------------

class PesquisaGlobal5 : public PesquisaMarcadores<TF_PesquisaGlobal5> {};

TEST_F(PesquisaGlobal5, OrderFieldStartsTheOrderAndATitleClickReplacesIt) {
  driver.OnModal<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& f) {
    EXPECT_EQ(f.Query->SQL().Count(), 6);
    // Open trims "  Nome " and quotes it. Without a search there is no WHERE line, so the ORDER BY
    // stands at 5, right after its marker. A title click overwrites that line and the count stays
    // at six.
    EXPECT_EQ(f.Query->SQL()[5], "ORDER BY \"Nome\"");
    // The names sort by character code: ALCATRA comes before AÇÉM because L is below Ç, hence 1
    // before 6.
    EXPECT_EQ(Coluna(*f.Query, "Código"), (std::vector<std::string>{"1", "6", "3", "5", "4", "2"}));
    ui::user::TitleClick(f.DBGrid1, 2);
    EXPECT_EQ(f.Query->SQL()[5], "ORDER BY \"Cadastro\"");
    EXPECT_EQ(f.Query->SQL().Count(), 6);
    ui::user::Click(f.B_Cancela);
  });
  F_PesquisaGlobal5->Open(kProdutos, 1, 2, 1, pgWordSearch, "  Nome ");
}

TEST_F(PesquisaGlobal5, RowidIsHiddenButCounted) {
  // ROWID is an alias for 100 times the code, so it can be told from Código in the result. MAMINHA
  // is the one name starting with MA; the search confirms it and Open returns column 1, "500".
  const std::string sql = "SELECT TO_CHAR(CODIGO * 100) ROWID, CODIGO \"Código\", NOME \"Nome\" FROM QUELM.T_PRODUTO";
  driver.OnModal<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& f) {
    EXPECT_EQ(f.ComboBox1->Items().CommaText(), "Código,Nome");
    EXPECT_EQ(f.ComboBox1->Text(), "Nome");  // DefaultField 3 counts ROWID
    EXPECT_EQ(f.DBGrid1->GridColumnCount(), 2);
    PesquisaMarcadores::Busca(f, "Nome", "Iniciado", "MA");
  });
  EXPECT_EQ(F_PesquisaGlobal5->Open(sql, 1, 3, 1, pgWordSearch, "").AsString(), "500");
  // After a search the grid still hides it.
  driver.OnModal<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& f) {
    PesquisaMarcadores::Busca(f, "Nome", "Contendo", "A");
    EXPECT_EQ(f.DBGrid1->GridColumnCount(), 2);
    ui::user::Click(f.B_Cancela);
  });
  F_PesquisaGlobal5->Open(sql, 1, 3, 1, pgWordSearch, "");
}

TEST_F(PesquisaGlobal5, SeveralHitsLeaveTheFirstCurrentAndTheFocusWhereItWas) {
  driver.OnModal<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& f) {
    EXPECT_FALSE(f.B_Localiza->Enabled());
    ui::user::Select(f.ComboBox2, "Finalizado");
    ui::user::SetText(f.Word_Search, "A");
    EXPECT_TRUE(f.B_Localiza->Enabled());
    // Row 2 is made current first, so that RecNo 1 after the search proves a move to the first
    // hit. The focus then goes back to the value, because the search has to leave it there. Four
    // names end in A, so nothing is confirmed.
    ui::user::SelectCell(f.DBGrid1, 2);
    ui::user::Focus(f.Word_Search);
    ui::user::Key(f.Word_Search, ui::VK_RETURN);
    EXPECT_FALSE(f.ModalDone());
    EXPECT_EQ(f.Query->RecNo(), 1);
    EXPECT_EQ(f.ActiveControl(), f.Word_Search);
    ui::user::SetText(f.Word_Search, "");
    EXPECT_FALSE(f.B_Localiza->Enabled());
    ui::user::Key(f.Word_Search, ui::VK_F3);  // the menu runs it whatever the button's state
    EXPECT_EQ(f.Query->RecordCount(), 6);
    ui::user::Click(f.B_Cancela);
  });
  F_PesquisaGlobal5->Open(std::string(kProdutos) + " ORDER BY CODIGO", 1, 2, 1, pgWordSearch, "");
  EXPECT_TRUE(errors.empty());
}

TEST_F(PesquisaGlobal5, SingleStyleFocusesTheGrid) {
  driver.OnModal<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& f) {
    // In this style the search panel is hidden, so the focus starts in the grid and not in
    // Word_Search, and the keys work there at once.
    EXPECT_EQ(f.ActiveControl(), f.DBGrid1);
    EXPECT_EQ(f.Tag(), 0);
    ui::user::Key(f.DBGrid1, ui::VK_ESCAPE);
  });
  EXPECT_TRUE(F_PesquisaGlobal5->Open(kProdutos, 1, 1, 1, pgSingle, "").IsNull());
}

}  // namespace
