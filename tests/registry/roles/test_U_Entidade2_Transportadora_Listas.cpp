// The carrier form's list grids: their popup menus, double clicks, the
// apportionment's species lookup and column exits, the sale freight's
// lookups and status label, leaving the CT-e series grid, and the list
// writes failing at every point.
#include <gtest/gtest.h>

#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal5.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "registry/roles/U_Entidade2_Transportadora_Listas.h"
#include "tests/registry/roles/transportadora_fixture.h"

namespace {

using ui::user::Click;
using ui::user::Focus;
using ui::user::Keys;
using ui::user::SelectCell;
using ui::user::SelectPage;
using ui::user::Type;

// Brings the pages that hold `c` to the front, outermost first.
void MostraPaginas(ui::TControl* c) {
  std::vector<ui::TTabSheet*> paginas;
  for (ui::TControl* p = c; p != nullptr; p = p->Parent())
    if (auto* t = dynamic_cast<ui::TTabSheet*>(p)) paginas.insert(paginas.begin(), t);
  for (ui::TTabSheet* t : paginas) SelectPage(t);
}

class TransportadoraListas : public Transportadora {
 protected:
  void SetUp() override {
    Transportadora::SetUp();
    F_PesquisaGlobal = ui::Create<TF_PesquisaGlobal>(ui::Application);
    F_PesquisaGlobal5 = ui::Create<TF_PesquisaGlobal5>(ui::Application);
    Exec("INSERT INTO QUELM_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (2, 'FILIAL NORTE', "
         "'12.345.678/0002-76')");
    Exec("INSERT INTO QUELM_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) "
         "VALUES (11, 'BOL', 'BOLETO'), (12, 'DUP', 'DUPLICATA')");
    Exec("INSERT INTO QUELM_VEN.CALCULO_FRETE (ID_CALCULO_FRETE, DESCRICAO) VALUES (10, 'POR KG'), "
         "(20, 'POR VIAGEM')");
    Exec("INSERT INTO QUELM_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, OPERACAO, DESCRICAO) "
         "VALUES ('01', 'S', 'TRIBUTAVEL')");
    Exec("INSERT INTO QUELM_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, MANIFESTO_ELETRONICO) "
         "VALUES (3, 'VENDA', 1)");
    Exec("INSERT INTO QUELM_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, PERMITE_ALTERAR_DADOS_SEGURO) "
         "VALUES (1, 'QUELM', 1)");
  }
  void TearDown() override {
    rtl::FreeAndNil(F_PesquisaGlobal5);
    rtl::FreeAndNil(F_PesquisaGlobal);
    Transportadora::TearDown();
  }
  // Rows of a list table of carrier `id` (with a further condition).
  int Conta(const std::string& tabela, int id, const std::string& onde = "") {
    return static_cast<int>(Exec("SELECT COUNT(*) FROM " + tabela + " WHERE SEQUENCIAL_TRANSPORTADORA = :T" + onde,
                                 {{"T", db::TFieldType::ftFloat, id}})
                                .rows.at(0).at(0).AsInteger());
  }
  // A stored carrier issuing CT-e and MDF-e (so that its series and
  // insurance panels and its MDF-e grid are enabled), with one row in each
  // list, keyed by the carrier.
  int CarrierComListas(const TEntidadeTeste& entidade = TEntidadeTeste()) {
    const int id = NovaEntidade(entidade);
    Linha(id,
          ", GERAR_CONHECIMENTO_TRANSPORTE, SERIE_TRANSPORTE, SITUACAO_TRIBUTARIA_PIS_COFINS, MDFE_GERAR, "
          "TIPO_EMITENTE, SEQUENCIAL_CATEGORIA_PEDIDO",
          ", 1, '1', '01', 1, 2, 3");
    const std::vector<db::BindValue> t = {{"T", db::TFieldType::ftFloat, id}};
    Exec("INSERT INTO QUELM_VEN.RATEIO_VALOR_FRETE_COMPRA (ID_RATEIO_VALOR_FRETE_COMPRA, SEQUENCIAL_TRANSPORTADORA, "
         "CODIGO_EMPRESA, PERCENTUAL1, ESPECIE1, PERCENTUAL2) VALUES (:T, :T, 1, 100, 11, 0)",
         t);
    Exec("INSERT INTO QUELM_VEN.TRANSPORTADORA_FRETE_VENDA (ID_TRANSPORTADORA_FRETE_VENDA, SEQUENCIAL_TRANSPORTADORA, "
         "CODIGO_EMPRESA, ID_CALCULO_FRETE) VALUES (:T, :T, 1, 10)",
         t);
    Exec("INSERT INTO QUELM_VEN.TRANSPORTADORA_CTE (SEQUENCIAL_TRANSPORTADORA_CTE, SEQUENCIAL_TRANSPORTADORA, "
         "CODIGO_EMPRESA, SERIE_TRANSPORTE, SERIE_MDFE) VALUES (:T, :T, 1, '1', '7')",
         t);
    Exec("INSERT INTO QUELM_VEN.TRANSPORTADORA_CND (ID_TRANSPORTADORA_CND, SEQUENCIAL_TRANSPORTADORA, NUMERO, "
         "PROTOCOLO, DATA_VALIDADE) VALUES (:T, :T, '55', 'P1', DATE '2030-01-01')",
         t);
    Exec("INSERT INTO QUELM_VEN.TRANSPORTADORA_SEGURO (ID_TRANSPORTADORA_SEGURO, SEQUENCIAL_TRANSPORTADORA, "
         "ID_SEGURADORA, NOME_SEGURADORA, NUMERO_APOLICE, DATA_CONTRATO, DATA_VALIDADE) "
         "VALUES (:T, :T, 9, 'SEGURADORA BOA', 'AP-1', DATE '2025-01-01', DATE '2030-01-01')",
         t);
    return id;
  }
  // The pick list of TF_PesquisaGlobal: the row `linha` confirmed.
  void EscolheLinha(int linha) {
    driver.OnModal<TF_PesquisaGlobal>([linha](TF_PesquisaGlobal& p) {
      ASSERT_TRUE(SelectCell(p.DBGrid1, linha, 0));
      Click(p.B_OK);
    });
  }
  // The pick list of TF_PesquisaGlobal5: a search that finds one row, which
  // it confirms.
  void Procura5(const std::string& texto) {
    driver.OnModal<TF_PesquisaGlobal5>([texto](TF_PesquisaGlobal5& p) {
      ui::user::SetText(p.Word_Search, texto);
      Click(p.B_Localiza);
    });
  }
};

// Each list's popup menu has its entries and shortcuts, and its "&Exclui"
// (Ctrl+Del in the grid) runs the list's delete: the question of that list
// (answered No, nothing deleted), or none for the apportionment. With CT-e
// off the CT-e series entries do nothing; the CND's still work.
TEST_F(TransportadoraListas, ThePopupsRunTheirListsButtons) {
  struct Caso {
    const char* menu;
    const char* grade;
    std::vector<std::pair<std::string, std::string>> itens;
    const char* tabela;
    const char* pergunta;  // empty: none asked
    int apagadas = 0;
    bool cte = true;
  };
  const std::vector<std::pair<std::string, std::string>> tres = {
      {"&Adiciona", "Ins"}, {"&Modifica", "Alt+Enter"}, {"&Exclui", "Ctrl+Del"}};
  const std::vector<std::pair<std::string, std::string>> dois = {{"&Adiciona", "Ins"}, {"&Exclui", "Ctrl+Del"}};
  const std::vector<Caso> casos = {
      {"PopupMenu4", "DBGrid1", dois, "QUELM_VEN.RATEIO_VALOR_FRETE_COMPRA", "", 1},
      {"PopupMenu5", "DBGrid2", tres, "QUELM_VEN.TRANSPORTADORA_FRETE_VENDA", "Deseja excluir o registro?"},
      {"PopupMenu6", "cxgConfigEmpresa", tres, "QUELM_VEN.TRANSPORTADORA_CTE", "Deseja excluir a Série?"},
      {"PopUpGrid", "cxGridSerieEmpresa", dois, "QUELM_VEN.TRANSPORTADORA_CTE", "Excluir o Registro?"},
      {"PopupMenu7", "grdCND", tres, "QUELM_VEN.TRANSPORTADORA_CND", "Deseja excluir o CND?"},
      {"popTransferencia_Seguro", "grdSeguro", tres, "QUELM_VEN.TRANSPORTADORA_SEGURO", "Deseja excluir o Seguro?"},
      {"PopupMenu6", "cxgConfigEmpresa", tres, "QUELM_VEN.TRANSPORTADORA_CTE", "", 0, false},
      {"PopupMenu7", "grdCND", tres, "QUELM_VEN.TRANSPORTADORA_CND", "Deseja excluir o CND?", 0, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.menu) + (c.cte ? "" : " CT-e off"));
    driver.Clear();
    errors.clear();
    const int id = CarrierComListas();
    if (!c.cte)
      Exec("UPDATE QUELM_VEN.TRANSPORTADORA SET GERAR_CONHECIMENTO_TRANSPORTE = 0, SERIE_TRANSPORTE = NULL, "
           "SITUACAO_TRIBUTARIA_PIS_COFINS = NULL WHERE SEQUENCIAL_TRANSPORTADORA = :T",
           {{"T", db::TFieldType::ftFloat, id}});
    const int antes = Conta(c.tabela, id);
    Mostra(id, [&](TF_Entidade2_Transportadora& f) {
      auto* menu = dynamic_cast<ui::TPopupMenu*>(f.FindComponent(c.menu));
      auto* grade = dynamic_cast<ui::TDBGrid*>(f.FindComponent(c.grade));
      ASSERT_NE(menu, nullptr);
      ASSERT_NE(grade, nullptr);
      EXPECT_EQ(grade->PopupMenu(), menu);
      std::vector<std::pair<std::string, std::string>> itens;
      for (int i = 0; i < menu->Items()->Count(); ++i)
        itens.emplace_back(menu->Items()->Items(i)->Caption(), ui::ShortCutToText(menu->Items()->Items(i)->ShortCut()));
      EXPECT_EQ(itens, c.itens);
      MostraPaginas(grade);
      if (*c.pergunta) driver.Answer(ui::mrNo);
      ASSERT_TRUE(Focus(grade));
      Keys(grade, "Ctrl+Del");
      SaiSemGravar(f);
    });
    std::vector<std::string> esperadas;
    if (*c.pergunta) esperadas.push_back(c.pergunta);
    std::vector<std::string> vistas = driver.Messages();
    std::erase(vistas, "Deseja gravar os dados?");
    EXPECT_EQ(vistas, esperadas)
        << driver.Transcript();
    EXPECT_EQ(Conta(c.tabela, id), antes - c.apagadas);
    EXPECT_EQ(errors, std::vector<std::string>{});
    form_.reset();
  }
}

