// The role-form frame: the save writes the role row and registers the role
// once, inside the detail form's transaction; the close question; the
// read-only form of an inactive entity; a failing registration that leaves
// nothing written.
#include <gtest/gtest.h>

#include "framework/C_DetailGrid2.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "registry/roles/U_Entidade2_AssessorPecuario.h"
#include "registry/roles/U_Entidade2_Cooperado.h"
#include "registry/roles/U_Entidade2_Papel.h"
#include "tests/registry/roles/papel_fixture.h"

namespace {

using ui::user::Click;
using ui::user::SetText;

// This spec, the SQL set in the constructor below and the table name in Casos() all name the same
// supplier table, and ID_ENTIDADE is the lookup column in both spec and SELECT. A change to one
// has to be carried through the others.
const TEspecPapel kEspecTeste = {
    "TF_DetailGrid2", "QUELM_MAT.FORNECEDOR", "qryTeste", "ID_ENTIDADE", "Fornecedor", "/*PRG# 1*/",
    TRegistroPapel::Sempre, {"ID_ENTIDADE"}, "CODIGO_FORNECEDOR := CODIGO_ENTIDADE"};
TEntidade EntidadeTeste;

// A supplier row on the frame: the name is the one editor.
class TF_Papel_Quadro : public TF_DetailGrid2 {
 public:
  explicit TF_Papel_Quadro(rtl::TComponent* AOwner) : TF_DetailGrid2(AOwner) {
    SetName("F_Papel_Quadro");
    // The SELECT is filtered by the entity, so an entity with no supplier row opens an empty set
    // and the first change has to insert; once a row is saved, the same form edits it.
    papel = std::make_unique<TPapel>(*this, kEspecTeste, EntidadeTeste,
                                     std::vector<std::string>{"SELECT F.CODIGO_FORNECEDOR, F.ID_ENTIDADE, F.RAZAO_SOCIAL",
                                                              "  FROM QUELM_MAT.FORNECEDOR F",
                                                              " WHERE F.ID_ENTIDADE = :ID_ENTIDADE"});
    papel->Atualizacao->SetSQL(db::ukInsert, {"INSERT INTO QUELM_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, "
                                              "RAZAO_SOCIAL) VALUES (:CODIGO_FORNECEDOR, :ID_ENTIDADE, :RAZAO_SOCIAL)"});
    // The OLD_ parameter carries the key as it was read, so the update finds its row by the stored
    // key and not by an edited value.
    papel->Atualizacao->SetSQL(db::ukModify, {"UPDATE QUELM_MAT.FORNECEDOR SET RAZAO_SOCIAL = :RAZAO_SOCIAL "
                                              "WHERE CODIGO_FORNECEDOR = :OLD_CODIGO_FORNECEDOR"});
    // The key is no editor on this form. It is taken from the open entity as soon as a row is
    // started, so the INSERT above has its CODIGO_FORNECEDOR.
    papel->Consulta->AfterInsert = [](db::TDataSet* d) {
      d->FieldByName("CODIGO_FORNECEDOR")->SetValue(CampoEntidade("CODIGO_ENTIDADE"));
    };
    // The editor comes after papel because it binds to papel->Fonte.
    nome = ui::New<ui::TDBEdit>(this, "nome", this);
    nome->SetDataSource(papel->Fonte);
    nome->SetDataField("RAZAO_SOCIAL");
  }
  RTL_CLASSNAME(TF_Papel_Quadro)
  std::unique_ptr<TPapel> papel;
  ui::TDBEdit* nome;
};

// What a table row needs of its form: open it, change it, reach its frame.
struct CasoFormulario {
  const char* nome;
  const char* tabela;
  int codigo;
  // Shows the form modally, runs the given script on its frame and role, and returns the modal
  // result.
  std::function<ui::TModalResult(PapelTest&, std::function<void(TF_DetailGridBase&, TPapel&)>)> mostra;
  std::function<void(TF_DetailGridBase&)> altera;
};

class Quadro : public PapelTest {
 protected:
  void SetUp() override {
    PapelTest::SetUp();
    Configura();
  }
  // One row for each form under test, so the same save checks run on all of them. A new form needs
  // its table, its role code and a change that puts the role in edit.
  std::vector<CasoFormulario> Casos() {
    return {
        {"cooperative member", "QUELM_COOP.COOPERADO", ctCooperado,
         [](PapelTest& t, std::function<void(TF_DetailGridBase&, TPapel&)> s) {
           // The struct is declared before Quadro and so takes the base fixture. The cast down
           // holds only because the tests pass *this from a Quadro test.
           return static_cast<Quadro&>(t).MostraPapel<TF_Entidade2_Cooperado>(
               [s](TF_Entidade2_Cooperado& f) { s(f, f.Papel()); });
         },
         [](TF_DetailGridBase& f) {
           SetText(static_cast<TF_Entidade2_Cooperado&>(f).dbeCodigoAntigo, "a1");
         }},
        {"livestock advisor", "QUELM_PEC.ASSESSOR_PECUARIO", ctAssessor,
         [](PapelTest& t, std::function<void(TF_DetailGridBase&, TPapel&)> s) {
           return static_cast<Quadro&>(t).MostraPapel<TF_Entidade2_AssessorPecuario>(
               [s](TF_Entidade2_AssessorPecuario& f) { s(f, f.Papel()); });
         },
         [](TF_DetailGridBase& f) {
           auto& a = static_cast<TF_Entidade2_AssessorPecuario&>(f);
           SetText(a.DBEdit1, "3");
           // Moves the focus off DBEdit1, so its exit handling has run before the save is clicked.
           ui::user::Focus(a.DBEdit2);
         }},
        {"test form", "QUELM_MAT.FORNECEDOR", ctFornecedor,
         [](PapelTest& t, std::function<void(TF_DetailGridBase&, TPapel&)> s) {
           return static_cast<Quadro&>(t).MostraPapel<TF_Papel_Quadro>(
               [s](TF_Papel_Quadro& f) { s(f, *f.papel); });
         },
         [](TF_DetailGridBase& f) { SetText(static_cast<TF_Papel_Quadro&>(f).nome, "FORNECEDOR X"); }},
    };
  }
  friend struct CasoFormulario;
 public:
  using PapelTest::MostraPapel;
};

TEST_F(Quadro, FirstSaveWritesTheRowAndOneRegistrationSecondSaveNoneNeverACommit) {
  for (const CasoFormulario& caso : Casos()) {
    SCOPED_TRACE(caso.nome);
    const int id = NovaEntidade(TEntidadeTeste().Documento(kCnpjValido2));
    Abre(id);
    // Counted after the detail form is open, so only commits made by the role form's saves could
    // change the number.
    const int commits = sessao_.Commits;
    // The first pass inserts, the second edits the row just written. The counts go from 0 to 1 and
    // must then stay at 1, which fails if a second save registers the role again.
    for (int vez = 0; vez < 2; ++vez) {
      const ui::TModalResult r = caso.mostra(*this, [&](TF_DetailGridBase& f, TPapel& p) {
        EXPECT_FALSE(f.B_Grava->Enabled());
        EXPECT_FALSE(f.B_Novo->Visible());
        caso.altera(f);
        EXPECT_TRUE(f.B_Grava->Enabled());
        EXPECT_TRUE(p.Editando());
        Click(f.B_Grava);
      });
      // A save closes the form with mrOk, so the script has no need to click B_Sair.
      EXPECT_EQ(r, ui::mrOk);
      EXPECT_EQ(ContaDe(caso.tabela, id), 1);
      // Counts the entity's registrations of any role; the next line counts those with this role's
      // code. Both being 1 means the single registration is the right one.
      EXPECT_EQ(ContaDe("QUELM_VEN.RELACIONAMENTO_ENTIDADE", id), 1);
      EXPECT_EQ(Relacoes(id, caso.codigo), 1);
    }
    EXPECT_EQ(sessao_.Commits, commits);
    EXPECT_TRUE(database_.InTransaction());
    form_.reset();
  }
  // The setup id of the role, not its code.
  EXPECT_EQ(Exec("SELECT ID_TIPO_ENTIDADE FROM QUELM_VEN.RELACIONAMENTO_ENTIDADE R, QUELM_COOP.COOPERADO C "
                 "WHERE R.ID_ENTIDADE = C.ID_ENTIDADE")
                .rows.at(0).at(0).AsInteger(),
            28);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The close question: nothing to ask without changes; Yes saves, No drops,
// Cancel keeps the form open with the change.
TEST_F(Quadro, TheCloseQuestionSavesDropsOrStays) {
  struct Caso {
    const char* nome;
    bool altera;
    // The answers in the order the question is asked; their number is also the number of questions
    // expected.
    std::vector<ui::TModalResult> respostas;
    int linhas;
  };
  const std::vector<Caso> casos = {
      {"unchanged", false, {}, 0},
      {"Yes", true, {ui::mrYes}, 1},
      {"No", true, {ui::mrNo}, 0},
      {"Cancel, then No", true, {ui::mrCancel, ui::mrNo}, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const int id = NovaEntidade(TEntidadeTeste().Documento(kCnpjValido2));
    Abre(id);
    // Drops earlier messages, so the count below covers this case alone.
    driver.Clear();
    std::unique_ptr<TF_Papel_Quadro> papel(ui::Create<TF_Papel_Quadro>(ui::Application));
    driver.OnModal<TF_Papel_Quadro>([&](TF_Papel_Quadro& f) {
      if (caso.altera) SetText(f.nome, "FORNECEDOR X");
      Click(f.B_Sair);
      // Only the Cancel case has two answers. The first click on B_Sair gets mrCancel and returns
      // here with the form open, the second gets mrNo and closes it.
      if (caso.respostas.size() > 1) {
        // Cancel: still open, the change still there.
        EXPECT_TRUE(f.Visible());
        EXPECT_TRUE(f.papel->Editando());
        EXPECT_EQ(f.nome->Text(), "FORNECEDOR X");
        Click(f.B_Sair);
      }
    });
    // Queued before ShowModal, which does not return until the script above has closed the form.
    for (ui::TModalResult r : caso.respostas) driver.Answer(r);
    papel->ShowModal();
    // One question per answer: none for "unchanged", two for "Cancel, then No". A missing question
    // fails as well as an extra one.
    EXPECT_EQ(driver.Messages(), std::vector<std::string>(caso.respostas.size(), "Deseja gravar os dados?"))
        << driver.Transcript();
    EXPECT_EQ(ContaDe("QUELM_MAT.FORNECEDOR", id), caso.linhas);
    EXPECT_EQ(ContaDe("QUELM_VEN.RELACIONAMENTO_ENTIDADE", id), caso.linhas);
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// An inactive entity: only "Sair" works.
TEST_F(Quadro, AnInactiveEntityOnlyLeaves) {
  const int id = NovaEntidade(TEntidadeTeste().Ativa(0));
  Abre(id);
  MostraPapel<TF_Entidade2_Cooperado>([&](TF_Entidade2_Cooperado& f) {
    EXPECT_TRUE(f.B_Sair->Enabled());
    EXPECT_FALSE(f.B_Grava->Enabled());
    EXPECT_FALSE(f.B_Novo->Enabled());
    EXPECT_FALSE(f.AdrockDBRadioGroup1->Enabled());
    EXPECT_TRUE(f.dbeCodigoAntigo->ReadOnly());
    EXPECT_FALSE(f.Papel().Editando());
    Click(f.B_Sair);
  });
  // The role never went into edit, so leaving asks nothing.
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{});
  EXPECT_EQ(ContaDe("QUELM_COOP.COOPERADO", id), 0);
}

// The registration insert fails: the database's text reaches the user, the
// form stays in edit and nothing of the save stays written; the retry
// writes one row of each.
TEST_F(Quadro, AFailingRegistrationLeavesNoRowAndTheRetryWritesOneOfEach) {
  const int id = NovaEntidade(TEntidadeTeste());
  Abre(id);
  // Armed after Abre, and matching only the registration insert. The insert into COOPERADO is not
  // refused, so its row must be undone along with the failed registration.
  RecusaComando("INTO QUELM_VEN.RELACIONAMENTO_ENTIDADE");
  MostraPapel<TF_Entidade2_Cooperado>([&](TF_Entidade2_Cooperado& f) {
    SetText(f.dbeCodigoAntigo, "a1");
    Click(f.B_Grava);
    // Guards errors[0] below. A failed ASSERT leaves only this lambda, so the checks after
    // MostraPapel still run.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("ORA-02290"), std::string::npos) << errors[0];
    EXPECT_TRUE(f.Visible());
    EXPECT_TRUE(f.Papel().Editando());
    // Checked while the form is still open, so the zero counts come from the failed save itself
    // and not from closing the form.
    EXPECT_EQ(ContaDe("QUELM_COOP.COOPERADO", id), 0);
    EXPECT_EQ(ContaDe("QUELM_VEN.RELACIONAMENTO_ENTIDADE", id), 0);
    // With the refusal lifted, the second click saves the change still held in the form; nothing
    // is typed again.
    sessao_.Desarma(TPontoFalha::Comando);
    Click(f.B_Grava);
  });
  // Still the one error from the first click, so the retry added none.
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(ContaDe("QUELM_COOP.COOPERADO", id), 1);
  EXPECT_EQ(Relacoes(id, ctCooperado), 1);
  // The editor was given "a1", and the stored value is upper case.
  EXPECT_EQ(Exec("SELECT CODIGO_ANTIGO FROM QUELM_COOP.COOPERADO").rows.at(0).at(0).AsString(), "A1");
}

// Without the member sequence no row is started.
TEST_F(Quadro, AMissingSequenceIsTold) {
  const int id = NovaEntidade(TEntidadeTeste());
  Abre(id);
  // Refusing statements that name the sequence stands for a database without it. The first change
  // to an editor then fails to start the row.
  RecusaComando("QUELM_COOP.SQ_COOPERADO");
  MostraPapel<TF_Entidade2_Cooperado>([&](TF_Entidade2_Cooperado& f) {
    SetText(f.dbeCodigoAntigo, "a1");
    Click(f.B_Sair);
  });
  // Stops the test before errors[0] is read from an empty list. Only the first error is compared,
  // so later ones do not fail the test.
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0], "Sequence QUELM_COOP.SQ_COOPERADO não existe!");
  EXPECT_EQ(ContaDe("QUELM_COOP.COOPERADO", id), 0);
}

}  // namespace
