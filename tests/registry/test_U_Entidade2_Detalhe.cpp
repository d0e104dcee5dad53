// The entity detail form: loading, the one transaction, the save and its rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "framework/U_Rotinas.h"
#include "tests/registry/detalhe_fixture.h"
#include "tests/registry/papel_teste.h"

namespace {

using ui::user::Click;
using ui::user::Focus;
using ui::user::SetText;

// Adds one way to end a form whatever became of its save, for the tests that make a statement or
// the commit fail at a chosen point.
class Detalhe : public DetalheTest {
 protected:
  // Saves: saved, the form closes. A form a refused commit keeps open is
  // looked at (`aberto`) and left without saving again.
  void GravaOuSai(TF_Entidade2_Detalhe& f, const std::function<void()>& aberto = {}) {
    Click(f.B_Grava);
    if (f.ModalDone()) return;
    // The callback runs while the form is still open, the last moment at which its datasets show
    // what the failed save left behind.
    if (aberto) aberto();
    // The question comes only while the entity is still being edited. When the form has gone back
    // to browsing, it closes without asking and no answer is queued.
    if (f.qryEntidade->State() == db::dsEdit) driver.Answer(ui::mrNo);  // "Deseja gravar os dados?"
    Click(f.B_Sair);
    // Both ways must end in a closed form. The transcript in the failure text shows which dialog
    // held it open.
    EXPECT_TRUE(f.ModalDone()) << driver.Transcript();
  }
};

TEST_F(Detalhe, ChangesAnExistingEntityAndCommitsAtClose) {
  Configura();
  const int id = NovaEntidade(TEntidadeTeste());
  TF_Entidade2_Detalhe& f = Abre(id);
  // One click on the save button both writes and closes, so the script has no separate close and
  // the modal result is mrOk.
  EXPECT_EQ(Mostra([&](TF_Entidade2_Detalhe& f) {
              EXPECT_EQ(f.dbeRazaoSocial->Text(), "ENTIDADE TESTE LTDA");
              SetText(f.dbeRazaoSocial, "OUTRO NOME LTDA");
              Click(f.B_Grava);
            }),
            ui::mrOk)
      << driver.Transcript();
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(Coluna(id, "NOME").AsString(), "OUTRO NOME LTDA");
  // The new name read back with no transaction left open shows that the change was committed, not
  // merely posted.
  EXPECT_FALSE(database_.InTransaction());
  (void)f;
}

}  // namespace

namespace {

// A new natural person typed into the form with everything but its CPF, which
// is typed last (the save button takes no focus, so no exit check runs).
void PreenchePessoaFisica(TF_Entidade2_Detalhe& f, const std::string& cpf) {
  // Item 1 stands for 'F' and brings up the RG panel, so the kind is chosen before the other
  // fields. A failed ASSERT leaves this helper only; the test that called it goes on.
  ASSERT_TRUE(ui::user::Select(f.dbrgFormaJuridica, 1));
  SetText(f.dbeRazaoSocial, "MARIA DA SILVA");
  SetText(f.DBERG, "123456789");
  SetText(f.dbeCEP, "13010000");
  // Moving to the number leaves the postal code, which looks it up and fills in the street. That
  // is why no street is typed here, while the district is.
  Focus(f.DBENUMERO);
  SetText(f.DBENUMERO, "55");
  SetText(f.dbeBairro, "CENTRO");
  SetText(f.dbeCPF_CNPJ, cpf);
}

TEST_F(Detalhe, ANaturalPersonWithAnInvalidCpfIsNotWritten) {
  Configura();
  Abre(0);
  EXPECT_EQ(Mostra([&](TF_Entidade2_Detalhe& f) {
              // The CPF is wrong in its last digit only. For 529982247-2 the weights 11 down to 2
              // give 347, and 3470 mod 11 is 5, so 25 would be a valid ending and 24 is not.
              PreenchePessoaFisica(f, "52998224724");
              // The lookup of 13010-000 has already filled the street, so the CPF is what stands
              // between this form and a save.
              EXPECT_EQ(f.dbeEndereco->Text(), "RUA DA CONCEICAO");
              Click(f.B_Grava);
              driver.Answer(ui::mrNo);  // "Deseja gravar os dados?"
              Click(f.B_Sair);
            }),
            ui::mrCancel)
      << driver.Transcript();
  // The order counts: the refusal from the save comes first, then the question of the close. The
  // "No" to it discards the new entity, so the table stays empty.
  EXPECT_EQ(driver.Messages(), (std::vector<std::string>{"CPF inválido !", "Deseja gravar os dados?"}))
      << driver.Transcript();
  EXPECT_EQ(Conta("QUELM_VEN.ENTIDADE"), 0);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace

namespace {

TEST_F(Detalhe, ACpfOfOneRepeatedDigitIsRefusedOnEverySave) {
  Configura();
  Abre(0);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    // Repeated digits satisfy the check-digit sum: for nine ones, 54 * 10 mod 11 is 1, and for ten
    // ones, 65 * 10 mod 11 is 1 again. The number therefore has to be refused by a rule of its
    // own.
    PreenchePessoaFisica(f, "11111111111");
    // Eleven digits are typed and the edit shows them with the CPF punctuation.
    EXPECT_EQ(f.dbeCPF_CNPJ->Text(), "111.111.111-11");
    Click(f.B_Grava);
    // The second click repeats the save unchanged. It must warn again, so a refusal cannot be got
    // past by pressing the button twice.
    Click(f.B_Grava);
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  EXPECT_EQ(driver.Messages(), (std::vector<std::string>{"CPF inválido !", "CPF inválido !", "Deseja gravar os dados?"}))
      << driver.Transcript();
  EXPECT_EQ(Conta("QUELM_VEN.ENTIDADE"), 0);
}

// UTILIZA_CONTROLE_CNPJ_TEMP decides whether a refused CPF may be kept as a
// temporary document; one of repeated digits is refused like any invalid one.
TEST_F(Detalhe, ARefusedCpfIsKeptAsATemporaryDocumentOnlyUnderTheTemporaryControl) {
  struct Caso {
    int temporario;
    const char* cpf;
    bool gravado;
  };
  // Both kinds of bad CPF are tried under both settings. The setting alone decides: refused under
  // 0, kept under 1.
  const Caso casos[] = {{0, "111.111.111-11", false}, {0, kCpfInvalido, false},
                        {1, "111.111.111-11", true},  {1, kCpfInvalido, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.cpf) + " temp " + std::to_string(c.temporario));
    driver.Clear();
    // The setting is written before the form is opened, and the entity starts with a valid CPF, so
    // a refused change has an old value to fall back on.
    Configura({{"UTILIZA_CONTROLE_CNPJ_TEMP", c.temporario}});
    const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Nome("JOAO").Documento(kCpfValido).NumeroRg("123"));
    Abre(id);
    Mostra([&](TF_Entidade2_Detalhe& f) {
      SetText(f.dbeCPF_CNPJ, SomenteNumeros(c.cpf));
      Click(f.B_Grava);
      // A kept document lets the first click save and close, so there is nothing more to press. A
      // refused one leaves the form open for a second try and then the close.
      if (!c.gravado) {
        Click(f.B_Grava);
        driver.Answer(ui::mrNo);
        Click(f.B_Sair);
      }
    });
    // The warning appears even when the document is kept. Under the temporary control the list is
    // one warning; without it, two warnings and the close question, three messages in all.
    const std::vector<std::string> avisos(c.gravado ? 1 : 2, "CPF inválido !");
    std::vector<std::string> esperadas = avisos;
    if (!c.gravado) esperadas.push_back("Deseja gravar os dados?");
    EXPECT_EQ(driver.Messages(), esperadas) << driver.Transcript();
    EXPECT_EQ(Coluna(id, "CPF_CNPJ").AsString(), c.gravado ? c.cpf : kCpfValido);
    // The mark is set together with the kept document, and stays 0 where the old CPF remained.
    EXPECT_EQ(Coluna(id, "DOCUMENTO_TEMPORARIO").AsInteger(), c.gravado ? 1 : 0);
    form_.reset();
    // The next case stores the same valid CPF again, and a leftover row would then be another
    // entity holding that document.
    Exec("DELETE FROM QUELM_VEN.ENTIDADE");
  }
}

TEST_F(Detalhe, ADocumentOfAnotherEntityIsRefusedWhenTheFieldIsLeft) {
  Configura();
  NovaEntidade(TEntidadeTeste().Nome("ATIVA LTDA").Documento(kCnpjValido));
  NovaEntidade(TEntidadeTeste().Nome("INATIVA LTDA").Documento(kCnpjValido2).Ativa(0));
  // An active and an inactive holder of the document give different messages. The trailing blank
  // belongs to each text, because the comparison is exact.
  const std::pair<const char*, const char*> casos[] = {
      {kCnpjValido, "Este Documento já existe! "},
      {kCnpjValido2, "Este CNPJ/CPF já está cadastrado e a Entidade encontra-se Inativa, por favor verifique! "}};
  for (const auto& [cnpj, mensagem] : casos) {
    driver.Clear();
    Abre(0);
    Mostra([&](TF_Entidade2_Detalhe& f) {
      SetText(f.dbeCPF_CNPJ, SomenteNumeros(cnpj));
      // Asking for the name field makes the document field lose the focus, which runs the check.
      // The refusal puts the focus back, as the next line expects.
      Focus(f.dbeRazaoSocial);
      EXPECT_EQ(f.ActiveControl(), f.dbeCPF_CNPJ);
      driver.Answer(ui::mrNo);
      Click(f.B_Sair);
    });
    EXPECT_EQ(driver.Messages(), (std::vector<std::string>{mensagem, "Deseja gravar os dados?"})) << driver.Transcript();
  }
  // The two entities set up above are still the only ones, so neither refused attempt was stored.
  EXPECT_EQ(Conta("QUELM_VEN.ENTIDADE"), 2);
}

TEST_F(Detalhe, TheSaveRefusesADocumentAnotherEntityHolds) {
  Configura();
  const int outra = NovaEntidade(TEntidadeTeste().Nome("ATIVA LTDA").Documento(kCnpjValido));
  const int id = NovaEntidade(TEntidadeTeste().Nome("ESTA LTDA").Documento(kCnpjValido2));
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    // The save button takes no focus, so the exit check does not run here and the duplicate has to
    // be found by the save. Its message differs from the exit check's: it names the holder and
    // gives its code.
    SetText(f.dbeCPF_CNPJ, SomenteNumeros(kCnpjValido));
    Click(f.B_Grava);
    EXPECT_EQ(f.ActiveControl(), f.dbeCPF_CNPJ);
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  // Guards the index in the next check. Only the first message is compared, since the close
  // question follows it.
  ASSERT_GE(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0], "message warning \"Mensagem\" \"A entidade \\\"ATIVA LTDA\\\" (código " +
                                         std::to_string(outra) + ") já possui o CPF/CNPJ \\\"" + kCnpjValido +
                                         "\\\".\" [OK] -> OK");
  // The entity keeps its own CNPJ, although the other one had been typed into the form.
  EXPECT_EQ(Coluna(id, "CPF_CNPJ").AsString(), kCnpjValido2);
}