// A double click changes the current row through its editor: the insurance
// only while CT-e is on (its panels enabled), the CND always.
TEST_F(TransportadoraListas, ADoubleClickOpensTheRowsEditor) {
  struct Caso {
    const char* grade;
    bool cte;
    bool abre;
  };
  const std::vector<Caso> casos = {
      {"grdSeguro", true, true},        {"grdSeguro", false, false}, {"cxgConfigEmpresa", true, true},
      {"cxgConfigEmpresa", false, false}, {"grdCND", true, true},     {"grdCND", false, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.grade) + (c.cte ? " CT-e on" : " CT-e off"));
    driver.Clear();
    errors.clear();
    const int id = CarrierComListas();
    if (!c.cte)
      Exec("UPDATE QUELM_VEN.TRANSPORTADORA SET GERAR_CONHECIMENTO_TRANSPORTE = 0, SERIE_TRANSPORTE = NULL, "
           "SITUACAO_TRIBUTARIA_PIS_COFINS = NULL WHERE SEQUENCIAL_TRANSPORTADORA = :T",
           {{"T", db::TFieldType::ftFloat, id}});
    std::string editor;
    auto visto = [&](TF_DetailGrid5& e) {
      editor = e.Name();
      if (auto* seguro = dynamic_cast<TF_Entidade2_Transportadora_Seguro*>(&e)) {
        EXPECT_TRUE(seguro->edtSeguradora->Focused());
      }
      EXPECT_EQ(e.MainTable->State(), db::dsEdit);
      e.MainTable->Cancel();
      Click(e.B_Sair);
    };
    Mostra(id, [&](TF_Entidade2_Transportadora& f) {
      auto* grade = dynamic_cast<ui::TDBGrid*>(f.FindComponent(c.grade));
      MostraPaginas(grade);
      if (c.abre) {
        if (grade == f.grdSeguro) driver.OnModal<TF_Entidade2_Transportadora_Seguro>(visto);
        if (grade == f.cxgConfigEmpresa) driver.OnModal<TF_Entidade2_Transportadora_Serie>(visto);
        if (grade == f.grdCND) driver.OnModal<TF_Entidade2_Transportadora_CND>(visto);
      }
      ui::user::DblClickCell(grade, 0, 0);
      SaiSemGravar(f);
    });
    EXPECT_EQ(!editor.empty(), c.abre) << editor;
    EXPECT_EQ(errors, std::vector<std::string>{});
    form_.reset();
  }
  driver.Clear();
}

