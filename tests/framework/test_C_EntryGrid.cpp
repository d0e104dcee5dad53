// The master list bases TF_EntryGrid2 and TF_EntryGrid5, each through a
// list of units derived from it that opens its unit editor.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "framework/C_FiltroGlobal.h"
#include "framework/C_FiltroGlobal2.h"
#include "platform/ui/dbctrls.h"
#include "platform/print/quickrep.h"
#include "platform/print/rdprint.h"
#include "platform/ui/cxgrid.h"
#include "tests/framework/bases_fixture.h"
#include "tests/framework/formulario_banco_fixture.h"

namespace {

using ui::user::Click;
using ui::user::SetText;

// Turns a state into a word, so a whole toolbar fits in one string and a failed comparison shows
// which control differs.
std::string Liga(bool b) { return b ? "on" : "off"; }

// The toolbar and menu as the rights left them.
template <class L>
std::string Botoes(L& l) {
  // Both lists have controls of the same names, so one template reads either. The caption of
  // B_Altera belongs in the string because a denied update in TF_EntryGrid2 shows there and not in
  // the enabled state.
  return "B_Novo=" + Liga(l.B_Novo->Enabled()) + " B_Altera=" + Liga(l.B_Altera->Enabled()) + ":" +
         l.B_Altera->Caption() + " B_Exclui=" + Liga(l.B_Exclui->Enabled()) + " Novo1=" + Liga(l.Novo1->Enabled()) +
         " Altera1=" + Liga(l.Altera1->Enabled()) + " Exclui1=" + Liga(l.Exclui1->Enabled());
}

TEST_F(BasesTest, TheRightsReadAtShowSetTheButtons) {
  struct Caso {
    // True means the right is denied. The flags go to Nega as they are and are negated only for
    // the trace, so {true, false, false} is traced as "insert off update on delete on".
    bool insert, update, del;
    const char* lista2;
    const char* lista5;
  };
  // Denying insert or delete turns off the matching button and its menu item in both lists.
  // Denying update disables nothing: TF_EntryGrid2 renames its button to &Visualiza, while
  // TF_EntryGrid5 keeps &Altera, which is why the third row has two different strings.
  const Caso casos[] = {
      {false, false, false, "B_Novo=on B_Altera=on:&Altera B_Exclui=on Novo1=on Altera1=on Exclui1=on",
       "B_Novo=on B_Altera=on:&Altera B_Exclui=on Novo1=on Altera1=on Exclui1=on"},
      {true, false, false, "B_Novo=off B_Altera=on:&Altera B_Exclui=on Novo1=off Altera1=on Exclui1=on",
       "B_Novo=off B_Altera=on:&Altera B_Exclui=on Novo1=off Altera1=on Exclui1=on"},
      {false, true, false, "B_Novo=on B_Altera=on:&Visualiza B_Exclui=on Novo1=on Altera1=on Exclui1=on",
       "B_Novo=on B_Altera=on:&Altera B_Exclui=on Novo1=on Altera1=on Exclui1=on"},
      {false, false, true, "B_Novo=on B_Altera=on:&Altera B_Exclui=off Novo1=on Altera1=on Exclui1=off",
       "B_Novo=on B_Altera=on:&Altera B_Exclui=off Novo1=on Altera1=on Exclui1=off"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string("insert ") + Liga(!c.insert) + " update " + Liga(!c.update) + " delete " + Liga(!c.del));
    // The rights have to be in place before either list is shown, as Show is where they are read.
    // All three flags are passed each round, so no denial carries over from the row before.
    Nega(c.insert, c.update, c.del);
    Formulario<TF_Unidades> lista2(nullptr);
    lista2->Show();
    EXPECT_EQ(Botoes(*lista2), c.lista2);
    // The list opens its query whichever right is denied.
    EXPECT_TRUE(lista2->Q_Unidade->Active());
    Formulario<TF_Unidades5> lista5(nullptr);
    lista5->Show();
    EXPECT_EQ(Botoes(*lista5), c.lista5);
  }
  EXPECT_TRUE(Mensagens().empty());
}

// The rights query runs before the list's own query opens, so its failure leaves the list on
// screen but closed. Show reports the error as a message and does not throw.
TEST_F(BasesTest, AFailedRightsQueryLeavesTheListClosed) {
  SessaoFalhas falha(*session_);
  falha.Arma(TPontoFalha::Comando, "get_NO_INSERT");
  // From here the data module's database talks to falha, a local object built around the fixture's
  // session. The handle must point at session_ again before falha is destroyed.
  dm_->Database1->SetHandle(&falha);
  Formulario<TF_Unidades> lista2(nullptr);
  lista2->Show();
  EXPECT_FALSE(lista2->Q_Unidade->Active());
  Formulario<TF_Unidades5> lista5(nullptr);
  lista5->Show();
  EXPECT_FALSE(lista5->MainTable->Active());
  const std::vector<std::string> m = Mensagens();
  // One message for each list: the armed failure hits the second list as well as the first.
  ASSERT_EQ(m.size(), 2u);
  EXPECT_NE(m[0].find("ORA-03113"), std::string::npos) << m[0];
  dm_->Database1->SetHandle(session_.get());
}

TEST_F(BasesTest, AnEmptyEntryGrid5ListEnablesChangeDeleteAndPrintWithItsFirstRow) {
  Exec("DELETE FROM QUELM.T_PRODUTO_TESTE");
  Exec("DELETE FROM QUELM.T_UNIDADE_TESTE");
  Formulario<TF_Unidades5> lista(nullptr);
  lista->Show();
  // The lambda reads the controls anew at each call, so the same check serves the empty list, the
  // list with one row and the list emptied again.
  auto estado = [&] {
    return "B_Altera=" + Liga(lista->B_Altera->Enabled()) + " B_Exclui=" + Liga(lista->B_Exclui->Enabled()) +
           " B_Print=" + Liga(lista->B_Print->Enabled()) + " Altera1=" + Liga(lista->Altera1->Enabled()) +
           " Exclui1=" + Liga(lista->Exclui1->Enabled()) + " Imprime1=" + Liga(lista->Imprime1->Enabled());
  };
  EXPECT_EQ(estado(), "B_Altera=off B_Exclui=off B_Print=off Altera1=off Exclui1=off Imprime1=off");
  // The handler is registered before the click because the editor is modal: it opens, is filled in
  // and closes inside Click(B_Novo), and the checks after that click already see the saved row.
  driver.OnModal<TF_Detalhe5>([&](TF_Detalhe5& e) {
    EXPECT_TRUE(SetText(e.DBEdit1, "LT"));
    EXPECT_TRUE(SetText(e.DBEdit2, "Litro"));
    EXPECT_TRUE(Click(e.B_Grava));
  });
  EXPECT_TRUE(Click(lista->B_Novo));
  EXPECT_EQ(estado(), "B_Altera=on B_Exclui=on B_Print=on Altera1=on Exclui1=on Imprime1=on");
  // Gravado gives the rows stored in the table as CODIGO=DESCRICAO pairs, so this shows that the
  // editor wrote the unit and did not just add it to the list.
  EXPECT_EQ(Gravado(), "LT=Litro;");
  // Deleting it disables them again.
  driver.Answer(ui::mrYes);
  // The delete asks for confirmation, and the Yes prepared above answers it.
  EXPECT_TRUE(Click(lista->B_Exclui));
  EXPECT_EQ(estado(), "B_Altera=off B_Exclui=off B_Print=off Altera1=off Exclui1=off Imprime1=off");
  EXPECT_EQ(Gravado(), "");
}

// The editor works on the list's own query: it opens on the selected row, and what it saves
// appears in the list without reopening it.
TEST_F(BasesTest, AListOpensItsEditorOnTheListsQuery) {
  Formulario<TF_Unidades> lista(nullptr);
  lista->Show();
  // Rows count from 0 and the list holds KG and UN, so row 1 is UN.
  ASSERT_TRUE(ui::user::SelectCell(lista->DBGrid1, 1));  // UN
  driver.OnModal<TF_Detalhe2>([&](TF_Detalhe2& e) {
    EXPECT_EQ(e.DBEdit1->Text(), "UN");
    EXPECT_TRUE(SetText(e.DBEdit2, "Peça"));
    EXPECT_TRUE(ui::user::Keys(e.DBEdit2, "Ctrl+S"));
  });
  EXPECT_TRUE(ui::user::DblClickCell(lista->DBGrid1, 1, 0));
  EXPECT_EQ(Linhas(*lista->Q_Unidade), "KG=Quilograma;UN=Peça;");
  // The table also holds CX, a unit of another company. TF_Unidades leaves it out through its
  // EMPRESA parameter, so Linhas shows two rows where Gravado shows three.
  EXPECT_EQ(Gravado(), "CX=Volume;KG=Quilograma;UN=Peça;");
  EXPECT_TRUE(Mensagens().empty());
}

TEST_F(BasesTest, AMenuShortcutDoesNothingWhileItsButtonIsDisabled) {
  Formulario<TF_Unidades> lista(nullptr);
  lista->Show();
  // As the entity list does with the filter; the print button as designed.
  lista->B_Filtro->SetEnabled(false);
  lista->B_Filtro->SetVisible(false);
  lista->B_Print->SetEnabled(false);
  // Becomes true only if Ctrl+P gets as far as previewing the listing, which shows no dialog that
  // the driver could report.
  bool previsto = false;
  prn::PrintSettings().Dialogs.ListingPreview = [&](prn::TQuickRep&, const prn::TPreviewFiles&) { previsto = true; };
  EXPECT_TRUE(ui::user::Keys(lista->DBGrid1, "Ctrl+F"));
  EXPECT_TRUE(ui::user::Keys(lista->DBGrid1, "Ctrl+P"));
  // The callback refers to the local previsto while the print settings outlive this test, so it is
  // removed as soon as the keys have been sent.
  prn::PrintSettings().Dialogs.ListingPreview = nullptr;
  EXPECT_FALSE(previsto);
  EXPECT_TRUE(driver.Shown().empty());  // no filter dialog
  // The same rule where the rights disable the button: with insert denied, B_Novo and Novo1 are
  // off when the second list shows, and Ins must not open the editor.
  Nega(true, false, false);
  Formulario<TF_Unidades5> lista5(nullptr);
  lista5->Show();
  EXPECT_TRUE(ui::user::Keys(lista5->DBGrid1, "Ins"));  // no editor
  EXPECT_TRUE(driver.Shown().empty());
}

// ---- Listing ------------------------------------------------------------------------------

TEST_F(BasesTest, TheListingPrintsTheGridUnderTheListsTitle) {
  // One row is one printing of one list, with the language and the grid setting in force and the
  // title that the preview must contain.
  struct Caso {
    const char* lista;
    bool grade;  // the derived form sets Grid
    int idioma;
    const char* titulo;  // null: nothing previewed
  };
  // Only TF_EntryGrid5 translates the first word of its title: Listagem, Listado or Listing.
  // TF_EntryGrid2 prints Listagem in Spanish too. In both, a list without its grid set previews
  // nothing.
  const Caso casos[] = {
      {"TF_EntryGrid2", true, ui::siPortuguese, "Listagem Unidades"},
      {"TF_EntryGrid2", false, ui::siPortuguese, nullptr},
      {"TF_EntryGrid2", true, ui::siSpanish, "Listagem Unidades"},
      {"TF_EntryGrid5", true, ui::siPortuguese, "Listagem Unidades"},
      {"TF_EntryGrid5", false, ui::siPortuguese, nullptr},
      {"TF_EntryGrid5", true, ui::siSpanish, "Listado Unidades"},
      {"TF_EntryGrid5", true, ui::siEnglish, "Listing Unidades"},
  };
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  const std::string pasta = rtl::GetTempDir() + "quelm-listagem-" + std::to_string(::getpid());
  std::filesystem::create_directories(pasta);
  prn::PrintSettings().PreviewFolder = pasta;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.lista) + (c.grade ? " with its grid" : " without a grid") + " in " +
                 std::to_string(c.idioma));
    // The language is set before the list is created, so the form lives wholly in that language.
    dm_->siLangDispatcher_Main->SetActiveLanguage(c.idioma);
    std::vector<std::string> vistos;
    // Stands in for the preview window and keeps the report as text. Collecting into a vector lets
    // the test tell no preview, one preview and several apart.
    prn::PrintSettings().Dialogs.ListingPreview = [&](prn::TQuickRep& r, const prn::TPreviewFiles&) {
      vistos.push_back(r.ToText());
    };
    // The two lists are printed by different routes, the shortcut in TF_EntryGrid2 and the button
    // in TF_EntryGrid5, so both ways to the listing are covered.
    if (std::string(c.lista) == "TF_EntryGrid2") {
      Formulario<TF_Unidades> lista(nullptr);
      lista->ImprimeGrade = c.grade;
      lista->Show();
      EXPECT_TRUE(ui::user::Keys(lista->DBGrid1, "Ctrl+P"));
    } else {
      Formulario<TF_Unidades5> lista(nullptr);
      lista->ImprimeGrade = c.grade;
      lista->Show();
      EXPECT_TRUE(Click(lista->B_Print));
    }
    // The callback holds a reference to vistos, which ends with this round, so it is cleared
    // before anything else can print.
    prn::PrintSettings().Dialogs.ListingPreview = nullptr;
    // A null title must leave the round here, since the search below would pass it to find, which
    // needs a real string.
    if (c.titulo == nullptr) {
      EXPECT_TRUE(vistos.empty());
      continue;
    }
    ASSERT_EQ(vistos.size(), 1u);
    // The row is matched only up to "Quilogra", so the check does not depend on the whole
    // description fitting its column.
    for (const char* esperado : {c.titulo, "CODIGO", "KG       Quilogra"})
      EXPECT_NE(vistos[0].find(esperado), std::string::npos) << esperado << "\n" << vistos[0];
  }
  dm_->siLangDispatcher_Main->SetActiveLanguage(ui::siPortuguese);
  prn::PrintSettings().PreviewFolder.clear();
  std::filesystem::remove_all(pasta);
  EXPECT_TRUE(Mensagens().empty());
}

