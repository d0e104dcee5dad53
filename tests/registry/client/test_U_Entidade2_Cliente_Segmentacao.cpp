// The commercial segmentation page: the attendance type's item fills the
// area, employees, level and tray flag, the channel follows from the two
// types, every lookup refuses what its catalogue lacks, a code once left is
// not checked again, and the save refuses a combination no item allows.
#include <gtest/gtest.h>

#include "framework/C_PesquisaGlobal5.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "tests/registry/client/cliente_fixture.h"

namespace {

using ui::user::Click;
using ui::user::SetText;

class Segmentacao : public ClienteTest {
 protected:
  void SetUp() override {
    ClienteTest::SetUp();
    Empresa(1);
    Exec("INSERT INTO QUELM_VEN.CANAL_VENDAS (ID_CANAL_VENDAS, DESCRICAO) VALUES (1, 'VAREJO'), (2, 'AUTOSSERVICO')");
    Exec("INSERT INTO QUELM_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, CODIGO_TIPO_CLIENTE, DESCRICAO, DETALHES, "
         "ID_CANAL_VENDAS) VALUES (51, 5, 'SUPERMERCADO', 'COM ACOUGUE', 1), (61, 6, 'ACOUGUE', NULL, NULL)");
    Exec("INSERT INTO QUELM_VEN.TIPO_ATENDIMENTO (ID_TIPO_ATENDIMENTO, DESCRICAO) VALUES (1, 'AUTOSSERVICO'), "
         "(2, 'BALCAO'), (3, 'SEM ITENS')");
    Exec("INSERT INTO QUELM_FIN.TIPO_CLIENTE_CANAL (SEQUENCIAL_TIPO_CLIENTE, ID_TIPO_ATENDIMENTO, ID_CANAL_VENDAS) "
         "VALUES (51, 1, 2)");
    Exec("INSERT INTO QUELM_FIN.CLIENTE_TAMANHO (ID_CLIENTE_TAMANHO, DESCRICAO) VALUES (1, 'PEQUENO')");
    Exec("INSERT INTO QUELM_FIN.CLIENTE_METRAGEM (ID_CLIENTE_METRAGEM, DESCRICAO) VALUES (1, 'ATE 300'), "
         "(2, 'ATE 1000'), (3, 'ACIMA DE 1000')");
    Exec("INSERT INTO QUELM_FIN.CLIENTE_FUNCIONARIOS (ID_CLIENTE_FUNCIONARIOS, DESCRICAO) VALUES (1, 'ATE 10'), "
         "(2, 'ATE 50')");
    Exec("INSERT INTO QUELM_FIN.CLIENTE_NIVEIS (ID_CLIENTE_NIVEIS, DESCRICAO) VALUES (1, 'A'), (2, 'B'), (3, 'C')");
    Exec("INSERT INTO QUELM_VEN.PUBLICO_VENDAS (ID_PUBLICO_VENDAS, DESCRICAO) VALUES (1, 'CLASSE A')");
    Exec("INSERT INTO QUELM_VEN.TIPO_ATENDIMENTO_ITEM (ID_TIPO_ATENDIMENTO, ID_CLIENTE_METRAGEM, "
         "ID_CLIENTE_FUNCIONARIOS, ID_CLIENTE_NIVEIS, BANDEJADO) VALUES (1, 2, 2, 2, 1), (1, 3, NULL, 1, 1), "
         "(2, 1, 1, 3, 0)");
  }
  // The sales parameters of company 1 ask for the segmentation check.
  void Obriga() { Exec("INSERT INTO QUELM_VEN.PARAMETROS (CODIGO_EMPRESA, OBRIG_INF_ADIC_PRE_CADASTRO) VALUES (1, 1)"); }
  static void Pagina(TF_Entidade2_Cliente& f) { f.PageControl1->SelectByUser(f.TabInfoComerciais); }
  // Types `texto` into the edit and leaves it.
  static void Digita(TF_Entidade2_Cliente& f, const char* edit, const char* texto) {
    auto* e = C<ui::TDBEdit>(f, edit);
    ui::user::Focus(e);
    SetText(e, texto);
    ui::user::Focus(C<ui::TWinControl>(f, std::string(edit) == "edtPublico" ? "edtTamanho" : "edtPublico"));
  }
  // The row's values of `campos`, "" for null.
  static std::string Valores(TF_Entidade2_Cliente& f, std::initializer_list<const char*> campos) {
    std::string s;
    bool primeiro = true;
    for (const char* c : campos) {
      s += (primeiro ? "" : "|") + F(f, c)->AsString();
      primeiro = false;
    }
    return s;
  }
  // Picks the row of the search list whose code is `codigo`; the codes it listed.
  void Escolhe(int codigo, std::vector<int>* listados = nullptr) {
    driver.OnModal<TF_PesquisaGlobal5>([=](TF_PesquisaGlobal5& p) {
      if (listados)
        for (p.Query->First(); !p.Query->Eof(); p.Query->Next()) listados->push_back(p.Query->Fields(0)->AsInteger());
      ASSERT_TRUE(p.Query->Locate("Código", codigo));
      Click(p.B_OK);
    });
  }
  int Consultas(const char* trecho) {
    int n = 0;
    for (const db::TraceEntry& e : trace_)
      if (e.oracleSql.find(trecho) != std::string::npos) ++n;
    return n;
  }
};

const char* const kItem = "FROM QUELM_VEN.TIPO_ATENDIMENTO_ITEM T\r\n WHERE T.ID_TIPO_ATENDIMENTO  =";
const char* const kTipoCliente = "FROM QUELM_FIN.TIPO_CLIENTE T  ";

// An attendance type fills area, employees, level and tray flag from its
// first item with their texts; the channel is the client type's for that
// attendance type, else the client type's own; clearing the type clears the
// three and their texts, and the client type's own channel applies.
TEST_F(Segmentacao, TheAttendanceTypeFillsItsItemAndTheChannelFollows) {
  struct Caso {
    const char* tipoCliente;
    const char* atendimento;
    const char* valores;  // area|employees|level|tray|channel
    const char* textos;   // area|employees|level|channel
  };
  const Caso casos[] = {
      {"5", "1", "2|2|2|1|2", "ATE 1000|ATE 50|B|AUTOSSERVICO"},
      {"5", "2", "1|1|3|0|1", "ATE 300|ATE 10|C|VAREJO"},
      {"6", "2", "1|1|3|0|", "ATE 300|ATE 10|C|"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tipoCliente) + "/" + c.atendimento);
    driver.Clear();
    const int id = NovoCliente();
    MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
      Pagina(f);
      Digita(f, "edtTipoCliente", c.tipoCliente);
      Digita(f, "edtTipoAtendimento", c.atendimento);
      EXPECT_EQ(Valores(f, {"ID_CLIENTE_METRAGEM", "ID_CLIENTE_FUNCIONARIOS", "ID_CLIENTE_NIVEIS", "BANDEJADO",
                            "ID_CANAL_VENDAS"}),
                c.valores);
      EXPECT_EQ(Valores(f, {"DESCRICAO_CLIENTE_METRAGEM", "DESCRICAO_CLIENTE_FUNCIONARIO", "NIVEL",
                            "DESCRICAO_CANAL_VENDAS"}),
                c.textos);
      EXPECT_EQ(C<ui::TDBRadioGroup>(f, "rdgBandejados")->ItemIndex(), F(f, "BANDEJADO")->AsInteger());
      Digita(f, "edtTipoAtendimento", "");
      EXPECT_EQ(Valores(f, {"ID_TIPO_ATENDIMENTO", "ID_CLIENTE_METRAGEM", "ID_CLIENTE_FUNCIONARIOS",
                            "ID_CLIENTE_NIVEIS", "DESCRICAO_TIPO_ATENDIMENTO", "DESCRICAO_CLIENTE_METRAGEM",
                            "DESCRICAO_CLIENTE_FUNCIONARIO", "NIVEL"}),
                "|||||||");
      EXPECT_EQ(Valores(f, {"ID_CANAL_VENDAS", "DESCRICAO_CANAL_VENDAS"}),
                std::string(c.tipoCliente) == "5" ? "1|VAREJO" : "|");
      Click(f.B_Grava);
    });
    EXPECT_EQ(driver.Messages(), std::vector<std::string>{}) << driver.Transcript();
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// What a lookup refuses: the warning, focus back on the edit (the client
// type's for an attendance type without one), the row still being edited.
TEST_F(Segmentacao, EachLookupRefusesWhatItsCatalogueLacks) {
  struct Caso {
    const char* nome;
    std::vector<std::pair<const char*, const char*>> antes;  // edits left first
    const char* edit;
    const char* texto;
    const char* mensagem;
    const char* foco;
  };
  const std::vector<Caso> casos = {
      {"unknown client type", {}, "edtTipoCliente", "9", "Tipo Cliente não Cadastrado!", "edtTipoCliente"},
      {"attendance without a client type", {}, "edtTipoAtendimento", "1",
       "É Necessário informar o Tipo de Cliente!", "edtTipoCliente"},
      {"attendance type without items", {{"edtTipoCliente", "5"}}, "edtTipoAtendimento", "3",
       "Itens do Tipo de Atendimento não Cadastrado!", "edtTipoAtendimento"},
      {"unknown size", {}, "edtTamanho", "7", "Tamanho Cliente não Cadastrado!", "edtTamanho"},
      {"area of another attendance type", {{"edtTipoCliente", "5"}, {"edtTipoAtendimento", "2"}}, "edtMetragem", "2",
       "Metragem Cliente não Cadastrada para este Tipo de Atendimento!", "edtMetragem"},
      {"employees of another attendance type", {{"edtTipoCliente", "5"}, {"edtTipoAtendimento", "1"}},
       "edtFuncionarios", "1", "Funcionário Cliente não Cadastrado!", "edtFuncionarios"},
      {"area without an attendance type", {}, "edtMetragem", "1", "É Necessário Informar o Tipo de Atendimento!",
       "edtMetragem"},
      {"level without an attendance type", {}, "edtNivel", "1", "É Necessário Informar o Tipo de Atendimento!",
       "edtNivel"},
      {"unknown level", {{"edtTipoCliente", "5"}, {"edtTipoAtendimento", "1"}}, "edtNivel", "8",
       "Níveis Cliente não Cadastrado!", "edtNivel"},
      {"unknown sales public", {}, "edtPublico", "4", "Publico Vendas não Cadastrado!", "edtPublico"},
  };
  const int id = NovoCliente();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    driver.Clear();
    MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
      Pagina(f);
      for (const auto& [edit, texto] : c.antes) Digita(f, edit, texto);
      ASSERT_EQ(driver.Messages(), std::vector<std::string>{});
      Digita(f, c.edit, c.texto);
      EXPECT_EQ(driver.Messages(), std::vector<std::string>{c.mensagem}) << driver.Transcript();
      EXPECT_EQ(f.ActiveControl(), C<ui::TWinControl>(f, c.foco));
      EXPECT_TRUE(f.Editando());
      Sai(f);
    });
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A code once processed is remembered, before it is checked: the same code
// left again queries nothing and passes; the save check then decides.
TEST_F(Segmentacao, ACodeLeftAgainIsNotCheckedAgainAndTheSaveDecides) {
  Obriga();
  struct Caso {
    const char* nome;
    std::vector<std::pair<const char*, const char*>> antes;
    const char* edit;
    const char* texto;
    const char* trecho;  // the query a processed code runs
    const char* aviso;
  };
  const std::vector<Caso> casos = {
      {"unknown client type", {}, "edtTipoCliente", "9", kTipoCliente, "Tipo Cliente não Cadastrado!"},
      {"attendance type without items", {{"edtTipoCliente", "5"}}, "edtTipoAtendimento", "3", kItem,
       "Itens do Tipo de Atendimento não Cadastrado!"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    driver.Clear();
    const int id = NovoCliente();
    MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
      Pagina(f);
      for (const auto& [edit, texto] : c.antes) Digita(f, edit, texto);
      Digita(f, c.edit, c.texto);
      const int consultas = Consultas(c.trecho);
      EXPECT_EQ(consultas, 1);
      Digita(f, c.edit, c.texto);
      EXPECT_EQ(Consultas(c.trecho), consultas);
      EXPECT_EQ(driver.Messages(), std::vector<std::string>{c.aviso});
      Click(f.B_Grava);
      EXPECT_TRUE(f.Editando());
      Sai(f);
    });
    const std::vector<std::string> m = driver.Messages();
    ASSERT_GE(m.size(), 2u) << driver.Transcript();
    EXPECT_EQ(m[1],
              "Dados da Aba \"Informações Comerciais\" não Conferem!\r\nVerifique o Cadastro de Tipo de Atendimento.");
    EXPECT_EQ(Valor("SELECT COALESCE(SEQUENCIAL_TIPO_CLIENTE, 0) || '/' || COALESCE(ID_TIPO_ATENDIMENTO, 0) FROM "
                    "QUELM_FIN.CLIENTE"),
              "0/0");
    Exec("DELETE FROM QUELM_FIN.CLIENTE");
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The save check against the attendance type's items: each of area,
// employees and level equals an item's (null read as 0) or, left empty on
// the client, takes any; the tray flag must equal; then a channel is needed.
TEST_F(Segmentacao, TheSaveRefusesACombinationNoItemAllows) {
  const char* const kNaoConferem =
      "Dados da Aba \"Informações Comerciais\" não Conferem!\r\nVerifique o Cadastro de Tipo de Atendimento.";
  const char* const kSemCanal =
      "Canal de Vendas não localizado para o Tipo de Cliente e Tipo de Atendimento, Verifique o Cadastro Tipo "
      "Cliente!";
  struct Caso {
    const char* nome;
    bool obriga;
    const char* valores;  // type seq, attendance, area, employees, level, tray, channel
    const char* mensagem;  // "" saved
  };
  const Caso casos[] = {
      {"an item's values", true, "51, 1, 2, 2, 2, 1, 2", ""},
      {"the item's empty employees read as 0", true, "51, 1, 3, 0, 1, 1, 2", ""},
      {"employees where the item has none", true, "51, 1, 3, 2, 1, 1, 2", kNaoConferem},
      {"an empty area takes any", true, "51, 1, NULL, 2, 2, 1, 2", ""},
      {"another tray flag", true, "51, 1, 2, 2, 2, 0, 2", kNaoConferem},
      {"no tray flag", true, "51, 1, 2, 2, 2, NULL, 2", kNaoConferem},
      {"no attendance type", true, "51, NULL, NULL, NULL, NULL, 0, 1", kNaoConferem},
      {"no channel", true, "61, 2, 1, 1, 3, 0, NULL", kSemCanal},
      {"not asked for", false, "51, 1, 3, 2, 1, 0, NULL", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    driver.Clear();
    Exec("DELETE FROM QUELM_VEN.PARAMETROS");
    if (c.obriga) Obriga();
    const int id = NovoCliente(
        ", SEQUENCIAL_TIPO_CLIENTE, ID_TIPO_ATENDIMENTO, ID_CLIENTE_METRAGEM, ID_CLIENTE_FUNCIONARIOS, "
        "ID_CLIENTE_NIVEIS, BANDEJADO, ID_CANAL_VENDAS",
        std::string(", ") + c.valores);
    MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
      SetText(f.dbeContato, "ANA");
      Click(f.B_Grava);
      EXPECT_EQ(f.Editando(), *c.mensagem != 0);
      if (f.Editando()) Sai(f);
    });
    std::vector<std::string> m = driver.Messages();
    if (*c.mensagem == 0) {
      EXPECT_EQ(m, std::vector<std::string>{}) << driver.Transcript();
    } else {
      ASSERT_FALSE(m.empty()) << driver.Transcript();
      EXPECT_EQ(m.front(), c.mensagem);
    }
    EXPECT_EQ(Valor("SELECT COALESCE(CONTATO, '') FROM QUELM_FIN.CLIENTE WHERE CODIGO_CLIENTE = " +
                    std::to_string(id)),
              *c.mensagem == 0 ? "ANA" : "");
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The search lists: area and employees list only the attendance type's
// items, the level list every level, and each needs an attendance type
// first; a pick is written and described; F3 opens the list.
TEST_F(Segmentacao, TheSearchListsOfTheAttendanceTypeAndTheirPicks) {
  const int id = NovoCliente(", SEQUENCIAL_TIPO_CLIENTE", ", 51");
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    Pagina(f);
    // Without an attendance type: refused before any list.
    Click(C<ui::TControl>(f, "btnMetragem"));
    Click(C<ui::TControl>(f, "btnNivel"));
    EXPECT_EQ(driver.Messages(), (std::vector<std::string>{"É Necessário Informar o Tipo de Atendimento!",
                                                           "É Necessário Informar o Tipo de Atendimento!"}));
    driver.Clear();
    Escolhe(1);
    Click(C<ui::TControl>(f, "btnTipoAtendimento"));
    EXPECT_EQ(Valores(f, {"ID_TIPO_ATENDIMENTO", "DESCRICAO_TIPO_ATENDIMENTO", "ID_CLIENTE_METRAGEM"}),
              "1|AUTOSSERVICO|2");
    struct Caso {
      const char* botao;
      int escolhido;
      std::vector<int> listados;
      const char* valor;  // code|text after the pick
      std::initializer_list<const char*> campos;
    };
    const Caso casos[] = {
        {"btnMetragem", 3, {2, 3}, "3|ACIMA DE 1000", {"ID_CLIENTE_METRAGEM", "DESCRICAO_CLIENTE_METRAGEM"}},
        {"btnFuncionarios", 2, {2}, "2|ATE 50", {"ID_CLIENTE_FUNCIONARIOS", "DESCRICAO_CLIENTE_FUNCIONARIO"}},
        {"btnNivel", 3, {1, 2, 3}, "3|C", {"ID_CLIENTE_NIVEIS", "NIVEL"}},
        {"btnTamanho", 1, {1}, "1|PEQUENO", {"ID_CLIENTE_TAMANHO", "DESCRICAO_CLIENTE_TAMANHO"}},
        {"btnPublico", 1, {1}, "1|CLASSE A", {"ID_PUBLICO_VENDAS", "DESCRICAO_PUBLICO_VENDAS"}},
    };
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.botao);
      std::vector<int> listados;
      Escolhe(c.escolhido, &listados);
      Click(C<ui::TControl>(f, c.botao));
      EXPECT_EQ(listados, c.listados);
      EXPECT_EQ(Valores(f, c.campos), c.valor);
    }
    // F3 on the client type's edit clicks its button.
    Escolhe(6);
    ui::user::Key(C<ui::TDBEdit>(f, "edtTipoCliente"), ui::VK_F3);
    EXPECT_EQ(Valores(f, {"CODIGO_TIPO_CLIENTE", "SEQUENCIAL_TIPO_CLIENTE", "DESCRICAO_TIPO_CLIENTE"}),
              "6|61|ACOUGUE");
    Click(f.B_Grava);
  });
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{}) << driver.Transcript();
  EXPECT_EQ(Valor("SELECT SEQUENCIAL_TIPO_CLIENTE || '/' || ID_TIPO_ATENDIMENTO || '/' || ID_CLIENTE_METRAGEM || '/' "
                  "|| ID_CLIENTE_FUNCIONARIOS || '/' || ID_CLIENTE_NIVEIS || '/' || ID_CLIENTE_TAMANHO || '/' || "
                  "ID_PUBLICO_VENDAS FROM QUELM_FIN.CLIENTE"),
            "61/1/3/2/3/1/1");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A client shown with its stored segmentation: the texts are read with it,