// F3 on a species column looks the species up: its code shows, the grid
// moves on; leaving the second species posts the row. A code typed into
// the cell is resolved when the row is posted, also over a species held.
TEST_F(TransportadoraListas, TheApportionmentLooksUpAndResolvesSpecies) {
  const int id = CarrierComListas();
  Mostra(id, [&](TF_Entidade2_Transportadora& f) {
    MostraPaginas(f.DBGrid1);
    db::TQuery* q = f.Q_Rateio_Frete_Compra;
    ASSERT_TRUE(SelectCell(f.DBGrid1, 0, 2));
    EscolheLinha(1);  // DUP, in the list's order of codes
    Keys(f.DBGrid1, "F3");
    EXPECT_EQ(q->FieldByName("ESPECIE1")->AsString(), "12");
    EXPECT_EQ(q->FieldByName("CODIGO_ESPECIE1")->AsString(), "DUP");
    EXPECT_EQ(f.DBGrid1->SelectedIndex(), 3);
    EXPECT_EQ(q->State(), db::dsEdit);
    ui::user::SetText(f.DBGrid1, "40");
    q->FieldByName("PERCENTUAL1")->SetAsInteger(60);
    ASSERT_TRUE(SelectCell(f.DBGrid1, 0, 4));
    EscolheLinha(0);  // BOL
    Keys(f.DBGrid1, "F3");
    EXPECT_EQ(q->State(), db::dsBrowse);  // the second species' exit posted the row
    SaiSemGravar(f);
  });
  db::ResultSet rs = Exec("SELECT ESPECIE1, PERCENTUAL1, ESPECIE2, PERCENTUAL2 FROM QUELM_VEN.RATEIO_VALOR_FRETE_COMPRA");
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rtl::VarToStr(rs.rows[0][0]), "12");
  EXPECT_EQ(rtl::VarToStr(rs.rows[0][1]), "60");
  EXPECT_EQ(rtl::VarToStr(rs.rows[0][2]), "11");
  EXPECT_EQ(rtl::VarToStr(rs.rows[0][3]), "40");
  EXPECT_EQ(errors, std::vector<std::string>{});

  struct Caso {
    const char* digitado;
    const char* guardado;  // ESPECIE1 after the save ("" : refused)
  };
  for (const Caso& c : {Caso{"DUP", "12"}, Caso{"XYZ", ""}, Caso{"BOL", "11"}}) {
    SCOPED_TRACE(c.digitado);
    driver.Clear();
    form_.reset();
    Exec("UPDATE QUELM_VEN.RATEIO_VALOR_FRETE_COMPRA SET ESPECIE1 = 11, ESPECIE2 = NULL");
    Mostra(id, [&](TF_Entidade2_Transportadora& f) {
      MostraPaginas(f.DBGrid1);
      ASSERT_TRUE(SelectCell(f.DBGrid1, 0, 2));
      ui::user::SetText(f.DBGrid1, c.digitado);
      if (!*c.guardado) driver.Answer(ui::mrOk);
      Keys(f.DBGrid1, "Tab");  // the species' exit
      Keys(f.DBGrid1, "Down");  // the row posted
      if (!*c.guardado) {
        EXPECT_EQ(f.Q_Rateio_Frete_Compra->State(), db::dsEdit);
        EXPECT_EQ(f.DBGrid1->SelectedIndex(), 2);  // placed on the species refused
        f.Q_Rateio_Frete_Compra->Cancel();
      }
      SaiSemGravar(f);
    });
    EXPECT_EQ(Exec("SELECT ESPECIE1 FROM QUELM_VEN.RATEIO_VALOR_FRETE_COMPRA").rows.at(0).at(0).AsString(),
              *c.guardado ? c.guardado : "11");
    if (!*c.guardado) {
      EXPECT_EQ(driver.Messages().at(0), "Espécie não encontrada !");
    }
  }
}

