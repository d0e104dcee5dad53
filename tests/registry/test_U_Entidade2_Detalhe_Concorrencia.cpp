// Two users on one entity, each with the detail form on a session of their
// own on the test database: no save puts back what the other saved, and a
// row the other holds is waited for a bounded time. Two users registering
// one document store one entity with it.
#include <gtest/gtest.h>

#include <chrono>

#include "framework/U_Rotinas.h"
#include "tests/registry/detalhe_fixture.h"
#include "tests/registry/papel_teste.h"
#include "tests/registry/sessao_de_quem_age.h"

namespace {

using ui::user::Click;
using ui::user::Focus;
using ui::user::SetText;

constexpr int A = 0, B = 1;

class DoisUsuarios : public DetalheTest {
 protected:
  DoisUsuarios() { database_.SetHandle(&quemAge_); }
  ~DoisUsuarios() override { database_.SetHandle(nullptr); }
  void TearDown() override {
    formB_.reset();
    DetalheTest::TearDown();
  }

  // The user's form on the entity, prepared on the user's session.
  TF_Entidade2_Detalhe& AbreComo(int usuario, int id) {
    quemAge_.Usa(usuario);
    if (usuario == A) return Abre(id);
    formB_.reset(ui::Create<TF_Entidade2_Detalhe>(ui::Application));
    formB_->PreparaDetalhe(id, id == 0);
    formB_->situacao = id == 0 ? "N" : "A";
    return *formB_;
  }
  TF_Entidade2_Detalhe& Form(int usuario) { return usuario == A ? *form_ : *formB_; }
  // The user's form shown, the script acting on it.
  ui::TModalResult MostraComo(int usuario, std::function<void(TF_Entidade2_Detalhe&)> script) {
    const int antes = quemAge_.Atual();
    quemAge_.Usa(usuario);
    driver.OnModal<TF_Entidade2_Detalhe>(std::move(script));
    const ui::TModalResult r = Form(usuario).ShowModal();
    quemAge_.Usa(antes);  // back to the user whose form is under it
    return r;
  }
  // A column as a third session sees it (what is committed).
  std::string Visto(const std::string& tabela, const std::string& coluna, const std::string& chave, int id) {
    db::ResultSet rs = leitor_->Execute("SELECT " + coluna + " FROM " + tabela + " WHERE " + chave + " = :ID",
                                        {{"ID", db::TFieldType::ftFloat, id}});
    return rs.rows.empty() ? "-" : rtl::VarToStr(rs.rows[0][0]);
  }
  std::string Entidade(int id, const std::string& coluna) {
    return Visto("QUELM_VEN.ENTIDADE", coluna, "ID_ENTIDADE", id);
  }

  // The names of the committed entities holding the document, as a third
  // session sees them.
  std::vector<std::string> ComDocumento(const std::string& documento) {
    std::vector<std::string> nomes;
    for (const auto& linha : leitor_
                                 ->Execute("SELECT NOME FROM QUELM_VEN.ENTIDADE WHERE CPF_CNPJ = :D ORDER BY NOME",
                                           {{"D", db::TFieldType::ftString, documento}})
                                 .rows)
      nomes.push_back(linha.at(0).AsString());
    return nomes;
  }
  // What the role box does after the save: a role form writes the role, the
  // entity is read again (not committed: the form's transaction goes on).
  void GravaPapel(TF_Entidade2_Detalhe& f) {
    F_Entidade2_Detalhe = &f;
    std::unique_ptr<TF_Papel_Teste> papel(ui::Create<TF_Papel_Teste>(ui::Application));
    driver.OnModal<TF_Papel_Teste>([](TF_Papel_Teste& p) { Click(p.B_Grava); });
    ASSERT_EQ(papel->ShowModal(), ui::mrOk);
    f.PreparaDetalhe(static_cast<int>(f.qryEntidade->FieldByName("ID_ENTIDADE")->AsInteger()), false);
  }

  static db::ConnectParams ComEspera(db::ConnectParams p, int ms) {
    p.lockWaitMs = ms;
    return p;
  }

