// Dependants, supplier information and families/groups of a client: the
// dependants page only where the installation keeps them, a birth date
// stored without its time, a restricted information type's values, the
// supplier list after its last information goes, and the family/group
// editor on the (hidden) page.
#include <gtest/gtest.h>

#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "registry/client/U_Entidade2_Cliente_Dependente.h"
#include "registry/client/U_Entidade2_Cliente_Dependentes.h"
#include "registry/client/U_Entidade2_Cliente_FamiliaGrupo.h"
#include "registry/client/U_Entidade2_Cliente_Grupo.h"
#include "registry/client/U_Entidade2_Cliente_Informacoes.h"
#include "tests/registry/client/cliente_paginas_fixture.h"

namespace {

using ui::user::Click;
using ui::user::SetText;

// Drives the client form through scripted modal editors, then checks both what the form shows and
// what reaches the tables. A handler given to driver.OnModal has to be in place before the click
// that opens the editor, because the typing, saving and leaving happen inside it. Settings and
// lookup rows are likewise written before MostraCliente opens the form. The stored rows are read
// only after ConfirmaAlteracoes(false) has run on form_.
class Dependentes : public ClientePaginasTest {
 protected:
  void SetUp() override {
    ClientePaginasTest::SetUp();
    cliente_ = NovoCliente();
  }
  // The UPDATE has no WHERE, so every settings row takes both values. A test passes 0 for the
  // setting it does not exercise.
  void Controla(int dependente, int fornecedor) {
    Exec("UPDATE QUELM.CONFIG_QUELM SET CONTROLA_DEPENDENTE = " + std::to_string(dependente) +
         ", CLIENTE_FORNECEDOR = " + std::to_string(fornecedor));
  }
  int cliente_ = 0;
};

TEST_F(Dependentes, ThePageFollowsTheSettingAndABirthDateLosesItsTime) {
  // Both rounds use the same client, and only the round with 1 adds a dependant, so the query at
  // the end finds a single row.
  for (int controla : {0, 1}) {
    SCOPED_TRACE(controla);
    Controla(controla, 0);
    MostraCliente(cliente_, [&](TF_Entidade2_Cliente& f) {
      EXPECT_EQ(f.TsDependentes->TabVisible(), controla == 1);
      EXPECT_EQ(f.Conjunto("Q_Dependentes")->Active(), controla == 1);
      // With the setting at 0 the tab is hidden and its query closed, so the round ends before an
      // editor handler is registered.
      if (controla == 0) return;
      ui::user::SelectPage(f.TsDependentes);
      driver.OnModal<TF_Entidade2_Cliente_Dependente>([&](TF_Entidade2_Cliente_Dependente& e) {
        SetText(e.DBEdit1, "PEDRO");
        // The fraction is part of a day: 0.75 is 18:00 on 5 April 2010. The stored row is expected
        // at 00:00, so the time has to be dropped on the way to the table.
        e.MainTable->FieldByName("DATA_NASCIMENTO")->SetAsDateTime(rtl::EncodeDate(2010, 4, 5) + 0.75);
        Click(e.B_Grava);
      });
      Click(Pagina<TPaginaDependentes>(f, "PaginaDependentes").b_adiciona_dependente);
    });
    // Has to come before the reset, since the call goes through form_.
    form_->ConfirmaAlteracoes(false);
    form_.reset();
  }
  // M10 is SEXO M, GRAU_PARENTESCO 1 and INATIVO 0. The test sets none of the three, so they are
  // the values a new dependant gets by itself.
  EXPECT_EQ(Valor("SELECT NOME || ' ' || TO_CHAR(DATA_NASCIMENTO, 'YYYY-MM-DD HH24:MI') || ' ' || SEXO || "
                  "GRAU_PARENTESCO || INATIVO FROM QUELM_FIN.DEPENDENTES"),
            "PEDRO 2010-04-05 00:00 M10");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(Dependentes, ARestrictedTypeTakesItsValuesAndASupplierGoesWithItsLastInformation) {
  Controla(0, 1);
  Exec("INSERT INTO QUELM_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (77, 'FRIGO SUL')");
  Exec("INSERT INTO QUELM_FIN.TIPO_INFORMACAO (ID_TIPO_INFORMACAO, DESCRICAO, RESTRICAO_VALOR) VALUES (5, 'PALETE', 1)");
  // With RESTRICAO_VALOR at 1, this row makes PBR the one value type 5 accepts.
  Exec("INSERT INTO QUELM_FIN.TIPO_INFORMACAO_VALOR (ID_TIPO_INFORMACAO, VALOR, DESCRICAO) VALUES (5, 'PBR', 'PBR')");
  MostraCliente(cliente_, [&](TF_Entidade2_Cliente& f) {
    ui::user::SelectPage(f.TsInformacoes);
    auto& p = Pagina<TPaginaInformacoes>(f, "PaginaInformacoes");
    for (const char* valor : {"XYZ", "PBR"}) {
      driver.OnModal<TF_Entidade2_Cliente_Informacao>([&](TF_Entidade2_Cliente_Informacao& e) {
        SetText(e.DBEdit1, "77");
        SetText(e.DBEdit2, "5");
        SetText(e.DBEdit3, valor);
        Click(e.B_Grava);
        // The accepted value, PBR, has already ended the editor here. After XYZ it is still open,
        // so the pending row is cancelled before the exit button is used.
        if (e.ModalDone()) return;
        e.MainTable->Cancel();
        Click(e.B_Sair);
      });
      Click(p.B_Adiciona_Info_Especificas);
    }
    // Only the PBR round left a row, so supplier 77 is listed once.
    EXPECT_EQ(f.Conjunto("Q_Entidade2_Fornecedor")->RecordCount(), 1);
    // The answer is queued first because the click itself raises the question.
    driver.Answer(ui::mrYes);
    Click(p.B_Exclui_Info_Especificas);
    EXPECT_TRUE(f.Conjunto("Q_Entidade2_Fornecedor")->IsEmpty());
  });
  // The boxes are compared in order: the refusal of XYZ, then the delete question. An extra box
  // would fail the test too.
  EXPECT_EQ(Caixas(), (std::vector<std::string>{"Valor inválido para este tipo de informação !",
                                                "Deseja excluir registro?"})) << driver.Transcript();
  form_->ConfirmaAlteracoes(false);
  EXPECT_EQ(Linhas("SELECT COUNT(*) FROM QUELM_FIN.CLIENTE_FORNECEDOR"), 0);
}

// The family/group page is never shown; its list and editor work on the
// form: a link is added, the same one again is refused with the editor
// kept open.
TEST_F(Dependentes, TheFamilyGroupEditorAddsALinkAndRefusesItTwice) {
  Exec("INSERT INTO QUELM_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (3, 'BOVINOS')");
  Exec("INSERT INTO QUELM_MAT.GRUPO (CODIGO_GRUPO, CODIGO_FAMILIA, NOME) VALUES (31, 3, 'CORTES')");
  MostraCliente(cliente_, [&](TF_Entidade2_Cliente& f) {
    EXPECT_FALSE(f.tsFamiliaGrupo->TabVisible());
    auto& p = Pagina<TPaginaFamiliaGrupo>(f, "PaginaFamiliaGrupo");
    for (int vez : {1, 2}) {
      driver.OnModal<TF_Entidade2_Cliente_Grupo>([&](TF_Entidade2_Cliente_Grupo& e) {
        e.qryGrupoCliente->FieldByName("CODIGO_FAMILIA")->SetAsInteger(3);
        e.qryGrupoCliente->FieldByName("CODIGO_GRUPO")->SetAsInteger(31);
        e.B_GravaClick(e.B_Grava);
        // The first save ends the editor. The second is refused and leaves it open, so the handler
        // has to close it itself for the modal to end.
        if (vez == 2) {
          EXPECT_FALSE(e.ModalDone());
          driver.Answer(ui::mrNo);
          e.Close();
        }
      });
      p.sbInsFamiliaGrupoClick(p.sbInsFamiliaGrupo);  // the page is hidden: the handler as the shortcut runs it
    }
    EXPECT_EQ(f.Conjunto("qryGrupoCliente")->RecordCount(), 1);
    EXPECT_TRUE(p.sbEditFamiliaGrupo->Enabled());
  });
  EXPECT_EQ(Caixas(), std::vector<std::string>{"Esta família e este grupo já estão cadastrados."}) << driver.Transcript();
  form_->ConfirmaAlteracoes(false);
  EXPECT_EQ(Linhas("SELECT COUNT(*) FROM QUELM_FIN.GRUPO_CLIENTE"), 1);
}

}  // namespace