// The sale-freight grid names the lookup of the column entered; F3 or the
// cell's ellipsis looks the company or the method up, and leaving a code
// column shows its description.
TEST_F(TransportadoraListas, TheSaleFreightGridLooksUpAndDescribes) {
  const int id = CarrierComListas();
  Mostra(id, [&](TF_Entidade2_Transportadora& f) {
    EXPECT_EQ(f.Lbl_StatusGrid2->Caption(), "");
    SelectPage(f.TabSheet2);
    EXPECT_TRUE(f.DBGrid2->Focused());
    const std::vector<std::pair<int, std::string>> rotulos = {
        {1, " "}, {2, "F3 - Pesquisa Método Cálculo "}, {3, " "}, {4, "F3 - Pesquisa Método Cálculo "},
        {0, "F3 - Pesquisa Empresa "}};
    for (const auto& [coluna, texto] : rotulos) {
      ASSERT_TRUE(SelectCell(f.DBGrid2, 0, coluna));
      EXPECT_EQ(f.Lbl_StatusGrid2->Caption(), texto) << coluna;
    }
    db::TQuery* q = f.Q_Transportadora_Frete_Venda;
    Procura5("2");
    Keys(f.DBGrid2, "F3");
    EXPECT_EQ(q->FieldByName("CODIGO_EMPRESA")->AsString(), "2");
    EXPECT_EQ(q->FieldByName("NOME_EMPRESA")->AsString(), "FILIAL NORTE");
    ASSERT_TRUE(SelectCell(f.DBGrid2, 0, 2));
    Procura5("20");
    Keys(f.DBGrid2, "Ctrl+Enter");  // the cell's ellipsis
    EXPECT_EQ(q->FieldByName("ID_CALCULO_FRETE")->AsString(), "20");
    EXPECT_EQ(q->FieldByName("DESCRICAO_CALCULO_FRETE")->AsString(), "POR VIAGEM");
    ASSERT_TRUE(SelectCell(f.DBGrid2, 0, 4));
    ui::user::SetText(f.DBGrid2, "10");
    Keys(f.DBGrid2, "Tab");
    EXPECT_EQ(q->FieldByName("DESCRICAO_CALCULO_TRANSBORDO")->AsString(), "POR KG");
    q->Post();
    SaiSemGravar(f);
  });
  db::ResultSet rs =
      Exec("SELECT CODIGO_EMPRESA, ID_CALCULO_FRETE, ID_CALCULO_TRANSBORDO FROM QUELM_VEN.TRANSPORTADORA_FRETE_VENDA");
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rtl::VarToStr(rs.rows[0][0]), "2");
  EXPECT_EQ(rtl::VarToStr(rs.rows[0][1]), "20");
  EXPECT_EQ(rtl::VarToStr(rs.rows[0][2]), "10");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A CT-e series added through its editor: the company looked up by name,