TEST_F(Detalhe, AnUnknownLocalPostalCodeIsRefusedAndNothingIsWritten) {
  Configura();
  const int id = NovaEntidade(TEntidadeTeste());
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    // The field is not left before the save, so the save's own check answers with a single
    // message. Leaving the field with the same code gives two other messages.
    SetText(f.dbeCEP, "99999999");
    Click(f.B_Grava);
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  EXPECT_EQ(driver.Messages(), (std::vector<std::string>{"CEP não encontrado!", "Deseja gravar os dados?"}))
      << driver.Transcript();
  // Messages holds the bare text; Mensagens also gives the kind, the title and the buttons, so
  // this line pins the warning's title as well.
  EXPECT_EQ(Mensagens()[0], "message warning \"Aviso\" \"CEP não encontrado!\" [OK] -> OK");
  EXPECT_EQ(Coluna(id, "CEP").AsString(), "13010-000");
}

TEST_F(Detalhe, AKnownPostalCodeFillsTheAddress) {
  Configura();
  Abre(0);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    SetText(f.dbeCEP, "13015100");
    // The address arrives when the postal code loses the focus, not while it is being typed.
    Focus(f.DBENUMERO);
    EXPECT_EQ(f.dbeEndereco->Text(), "AVENIDA ANDRADE NEVES");
    EXPECT_EQ(f.dbeCidade->Text(), "CAMPINAS");
    EXPECT_EQ(f.dbeUF->Text(), "SP");
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  // The question at the close is the only dialog: a code that is found fills the fields without a
  // word.
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Deseja gravar os dados?"}) << driver.Transcript();
}

TEST_F(Detalhe, LeavingAnUnknownPostalCodeWarnsAndGivesBackTheLoadedTown) {
  Configura();
  // The stored town differs from the one the lookup gives, so the checks below can tell the loaded
  // town from the last one found.
  const int id = NovaEntidade(TEntidadeTeste().Cidade("BAURU"));
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    SetText(f.dbeCEP, "13015100");
    Focus(f.DBENUMERO);
    EXPECT_EQ(f.dbeCidade->Text(), "CAMPINAS");
    EXPECT_EQ(f.dbeEndereco->Text(), "RUA DA CONCEICAO");  // a typed street stays
    SetText(f.dbeCEP, "99999999");
    Focus(f.DBENUMERO);
    // The town goes back to BAURU, the value loaded with the entity, and not to CAMPINAS, which
    // the code found before had put there.
    EXPECT_EQ(f.dbeCidade->Text(), "BAURU");
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  // One exit from the unknown code gives two messages in a row, the first quoting the code as
  // formatted and the second calling it invalid.
  EXPECT_EQ(driver.Messages(),
            (std::vector<std::string>{"O CEP 99999-999 não está cadastrado.", "CEP Inválido!!", "Deseja gravar os dados?"}))
      << driver.Transcript();
}

// A save with a typed e-mail row, then the close answered "No": the update
// of the entity, the save's savepoint, the commit at close or the rollback
// after the update fails. Nothing of the failed save is kept; the close
// keeps the contact rows the form still shows, as every close does (the
// savepoint fails before the rules post the typed row, so it is still
// there), and nothing else.
TEST_F(Detalhe, ASaveFailingAtAnyPointLeavesTheDatabaseAsItWas) {
  Configura();
  const int id = NovaEntidade(TEntidadeTeste());
  const std::string nome = Exec("SELECT NOME FROM QUELM_VEN.ENTIDADE").rows.at(0).at(0).AsString();
  // The snapshot is taken before the first failure and is compared again after every point, so
  // whatever one round leaves behind would show in the next.
  const std::string antes = Retrato();
  const std::string email = "faturamento@teste.com.br";
  // Links the two lambdas: the action notes whether the typed row was still on the form when the
  // save failed, and the check reads from it how many rows to expect.
  bool naTela = false;
  // The first lambda is the action repeated for the failure points, the second the check that
  // follows it. Each run has to begin from the same stored data, so the check also removes what a
  // run was allowed to keep.
  EmCadaPontoDeFalha(
      sessao_, PontosDeFalha("update /*PRG#4370*/ QUELM_VEN.ENTIDADE"),
      [&] {
        Abre(id);
        Mostra([&](TF_Entidade2_Detalhe& f) {
          ASSERT_TRUE(ui::user::SelectPage(f.TabSheet2));
          Click(f.SpeedButton24);
          ASSERT_TRUE(ui::user::SelectCell(f.cxGrid1, -1, 1));
          ASSERT_TRUE(ui::user::Type(f.cxGrid1, email));
          // The name is on the first page, so the script goes back there. The e-mail row is still
          // not posted and goes into the save together with the name.
          ASSERT_TRUE(ui::user::SelectPage(f.TabSheet1));
          SetText(f.dbeRazaoSocial, "NOME NOVO LTDA");
          // The look happens between the failed save and the close. The active test comes first,
          // because a closed dataset has no current row to read.
          GravaOuSai(f, [&] { naTela = f.Q_Email->Active() && f.Q_Email->FieldByName("EMAIL")->AsString() == email; });
        });
        // The form is destroyed before the check, so what is read afterwards is what remained in
        // the database and not something the form still holds.
        form_.reset();
      },
      [&] {
        EXPECT_FALSE(database_.InTransaction());
        EXPECT_EQ(Exec("SELECT NOME FROM QUELM_VEN.ENTIDADE").rows.at(0).at(0).AsString(), nome);
        const db::ResultSet emails = Exec("SELECT EMAIL FROM QUELM_VEN.ENTIDADE_EMAIL");
        // One row is right if the form still showed the typed address before closing, and none if
        // the failed save had taken it away.
        ASSERT_EQ(emails.rows.size(), naTela ? 1u : 0u) << driver.Transcript();
        if (naTela) {
          // The kept row is removed before the comparison with the snapshot, and the flag goes
          // back to false because the callback does not run in a round whose save closes the form.
          Exec("DELETE FROM QUELM_VEN.ENTIDADE_EMAIL");
          naTela = false;
        }
        EXPECT_EQ(Retrato(), antes);
      });
}

// A save that gives the entity another document, failing at the document's
// reservation, the commit at close, the save's savepoint or the rollback
// after the reservation fails: the database as it was, and the session
// holds no reservation once the form is closed.
TEST_F(Detalhe, ASaveOfANewDocumentFailingAtAnyPointLeavesTheDatabaseAsItWas) {
  Configura();
  // The entity starts with one valid CNPJ and is given another, so the save has a new document to
  // reserve.
  const int id = NovaEntidade(TEntidadeTeste().Documento(kCnpjValido2));
  const std::string antes = Retrato();
  EmCadaPontoDeFalha(
      sessao_, PontosDeFalha("dbms_lock.request"),
      [&] {
        Abre(id);
        Mostra([&](TF_Entidade2_Detalhe& f) {
          SetText(f.dbeCPF_CNPJ, SomenteNumeros(kCnpjValido));
          GravaOuSai(f);
        });
        form_.reset();
      },
      [&] {
        // The transaction and the reservation are checked apart, because a session-level advisory
        // lock in PostgreSQL outlives a rollback.
        EXPECT_FALSE(database_.InTransaction());
        EXPECT_EQ(Retrato(), antes);
        // Counts the advisory locks of the backend that runs this query. The result speaks for the
        // form only as long as Exec uses the session the form used.
        EXPECT_EQ(Exec("SELECT COUNT(*) FROM PG_LOCKS WHERE LOCKTYPE = 'advisory' AND PID = PG_BACKEND_PID()")
                      .rows.at(0)
                      .at(0)
                      .AsInteger(),
                  0);
      });
}

TEST_F(Detalhe, ACommitRefusedAtCloseDiscardsEverythingTheFormWrote) {
  Configura();
  const int id = NovaEntidade(TEntidadeTeste());
  const std::string antes = Retrato();
  Abre(id);
  // Armed before the form is shown and disarmed inside the script: the first close meets the
  // refusal, the second can end normally.
  sessao_.Arma(TPontoFalha::Commit);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    ASSERT_TRUE(ui::user::SelectPage(f.TabSheet2));
    Click(f.SpeedButton24);
    ASSERT_TRUE(ui::user::SelectCell(f.cxGrid1, -1, 1));
    ASSERT_TRUE(ui::user::Type(f.cxGrid1, "faturamento@teste.com.br"));
    ASSERT_TRUE(ui::user::SelectPage(f.TabSheet1));
    SetText(f.dbeRazaoSocial, "NOME NOVO LTDA");
    Click(f.B_Grava);  // the e-mail row is posted before the entity: both in the transaction
    const std::vector<std::string> enviados = Sent();
    // A search that may match only at position 0 is a test for the beginning of the statement. It
    // proves the row was sent before the commit failed, so the unchanged snapshot means it was
    // undone and not merely unsent.
    EXPECT_TRUE(std::any_of(enviados.begin(), enviados.end(), [](const std::string& s) {
      return s.rfind("insert into QUELM_VEN.ENTIDADE_EMAIL", 0) == 0;
    }));
    EXPECT_TRUE(f.Visible());
    // The refused commit does not count as a commit.
    EXPECT_EQ(sessao_.Commits, 0);
    // Without this the second close could meet the same refusal and the form would stay open.
    sessao_.Desarma(TPontoFalha::Commit);
    Click(f.B_Sair);
  });
  ASSERT_GE(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0],
            "message error \".:: Advertência ::.\" \"Problemas ao confirmar as alterações no Banco.\\rAs alterações "
            "foram descartadas.\" [OK] -> OK")
      << driver.Transcript();
  // The second close asks nothing: the typed changes were thrown away with the refusal, so there
  // is nothing left to save.
  EXPECT_EQ(Mensagens().size(), 1u) << driver.Transcript();
  EXPECT_EQ(Retrato(), antes);
  EXPECT_FALSE(database_.InTransaction());
}

}  // namespace

