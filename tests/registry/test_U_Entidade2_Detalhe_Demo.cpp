// The demo data set's entities through the detail form: each opens with the
// layout of its person kind and, unless it is inactive, saves a change; the
// one whose name came with its accents apart is found by the name as typed.
#include <gtest/gtest.h>

#include "registry/U_Entidade2.h"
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

// Entity 1901's name was stored with its accents apart from their letters;
// the registry list finds it by the name as typed.
TEST_F(DetalheDemo, TheNameStoredWithItsAccentsApartIsFoundAsTyped) {
  std::unique_ptr<TF_Entidade2> lista(ui::Create<TF_Entidade2>(ui::Application));
  F_Entidade2 = lista.get();
  lista->Show();
  const std::pair<const char*, const char*> casos[] = {{"Contendo", "JOSÉ"}, {"Iniciado", "josé da"},
                                                       {"Contendo", "CONCEIÇÃO"}};
  for (const auto& [operador, valor] : casos) {
    SCOPED_TRACE(std::string(operador) + " " + valor);
    ui::user::Select(lista->ComboBox1, "nome");
    ui::user::Select(lista->ComboBox2, operador);
    ui::user::SetText(lista->Word_Search, valor);
    ui::user::Click(lista->B_Pesquisa);
    std::vector<int> ids;
    db::TQuery* q = lista->qryEntidades;
    for (q->First(); !q->Eof(); q->Next()) ids.push_back(static_cast<int>(q->FieldByName("ID_ENTIDADE")->AsInteger()));
    EXPECT_EQ(ids, std::vector<int>{1901});
  }
  lista.reset();
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
