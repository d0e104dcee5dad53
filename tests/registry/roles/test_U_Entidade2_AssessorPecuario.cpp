// The livestock advisor form: the row is inserted as the form shows (and
// takes a sequence number even when the user leaves without saving), and
// the commission lookups by hand.
#include <gtest/gtest.h>

#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "registry/roles/U_Entidade2_AssessorPecuario.h"
#include "tests/registry/roles/papel_fixture.h"

namespace {

using ui::user::Click;
using ui::user::Focus;
using ui::user::SetText;

class Assessor : public PapelTest {
 protected:
  void SetUp() override {
    PapelTest::SetUp();
    Configura();
  }
  double Sequencia() { return Exec("SELECT NEXTVAL('QUELM_PEC.SQ_ASSESSOR_PECUARIO')").rows.at(0).at(0).AsFloat(); }
};

// Active or not, the form opens on a new row: leaving asks, No writes
// nothing, and the number taken stays used.
TEST_F(Assessor, TheRowIsInsertedAtShowAndNoWritesNothing) {
  for (int ativa : {1, 0}) {
    SCOPED_TRACE(ativa);
    driver.Clear();
    const int id = NovaEntidade(TEntidadeTeste().Ativa(ativa).Documento(ativa ? kCnpjValido : kCnpjValido2));
    Abre(id);
    const double antes = Sequencia();
    std::unique_ptr<TF_Entidade2_AssessorPecuario> f(ui::Create<TF_Entidade2_AssessorPecuario>(ui::Application));
    driver.OnModal<TF_Entidade2_AssessorPecuario>([&](TF_Entidade2_AssessorPecuario& a) {
      EXPECT_EQ(a.Q_AssessorPecuario->State(), db::dsInsert);
      EXPECT_FALSE(a.B_Grava->Enabled());
      EXPECT_TRUE(a.B_Sair->Enabled());
      EXPECT_EQ(a.DBEdit1->ReadOnly(), ativa == 0);
      EXPECT_EQ(a.sbPesquisaComissao->Enabled(), ativa == 1);
      Click(a.B_Sair);
    });
    driver.Answer(ui::mrNo);
    f->ShowModal();
    f.reset();
    EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Deseja gravar os dados?"}) << driver.Transcript();
    EXPECT_EQ(ContaDe("QUELM_PEC.ASSESSOR_PECUARIO", id), 0);
    EXPECT_EQ(ContaDe("QUELM_VEN.RELACIONAMENTO_ENTIDADE", id), 0);
    EXPECT_EQ(Sequencia(), antes + 2);
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A commission type typed by hand: a known one shows its description, an
// unknown one none; the id is saved either way.
TEST_F(Assessor, ATypedCommissionTypeIsSavedWithOrWithoutDescription) {
  Exec("INSERT INTO QUELM_PEC.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO) VALUES (3, 'POR CABECA')");
  Exec("INSERT INTO QUELM_FIN.TIPO_FECHAMENTO_COMISSAO (ID_TIPO_FECHAMENTO_COMISSAO, DESCRICAO) VALUES (2, 'MENSAL')");
  struct Caso {
    const char* tipo;
    const char* descricao;
  };
  for (const Caso& caso : {Caso{"3", "POR CABECA"}, Caso{"77", ""}}) {
    SCOPED_TRACE(caso.tipo);
    const int id = NovaEntidade(TEntidadeTeste().Documento(kCnpjValido2));
    Abre(id);
    MostraPapel<TF_Entidade2_AssessorPecuario>([&](TF_Entidade2_AssessorPecuario& a) {
      SetText(a.DBEdit1, caso.tipo);
      Focus(a.DBEdit2);
      EXPECT_EQ(a.Q_AssessorPecuario->FieldByName("DESCRICAO_TIPO_COMISSAO")->AsString(), caso.descricao);
      SetText(a.DBEdit2, "2");
      Focus(a.DBEdit1);
      EXPECT_EQ(a.Q_AssessorPecuario->FieldByName("DESCRICAO_TIPO_FECHAMENTO")->AsString(), "MENSAL");
      Click(a.B_Grava);
    });
    db::ResultSet rs = Exec("SELECT ID_TIPO_COMISSAO, ID_TIPO_FECHAMENTO_COMISSAO FROM QUELM_PEC.ASSESSOR_PECUARIO "
                            "WHERE ID_ENTIDADE = :ID",
                            {{"ID", db::TFieldType::ftFloat, id}});
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rtl::VarToStr(rs.rows[0][0]), caso.tipo);
    EXPECT_EQ(rtl::VarToStr(rs.rows[0][1]), "2");
    EXPECT_EQ(Relacoes(id, ctAssessor), 1);
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