namespace {

// The phone rule on leaving the phone fields. A refused fax or mobile keeps
// the focus; a refused phone lets it go on (the phone field is focused only
// with telemarketing), the save checks it again.
TEST_F(Detalhe, ThePhoneFieldsRefuseShortNumbersAndOneRepeatedDigit) {
  // One row of the table is one visit to a field, giving the component's name, the number typed,
  // the message and where the focus ends up.
  struct Caso {
    const char* campo;
    const char* numero;
    const char* mensagem;  // "" when accepted
    bool ficaNoCampo;
  };
  // Seven digits are too few, and eight equal ones are refused while a different last digit
  // passes. The mobile rule is stricter than "all digits equal": 999999998, eight nines and an 8,
  // is refused, and 999999988, seven nines and two eights, is accepted.
  const Caso casos[] = {
      {"dbeTelefone", "1234567", "Campo Telefone, obrigatório ter no mínimo 8 dígitos!", false},
      {"dbeTelefone", "11111111", "Número de Telefone Inválido!", false},
      {"dbeTelefone", "11111112", "", false},
      {"dbeFAX", "1234567", "Campo FAX, obrigatório ter no mínimo 8 dígitos!", true},
      {"dbeFAX", "22222222", "Número de FAX Inválido!", true},
      {"dbeFAX", "22222223", "", false},
      {"DBEdit1", "1234567", "Campo Celular, obrigatório ter no mínimo 8 dígitos!", true},
      {"DBEdit1", "999999998", "Número de Celular Inválido!", true},
      {"DBEdit1", "999999988", "", false},
  };
  Configura();
  const int id = NovaEntidade(TEntidadeTeste());
  // The same entity serves the whole table, since every round answers "No" at the close and stores
  // nothing.
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.campo) + " " + c.numero);
    driver.Clear();
    Abre(id);
    Mostra([&](TF_Entidade2_Detalhe& f) {
      // The field is found by its name, so the texts in the table must match the component names
      // of the form.
      auto* campo = static_cast<ui::TWinControl*>(f.FindComponent(c.campo));
      SetText(campo, c.numero);
      Focus(f.dbeObservacoes);
      // A refused phone and an accepted number both move on to the notes; a refused fax or mobile
      // keeps the focus.
      EXPECT_EQ(f.ActiveControl(), c.ficaNoCampo ? campo : f.dbeObservacoes);
      driver.Answer(ui::mrNo);
      Click(f.B_Sair);
    });
    std::vector<std::string> esperadas;
    if (*c.mensagem) esperadas.push_back(c.mensagem);
    // The typed number is unsaved in every case, accepted or not, so the close question ends each
    // list.
    esperadas.push_back("Deseja gravar os dados?");
    EXPECT_EQ(driver.Messages(), esperadas) << driver.Transcript();
  }
}

TEST_F(Detalhe, ThePhoneRuleAlsoRunsBeforeTheEntityIsPosted) {
  Configura();
  const int id = NovaEntidade(TEntidadeTeste());
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    SetText(f.dbeTelefone, "33333333");
    Click(f.B_Grava);  // the field keeps the focus: only the save checks it
    SetText(f.dbeTelefone, "32321100");
    // The refusal left the form open, so a corrected number and a second click are enough. The
    // single message below shows that this save passed the phone rule.
    Click(f.B_Grava);
  });
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Número de Telefone Inválido!"}) << driver.Transcript();
  EXPECT_EQ(Coluna(id, "FONE").AsString(), "32321100");
}

TEST_F(Detalhe, ThePhoneListChecksEachNumberAndWritesTheRowAtOnce) {
  // Telemarketing swaps the single phone field for the list on its own page, which the first
  // checks of the script confirm.
  Configura({{"UTILIZA_TELEMARKETING", 1}});
  const int id = NovaEntidade(TEntidadeTeste());
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    ASSERT_TRUE(f.TabSheet3->TabVisible());
    EXPECT_FALSE(f.dbeTelefone->Visible());
    ASSERT_TRUE(ui::user::SelectPage(f.TabSheet3));
    Click(f.B_Adiciona);
    ASSERT_TRUE(ui::user::SelectCell(f.cc, -1, 0));
    // Column 0 takes the type as a word and column 3 the number. The word is stored as a code:
    // "Comercial" comes back as "CO" in the check of the table.
    ASSERT_TRUE(ui::user::Type(f.cc, "Comercial"));
    ASSERT_TRUE(ui::user::SelectCell(f.cc, -1, 3));
    for (const char* numero : {"1234567", "11111111", "11111112"}) {
      ASSERT_TRUE(ui::user::Type(f.cc, numero));
      ui::user::Key(f.cc, ui::VK_RETURN);
      // A refused number leaves the field null while its digits still stand in the cell. One
      // backspace for each digit, seven and then eight, clears the cell so the next number does
      // not run on from it.
      if (f.Q_Telefones->FieldByName("NUMERO_TELEFONE")->IsNull())
        for (int i = 0; i < rtl::Length(numero); ++i) ui::user::Key(f.cc, ui::VK_BACK);
    }
    Click(f.B_Adiciona);  // posts the row, then starts another
    // The row begun by the click before this one is empty. The close drops it without a message,
    // and the table below holds one phone.
    Click(f.B_Sair);
  });
  EXPECT_EQ(driver.Messages(), (std::vector<std::string>{"Campo Telefone, obrigatório ter no mínimo 8 dígitos!",
                                                         "Número de Telefone Inválido!"}))
      << driver.Transcript();
  db::ResultSet rs = Exec("SELECT TIPO_TELEFONE, NUMERO_TELEFONE, ID_ENTIDADE FROM QUELM_VEN.TELEFONE_ENTIDADE");
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rs.rows[0][0].AsString(), "CO");
  // The number is compared as an integer. It is the last of the three typed, the only one that
  // passed both rules.
  EXPECT_EQ(rs.rows[0][1].AsInteger(), 11111112);
  EXPECT_EQ(rs.rows[0][2].AsInteger(), id);
}

}  // namespace

namespace {

// Gives an entity rows in the role tables whose values differ from the entity's own, so a test can
// see whether saving the entity wrote them again.
class Papeis : public DetalheTest {
 protected:
  // A client row and a supplier row of the entity, each with its relation.
  void Papel(int id, const char* tabela) {
    // The names are compared as strings, not as pointers. Any name other than the client table
    // takes the supplier branch.
    if (std::string(tabela) == "QUELM_FIN.CLIENTE") {
      Exec("INSERT INTO QUELM_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, CEP, ENDERECO, "
           "SEQUENCIAL_SITUACAO_CLIENTE, TIPO_TROCA, ID_ESPECIE_COBRANCA, ORIGEM) "
           "VALUES (:ID, :ID, 'ANTIGO', '13010-000', 'RUA VELHA', 1, 'ND', 1, 'C')",
           {{"ID", db::TFieldType::ftFloat, id}});
    } else {
      Exec("INSERT INTO QUELM_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, CEP, ENDERECO) "
           "VALUES (:ID, :ID, 'ANTIGO', '13010-000', 'RUA VELHA')",
           {{"ID", db::TFieldType::ftFloat, id}});
    }
  }
  db::ResultSet Linha(const char* tabela, int id) {
    // A table name cannot be a bound parameter, so it is joined into the text and only the id is
    // bound. The tests read the columns by position, so their order here must stay: 0 name, 1
    // postal code, 2 street, 3 number, 4 town, 5 state.
    return Exec(std::string("SELECT RAZAO_SOCIAL, CEP, ENDERECO, NUMERO, CIDADE, UF FROM ") + tabela +
                    " WHERE ID_ENTIDADE = :ID",
                {{"ID", db::TFieldType::ftFloat, id}});
  }
};

TEST_F(Papeis, SavingTheEntityRewritesTheRowsOfItsRoles) {
  Configura();
  const int id = NovaEntidade(TEntidadeTeste());
  Papel(id, "QUELM_FIN.CLIENTE");
  Papel(id, "QUELM_MAT.FORNECEDOR");
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    // The boxes follow the role rows: the entity has a client and a supplier row and no carrier
    // row.
    EXPECT_TRUE(f.cbCliente->Checked());
    EXPECT_TRUE(f.cbFornecedor->Checked());
    EXPECT_FALSE(f.cbTransportadora->Checked());
    SetText(f.dbeCEP, "13015100");
    Focus(f.DBENUMERO);
    // The street is typed because the lookup leaves a street that is already there alone; changing
    // the postal code would alter only the town.
    SetText(f.dbeEndereco, "AVENIDA ANDRADE NEVES");
    SetText(f.DBENUMERO, "1500");
    Click(f.B_Grava);
  });
  EXPECT_EQ(Mensagens(), std::vector<std::string>{}) << driver.Transcript();
  for (const char* tabela : {"QUELM_FIN.CLIENTE", "QUELM_MAT.FORNECEDOR"}) {
    SCOPED_TRACE(tabela);
    db::ResultSet rs = Linha(tabela, id);
    ASSERT_EQ(rs.rows.size(), 1u);
    // The name was not touched in the script, yet both rows change from "ANTIGO" to the entity's
    // name. The save writes the entity's data over the role rows, not just the fields that were
    // edited.
    EXPECT_EQ(rs.rows[0][0].AsString(), "ENTIDADE TESTE LTDA");
    EXPECT_EQ(rs.rows[0][1].AsString(), "13015-100");
    EXPECT_EQ(rs.rows[0][2].AsString(), "AVENIDA ANDRADE NEVES");
    EXPECT_EQ(rs.rows[0][3].AsString(), "1500");
    EXPECT_EQ(rs.rows[0][4].AsString(), "CAMPINAS");
  }
  // The client row also carries the code of its town, which follows from the new postal code.
  EXPECT_EQ(Exec("SELECT CODIGO_CIDADE FROM QUELM_FIN.CLIENTE").rows.at(0).at(0).AsInteger(), 10);
  EXPECT_EQ(Coluna(id, "ENDERECO").AsString(), "AVENIDA ANDRADE NEVES");
}

