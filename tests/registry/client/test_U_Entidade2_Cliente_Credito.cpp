// The client form's credit page and panel: the request buttons by the
// newest request, the initial-limit request of a save, the document's due
// date by the server clock, an unknown requested situation, and the
// credit-limit request list's period.
#include <gtest/gtest.h>

#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/rxctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente_Documento_Credito.h"
#include "registry/client/U_Entidade2_Cliente_Solicitacao_Credito.h"
#include "registry/client/U_Simulador_Credito.h"
#include "registry/client/U_Solicita_Alteracao_Limite_Credito.h"
#include "registry/client/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"
#include "tests/registry/client/cliente_fixture.h"

namespace {

using ui::user::Click;
using ui::user::SetText;

class Credito : public ClienteTest {
 protected:
  void SetUp() override {
    ClienteTest::SetUp();
    Configura({{"APROVACAO_LIMITE_CREDITO", 1}});
    Exec("UPDATE QUELM.CONFIG_QUELM SET TOTAL_ITENS_NOTA = 10, CALCULO_FATURAMENTO = 'METODO_A'");
  }
  int Solicitacoes(int cliente) {
    return Linhas("SELECT COUNT(*) FROM QUELM_FIN.LIMITE_SOLICITACAO WHERE CODIGO_CLIENTE = :C",
                  {{"C", db::TFieldType::ftFloat, cliente}});
  }
  static bool Habilitado(TF_Entidade2_Cliente& f, const char* botao) { return C<ui::TControl>(f, botao)->Enabled(); }
  // The credit panel shown to the user in company 1.
  void PainelCredito() {
    Empresa(1);
    Exec("INSERT INTO QUELM_VEN.PARAMETROS (CODIGO_EMPRESA, ATIVAR_CONTROLE_ANALI_CREDITO) VALUES (1, '1')");
    Exec("INSERT INTO QUELM_VEN.PERMISSAO_ANALISE_CREDITO (CODIGO_EMPRESA, USUARIO, SOLICITAR_CREDITO) "
         "VALUES (1, 'QUELM', 1)");
  }
};

// No request: "Adiciona" on. A new request stays pending: "Adiciona" off,
// "Exclui" on; deleting it turns "Adiciona" on again. The request is a
// savepoint of the detail form's transaction, never a commit.
TEST_F(Credito, APendingRequestHoldsAddUntilItIsDeleted) {
  const int id = NovoCliente();
  const int commits = sessao_.Commits;
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    ASSERT_TRUE(f.TbSCredito->TabVisible());
    f.PageControl1->SelectByUser(f.TbSCredito);
    EXPECT_TRUE(f.Conjunto("Q_Limite")->IsEmpty());
    EXPECT_TRUE(Habilitado(f, "b_adiciona_solicitacao"));
    EXPECT_FALSE(Habilitado(f, "b_exclui_solicitacao"));
    driver.OnModal<TF_Entidade2_Cliente_Solicitacao_Credito>([&](TF_Entidade2_Cliente_Solicitacao_Credito& e) {
      EXPECT_TRUE(e.DBEdit2->Enabled());
      EXPECT_EQ(e.MainTable->FieldByName("SITUACAO")->AsString(), "P");
      SetText(e.DBEdit2, "2");
      ui::user::Focus(e.DBEdit1);
      EXPECT_EQ(e.Label6->Caption(), "BLOQUEADO");
      SetText(e.DBEdit1, "15000");
      Click(e.B_Grava);
    });
    Click(C<ui::TControl>(f, "b_adiciona_solicitacao"));
    EXPECT_EQ(Solicitacoes(id), 1);
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_SITUACAO_CLIENTE FROM QUELM_FIN.LIMITE_SOLICITACAO"), "2");
    EXPECT_FALSE(Habilitado(f, "b_adiciona_solicitacao"));
    EXPECT_TRUE(Habilitado(f, "b_exclui_solicitacao"));
    driver.Answer(ui::mrYes);  // "Deseja excluir registro?"
    Click(C<ui::TControl>(f, "b_exclui_solicitacao"));
    EXPECT_EQ(Solicitacoes(id), 0);
    EXPECT_TRUE(Habilitado(f, "b_adiciona_solicitacao"));
    Sai(f);
  });
  EXPECT_EQ(sessao_.Commits, commits);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A request decided outside the form is not deleted, and an unknown
