// Two users adding the same row to one agent's list (a line, a region, a
// charge type), each on the agent form of a detail form on a session of
// their own: while the first one's row is not committed the second one's
// save waits for it and is told the row is in use; once it is, the second
// one is told the row is there already; the list holds it once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/dbtables.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_Entidade2_Detalhe.h"
#include "registry/roles/U_Entidade2_Representante.h"
#include "registry/roles/U_Entidade2_Representante_Editores.h"
#include "tests/registry/roles/representante_fixture.h"
#include "tests/registry/sessao_de_quem_age.h"

namespace {

using ui::user::Click;
using ui::user::Focus;
using ui::user::SetText;

constexpr int A = 0, B = 1;

const char* const kEmUso =
    "O registro está em uso por outro usuário. Nada foi gravado; aguarde alguns instantes e grave novamente.";

class DoisAgentes : public Representante {
 protected:
  DoisAgentes() { database_.SetHandle(&quemAge_); }
  ~DoisAgentes() override { database_.SetHandle(nullptr); }
  void SetUp() override {
    Representante::SetUp();
    Exec(
        "INSERT INTO QUELM_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, PERMITE_INCLUIR_AGENTE, TIPO) "
        "VALUES (900, 'QUELM', 1, 'PR')");
    Exec("INSERT INTO QUELM_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (1, 10, 'BOVINOS')");
    Exec("INSERT INTO QUELM_FIN.SETOR_VENDA (SEQUENCIAL_SETOR_VENDA, NOME) VALUES (5, 'SETOR A')");
    Exec(
        "INSERT INTO QUELM_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME, SEQUENCIAL_SETOR_VENDA) VALUES "
        "(1, 'NORTE', 5)");
    Exec("INSERT INTO QUELM_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (31, 'BOLETO', 'CO')");
    agente_ = NovaEntidade(TEntidadeTeste());
    Linha(agente_, agente_);
  }
  void TearDown() override {
    formB_.reset();
    form_.reset();
    Representante::TearDown();
  }
  // The user's detail form on the agent's entity, its transaction open on
  // the user's session.
  void AbreComo(int usuario) {
    quemAge_.Usa(usuario);
    std::unique_ptr<TF_Entidade2_Detalhe>& f = usuario == A ? form_ : formB_;
    f.reset(ui::Create<TF_Entidade2_Detalhe>(ui::Application));
    f->PreparaDetalhe(agente_, false);
    f->situacao = "A";
  }
  // The user's agent form shown on that detail form, running `script`.
  void AgenteComo(int usuario, const std::function<void(TF_Entidade2_Representante&)>& script) {
    quemAge_.Usa(usuario);
    F_Entidade2_Detalhe = usuario == A ? form_.get() : formB_.get();
    MostraPapel<TF_Entidade2_Representante>([&](TF_Entidade2_Representante& f) {
      script(f);
      if (f.Editando()) f.qryRepresentante->Cancel();
      Click(f.B_Sair);
    });
  }
  // The rows committed of the agent's list `tabela`, as a third session sees them.
  std::string Gravadas(const std::string& tabela) {
    db::ResultSet rs = leitor_->Execute("SELECT COUNT(*) FROM " + tabela + " WHERE CODIGO_REPRESENTANTE = :A",
                                        {{"A", db::TFieldType::ftFloat, agente_}});
    return rtl::VarToStr(rs.rows.at(0).at(0));
  }

  static db::ConnectParams ComEspera(db::ConnectParams p, int ms) {
    p.lockWaitMs = ms;
    return p;
  }