TEST_F(Papeis, ARoleRowThatCannotBeWrittenFailsTheSaveAndIsReported) {
  Configura();
  const int id = NovaEntidade(TEntidadeTeste());
  Papel(id, "QUELM_FIN.CLIENTE");
  Papel(id, "QUELM_MAT.FORNECEDOR");
  // Only the supplier's update is made to fail. The client row is written before it, so the
  // rollback has something real to undo.
  RecusaComando("update /*PRG#4370*/ QUELM_MAT.FORNECEDOR");
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    ASSERT_TRUE(ui::user::SelectPage(f.TabSheet2));
    Click(f.SpeedButton24);
    ASSERT_TRUE(ui::user::SelectCell(f.cxGrid1, -1, 1));
    ASSERT_TRUE(ui::user::Type(f.cxGrid1, "nfe@teste.com.br"));
    ASSERT_TRUE(ui::user::SelectPage(f.TabSheet1));
    // The street is the marker: "RUA NOVA" would show up in the entity and in both role rows if
    // any part of the save had stayed.
    SetText(f.dbeEndereco, "RUA NOVA");
    Click(f.B_Grava);  // the e-mail row is written by the rules, then undone with the rest
    EXPECT_TRUE(f.Visible());
    // After the failure the form is still in edit with the typed street, so the user can try
    // again, while the e-mail list is back to what the database holds.
    EXPECT_EQ(f.qryEntidade->State(), db::dsEdit);
    EXPECT_EQ(f.dbeEndereco->Text(), "RUA NOVA");
    EXPECT_EQ(f.Q_Email->RecordCount(), 0);
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  // The form's own sentence comes first, then a carriage return and the database's error text as
  // it was raised.
  EXPECT_EQ(driver.Messages(),
            (std::vector<std::string>{"Erro durante a gravação dos dados.\rGeneral SQL error.\nORA-02290: check "
                                      "constraint (QUELM.TESTE) violated",
                                      "Deseja gravar os dados?"}))
      << driver.Transcript();
  // Nothing of the failed save stays: neither the entity nor the client row
  // written before the supplier's failed.
  EXPECT_EQ(Coluna(id, "ENDERECO").AsString(), "RUA DA CONCEICAO");
  // The client's street proves the undo, because its update had succeeded. The supplier's merely
  // shows that the refused update changed nothing.
  EXPECT_EQ(Linha("QUELM_FIN.CLIENTE", id).rows.at(0).at(2).AsString(), "RUA VELHA");
  EXPECT_EQ(Linha("QUELM_MAT.FORNECEDOR", id).rows.at(0).at(2).AsString(), "RUA VELHA");
  EXPECT_EQ(Conta("QUELM_VEN.ENTIDADE_EMAIL"), 0);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace

namespace {

// A new legal person typed into the form; leaving the CNPJ asks the taxpayer
// registry, whose dialog the user closes.
void PreenchePessoaJuridica(ui::TScriptedDialogDriver& driver, TF_Entidade2_Detalhe& f) {
  // The handler is registered before any typing. The dialog opens as soon as the document loses
  // the focus, and that happens when the next field is typed.
  driver.OnModal<TF_SEFAZ>([](TF_SEFAZ& s) { ui::user::Close(&s); });
  SetText(f.dbeCPF_CNPJ, SomenteNumeros(kCnpjValido));
  SetText(f.dbeRazaoSocial, "FRIGORIFICO NOVO LTDA");
  SetText(f.dbeCEP, "13010000");
  // Leaving the postal code fills in street and town, which is why this helper types only the
  // number and the district.
  Focus(f.DBENUMERO);
  SetText(f.DBENUMERO, "10");
  SetText(f.dbeBairro, "CENTRO");
}

// Adds nothing to the fixture; it puts the tests of the detail form together with a role form into
// a suite of their own.
class Contrato : public DetalheTest {};

// What the role button will do: save the entity, show the role form, load
// the entity again.
void AbrePapel(TF_Entidade2_Detalhe& f, ui::TScriptedDialogDriver& driver, TEntidade& lido) {
  // The entity has to be saved before the role form writes a row that refers to it. GravaEntidade
  // does this without closing the form or committing.
  ASSERT_TRUE(f.GravaEntidade());
  std::unique_ptr<TF_Papel_Teste> papel(ui::Create<TF_Papel_Teste>(ui::Application));
  // Registered before ShowModal, which does not return until the role form is closed by this
  // click.
  driver.OnModal<TF_Papel_Teste>([](TF_Papel_Teste& p) { Click(p.B_Grava); });
  EXPECT_EQ(papel->ShowModal(), ui::mrOk);
  // Taken here because the role form is destroyed when this function ends, and the tests look at
  // the entity later.
  lido = papel->Entidade;
  // Loading the same entity again is what makes the check box of the new role appear on the detail
  // form.
  f.PreparaDetalhe(static_cast<int>(f.qryEntidade->FieldByName("ID_ENTIDADE")->AsInteger()), false);
}

TEST_F(Contrato, ARoleFormReadsTheOpenEntityAndItsWorkIsCommittedWithTheEntity) {
  Configura();
  Abre(0);
  TEntidade lido;
  int id = 0;
  Mostra([&](TF_Entidade2_Detalhe& f) {
    // The role form finds its entity through this global, so it must point to the form being
    // shown.
    EXPECT_EQ(F_Entidade2_Detalhe, &f);
    PreenchePessoaJuridica(driver, f);
    EXPECT_EQ(f.dbrgFormaJuridica->ItemIndex(), 0);
    // The id is there before the first save: it is given when the new entity is started, so the
    // role and the final checks can use it.
    id = static_cast<int>(f.qryEntidade->FieldByName("ID_ENTIDADE")->AsInteger());
    AbrePapel(f, driver, lido);
    EXPECT_TRUE(f.cbFornecedor->Checked());
    EXPECT_EQ(sessao_.Commits, 0);  // the role form does not commit
    Click(f.B_Sair);
  });
  EXPECT_EQ(Mensagens(), std::vector<std::string>{}) << driver.Transcript();
  EXPECT_EQ(lido.ID, id);
  EXPECT_EQ(lido.Nome, "FRIGORIFICO NOVO LTDA");
  EXPECT_EQ(lido.CGC, kCnpjValido);
  EXPECT_EQ(lido.TipoPessoa, "J");
  EXPECT_EQ(lido.Cidade, "CAMPINAS");
  // The columns from here to the country were not typed. They show what the form itself gives a
  // new domestic entity.
  EXPECT_EQ(Coluna(id, "CODIGO_ENTIDADE").AsInteger(), id);
  EXPECT_EQ(Coluna(id, "ATIVA").AsInteger(), 1);
  EXPECT_EQ(Coluna(id, "APROVACAO").AsString(), "S");
  EXPECT_EQ(Coluna(id, "USUARIO").AsString(), "QUELM");
  EXPECT_EQ(Coluna(id, "ID_PAIS").AsInteger(), 1);
  // The state registration was left blank and is stored as null; a new company can be saved
  // without one.
  EXPECT_TRUE(Coluna(id, "RG_INSCRICAO").IsNull());
  db::ResultSet rs = Exec("SELECT RAZAO_SOCIAL, CGC FROM QUELM_MAT.FORNECEDOR WHERE ID_ENTIDADE = :ID",
                          {{"ID", db::TFieldType::ftFloat, id}});
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rs.rows[0][0].AsString(), "FRIGORIFICO NOVO LTDA");
  EXPECT_EQ(Exec("SELECT ID_TIPO_ENTIDADE FROM QUELM_VEN.RELACIONAMENTO_ENTIDADE").rows.at(0).at(0).AsInteger(),
            IdTipo(ctFornecedor));
  // Entity, supplier row and relation row went in with a single commit, the one made when the
  // detail form closed.
  EXPECT_EQ(sessao_.Commits, 1);
}

TEST_F(Contrato, ANewEntityWithoutARoleCannotBeClosedOnceSaved) {
  Configura();
  Abre(0);
  TEntidade lido;
  Mostra([&](TF_Entidade2_Detalhe& f) {
    PreenchePessoaJuridica(driver, f);
    Click(f.B_Grava);  // saved, but the close refuses
    EXPECT_TRUE(f.Visible());
    // Leaving is refused just as closing after the save was, so the same message appears twice.
    // Only after the role form has added a supplier does the close go through.
    Click(f.B_Sair);
    EXPECT_TRUE(f.Visible());
    AbrePapel(f, driver, lido);
    Click(f.B_Sair);
  });
  EXPECT_EQ(driver.Messages(), (std::vector<std::string>{"É necessario relacionar o novo registro a um Tipo de Entidade!",
                                                         "É necessario relacionar o novo registro a um Tipo de Entidade!"}))
      << driver.Transcript();
  EXPECT_EQ(Conta("QUELM_VEN.ENTIDADE"), 1);
  EXPECT_EQ(Conta("QUELM_MAT.FORNECEDOR"), 1);
}

TEST_F(Contrato, ACommitRefusedAfterARoleFormDiscardsTheRoleWithTheEntity) {
  Configura();
  Abre(0);
  TEntidade lido;
  // Armed before the form is shown, because the commit it must hit is the one at the close, after
  // entity and role have both been written.
  sessao_.Arma(TPontoFalha::Commit);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    PreenchePessoaJuridica(driver, f);
    AbrePapel(f, driver, lido);
    Click(f.B_Sair);
    EXPECT_TRUE(f.Visible());
    sessao_.Desarma(TPontoFalha::Commit);
    // With the failure disarmed the form closes at once. What was typed has been discarded, so no
    // question follows the error message.
    Click(f.B_Sair);
  });
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Problemas ao confirmar as alterações no Banco.\rAs "
                                                        "alterações foram descartadas."})
      << driver.Transcript();
  // The three tables belong to one transaction: the role's row and its relation disappear along
  // with the entity they refer to.
  EXPECT_EQ(Conta("QUELM_VEN.ENTIDADE"), 0);
  EXPECT_EQ(Conta("QUELM_MAT.FORNECEDOR"), 0);
  EXPECT_EQ(Conta("QUELM_VEN.RELACIONAMENTO_ENTIDADE"), 0);
}

}  // namespace