// requested situation is named while the editor keeps the row.
TEST_F(Credito, ADecidedRequestStaysAndAnUnknownSituationIsNamed) {
  const int id = NovoCliente();
  Exec("INSERT INTO QUELM_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, "
       "VALOR_SOLICITADO, SITUACAO) VALUES (900, :C, SYSDATE, 'QUELM', 100, 'A')",
       {{"C", db::TFieldType::ftFloat, id}});
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    f.PageControl1->SelectByUser(f.TbSCredito);
    EXPECT_TRUE(Habilitado(f, "b_adiciona_solicitacao"));
    C<ui::TControl>(f, "b_exclui_solicitacao")->SetEnabled(true);
    Click(C<ui::TControl>(f, "b_exclui_solicitacao"));
    EXPECT_EQ(Solicitacoes(id), 1);
    driver.OnModal<TF_Entidade2_Cliente_Solicitacao_Credito>([&](TF_Entidade2_Cliente_Solicitacao_Credito& e) {
      SetText(e.DBEdit2, "77");
      SetText(e.DBEdit1, "500");
      Click(e.B_Grava);
      EXPECT_TRUE(e.Visible());
      EXPECT_EQ(e.MainTable->State(), db::dsInsert);
      e.MainTable->Cancel();
      Click(e.B_Sair);
    });
    Click(C<ui::TControl>(f, "b_adiciona_solicitacao"));
    EXPECT_EQ(Solicitacoes(id), 1);
    Sai(f);
  });
  std::vector<std::string> esperadas = {"Solicitação não está pendente, não pode ser excluída!",
                                        "A situação de cliente 77 não está cadastrada!"};
  std::vector<std::string> mensagens;
  for (const std::string& m : driver.Messages())
    if (m.find("Deseja") == std::string::npos) mensagens.push_back(m);
  EXPECT_EQ(mensagens, esperadas) << driver.Transcript();
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// Saving a new client with a typed adjusted limit writes one initial-limit
// request; a save with the limit as shown writes none.
TEST_F(Credito, AChangedAdjustedLimitWritesOneInitialRequest) {
  PainelCredito();
  for (const bool altera : {true, false}) {
    SCOPED_TRACE(altera);
    const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
    MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
      SetText(f.DBESITUACAO, "1");
      SetText(f.DBEdit20, "1");
      if (altera) SetText(C<ui::TDBEdit>(f, "DBE_LimiteCliente"), "25000");
      ui::user::Focus(f.dbeContato);
      Click(f.B_Grava);
    });
    if (altera) {
      db::ResultSet rs = Exec(
          "SELECT MOTIVO, ORIGEM, SITUACAO, VALOR_SOLICITADO FROM QUELM_FIN.LIMITE_SOLICITACAO WHERE CODIGO_CLIENTE = "
          ":C",
          {{"C", db::TFieldType::ftFloat, id}});
      ASSERT_EQ(rs.rows.size(), 1u);
      EXPECT_EQ(rs.rows[0][0].AsString(), "LIMITE DE CRÉDITO INICIAL");
      EXPECT_EQ(rs.rows[0][1].AsString(), "EN");
      EXPECT_EQ(rs.rows[0][2].AsString(), "P");
      EXPECT_EQ(rs.rows[0][3].AsFloat(), 25000);
    } else {
      EXPECT_EQ(Solicitacoes(id), 0);
    }
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The request editor's "Situação do Cliente" panel shows the client's
// figures in its format as soon as it opens.
TEST_F(Credito, TheRequestEditorsSituationPanelShowsItsFormat) {
  PainelCredito();
  const int id = NovoCliente(", LIMITE_CREDITO", ", 30000");
  bool visto = false;
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    driver.OnModal<TF_Solicita_Alteracao_Limite_Credito_Detalhe>([&](TF_Solicita_Alteracao_Limite_Credito_Detalhe& e) {
      visto = true;
      auto texto = [&](const char* nome) {
        auto* t = dynamic_cast<ui::TDBText*>(e.FindComponent(nome));
        return t ? t->Caption() : std::string("<none>");
      };
      EXPECT_EQ(texto("dbLimiteCreditoC"), "30.000,00");
      EXPECT_EQ(texto("dbDebitoC"), "0,00");
      EXPECT_EQ(texto("dbSaldoC"), "30.000,00");
      e.SetModalResult(ui::mrCancel);
    });
    Click(C<ui::TControl>(f, "B_SolicitarCredito"));
    Sai(f);
  });
  EXPECT_TRUE(visto);
}

