// The demo data set's entities through the detail form: each opens with the
// layout of its person kind and, unless it is inactive, saves a change.
#include <gtest/gtest.h>

#include "tests/host/dados_demo.h"
#include "tests/registry/detalhe_fixture.h"

namespace {

class DetalheDemo : public DetalheTest {
 protected:
  void SetUp() override {
    DetalheTest::SetUp();
    Exec("DELETE FROM QUELM_FIN.CEP");
    Exec("DELETE FROM QUELM_FIN.CIDADE");
    Exec("DELETE FROM QUELM_FIS.PAIS");
    dados_demo::Carrega(*session_);
  }
};

TEST_F(DetalheDemo, EveryDemoEntityOpensAndSavesItsChange) {
  struct Caso {
    int id;
    int item;  // person kind
    const char* documento;
    bool ativa;
    bool cliente;
    bool fornecedor;
  };
  const Caso casos[] = {{1001, 0, "CNPJ", true, true, false},     {1002, 0, "CNPJ", true, false, true},
                        {1003, 0, "CNPJ", false, false, false},   {1004, 1, "CPF", true, false, false},
                        {1005, 1, "CPF", true, true, false},      {1006, 2, "NºDocumento", true, false, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.id);
    driver.Clear();
    Abre(c.id);
    Mostra([&](TF_Entidade2_Detalhe& f) {
      EXPECT_EQ(f.dbrgFormaJuridica->ItemIndex(), c.item);
      EXPECT_EQ(f.Label13->Caption(), c.documento);
      EXPECT_EQ(f.cbCliente->Checked(), c.cliente);
      EXPECT_EQ(f.cbFornecedor->Checked(), c.fornecedor);
      EXPECT_EQ(f.PnlEntidadeBloqueada->Visible(), !c.ativa);
      if (c.ativa) {
        ui::user::SetText(f.dbeObservacoes, "REVISADO");
        ui::user::Click(f.B_Grava);
      } else {
        ui::user::Click(f.B_Sair);
      }
    });
    EXPECT_EQ(Mensagens(), std::vector<std::string>{}) << driver.Transcript();
    EXPECT_EQ(Coluna(c.id, "OBSERVACAO").AsString(), c.ativa ? "REVISADO" : "");
  }
  // The supplier's row took the entity's data again.
  EXPECT_EQ(Exec("SELECT RAZAO_SOCIAL FROM QUELM_MAT.FORNECEDOR WHERE ID_ENTIDADE = 1002").rows.at(0).at(0).AsString(),
            "DISTRIBUIDORA DE CARNES SERRANA LTDA");
}

}  // namespace