namespace {

TEST_F(Detalhe, ABillingEmailRowHoldsOneAddress) {
  Configura();
  const int id = NovaEntidade(TEntidadeTeste());
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    ASSERT_TRUE(ui::user::SelectPage(f.TabSheet2));
    Click(f.SpeedButton24);
    // A row added on this page starts as type "FA", so only the address has to be typed. Adding it
    // is already a change and enables the save button.
    EXPECT_EQ(f.Q_Email->FieldByName("TIPO_MAIL")->AsString(), "FA");
    EXPECT_TRUE(f.B_Grava->Enabled());
    ASSERT_TRUE(ui::user::SelectCell(f.cxGrid1, -1, 1));
    ASSERT_TRUE(ui::user::Type(f.cxGrid1, "compras@teste.com.br;financeiro@teste.com.br"));
    Click(f.SpeedButton24);  // the row is posted first: refused, no new row
    EXPECT_EQ(f.Q_Email->State(), db::dsInsert);
    // Removes the second address with its semicolon, 24 characters, and leaves the first one in
    // the cell that is still being edited.
    for (int i = 0; i < rtl::Length(";financeiro@teste.com.br"); ++i) ui::user::Key(f.cxGrid1, ui::VK_BACK);
    Click(f.B_Grava);  // posts the row with both columns filled, closes
  });
  EXPECT_EQ(driver.Messages(),
            std::vector<std::string>{"Atenção!\r\nSomente é possível adicionar um email por vez. Por favor, verifique!"})
      << driver.Transcript();
  db::ResultSet rs = Exec("SELECT ID_ENTIDADE, TIPO_MAIL, EMAIL FROM QUELM_VEN.ENTIDADE_EMAIL");
  ASSERT_EQ(rs.rows.size(), 1u);
  // The entity's id was not typed either; the stored row has been tied to the open entity.
  EXPECT_EQ(rs.rows[0][0].AsInteger(), id);
  EXPECT_EQ(rs.rows[0][1].AsString(), "FA");
  EXPECT_EQ(rs.rows[0][2].AsString(), "compras@teste.com.br");
}

TEST_F(Detalhe, AClientCreatedAfterTheStartDateNeedsABillingEmailToClose) {
  Configura();
  // The rule applies to entities created after this date, so the entity inserted next has to be
  // dated later than it.
  Exec("UPDATE QUELM.CONFIG_QUELM SET ENTIDADE_INICIO_VALIDA_EMAIL = TO_DATE('01/01/2024', 'DD/MM/YYYY')");
  const int id = NovaEntidade(TEntidadeTeste());
  // The rule concerns clients, and this row is what makes the entity one. It is written straight
  // to the table, so the rule first meets the entity at the close.
  Exec("INSERT INTO QUELM_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, SEQUENCIAL_SITUACAO_CLIENTE, TIPO_TROCA, "
       "ID_ESPECIE_COBRANCA) VALUES (:ID, :ID, 1, 'ND', 1)",
       {{"ID", db::TFieldType::ftFloat, id}});
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    Click(f.B_Sair);
    EXPECT_TRUE(f.Visible());
    ASSERT_TRUE(ui::user::SelectPage(f.TabSheet2));
    Click(f.SpeedButton24);
    ASSERT_TRUE(ui::user::SelectCell(f.cxGrid1, -1, 1));
    ASSERT_TRUE(ui::user::Type(f.cxGrid1, "nfe@teste.com.br"));
    // Leaving posts the typed row before the rule is checked again. The close therefore succeeds
    // without pressing the save button, and the row is stored.
    Click(f.B_Sair);
  });
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"É necessário informar ao menos um Email do tipo Faturamento "
                                                        "na Aba Email para esta Entidade!"})
      << driver.Transcript();
  EXPECT_EQ(Conta("QUELM_VEN.ENTIDADE_EMAIL"), 1);
}

// Each rule before post refuses with its message and leaves the database as
// it was; the table gives the field typed and the text.
TEST_F(Detalhe, TheRulesBeforePostRefuseWithTheirMessages) {
  struct Caso {
    const char* campo;
    const char* texto;
    const char* mensagem;
  };
  // "R. A" has four characters, but without the point and the blank only two count, fewer than the
  // rule asks for. The lone blank in the RG counts as nothing typed.
  const Caso casos[] = {
      {"dbeEndereco", "R. A", "O campo endereço deve conter mais que três caracteres, diferentes de pontos e espaços! "},
      {"DBENUMERO", "", "O Campo Número não pode ser nulo! "},
      {"dbeBairro", "", "O Campo Bairro não pode ser nulo! "},
      {"dbeEMail", "compras@", "Atenção! Este email é inválido! Por favor verifique!"},
      {"DBERG", " ", "Para Pessoa Física, é necessário preencher o campo RG! Por favor, verifique! "},
  };
  Configura();
  // A natural person, because the last case concerns the RG, which is asked of that kind alone.
  // The other rules are tried on the same entity.
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido).NumeroRg("998877"));
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.campo);
    driver.Clear();
    Abre(id);
    Mostra([&](TF_Entidade2_Detalhe& f) {
      auto* campo = static_cast<ui::TWinControl*>(f.FindComponent(c.campo));
      SetText(campo, c.texto);
      Click(f.B_Grava);
      // The refusal takes the user to the field at fault, whichever field had the focus before.
      EXPECT_EQ(f.ActiveControl(), campo);
      driver.Answer(ui::mrNo);
      Click(f.B_Sair);
    });
    EXPECT_EQ(driver.Messages(), (std::vector<std::string>{c.mensagem, "Deseja gravar os dados?"}))
        << driver.Transcript();
  }
  // Two of the refused fields are read back after the whole table has run, and both still hold the
  // values the entity started with.
  EXPECT_EQ(Coluna(id, "ENDERECO").AsString(), "RUA DA CONCEICAO");
  EXPECT_EQ(Coluna(id, "NUMERO_RG").AsString(), "998877");
}

TEST_F(Detalhe, AForeignEntityHasNoPostalCodeAndTakesItsCodeAsDocument) {
  Configura();
  Abre(0);
  int id = 0;
  Mostra([&](TF_Entidade2_Detalhe& f) {
    // Item 2 stands for 'E'. The choice changes the label of the document, closes the postal code
    // and moves the phone field, as the checks below show.
    ASSERT_TRUE(ui::user::Select(f.dbrgFormaJuridica, 2));
    id = static_cast<int>(f.qryEntidade->FieldByName("ID_ENTIDADE")->AsInteger());
    EXPECT_EQ(f.Label13->Caption(), "NºDocumento");
    EXPECT_FALSE(f.dbeCEP->Enabled());
    EXPECT_TRUE(f.DBECOMPLEMENTOENDERECO->Visible());
    EXPECT_EQ(f.dbeTelefone->Top(), 380);
    // The new entity's id is put in as its document, so none has to be typed.
    EXPECT_EQ(f.dbeCPF_CNPJ->Text(), std::to_string(id));
    SetText(f.dbeRazaoSocial, "IMPORTADORA DEL SUR");
    SetText(f.dbeEndereco, "AVENIDA ESPANA");
    SetText(f.DBENUMERO, "300");
    SetText(f.dbeBairro, "CENTRO");
    // With the postal code closed there is no lookup, so street, district and town are typed by
    // hand.
    SetText(f.dbeCidade, "ASUNCION");
    SetText(f.DBEPais, "595");
    // The country is looked up when its code loses the focus: 595 gives PARAGUAI, which the entity
    // stores as country id 2.
    Focus(f.dbeUF);
    EXPECT_EQ(f.DBEDescricaoPais->Text(), "PARAGUAI");
    TEntidade lido;
    AbrePapel(f, driver, lido);
    EXPECT_EQ(lido.TipoPessoa, "E");
    Click(f.B_Sair);
  });
  EXPECT_EQ(Mensagens(), std::vector<std::string>{}) << driver.Transcript();
  EXPECT_FALSE(database_.InTransaction());
  // Neither value was typed: a foreign entity gets a postal code of zeros and the registration
  // "ISENTO".
  EXPECT_EQ(Coluna(id, "CEP").AsString(), "00000-000");
  EXPECT_EQ(Coluna(id, "RG_INSCRICAO").AsString(), "ISENTO");
  EXPECT_EQ(Coluna(id, "ID_PAIS").AsInteger(), 2);
}

}  // namespace

namespace {

TEST_F(Detalhe, F3InThePostalCodeSearchesTheLocalTableAndFillsTheAddress) {
  Configura();
  Abre(0);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    // Registered before the key is pressed, because F3 opens the search as a modal window and the
    // handler must be there to work it.
    driver.OnModal<TF_PesquisaGlobal2>([](TF_PesquisaGlobal2& p) {
      ASSERT_TRUE(ui::user::Select(p.ComboBox1, "Logradouro"));
      // Typed in lower case while the street is stored in capitals; the search finds it all the
      // same.
      SetText(p.Word_Search, "andrade");
      Click(p.B_Pesquisa);
      Click(p.B_OK);
    });
    ui::user::Key(f.dbeCEP, ui::VK_F3);
    // The chosen row fills in the code, the street and the town, without the postal code having to
    // lose the focus.
    EXPECT_EQ(f.dbeCEP->Text(), "13015-100");
    EXPECT_EQ(f.dbeEndereco->Text(), "AVENIDA ANDRADE NEVES");
    EXPECT_EQ(f.dbeCidade->Text(), "CAMPINAS");
    // A domestic entity's country is the company's: F3 there does nothing.
    EXPECT_FALSE(f.b_pais->Enabled());
    ui::user::Key(f.DBEPais, ui::VK_F3);
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Deseja gravar os dados?"}) << driver.Transcript();
}

// The postal-code list searched by its town finds a town stored with its
// accents apart from their letters by the town as the clerk types it:
// composed or apart, in upper or lower case.
TEST_F(Detalhe, ThePostalCodeListFindsATownWhateverFormItsAccentsTake) {
  Configura();
  // The town is stored with combining marks: "A" followed by U+0303 and "E" followed by U+0301. A
  // plain comparison of bytes would not match it with the composed letters a keyboard gives.
  Exec("INSERT INTO QUELM_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF) VALUES (11, 11, :D, 'SP')",
       {{"D", db::TFieldType::ftString, "SA\u0303O JOSE\u0301 DOS CAMPOS"}});
  Exec("INSERT INTO QUELM_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO) "
       "VALUES ('12210-000', 'RUA SETE DE SETEMBRO', 11, 'CENTRO')");
  Abre(0);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    // The first text is composed and in lower case, the second is apart and in capitals, and the
    // third is mixed and starts in the middle of the name, so the match is not tied to the
    // beginning.
    for (const char* digitado : {"são josé", "SA\u0303O JOSE\u0301", "José dos"}) {
      SCOPED_TRACE(digitado);
      std::vector<std::string> achados;
      driver.OnModal<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& p) {
        EXPECT_EQ(p.ComboBox1->Text(), "Cidade");
        SetText(p.Word_Search, digitado);
        Click(p.B_Pesquisa);
        // Every row found is collected, so a search that let other towns through would fail too,
        // even if the right one came first.
        for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
          achados.push_back(p.Query->FieldByName("CEP")->AsString());
        // The loop leaves the query past its last row. It goes back to the first one because OK
        // takes the current row.
        p.Query->First();
        Click(p.B_OK);
      });
      ui::user::Key(f.dbeCEP, ui::VK_F3);
      EXPECT_EQ(achados, std::vector<std::string>{"12210-000"});
      EXPECT_EQ(f.dbeCEP->Text(), "12210-000");
    }
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(Detalhe, TheLayoutFollowsThePersonKind) {
  struct Caso {
    int item;
    const char* documento;
    const char* nome;
    bool rg;
    bool pesquisa;
    bool cep;
  };
  // The columns after the two labels say whether the RG panel, the document search button and the
  // postal code are available. Each kind has its own combination.
  const Caso casos[] = {{0, "CNPJ", "Razão Social", false, false, true},
                        {1, "CPF", "Nome", true, true, true},
                        {2, "NºDocumento", "Nome", false, true, false}};
  Configura();
  Abre(0);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    // One open form goes through all the kinds, so each choice also has to undo what the one
    // before it had set.
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.documento);
      ASSERT_TRUE(ui::user::Select(f.dbrgFormaJuridica, c.item));
      EXPECT_EQ(f.Label13->Caption(), c.documento);
      EXPECT_EQ(f.Label2->Caption(), c.nome);
      EXPECT_EQ(f.Panel4->Visible(), c.rg);
      EXPECT_EQ(f.sbPesquisaCPF_CNPJ->Visible(), c.pesquisa);
      EXPECT_EQ(f.dbeCEP->Enabled(), c.cep);
      EXPECT_EQ(f.PnlDadosAddJ->Visible(), c.item == 0);
      // The string serves as a table indexed by the radio item: 0 gives "J", 1 gives "F" and 2
      // gives "E".
      EXPECT_EQ(f.qryEntidade->FieldByName("TIPO_ENTIDADE")->AsString(), std::string(1, "JFE"[c.item]));
    }
    // A new natural person of a Brazilian company is exempt, a legal person not.
    ASSERT_TRUE(ui::user::Select(f.dbrgFormaJuridica, 1));
    EXPECT_EQ(f.dbeRG_IE->Text(), "ISENTO");
    ASSERT_TRUE(ui::user::Select(f.dbrgFormaJuridica, 0));
    // Going from a natural to a legal person clears the "ISENTO" again. It is a default of the
    // kind and must not stay behind for a company.
    EXPECT_EQ(f.dbeRG_IE->Text(), "");
    EXPECT_EQ(f.DBEDescricaoPais->Text(), "BRASIL");
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
}