// ---- The criterion builder of TF_EntryGrid2 ---------------------------------------------

class FiltroLista : public BasesTest {
 protected:
  // The user types the criterion (and, when given, picks a sort column) and presses OK.
  void Filtra(TF_Unidades& lista, const std::string& criterio, const std::string& memoEsperado = "") {
    // This handler runs inside the click on B_Filtro below, where the dialog opens. A caller must
    // pass as memoEsperado the criterion applied before, or the first check fails.
    driver.OnModal<TF_FiltroGlobal>([=](TF_FiltroGlobal& f) {
      EXPECT_EQ(f.MemoWhere->Text(), memoEsperado);  // the last criterion applied
      EXPECT_TRUE(SetText(f.MemoWhere, criterio));
      EXPECT_TRUE(Click(f.B_OK));
    });
    EXPECT_TRUE(Click(lista.B_Filtro));
  }
  // Counts occurrences, overlapping ones too, since the search resumes one character after each
  // hit: "aa" in "aaa" is found at 0 and at 1, giving 2.
  static int Vezes(const std::string& texto, const std::string& parte) {
    int n = 0;
    for (size_t p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1)) ++n;
    return n;
  }
};

TEST_F(FiltroLista, CancelLeavesTheQueryAsItWas) {
  Formulario<TF_Unidades> lista(nullptr);
  lista->Show();
  const std::string antes = lista->Q_Unidade->SQL().Text();
  // Called only to empty the log of sent statements, so that the check further down sees just what
  // the cancelled dialog caused.
  Enviados();
  driver.OnModal<TF_FiltroGlobal>([](TF_FiltroGlobal& f) { EXPECT_TRUE(Click(f.B_Cancela)); });
  EXPECT_TRUE(ui::user::Keys(lista->DBGrid1, "Ctrl+F"));
  EXPECT_EQ(lista->Q_Unidade->SQL().Text(), antes);
  EXPECT_TRUE(Enviados("SELECT CODIGO").empty());  // not reopened
  EXPECT_TRUE(lista->Q_Unidade->Active());
  EXPECT_EQ(lista->GetCriterioFiltro(), "");
}

