// The sales agents of a client: a removed link is restored instead of
// doubled, the visit days follow the periodicity within the save, an agent
// outside the client's region is refused before anything is written, and
// the region is bound in the lookup.
#include <gtest/gtest.h>

#include "framework/C_PesquisaGlobal2.h"
#include "framework/U_Rotinas.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "registry/client/U_Entidade2_Cliente_Agente.h"
#include "registry/client/U_Entidade2_Cliente_Agentes.h"
#include "tests/registry/client/cliente_paginas_fixture.h"

namespace {

using ui::user::Click;
using ui::user::SetText;

// Each test seeds link rows with Vinculo(), drives the link editor through NoEditor(), and then
// compares the table as text through Vinculos(). The client and both agents are created in
// SetUp().
class Agentes : public ClientePaginasTest {
 protected:
  void SetUp() override {
    ClientePaginasTest::SetUp();
    Exec("INSERT INTO QUELM_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, PERMITE_INCLUIR_AGENTE) "
         "VALUES (1, 'QUELM', :U, 1)",
         {{"U", db::TFieldType::ftString, UsuarioAtual()}});
    // The two agents need different documents, and their ids 8001 and 8002 are reused as the
    // CODIGO_REPRESENTANTE values below.
    for (int agente : {8001, 8002}) {
      TEntidadeTeste e;
      e.id = agente;
      e.nome = "AGENTE " + std::to_string(agente);
      e.documento = agente == 8001 ? kCnpjValido : kCnpjValido2;
      NovaEntidade(e);
    }
    Exec("INSERT INTO QUELM_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, NOME_FANTASIA) VALUES (8001, 'NORTE'), "
         "(8002, 'SUL')");
    // Only 8001 is tied to region 1. The refusal test depends on 8002 having no region row here,
    // so adding one would break it.
    Exec("INSERT INTO QUELM_FIN.REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_VENDA, CODIGO_REPRESENTANTE, "
         "SEQUENCIAL_REGIAO_REPRESENTANT) VALUES (1, 8001, 1)");
    cliente_ = NovoCliente();
  }
  // `dias` is pasted in as raw SQL and must hold exactly three values, for DIA_VISITA, DIA_VISITA2
  // and DIA_MES_VISITA in that order, such as "3, NULL, NULL". The agent is fixed at 8001, and
  // `excluido` fills or nulls the removal date and user together.
  void Vinculo(int id, const std::string& periodicidade, const std::string& dias, bool excluido) {
    Exec("INSERT INTO QUELM_FIN.CLIENTE_REPRESENTANTE (ID_CLIENTE_REPRESENTANTE, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, "
         "PERIODICIDADE_VISITA, DIA_VISITA, DIA_VISITA2, DIA_MES_VISITA, DATA_EXCLUSAO, USUARIO_EXCLUSAO) VALUES (" +
         std::to_string(id) + ", " + std::to_string(cliente_) + ", 8001, '" + periodicidade + "', " + dias + ", " +
         (excluido ? "TIMESTAMP '2024-05-01 10:00:00', 'ANTIGO'" : "NULL, NULL") + ")");
  }
  // Gives one line per link, ordered by id, with "|" after each value and "-" for null, so the
  // last two dashes of a line mean the link is not removed. There is no filter on the client, so a
  // stray row for another one would show up too.
  std::string Vinculos() {
    std::string out;
    for (const auto& l : Exec("SELECT ID_CLIENTE_REPRESENTANTE, PERIODICIDADE_VISITA, DIA_VISITA, DIA_VISITA2, "
                              "DIA_MES_VISITA, DATA_EXCLUSAO, USUARIO_EXCLUSAO FROM QUELM_FIN.CLIENTE_REPRESENTANTE "
                              "ORDER BY 1")
                             .rows) {
      for (const rtl::Variant& v : l) out += (v.IsNull() ? std::string("-") : rtl::VarToStr(v)) + "|";
      out += "\n";
    }
    return out;
  }
  // The agents page, with `script` on the link editor opened by `botao`.
  void NoEditor(const char* botao, std::function<void(TF_Entidade2_Cliente_Agente&)> script) {
    // Taken before the form opens, so that the check below covers everything done in the editor.
    const int commits = sessao_.Commits;
    MostraCliente(cliente_, [&](TF_Entidade2_Cliente& f) {
      ui::user::SelectPage(f.TbsCliente_Repres);
      auto& p = Pagina<TPaginaAgentes>(f, "PaginaAgentes");
      // The script has to be registered before the click, because the click is what opens the
      // modal editor.
      driver.OnModal<TF_Entidade2_Cliente_Agente>(script);
      // Anything other than "Adiciona" presses SpeedButton8. The std::string makes this a
      // comparison of text, not of pointers.
      Click(std::string(botao) == "Adiciona" ? p.SpeedButton1 : p.SpeedButton8);
    });
    EXPECT_TRUE(NadaConfirmado(commits));  // the detail form commits the link
    form_->ConfirmaAlteracoes(false);
  }
  int cliente_ = 0;
};

TEST_F(Agentes, AddingARemovedAgentRestoresItsLinkAndAddsNoRow) {
  Vinculo(50, "S", "3, NULL, NULL", true);
  NoEditor("Adiciona", [&](TF_Entidade2_Cliente_Agente& e) {
    SetText(e.DBEdit1, "8001");
    // Moves the focus off the agent code before saving, so the field is left first.
    ui::user::Focus(e.DBEdit2);
    Click(e.B_Grava);
  });
  // Still id 50 and a single line: both removal fields are now null, and the weekly day 3 is kept.
  EXPECT_EQ(Vinculos(), "50|S|3|-|-|-|-|\n");
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(Caixas(), std::vector<std::string>{}) << driver.Transcript();
}

// Weekly to monthly: the week days go with the save; a cancelled change
// keeps the stored days.
TEST_F(Agentes, TheVisitDaysFollowThePeriodicityOnlyWhenSaved) {
  Vinculo(51, "S", "2, NULL, NULL", false);
  // The cancelled pass must run first: it leaves row 51 weekly, which is the state the saving pass
  // starts from.
  for (bool grava : {false, true}) {
    SCOPED_TRACE(grava);
    NoEditor("Modifica", [&](TF_Entidade2_Cliente_Agente& e) {
      // Index 3 is the monthly choice, stored as "M" after the save.
      ui::user::Select(e.AdrockDBRadioGroup1, 3);
      EXPECT_TRUE(e.DBComboBoxDiaMes->Visible());
      EXPECT_FALSE(e.DBComboBox1->Visible());
      ui::user::Select(e.DBComboBoxDiaMes, std::string("15"));
      if (grava) {
        Click(e.B_Grava);
        return;
      }
      // The answer is queued before the click because leaving with a pending change asks a
      // question.
      driver.Answer(ui::mrNo);
      Click(e.B_Sair);
    });
    // Saving turns S with day 2 into M with day 15 and clears the week day; cancelling leaves S
    // with day 2.
    EXPECT_EQ(Vinculos(), grava ? "51|M|-|-|15|-|-|\n" : "51|S|2|-|-|-|-|\n");
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(Agentes, AnAgentOutsideTheRegionIsRefusedAndNothingIsWritten) {
  NoEditor("Adiciona", [&](TF_Entidade2_Cliente_Agente& e) {
    SetText(e.DBEdit1, "8002");
    Click(e.B_Grava);
    // The refusal keeps the editor open, so the script has to close it itself.
    EXPECT_FALSE(e.ModalDone());
    // Drops the pending row before leaving; the test expects the refusal to be the only message.
    e.MainTable->Cancel();
    Click(e.B_Sair);
  });
  EXPECT_EQ(Vinculos(), "");
  EXPECT_EQ(Caixas(), std::vector<std::string>{"O agente não pertence a região desse cliente!"}) << driver.Transcript();
}

// The lookup lists the agents of the client's region, bound: its text is
// the same whatever the region.
TEST_F(Agentes, TheAgentLookupBindsTheRegion) {
  // Gives each region exactly one agent, 8001 for region 1 and 8002 for region 2, so the first row
  // of the lookup tells which region was bound.
  Exec("INSERT INTO QUELM_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (2, 'INTERIOR')");
  Exec("INSERT INTO QUELM_FIN.REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_VENDA, CODIGO_REPRESENTANTE, "
       "SEQUENCIAL_REGIAO_REPRESENTANT) VALUES (2, 8002, 1)");
  std::vector<std::string> textos;
  std::vector<int> agentes;
  NoEditor("Adiciona", [&](TF_Entidade2_Cliente_Agente& e) {
    for (int regiao : {1, 2}) {
      // The region is changed on the client form's own dataset while the link editor stays open,
      // so the second lookup must pick up the new value.
      db::TQuery* c = F_Entidade2_Cliente->qryCliente;
      // Edit() is called only from browse state, since the dataset may still be in edit on the
      // second pass.
      if (c->State() == db::dsBrowse) c->Edit();
      c->FieldByName("SEQUENCIAL_REGIAO_VENDA")->SetAsInteger(regiao);
      driver.OnModal<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& p) {
        textos.push_back(p.Query->Text());
        agentes.push_back(p.Query->Fields(0)->AsInteger());
        // Cancelling closes the lookup without choosing an agent.
        Click(p.B_Cancela);
      });
      Click(e.b_agente);
    }
    e.MainTable->Cancel();
    Click(e.B_Sair);
  });
  // Stops the test here if a lookup did not open, as the next line indexes both texts.
  ASSERT_EQ(textos.size(), 2u);
  EXPECT_EQ(textos[0], textos[1]);
  EXPECT_EQ(agentes, (std::vector<int>{8001, 8002}));
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