TEST_F(Detalhe, AnExistingEntityHasItsCodeAndPersonKindLocked) {
  Configura();
  const int id = NovaEntidade(TEntidadeTeste());
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    // Kind and code are fixed once the entity exists, so the focus starts on the document, the
    // first field that can be changed.
    EXPECT_FALSE(f.dbrgFormaJuridica->Enabled());
    EXPECT_FALSE(f.dbeEntidade->Enabled());
    EXPECT_EQ(f.ActiveControl(), f.dbeCPF_CNPJ);
    EXPECT_FALSE(f.B_Grava->Enabled());
    EXPECT_EQ(f.B_Bloquear->Caption(), "&Inativar");
    EXPECT_FALSE(f.PnlEntidadeBloqueada->Visible());
    SetText(f.dbeNomeFantasia, "TESTE");
    // The button follows the first change: off after loading, on as soon as one field is typed.
    EXPECT_TRUE(f.B_Grava->Enabled());
    Click(f.B_Grava);
  });
  EXPECT_EQ(Coluna(id, "FANTASIA").AsString(), "TESTE");
}

TEST_F(Detalhe, AnInactiveEntityShowsItsDataOnly) {
  Configura();
  const int id = NovaEntidade(TEntidadeTeste().Ativa(0));
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    // The caption names what the button will do, not the present state: an inactive entity offers
    // "&Ativar", an active one "&Inativar".
    EXPECT_EQ(f.B_Bloquear->Caption(), "&Ativar");
    EXPECT_TRUE(f.PnlEntidadeBloqueada->Visible());
    // Leaving and activating again are the two ways out of an inactive entity, so these buttons
    // stay enabled while new entries and searches are shut.
    EXPECT_TRUE(f.B_Sair->Enabled());
    EXPECT_TRUE(f.B_Bloquear->Enabled());
    EXPECT_FALSE(f.B_Novo->Enabled());
    EXPECT_FALSE(f.sbPesquisaCEP->Enabled());
    // Holds in either case: the edit refuses the key, or it takes the key without putting the
    // dataset into edit. What matters is that no change can begin.
    EXPECT_FALSE(ui::user::Type(f.dbeRazaoSocial, "X") && f.qryEntidade->State() == db::dsEdit);
    Click(f.B_Sair);
  });
  EXPECT_EQ(Coluna(id, "NOME").AsString(), "ENTIDADE TESTE LTDA");
}

TEST_F(Detalhe, TheDocumentMayChangeOnlyWhenTheUsersRoleRightsAllowIt) {
  Configura();
  const int id = NovaEntidade(TEntidadeTeste());
  // The entity is a supplier, and the right to change the document is looked up for the role it
  // has.
  Exec("INSERT INTO QUELM_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE) VALUES (:ID, :ID)",
       {{"ID", db::TFieldType::ftFloat, id}});
  Exec("INSERT INTO QUELM_VEN.SETUP_ENTIDADE (ID_SETUP_ENTIDADE, USERNAME) VALUES (1, 'quelm')");
  for (int altera : {0, 1}) {
    SCOPED_TRACE(altera);
    // Each round replaces the user's rights instead of adding to them, so a single row decides and
    // the two rounds differ only in ALTERA_CPF_CNPJ.
    Exec("DELETE FROM QUELM_VEN.ITEM_SETUP_ENTIDADE");
    Exec("INSERT INTO QUELM_VEN.ITEM_SETUP_ENTIDADE (ID_SETUP_ENTIDADE, ID_TIPO_ENTIDADE, PERMISSAO_CADASTRO, "
         "PERMISSAO_APROVACAO, PERMISSAO_FULL, ALTERA_CPF_CNPJ) VALUES (1, :T, 1, 0, 0, :A)",
         {{"T", db::TFieldType::ftFloat, IdTipo(ctFornecedor)}, {"A", db::TFieldType::ftFloat, altera}});
    Abre(id);
    Mostra([&](TF_Entidade2_Detalhe& f) {
      EXPECT_EQ(f.dbeCPF_CNPJ->Enabled(), altera == 1);
      EXPECT_EQ(f.dbeCPF_CNPJ->Color(), altera == 1 ? ui::clWindow : ui::clMenu);
      // The rights row exists for suppliers only. That role is open to the user and the client
      // role is not, whatever the document right says.
      EXPECT_TRUE(f.rbFornecedor->Enabled());
      EXPECT_FALSE(f.rbCliente->Enabled());
      // With the document locked the focus starts on the next field that can be used, the
      // registration.
      EXPECT_EQ(f.ActiveControl(), altera == 1 ? f.dbeCPF_CNPJ : f.dbeRG_IE);
      Click(f.B_Sair);
    });
  }
}

}  // namespace

namespace {

TEST_F(Papeis, NovoSavesCommitsAndStartsANewEntity) {
  Configura();
  const int id = NovaEntidade(TEntidadeTeste());
  // The role is needed because the new-entity button is refused on an entity without one.
  Papel(id, "QUELM_MAT.FORNECEDOR");
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    SetText(f.dbeNomeFantasia, "FANTASIA NOVA");
    Click(f.B_Novo);
    // The old entity's changes are committed here, before the new one begins. The transaction
    // found open on the next line is therefore another one.
    EXPECT_EQ(sessao_.Commits, 1);
    EXPECT_TRUE(database_.InTransaction());  // the new entity's
    // "N" marks a new entity and "A" one that was already stored, as the test of the refused
    // button shows.
    EXPECT_EQ(f.situacao, "N");
    EXPECT_EQ(f.qryEntidade->State(), db::dsInsert);
    EXPECT_NE(f.qryEntidade->FieldByName("ID_ENTIDADE")->AsInteger(), id);
    EXPECT_FALSE(f.cbFornecedor->Checked());
    EXPECT_TRUE(f.dbrgFormaJuridica->Enabled());
    EXPECT_TRUE(f.dbeEntidade->Enabled());
    EXPECT_EQ(f.ActiveControl(), f.dbeCPF_CNPJ);
    // Applies to the new, empty entity only. The first one is already committed and keeps its new
    // trade name.
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Deseja gravar os dados?"}) << driver.Transcript();
  EXPECT_EQ(Coluna(id, "FANTASIA").AsString(), "FANTASIA NOVA");
  // The entity begun by the button was discarded, so only the first one remains.
  EXPECT_EQ(Conta("QUELM_VEN.ENTIDADE"), 1);
}

TEST_F(Detalhe, NovoOnAnEntityWithoutARoleIsRefused) {
  Configura();
  const int id = NovaEntidade(TEntidadeTeste());
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    Click(f.B_Novo);
    EXPECT_EQ(f.situacao, "A");
    // The refusal comes before anything is left behind: the same entity is still loaded, and not a
    // new one.
    EXPECT_EQ(f.qryEntidade->FieldByName("ID_ENTIDADE")->AsInteger(), id);
    // Closes without a second message. An entity that was already stored may be left without a
    // role; the refusal at the close concerns one newly created.
    Click(f.B_Sair);
  });
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"É necessario relacionar o novo registro a um Tipo de Entidade!"})
      << driver.Transcript();
}