// A document kind of 30 days saved at 10:15 on the 1st is due on the 31st at
// 10:15 by the server's clock; a kind without a term is due at once. A
// delivery is stamped with the server's time and the user.
TEST_F(Credito, ADocumentIsDueByTheServerClockAndItsDeliveryIsStamped) {
  Exec("INSERT INTO QUELM_FIN.TIPO_CADASTRO_DOCUMENTO (ID_TIPO_CADASTRO_DOCUMENTO, ID_TIPO_CADASTRO, DESCRICAO, "
       "PRAZO_ENTREGA) VALUES (1, 1, 'CONTRATO SOCIAL', 30), (2, 1, 'PROCURACAO', NULL), (3, 9, 'OUTRO TIPO', 5)");
  const int id = NovoCliente();
  Relogio("2026-03-01 10:15:00");
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    f.PageControl1->SelectByUser(f.TbSCredito);
    for (const char* tipo : {"3", "1", "2"}) {
      driver.OnModal<TF_Entidade2_Cliente_Documento_Credito>([&](TF_Entidade2_Cliente_Documento_Credito& e) {
        if (std::string(tipo) == "3") {
          SetText(e.DBEdit1, "3");
          Click(e.B_Grava);  // the kind of another registration type
          EXPECT_TRUE(e.Visible());
          e.MainTable->Cancel();
          Click(e.B_Sair);
          return;
        }
        SetText(e.DBEdit1, tipo);
        Click(e.B_Grava);
      });
      Click(C<ui::TControl>(f, "b_Adiciona_Documento"));
    }
    db::TQuery* q = f.Conjunto("Q_Documentacao");
    ASSERT_TRUE(q->Locate("ID_TIPO_CADASTRO_DOCUMENTO", 1));
    Relogio("2026-03-05 08:00:00");
    Click(C<ui::TControl>(f, "b_Registrar"));
    EXPECT_FALSE(Habilitado(f, "b_Exclui_Documento"));
    Sai(f);
  });
  db::ResultSet rs = Exec(
      "SELECT ID_TIPO_CADASTRO_DOCUMENTO, TO_CHAR(DATA_VENCIMENTO, 'YYYY-MM-DD HH24:MI'), "
      "TO_CHAR(DATA_ENTREGA, 'YYYY-MM-DD HH24:MI'), USUARIO FROM QUELM_FIN.CLIENTE_DOCUMENTOS "
      "ORDER BY ID_TIPO_CADASTRO_DOCUMENTO");
  ASSERT_EQ(rs.rows.size(), 2u);
  EXPECT_EQ(rs.rows[0][1].AsString(), "2026-03-31 10:15");
  EXPECT_EQ(rs.rows[0][2].AsString(), "2026-03-05 08:00");
  EXPECT_EQ(rtl::LowerCase(rs.rows[0][3].AsString()), "quelm");
  EXPECT_EQ(rs.rows[1][1].AsString(), "2026-03-01 10:15");
  EXPECT_TRUE(rs.rows[1][2].IsNull());
  EXPECT_EQ(driver.Messages().at(0), "Este documento não pertence ao tipo de cadastro informado no cliente !");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The request list's period takes the whole final day and not the next