TEST_F(FiltroLista, EachFilterWrapsTheStartingStatementAndKeepsTheListsParameters) {
  Formulario<TF_Unidades> lista(nullptr);
  lista->Show();
  // The statement as it stood when the list opened. Filters are built from this copy and never
  // change it, which the comparison at the end confirms.
  const std::string inicial = lista->GetSQLPrincipal();
  EXPECT_EQ(inicial, lista->Q_Unidade->SQL().Text());
  Filtra(*lista, "DESCRICAO = 'Unidade'");
  EXPECT_EQ(Linhas(*lista->Q_Unidade), "UN=Unidade;");
  EXPECT_EQ(lista->GetCriterioFiltro(), "DESCRICAO = 'Unidade'");
  // The second filter starts from the first one's criterion and wraps the
  // starting statement again; company 2's unit stays out (EMPRESA = 1).
  Filtra(*lista, "CODIGO <> 'UN'", "DESCRICAO = 'Unidade'");
  // KG proves that the second criterion replaced the first. Had the two been combined, DESCRICAO =
  // 'Unidade' would leave only UN and CODIGO <> 'UN' would then remove it, giving an empty list.
  EXPECT_EQ(Linhas(*lista->Q_Unidade), "KG=Quilograma;");
  const std::string sql = lista->Q_Unidade->SQL().Text();
  // One wrapper after two filters: the filtered statement is not wrapped a second time, so the SQL
  // does not grow with each use.
  EXPECT_EQ(Vezes(sql, "SELECT * FROM ("), 1) << sql;
  EXPECT_EQ(Vezes(sql, "'UN'"), 0) << sql;  // the value is bound
  // Rewriting the SQL must not lose the value of the list's parameter, or the company restriction
  // would go with it.
  EXPECT_EQ(lista->Q_Unidade->ParamByName("EMPRESA")->AsInteger(), 1);
  EXPECT_EQ(lista->GetSQLPrincipal(), inicial);
  EXPECT_EQ(ui::Screen->Cursor(), ui::crDefault);
  EXPECT_TRUE(Mensagens().empty());
}

