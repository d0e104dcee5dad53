// The client's accounting page: a category twice, the synthetic account's
// classification, and the analytic account created inside the detail
// form's transaction.
#include <gtest/gtest.h>

#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente_Contabilidade.h"
#include "registry/client/U_Entidade2_Cliente_Paginas.h"
#include "tests/registry/client/cliente_fixture.h"

namespace {

using ui::user::Click;
using ui::user::SetText;

class Contabilidade : public ClienteTest {
 protected:
  void SetUp() override {
    ClienteTest::SetUp();
    Empresa(1);
    Exec("INSERT INTO QUELM_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'QUORVEL')");
    Exec("INSERT INTO QUELM_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (5, 'VENDA', 1)");
    Exec("INSERT INTO QUELM_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA, ATIVA, "
         "CLASSIFICACAO, TIPO_CLASSIFICACAO) VALUES (20, '3', 'RECEITAS DE CLIENTES', 1, 1, '3', 'R'), "
         "(21, '3001', 'CLIENTES SP', 1, 1, '3.001', 'R'), (30, '1', 'ATIVO CIRCULANTE', 1, 1, '1', 'A'), "
         "(31, '1001', 'CAIXA', 1, 1, '1.001', 'A')");
    Exec("INSERT INTO QUELM_FIS.CONTA_CONTABIL_CLIENTE (CODIGO_CONTA_CONTABIL) VALUES (21)");
    Exec("INSERT INTO QUELM_FIS.PARAMETROS (CODIGO_EMPRESA, CRIAR_CONTA_ANALIT_CLIENTE, UTILIZA_CONTAS_ANALITICAS, "
         "TIPO_CLASSIFICACAO_CLIENTE) VALUES (1, 1, 1, 'R')");
  }
  void TearDown() override {
    registry::cliente::EditaContaCategoria() = nullptr;
    ClienteTest::TearDown();
  }
};

// The editor's save of a category row: a second row of one category is
// refused by the table's key and told as a duplicate; nothing is written.
TEST_F(Contabilidade, ASecondRowOfOneCategoryIsToldAsADuplicate) {
  const int id = NovoCliente();
  int gravadas = 0;
  registry::cliente::EditaContaCategoria() = [&](registry::cliente::TOperacaoEditor, db::TQuery& q) {
    q.Append();
    q.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->SetAsFloat(5);
    q.FieldByName("NUMERO_CONTA")->SetAsString("3001");
    q.Post();
    try {
      registry::cliente::GravaJa(q);
      ++gravadas;
    } catch (const rtl::EAbort&) {
      q.CancelUpdates();
    }
  };
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    f.PageControl1->SelectByUser(f.TbsContabilidade);
    Click(C<ui::TControl>(f, "SpeedButton23"));
    Click(C<ui::TControl>(f, "SpeedButton23"));
    Sai(f);
  });
  EXPECT_EQ(gravadas, 1);
  EXPECT_EQ(Linhas("SELECT COUNT(*) FROM QUELM_VEN.CONTA_CATEGORIA WHERE CODIGO_CONTA_CONTABIL = 21"), 1);
  std::vector<std::string> mensagens;
  for (const std::string& m : driver.Messages())
    if (m.find("Deseja gravar") == std::string::npos) mensagens.push_back(m);
  EXPECT_EQ(mensagens, std::vector<std::string>{"Esta Categoria de Entrada já está cadastrada."});
}

// A synthetic account of another classification is refused with both
// names; one of the parameters' classification is described.
TEST_F(Contabilidade, ASyntheticAccountOfAnotherClassificationIsRefused) {
  const int id = NovoCliente();
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    f.PageControl1->SelectByUser(f.TbsContabilidade);
    ASSERT_TRUE(C<ui::TControl>(f, "Pnl_ContaAnaliticaAutomatica")->Visible());
    auto* sintetica = C<ui::TEdit>(f, "Edt_ContaSintetica");
    SetText(sintetica, "1");
    ui::user::Focus(C<ui::TWinControl>(f, "DBEdit2"));
    EXPECT_EQ(C<ui::TLabel>(f, "Lbl_ContaAnalitica")->Caption(), "");
    SetText(sintetica, "3");
    ui::user::Focus(C<ui::TWinControl>(f, "DBEdit2"));
    EXPECT_EQ(C<ui::TLabel>(f, "Lbl_ContaAnalitica")->Caption(), "RECEITAS DE CLIENTES");
    Sai(f);
  });
  EXPECT_EQ(driver.Messages().at(0),
            "Atenção! O Tipo da Conta Sintética Informada \"Ativo\" não é o mesmo tipo de conta parametrizado em "
            "Parâmetros Contábil, Aba Contas Contábeis/Conta Analítica Automática/Cliente \"Receitas\".");
}

// The analytic account and its link are written inside the detail form's
// transaction, with no commit of their own: a refused commit of the detail
// form leaves neither.
TEST_F(Contabilidade, TheAnalyticAccountFollowsTheDetailFormsTransaction) {
  const int id = NovoCliente();
  const int commits = sessao_.Commits;
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    f.PageControl1->SelectByUser(f.TbsContabilidade);
    SetText(C<ui::TEdit>(f, "Edt_ContaSintetica"), "3");
    driver.Answer(ui::mrYes);  // "Deseja incluir Conta Contábil Automaticamente?"
    Click(C<ui::TControl>(f, "SpB_ConfirmaContaAnalitica"));
    EXPECT_EQ(f.Conjunto("Q_ParametroConta")->RecordCount(), 1);
    EXPECT_EQ(Valor("SELECT quelm_fis.pkg_parametro_cliente__existe_conta_contabil_cliente(1, " + std::to_string(id) + ")"), "S");
    EXPECT_FALSE(C<ui::TControl>(f, "SpB_ConfirmaContaAnalitica")->Enabled());
    EXPECT_EQ(F(f, "CONTA")->AsString(), "3002");
    Sai(f);
  });
  EXPECT_EQ(sessao_.Commits, commits);
  EXPECT_EQ(Linhas("SELECT COUNT(*) FROM QUELM_FIS.PARAMETRO_CLIENTE WHERE CODIGO_CLIENTE = :C",
                   {{"C", db::TFieldType::ftFloat, id}}),
            1);
  ASSERT_TRUE(database_.InTransaction());
  database_.Rollback();  // the detail form's commit refused
  EXPECT_EQ(Linhas("SELECT COUNT(*) FROM QUELM_FIS.PARAMETRO_CLIENTE"), 0);
  EXPECT_EQ(Linhas("SELECT COUNT(*) FROM QUELM_FIS.CONTA_CONTABIL"), 4);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