// and leaving the stored codes again changes nothing.
TEST_F(Segmentacao, AStoredSegmentationIsShownAndLeftAsItIs) {
  const int id = NovoCliente(
      ", SEQUENCIAL_TIPO_CLIENTE, ID_TIPO_ATENDIMENTO, ID_CLIENTE_METRAGEM, ID_CLIENTE_FUNCIONARIOS, "
      "ID_CLIENTE_NIVEIS, BANDEJADO, ID_CANAL_VENDAS",
      ", 51, 1, 3, NULL, 1, 1, 2");
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    Pagina(f);
    EXPECT_EQ(Valores(f, {"CODIGO_TIPO_CLIENTE", "DESCRICAO_TIPO_CLIENTE", "DETALHE_TIPO_CLIENTE",
                          "DESCRICAO_TIPO_ATENDIMENTO", "DESCRICAO_CLIENTE_METRAGEM", "NIVEL", "DESCRICAO_CANAL_VENDAS"}),
              "5|SUPERMERCADO|COM ACOUGUE|AUTOSSERVICO|ACIMA DE 1000|A|AUTOSSERVICO");
    trace_.clear();
    Digita(f, "edtTipoCliente", "5");
    Digita(f, "edtTipoAtendimento", "1");
    EXPECT_EQ(Consultas(kTipoCliente) + Consultas(kItem), 0);
    EXPECT_EQ(Valores(f, {"ID_CLIENTE_METRAGEM", "ID_CLIENTE_FUNCIONARIOS", "ID_CLIENTE_NIVEIS"}), "3||1");
    Sai(f);
  });
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Deseja gravar os dados?"}) << driver.Transcript();
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