TEST_F(FiltroLista, ATitleClickSortsBothWaysAndBecomesTheFiltersSort) {
  Formulario<TF_Unidades> lista(nullptr);
  // AB comes first by code but last by description (Zona), so the rows alone reveal which column
  // the list is sorted by. It is inserted before Show so that the opening query reads it.
  Exec("INSERT INTO QUELM.T_UNIDADE_TESTE (CODIGO, DESCRICAO, FATOR, EMPRESA) VALUES ('AB', 'Zona', 'I', 1)");
  lista->Show();
  EXPECT_EQ(Linhas(*lista->Q_Unidade), "AB=Zona;KG=Quilograma;UN=Unidade;");
  ASSERT_TRUE(ui::user::TitleClick(lista->DBGrid1, 1));  // DESCRICAO
  EXPECT_EQ(Linhas(*lista->Q_Unidade), "KG=Quilograma;UN=Unidade;AB=Zona;");
  // A reference to the query's live text, so each check below reads the statement as the latest
  // click left it.
  const rtl::TStringList& sql = lista->Q_Unidade->SQL();
  EXPECT_EQ(sql[sql.Count() - 2], "/* Clausula ORDER BY */");
  EXPECT_EQ(sql[sql.Count() - 1], "ORDER BY \"DESCRICAO\" ASC /* ORDER ASC */");
  // The title click stores the column name with its quotes. After the dialog has applied its own
  // sort, the same field holds the name without them.
  EXPECT_EQ(lista->ULTIMO_ORDER_BY_Filtro, "\"DESCRICAO\"");
  ASSERT_TRUE(ui::user::TitleClick(lista->DBGrid1, 1));
  EXPECT_EQ(Linhas(*lista->Q_Unidade), "AB=Zona;UN=Unidade;KG=Quilograma;");
  EXPECT_EQ(sql[sql.Count() - 1], "ORDER BY \"DESCRICAO\" DESC /* ORDER DESC */");
  // A third click goes back to ascending, so the direction alternates and the next filter starts
  // from ASC.
  ASSERT_TRUE(ui::user::TitleClick(lista->DBGrid1, 1));
  EXPECT_EQ(sql[sql.Count() - 1], "ORDER BY \"DESCRICAO\" ASC /* ORDER ASC */");
  EXPECT_EQ(ui::Screen->Cursor(), ui::crDefault);

  // The next filter starts with that sort and keeps it.
  driver.OnModal<TF_FiltroGlobal>([](TF_FiltroGlobal& f) {
    EXPECT_EQ(f.ListFieldOrderSelect->Items().CommaText(), "DESCRICAO");
    EXPECT_TRUE(SetText(f.MemoWhere, "FATOR = 'I'"));
    EXPECT_TRUE(Click(f.B_OK));
  });
  EXPECT_TRUE(Click(lista->B_Filtro));
  // FATOR = 'I' drops KG. Unidade before Zona is the order by description; by code, AB would come
  // first.
  EXPECT_EQ(Linhas(*lista->Q_Unidade), "UN=Unidade;AB=Zona;");
  EXPECT_EQ(lista->ULTIMO_ORDER_BY_Filtro, "DESCRICAO");
}

