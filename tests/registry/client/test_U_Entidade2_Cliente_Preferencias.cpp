// The charge species, instructions and product lines of a client: one
// default species only, a default refused for a species that may not be
// one, PADRAO stored as 0 when empty, and the first SIF restriction of a
// new line stored after the line, inside the open transaction.
#include <gtest/gtest.h>

#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "registry/client/U_Entidade2_ClienteLinha.h"
#include "registry/client/U_Entidade2_Cliente_Itens_Instrucao_Cobranca.h"
#include "registry/client/U_Entidade2_Cliente_PreferenciasCobranca.h"
#include "tests/registry/client/cliente_paginas_fixture.h"

namespace {

using ui::user::Click;
using ui::user::SetText;

// Each test starts from a client whose default species is 1. Species 2 may also be a default,
// species 3 may not.
class Preferencias : public ClientePaginasTest {
 protected:
  void SetUp() override {
    ClientePaginasTest::SetUp();
    Exec("INSERT INTO QUELM_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, PERMITE_PADRAO) VALUES "
         "(1, 'BOLETO', 'CO', 1), (2, 'CARTEIRA', 'CA', 1), (3, 'CHEQUE', 'CH', 0)");
    // The code 7 is what the user types and the sequence 70 is what gets stored; the two differ so
    // that a mix-up would show.
    Exec("INSERT INTO QUELM_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (70, 7, 'SUINOS')");
    cliente_ = NovoCliente();
    // The fixed key 900 lets the cleanup between cases spare this row.
    Exec("INSERT INTO QUELM_FIN.ESPECIE_COBRANCA_CLIENTE (ID_ESPECIE_COBRANCA_CLIENTE, CODIGO_CLIENTE, "
         "ID_ESPECIE_COBRANCA, PADRAO) VALUES (900, :C, 1, 1)",
         {{"C", db::TFieldType::ftFloat, cliente_}});
  }
  // Gives the stored species in order of their code, such as "1=1;2=0;" for species 1 as default
  // and species 2 not.
  std::string Especies() {
    std::string out;
    for (const auto& l : Exec("SELECT ID_ESPECIE_COBRANCA, PADRAO FROM QUELM_FIN.ESPECIE_COBRANCA_CLIENTE ORDER BY 1")
                             .rows)
      out += rtl::VarToStr(l[0]) + "=" + rtl::VarToStr(l[1]) + ";";
    return out;
  }
  int cliente_ = 0;
};

TEST_F(Preferencias, OneDefaultSpeciesOnlyAndAnEmptyDefaultIsStoredAsZero) {
  // An empty `caixa` means that the save is accepted; `gravadas` is what Especies must give once
  // the form is closed.
  struct Caso {
    const char* nome;
    int especie;
    int padrao;  // -1: emptied
    std::string caixa;
    const char* gravadas;
  };
  // The first two cases must leave the stored "1=1;" alone. The third adds species 2 with a null
  // default, which has to arrive as "2=0;".
  const std::vector<Caso> casos = {
      {"a second default", 2, 1,
       "ATENÇÃO: É permitido informar apenas 1 (uma) Espécie de Cobrança como padrão! Por favor verifique.", "1=1;"},
      {"a default the species may not be", 3, 1,
       "A Espécie de cobrança 3 - CHEQUE, não possui permissão para ser utilizada como padrão! Por favor, verifique!",
       "1=1;"},
      {"an empty default", 2, -1, "", "1=1;2=0;"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("DELETE FROM QUELM_FIN.ESPECIE_COBRANCA_CLIENTE WHERE ID_ESPECIE_COBRANCA_CLIENTE <> 900");
    driver.Clear();
    const int commits = sessao_.Commits;
    MostraCliente(cliente_, [&](TF_Entidade2_Cliente& f) {
      ui::user::SelectPage(f.tsPreferencias);
      auto& p = Pagina<TPaginaPreferencias>(f, "PaginaPreferencias");
      ui::user::SelectPage(p.TsEspecieCobranca);
      driver.OnModal<TF_Entidade2_Cliente_Detalhe_Especie_Cobranca>(
          [&](TF_Entidade2_Cliente_Detalhe_Especie_Cobranca& e) {
            SetText(e.DBEdit3, std::to_string(c.especie));
            // Focus leaves the species edit before the default is touched, as it would for a user.
            ui::user::Focus(e.DBCheckBox1);
            // Clear makes the field null, the state the third case needs, and goes through the
            // dataset instead of the check box.
            if (c.padrao == 1)
              ui::user::Check(e.DBCheckBox1, true);
            else
              e.MainTable->FieldByName("PADRAO")->Clear();
            Click(e.B_Grava);
            // An accepted save ends the modal form; a refused one leaves it open, and the script
            // has to close it itself.
            if (e.ModalDone()) {
              EXPECT_EQ(e.MainTable->Locate("ID_ESPECIE_COBRANCA", c.especie), true);
              EXPECT_EQ(e.MainTable->FieldByName("DESCRICAO_PADRAO")->AsString(), "Não");
              return;
            }
            // The refused row must still be open for editing, not posted.
            EXPECT_TRUE(e.MainTable->State() == db::dsEdit || e.MainTable->State() == db::dsInsert);
            e.MainTable->Cancel();
            // The answer has to be queued before the click, and only when updates are pending, or
            // it would be left over for a later question.
            if (e.MainTable->UpdatesPending()) driver.Answer(ui::mrNo);  // the posted default is dropped
            Click(e.B_Sair);
          });
      Click(p.SpeedButton11);
      // Checked while the client form is still shown, before ConfirmaAlteracoes is called.
      EXPECT_EQ(sessao_.Commits, commits);
    });
    EXPECT_EQ(Caixas(), c.caixa.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.caixa})
        << driver.Transcript();
    form_->ConfirmaAlteracoes(false);
    EXPECT_EQ(Especies(), c.gravadas);
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The first SIF restriction of a new product line: the line is saved first
// and stays open; the restriction is written for it; nothing is committed.
TEST_F(Preferencias, TheFirstSifRestrictionSavesTheNewLineFirstWithoutACommit) {
  const int commits = sessao_.Commits;
  MostraCliente(cliente_, [&](TF_Entidade2_Cliente& f) {
    ui::user::SelectPage(f.tsPreferencias);
    auto& p = Pagina<TPaginaPreferencias>(f, "PaginaPreferencias");
    ui::user::SelectPage(p.Linhas);
    driver.OnModal<TF_Entidade2_ClienteLinha>([&](TF_Entidade2_ClienteLinha& e) {
      SetText(e.dbCodigoLinha, "7");
      SetText(e.dbLimiteProducao, "30");
      Click(e.b_addRestricao);
      // The line is already in the table after the click, found by its sequence 70 although 7 was
      // typed.
      EXPECT_EQ(Linhas("SELECT COUNT(*) FROM QUELM_VEN.LINHA_CLIENTE WHERE SEQUENCIAL_LINHA = 70"), 1);
      // Edit and not insert: the new line has been posted and opened again, so it has a row the
      // restriction can refer to.
      EXPECT_EQ(e.MainTable->State(), db::dsEdit);
      // The restrictions have a dataset of their own, reached here through the grid; the click has
      // already put it in insert state.
      db::TDataSet* r = e.cxGrid->DataSource()->DataSet();
      EXPECT_EQ(r->State(), db::dsInsert);
      r->FieldByName("CODIGO_SIF")->SetAsString("1234");
      r->Post();
      EXPECT_EQ(sessao_.Commits, commits);
      Click(e.B_Sair);
    });
    Click(p.B_Adiciona_linha);
  });
  EXPECT_EQ(sessao_.Commits, commits);
  form_->ConfirmaAlteracoes(false);
  // The join on ID_LINHA_CLIENTE gives a row only if the restriction carries the key of the new
  // line. The expected value reads sequence 70, limit 30, SIF code 1234.
  EXPECT_EQ(Valor("SELECT L.SEQUENCIAL_LINHA || '/' || L.LIMITE_DATA_PRODUCAO || '/' || R.CODIGO_SIF FROM "
                  "QUELM_VEN.LINHA_CLIENTE L, QUELM_VEN.RESTRICAO_SIF_CLIENTE R WHERE R.ID_LINHA_CLIENTE = "
                  "L.ID_LINHA_CLIENTE"),
            "70/30/1234");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