// What the client form's check of a new legal-person client stores: the
// registry's last answer as an occurrence, and a block for a taxpayer that
// is not active. The answer given for the same CNPJ is used again.
TEST_F(Detalhe, TheClientCheckStoresTheRegistrysAnswerAndBlocksAnInactiveTaxpayer) {
  Configura();
  const int id = NovaEntidade(TEntidadeTeste());
  // "1" is the answer for an active taxpayer and "0" for one that is not, so two occurrences and a
  // single block are expected.
  for (const char* situacao : {"1", "0"}) {
    SCOPED_TRACE(situacao);
    Abre(id);
    // The last answer is put straight into the registry form under this CNPJ, in digits only. The
    // check then finds it for the same company and does not have to ask.
    TXMLCadastro& x = F_SEFAZ->XMLCadastro;
    x.XML = "<retConsCad><cSit>" + std::string(situacao) + "</cSit></retConsCad>";
    x.SituacaoCadastro = situacao;
    x.CNPJ = SomenteNumeros(kCnpjValido);
    form_->ConsultarDadosSefaz(kCnpjValido, "SP", 501, 501, TTipoConsulta::Consulta);
    // The answer is used once: the check clears the CNPJ, so a later one cannot take it for a
    // fresh reply.
    EXPECT_EQ(x.CNPJ, "");
    Mostra([](TF_Entidade2_Detalhe& f) { Click(f.B_Sair); });
  }
  db::ResultSet oc = Exec("SELECT CODIGO_CLIENTE, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, USUARIO, NOME_ARQUIVO, "
                          "ARQUIVO FROM QUELM_FIN.OCORRENCIA_CLIENTE ORDER BY SEQUENCIAL_OCORRENCIA_CLIENTE");
  // Both answers leave an occurrence, read in the order they were stored, so row 0 belongs to "1"
  // and row 1 to "0".
  ASSERT_EQ(oc.rows.size(), 2u);
  EXPECT_EQ(oc.rows[0][0].AsInteger(), 501);
  EXPECT_EQ(oc.rows[0][1].AsString(), "Z");
  EXPECT_EQ(oc.rows[0][2].AsString(), "0");
  EXPECT_EQ(oc.rows[0][3].AsString(), "Consulta Automática Sefaz");
  EXPECT_EQ(oc.rows[0][4].AsString(), "QUELM");
  // The file name joins the formatted CNPJ, the day as ddmmyyyy and ".xml"; 5 March 2024 would
  // give 05032024.
  EXPECT_EQ(oc.rows[0][5].AsString(), std::string(kCnpjValido) + rtl::FormatDateTime("ddmmyyyy", rtl::Date()) + ".xml");
  // The second row holds the answer's text unchanged, so each occurrence keeps the reply it was
  // made from.
  EXPECT_EQ(oc.rows[1][6].AsString(), "<retConsCad><cSit>0</cSit></retConsCad>");
  db::ResultSet bl = Exec("SELECT CODIGO_CLIENTE, MOTIVO, TIPO, TIPO_MOTIVO, USUARIO FROM QUELM_FIN.HISTORICO_BLOQUEIO_CLIENTE");
  // Only the answer "0" blocks the client. A second row here would mean the active taxpayer had
  // been blocked as well.
  ASSERT_EQ(bl.rows.size(), 1u);
  EXPECT_EQ(bl.rows[0][0].AsInteger(), 501);
  EXPECT_EQ(bl.rows[0][1].AsString(), "NEGATIVADO - INATIVO NA SEFAZ");
  EXPECT_EQ(bl.rows[0][2].AsString(), "B");
  EXPECT_EQ(bl.rows[0][3].AsInteger(), 7);
}

TEST_F(Detalhe, TheRefreshButtonTellsWhenTheRegistryGaveNothing) {
  Configura();
  const int id = NovaEntidade(TEntidadeTeste());
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    ASSERT_TRUE(f.SpeedButton1->Visible() && f.PnlDadosAddJ->Visible());
    Click(f.SpeedButton1);
    // With no data there is nothing to wait for or show, so the registry panel is closed again and
    // the user is asked to type the data in.
    EXPECT_FALSE(f.PnlSefaz->Visible());
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  EXPECT_EQ(driver.Messages(), (std::vector<std::string>{"A consulta não retonou os dados, favor inserir manualmente!",
                                                         "Deseja gravar os dados?"}))
      << driver.Transcript();
}

}  // namespace

namespace {

TEST_F(Detalhe, PhonesAreMandatoryWhereTheConfigurationSaysSo) {
  // Without telemarketing the phone field must be filled before a post.
  Configura({{"OBRIGATORIEDADE_TELEFONE", 1}});
  const int id = NovaEntidade(TEntidadeTeste());
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    SetText(f.dbeNomeFantasia, "TESTE");
    Click(f.B_Grava);
    // The refused save takes the user to the empty phone field, and the same button works once it
    // is filled.
    EXPECT_EQ(f.ActiveControl(), f.dbeTelefone);
    SetText(f.dbeTelefone, "32321100");
    Click(f.B_Grava);
  });
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"É necessário informar o Telefone, por favor verifique! "})
      << driver.Transcript();
  EXPECT_EQ(Coluna(id, "FONE").AsString(), "32321100");

  // With telemarketing an entity without a phone row cannot be closed.
  driver.Clear();
  Configura({{"OBRIGATORIEDADE_TELEFONE", 1}, {"UTILIZA_TELEMARKETING", 1}});
  // The same entity again. It has a number in FONE by now, but under telemarketing the rows of the
  // phone list are what counts, and it has none.
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    Click(f.B_Sair);
    EXPECT_TRUE(f.Visible());
    ASSERT_TRUE(ui::user::SelectPage(f.TabSheet3));
    Click(f.B_Adiciona);
    ASSERT_TRUE(ui::user::SelectCell(f.cc, -1, 0));
    ASSERT_TRUE(ui::user::Type(f.cc, "Principal"));
    ASSERT_TRUE(ui::user::SelectCell(f.cc, -1, 3));
    ASSERT_TRUE(ui::user::Type(f.cc, "32321100"));
    // The first click on this button began the row and this one posts it. Another empty row is
    // begun, which the close drops, so one phone is stored.
    Click(f.B_Adiciona);
    Click(f.B_Sair);
  });
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"É necessário inserir ao menos um telefone na aba "
                                                        "\"Telefones\", por favor verifique! "})
      << driver.Transcript();
  EXPECT_EQ(Conta("QUELM_VEN.TELEFONE_ENTIDADE"), 1);
}

TEST_F(Detalhe, AnUnknownPhoneTypeIsRefused) {
  Configura({{"UTILIZA_TELEMARKETING", 1}});
  const int id = NovaEntidade(TEntidadeTeste());
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    ASSERT_TRUE(ui::user::SelectPage(f.TabSheet3));
    Click(f.B_Adiciona);
    ASSERT_TRUE(ui::user::SelectCell(f.cc, -1, 0));
    // The list knows its types by name, as with "Comercial" and "Principal"; this word is not
    // among them. The number beside it is valid, so only the type can be the cause.
    ASSERT_TRUE(ui::user::Type(f.cc, "Trabalho"));
    ASSERT_TRUE(ui::user::SelectCell(f.cc, -1, 3));
    ASSERT_TRUE(ui::user::Type(f.cc, "32321100"));
    Click(f.B_Adiciona);
    // The refused row is not lost: it stays in insert and can be corrected.
    EXPECT_EQ(f.Q_Telefones->State(), db::dsInsert);
  });
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Tipo de Telefone inválido!"}) << driver.Transcript();
  EXPECT_EQ(Conta("QUELM_VEN.TELEFONE_ENTIDADE"), 0);
}

TEST_F(Detalhe, TheRegistrationFieldsDropPunctuationAsItIsTyped) {
  Configura();
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido).NumeroRg("1"));
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    // The three fields share the rule. Points, the hyphen and the comma go and the ten digits
    // stay, in the order they were typed.
    for (ui::TDBEdit* e : {f.DBERG, f.dbeRG_IE, f.DBIE_MUNI}) {
      SetText(e, "12.345.678-9,0");
      EXPECT_EQ(e->Text(), "1234567890") << e->Name();
    }
    Click(f.B_Grava);
  });
  // The stored RG is the cleaned text, so the punctuation is gone from the data and not just from
  // the display.
  EXPECT_EQ(Coluna(id, "NUMERO_RG").AsString(), "1234567890");
}

TEST_F(Detalhe, AnEmptyNameIsPointedOutWhenTheFieldIsLeft) {
  Configura();
  Abre(0);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    // The field must first have the focus to be left. The second move triggers the check, which
    // brings the focus back.
    Focus(f.dbeRazaoSocial);
    Focus(f.dbeNomeFantasia);
    EXPECT_EQ(f.ActiveControl(), f.dbeRazaoSocial);
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  EXPECT_EQ(driver.Messages(), (std::vector<std::string>{"O campo Nome deve ser preenchido! ", "Deseja gravar os dados?"}))
      << driver.Transcript();
}

TEST_F(Detalhe, AThirdPersonWhoOwnsVehiclesNeedsABirthDate) {
  Configura();
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido).NumeroRg("123"));
  // The entity counts as a third person through this employee row of type 'TR', which also ticks
  // the box checked below.
  Exec("INSERT INTO QUELM_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, TIPO, SITUACAO) VALUES (1, :ID, 'TR', 'A')",
       {{"ID", db::TFieldType::ftFloat, id}});
  // Vehicle ownership is tied to the person by the document, not by the entity's id, so the text
  // here must equal the stored CPF.
  Exec("INSERT INTO QUELM_FRO.PROPRIETARIO (ID_PROPRIETARIO, CNPJ_CPF) VALUES (1, :C)",
       {{"C", db::TFieldType::ftString, kCpfValido}});
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    EXPECT_TRUE(f.cbTerceiro->Checked());
    SetText(f.dbeNomeFantasia, "MOTORISTA");
    Click(f.B_Grava);
    EXPECT_EQ(f.ActiveControl(), f.DBDateEdit1);
    // Typed as day, month and year without separators; the last check reads it back as 14/07/1971.
    SetText(f.DBDateEdit1, "14071971");
    Click(f.B_Grava);
  });
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"É Necessário Informar a Data de Nascimento! "})
      << driver.Transcript();
  EXPECT_EQ(rtl::FormatDateTime("dd/mm/yyyy", Coluna(id, "DATA_NASCIMENTO").AsDateTime()), "14/07/1971");
}

TEST_F(Detalhe, ARanchersDocumentFollowsTheEntitys) {
  Configura();
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido).NumeroRg("123"));
  // The relation row alone makes the entity a rancher; no row in a role table is needed for the
  // box or the panel checked below.
  Exec("INSERT INTO QUELM_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, ID_TIPO_ENTIDADE) "
       "VALUES (1, :ID, :T)",
       {{"ID", db::TFieldType::ftFloat, id}, {"T", db::TFieldType::ftFloat, IdTipo(ctPecuarista)}});
  std::vector<std::string> chamadas;
  // The hook is static and its lambda holds a reference to the list above, so it is reset before
  // the test ends. Left set, it would be called by later tests with a list that no longer exists.
  TF_Entidade2_Detalhe::AtualizaDocumentoPecuarista = [&](TF_Entidade2_Detalhe&, const std::string& antigo,
                                                          const std::string& novo) {
    chamadas.push_back(antigo + " -> " + novo);
  };
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    EXPECT_TRUE(f.cbPecuarista->Checked());
    EXPECT_TRUE(f.pnlRegimeEspecial->Visible());
    SetText(f.dbeNomeFantasia, "SITIO");
    Click(f.B_Grava);  // the document did not change
  });
  // Saving closed the form, so the entity is opened a second time, now to change the document.
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    SetText(f.dbeCPF_CNPJ, "11144477735");
    Click(f.B_Grava);
  });
  TF_Entidade2_Detalhe::AtualizaDocumentoPecuarista = nullptr;
  // Exactly one entry: the first save, which changed only the trade name, did not call the hook.
  // Both documents arrive formatted, though the new one was typed as digits.
  EXPECT_EQ(chamadas, std::vector<std::string>{std::string(kCpfValido) + " -> 111.444.777-35"});
}