TEST_F(FiltroLista, AplicaFiltroAddsTheExtraConditionWithoutTheDialog) {
  Formulario<TF_Unidades> lista(nullptr);
  lista->Show();
  Filtra(*lista, "CODIGO <> 'ZZ'");
  // The extra condition is added to the dialog's criterion: CODIGO <> 'ZZ' lets KG and UN through
  // and FATOR = 'D' leaves KG. The two are stored apart, so the criterion shown in the dialog
  // stays as the user typed it.
  lista->AplicaFiltro("FATOR = 'D'");
  EXPECT_EQ(Linhas(*lista->Q_Unidade), "KG=Quilograma;");
  EXPECT_EQ(lista->ULTIMA_CONDICAO_EXTRA, "FATOR = 'D'");
  EXPECT_EQ(lista->GetCriterioFiltro(), "CODIGO <> 'ZZ'");
  // The dialog then applies the extra condition too.
  Filtra(*lista, "CODIGO <> 'KG'", "CODIGO <> 'ZZ'");
  // Empty because both conditions hold at once: KG is the only unit with FATOR 'D', and the new
  // criterion excludes it. Without the extra condition UN would be listed.
  EXPECT_EQ(Linhas(*lista->Q_Unidade), "");
  // A statement the database refuses shows the dialog's error and changes nothing.
  driver.Answer(ui::mrOk);
  // The error is shown first, and EAbort then stops the caller without a second message. The
  // earlier extra condition stays in force and the query is open.
  EXPECT_THROW(lista->AplicaFiltro("NAO_EXISTE = 1"), rtl::EAbort);
  EXPECT_EQ(lista->ULTIMA_CONDICAO_EXTRA, "FATOR = 'D'");
  EXPECT_TRUE(lista->Q_Unidade->Active());
  ASSERT_EQ(Mensagens().size(), 1u);
  // Pos counts from 1, so 1 means that the message begins with this text.
  EXPECT_EQ(rtl::Pos("Erro no filtro!", Mensagens()[0]), 1);
}

