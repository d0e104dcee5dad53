// Price-table types: the defaults of a new type, the grid's "Sim"/"Não"
// after a save, and the two columns no control changes.
#include <gtest/gtest.h>

#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "registry/registers/U_Tipo_Tabela.h"
#include "registry/registers/U_Tipo_Tabela_Detalhe.h"
#include "tests/registry/registry_fixture.h"

namespace {

using ui::user::Click;
using ui::user::SetText;

class TipoTabela : public RegistroTest {
 protected:
  db::ResultSet Linha(int id) {
    return Exec("SELECT NECESSITA_APROVACAO, NECESSITA_PERMISSAO, TABELA_CUSTO, PERMITIR_ALTERAR_PRECO, TABELA_VENDA, "
                "CAMPANHA_VENDA, ID_TIPO_ALCADA, DESCRICAO FROM QUELM_VEN.TIPO_TABELA WHERE ID_TIPO_TABELA = :ID",
                {{"ID", db::TFieldType::ftFloat, id}});
  }
};

TEST_F(TipoTabela, ANewTypeIsASalesTableWhosePriceMayChange) {
  std::unique_ptr<TF_Tipo_Tabela> f(ui::Create<TF_Tipo_Tabela>(ui::Application));
  int id = 0;
  driver.OnModal<TF_Tipo_Tabela>([&](TF_Tipo_Tabela& l) {
    driver.OnModal<TF_Tipo_Tabela_Detalhe>([&](TF_Tipo_Tabela_Detalhe& e) {
      EXPECT_EQ(e.Caption(), "Detalhes Tipo Tabela");
      EXPECT_FALSE(e.DBCheckBox1->Checked());
      EXPECT_TRUE(e.ckbTabelaVenda->Checked());
      SetText(e.DBEdit1, "TABELA NOVA");
      Click(e.B_Grava);
    });
    Click(l.B_Novo);
    id = static_cast<int>(l.Q_Tipo_Tabela->FieldByName("ID_TIPO_TABELA")->AsInteger());
    EXPECT_EQ(l.Q_Tipo_Tabela->FieldByName("VENDA")->AsString(), "Sim");
    EXPECT_EQ(l.Q_Tipo_Tabela->FieldByName("CUSTO")->AsString(), "Não");
    Click(l.B_Sair);
  });
  f->ShowModal();
  const db::ResultSet rs = Linha(id);
  ASSERT_EQ(rs.rows.size(), 1u) << driver.Transcript();
  std::vector<int> flags;
  for (int i = 0; i < 6; ++i) flags.push_back(static_cast<int>(rs.rows[0][i].AsInteger()));
  EXPECT_EQ(flags, (std::vector<int>{0, 0, 0, 1, 1, 0}));
  EXPECT_TRUE(rs.rows[0][6].IsNull());
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A changed flag shows at once; the permission flag and the approval level
// keep what is stored.
TEST_F(TipoTabela, AChangedFlagShowsWithoutAReopenAndTheHiddenColumnsStay) {
  Exec("INSERT INTO QUELM_GER.TIPO_ALCADA (ID_TIPO_ALCADA, DESCRICAO) VALUES (7, 'DIRETORIA')");
  Exec("INSERT INTO QUELM_VEN.TIPO_TABELA (ID_TIPO_TABELA, DESCRICAO, NECESSITA_APROVACAO, NECESSITA_PERMISSAO, "
       "ID_TIPO_ALCADA, PERMITIR_ALTERAR_PRECO, TABELA_CUSTO, TABELA_VENDA, CAMPANHA_VENDA) "
       "VALUES (900, 'ANTIGA', 0, 1, 7, 1, 0, 1, 0)");
  std::unique_ptr<TF_Tipo_Tabela> f(ui::Create<TF_Tipo_Tabela>(ui::Application));
  driver.OnModal<TF_Tipo_Tabela>([&](TF_Tipo_Tabela& l) {
    ASSERT_TRUE(l.Q_Tipo_Tabela->Locate("ID_TIPO_TABELA", 900));
    EXPECT_EQ(l.Q_Tipo_Tabela->FieldByName("CONFIRMAR")->AsString(), "Não");
    EXPECT_EQ(l.Q_Tipo_Tabela->FieldByName("DESCRICAO_TIPO_ALCADA")->AsString(), "DIRETORIA");
    driver.OnModal<TF_Tipo_Tabela_Detalhe>([&](TF_Tipo_Tabela_Detalhe& e) {
      Click(e.DBCheckBox1);
      Click(e.chk_tabelaCusto);
      Click(e.B_Grava);
    });
    Click(l.B_Altera);
    EXPECT_EQ(l.Q_Tipo_Tabela->FieldByName("CONFIRMAR")->AsString(), "Sim");
    EXPECT_EQ(l.Q_Tipo_Tabela->FieldByName("CUSTO")->AsString(), "Sim");
    Click(l.B_Sair);
  });
  f->ShowModal();
  const db::ResultSet rs = Linha(900);
  EXPECT_EQ(rs.rows.at(0).at(0).AsInteger(), 1) << driver.Transcript();
  EXPECT_EQ(rs.rows[0][1].AsInteger(), 1);
  EXPECT_EQ(rs.rows[0][2].AsInteger(), 1);
  EXPECT_EQ(rs.rows[0][6].AsInteger(), 7);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