  std::unique_ptr<db::Session> sessaoB_ = db::OpenSession(ComEspera(params_, 600));
  std::unique_ptr<db::Session> leitor_ = db::OpenSession(params_);
  SessaoDeQuemAge quemAge_{sessao_, *sessaoB_};
  std::unique_ptr<TF_Entidade2_Detalhe> formB_;
  int agente_ = 0;
};

// The editor of a list row: fills it and saves (`avisa`: the message box
// the save shows answered); a refused save leaves the row and closes the
// editor.
template <class TEditor>
void Edita(ui::TScriptedDialogDriver& driver, bool avisa, std::function<void(TEditor&)> preenche) {
  driver.OnModal<TEditor>([&driver, avisa, preenche](TEditor& e) {
    preenche(e);
    if (avisa) driver.Answer(ui::mrOk);
    Click(e.B_Grava);
    if (e.ModalDone()) return;
    e.MainTable->Cancel();
    Click(e.B_Sair);
  });
}

struct Caso {
  const char* nome;
  const char* tabela;
  const char* jaCadastrada;
  ui::TSpeedButton* TF_Entidade2_Representante::*adiciona;
  std::function<void(ui::TScriptedDialogDriver&, bool)> editor;  // the row's editor, its script queued
};

TEST_F(DoisAgentes, TwoUsersAddingOneRowStoreItOnceAndTheSecondIsTold) {
  const Caso casos[] = {
      {"a line", "QUELM_VEN.LINHA_REPRESENTANTE", "Linha já cadastrada!", &TF_Entidade2_Representante::b_adiciona_linha,
       [](ui::TScriptedDialogDriver& d, bool avisa) {
         Edita<TF_Entidade2_Representante_Detalhe_Linha>(d, avisa, [](TF_Entidade2_Representante_Detalhe_Linha& e) {
           // The row as the lookup left it before the line was taken (it
           // offers the line no more), the code field already left.
           Focus(e.DBEdit2);
           e.MainTable->FieldByName("CODIGO_LINHA")->SetAsInteger(10);
           e.MainTable->FieldByName("SEQUENCIAL_LINHA")->SetAsInteger(1);
         });
       }},
      {"a sales region", "QUELM_FIN.REGIAO_REPRESENTANTE", "Região de venda já cadastrada!",
       &TF_Entidade2_Representante::b_adiciona_reg_venda,
       [](ui::TScriptedDialogDriver& d, bool avisa) {
         Edita<TF_Entidade2_Representante_Detalhe_Regiao>(d, avisa, [](TF_Entidade2_Representante_Detalhe_Regiao& e) {
           SetText(e.DBEdit1, "5");
           SetText(e.DBEdit2, "1");
           Focus(e.DBEdit1);
         });
       }},
      {"a charge type", "QUELM_FIN.ESPECIE_COBRANCA_REPRES", "Espécie pagamento já cadastrada!",
       &TF_Entidade2_Representante::b_adiciona_esp_pgto,
       [](ui::TScriptedDialogDriver& d, bool avisa) {
         Edita<TF_Entidade2_Representante_Detalhe_Especie_Cobranca>(
             d, avisa, [](TF_Entidade2_Representante_Detalhe_Especie_Cobranca& e) {
               SetText(e.DBEdit1, "31");
               SetText(e.DBEdit2, "250");
               Focus(e.DBEdit1);
             });
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    driver.Clear();
    errors.clear();
    bool avisa = false;
    auto adiciona = [&](TF_Entidade2_Representante& f) {
      c.editor(driver, avisa);
      MostraPaginas(f.*c.adiciona);
      Click(f.*c.adiciona);
    };
    AbreComo(A);
    AbreComo(B);
    AgenteComo(A, adiciona);  // in A's transaction, not committed yet
    AgenteComo(B, adiciona);  // waits for A's row, which A still holds
    EXPECT_EQ(errors, std::vector<std::string>{kEmUso});
    quemAge_.Usa(A);
    form_->ConfirmaAlteracoes(false);
    EXPECT_EQ(Gravadas(c.tabela), "1");
    avisa = true;
    AgenteComo(B, adiciona);  // sees A's row now
    quemAge_.Usa(B);
    formB_->ConfirmaAlteracoes(false);
    EXPECT_EQ(driver.Messages(), std::vector<std::string>{c.jaCadastrada});
    EXPECT_EQ(errors, std::vector<std::string>{kEmUso});
    EXPECT_EQ(Gravadas(c.tabela), "1");
    formB_.reset();
    form_.reset();
    F_Entidade2_Detalhe = nullptr;
  }
}

}  // namespace