// ---- The criteria grid of TF_EntryGrid5 ---------------------------------------------------

TEST_F(BasesTest, EntryGrid5RemembersTheCriteriaLastAppliedUntilItCloses) {
  Formulario<TF_Unidades5> lista(nullptr);
  lista->Show();
  // Unlike TF_Unidades, this list has no company restriction, so CX is in it.
  EXPECT_EQ(Linhas(*lista->MainTable), "CX=Volume;KG=Quilograma;UN=Unidade;");
  driver.OnModal<TF_FiltroGlobal2>([](TF_FiltroGlobal2& f) {
    EXPECT_EQ(f.Q_Criterio->RecordCount(), 0);
    // The criteria grid starts without rows, so one has to be inserted before its field and value
    // can be filled in.
    ASSERT_TRUE(ui::user::Navigate(f.DBNavigator1, ui::nbInsert));
    EXPECT_TRUE(ui::user::Select(f.DBComboBox1, "FATOR"));
    EXPECT_TRUE(SetText(f.DBEdit1, "I"));
    EXPECT_TRUE(Click(f.B_OK));
  });
  EXPECT_TRUE(Click(lista->B_Filtro));
  // KG has FATOR 'D' and drops out; CX and UN have 'I'.
  EXPECT_EQ(Linhas(*lista->MainTable), "CX=Volume;UN=Unidade;");
  // The next dialog starts with that row; a cancelled change is not kept.
  driver.OnModal<TF_FiltroGlobal2>([](TF_FiltroGlobal2& f) {
    EXPECT_EQ(f.Q_Criterio->RecordCount(), 1);
    EXPECT_EQ(f.Q_Criterio->FieldByName("VALOR1")->AsString(), "I");
    EXPECT_TRUE(SetText(f.DBEdit1, "D"));
    EXPECT_TRUE(Click(f.B_Cancela));
  });
  EXPECT_TRUE(ui::user::Keys(lista->DBGrid1, "Ctrl+F"));
  EXPECT_EQ(Linhas(*lista->MainTable), "CX=Volume;UN=Unidade;");
  driver.OnModal<TF_FiltroGlobal2>([](TF_FiltroGlobal2& f) {
    // Still "I": the "D" typed into the cancelled dialog was not remembered.
    EXPECT_EQ(f.Q_Criterio->FieldByName("VALOR1")->AsString(), "I");
    EXPECT_TRUE(SetText(f.DBEdit1, "D"));
    EXPECT_TRUE(Click(f.B_OK));
  });
  EXPECT_TRUE(Click(lista->B_Filtro));
  EXPECT_EQ(Linhas(*lista->MainTable), "KG=Quilograma;");
  EXPECT_EQ(lista->F_FiltroGlobal2, nullptr);  // released after each use

  // Closed and shown again, the list has forgotten them.
  lista->Close();
  lista->Show();
  driver.OnModal<TF_FiltroGlobal2>([](TF_FiltroGlobal2& f) {
    EXPECT_EQ(f.Q_Criterio->RecordCount(), 0);
    // OK without any criterion is a valid filter that brings back every row.
    EXPECT_TRUE(Click(f.B_OK));
  });
  EXPECT_TRUE(Click(lista->B_Filtro));
  EXPECT_EQ(Linhas(*lista->MainTable), "CX=Volume;KG=Quilograma;UN=Unidade;");
  EXPECT_TRUE(Mensagens().empty());
}