// day's midnight.
TEST_F(Credito, TheRequestListTakesTheWholeFinalDayOnly) {
  const int id = NovoCliente();
  for (const auto& [n, quando] : std::vector<std::pair<int, const char*>>{
           {1, "2026-03-09 23:59:59"}, {2, "2026-03-10 00:00:00"}, {3, "2026-03-10 23:59:59"}, {4, "2026-03-11 00:00:00"}})
    Exec("INSERT INTO QUELM_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, "
         "VALOR_SOLICITADO, SITUACAO) VALUES (:N, :C, TIMESTAMP '" +
             std::string(quando) + "', 'QUELM', 1, 'P')",
         {{"N", db::TFieldType::ftFloat, n}, {"C", db::TFieldType::ftFloat, id}});
  std::unique_ptr<TF_Solicita_Alteracao_Limite_Credito> lista(
      ui::Create<TF_Solicita_Alteracao_Limite_Credito>(ui::Application));
  lista->edtDataInicial->SetDate(rtl::EncodeDate(2026, 3, 10));
  lista->edtDataFinal->SetDate(rtl::EncodeDate(2026, 3, 10));
  lista->edtCliente->SetValue(id);
  lista->B_LocalizaClick(lista->B_Localiza);
  std::vector<int> ids;
  for (lista->MainTable->First(); !lista->MainTable->Eof(); lista->MainTable->Next())
    ids.push_back(lista->MainTable->FieldByName("ID_LIMITE_SOLICITACAO")->AsInteger());
  EXPECT_EQ(ids, (std::vector<int>{2, 3}));
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The request list shown: its period and client typed and F9 pressed read
// the requests again; a pending request is drawn in red and the selected
// row in white on $6A240A, whatever its state.
TEST_F(Credito, TheRequestListDrawsPendingRowsRedAndF9ReadsThePeriodAndClientTyped) {
  PainelCredito();
  const int cliente = NovoCliente();
  const int outro = NovaEntidade(TEntidadeTeste().Tipo("F").Documento("111.444.777-35"));
  ClienteGravado(outro, "", "");
  struct TPedido {
    int id, cliente;
    const char* situacao;
  };
  for (const TPedido& p :
       {TPedido{1, cliente, "A"}, TPedido{2, cliente, "P"}, TPedido{3, outro, "P"}, TPedido{4, cliente, "C"}})
    Exec(
        "INSERT INTO QUELM_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, "
        "VALOR_SOLICITADO, SITUACAO) VALUES (:N, :C, TIMESTAMP '2026-03-10 09:0" +
            std::to_string(p.id) + ":00', 'QUELM', 1, :S)",
        {{"N", db::TFieldType::ftFloat, p.id},
         {"C", db::TFieldType::ftFloat, p.cliente},
         {"S", db::TFieldType::ftString, p.situacao}});
  std::unique_ptr<TF_Solicita_Alteracao_Limite_Credito> lista(
      ui::Create<TF_Solicita_Alteracao_Limite_Credito>(ui::Application));
  driver.OnModal<TF_Solicita_Alteracao_Limite_Credito>([&](TF_Solicita_Alteracao_Limite_Credito& f) {
    ui::TcxGridDBBandedTableView* v = f.gridManutencaoCreditoDBBandedTableView1;
    EXPECT_EQ(v->RowCount(), 0);  // today's: none
    auto ids = [&] {
      std::vector<std::string> out;
      for (int r = 0; r < v->RowCount(); ++r) out.push_back(v->CellText(r, 0));
      return out;
    };
    SetText(f.edtDataInicial, "10/03/2026");
    SetText(f.edtDataFinal, "10/03/2026");
    ASSERT_TRUE(ui::user::Keys(f.edtDataFinal, "F9"));
    EXPECT_EQ(ids(), (std::vector<std::string>{"1", "2", "3", "4"}));
    SetText(f.edtCliente, std::to_string(cliente));
    ASSERT_TRUE(ui::user::Keys(f.edtCliente, "F9"));
    EXPECT_EQ(ids(), (std::vector<std::string>{"1", "2", "4"}));
    EXPECT_EQ(f.lblCliente->Caption(),
              Valor("SELECT RAZAO_SOCIAL FROM QUELM_FIN.CLIENTE WHERE CODIGO_CLIENTE = " + std::to_string(cliente)));
    // Every cell of a row is drawn alike: the first column and "Situação".
    struct TCor {
      ui::TColor fundo, texto;
    };
    const TCor selecionada{6956042, ui::clWhite}, pendente{ui::clWindow, ui::clRed},
        outra{ui::clWindow, ui::TFont().Color};
    auto cores = [&](int linha) {
      std::vector<std::pair<ui::TColor, ui::TColor>> out;
      for (int c : {0, v->ColumnCount() - 1}) {
        const ui::TCellStyle e = v->CellStyle(linha, c);
        out.emplace_back(e.Color, e.Font.Color);
      }
      return out;
    };
    auto espera = [](TCor c) { return std::vector<std::pair<ui::TColor, ui::TColor>>(2, {c.fundo, c.texto}); };
    const struct {
      int selecionada;
      TCor linhas[3];
    } casos[] = {{0, {selecionada, pendente, outra}}, {1, {outra, selecionada, outra}}};
    for (const auto& caso : casos) {
      SCOPED_TRACE(caso.selecionada);
      ASSERT_TRUE(ui::user::SelectCell(f.gridManutencaoCredito, caso.selecionada, 0));
      for (int r = 0; r < 3; ++r) EXPECT_EQ(cores(r), espera(caso.linhas[r])) << "row " << r;
    }
    EXPECT_EQ(v->CellText(1, v->ColumnCount() - 1), "Pendente");
    Click(f.B_Sair);
  });
  lista->ShowModal();
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace

namespace {

// The simulator: the crop's quantity for the amount and date, its hectares
// and kilograms; a crop without an average productivity gives 0 hectares
// and still its kilograms; a quantity typed by hand is converted without the
// amount conversion; only OK gives the amount back.
class Simulador : public ClienteTest {
 protected:
  void SetUp() override {
    ClienteTest::SetUp();
    Exec("INSERT INTO QUELM_AGR.CULTURA (ID_CULTURA, CODIGO_CULTURA, DESCRICAO, CODIGO_UNIDADE_MEDIDA, "
         "MEDIA_PRODUTIVIDADE_HA, FATOR_CONVERSAO_KG) VALUES (71, 701, 'SOJA', 'SC', 60, 60), "
         "(72, 702, 'SEMENTE DE CAPIM', 'KG', 0, 1.5)");
  }
  int Conversoes() {
    int n = 0;
    for (const db::TraceEntry& e : trace_)
      if (rtl::LowerCase(e.oracleSql).find("converte_valor_unidade") != std::string::npos) ++n;
    return n;
  }
};

TEST_F(Simulador, GivesHectaresAndKilogramsOfTheCrop) {
  struct Caso {
    const char* cultura;
    const char* quantidade;  // typed afterwards ("" none)
    double qtd, ha, kg;
    const char* unidade;
  };
  const Caso casos[] = {{"702", "", 1200, 0, 1800, "KG"},
                        {"701", "", 1200, 20, 72000, "SC"},
                        {"701", "630", 630, 11, 37800, "SC"},
                        {"999", "", 0, 0, 0, ""}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cultura + std::string(" ") + c.quantidade);
    std::unique_ptr<TF_Simulador_Credito> s(ui::Create<TF_Simulador_Credito>(ui::Application));
    s->valor = 1200;
    int conversoes = 0;
    driver.OnModal<TF_Simulador_Credito>([&](TF_Simulador_Credito& f) {
      EXPECT_EQ(f.edValor->Value(), 1200);
      SetText(f.edCultura, c.cultura);
      ui::user::Focus(f.edDataBase);
      ui::user::Focus(f.edQuantidade);
      conversoes = Conversoes();
      if (c.quantidade[0] != 0) {
        SetText(f.edQuantidade, c.quantidade);
        ui::user::Focus(f.edValor);
        EXPECT_EQ(Conversoes(), conversoes);  // no amount conversion for a typed quantity
      }
      EXPECT_EQ(f.edQuantidade->Value(), c.qtd);
      EXPECT_EQ(f.edQuantidadeHA->Value(), c.ha);
      EXPECT_EQ(f.edQuantidadeKG->Value(), c.kg);
      EXPECT_EQ(f.lbUnidade->Caption(), c.unidade);
      SetText(f.edValor, "900");
      Click(f.B_Cancela);
    });
    s->ShowModal();
    EXPECT_EQ(s->valor, 1200);  // Cancel keeps the amount
    EXPECT_GT(conversoes, 0);
  }
  std::unique_ptr<TF_Simulador_Credito> s(ui::Create<TF_Simulador_Credito>(ui::Application));
  driver.OnModal<TF_Simulador_Credito>([&](TF_Simulador_Credito& f) {
    SetText(f.edValor, "900");
    Click(f.B_OK);
  });
  s->ShowModal();
  EXPECT_EQ(s->valor, 900);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The base date is the server's day, whatever the workstation's clock.
TEST_F(Simulador, TheBaseDateIsTheServersDay) {
  Relogio("2031-07-04 16:40:00");
  std::unique_ptr<TF_Simulador_Credito> s(ui::Create<TF_Simulador_Credito>(ui::Application));
  driver.OnModal<TF_Simulador_Credito>([&](TF_Simulador_Credito& f) {
    EXPECT_EQ(f.edDataBase->Date().Value, rtl::EncodeDate(2031, 7, 4).Value);
    Click(f.B_Cancela);
  });
  s->ShowModal();
}

}  // namespace