// its series typed, the row written at once.
TEST_F(TransportadoraListas, TheSeriesEditorLooksTheCompanyUp) {
  const int id = CarrierComListas();
  Mostra(id, [&](TF_Entidade2_Transportadora& f) {
    MostraPaginas(f.cxgConfigEmpresa);
    driver.OnModal<TF_Entidade2_Transportadora_Serie>([&](TF_Entidade2_Transportadora_Serie& e) {
      Procura5("FILIAL N");
      EXPECT_TRUE(Click(e.SpeedButton3));
      EXPECT_EQ(e.MainTable->FieldByName("CODIGO_EMPRESA")->AsString(), "2");
      EXPECT_EQ(e.MainTable->FieldByName("RAZAO_SOCIAL")->AsString(), "FILIAL NORTE");
      ui::user::SetText(e.edtSerie, "4");
      db::TField* mdfe = e.MainTable->FieldByName("SERIE_MDFE");
      EXPECT_EQ(mdfe->Alignment, db::taLeftJustify);
      EXPECT_TRUE(ui::user::Focus(e.edtMDFE));
      EXPECT_TRUE(ui::user::Focus(e.edtSerie));  // leaving the MDF-e series right-aligns its field
      EXPECT_EQ(mdfe->Alignment, db::taRightJustify);
      Click(e.B_Grava);
    });
    Click(f.btnIncluirconfempresa);
    EXPECT_EQ(f.qryTransportadora_Serie->RecordCount(), 2);
    SaiSemGravar(f);
  });
  EXPECT_EQ(Exec("SELECT SERIE_TRANSPORTE FROM QUELM_VEN.TRANSPORTADORA_CTE WHERE CODIGO_EMPRESA = 2")
                .rows.at(0).at(0).AsString(),
            "4");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// On an inactive entity the grids edited in place take no key: no row is
// added or changed.
TEST_F(TransportadoraListas, AnInactiveEntitysGridsTakeNoKey) {
  const int id = NovaEntidade(TEntidadeTeste().Ativa(0));
  Linha(id);
  Mostra(id, [&](TF_Entidade2_Transportadora& f) {
    for (ui::TDBGrid* g : {f.DBGrid1, f.DBGrid2}) {
      MostraPaginas(g);
      EXPECT_TRUE(g->ReadOnly());
      Focus(g);
      Keys(g, "F3");
      Type(g, "1");
      EXPECT_TRUE(g->DataSet()->IsEmpty());
    }
    Click(f.B_Sair);
  });
  EXPECT_EQ(Conta("QUELM_VEN.RATEIO_VALOR_FRETE_COMPRA", id), 0);
  EXPECT_EQ(Conta("QUELM_VEN.TRANSPORTADORA_FRETE_VENDA", id), 0);
}

// Leaving the CT-e series grid reads the MDF-e list again; an MDF-e company
// still in its cache is written first instead of lost.
TEST_F(TransportadoraListas, LeavingTheCteSeriesGridKeepsTheMdfeRows) {
  const int id = CarrierComListas();
  Mostra(id, [&](TF_Entidade2_Transportadora& f) {
    db::TQuery* mdfe = f.Q_SerieEmpresa;
    mdfe->Append();
    mdfe->FieldByName("CODIGO_EMPRESA")->SetAsInteger(2);
    mdfe->FieldByName("SERIE_MDFE")->SetAsString("9");
    mdfe->Post();
    MostraPaginas(f.cxgConfigEmpresa);
    ASSERT_TRUE(Focus(f.cxgConfigEmpresa));
    Focus(f.chkGerarConhecimentoTransporte);  // the grid left
    EXPECT_EQ(mdfe->RecordCount(), 2);
    EXPECT_FALSE(mdfe->UpdatesPending());
    SaiSemGravar(f);
  });
  EXPECT_EQ(Exec("SELECT SERIE_MDFE FROM QUELM_VEN.TRANSPORTADORA_CTE WHERE CODIGO_EMPRESA = 2")
                .rows.at(0).at(0).AsString(),
            "9");
}

// Each list write failing at every point it passes (its statement, its
// savepoint, the way back to it): nothing of it stays, and no COMMIT is sent.
TEST_F(TransportadoraListas, AListWriteFailingAtAnyPointLeavesNothing) {
  struct Caso {
    const char* nome;
    const char* comando;  // a fragment of the list's statement
    const char* tabela;   // the list's table: its rows of the carrier stay as they were
    std::function<void(TF_Entidade2_Transportadora&)> escreve;
  };
  const std::vector<Caso> casos = {
      {"apportionment", "INTO QUELM_VEN.RATEIO_VALOR_FRETE_COMPRA", "QUELM_VEN.RATEIO_VALOR_FRETE_COMPRA",
       [](TF_Entidade2_Transportadora& f) {
         MostraPaginas(f.DBGrid1);
         Click(f.b_adiciona_rateio);
         Type(f.DBGrid1, "2");
         Keys(f.DBGrid1, "Up");  // the new row posted
       }},
      {"sale freight", "INTO QUELM_VEN.TRANSPORTADORA_FRETE_VENDA", "QUELM_VEN.TRANSPORTADORA_FRETE_VENDA",
       [](TF_Entidade2_Transportadora& f) {
         MostraPaginas(f.DBGrid2);
         Click(f.b_adiciona);
         Type(f.DBGrid2, "2");
         SelectCell(f.DBGrid2, -1, 2);
         Type(f.DBGrid2, "20");
         Keys(f.DBGrid2, "Up");
       }},
      {"two MDF-e companies", "INTO QUELM_VEN.TRANSPORTADORA_CTE", "QUELM_VEN.TRANSPORTADORA_CTE",
       [](TF_Entidade2_Transportadora& f) {
         MostraPaginas(f.cxGridSerieEmpresa);
         for (int empresa : {2, 3}) {
           f.Q_SerieEmpresa->Append();
           f.Q_SerieEmpresa->FieldByName("CODIGO_EMPRESA")->SetAsInteger(empresa);
           f.Q_SerieEmpresa->FieldByName("SERIE_MDFE")->SetAsString("9");
           f.Q_SerieEmpresa->Post();
         }
         Focus(f.cxGridSerieEmpresa);
         Focus(f.edtRntrcManifesto);  // the grid left: its cache written
       }},
      {"CND deleted", "DELETE FROM QUELM_VEN.TRANSPORTADORA_CND", "QUELM_VEN.TRANSPORTADORA_CND",
       [this](TF_Entidade2_Transportadora& f) {
         MostraPaginas(f.grdCND);
         driver.Answer(ui::mrYes);
         Click(f.btnExcluiCND);
       }},
  };
  Exec("INSERT INTO QUELM_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (3, 'FILIAL SUL', "
       "'12.345.678/0003-57')");
  // Every carrier stored before a form opens the detail form's transaction
  // (a failed way back rolls that transaction back whole).
  std::vector<int> ids;
  for (size_t i = 0; i < casos.size(); ++i) ids.push_back(CarrierComListas(TEntidadeTeste().Documento(kCnpjValido2)));
  for (size_t i = 0; i < casos.size(); ++i) {
    const Caso& c = casos[i];
    const int id = ids[i];
    SCOPED_TRACE(c.nome);
    std::vector<TCasoFalha> pontos;
    for (const TCasoFalha& p : PontosDeFalha(c.comando))
      if (p.nome != "commit") pontos.push_back(p);
    if (std::string(c.nome) == "two MDF-e companies")
      pontos.push_back({"second row", {{TPontoFalha::Comando, c.comando, 2, std::nullopt}}});
    const int commits = sessao_.Commits;
    const int antes = Conta(c.tabela, id);
    std::vector<std::string> enviados;
    EmCadaPontoDeFalha(
        sessao_, pontos,
        [&] {
          errors.clear();
          driver.Clear();
          form_.reset();
          Mostra(id, [&](TF_Entidade2_Transportadora& f) {
            c.escreve(f);
            SaiSemGravar(f);
          });
          EXPECT_FALSE(errors.empty()) << "the failure reached no error route" << driver.Transcript();
          enviados = Sent();
        },
        [&] {
          EXPECT_EQ(Conta(c.tabela, id), antes);
          EXPECT_EQ(sessao_.Commits, commits);
          for (const std::string& s : enviados) EXPECT_NE(rtl::UpperCase(rtl::Trim(s)), "COMMIT");
        });
    form_.reset();
  }
}

}  // namespace