// ---- The single-row refresh --------------------------------------------------------------

TEST_F(BasesTest, TheSingleRowRefreshLeavesTheOtherCachedChangesAlone) {
  // The refresh must update only the current row: a change waiting in the cache for another row
  // has to survive it, and the row read must not itself count as a change.
  Formulario<TF_Unidades> lista(nullptr);
  lista->Show();
  db::TQuery& q = *lista->Q_Unidade;
  // A change of the list not written yet.
  ASSERT_TRUE(q.Locate("CODIGO", rtl::Variant("KG")));
  // The query keeps its updates in a cache, so Post changes the list but not the table. KG reads
  // Quilo here while the table still says Quilograma.
  q.Edit();
  q.FieldByName("DESCRICAO")->SetAsString("Quilo");
  q.Post();
  // Another program changes UN.
  outro_->Execute("UPDATE QUELM.T_UNIDADE_TESTE SET DESCRICAO = 'Peça', FATOR = 'D' WHERE CODIGO = 'UN'", {});
  // Kept for comparison, as the refresh must leave the statement used for saving just as it found
  // it.
  const std::string modifica = lista->Upd_Unidade->ModifySQL().Text();
  // The refresh works on the current row, so the cursor has to move from KG to UN first.
  ASSERT_TRUE(q.Locate("CODIGO", rtl::Variant("UN")));
  Enviados();
  // CODIGO is the key by which the current row is read again, through the list's own statement
  // wrapped in an outer SELECT.
  lista->AtualizaValueFields("CODIGO");
  EXPECT_EQ(Linhas(q), "KG=Quilo;UN=Peça;");
  EXPECT_EQ(q.FieldByName("FATOR")->AsString(), "D");
  // The new values count as read, not edited. Otherwise the next ApplyUpdates would write them
  // back over the table.
  EXPECT_EQ(q.UpdateStatus(), db::usUnmodified);
  const std::vector<std::string> enviados = Enviados();
  ASSERT_EQ(enviados.size(), 1u);  // the one read, nothing written
  EXPECT_EQ(rtl::Pos("SELECT * FROM ( ", enviados[0]), 1) << enviados[0];
  EXPECT_EQ(lista->Upd_Unidade->ModifySQL().Text(), modifica);
  // KG's change is still there to be saved.
  EXPECT_TRUE(q.UpdatesPending());
  EXPECT_EQ(Gravado(), "CX=Volume;KG=Quilograma;UN=Peça;");
  // ApplyUpdates writes the cached change and CommitUpdates then clears the cache, in that order,
  // because clearing it first would leave nothing to write.
  q.ApplyUpdates();
  q.CommitUpdates();
  EXPECT_EQ(Gravado(), "CX=Volume;KG=Quilo;UN=Peça;");
}

