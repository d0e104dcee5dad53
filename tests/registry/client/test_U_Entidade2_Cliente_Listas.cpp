// The client's preference lists: the default price table, the activity
// codes and the final-consumer flag they give, what was typed before a code
// is added, and no commit of the lists' own.
#include <gtest/gtest.h>

#include "framework/C_PesquisaGlobal5.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "registry/client/U_Entidade2_Cliente_Listas.h"
#include "tests/registry/client/cliente_fixture.h"

namespace {

using ui::user::Click;
using ui::user::SetText;

class Listas : public ClienteTest {
 protected:
  void SetUp() override {
    ClienteTest::SetUp();
    Empresa(1);
    Exec("INSERT INTO QUELM_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, CODIGO_EMPRESA, "
         "CANCELADO) VALUES (101, 10, 'VAREJO', 1, 0), (102, 20, 'ATACADO', 1, 0), (701, 10, 'VAREJO AGRO', 7, 0)");
    Exec("INSERT INTO QUELM_VEN.CNAE (ID_CNAE, CODIGO_CNAE, DESCRICAO, REVENDA) VALUES "
         "(1, '4634-6/01', 'ATACADO DE CARNES', 1), (2, '5611-2/01', 'RESTAURANTES', 0), (3, '4722-9/01', 'ACOUGUES', 1)");
  }
  // Picks the row of the search list whose column `coluna` is `valor`.
  void Escolhe(const char* coluna, const rtl::Variant& valor) {
    driver.OnModal<TF_PesquisaGlobal5>([=](TF_PesquisaGlobal5& p) {
      ASSERT_TRUE(p.Query->Locate(coluna, valor)) << rtl::VarToStr(valor);
      Click(p.B_OK);
    });
  }
  static void Sub(TF_Entidade2_Cliente& f, const char* nome) {
    f.PageControl1->SelectByUser(f.tsPreferencias);
    C<ui::TPageControl>(f, "PgCtrl_Preferencias")->SelectByUser(C<ui::TTabSheet>(f, nome));
  }
  std::string Tabelas(int cliente) {
    std::string s;
    for (const auto& r : Exec("SELECT SEQUENCIAL_TABELA_PRECO, PADRAO FROM QUELM_FIN.CLIENTE_TABELA_PRECO WHERE "
                              "CODIGO_CLIENTE = :C ORDER BY SEQUENCIAL_TABELA_PRECO",
                              {{"C", db::TFieldType::ftFloat, cliente}})
                             .rows)
      s += rtl::VarToStr(r[0]) + ":" + rtl::VarToStr(r[1]) + " ";
    return s;
  }
};

// The first table linked is the default, the next is not; a second default
// is refused, and moving the default in two steps is accepted. A table
// number of two companies links the table the user picked.
TEST_F(Listas, OnePriceTableIsTheDefault) {
  const int id = NovoCliente();
  const int commits = sessao_.Commits;
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    Sub(f, "tsTabelaPreco");
    Escolhe("Sequencial Tabela", 101);
    Click(C<ui::TControl>(f, "btnAdicionaTabelaPreco"));
    Escolhe("Sequencial Tabela", 701);
    Click(C<ui::TControl>(f, "btnAdicionaTabelaPreco"));
    EXPECT_EQ(Tabelas(id), "101:1 701:0 ");
    db::TQuery* q = f.Conjunto("Q_TabelaPreco");
    ASSERT_TRUE(q->Locate("SEQUENCIAL_TABELA_PRECO", 701));
    q->Edit();
    q->FieldByName("PADRAO")->SetAsFloat(1);
    EXPECT_THROW(q->Post(), rtl::EAbort);
    q->Cancel();
    ASSERT_TRUE(q->Locate("SEQUENCIAL_TABELA_PRECO", 101));
    q->Edit();
    q->FieldByName("PADRAO")->SetAsFloat(0);
    q->Post();
    ASSERT_TRUE(q->Locate("SEQUENCIAL_TABELA_PRECO", 701));
    q->Edit();
    q->FieldByName("PADRAO")->SetAsFloat(1);
    q->Post();
    Sai(f);
  });
  EXPECT_EQ(Tabelas(id), "101:0 701:1 ");
  EXPECT_EQ(driver.Messages().at(0), "Atenção! Marque somente uma tabela de preço como padrão!");
  EXPECT_EQ(sessao_.Commits, commits);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// Reseller codes only: not a final consumer; a non-reseller code alone: a
