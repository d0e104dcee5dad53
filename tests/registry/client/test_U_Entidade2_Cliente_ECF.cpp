// The point-of-sale export: an integrated client keeps it; unticking an
// unintegrated client's cancels its active requests and locks the discount.
#include <gtest/gtest.h>

#include "platform/ui/cxedit.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "tests/registry/client/cliente_fixture.h"

namespace {

using ui::user::Click;

// Checks how the export box and the discount field react to the requests already recorded for a
// client. Exportado seeds the export records, the tests add request rows that refer to them by
// number, and Pedidos reads the requests back once the form has run. Everything is seeded before
// MostraCliente, so the form opens on the finished data.
class ECF : public ClienteTest {
 protected:
  // Both export records carry the client's number as CHAVE, but record 1 is for the CLIENTE table
  // and record 2 for PRODUTO. Record 2 stands for a product that happens to have the same number,
  // which a search by CHAVE alone would confuse with the client. The id is returned so that the
  // call can wrap NovoCliente.
  int Exportado(int id) {
    Exec("INSERT INTO QUELM_PDV.PARAMETRO_EMPRESA (CODIGO_EMPRESA) VALUES (1)");
    Exec("INSERT INTO QUELM_PDV.TABELA_BASE (ID_TABELA_BASE, TABLE_OWNER_BREMOULT, TABLE_NAME_BREMOULT) VALUES "
         "(1, 'QUELM_FIN', 'CLIENTE'), (2, 'QUELM_MAT', 'PRODUTO')");
    Exec("INSERT INTO QUELM_PDV.TABELA_EXPORTAR (ID_TABELA_EXPORTAR, ID_TABELA_BASE, CHAVE) VALUES (1, 1, :C), "
         "(2, 2, :C)",
         {{"C", db::TFieldType::ftFloat, id}});
    return id;
  }
  // Each request becomes "id:cancelled:user " in id order. A null user gives empty text, so an
  // active request 1 reads "1:False: ". LOWER keeps the comparison independent of the user name's
  // case.
  std::string Pedidos() {
    std::string s;
    for (const auto& r : Exec("SELECT ID_TABELA_EXPORTAR_PONTO_VENDA, DATA_CANCELAMENTO IS NOT NULL, "
                              "LOWER(USUARIO_CANCELAMENTO) FROM QUELM_PDV.TABELA_EXPORTAR_PONTO_VENDA ORDER BY 1")
                             .rows)
      s += rtl::VarToStr(r[0]) + ":" + rtl::VarToStr(r[1]) + ":" + rtl::VarToStr(r[2]) + " ";
    return s;
  }
};

TEST_F(ECF, AnIntegratedClientKeepsTheExport) {
  const int id = Exportado(NovoCliente(", EXPORTAR_MODULO_PDV, DESCONTO_VENDA_ECF", ", 1, 5"));
  // Both requests belong to the client's record. The one with 'I' is enough to refuse the
  // unticking, although the other has 'P'.
  Exec("INSERT INTO QUELM_PDV.TABELA_EXPORTAR_PONTO_VENDA (ID_TABELA_EXPORTAR_PONTO_VENDA, ID_TABELA_EXPORTAR, "
       "SITUACAO_INTEGRACAO) VALUES (1, 1, 'I'), (2, 1, 'P')");
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    ASSERT_TRUE(f.tabECF->TabVisible());
    f.PageControl1->SelectByUser(f.tabECF);
    auto* caixa = C<ui::TcxDBCheckBox>(f, "cbExportarParaModuloPDV");
    EXPECT_TRUE(caixa->Checked());
    EXPECT_FALSE(C<ui::TDBEdit>(f, "edtDescontoVendaECF")->ReadOnly());
    Click(caixa);
    // The click is undone in the box as well as in the field.
    EXPECT_TRUE(caixa->Checked());
    EXPECT_EQ(F(f, "EXPORTAR_MODULO_PDV")->AsInteger(), 1);
    Sai(f);
  });
  EXPECT_EQ(Pedidos(), "1:False: 2:False: ");
  EXPECT_EQ(driver.Messages().at(0), "Este cliente já foi integrado no módulo PDV e esta opção não poderá ser alterada!");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(ECF, UntickingAnUnintegratedClientCancelsItsActiveRequests) {
  const int id = Exportado(NovoCliente(", EXPORTAR_MODULO_PDV, DESCONTO_VENDA_ECF", ", 1, 5"));
  // Requests 1 and 2 are active, one with 'P' and one with no state. Request 3 was already
  // cancelled by OUTRO, and request 4 hangs from the product's record.
  Exec("INSERT INTO QUELM_PDV.TABELA_EXPORTAR_PONTO_VENDA (ID_TABELA_EXPORTAR_PONTO_VENDA, ID_TABELA_EXPORTAR, "
       "SITUACAO_INTEGRACAO, DATA_CANCELAMENTO, USUARIO_CANCELAMENTO) VALUES (1, 1, 'P', NULL, NULL), "
       "(2, 1, NULL, NULL, NULL), (3, 1, 'P', TIMESTAMP '2025-01-01 00:00:00', 'OUTRO'), (4, 2, 'P', NULL, NULL)");
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    f.PageControl1->SelectByUser(f.tabECF);
    auto* caixa = C<ui::TcxDBCheckBox>(f, "cbExportarParaModuloPDV");
    Click(caixa);
    EXPECT_FALSE(caixa->Checked());
    // The discount falls from 5 to 0 as soon as the box is unticked, before the save.
    EXPECT_EQ(F(f, "DESCONTO_VENDA_ECF")->AsFloat(), 0);
    EXPECT_TRUE(C<ui::TDBEdit>(f, "edtDescontoVendaECF")->ReadOnly());
    Click(f.B_Grava);
  });
  // Request 3 keeps its first user, so it was not cancelled again, and request 4 stays active
  // despite the shared number.
  EXPECT_EQ(Pedidos(), "1:True:quelm 2:True:quelm 3:True:outro 4:False: ");
  EXPECT_EQ(Valor("SELECT EXPORTAR_MODULO_PDV || '/' || DESCONTO_VENDA_ECF FROM QUELM_FIN.CLIENTE"), "0/0");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A new client starts with the discount locked.
TEST_F(ECF, ANewClientStartsWithTheDiscountLocked) {
  Exec("INSERT INTO QUELM_PDV.PARAMETRO_EMPRESA (CODIGO_EMPRESA) VALUES (1)");
  // Only the entity is created, without NovoCliente, so the form opens on a client still to be
  // entered.
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    EXPECT_TRUE(C<ui::TDBEdit>(f, "edtDescontoVendaECF")->ReadOnly());
    Sai(f);
  });
}

}  // namespace