TEST_F(BasesTest, TheSingleRowRefreshOfARowGoneChangesNothing) {
  Formulario<TF_Unidades> lista(nullptr);
  lista->Show();
  ASSERT_TRUE(lista->Q_Unidade->Locate("CODIGO", rtl::Variant("KG")));
  // KG still exists but now belongs to company 2, so for this list it is as good as deleted.
  outro_->Execute("UPDATE QUELM.T_UNIDADE_TESTE SET EMPRESA = 2 WHERE CODIGO = 'KG'", {});
  lista->AtualizaValueFields("CODIGO");  // the list's own parameter keeps it out
  // When the read finds no row, the list keeps the old values of KG, its EMPRESA of 1 included,
  // instead of blanking or removing the row.
  EXPECT_EQ(Linhas(*lista->Q_Unidade), "KG=Quilograma;UN=Unidade;");
  EXPECT_EQ(lista->Q_Unidade->FieldByName("EMPRESA")->AsInteger(), 1);
}

// ---- Title-click sorts of TF_EntryGrid5 ------------------------------------------------------

TEST_F(BasesTest, EntryGrid5TitleClicksRewriteTheMarkers) {
  Formulario<TF_Unidades5> lista(nullptr);
  // Puts a cxGrid on the form next to DBGrid1, with a view on the same data source, so title
  // clicks in either grid sort the one query.
  auto* grade = ui::New<ui::TcxGrid>(&*lista, "cxGrid1", &*lista);
  auto* view = ui::New<ui::TcxGridDBTableView>(&*lista, "cxGrid1DBTableView1");
  grade->AddView(view);
  view->DataController().SetDataSource(lista->DS_MainTable);
  for (const char* campo : {"CODIGO", "DESCRICAO"}) view->CreateColumn()->DataBinding().FieldName = campo;
  view->OnColumnHeaderClick = [&](ui::TcxCustomGridTableView* v, ui::TcxCustomGridColumn* c) {
    lista->CliqueTituloCxGrid(v, c);
  };
  lista->Show();
  db::TQuery& q = *lista->MainTable;
  // The last two lines of the statement, which are the order marker and the ORDER BY clause once a
  // title has been clicked.
  auto ultimas = [&] { return q.SQL()[q.SQL().Count() - 2] + " | " + q.SQL()[q.SQL().Count() - 1]; };

  ASSERT_TRUE(ui::user::TitleClick(lista->DBGrid1, 1));
  // Four lines: the SELECT, the WHERE marker, the order marker and the clause. The count stays at
  // four after further clicks because the old order is replaced, not added to.
  EXPECT_EQ(q.SQL().Count(), 4);
  EXPECT_EQ(ultimas(), "/* Clausula ORDER BY */ | ORDER BY \"DESCRICAO\"");
  EXPECT_EQ(Linhas(q), "KG=Quilograma;UN=Unidade;CX=Volume;");

  // A view sorts by its focused column, the other way from the column's order.
  ASSERT_TRUE(ui::user::SelectCell(view, 0, 0));  // CODIGO
  // The click lands on column 1, DESCRICAO, yet the sort goes by CODIGO, the focused column.
  ASSERT_TRUE(ui::user::TitleClick(view, 1));
  EXPECT_EQ(ultimas(), "/* Clausula ORDER BY */ | ORDER BY \"CODIGO\" ASC");
  // The direction comes from the column's own sort order: with none set the click gave ASC, and
  // with ascending set it gives DESC.
  view->Columns(0)->SetSortOrder(ui::TcxDataSortOrder::soAscending);
  ASSERT_TRUE(ui::user::TitleClick(view, 1));
  EXPECT_EQ(ultimas(), "/* Clausula ORDER BY */ | ORDER BY \"CODIGO\" DESC");
  EXPECT_EQ(q.SQL().Count(), 4);

  // Without a WHERE marker one is added before the order.
  q.Close();
  // Replaces the text with a bare statement without markers. The click then has to add both
  // markers, the WHERE one first, and ends with the same four lines as before.
  q.SQL().SetText("SELECT CODIGO, DESCRICAO, FATOR, EMPRESA, OBS FROM QUELM.T_UNIDADE_TESTE");
  q.Open();
  ASSERT_TRUE(ui::user::TitleClick(lista->DBGrid1, 0));
  EXPECT_EQ(q.SQL().Text(),
            "SELECT CODIGO, DESCRICAO, FATOR, EMPRESA, OBS FROM QUELM.T_UNIDADE_TESTE\r\n/* Clausula WHERE */\r\n"
            "/* Clausula ORDER BY */\r\nORDER BY \"CODIGO\"\r\n");
  EXPECT_EQ(Linhas(q), "CX=Volume;KG=Quilograma;UN=Unidade;");
  EXPECT_TRUE(Mensagens().empty());
}

}  // namespace