  std::unique_ptr<db::Session> sessaoB_ = db::OpenSession(ComEspera(params_, 600));
  std::unique_ptr<db::Session> leitor_ = db::OpenSession(params_);
  SessaoDeQuemAge quemAge_{sessao_, *sessaoB_};
  std::unique_ptr<TF_Entidade2_Detalhe> formB_;
};

const char* const kAlteradoPorOutro =
    "O registro foi alterado por outro usuário depois que você o abriu. Nada foi gravado: os dados dele foram "
    "carregados junto com as suas alterações; confira e grave novamente.";
const char* const kEmUso =
    "O registro está em uso por outro usuário. Nada foi gravado; aguarde alguns instantes e grave novamente.";

// Whoever saves first: the second saver, who opened the entity before that
// save, is told, keeps the district typed and sees the other's trade name;
// the database holds the first save whole until the second saves again.
TEST_F(DoisUsuarios, TheSecondSaverIsToldAndKeepsItsEdits) {
  for (const int primeiro : {A, B}) {
    SCOPED_TRACE(primeiro == A ? "A saves first" : "B saves first");
    const int segundo = 1 - primeiro;
    driver.Clear();
    Configura();
    Exec("DELETE FROM QUELM_VEN.ENTIDADE");
    const int id = NovaEntidade(TEntidadeTeste());
    AbreComo(A, id);
    AbreComo(B, id);
    EXPECT_EQ(MostraComo(primeiro,
                         [&](TF_Entidade2_Detalhe& f) {
                           SetText(f.dbeNomeFantasia, "FANTASIA DO PRIMEIRO");
                           Click(f.B_Grava);
                         }),
              ui::mrOk)
        << driver.Transcript();
    EXPECT_EQ(Entidade(id, "FANTASIA"), "FANTASIA DO PRIMEIRO");
    EXPECT_EQ(MostraComo(segundo,
                         [&](TF_Entidade2_Detalhe& f) {
                           SetText(f.dbeBairro, "BOTAFOGO");
                           Click(f.B_Grava);
                           EXPECT_TRUE(f.Visible());
                           EXPECT_EQ(f.dbeBairro->Text(), "BOTAFOGO");
                           EXPECT_EQ(f.dbeNomeFantasia->Text(), "FANTASIA DO PRIMEIRO");
                           EXPECT_EQ(Entidade(id, "BAIRRO"), "CENTRO");  // nothing of the second save
                           EXPECT_EQ(Entidade(id, "FANTASIA"), "FANTASIA DO PRIMEIRO");
                           Click(f.B_Grava);  // again, on fresh data
                         }),
              ui::mrOk)
        << driver.Transcript();
    EXPECT_EQ(driver.Messages(), std::vector<std::string>{kAlteradoPorOutro}) << driver.Transcript();
    EXPECT_EQ(Entidade(id, "BAIRRO"), "BOTAFOGO");
    EXPECT_EQ(Entidade(id, "FANTASIA"), "FANTASIA DO PRIMEIRO");
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_FALSE(sessao_.InTransaction());
    EXPECT_FALSE(sessaoB_->InTransaction());
  }
}

// A holds the row (saved, not yet closed): B's save ends while A still holds
// it, after B's lock wait as the server has it, with the message, B's screen keeps what was typed, nothing of B is
// written and A's save, once A closes, is whole.
TEST_F(DoisUsuarios, ASaveAgainstAHeldRowEndsWithinTheWait) {
  Configura();
  const int id = NovaEntidade(TEntidadeTeste());
  AbreComo(A, id);
  AbreComo(B, id);
  std::chrono::steady_clock::duration espera{};
  EXPECT_EQ(MostraComo(A,
                       [&](TF_Entidade2_Detalhe& a) {
                         SetText(a.dbeNomeFantasia, "FANTASIA DE A");
                         ASSERT_TRUE(a.GravaEntidade());  // written in A's open transaction
                         EXPECT_EQ(MostraComo(B,
                                              [&](TF_Entidade2_Detalhe& b) {
                                                SetText(b.dbeBairro, "BOTAFOGO");
                                                const auto inicio = std::chrono::steady_clock::now();
                                                Click(b.B_Grava);
                                                espera = std::chrono::steady_clock::now() - inicio;
                                                EXPECT_TRUE(b.Visible());
                                                EXPECT_EQ(b.dbeBairro->Text(), "BOTAFOGO");
                                                EXPECT_EQ(b.dbeNomeFantasia->Text(), "");
                                                driver.Answer(ui::mrNo);  // "Deseja gravar os dados?"
                                                Click(b.B_Sair);
                                              }),
                                   ui::mrCancel);
                         Click(a.B_Sair);  // saved already: the close commits it
                       }),
            ui::mrCancel)
      << driver.Transcript();
  EXPECT_EQ(driver.Messages(), (std::vector<std::string>{kEmUso, "Deseja gravar os dados?"})) << driver.Transcript();
  EXPECT_GE(espera, std::chrono::milliseconds(500));
  EXPECT_EQ(rtl::VarToStr(sessaoB_->Execute("SELECT CURRENT_SETTING('lock_timeout') FROM DUAL", {}).rows.at(0).at(0)),
            "600ms");
  EXPECT_EQ(Entidade(id, "FANTASIA"), "FANTASIA DE A");
  EXPECT_EQ(Entidade(id, "BAIRRO"), "CENTRO");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A phone row, both orders: the second saver of the row is told, keeps its
// area code with the first one's number, and the row holds the first save
// until the second posts it again.
TEST_F(DoisUsuarios, APhoneRowIsNotWrittenOver) {
  for (const int primeiro : {A, B}) {
    SCOPED_TRACE(primeiro == A ? "A saves first" : "B saves first");
    const int segundo = 1 - primeiro;
    driver.Clear();
    Configura({{"UTILIZA_TELEMARKETING", 1}});
    Exec("DELETE FROM QUELM_VEN.TELEFONE_ENTIDADE");
    Exec("DELETE FROM QUELM_VEN.ENTIDADE");
    const int id = NovaEntidade(TEntidadeTeste());
    const int fone = 70000 + 10 * id;
    Exec("INSERT INTO QUELM_VEN.TELEFONE_ENTIDADE (ID_TELEFONE_ENTIDADE, ID_ENTIDADE, TIPO_TELEFONE, DDI, DDD, "
         "NUMERO_TELEFONE) VALUES (:F, :ID, 'CO', 55, 19, 32321100)",
         {{"F", db::TFieldType::ftFloat, fone}, {"ID", db::TFieldType::ftFloat, id}});
    Exec("INSERT INTO QUELM_VEN.TELEFONE_ENTIDADE (ID_TELEFONE_ENTIDADE, ID_ENTIDADE, TIPO_TELEFONE, DDI, DDD, "
         "NUMERO_TELEFONE) VALUES (:F, :ID, 'CE', 55, 19, 991234567)",
         {{"F", db::TFieldType::ftFloat, fone + 1}, {"ID", db::TFieldType::ftFloat, id}});
    AbreComo(A, id);
    AbreComo(B, id);
    // A cell of the first row typed, then the cursor moved down: the row posts.
    auto muda = [](TF_Entidade2_Detalhe& f, int coluna, const char* texto) {
      ASSERT_TRUE(ui::user::SelectPage(f.TabSheet3));
      ASSERT_TRUE(ui::user::SelectCell(f.cc, 0, coluna));
      ASSERT_TRUE(ui::user::Type(f.cc, texto));
      ui::user::Key(f.cc, ui::VK_RETURN);
      ui::user::Key(f.cc, ui::VK_DOWN);
    };
    // The second saver's form is open (its list read) while the first one
    // changes the number and closes.
    MostraComo(segundo, [&](TF_Entidade2_Detalhe& f) {
      ASSERT_TRUE(ui::user::SelectPage(f.TabSheet3));
      MostraComo(primeiro, [&](TF_Entidade2_Detalhe& outro) {
        muda(outro, 3, "32329999");
        Click(outro.B_Sair);
      });
      EXPECT_EQ(Visto("QUELM_VEN.TELEFONE_ENTIDADE", "NUMERO_TELEFONE", "ID_TELEFONE_ENTIDADE", fone), "32329999")
          << driver.Transcript();
      muda(f, 2, "11");
      EXPECT_EQ(Visto("QUELM_VEN.TELEFONE_ENTIDADE", "DDD", "ID_TELEFONE_ENTIDADE", fone), "19");
      EXPECT_EQ(f.Q_Telefones->FieldByName("ID_TELEFONE_ENTIDADE")->AsInteger(), fone);
      EXPECT_EQ(f.Q_Telefones->FieldByName("DDD")->AsInteger(), 11);
      EXPECT_EQ(f.Q_Telefones->FieldByName("NUMERO_TELEFONE")->AsInteger(), 32329999);
      EXPECT_EQ(f.Q_Telefones->FieldByName("DESCRICAO_TIPO")->AsString(), "Comercial");
      ui::user::Key(f.cc, ui::VK_DOWN);  // posts it again
      Click(f.B_Sair);
    });
    EXPECT_EQ(driver.Messages(), std::vector<std::string>{kAlteradoPorOutro}) << driver.Transcript();
    EXPECT_EQ(Visto("QUELM_VEN.TELEFONE_ENTIDADE", "DDD", "ID_TELEFONE_ENTIDADE", fone), "11");
    EXPECT_EQ(Visto("QUELM_VEN.TELEFONE_ENTIDADE", "NUMERO_TELEFONE", "ID_TELEFONE_ENTIDADE", fone), "32329999");
    EXPECT_EQ(Visto("QUELM_VEN.TELEFONE_ENTIDADE", "TIPO_TELEFONE", "ID_TELEFONE_ENTIDADE", fone), "CO");
    EXPECT_EQ(errors, std::vector<std::string>{});
  }
}

// A new entity typed into the form: a legal person (leaving its document
// asks the taxpayer registry, whose dialog the user closes) or a foreign
// entity, with the document typed.
void PreencheNova(ui::TScriptedDialogDriver& driver, TF_Entidade2_Detalhe& f, int forma, const std::string& documento,
                  const std::string& nome) {
  if (forma == 2) {
    ASSERT_TRUE(ui::user::Select(f.dbrgFormaJuridica, 2));
    SetText(f.dbeCPF_CNPJ, documento);
    SetText(f.dbeRazaoSocial, nome);
    SetText(f.dbeEndereco, "AVENIDA ESPANA");
    SetText(f.DBENUMERO, "300");
    SetText(f.dbeBairro, "CENTRO");
    SetText(f.dbeCidade, "ASUNCION");
    return;
  }
  driver.OnModal<TF_SEFAZ>([](TF_SEFAZ& s) { ui::user::Close(&s); });
  SetText(f.dbeCPF_CNPJ, documento);
  SetText(f.dbeRazaoSocial, nome);
  SetText(f.dbeCEP, "13010000");
  Focus(f.DBENUMERO);
  SetText(f.DBENUMERO, "10");
  SetText(f.dbeBairro, "CENTRO");
}

// A and B register one new document at once: each has typed it, and passed
// the document field's check and the save button's, before the other's
// save is committed. A's save is written first and holds its transaction
// (the role form follows); then B's save is written, after A's commit or
// while A still holds it. One entity holds the document and B is told,
// with nothing of B's written, as when B had typed it after A's commit. A
// foreign entity and a company outside Brazil are not checked: both are
// stored, and B's save does not wait for A's.
TEST_F(DoisUsuarios, TwoUsersRegisteringOneDocumentStoreOneEntity) {
  struct Caso {
    const char* nome;
    int paisEmpresa;
    int forma;  // item of the person kind
    std::string documento;
    bool primeiroConfirmaAntes;  // A commits before B's save is written
    std::vector<std::string> mensagens;
    std::vector<std::string> guardadas;  // the entities holding it
  };
  const std::string deA = "FRIGORIFICO DE A LTDA", deB = "FRIGORIFICO DE B LTDA";
  const std::string cnpj = SomenteNumeros(kCnpjValido);
  const Caso casos[] = {
      {"A commits first", 55, 0, cnpj, true, {"Este Documento já existe! ", "Deseja gravar os dados?"}, {deA}},
      {"A still holds it", 55, 0, cnpj, false, {kEmUso, "Deseja gravar os dados?"}, {deA}},
      {"a company outside Brazil", 595, 0, cnpj, false, {}, {deA, deB}},
      {"a foreign entity", 55, 2, "AB123456", false, {}, {deA, deB}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    driver.Clear();
    Configura({{"CODIGO_PAIS_EMPRESA", c.paisEmpresa}});
    Exec("DELETE FROM QUELM_VEN.RELACIONAMENTO_ENTIDADE");
    Exec("DELETE FROM QUELM_MAT.FORNECEDOR");
    Exec("DELETE FROM QUELM_VEN.ENTIDADE");
    AbreComo(A, 0);
    AbreComo(B, 0);
    std::string guardado;  // the document as the form stores it
    MostraComo(A, [&](TF_Entidade2_Detalhe& a) {
      PreencheNova(driver, a, c.forma, c.documento, deA);
      guardado = a.qryEntidade->FieldByName("CPF_CNPJ")->AsString();
      ASSERT_TRUE(a.GravaEntidade()) << driver.Transcript();
      GravaPapel(a);
      MostraComo(B, [&](TF_Entidade2_Detalhe& b) {
        PreencheNova(driver, b, c.forma, c.documento, deB);
        ASSERT_TRUE(b.VerificaCPFCNPJDuplicado());
        if (c.primeiroConfirmaAntes) {
          quemAge_.Usa(A);
          a.ConfirmaAlteracoes(false);
          quemAge_.Usa(B);
          ASSERT_EQ(ComDocumento(guardado), std::vector<std::string>{deA});
        }
        bool gravou = false;
        try {
          gravou = b.GravaEntidade();
        } catch (const rtl::EAbort&) {
          EXPECT_TRUE(b.Visible());
          EXPECT_EQ(b.dbeRazaoSocial->Text(), deB);
        }
        if (gravou) {
          GravaPapel(b);
        } else {
          driver.Answer(ui::mrNo);  // "Deseja gravar os dados?"
        }
        Click(b.B_Sair);
      });
      Click(a.B_Sair);
    });
    EXPECT_EQ(driver.Messages(), c.mensagens) << driver.Transcript();
    EXPECT_EQ(ComDocumento(guardado), c.guardadas);
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_FALSE(sessao_.InTransaction());
    EXPECT_FALSE(sessaoB_->InTransaction());
  }
}

}  // namespace
