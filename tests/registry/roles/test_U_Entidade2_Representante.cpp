// The agent form: a new row's defaults and code, an existing agent's code,
// the team commission, the inactive entity, the handheld password, the
// commission payment criteria and their 100 % rule, the client portfolio's
// bulk addition, the list checks and the form opened from the role box.
#include <gtest/gtest.h>

#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dump.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/roles/U_Entidade2_Representante.h"
#include "registry/roles/U_Entidade2_Representante_Editores.h"
#include "tests/registry/roles/representante_fixture.h"

namespace {

using ui::user::Check;
using ui::user::Click;
using ui::user::Focus;
using ui::user::SelectPage;
using ui::user::SetText;

// A new row gets the entity's code and the defaults; the handheld password
// is stored as typed and masked in the form and its dump.
TEST_F(Representante, ANewRowTakesTheCodeAndTheDefaults) {
  const int id = NovaEntidade(TEntidadeTeste().Nome("AGENTE NOVO"));
  trace_.clear();
  EXPECT_EQ(Mostra(id,
                   [&](TF_Entidade2_Representante& f) {
                     EXPECT_EQ(f.Caption(), "Agente");
                     EXPECT_FALSE(f.B_Grava->Enabled());
                     SelectPage(f.Preferencias);
                     SetText(f.dbeSenhaPocket, "1234");
                     const std::string dump = ui::Dump(f);
                     EXPECT_EQ(dump.find("1234"), std::string::npos);
                     EXPECT_NE(dump.find("****"), std::string::npos);
                     Click(f.B_Grava);
                   }),
            ui::mrOk);
  const std::vector<std::pair<const char*, std::string>> esperados = {
      {"CODIGO_REPRESENTANTE", std::to_string(id)},
      {"TIPO_AGENTE", "R"},
      {"VENDA_PADRAO", "BA"},
      {"BLOQUEIO_AUTOMATICO", "1"},
      {"VERIFICA_LIMITE_CREDITO", "1"},
      {"PERCENTUAL_LIMITE_PEDIDO", "20"},
      {"BASE_COMISSAO_SUPERVISOR", "C"},
      {"RECEBE_COMISSAO_EQUIPE", "0"},
      {"COMISSAO", "0"},
      {"RAZAO_SOCIAL", "AGENTE NOVO"},
      {"CGC_CPF", kCnpjValido},
      {"SENHA_POCKET", "1234"},
  };
  for (const auto& [coluna, valor] : esperados) EXPECT_EQ(Agente(id, coluna), valor) << coluna;
  EXPECT_EQ(Relacoes(id, ctRepresentante), 1);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// An existing agent keeps its own code, which its lists are keyed by.
TEST_F(Representante, AnExistingAgentKeepsItsCode) {
  const int id = NovaEntidade(TEntidadeTeste());
  Linha(id, 555);
  Exec("INSERT INTO QUELM_VEN.LINHA_REPRESENTANTE (SEQUENCIAL_LINHA_REPRESENTANTE, CODIGO_REPRESENTANTE, "
       "SEQUENCIAL_LINHA) VALUES (1, 555, 1)");
  Mostra(id, [&](TF_Entidade2_Representante& f) {
    SelectPage(f.Preferencias);
    Check(dynamic_cast<ui::TDBCheckBox*>(f.FindComponent("dbcVendaBalcao")));
    Click(f.B_Grava);
  });
  EXPECT_EQ(Agente(id, "CODIGO_REPRESENTANTE"), "555");
  EXPECT_EQ(Agente(id, "VENDA_BALCAO"), "1");
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(Coluna("SELECT COUNT(*) FROM QUELM_FIN.REPRESENTANTE"), "1");
}

// A supervisor's team commission type must be of the standard method "S".
TEST_F(Representante, TheTeamTypeMustBeStandard) {
  Exec("INSERT INTO QUELM_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO, COMPOSICAO) VALUES (1, 'MARGEM', 'M'), "
       "(2, 'PADRAO', 'S')");
  struct Caso {
    const char* tipo;
    bool grava;
  };
  for (const Caso& c : {Caso{"1", false}, Caso{"2", true}}) {
    SCOPED_TRACE(c.tipo);
    driver.Clear();
    const int id = NovaEntidade(TEntidadeTeste().Documento(kCnpjValido2));
    Linha(id, id, ", RECEBE_COMISSAO_EQUIPE", ", 0");
    Exec("UPDATE QUELM_FIN.REPRESENTANTE SET TIPO_AGENTE = 'S' WHERE ID_ENTIDADE = " + std::to_string(id));
    Mostra(id, [&](TF_Entidade2_Representante& f) {
      EXPECT_TRUE(f.gbComissaoEquipe->Visible());
      Check(f.adrRecebe_comissao_equipe);
      // As the edit's exit leaves it (a speed button takes no focus).
      f.qryRepresentante->FieldByName("ID_TIPO_COMISSAO_EQUIPE")->SetAsString(c.tipo);
      f.DBEdit7Exit(nullptr);
      if (!c.grava) driver.Answer(ui::mrOk);
      Click(f.B_Grava);
      EXPECT_EQ(f.ModalResult() == ui::mrOk, c.grava) << driver.Transcript();
      if (!c.grava) SaiSemGravar(f);
    });
    if (c.grava) {
      EXPECT_EQ(Agente(id, "ID_TIPO_COMISSAO_EQUIPE"), "2");
    } else {
      EXPECT_EQ(driver.Messages().at(0),
                "O Tipo Comissão por Equipe informado não é do Tipo Método Apuração Padrão! Informe outro Tipo "
                "Comissão que seja do Tipo Método Apuração Padrão.");
      EXPECT_EQ(Agente(id, "RECEBE_COMISSAO_EQUIPE"), "0");
    }
    form_.reset();
  }
}

// On an inactive entity the team-commission controls stay disabled, even
// with the flag set.
TEST_F(Representante, AnInactiveEntityKeepsTheTeamControlsDisabled) {
  const int id = NovaEntidade(TEntidadeTeste().Ativa(0));
  Linha(id, id, ", RECEBE_COMISSAO_EQUIPE, ID_TIPO_COMISSAO_EQUIPE", ", 1, 2");
  Exec("UPDATE QUELM_FIN.REPRESENTANTE SET TIPO_AGENTE = 'S'");
  Mostra(id, [&](TF_Entidade2_Representante& f) {
    EXPECT_TRUE(f.DBEdit7->ReadOnly() || !f.DBEdit7->Enabled());
    EXPECT_FALSE(f.btnTipoComissaoEquipe->Enabled());
    EXPECT_FALSE(f.B_Grava->Enabled());
    EXPECT_TRUE(f.B_Sair->Enabled());
    Click(f.B_Sair);
  });
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{});
}

class Criterios : public Representante {
 protected:
  void SetUp() override {
    Representante::SetUp();
    Exec("INSERT INTO QUELM_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, DESCRICAO, CODIGO_ESPECIE) "
         "VALUES (1, 'DUPLICATA', 'DP')");
    agente_ = NovaEntidade(TEntidadeTeste());
    Linha(agente_, agente_);
    fornecedor_ = NovaEntidade(TEntidadeTeste().Documento(kCnpjValido2).Nome("FORNECEDOR"));
    Exec("INSERT INTO QUELM_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE) VALUES (:I, :I)",
         {{"I", db::TFieldType::ftFloat, fornecedor_}});
  }
  void Criterio(int empresa, int percentual) {
    static int chave = 0;
    Exec("INSERT INTO QUELM_FIN.CRITERIO_PAGAMENTO_COMISSAO (ID_CRITERIO_PAGAMENTO_COMISSAO, CODIGO_REPRESENTANTE, "
         "CODIGO_EMPRESA, SEQUENCIAL_ESPECIE_TITULO, ID_ENTIDADE, PERCENTUAL_PAGAMENTO) VALUES (:K, :R, :E, 1, :F, :P)",
         {{"K", db::TFieldType::ftFloat, ++chave},
          {"R", db::TFieldType::ftFloat, agente_},
          {"E", db::TFieldType::ftFloat, empresa},
          {"F", db::TFieldType::ftFloat, fornecedor_},
          {"P", db::TFieldType::ftFloat, percentual}});
  }
  int agente_ = 0;
  int fornecedor_ = 0;
};

// The totals per company must be exactly 100 for the form to close.
TEST_F(Criterios, TheFormClosesOnlyWithTotalsOf100) {
  struct Caso {
    std::vector<std::pair<int, int>> criterios;  // company, percent
    const char* mensagem;                         // empty: closes
  };
  const std::vector<Caso> casos = {
      {{{1, 60}, {1, 40}, {2, 100}}, ""},
      {{{1, 60}, {1, 30}}, "O Percentual Pagamento não pode ser menor que 100%"},
      {{{1, 70}, {1, 40}}, "O Percentual Pagamento não pode ser maior que 100%"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    driver.Clear();
    Exec("DELETE FROM QUELM_FIN.CRITERIO_PAGAMENTO_COMISSAO");
    for (const auto& [empresa, p] : c.criterios) Criterio(empresa, p);
    Mostra(agente_, [&](TF_Entidade2_Representante& f) {
      if (*c.mensagem) driver.Answer(ui::mrOk);
      Click(f.B_Sair);
      if (*c.mensagem) {
        // Still open: the totals are corrected and the form closes.
        Exec("UPDATE QUELM_FIN.CRITERIO_PAGAMENTO_COMISSAO SET PERCENTUAL_PAGAMENTO = 50");
        f.Q_PagamentoComissao->Close();
        f.Q_PagamentoComissao->Open();
        Click(f.B_Sair);
      }
    });
    std::vector<std::string> esperadas;
    if (*c.mensagem) esperadas.push_back(c.mensagem);
    EXPECT_EQ(driver.Messages(), esperadas);
    form_.reset();
  }
}

// The payee of a criterion must be a supplier.
TEST_F(Criterios, ThePayeeMustBeASupplier) {
  const int cliente = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido).Nome("SO CLIENTE"));
  for (const int payee : {cliente, fornecedor_}) {
    SCOPED_TRACE(payee);
    driver.Clear();
    Mostra(agente_, [&](TF_Entidade2_Representante& f) {
      driver.OnModal<TF_CriterioPagamentoComissao>([&](TF_CriterioPagamentoComissao& e) {
        SetText(e.DBEdit4, "1");
        SetText(e.DBEdit1, "DP");
        SetText(e.DBEdit2, std::to_string(payee));
        SetText(e.DBEdit3, "100");
        e.DBEdit1Exit(nullptr);
        e.DBEdit2Exit(nullptr);
        if (payee == cliente) {
          driver.Answer(ui::mrOk);
          Click(e.B_Grava);
          EXPECT_NE(e.ModalResult(), ui::mrOk);
          driver.Answer(ui::mrNo);
          Click(e.B_Sair);
        } else {
          Click(e.B_Grava);
        }
      });
      MostraPaginas(f.b_AddPagamentoComissao);
    Click(f.b_AddPagamentoComissao);
      Click(f.B_Sair);
    });
    if (payee == cliente) {
      EXPECT_EQ(driver.Messages().at(0), "Entidade não cadastrada como Fornecedor!");
      EXPECT_EQ(Coluna("SELECT COUNT(*) FROM QUELM_FIN.CRITERIO_PAGAMENTO_COMISSAO"), "0");
    } else {
      EXPECT_EQ(Coluna("SELECT ID_ENTIDADE FROM QUELM_FIN.CRITERIO_PAGAMENTO_COMISSAO"), std::to_string(fornecedor_));
    }
    form_.reset();
  }
}