TEST_F(Detalhe, AnEntitySavedWithoutADocumentGetsTheDatabasesRefusal) {
  // The form's own document check is switched off so that the missing CNPJ gets as far as the
  // database. Telemarketing is on for the phone page, where the save is set off.
  Configura({{"VALIDAR_CNPJ_CPF", 0}, {"UTILIZA_TELEMARKETING", 1}});
  Abre(0);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    SetText(f.dbeRazaoSocial, "SEM DOCUMENTO LTDA");
    SetText(f.dbeCEP, "13010000");
    Focus(f.DBENUMERO);
    SetText(f.DBENUMERO, "10");
    SetText(f.dbeBairro, "CENTRO");
    ASSERT_TRUE(ui::user::SelectPage(f.TabSheet3));
    Click(f.B_Adiciona);  // saves the entity first: the database refuses it
    // A phone row needs a stored entity to belong to. The entity was refused, so no row is begun.
    EXPECT_EQ(f.Q_Telefones->State(), db::dsBrowse);
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  // The database's refusal reaches the user as a plain warning naming the field, not as raw error
  // text.
  EXPECT_EQ(Mensagens().at(0), "message warning \"Mensagem\" \"O campo CPF/CNPJ não pode ser nulo.\" [OK] -> OK")
      << driver.Transcript();
  EXPECT_EQ(Conta("QUELM_VEN.ENTIDADE"), 0);
}

}  // namespace

namespace {

TEST_F(Detalhe, TheStateRegistrationOfALegalPersonIsCheckedWhenAsked) {
  Configura({{"VALIDAR_INSCRICAO_ESTADUAL", 1}});
  const int id = NovaEntidade(TEntidadeTeste());
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    // Only the last digit is wrong. Over the first eleven digits the weights 3, 2, 10, 9 and so on
    // down to 2 give 125, and 125 mod 11 is 4, so the number must end in 4.
    SetText(f.dbeRG_IE, "110042490115");
    Focus(f.dbeNomeFantasia);
    EXPECT_EQ(f.ActiveControl(), f.dbeRG_IE);
    // The field still holds the refused number and the focus. The save checks it by itself, which
    // gives the second of the two equal messages.
    Click(f.B_Grava);
    SetText(f.dbeRG_IE, "110042490114");
    Click(f.B_Grava);
  });
  EXPECT_EQ(driver.Messages(),
            (std::vector<std::string>{"A Inscrição Estadual não é válida !", "A Inscrição Estadual não é válida !"}))
      << driver.Transcript();
  EXPECT_EQ(Coluna(id, "RG_INSCRICAO").AsString(), "110042490114");
}

}  // namespace

namespace {

// Counts the rows the grid shows, so the checks see what the user sees and not just what the
// dataset holds.
int ccRows(TF_Entidade2_Detalhe& f) { return f.ccDBTableView1->RowCount(); }

TEST_F(Detalhe, ADeletedPhoneComesBackWhenTheCommitIsRefused) {
  Configura({{"UTILIZA_TELEMARKETING", 1}});
  const int id = NovaEntidade(TEntidadeTeste());
  // Phone and e-mail are stored before the form opens, so what the test deletes is committed data
  // that a rollback can bring back.
  Exec("INSERT INTO QUELM_VEN.TELEFONE_ENTIDADE (ID_TELEFONE_ENTIDADE, ID_ENTIDADE, TIPO_TELEFONE, DDI, DDD, "
       "NUMERO_TELEFONE) VALUES (1, :ID, 'PR', 55, 19, 32321100)",
       {{"ID", db::TFieldType::ftFloat, id}});
  Exec("INSERT INTO QUELM_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
       "VALUES (1, :ID, 'FA', 'nfe@teste.com.br')",
       {{"ID", db::TFieldType::ftFloat, id}});
  sessao_.Arma(TPontoFalha::Commit);
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    ASSERT_TRUE(ui::user::SelectPage(f.TabSheet3));
    ASSERT_EQ(ccRows(f), 1);
    EXPECT_EQ(f.ccDBTableView1->CellText(0, 0), "Principal");
    // The answer is queued before the click, because the question comes up while the click is
    // being handled.
    driver.Answer(ui::mrYes);  // "Deseja excluir registro?"
    Click(f.B_Exclui);
    EXPECT_EQ(ccRows(f), 0);
    ASSERT_TRUE(ui::user::SelectPage(f.TabSheet2));
    driver.Answer(ui::mrYes);  // "Deseja excluir o registro ?"
    Click(f.SpeedButton25);
    EXPECT_EQ(f.Q_Email->RecordCount(), 0);
    Click(f.B_Sair);  // the refused commit: both rows are back
    // Both lists were loaded again after the refusal. If they still looked empty, the form would
    // no longer agree with the database.
    EXPECT_EQ(ccRows(f), 1);
    EXPECT_EQ(f.Q_Email->RecordCount(), 1);
    sessao_.Desarma(TPontoFalha::Commit);
    Click(f.B_Sair);
  });
  EXPECT_EQ(driver.Messages(), (std::vector<std::string>{"Deseja excluir registro?", "Deseja excluir o registro ?",
                                                         "Problemas ao confirmar as alterações no Banco.\rAs "
                                                         "alterações foram descartadas."}))
      << driver.Transcript();
  // The second close commits nothing of the two deletions; they were discarded with the refused
  // commit.
  EXPECT_EQ(Conta("QUELM_VEN.TELEFONE_ENTIDADE"), 1);
  EXPECT_EQ(Conta("QUELM_VEN.ENTIDADE_EMAIL"), 1);
}

}  // namespace

namespace {

// A company whose state registration is cleared: the edit gives NULL, which
// the rule refuses as it refuses the empty text; nothing is stored and the
// registration typed again saves.
TEST_F(Detalhe, AClearedStateRegistrationIsRefusedAndNothingIsStored) {
  Configura();
  const int id = NovaEntidade(TEntidadeTeste().Rg("110042490114"));
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    // A second, valid change goes along with the cleared registration, to show that the refusal
    // holds back the whole save and not one field.
    SetText(f.dbeNomeFantasia, "FANTASIA NOVA");
    SetText(f.dbeRG_IE, "");
    Click(f.B_Grava);
    EXPECT_TRUE(f.qryEntidade->FieldByName("RG_INSCRICAO")->IsNull());
    EXPECT_TRUE(f.Visible());
    // The form shows null while the table still has the old number: the refusal came before
    // anything was written.
    EXPECT_EQ(Coluna(id, "RG_INSCRICAO").AsString(), "110042490114");
    EXPECT_TRUE(Coluna(id, "FANTASIA").IsNull());
    // "ISENTO" is accepted as a registration, so an exempt company has a way through the rule.
    SetText(f.dbeRG_IE, "ISENTO");
    Click(f.B_Grava);
  });
  EXPECT_EQ(Mensagens(),
            std::vector<std::string>{
                "message warning \"Mensagem\" \"O campo \\\"RG/Inscr. Est.\\\" não pode ser nulo.\" [OK] -> OK"})
      << driver.Transcript();
  EXPECT_EQ(Coluna(id, "RG_INSCRICAO").AsString(), "ISENTO");
  EXPECT_EQ(Coluna(id, "FANTASIA").AsString(), "FANTASIA NOVA");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A company stored without a registration (older rows, or saved new
// without one) still saves its other changes: only a registration the user
// clears is refused.
TEST_F(Detalhe, ACompanyThatNeverHadAStateRegistrationStillSavesItsChanges) {
  Configura();
  const int id = NovaEntidade(TEntidadeTeste());
  // The null is written straight to the table, because the form would refuse to clear a
  // registration that exists.
  Exec("UPDATE QUELM_VEN.ENTIDADE SET RG_INSCRICAO = NULL WHERE ID_ENTIDADE = :ID",
       {{"ID", db::TFieldType::ftFloat, id}});
  Abre(id);
  EXPECT_EQ(Mostra([&](TF_Entidade2_Detalhe& f) {
              SetText(f.dbeNomeFantasia, "FANTASIA NOVA");
              Click(f.B_Grava);
            }),
            ui::mrOk)
      << driver.Transcript();
  EXPECT_EQ(Mensagens(), std::vector<std::string>{}) << driver.Transcript();
  // The save neither refuses the null nor fills it in; the column stays as it was while the trade
  // name changes.
  EXPECT_TRUE(Coluna(id, "RG_INSCRICAO").IsNull());
  EXPECT_EQ(Coluna(id, "FANTASIA").AsString(), "FANTASIA NOVA");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// An address with an apostrophe is an address: the main e-mail and a
// billing row are stored as typed, and the text goes to the database as a
// bound value, never inside a statement.
TEST_F(Detalhe, AnEmailWithAnApostropheIsStoredAsTypedAndBound) {
  const std::string email = "o'brien@example.com";
  Configura();
  const int id = NovaEntidade(TEntidadeTeste());
  Abre(id);
  std::vector<std::string> enviados;
  Mostra([&](TF_Entidade2_Detalhe& f) {
    // Cleared inside the script, after the form has loaded, so the statements looked at below are
    // those of the typing and the save.
    trace_.clear();
    SetText(f.dbeEMail, email);
    ASSERT_TRUE(ui::user::SelectPage(f.TabSheet2));
    Click(f.SpeedButton24);
    ASSERT_TRUE(ui::user::SelectCell(f.cxGrid1, -1, 1));
    ASSERT_TRUE(ui::user::Type(f.cxGrid1, email));
    Click(f.B_Grava);
    enviados = Sent();
  });
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{}) << driver.Transcript();
  EXPECT_EQ(Coluna(id, "E_MAIL").AsString(), email);
  db::ResultSet rs =
      Exec("SELECT EMAIL FROM QUELM_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = :ID", {{"ID", db::TFieldType::ftFloat, id}});
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rs.rows[0][0].AsString(), email);
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(enviados.empty());
  // Looks for the part after the apostrophe, so an address written into a statement with its quote
  // doubled, as in o''brien, would be caught as well.
  for (const std::string& s : enviados) EXPECT_EQ(s.find("brien"), std::string::npos) << s;
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
