// The cooperative member form: the payment form rule, the defaults of a
// new row, the accounting-account check, and the form opened from the
// detail form's role box.
#include <gtest/gtest.h>

#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/roles/U_Entidade2_Cooperado.h"
#include "tests/registry/roles/papel_fixture.h"

namespace {

using ui::user::Click;
using ui::user::Select;
using ui::user::SetText;

class Cooperado : public PapelTest {
 protected:
  void SetUp() override {
    PapelTest::SetUp();
    Configura();
  }
  std::string Coluna(int id, const char* coluna) {
    db::ResultSet rs = Exec(std::string("SELECT ") + coluna + " FROM QUELM_COOP.COOPERADO WHERE ID_ENTIDADE = :ID",
                            {{"ID", db::TFieldType::ftFloat, id}});
    return rs.rows.empty() ? "<none>" : rtl::VarToStr(rs.rows[0][0]);
  }
};

// Choosing "Dinheiro" (or "Cheque") while editing hides the bank controls and
// empties the bank columns; "NPR" keeps both.
TEST_F(Cooperado, CashEmptiesTheBankColumnsNprKeepsThem) {
  struct Caso {
    const char* nome;
    int escolha;
    bool visiveis;
    const char* banco;  // CODIGO_BANCO saved
  };
  const std::vector<Caso> casos = {{"Dinheiro", 2, false, ""}, {"Cheque", 1, false, ""}, {"NPR", 3, true, "341"}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const int id = NovaEntidade(TEntidadeTeste().Documento(kCnpjValido2));
    Abre(id);
    MostraPapel<TF_Entidade2_Cooperado>([&](TF_Entidade2_Cooperado& f) {
      EXPECT_FALSE(f.dbeBanco->Visible());  // "Cheque" on a new row
      Select(f.AdrockDBRadioGroup1, 0);
      EXPECT_TRUE(f.dbeBanco->Visible());
      EXPECT_TRUE(f.b_banco->Visible());
      SetText(f.dbeBanco, "341");
      SetText(f.dbeAgencia, "0001");
      SetText(f.dbeCodigoAgencia, "5");
      SetText(f.dbeContaCorrente, "12345");
      Select(f.AdrockDBRadioGroup1, caso.escolha);
      EXPECT_EQ(f.dbeBanco->Visible(), caso.visiveis);
      EXPECT_EQ(f.lblContaCorrente->Visible(), caso.visiveis);
      Click(f.B_Grava);
    });
    EXPECT_EQ(Coluna(id, "CODIGO_BANCO"), caso.banco);
    EXPECT_EQ(Coluna(id, "AGENCIA"), caso.visiveis ? "0001" : "");
    EXPECT_EQ(Coluna(id, "CODIGO_AGENCIA"), caso.visiveis ? "5" : "");
    EXPECT_EQ(Coluna(id, "CONTA_CORRENTE"), caso.visiveis ? "12345" : "");
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The defaults of a new row; the person kind follows the entity's ("E",
// abroad, is a natural person here).
TEST_F(Cooperado, ANewRowTakesItsDefaultsAndThePersonKind) {
  struct Caso {
    const char* tipo;
    const char* documento;
    const char* pessoa;
  };
  for (const Caso& caso : {Caso{"J", kCnpjValido, "J"}, Caso{"F", kCpfValido, "F"}, Caso{"E", "RUC 1", "F"}}) {
    SCOPED_TRACE(caso.tipo);
    const int id = NovaEntidade(TEntidadeTeste().Tipo(caso.tipo).Documento(caso.documento));
    Abre(id);
    MostraPapel<TF_Entidade2_Cooperado>([&](TF_Entidade2_Cooperado& f) {
      SetText(f.dbeFavorecido, "FULANO");
      Click(f.B_Grava);
    });
    EXPECT_EQ(Coluna(id, "TIPO_PESSOA"), caso.pessoa);
    EXPECT_EQ(Coluna(id, "FORMA_PAGAMENTO"), "C");
    EXPECT_EQ(Coluna(id, "TIPO_CARRETO"), "C");
    EXPECT_EQ(Coluna(id, "FORNECEDOR_NAO_COOPERADO"), "0");
    EXPECT_EQ(Coluna(id, "CODIGO_COOPERADO"), std::to_string(id));
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The accounting account: one with sub-accounts is refused and the form
// stays in edit; a last-level one is stored by its code; an unknown number
// or none saves without account.
TEST_F(Cooperado, TheAccountMustBeOfTheLastLevel) {
  Exec("INSERT INTO QUELM_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA, CLASSIFICACAO) "
       "VALUES (500, '100', 'ATIVO', 1, '1'), (501, '101', 'CAIXA', 1, '1.1')");
  struct Caso {
    const char* conta;
    bool recusa;
    const char* codigo;
  };
  for (const Caso& caso : {Caso{"100", true, ""}, Caso{"101", false, "501"}, Caso{"999", false, ""},
                           Caso{"", false, ""}}) {
    SCOPED_TRACE(caso.conta);
    errors.clear();
    driver.Clear();
    const int id = NovaEntidade(TEntidadeTeste().Documento(kCnpjValido2));
    Abre(id);
    MostraPapel<TF_Entidade2_Cooperado>([&](TF_Entidade2_Cooperado& f) {
      SetText(f.dbeFavorecido, "FULANO");
      SetText(f.dbeConta, caso.conta);
      Click(f.B_Grava);
      EXPECT_EQ(f.ModalResult() == ui::mrOk, !caso.recusa);
      if (caso.recusa) {
        EXPECT_TRUE(f.Papel().Editando());
        driver.Answer(ui::mrNo);
        Click(f.B_Sair);
      }
    });
    if (caso.recusa) {
      EXPECT_EQ(driver.Messages(),
                (std::vector<std::string>{"A conta contábil não é do último nível !", "Deseja gravar os dados?"}));
      EXPECT_EQ(Coluna(id, "ID_COOPERADO"), "<none>");
    } else {
      EXPECT_EQ(driver.Messages(), std::vector<std::string>{});
      EXPECT_EQ(Coluna(id, "CODIGO_CONTA_CONTABIL"), caso.codigo);
    }
    EXPECT_EQ(errors, std::vector<std::string>{});
    form_.reset();
  }
}

// As a user reaches it: the role box's "&Detalhe" opens "Detalhes
// Cooperado"; its save registers the role, and the detail form commits.
TEST_F(Cooperado, TheRoleBoxOpensTheMemberForm) {
  Exec("INSERT INTO QUELM_VEN.SETUP_ENTIDADE (ID_SETUP_ENTIDADE, USERNAME) VALUES (1, 'quelm')");
  Exec("INSERT INTO QUELM_VEN.ITEM_SETUP_ENTIDADE (ID_SETUP_ENTIDADE, ID_TIPO_ENTIDADE, PERMISSAO_CADASTRO, "
       "PERMISSAO_APROVACAO, PERMISSAO_FULL, ALTERA_CPF_CNPJ) VALUES (1, :T, 1, 0, 0, 1)",
       {{"T", db::TFieldType::ftFloat, IdTipo(ctCooperado)}});
  const int id = NovaEntidade(TEntidadeTeste());
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    Click(f.rbCooperado);
    driver.OnModal<TF_Entidade2_Cooperado>([&](TF_Entidade2_Cooperado& c) {
      EXPECT_EQ(c.Caption(), "Detalhes Cooperado");
      EXPECT_EQ(F_Entidade2_Cooperado, &c);
      SetText(c.dbeFavorecido, "FULANO");
      Click(c.B_Grava);
    });
    const int antes = sessao_.Commits;
    Click(f.bbEditTipoEntidade);
    EXPECT_EQ(sessao_.Commits, antes + 1);
    EXPECT_TRUE(f.cbCooperado->Checked());
    Click(f.B_Sair);
  });
  EXPECT_EQ(F_Entidade2_Cooperado, nullptr);
  EXPECT_EQ(ContaDe("QUELM_COOP.COOPERADO", id), 1);
  EXPECT_EQ(Relacoes(id, ctCooperado), 1);
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{}) << driver.Transcript();
}

}  // namespace
