// Units of measure: codes in upper case, one unit per CT-e unit, unknown
// CT-e units cleared.
#include <gtest/gtest.h>

#include "platform/ui/dbctrls.h"
#include "registry/registers/U_Unidade_Medida.h"
#include "registry/registers/U_Unidade_Medida_Detalhe.h"
#include "tests/registry/registry_fixture.h"

namespace {

using ui::user::Click;
using ui::user::SetText;

class UnidadeMedida : public RegistroTest {
 protected:
  // A new unit typed into the editor and saved; gives the stored rows' codes.
  void Nova(const std::string& codigo, const std::string& cte) {
    std::unique_ptr<TF_Unidade_Medida> f(ui::Create<TF_Unidade_Medida>(ui::Application));
    driver.OnModal<TF_Unidade_Medida>([&](TF_Unidade_Medida& l) {
      driver.OnModal<TF_Unidade_Medida_Detalhe>([&](TF_Unidade_Medida_Detalhe& e) {
        EXPECT_EQ(e.Caption(), "Detalhe de Unidade de Medida");
        EXPECT_EQ(l.Query1->FieldByName("FATOR")->AsString(), "D");
        SetText(e.DBEdit2, codigo);
        SetText(e.DBEdit3, "UNIDADE " + codigo);
        ui::user::Focus(e.DBUnidMedCte);
        SetText(e.DBUnidMedCte, cte);
        ui::user::Focus(e.DBEdit3);
        Click(e.B_Grava);
        if (!e.ModalDone()) {
          driver.Answer(ui::mrNo);  // "Dados alterados. Deseja gravar o registro?"
          Click(e.B_Sair);
        }
      });
      Click(l.B_Novo);
      Click(l.B_Sair);
    });
    f->ShowModal();
  }
  std::vector<std::string> Unidades() {
    std::vector<std::string> out;
    for (const auto& r : Exec("SELECT CODIGO_UNIDADE_MEDIDA, COALESCE(UNIDADE_MEDIDA_CTE, '-') FROM "
                              "QUELM_MAT.UNIDADE_MEDIDA ORDER BY 1")
                             .rows)
      out.push_back(r[0].AsString() + ":" + r[1].AsString());
    return out;
  }
};

TEST_F(UnidadeMedida, ACodeIsStoredInUpperCaseWithItsCteUnit) {
  Nova("kg", "01");
  EXPECT_EQ(Unidades(), std::vector<std::string>{"KG:01"}) << driver.Transcript();
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(UnidadeMedida, ASecondUnitOnOneCteUnitIsRefusedAndNothingIsWritten) {
  Exec("INSERT INTO QUELM_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO, FATOR, UNIDADE_MEDIDA_CTE) "
       "VALUES ('KG', 'QUILOGRAMA', 'D', '01')");
  Nova("kilo", "01");
  EXPECT_EQ(Unidades(), std::vector<std::string>{"KG:01"});
  EXPECT_EQ(driver.Messages(),
            (std::vector<std::string>{"Operação Não Permitida! A Unidade de Medida \"KG-QUILOGRAMA\" já está vinculada a "
                                      "esta Unidade de Medida CTe.\r\nSomente é permitido vincular a Unidade de Medida "
                                      "de CTe a apenas uma Unidade de Medida!",
                                      "Dados alterados. Deseja gravar o registro?"}))
      << driver.Transcript();
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(UnidadeMedida, AnUnknownCteUnitIsClearedWithAWarning) {
  Nova("cx", "77");
  EXPECT_EQ(Unidades(), std::vector<std::string>{"CX:-"}) << driver.Transcript();
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"ATENÇÃO! Unidade Medida não localizada, por favor verifique!"});
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