// "Todos" links the unblocked, unlinked clients of the agent's regions
// (links numbered above 0 only), in a savepoint and without a COMMIT; a
// second run adds nothing.
TEST_F(Representante, AddAllLinksOnlyFreeClientsOfTheAgentsRegions) {
  Exec("INSERT INTO QUELM_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, PERMITE_INCLUIR_AGENTE, TIPO) "
       "VALUES (900, 'QUELM', 1, 'PR')");
  const int id = NovaEntidade(TEntidadeTeste());
  Linha(id, id);
  Exec("INSERT INTO QUELM_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (1, 'NORTE'), (2, 'SUL'), "
       "(3, 'LESTE')");
  Exec("INSERT INTO QUELM_FIN.REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_REPRESENTANT, CODIGO_REPRESENTANTE, "
       "SEQUENCIAL_REGIAO_VENDA) VALUES (1, :R, 1), (0, :R, 2)",
       {{"R", db::TFieldType::ftFloat, id}});
  // 801 free in region 1; 802 blocked; 803 linked (excluded); 804 in the
  // region of a link numbered 0; 805 outside the agent's regions.
  for (const auto& [codigo, regiao] : {std::pair{801, 1}, {802, 1}, {803, 1}, {804, 2}, {805, 3}})
    Exec("INSERT INTO QUELM_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, SEQUENCIAL_REGIAO_VENDA, "
         "SEQUENCIAL_SITUACAO_CLIENTE, TIPO_TROCA, ESPECIE_PAGAMENTO) VALUES (:C, 'CLIENTE', :R, 1, 1, 1)",
         {{"C", db::TFieldType::ftFloat, codigo}, {"R", db::TFieldType::ftFloat, regiao}});
  Exec("INSERT INTO QUELM_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, TIPO) VALUES "
       "(1, 801, 'B'), (2, 801, 'D'), (3, 802, 'B')");
  Exec("INSERT INTO QUELM_FIN.CLIENTE_REPRESENTANTE (ID_CLIENTE_REPRESENTANTE, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, "
       "DATA_EXCLUSAO) VALUES (900, 803, :R, SYSDATE)",
       {{"R", db::TFieldType::ftFloat, id}});
  sessao_.Arma(TFalha{TPontoFalha::Comando, "COMMIT", 0, RestricaoVioladaTeste()});
  const int commits = sessao_.Commits;
  Mostra(id, [&](TF_Entidade2_Representante& f) {
    for (int vez = 0; vez < 2; ++vez) {
      driver.OnModal<TF_Entidade2_Representante_Adiciona_Cliente>(
          [](TF_Entidade2_Representante_Adiciona_Cliente& d) {
            EXPECT_TRUE(d.RadioButton4->Checked());
            Click(d.B_OK);
          });
      MostraPaginas(f.b_add_cliente);
      Click(f.b_add_cliente);
      EXPECT_EQ(Links(id), 2) << vez;
    }
    SaiSemGravar(f);
  });
  EXPECT_EQ(sessao_.Disparos(TPontoFalha::Comando), 0);
  EXPECT_EQ(sessao_.Commits, commits);
  EXPECT_EQ(Coluna("SELECT CODIGO_CLIENTE FROM QUELM_FIN.CLIENTE_REPRESENTANTE WHERE DATA_EXCLUSAO IS NULL"), "801");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The list checks: a line the agent already has, and a substitute left
// empty.
TEST_F(Representante, TheListEditorsRefuseDuplicatesAndAnEmptySubstitute) {
  const int id = NovaEntidade(TEntidadeTeste());
  Linha(id, id);
  Exec("INSERT INTO QUELM_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (1, 10, 'BOVINOS')");
  Exec("INSERT INTO QUELM_VEN.LINHA_REPRESENTANTE (SEQUENCIAL_LINHA_REPRESENTANTE, CODIGO_REPRESENTANTE, "
       "SEQUENCIAL_LINHA) VALUES (1, :R, 1)",
       {{"R", db::TFieldType::ftFloat, id}});
  Mostra(id, [&](TF_Entidade2_Representante& f) {
    driver.OnModal<TF_Entidade2_Representante_Detalhe_Linha>([&](TF_Entidade2_Representante_Detalhe_Linha& e) {
      SetText(e.DBEdit1, "10");
      driver.Answer(ui::mrOk);
      Click(e.B_Grava);
      EXPECT_NE(e.ModalResult(), ui::mrOk);
      e.MainTable->Cancel();
      Click(e.B_Sair);
    });
    MostraPaginas(f.b_adiciona_linha);
    Click(f.b_adiciona_linha);
    driver.OnModal<TF_Entidade2_Representante_Detalhe_Suplente>([&](TF_Entidade2_Representante_Detalhe_Suplente& e) {
      e.DBEdit1->SetFocus();
      driver.Answer(ui::mrOk);
      Click(e.B_Grava);
      EXPECT_NE(e.ModalResult(), ui::mrOk);
      e.MainTable->Cancel();
      Click(e.B_Sair);
    });
    MostraPaginas(f.SpeedButton12);
    Click(f.SpeedButton12);
    SaiSemGravar(f);
  });
  const std::vector<std::string> mensagens = driver.Messages();
  EXPECT_NE(std::find(mensagens.begin(), mensagens.end(), "Linha já cadastrada!"), mensagens.end());
  EXPECT_NE(std::find(mensagens.begin(), mensagens.end(), "Suplente Inválido !"), mensagens.end());
  EXPECT_EQ(Coluna("SELECT COUNT(*) FROM QUELM_VEN.LINHA_REPRESENTANTE"), "1");
  EXPECT_EQ(Coluna("SELECT COUNT(*) FROM QUELM_FIN.SUPLENTE"), "0");
}

// A code its field refuses (a line the agent has, a line or a charge type
// that does not exist), typed and saved as a user does: the field's message
// on leaving it and again at the save, the save refused with its own
// message, and nothing stored once the editor is left.
TEST_F(Representante, ARefusedCodeIsNeverSaved) {
  const int id = NovaEntidade(TEntidadeTeste());
  Linha(id, id);
  Exec("INSERT INTO QUELM_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (1, 10, 'BOVINOS')");
  Exec(
      "INSERT INTO QUELM_VEN.LINHA_REPRESENTANTE (SEQUENCIAL_LINHA_REPRESENTANTE, CODIGO_REPRESENTANTE, "
      "SEQUENCIAL_LINHA) VALUES (1, :R, 1)",
      {{"R", db::TFieldType::ftFloat, id}});
  Exec("INSERT INTO QUELM_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (31, 'BOLETO', 'CO')");
  const std::string linha = "Linha não cadastrada ou já vinculada ao agente!";
  const std::string especie = "Espécie Cobrança não Cadastrada !";
  // The editor's close question (the line editor's base asks too), then the
  // agent form's.
  const std::string pergunta = "Deseja gravar os dados?";
  const std::string base = "Dados alterados. Deseja gravar o registro?";
  struct Caso {
    const char* nome;
    bool ehLinha;
    const char* codigo;
    std::vector<std::string> mensagens;
  };
  const Caso casos[] = {
      {"a line the agent has", true, "10", {linha, linha, "Linha já cadastrada!", pergunta, base, pergunta}},
      {"a line that does not exist", true, "99", {linha, linha, linha, pergunta, base, pergunta}},
      {"a charge type that does not exist", false, "99", {especie, especie, especie, pergunta, pergunta}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    driver.Clear();
    auto digitaEGrava = [&](TF_DetailGrid2& e, ui::TWinControl* codigo, ui::TWinControl* outro) {
      SetText(codigo, c.codigo);
      Focus(outro);
      EXPECT_EQ(e.ActiveControl(), codigo);
      Click(e.B_Grava);
      EXPECT_FALSE(e.ModalDone());
      driver.Answer(ui::mrNo);
      if (c.ehLinha) driver.Answer(ui::mrNo);  // the editor base's own question on the changed row
      Click(e.B_Sair);
      EXPECT_TRUE(e.ModalDone());
    };
    Mostra(id, [&](TF_Entidade2_Representante& f) {
      if (c.ehLinha) {
        driver.OnModal<TF_Entidade2_Representante_Detalhe_Linha>(
            [&](TF_Entidade2_Representante_Detalhe_Linha& e) { digitaEGrava(e, e.DBEdit1, e.DBEdit2); });
        MostraPaginas(f.b_adiciona_linha);
        Click(f.b_adiciona_linha);
      } else {
        driver.OnModal<TF_Entidade2_Representante_Detalhe_Especie_Cobranca>(
            [&](TF_Entidade2_Representante_Detalhe_Especie_Cobranca& e) { digitaEGrava(e, e.DBEdit1, e.DBEdit2); });
        MostraPaginas(f.b_adiciona_esp_pgto);
        Click(f.b_adiciona_esp_pgto);
      }
      SaiSemGravar(f);
    });
    form_.reset();
    EXPECT_EQ(driver.Messages(), c.mensagens);
    EXPECT_EQ(Coluna("SELECT COUNT(*) FROM QUELM_VEN.LINHA_REPRESENTANTE"), "1");
    EXPECT_EQ(Coluna("SELECT COUNT(*) FROM QUELM_VEN.LINHA_REPRESENTANTE WHERE SEQUENCIAL_LINHA IS NULL"), "0");
    EXPECT_EQ(Coluna("SELECT COUNT(*) FROM QUELM_FIN.ESPECIE_COBRANCA_REPRES"), "0");
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// As a user reaches it: the role box opens the agent form; its save
// registers the role, and the detail form commits.
TEST_F(Representante, TheRoleBoxOpensTheAgentForm) {
  Exec("INSERT INTO QUELM_VEN.SETUP_ENTIDADE (ID_SETUP_ENTIDADE, USERNAME) VALUES (1, 'quelm')");
  Exec("INSERT INTO QUELM_VEN.ITEM_SETUP_ENTIDADE (ID_SETUP_ENTIDADE, ID_TIPO_ENTIDADE, PERMISSAO_CADASTRO, "
       "PERMISSAO_APROVACAO, PERMISSAO_FULL, ALTERA_CPF_CNPJ) VALUES (1, :T, 1, 0, 0, 1)",
       {{"T", db::TFieldType::ftFloat, IdTipo(ctRepresentante)}});
  const int id = NovaEntidade(TEntidadeTeste());
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    Click(f.rbRepresentante);
    driver.OnModal<TF_Entidade2_Representante>([&](TF_Entidade2_Representante& r) {
      EXPECT_EQ(F_Entidade2_Representante, &r);
      SelectPage(r.Preferencias);
      SetText(r.dbeSenhaPocket, "77");
      Click(r.B_Grava);
    });
    const int antes = sessao_.Commits;
    Click(f.bbEditTipoEntidade);
    EXPECT_EQ(sessao_.Commits, antes + 1);
    EXPECT_TRUE(f.cbRepresentante->Checked());
    Click(f.B_Sair);
  });
  EXPECT_EQ(F_Entidade2_Representante, nullptr);
  EXPECT_EQ(Agente(id, "CODIGO_REPRESENTANTE"), std::to_string(id));
  EXPECT_EQ(Relacoes(id, ctRepresentante), 1);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
