// The record editor bases TF_DetailGrid2 and TF_DetailGrid5, each through a
// unit editor derived from it, on the caller's query of the units table.
#include <gtest/gtest.h>

#include "framework/C_Bases.h"
#include "tests/framework/bases_fixture.h"
#include "tests/framework/formulario_banco_fixture.h"
#include "tests/framework/teste_formularios.h"

namespace {

using ui::user::Click;
using ui::user::Key;
using ui::user::Keys;
using ui::user::SetText;

// The caller's query, as a list or a page keeps it: the units of company 1.
struct Chamador {
  db::TQuery Q;
  db::TUpdateSQL Upd;
  db::TDataSource DS;
  Chamador() {
    Q.SetName("Q_Unidade");
    Q.SetDatabaseName("Data_Base");
    Q.SQL().Add(kSqlUnidades);
    Q.SQL().Add(" ORDER BY CODIGO");
    Q.ParamByName("EMPRESA")->SetAsInteger(1);
    StatementsUnidade(Upd);
    Q.SetCachedUpdates(true);
    Q.SetUpdateObject(&Upd);
    RegrasUnidade(Q);
    DS.SetDataSet(&Q);
    Q.Open();
  }
  // Makes `codigo` the current row.
  void Vai(const char* codigo) { ASSERT_TRUE(Q.Locate("CODIGO", rtl::Variant(codigo))); }
};

template <class F>
class EditorTest : public BasesTest {
 protected:
  // The editor of the test, long-lived as a list keeps it.
  std::unique_ptr<F> Editor(Chamador& c) { return std::unique_ptr<F>(ui::Create<F>(nullptr, &c.DS)); }
};

using Editores = ::testing::Types<TF_Detalhe2, TF_Detalhe5>;
TYPED_TEST_SUITE(EditorTest, Editores);

TYPED_TEST(EditorTest, ANewRowIsTypedAndSavedInATransactionOfItsOwn) {
  Chamador c;
  auto f = this->Editor(c);
  this->driver.template OnModal<TypeParam>([&](TypeParam& e) {
    EXPECT_EQ(Ativo(e), "DBEdit1");  // the first field
    EXPECT_EQ(c.Q.State(), db::dsInsert);
    EXPECT_TRUE(SetText(e.DBEdit1, "LT"));
    EXPECT_TRUE(Key(ui::VK_RETURN));
    EXPECT_EQ(Ativo(e), "DBEdit2");
    EXPECT_TRUE(SetText(e.DBEdit2, "Litro"));
    EXPECT_TRUE(Click(e.B_Grava));
  });
  f->NovoRegistro(&c.Q);
  EXPECT_EQ(this->Gravado(), "CX=Volume;KG=Quilograma;LT=Litro;UN=Unidade;");
  EXPECT_EQ(c.Q.State(), db::dsBrowse);
  EXPECT_FALSE(c.Q.UpdatesPending());
  EXPECT_FALSE(this->dm_->Database1->InTransaction());
  EXPECT_EQ(BasesTest::Linhas(c.Q), "LT=Litro;KG=Quilograma;UN=Unidade;");  // inserted before the current row
  EXPECT_EQ(f->Mostrado, 1);
  EXPECT_TRUE(this->Mensagens().empty());
}

TYPED_TEST(EditorTest, ClosingWithAPendingChangeAsksAndDoesWhatTheAnswerSays) {
  struct Caso {
    ui::TModalResult resposta;
    bool abertoDepois;  // the form stays open (then closed with No)
    const char* gravado;
  };
  const Caso casos[] = {
      {ui::mrYes, false, "CX=Volume;KG=Quilo;UN=Unidade;"},
      {ui::mrNo, false, "CX=Volume;KG=Quilograma;UN=Unidade;"},
      {ui::mrCancel, true, "CX=Volume;KG=Quilograma;UN=Unidade;"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(ui::ModalResultName(caso.resposta));
    this->Exec("UPDATE QUELM.T_UNIDADE_TESTE SET DESCRICAO = 'Quilograma' WHERE CODIGO = 'KG'");
    Chamador c;
    auto f = this->Editor(c);
    c.Vai("KG");
    this->driver.Clear();
    this->driver.template OnModal<TypeParam>([&](TypeParam& e) {
      EXPECT_TRUE(SetText(e.DBEdit2, "Quilo"));
      EXPECT_TRUE(Key(ui::VK_RETURN));  // leaves the description
      EXPECT_TRUE(Click(e.B_Sair));
      EXPECT_EQ(!e.ModalDone(), caso.abertoDepois);
      if (caso.abertoDepois) {
        EXPECT_EQ(e.DBEdit2->Text(), "Quilo");  // nothing saved or discarded
        EXPECT_TRUE(Keys(e.DBEdit1, "Esc"));
      }
    });
    this->driver.Answer(caso.resposta);
    if (caso.abertoDepois) this->driver.Answer(ui::mrNo);
    f->AlteraRegistro(&c.Q);
    const std::vector<std::string> perguntas = this->Mensagens();
    ASSERT_FALSE(perguntas.empty());
    EXPECT_EQ(perguntas[0], "Dados alterados. Deseja gravar o registro?");
    EXPECT_EQ(this->Gravado(), caso.gravado);
    EXPECT_EQ(c.Q.State(), db::dsBrowse);
    EXPECT_FALSE(c.Q.UpdatesPending());
    EXPECT_EQ(c.Q.FieldByName("DESCRICAO")->AsString(), caso.resposta == ui::mrYes ? "Quilo" : "Quilograma");
  }
}

TYPED_TEST(EditorTest, ClosingWithoutAChangeAsksNothing) {
  Chamador c;
  auto f = this->Editor(c);
  c.Vai("UN");
  this->driver.template OnModal<TypeParam>([&](TypeParam& e) { EXPECT_TRUE(Keys(e.DBEdit2, "Esc")); });
  f->AlteraRegistro(&c.Q);
  EXPECT_TRUE(this->Mensagens().empty());
  EXPECT_EQ(c.Q.State(), db::dsBrowse);
  EXPECT_TRUE(this->Enviados("UPDATE").empty());
}

TYPED_TEST(EditorTest, ASaveTheDatabaseRefusesKeepsTheFormOpenWithTheUsersValues) {
  Chamador c;
  auto f = this->Editor(c);
  this->driver.template OnModal<TypeParam>([&](TypeParam& e) {
    EXPECT_TRUE(SetText(e.DBEdit1, "KG"));  // the key exists
    EXPECT_TRUE(SetText(e.DBEdit2, "Outro quilo"));
    EXPECT_TRUE(Keys(e.DBEdit2, "Ctrl+S"));
    EXPECT_FALSE(e.ModalDone());
    EXPECT_FALSE(this->dm_->Database1->InTransaction());  // rolled back
    EXPECT_EQ(c.Q.State(), db::dsEdit);  // posted, then back to edit
    EXPECT_TRUE(c.Q.UpdatesPending());
    EXPECT_EQ(e.DBEdit1->Text(), "KG");
    EXPECT_EQ(e.DBEdit2->Text(), "Outro quilo");
    EXPECT_TRUE(SetText(e.DBEdit1, "KG2"));
    EXPECT_TRUE(Click(e.B_Grava));
  });
  f->NovoRegistro(&c.Q);
  const std::vector<std::string> m = this->Mensagens();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_NE(m[0].find("ORA-00001"), std::string::npos) << m[0];
  EXPECT_EQ(this->Gravado(), "CX=Volume;KG=Quilograma;KG2=Outro quilo;UN=Unidade;");
  EXPECT_EQ(this->Enviados("INSERT").size(), 2u);  // the refused one and the corrected one
  EXPECT_FALSE(c.Q.UpdatesPending());
}

TYPED_TEST(EditorTest, NovoOnARowThatFailsItsCheckStartsNoNewRow) {
  Chamador c;
  auto f = this->Editor(c);
  this->driver.template OnModal<TypeParam>([&](TypeParam& e) {
    EXPECT_TRUE(SetText(e.DBEdit1, "LT"));
    EXPECT_TRUE(SetText(e.DBEdit3, "X"));  // refused by the query's BeforePost
    EXPECT_TRUE(Keys(e.DBEdit1, "Ins"));
    EXPECT_EQ(c.Q.State(), db::dsInsert);
    EXPECT_EQ(e.DBEdit1->Text(), "LT");
    EXPECT_EQ(e.Mostrado, 1);  // the show step did not run again
    EXPECT_TRUE(SetText(e.DBEdit3, "I"));
    EXPECT_TRUE(Click(e.B_Novo));  // saved; a new row starts and the show step runs again
    EXPECT_EQ(c.Q.State(), db::dsInsert);
    EXPECT_EQ(e.Mostrado, 2);
    EXPECT_EQ(Ativo(e), "DBEdit1");
    EXPECT_TRUE(Click(e.B_Sair));  // the new row has its defaults: asked, and dropped
  });
  this->driver.Answer(ui::mrOk);  // the refused check
  this->driver.Answer(ui::mrNo);
  f->NovoRegistro(&c.Q);
  EXPECT_EQ(this->Mensagens(),
            (std::vector<std::string>{"Fator inválido: use I ou D.", "Dados alterados. Deseja gravar o registro?"}));
  EXPECT_EQ(this->Gravado(), "CX=Volume;KG=Quilograma;LT=;UN=Unidade;");
  EXPECT_EQ(c.Q.State(), db::dsBrowse);
  EXPECT_EQ(c.Q.RecordCount(), 3);
}

TYPED_TEST(EditorTest, TheFocusedEditsExitCheckRunsBeforeTheSaveAndStopsIt) {
  Chamador c;
  auto f = this->Editor(c);
  c.Vai("UN");
  this->driver.template OnModal<TypeParam>([&](TypeParam& e) {
    EXPECT_TRUE(SetText(e.DBEdit2, "PROIBIDO"));
    this->Enviados();
    EXPECT_TRUE(Keys(e.DBEdit2, "Ctrl+S"));  // the edit still has the focus
    EXPECT_FALSE(e.ModalDone());
    EXPECT_TRUE(this->Enviados().empty());  // not even a transaction
    EXPECT_EQ(Ativo(e), "DBEdit2");
    EXPECT_TRUE(SetText(e.DBEdit2, "Peça"));
    EXPECT_TRUE(Keys(e.DBEdit2, "Ctrl+S"));
  });
  f->AlteraRegistro(&c.Q);
  EXPECT_EQ(this->Mensagens(), std::vector<std::string>{"Descrição proibida!"});
  EXPECT_EQ(this->Gravado(), "CX=Volume;KG=Quilograma;UN=Peça;");
}

TYPED_TEST(EditorTest, InsideATransactionItDidNotStartItSavesInASavepoint) {
  // The caller's own work, in the transaction it holds (as the entity detail form does).
  db::TDatabase* banco = this->dm_->Database1;
  banco->StartTransaction();
  this->Exec("UPDATE QUELM.T_UNIDADE_TESTE SET DESCRICAO = 'Volume grande' WHERE CODIGO = 'CX'");
  Chamador c;
  auto f = this->Editor(c);
  this->driver.template OnModal<TypeParam>([&](TypeParam& e) {
    EXPECT_TRUE(SetText(e.DBEdit1, "LT"));
    EXPECT_TRUE(SetText(e.DBEdit2, "Litro"));
    EXPECT_TRUE(Click(e.B_Grava));
  });
  f->NovoRegistro(&c.Q);
  EXPECT_TRUE(banco->InTransaction());
  EXPECT_EQ(this->Gravado(), "CX=Volume;KG=Quilograma;UN=Unidade;");  // nothing committed

  // A save that fails goes back to its savepoint only.
  c.Vai("UN");
  this->driver.template OnModal<TypeParam>([&](TypeParam& e) {
    EXPECT_TRUE(SetText(e.DBEdit1, "KG"));
    EXPECT_TRUE(Click(e.B_Grava));
    EXPECT_TRUE(banco->InTransaction());
    EXPECT_TRUE(Click(e.B_Sair));
  });
  this->driver.Answer(ui::mrOk);  // the error
  this->driver.Answer(ui::mrNo);
  f->AlteraRegistro(&c.Q);
  // And so does a delete that fails (a product refers to the unit).
  c.Vai("UN");
  this->driver.Answer(ui::mrYes);
  try {
    Exclui(*f, &c.Q);
    ADD_FAILURE() << "deleted a unit with products";
  } catch (const db::EDBEngineError& e) {
    EXPECT_EQ(e.ErrorCode, 2292);
  }
  EXPECT_TRUE(banco->InTransaction());
  EXPECT_EQ(BasesTest::Linhas(c.Q), "LT=Litro;KG=Quilograma;UN=Unidade;");

  // The caller commits: its work and the editor's first save, nothing of the failed ones.
  banco->Commit();
  EXPECT_EQ(this->Gravado(), "CX=Volume grande;KG=Quilograma;LT=Litro;UN=Unidade;");
}

TYPED_TEST(EditorTest, TheRightsAreEnforcedByTheOperations) {
  Chamador c;
  auto f = this->Editor(c);
  // Without insert right the editor is not shown.
  this->Nega(true, false, false);
  try {
    f->NovoRegistro(&c.Q);
    ADD_FAILURE() << "inserted without the right";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message, MSG_SEM_DIREITO_INCLUIR);
  }
  EXPECT_TRUE(this->driver.Shown().empty());
  EXPECT_EQ(c.Q.State(), db::dsBrowse);

  // With the update right, "Novo" saves the row and starts another, which
  // the save refuses.
  c.Vai("KG");
  this->driver.template OnModal<TypeParam>([&](TypeParam& e) {
    EXPECT_TRUE(SetText(e.DBEdit2, "Quilo"));
    EXPECT_TRUE(Click(e.B_Novo));
    EXPECT_TRUE(SetText(e.DBEdit1, "LT"));
    EXPECT_TRUE(Click(e.B_Grava));
    EXPECT_FALSE(e.ModalDone());
    EXPECT_TRUE(Click(e.B_Sair));
  });
  this->driver.Answer(ui::mrOk);  // the refusal
  this->driver.Answer(ui::mrNo);
  f->AlteraRegistro(&c.Q);
  EXPECT_EQ(this->Mensagens(),
            (std::vector<std::string>{std::string(MSG_SEM_DIREITO_INCLUIR), "Dados alterados. Deseja gravar o registro?"}));
  EXPECT_EQ(this->Gravado(), "CX=Volume;KG=Quilo;UN=Unidade;");

  // Without update right the form's own save button is refused too.
  this->Nega(false, true, false);
  this->driver.Clear();
  c.Vai("UN");
  this->driver.template OnModal<TypeParam>([&](TypeParam& e) {
    EXPECT_TRUE(SetText(e.DBEdit2, "Peça"));  // the edits stay editable
    EXPECT_TRUE(Click(e.B_Confirma));
    EXPECT_TRUE(Click(e.B_Sair));  // and closing asks nothing
  });
  f->AlteraRegistro(&c.Q);
  EXPECT_EQ(this->Mensagens(), std::vector<std::string>{std::string(MSG_SEM_DIREITO_ALTERAR)});
  EXPECT_EQ(c.Q.State(), db::dsBrowse);
  EXPECT_EQ(c.Q.FieldByName("DESCRICAO")->AsString(), "Unidade");

  // Without delete right nothing is asked and the row stays.
  this->Nega(false, false, true);
  this->driver.Clear();
  EXPECT_THROW(Exclui(*f, &c.Q), rtl::Exception);
  EXPECT_TRUE(this->driver.Shown().empty());
  EXPECT_EQ(this->Gravado(), "CX=Volume;KG=Quilo;UN=Unidade;");
}

TYPED_TEST(EditorTest, AFailedRightsQueryEndsTheOperationBeforeTheForm) {
  SessaoFalhas falha(*this->session_);
  this->dm_->Database1->SetHandle(&falha);
  Chamador c;
  auto f = this->Editor(c);
  c.Vai("KG");
  falha.Arma(TPontoFalha::Comando, "get_NO_INSERT");
  EXPECT_THROW(f->NovoRegistro(&c.Q), db::EDBEngineError);
  EXPECT_THROW(f->AlteraRegistro(&c.Q), db::EDBEngineError);
  EXPECT_THROW(Exclui(*f, &c.Q), db::EDBEngineError);
  EXPECT_TRUE(this->driver.Shown().empty());
  EXPECT_EQ(c.Q.State(), db::dsBrowse);
  EXPECT_FALSE(c.Q.UpdatesPending());
  EXPECT_EQ(BasesTest::Linhas(c.Q), "KG=Quilograma;UN=Unidade;");
  EXPECT_EQ(this->Gravado(), "CX=Volume;KG=Quilograma;UN=Unidade;");
  this->dm_->Database1->SetHandle(this->session_.get());
}

// The controls the read-only view touches, as "name=on/off" (enabled, or
// for the grid: editable).
template <class F>
std::string Estados(F& e) {
  auto on = [](bool b) { return b ? "on" : "off"; };
  return std::string("B_Novo=") + on(e.B_Novo->Enabled()) + " B_Grava=" + on(e.B_Grava->Enabled()) +
         " B_Sair=" + on(e.B_Sair->Enabled()) + " B_Historico=" + on(e.B_Historico->Enabled()) +
         " Novo1=" + on(e.Novo1->Enabled()) + " Grava1=" + on(e.Grava1->Enabled()) + " Sair1=" +
         on(e.Sair1->Enabled()) + " Adiciona1=" + on(e.Adiciona1->Enabled()) + " DBGrid1=" +
         on(!e.DBGrid1->ReadOnly());
}

TYPED_TEST(EditorTest, TwoReadOnlyViewsThenAnInsertionGiveEveryControlItsStateBack) {
  Chamador c;
  auto f = this->Editor(c);
  const std::string antes = Estados(*f);
  EXPECT_EQ(antes,
            "B_Novo=on B_Grava=on B_Sair=on B_Historico=off Novo1=on Grava1=on Sair1=on Adiciona1=on DBGrid1=on");
  this->Nega(false, true, false);
  const char* somenteLeitura =
      "B_Novo=off B_Grava=off B_Sair=on B_Historico=off Novo1=off Grava1=off Sair1=on Adiciona1=off DBGrid1=off";
  for (const char* codigo : {"KG", "UN"}) {
    SCOPED_TRACE(codigo);
    c.Vai(codigo);
    this->driver.template OnModal<TypeParam>([&](TypeParam& e) {
      EXPECT_EQ(Estados(e), somenteLeitura);
      EXPECT_TRUE(SetText(e.DBEdit2, "Mudado"));
      EXPECT_TRUE(Keys(e.DBEdit2, "Ctrl+S"));  // disabled: nothing
      EXPECT_TRUE(Keys(e.DBEdit2, "Esc"));
    });
    f->AlteraRegistro(&c.Q);
    EXPECT_EQ(c.Q.State(), db::dsBrowse);
  }
  EXPECT_EQ(f->Mostrado, 2);  // the show step ran for each view
  EXPECT_TRUE(this->Mensagens().empty());
  EXPECT_EQ(this->Gravado(), "CX=Volume;KG=Quilograma;UN=Unidade;");

  // The insertion gives back the states from before the first view (the
  // derived show step enables its own button) and the show step.
  this->Nega(false, false, false);
  this->driver.template OnModal<TypeParam>([&](TypeParam& e) {
    EXPECT_EQ(Estados(e),
              "B_Novo=on B_Grava=on B_Sair=on B_Historico=on Novo1=on Grava1=on Sair1=on Adiciona1=on DBGrid1=on");
    EXPECT_TRUE(Keys(e.DBEdit1, "Esc"));
  });
  this->driver.Answer(ui::mrNo);  // the new row's defaults count as a change
  f->NovoRegistro(&c.Q);
  EXPECT_EQ(f->Mostrado, 3);
}

TYPED_TEST(EditorTest, ExcluiRegistroAsksAndDeletesOrLeavesTheRow) {
  Chamador c;
  auto f = this->Editor(c);
  c.Vai("KG");
  this->driver.Answer(ui::mrNo);
  Exclui(*f, &c.Q);
  EXPECT_EQ(BasesTest::Linhas(c.Q), "KG=Quilograma;UN=Unidade;");
  EXPECT_TRUE(this->Enviados("DELETE").empty());

  // Refused by the database: the row is back and nothing stays pending.
  c.Vai("UN");
  this->driver.Answer(ui::mrYes);
  EXPECT_THROW(Exclui(*f, &c.Q), db::EDBEngineError);
  EXPECT_EQ(BasesTest::Linhas(c.Q), "KG=Quilograma;UN=Unidade;");
  EXPECT_FALSE(c.Q.UpdatesPending());
  EXPECT_FALSE(this->dm_->Database1->InTransaction());

  c.Vai("KG");
  this->driver.Answer(ui::mrYes);
  Exclui(*f, &c.Q);
  EXPECT_EQ(BasesTest::Linhas(c.Q), "UN=Unidade;");
  EXPECT_EQ(this->Gravado(), "CX=Volume;UN=Unidade;");
  EXPECT_FALSE(c.Q.UpdatesPending());
  const std::vector<ui::TShownDialog>& shown = this->driver.Shown();
  ASSERT_EQ(shown.size(), 3u);  // the refusal went to the caller
  EXPECT_EQ(shown[0].Text, "Deseja excluir registro?");
  EXPECT_EQ(shown[0].Buttons, (std::vector<ui::TModalResult>{ui::mrYes, ui::mrNo}));
}

TEST_F(BasesTest, DetailGrid5TakesTheDeleteAnswerFromTheCallerWhenNotAsking) {
  Chamador c;
  std::unique_ptr<TF_Detalhe5> f(ui::Create<TF_Detalhe5>(nullptr, &c.DS));
  c.Vai("KG");
  f->ExcluiRegistro(&c.Q, false, 0);
  EXPECT_EQ(Linhas(c.Q), "KG=Quilograma;UN=Unidade;");
  f->ExcluiRegistro(&c.Q, false, ui::mrYes);
  EXPECT_EQ(Gravado(), "CX=Volume;UN=Unidade;");
  EXPECT_TRUE(driver.Shown().empty());
}

TEST_F(BasesTest, TheQuestionsFollowTheLanguageInDetailGrid5Only) {
  struct Caso {
    int idioma;
    const char* excluir2;
    const char* excluir5;
    const char* gravar5;
  };
  const Caso casos[] = {
      {ui::siPortuguese, "Deseja excluir registro?", "Deseja excluir registro?",
       "Dados alterados. Deseja gravar o registro?"},
      {ui::siSpanish, "Deseja excluir registro?", "¿Desea borrar el registro?", "¿Desea grabar el registro?"},
      {ui::siEnglish, "Deseja excluir registro?", "Delete the record?", "Save the record?"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.idioma);
    Chamador c;
    std::unique_ptr<TF_Detalhe2> f2(ui::Create<TF_Detalhe2>(nullptr, &c.DS));
    std::unique_ptr<TF_Detalhe5> f5(ui::Create<TF_Detalhe5>(nullptr, &c.DS));
    dm_->siLangDispatcher_Main->SetActiveLanguage(caso.idioma);
    driver.Clear();
    driver.Answer(ui::mrNo);
    f2->ExcluiRegistro(&c.Q);
    driver.Answer(ui::mrNo);
    f5->ExcluiRegistro(&c.Q, true, 0);
    c.Vai("KG");
    driver.OnModal<TF_Detalhe5>([&](TF_Detalhe5& e) {
      EXPECT_TRUE(SetText(e.DBEdit2, "Kilo"));
      EXPECT_TRUE(Click(e.B_Sair));  // the focused edit's value counts
    });
    driver.Answer(ui::mrNo);
    f5->AlteraRegistro(&c.Q);
    EXPECT_EQ(Mensagens(), (std::vector<std::string>{caso.excluir2, caso.excluir5, caso.gravar5}));
  }
  dm_->siLangDispatcher_Main->SetActiveLanguage(ui::siPortuguese);
}

TYPED_TEST(EditorTest, ConsultaRegistroShowsTheRowWithoutSaveAndNew) {
  Chamador c;
  auto f = this->Editor(c);
  f->Novo1->SetEnabled(false);  // as a derived form may have left it
  c.Vai("UN");
  this->driver.template OnModal<TypeParam>([&](TypeParam& e) {
    EXPECT_FALSE(e.B_Grava->Enabled());
    EXPECT_FALSE(e.B_Novo->Enabled());
    EXPECT_FALSE(e.Grava1->Enabled());
    EXPECT_FALSE(e.Novo1->Enabled());
    EXPECT_EQ(c.Q.State(), db::dsBrowse);
    EXPECT_TRUE(Click(e.B_Sair));
  });
  f->ConsultaRegistro(&c.Q);
  EXPECT_TRUE(f->B_Grava->Enabled());
  EXPECT_TRUE(f->B_Novo->Enabled());
  EXPECT_TRUE(f->Grava1->Enabled());
  // TF_DetailGrid2 enables the four; TF_DetailGrid5 gives each its former state.
  EXPECT_EQ(f->Novo1->Enabled(), (std::is_same_v<TypeParam, TF_Detalhe2>));
  EXPECT_TRUE(this->Mensagens().empty());
}

TEST_F(BasesTest, DetailGrid5TitleClickSortsTheGridsQueryOnItsMarkers) {
  Formulario<TF_Unidades5> lista(nullptr);
  lista->Show();
  TF_Detalhe5* f = lista->F_Detalhe;
  driver.OnModal<TF_Detalhe5>([&](TF_Detalhe5& e) {
    EXPECT_TRUE(ui::user::TitleClick(e.DBGrid1, 1));  // DESCRICAO
    EXPECT_TRUE(Click(e.B_Sair));
  });
  f->ConsultaRegistro(lista->MainTable);
  const rtl::TStringList& sql = lista->MainTable->SQL();
  ASSERT_EQ(sql.Count(), 4);
  EXPECT_EQ(sql[2], "/* Clausula ORDER BY */");
  EXPECT_EQ(sql[3], "ORDER BY \"DESCRICAO\"");
  EXPECT_EQ(Linhas(*lista->MainTable), "KG=Quilograma;UN=Unidade;CX=Volume;");
  EXPECT_EQ(ui::Screen->Cursor(), ui::crDefault);
}

}  // namespace