// final consumer; deleting the last code: not one. The contact typed before
// adding a code is saved first and still on the form.
TEST_F(Listas, TheActivityCodesGiveTheFinalConsumerFlag) {
  Configura({{"ATUALIZA_CONSUMIDOR_FINAL", 1}});
  Exec("UPDATE QUELM.CONFIG_QUELM SET TOTAL_ITENS_NOTA = 10, CALCULO_FATURAMENTO = 'METODO_A'");
  const int id = NovoCliente(", CONSUMIDOR_FINAL", ", 1");
  auto consumidor = [&] { return Valor("SELECT CONSUMIDOR_FINAL FROM QUELM_FIN.CLIENTE"); };
  const int commits = sessao_.Commits;
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    EXPECT_FALSE(C<ui::TControl>(f, "DBCheckBox10")->Enabled());
    f.PageControl1->SelectByUser(f.tsDadosPessoais);
    SetText(f.dbeContato, "JOAO DA SILVA");
    Sub(f, "tsCNAE");
    Escolhe("Código", "4634-6/01");
    Click(C<ui::TControl>(f, "B_AddCNAE"));
    EXPECT_EQ(consumidor(), "0");
    EXPECT_EQ(F(f, "CONTATO")->AsString(), "JOAO DA SILVA");
    EXPECT_EQ(Valor("SELECT CONTATO FROM QUELM_FIN.CLIENTE"), "JOAO DA SILVA");
    EXPECT_TRUE(f.Editando());
    Escolhe("Código", "4722-9/01");
    Click(C<ui::TControl>(f, "B_AddCNAE"));
    EXPECT_EQ(consumidor(), "0");
    // Down to the non-reseller code alone.
    for (const char* codigo : {"4634-6/01", "4722-9/01"}) {
      ASSERT_TRUE(f.Conjunto("Q_CNAECliente")->Locate("CODIGO_CNAE", codigo));
      driver.Answer(ui::mrYes);
      Click(C<ui::TControl>(f, "B_ExcluiCNAE"));
      if (std::string(codigo) == "4634-6/01") {
        Escolhe("Código", "5611-2/01");
        Click(C<ui::TControl>(f, "B_AddCNAE"));
      }
    }
    EXPECT_EQ(consumidor(), "1");
    EXPECT_EQ(f.Conjunto("Q_CNAECliente")->RecordCount(), 1);
    driver.Answer(ui::mrYes);
    Click(C<ui::TControl>(f, "B_ExcluiCNAE"));
    EXPECT_EQ(consumidor(), "0");
    Sai(f);
  });
  EXPECT_EQ(sessao_.Commits, commits);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A failed save of the client row stops the add: no code is linked.
TEST_F(Listas, AFailedSaveStopsTheCodeAdd) {
  const int id = NovoCliente();
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    F(f, "COBRAR_FRETE_VENDA")->SetValue(1);
    F(f, "CODIGO_MODALIDADE_FRETE")->SetValue(1);  // refused by the checks
    Sub(f, "tsCNAE");
    Escolhe("Código", "5611-2/01");
    Click(C<ui::TControl>(f, "B_AddCNAE"));
    EXPECT_TRUE(f.Conjunto("Q_CNAECliente")->IsEmpty());
    Sai(f);
  });
  EXPECT_EQ(Linhas("SELECT COUNT(*) FROM QUELM_VEN.CNAE_CLIENTE"), 0);
  EXPECT_EQ(driver.Messages().at(0), "Atenção! Só é permitido cobrar frete para as modalidades 0 e 3.");
}

}  // namespace
