// The agent form's portfolio and lists as a user works them: the add-client
// dialog's field checks and lookups, the ticks, the red rows and the
// document column, the order numbering, the lists added through a lookup
// and deleted at once, the editors' lookups and the charge-type editor's
// close, the title sorts, the commission type's figures; and every list
// write failing at each of its points leaves nothing written and no COMMIT.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_Entidade2_Detalhe.h"
#include "registry/roles/U_Entidade2_Representante.h"
#include "registry/roles/U_Entidade2_Representante_Editores.h"
#include "tests/registry/roles/representante_fixture.h"

namespace {

using ui::user::Click;
using ui::user::SelectPage;
using ui::user::SetText;

// The codes a pick list offers in column `coluna`, sorted.
std::vector<std::string> Oferta(db::TQuery& q, const char* coluna) {
  // Walks the list from First to Eof, so the query is left past its last row; a caller that then
  // wants one row has to find it again, as Escolhe does with Locate.
  std::vector<std::string> codigos;
  for (q.First(); !q.Eof(); q.Next()) codigos.push_back(q.FieldByName(coluna)->AsString());
  // The codes are sorted as text, not as numbers, so "28" comes before "7" and expected lists have
  // to be written in that order.
  std::sort(codigos.begin(), codigos.end());
  return codigos;
}

// Picks the row whose `coluna` is `codigo` and confirms it.
template <class TPesquisa>
void Escolhe(TPesquisa& p, const char* coluna, const std::string& codigo) {
  // The code is turned into a number for the Locate, whatever text the caller keeps it in. If no
  // row matches, the ASSERT leaves this helper before B_OK is clicked, and the test fails here
  // instead of confirming whichever row happened to be current.
  ASSERT_TRUE(p.Query->Locate(coluna, rtl::Variant(rtl::StrToFloat(codigo))));
  Click(p.B_OK);
}

// An agent with regions and clients around it:
//   sectors 5 (SETOR A), 6 (SETOR B), 7 (SETOR C); regions 1 NORTE (5),
//   2 SUL (6), 3 LESTE (7);
//   the agent: region 1 (link 1), region 2 (link numbered 0);
//   another agent sharing region 1; a third agent in region 3 only;
//   clients 801 region 1 free, 802 region 1 blocked, 803 region 1 with an
//   excluded link to the agent, 804 region 2, 805 region 3, 806 region 1
//   with an excluded link to the other agent.
class Carteira : public Representante {
 protected:
  void SetUp() override {
    // The base set-up comes first, since everything after it writes through the fixture's Exec;
    // TearDown goes the other way round and ends with the base.
    Representante::SetUp();
    F_PesquisaGlobal = ui::Create<TF_PesquisaGlobal>(ui::Application);
    F_PesquisaGlobal5 = ui::Create<TF_PesquisaGlobal5>(ui::Application);
    Exec(
        "INSERT INTO QUELM_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, PERMITE_INCLUIR_AGENTE, TIPO) "
        "VALUES (900, 'QUELM', 1, 'PR')");
    // The codes of the three agents are handed out at run time, so the tests build their expected
    // values with std::to_string instead of literals. The same number serves as entity and as
    // agent code, which is why Linha gets it twice.
    agente_ = NovaEntidade(TEntidadeTeste());
    Linha(agente_, agente_);
    outro_ = NovaEntidade(TEntidadeTeste().Documento(kCnpjValido2).Nome("OUTRO"));
    Linha(outro_, outro_);
    terceiro_ = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido).Nome("TERCEIRO"));
    Linha(terceiro_, terceiro_);
    // The agent row now says OUTRO AGENTE while the entity row still says OUTRO. This lets a test
    // tell which of the two tables a name was read from: the dialog's label shows the first, the
    // payment criteria grid the second.
    Exec("UPDATE QUELM_FIN.REPRESENTANTE SET RAZAO_SOCIAL = 'OUTRO AGENTE' WHERE CODIGO_REPRESENTANTE = " +
         std::to_string(outro_));
    Exec(
        "INSERT INTO QUELM_FIN.SETOR_VENDA (SEQUENCIAL_SETOR_VENDA, NOME) VALUES (5, 'SETOR A'), (6, 'SETOR B'), "
        "(7, 'SETOR C')");
    Exec(
        "INSERT INTO QUELM_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME, SEQUENCIAL_SETOR_VENDA) VALUES "
        "(1, 'NORTE', 5), (2, 'SUL', 6), (3, 'LESTE', 7)");
    // Link number 0 joins the agent to region 2, and the lists that take numbered links skip it.
    // So region 2 is accepted as the agent's but brings no clients, and its sector 6 is refused.
    // Links 11 and 12 are the other two agents', in regions 1 and 3.
    Exec(
        "INSERT INTO QUELM_FIN.REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_REPRESENTANT, CODIGO_REPRESENTANTE, "
        "SEQUENCIAL_REGIAO_VENDA) VALUES (1, :A, 1), (0, :A, 2), (11, :O, 1), (12, :T, 3)",
        {{"A", db::TFieldType::ftFloat, agente_},
         {"O", db::TFieldType::ftFloat, outro_},
         {"T", db::TFieldType::ftFloat, terceiro_}});
    // The first element spells out std::pair because it gives the braced list its element type;
    // the bare braces after it are converted to that type.
    for (const auto& [codigo, regiao] : {std::pair{801, 1}, {802, 1}, {803, 1}, {804, 2}, {805, 3}, {806, 1}})
      Exec(
          "INSERT INTO QUELM_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, SEQUENCIAL_REGIAO_VENDA, CODIGO_CIDADE, "
          "SEQUENCIAL_SITUACAO_CLIENTE, TIPO_TROCA, ESPECIE_PAGAMENTO) VALUES (:C, :N, :R, 10, 1, 1, 1)",
          {{"C", db::TFieldType::ftFloat, codigo},
           {"N", db::TFieldType::ftString, "CLIENTE " + std::to_string(codigo)},
           {"R", db::TFieldType::ftFloat, regiao}});
    Exec(
        "INSERT INTO QUELM_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, TIPO) VALUES "
        "(1, 802, 'B')");
    // Only links of the other agent and one excluded link of this agent exist at the start, so
    // Ativos() begins empty. The ids start at 900 so that a test can remove the links it added
    // with a condition on lower ids and leave these three in place.
    Exec(
        "INSERT INTO QUELM_FIN.CLIENTE_REPRESENTANTE (ID_CLIENTE_REPRESENTANTE, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, "
        "DATA_EXCLUSAO) VALUES (900, 803, :A, SYSDATE), (901, 806, :O, SYSDATE), (902, 802, :O, NULL)",
        {{"A", db::TFieldType::ftFloat, agente_}, {"O", db::TFieldType::ftFloat, outro_}});
  }
  void TearDown() override {
    rtl::FreeAndNil(F_PesquisaGlobal5);
    rtl::FreeAndNil(F_PesquisaGlobal);
    Representante::TearDown();
  }
  // The agent's active links, as "801,806".
  std::string Ativos() {
    // An excluded link keeps its row and is told apart by DATA_EXCLUSAO, so the count of rows
    // alone would not show what is active. The order comes from the database and is numeric.
    std::string out;
    for (const auto& linha : Exec("SELECT CODIGO_CLIENTE FROM QUELM_FIN.CLIENTE_REPRESENTANTE WHERE "
                                  "CODIGO_REPRESENTANTE = :A AND DATA_EXCLUSAO IS NULL ORDER BY 1",
                                  {{"A", db::TFieldType::ftFloat, agente_}})
                                 .rows)
      out += (out.empty() ? "" : ",") + rtl::VarToStr(linha[0]);
    return out;
  }
  // The values sorted and joined: "1,2".
  static std::string Juntos(std::vector<std::string> valores) {
    // The list is taken by value because it is sorted here, and the caller's own copy must stay as
    // it was. The order is that of text, so "10" would come before "9".
    std::sort(valores.begin(), valores.end());
    std::string out;
    for (const std::string& v : valores) out += (out.empty() ? "" : ",") + v;
    return out;
  }
  // The first column of the rows of `sql`, sorted and joined.
  std::string Juntos(const std::string& sql) {
    std::vector<std::string> valores;
    // One column is read from each row. A caller that wants to compare several values joins them
    // in the SELECT, as in "31/1" for a charge type and its minimum order.
    for (const auto& linha : Exec(sql).rows) valores.push_back(rtl::VarToStr(linha[0]));
    return Juntos(std::move(valores));
  }
  // Every row of a table, as text.
  std::string Retrato(const std::string& tabela, const std::string& ordem) {
    // A picture of the table to compare before and after. The order must be given by a column with
    // distinct values, otherwise the same rows could come back in another sequence and look like a
    // change. The "|" after each value keeps "1","23" apart from "12","3".
    std::string out;
    for (const auto& linha : Exec("SELECT * FROM " + tabela + " ORDER BY " + ordem).rows) {
      for (const rtl::Variant& v : linha) out += rtl::VarToStr(v) + "|";
      out += "\n";
    }
    return out;
  }
  // Opens the dialog from "Adiciona" of the portfolio and runs `script` in it.
  void NoDialogo(TF_Entidade2_Representante& f,
                 std::function<void(TF_Entidade2_Representante_Adiciona_Cliente&)> script) {
    // The script is queued before the click, because the dialog is modal: the click returns once
    // the dialog has been worked and closed.
    driver.OnModal<TF_Entidade2_Representante_Adiciona_Cliente>(std::move(script));
    MostraPaginas(f.b_add_cliente);
    Click(f.b_add_cliente);
  }
  // Closes the form with the agent row as it was read (the lists put it
  // into edit), so no close question is asked.
  void Fecha(TF_Entidade2_Representante& f) {
    // Cancel drops what is pending in the agent row and nothing else. Changes the lists have
    // already written stay, which is what the tests of writes made at once rely on.
    if (f.Editando()) f.qryRepresentante->Cancel();
    Click(f.B_Sair);
  }
  int agente_ = 0;
  int outro_ = 0;
  int terceiro_ = 0;
};

// The dialog's codes: a code outside the agent's regions, sectors or
// region-sharing agents is refused with the field's message and nothing is
// written; an accepted one shows its name and adds the mode's clients.
TEST_F(Carteira, TheDialogChecksEachCodeAndAddsTheModesClients) {
  // One code typed in one mode, with everything that must follow from it. An empty mensagem means
  // the code is accepted and the dialog closes; otherwise it stays open and no link is added.
  struct Caso {
    int modo;            // 1 region, 2 sector, 3 agent, 5 client
    std::string codigo;  // typed
    const char* mensagem;
    const char* nome;    // shown beside the field
    const char* ativos;  // the agent's active links afterwards
  };
  // The other agents' codes are known only after SetUp, so these cases cannot be constants.
  const std::string outro = std::to_string(outro_), terceiro = std::to_string(terceiro_),
                    proprio = std::to_string(agente_);
  // Region 1 holds clients 801, 802, 803 and 806. 802 is blocked and 803 already has a link to the
  // agent, though an excluded one, so 801 and 806 are added; the link 806 has to another agent
  // does not matter. Sector 5 holds region 1 alone and gives the same two. For the other agent,
  // 802 falls out as blocked and 806 remains. As a single client 802 is accepted, 803 is refused
  // for its old link and 805 for its region. Both "0" and an empty field count as no code given.
  const std::vector<Caso> casos = {
      {1, "1", "", "NORTE", "801,806"},
      // A region linked under a link numbered 0 is the agent's, but adds nothing.
      {1, "2", "", "SUL", ""},
      {1, "3", "Região de Venda Inválida!", "-", ""},
      {2, "5", "", "SETOR A", "801,806"},
      {2, "6", "Setor de Entrega Inválido!", "-", ""},
      // The other agent's excluded link counts; its blocked client does not.
      {3, outro, "", "OUTRO AGENTE", "806"},
      {3, terceiro, "Representante Inválido!", "-", ""},
      {3, proprio, "Representante Inválido!", "-", ""},
      // A blocked client is added alone.
      {5, "802", "", "CLIENTE 802", "802"},
      {5, "803", "Cliente Inválido!", "-", ""},
      {5, "805", "Cliente Inválido!", "-", ""},
      {5, "0", "Cliente não Informado!", "-", ""},
      {1, "", "Região de Venda não Informada!", "-", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.modo) + " " + c.codigo);
    // Messages() gathers the texts of a whole run, so it is emptied for each case and the
    // comparison below sees this case's messages alone.
    driver.Clear();
    // Takes away the links the previous case added, which get ids below 900, and keeps the
    // fixture's own 900 to 902. Without it a client added by one case would be missing from what
    // the next one can add.
    Exec("DELETE FROM QUELM_FIN.CLIENTE_REPRESENTANTE WHERE ID_CLIENTE_REPRESENTANTE < 900");
    Mostra(agente_, [&](TF_Entidade2_Representante& f) {
      NoDialogo(f, [&](TF_Entidade2_Representante_Adiciona_Cliente& d) {
        // The three arrays are indexed by the mode number, with nullptr at 0 and at 4, which no
        // case here uses. The numbering shifts at the end: mode 5 has RadioButton5 but NumEdit4
        // and Label4.
        ui::TRadioButton* radios[] = {nullptr, d.RadioButton1, d.RadioButton2, d.RadioButton3, nullptr, d.RadioButton5};
        ui::TEdit* campos[] = {nullptr, d.NumEdit1, d.NumEdit2, d.NumEdit3, nullptr, d.NumEdit4};
        ui::TLabel* rotulos[] = {nullptr, d.Label1, d.Label2, d.Label3, nullptr, d.Label4};
        Click(radios[c.modo]);
        EXPECT_TRUE(campos[c.modo]->Enabled());
        SetText(campos[c.modo], c.codigo);
        // The answer has to be waiting before the click that raises the message box, and is queued
        // only where a message is expected.
        if (*c.mensagem) driver.Answer(ui::mrOk);
        Click(d.B_OK);
        // The label is read even after a refusal, where it has to show "-" and not a name left
        // from an earlier look-up.
        EXPECT_EQ(rotulos[c.modo]->Caption(), c.nome);
        // An accepted code closes the dialog by itself. A refused one leaves it open, so the
        // script must leave through B_Sair or the click that opened the dialog would not return.
        EXPECT_EQ(d.ModalDone(), *c.mensagem == '\0');
        if (!d.ModalDone()) Click(d.B_Sair);
      });
      Fecha(f);
    });
    std::vector<std::string> esperadas;
    if (*c.mensagem) esperadas.push_back(c.mensagem);
    EXPECT_EQ(driver.Messages(), esperadas);
    EXPECT_EQ(Ativos(), c.ativos);
    // The detail form is dropped so the next case opens a fresh one and reads the portfolio again
    // after the DELETE at the top of the loop.
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// Each lookup offers only the agent's own: its regions, the sectors of its
// numbered links, the agents sharing a region, its unlinked clients; the
// choice goes into the field, whose check shows the name.
TEST_F(Carteira, TheDialogsLookupsOfferTheAgentsOwn) {
  // `cinco` chooses which pick list class the lookup opens, TF_PesquisaGlobal5 or
  // TF_PesquisaGlobal; the queued handler has to be of that same class to be run. `oferta` is in
  // text order, as Oferta returns it.
  struct Caso {
    int modo;
    bool cinco;  // the word-search pick list
    std::vector<std::string> oferta;
    std::string escolha;
    const char* nome;
  };
  // Both regions are offered, the one under link 0 too, but sector 6 is not, since that link alone
  // leads to it. Of the agents, the third shares no region and is left out. Of the clients, 803
  // has an excluded link to the agent, 804 lies in the region under link 0 and 805 in a region of
  // another agent, which leaves 801, 802 and 806; being blocked does not hide 802.
  const std::vector<Caso> casos = {
      {1, false, {"1", "2"}, "1", "NORTE"},
      {2, false, {"5"}, "5", "SETOR A"},
      {3, true, {std::to_string(outro_)}, std::to_string(outro_), "OUTRO AGENTE"},
      {5, true, {"801", "802", "806"}, "802", "CLIENTE 802"},
  };
  // All cases share one agent form and open the dialog afresh. Each leaves it through B_Sair
  // without B_OK, so no link is added and a case cannot change what the next one is offered.
  Mostra(agente_, [&](TF_Entidade2_Representante& f) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.modo);
      NoDialogo(f, [&](TF_Entidade2_Representante_Adiciona_Cliente& d) {
        ui::TRadioButton* radios[] = {nullptr, d.RadioButton1, d.RadioButton2, d.RadioButton3, nullptr, d.RadioButton5};
        ui::TSpeedButton* botoes[] = {nullptr, d.SpeedButton1, d.SpeedButton2, d.SpeedButton3, nullptr, d.SpeedButton4};
        ui::TEdit* campos[] = {nullptr, d.NumEdit1, d.NumEdit2, d.NumEdit3, nullptr, d.NumEdit4};
        ui::TLabel* rotulos[] = {nullptr, d.Label1, d.Label2, d.Label3, nullptr, d.Label4};
        // Only the checked mode's lookup is enabled.
        EXPECT_FALSE(botoes[c.modo]->Enabled());
        // Until this click the lookup button of the mode is disabled, so the dialog does not open
        // with any of the four modes tested here already chosen.
        Click(radios[c.modo]);
        EXPECT_TRUE(botoes[c.modo]->Enabled());
        if (c.cinco)
          driver.OnModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
            EXPECT_EQ(Oferta(*p.Query, "Código"), c.oferta);
            Escolhe(p, "Código", c.escolha);
          });
        else
          driver.OnModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            EXPECT_EQ(Oferta(*p.Query, "Código"), c.oferta);
            Escolhe(p, "Código", c.escolha);
          });
        Click(botoes[c.modo]);
        // The pick list writes the code into the field and the name follows at once, without the
        // script leaving the field or pressing B_OK.
        EXPECT_EQ(campos[c.modo]->Text(), c.escolha);
        EXPECT_EQ(rotulos[c.modo]->Caption(), c.nome);
        Click(d.B_Sair);
      });
    }
    Fecha(f);
  });
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{});
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The ticks live in the list only; a not-updated link is drawn in red; the
// ticked links are excluded and, in the excluded view, activated again.
TEST_F(Carteira, TicksExcludeAndActivateTheTickedLinks) {
  // Three active links that differ in ATUALIZADO: '1' for 801, NULL for 804 and '0' for 805, so
  // the colour check below meets each kind of value.
  Exec(
      "INSERT INTO QUELM_FIN.CLIENTE_REPRESENTANTE (ID_CLIENTE_REPRESENTANTE, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, "
      "ATUALIZADO) VALUES (1, 801, :A, '1'), (2, 804, :A, NULL), (3, 805, :A, '0')",
      {{"A", db::TFieldType::ftFloat, agente_}});
  // Taken before the form opens and compared after the ticks have been played with, to show that
  // ticking writes nothing to the table.
  const std::string antes = Retrato("QUELM_FIN.CLIENTE_REPRESENTANTE", "ID_CLIENTE_REPRESENTANTE");
  Mostra(agente_, [&](TF_Entidade2_Representante& f) {
    MostraPaginas(f.b_SelecionarTodos);
    ui::TcxGridDBTableView* v = f.DBGrid3;
    // Cells are addressed by position, so the positions are asked of the columns themselves and
    // the test holds if the grid's columns are reordered.
    const int tick = f.DBGrid3SELECAO->Index(), codigo = f.DBGrid3CODIGO_CLIENTE->Index();
    // Gives the rows in the order shown, the client followed by "+" if ticked and "-" if not. As
    // it covers all rows, it also shows which links the current view holds.
    auto ticks = [&] {
      std::string out;
      for (int r = 0; r < v->RowCount(); ++r)
        out += v->CellText(r, codigo) + (v->CellText(r, tick) == "[x]" ? "+" : "-");
      return out;
    };
    // Finds a client's row anew each time it is needed, because excluding links and switching the
    // view change which rows there are and where they stand. It gives -1 if the client is not
    // shown.
    auto linha = [&](const char* cliente) {
      for (int r = 0; r < v->RowCount(); ++r)
        if (v->CellText(r, codigo) == cliente) return r;
      return -1;
    };
    ASSERT_EQ(v->RowCount(), 3);
    // The expected red row is 801, the one with ATUALIZADO '1'; the rows with NULL and '0' must
    // not be red. Both directions are checked, since the two sides of the comparison have to agree
    // on every row.
    for (int r = 0; r < v->RowCount(); ++r)
      EXPECT_EQ(v->CellStyle(r, codigo).Font.Color == ui::clRed, v->CellText(r, codigo) == "801") << r;
    Click(f.b_SelecionarTodos);
    EXPECT_EQ(ticks(), "801+804+805+");
    Click(f.btnInverterTodosImportar);
    EXPECT_EQ(ticks(), "801-804-805-");
    // A single tick on 804 before the inversion makes the outcome uneven: 804 loses its tick and
    // the other two gain one. With all rows alike, an inversion could not be told from ticking all
    // or none.
    ui::user::ClickCell(f.cxGrid1Cliente, linha("804"), tick);
    Click(f.btnInverterTodosImportar);
    EXPECT_EQ(ticks(), "801+804-805+");
    Click(f.b_DesmarcarTodos);
    EXPECT_EQ(ticks(), "801-804-805-");
    EXPECT_EQ(Retrato("QUELM_FIN.CLIENTE_REPRESENTANTE", "ID_CLIENTE_REPRESENTANTE"), antes);

    // Two of the three links are ticked, so the exclusion has to take both and leave 801. The
    // excluded links then vanish from the active view, and the list reads "801-".
    ui::user::ClickCell(f.cxGrid1Cliente, linha("804"), tick);
    ui::user::ClickCell(f.cxGrid1Cliente, linha("805"), tick);
    driver.Answer(ui::mrYes);
    Click(f.b_del_cliente);
    EXPECT_EQ(Ativos(), "801");
    EXPECT_EQ(ticks(), "801-");
    // RadioButton2 turns the grid to the excluded links, where b_Ativa becomes available. The view
    // also holds the fixture's old link of client 803, so the row of 805 is looked up and not
    // assumed.
    Click(f.RadioButton2);
    EXPECT_TRUE(f.b_Ativa->Enabled());
    ui::user::ClickCell(f.cxGrid1Cliente, linha("805"), tick);
    driver.Answer(ui::mrYes);
    Click(f.b_Ativa);
    // Only 805 was ticked: 804 and 803 stay excluded, which shows that the activation follows the
    // ticks and not the view.
    EXPECT_EQ(Ativos(), "801,805");
    Fecha(f);
  });
  // Link 2 is the one of client 804, excluded and never activated again, so its row still carries
  // the name of the user who excluded it.
  EXPECT_EQ(Coluna("SELECT USUARIO_EXCLUSAO FROM QUELM_FIN.CLIENTE_REPRESENTANTE WHERE ID_CLIENTE_REPRESENTANTE = 2"),
            "QUELM");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The document column follows the agent's own legal form and the
// company's country.
TEST_F(Carteira, TheDocumentColumnFollowsTheAgentsLegalForm) {
  struct Caso {
    const char* tipo;
    int pais;
    const char* legenda;
  };
  // Two distinct names for the document, one per legal form, so a caption taken from the wrong
  // column of the configuration would show.
  Exec("UPDATE QUELM.CONFIG_QUELM SET NOMENCLATURA_REGISTRO_EXTERIOR = 'RUC', EXTERIOR_NOMENCLATURA_FISICA = 'CI'");
  // With country 55 the captions are fixed ones and the configured names are ignored; with 595 a
  // "J" agent shows RUC and an "F" agent CI, both from the configuration. "E" falls under neither
  // form and gets the general caption.
  const std::vector<Caso> casos = {
      {"J", 55, "CNPJ"}, {"F", 55, "CPF"}, {"J", 595, "RUC"}, {"F", 595, "CI"}, {"E", 55, "NºDocumento"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + std::to_string(c.pais));
    // Country and legal form are written before the form is opened, as the caption is read as soon
    // as it is shown; the reset at the end of the loop makes the next case start from a new detail
    // form.
    Exec("UPDATE QUELM.CONFIG_QUELM SET CODIGO_PAIS_EMPRESA = " + std::to_string(c.pais));
    Exec("UPDATE QUELM_VEN.ENTIDADE SET TIPO_ENTIDADE = '" + std::string(c.tipo) +
         "' WHERE ID_ENTIDADE = " + std::to_string(agente_));
    Mostra(agente_, [&](TF_Entidade2_Representante& f) {
      EXPECT_EQ(f.DBGrid3CGC->Caption(), c.legenda);
      Fecha(f);
    });
    form_.reset();
  }
}

// One numbering row per agent: typed in the page and written when posted,
// "Adiciona" offered again once it is deleted.
TEST_F(Carteira, TheOrderNumberingIsOneRowWrittenAtOnce) {
  auto numeracao = [&] {
    return Coluna(
        "SELECT SEQUENCIAL_GRUPO || '/' || VALOR_LIMITE || '/' || ULTIMO_PEDIDO FROM "
        "QUELM_VEN.PEDIDO_CONTROLE_NUMERO WHERE CODIGO_REPRESENTANTE = " +
        std::to_string(agente_));
  };
  Mostra(agente_, [&](TF_Entidade2_Representante& f) {
    MostraPaginas(f.b_adiciona_pedidos);
    ASSERT_TRUE(f.b_adiciona_pedidos->Enabled());
    Click(f.b_adiciona_pedidos);
    // The click puts the cursor in the first field of the new row, so a clerk can type straight
    // on.
    EXPECT_EQ(f.ActiveControl(), f.DBEdit2);
    SetText(f.DBEdit2, "3");
    SetText(f.DBEdit3, "1500");
    SetText(f.DBEdit4, "41");
    // This is the agent form's own save. It closes the form, which is why no Fecha follows here.
    Click(f.B_Grava);
  });
  form_.reset();
  EXPECT_EQ(numeracao(), "3/1500/41");
  Mostra(agente_, [&](TF_Entidade2_Representante& f) {
    MostraPaginas(f.b_adiciona_pedidos);
    // The row saved in the first run is there when the form is opened again, so a second one
    // cannot be started until it is deleted.
    EXPECT_FALSE(f.b_adiciona_pedidos->Enabled());
    driver.Answer(ui::mrYes);
    Click(f.b_exclui_pedidos);
    EXPECT_TRUE(f.b_adiciona_pedidos->Enabled());
    // Fecha cancels the pending edit of the agent row and does not save. That the numbering is
    // still gone afterwards shows that the deletion did not wait for B_Grava.
    Fecha(f);
  });
  EXPECT_EQ(numeracao(), "<none>");
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Deseja excluir registro?"});
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// Price tables, payment terms, quotas and sellers: the lookup offers what
// the agent lacks (no cancelled table), the choice is linked at once, and
// "Exclui" removes the link at once.
TEST_F(Carteira, ListsAddedThroughALookupAndDeletedAtOnce) {
  // Table 2 is already linked by the next statement and table 3 is cancelled, so table 1 is all
  // the lookup may offer.
  Exec(
      "INSERT INTO QUELM_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, CANCELADO) VALUES "
      "(1, 10, 'VAREJO', 0), (2, 20, 'ATACADO', 0), (3, 30, 'ANTIGA', 1)");
  Exec(
      "INSERT INTO QUELM_VEN.TABELA_PRECO_REPRESENTANTE (ID_TABELA_PRECO_REPRESENTANTE, CODIGO_REPRESENTANTE, "
      "SEQUENCIAL_TABELA_PRECO) VALUES (100, :A, 2)",
      {{"A", db::TFieldType::ftFloat, agente_}});
  // The code a clerk sees and the key stored in the link differ on purpose: picking "28" must
  // store 72. Equal numbers would hide a mix-up of the two.
  Exec(
      "INSERT INTO QUELM_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, "
      "DESCRICAO) VALUES (71, 7, 'A VISTA'), (72, 28, '28 DIAS')");
  Exec(
      "INSERT INTO QUELM_VEN.COTA_VENDA (ID_COTA_VENDA, CODIGO_COTA, ESPECIE, DESCRICAO, VOLUME_GERAL) VALUES "
      "(61, 1, 'QT', 'COTA 1', 0), (62, 2, 'VL', 'COTA 2', 1)");
  // The four lists are worked by the same steps, and a case supplies what differs: the buttons,
  // the pick list's column and offer, the SELECT for the links and the dataset behind the list.
  // The button getters take the form because the form does not exist yet when the cases are built.
  struct Caso {
    const char* nome;
    const char* ramo;
    std::function<ui::TSpeedButton*(TF_Entidade2_Representante&)> adiciona, exclui;
    const char* coluna;  // of the pick list
    std::vector<std::string> oferta;
    std::string escolha;
    std::string ligado;  // SELECT of the agent's links
    std::string esperado;
    std::function<db::TQuery*(TF_Entidade2_Representante&)> lista;
    // A column of the list, not of the link table. For payment terms this is the code, so the new
    // row is found by 28 although the link stores 72.
    const char* chave;  // the chosen row's column in the list
  };
  const std::string a = std::to_string(agente_);
  // Price tables go from "2" to "1,2" by adding table 1; payment terms, quotas and sellers start
  // with no link and end with the chosen one. The sellers on offer include the agent itself, so
  // all three codes are expected there.
  const std::vector<Caso> casos = {
      {"price tables",
       "",
       [](auto& f) { return f.b_adiciona_tab_preco; },
       [](auto& f) { return f.b_exclui_tab_preco; },
       "SEQUENCIAL",
       {"1"},
       "1",
       "SELECT SEQUENCIAL_TABELA_PRECO FROM QUELM_VEN.TABELA_PRECO_REPRESENTANTE "
       "WHERE CODIGO_REPRESENTANTE = " +
           a,
       "1,2",
       [](auto& f) { return f.Q_Tabela_Preco; },
       "SEQUENCIAL_TABELA_PRECO"},
      {"payment terms",
       "",
       [](auto& f) { return f.b_adiciona_cond_pgto; },
       [](auto& f) { return f.b_exclui_cond_pgto; },
       "Código",
       {"28", "7"},
       "28",
       "SELECT SEQUENCIAL_CONDICAO_PAGAMENTO FROM "
       "QUELM_VEN.CONDICAO_PAGAMENTO_REPRES WHERE CODIGO_REPRESENTANTE = " +
           a,
       "72",
       [](auto& f) { return f.Q_Condicao_Pagamento; },
       "CODIGO_CONDICAO_PAGAMENTO"},
      {"quotas",
       "OUTR",
       [](auto& f) { return f.b_AddCota; },
       [](auto& f) { return f.b_ExCota; },
       "Sequencial",
       {"61", "62"},
       "62",
       "SELECT ID_COTA_VENDA FROM QUELM_VEN.COTA_VENDA_REPRESENTANTE WHERE "
       "CODIGO_REPRESENTANTE = " +
           a,
       "62",
       [](auto& f) { return f.Q_Cota; },
       "ID_COTA_VENDA"},
      {"sellers",
       "AGRI",
       [](auto& f) { return f.SpeedButton1; },
       [](auto& f) { return f.SpeedButton2; },
       "Código",
       {a, std::to_string(outro_), std::to_string(terceiro_)},
       std::to_string(outro_),
       "SELECT CODIGO_VENDEDOR FROM QUELM_FIN.AGENTE_VENDEDOR WHERE "
       "CODIGO_REPRESENTANTE = " +
           a,
       std::to_string(outro_),
       [](auto& f) { return f.Q_AgenteVendedor; },
       "CODIGO_VENDEDOR"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    driver.Clear();
    // The company's line of business is set before the form is opened. Two of the four lists are
    // tried under a value of their own, 'OUTR' for quotas and 'AGRI' for sellers.
    Exec(std::string("UPDATE QUELM_FIS.EMPRESA SET RAMO_ATIVIDADE = '") + c.ramo + "' WHERE CODIGO_EMPRESA = 1");
    // What was linked before, to be met again after the deletion. For price tables this is "2", so
    // deleting must remove the new link and spare the old one.
    const std::string antes = Juntos(c.ligado);
    std::vector<std::string> oferta = c.oferta;
    // The sellers' codes are known only at run time and their text order can differ from the order
    // they were listed in, so the expected offer is sorted the same way as Oferta sorts the real
    // one.
    std::sort(oferta.begin(), oferta.end());
    Mostra(agente_, [&](TF_Entidade2_Representante& f) {
      ui::TSpeedButton* adiciona = c.adiciona(f);
      MostraPaginas(adiciona);
      driver.OnModal<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& p) {
        EXPECT_EQ(Oferta(*p.Query, c.coluna), oferta);
        Escolhe(p, c.coluna, c.escolha);
      });
      Click(adiciona);
      // Read while the form is still open and before any save, so the link has to be in the table
      // already.
      EXPECT_EQ(Juntos(c.ligado), c.esperado);
      // Deleting the new link removes it at once.
      ASSERT_TRUE(c.lista(f)->Locate(c.chave, rtl::Variant(rtl::StrToFloat(c.escolha))));
      // The Locate above is needed because "Exclui" works on the list's current row. The question
      // it raises is answered in advance.
      driver.Answer(ui::mrYes);
      Click(c.exclui(f));
      Fecha(f);
    });
    form_.reset();
    EXPECT_EQ(Juntos(c.ligado), antes);
    EXPECT_EQ(errors, std::vector<std::string>{});
  }
}

// The editors' lookups offer what the agent lacks and fill the row: the
// sectors with a free region or none, the free regions of the row's sector,
// the unlinked lines, charge types and active categories, the substitutes
// not yet the agent's.
TEST_F(Carteira, TheEditorsLookupsOfferWhatTheAgentLacks) {
  // Sector 8 has no region at all and region 4 adds a second free region to sector 7, so the
  // sector lookup meets the three kinds: free regions, none, and all taken.
  Exec("INSERT INTO QUELM_FIN.SETOR_VENDA (SEQUENCIAL_SETOR_VENDA, NOME) VALUES (8, 'SETOR VAZIO')");
  Exec(
      "INSERT INTO QUELM_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME, SEQUENCIAL_SETOR_VENDA) VALUES "
      "(4, 'OESTE', 7)");
  Exec(
      "INSERT INTO QUELM_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (1, 10, 'BOVINOS'), "
      "(2, 20, 'SUINOS')");
  Exec(
      "INSERT INTO QUELM_VEN.LINHA_REPRESENTANTE (SEQUENCIAL_LINHA_REPRESENTANTE, CODIGO_REPRESENTANTE, "
      "SEQUENCIAL_LINHA) VALUES (1, :A, 1)",
      {{"A", db::TFieldType::ftFloat, agente_}});
  Exec(
      "INSERT INTO QUELM_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (31, 'BOLETO', 'CO'), "
      "(32, 'CARTEIRA', 'CA')");
  // Charge type 31 becomes the agent's, which leaves 32 for the lookup.
  Exec(
      "INSERT INTO QUELM_FIN.ESPECIE_COBRANCA_REPRES (ID_ESPECIE_COBRANCA_REPRES, CODIGO_REPRESENTANTE, "
      "ID_ESPECIE_COBRANCA, PEDIDO_MINIMO) VALUES (1, :A, 31, 1)",
      {{"A", db::TFieldType::ftFloat, agente_}});
  Exec(
      "INSERT INTO QUELM_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES "
      "(41, 'VENDA', 1), (42, 'BONIFICACAO', 0), (43, 'TROCA', 1)");
  // Substitutes: agents of type "P" that are not yet the agent's.
  Exec("UPDATE QUELM_FIN.REPRESENTANTE SET TIPO_AGENTE = 'P' WHERE CODIGO_REPRESENTANTE IN (:O, :T)",
       {{"O", db::TFieldType::ftFloat, outro_}, {"T", db::TFieldType::ftFloat, terceiro_}});
  // The third agent is made a substitute already, so of the two agents of type "P" the other one
  // alone should be offered.
  Exec("INSERT INTO QUELM_FIN.SUPLENTE (ID_SUPLENTE, CODIGO_REPRESENTANTE, CODIGO_SUPLENTE) VALUES (500, :A, :T)",
       {{"A", db::TFieldType::ftFloat, agente_}, {"T", db::TFieldType::ftFloat, terceiro_}});
  Mostra(agente_, [&](TF_Entidade2_Representante& f) {
    // Region: sector 7 has a free region, 8 none; 5 and 6 are the agent's.
    driver.OnModal<TF_Entidade2_Representante_Detalhe_Regiao>([&](TF_Entidade2_Representante_Detalhe_Regiao& e) {
      driver.OnModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
        // Regions 3 and 4 of sector 7 are free for this agent; that the third agent has region 3
        // does not count. Sectors 5 and 6 fall out because their one region each is the agent's
        // already, and here link number 0 does count for region 2.
        EXPECT_EQ(Oferta(*p.Query, "Código"), (std::vector<std::string>{"7", "8"}));
        Escolhe(p, "Código", "7");
      });
      Click(e.b_setor);
      EXPECT_EQ(e.MainTable->FieldByName("NOME_SETOR")->AsString(), "SETOR C");
      driver.OnModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
        // The sector is chosen first because the region lookup is narrowed to it: with sector 7 in
        // the row, 3 and 4 are offered and nothing from 5 or 6.
        EXPECT_EQ(Oferta(*p.Query, "Código"), (std::vector<std::string>{"3", "4"}));
        Escolhe(p, "Código", "4");
      });
      Click(e.b_regiao);
      EXPECT_EQ(e.MainTable->FieldByName("NOME_REGIAO")->AsString(), "OESTE");
      Click(e.B_Grava);
    });
    MostraPaginas(f.b_adiciona_reg_venda);
    // The editor's script is queued above and runs inside this click. The pick list handlers are
    // queued within that script, so each is waiting just before the button that opens its pick
    // list.
    Click(f.b_adiciona_reg_venda);
    // Line: only the line the agent lacks.
    driver.OnModal<TF_Entidade2_Representante_Detalhe_Linha>([&](TF_Entidade2_Representante_Detalhe_Linha& e) {
      driver.OnModal<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& p) {
        // The lookup shows line codes, so "20" stands for the line with key 2. The check after the
        // form closes looks for that key in the link table.
        EXPECT_EQ(Oferta(*p.Query, "Código"), std::vector<std::string>{"20"});
        Escolhe(p, "Código", "20");
      });
      Click(e.SpeedButton1);
      EXPECT_EQ(e.MainTable->FieldByName("DESCRICAO_LINHA")->AsString(), "SUINOS");
      Click(e.B_Grava);
    });
    MostraPaginas(f.b_adiciona_linha);
    Click(f.b_adiciona_linha);
    // Charge type.
    driver.OnModal<TF_Entidade2_Representante_Detalhe_Especie_Cobranca>(
        [&](TF_Entidade2_Representante_Detalhe_Especie_Cobranca& e) {
          driver.OnModal<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& p) {
            EXPECT_EQ(Oferta(*p.Query, "Código"), std::vector<std::string>{"32"});
            Escolhe(p, "Código", "32");
          });
          Click(e.SpeedButton1);
          EXPECT_EQ(e.MainTable->FieldByName("DESCRICAO")->AsString(), "CARTEIRA");
          Click(e.B_Grava);
        });
    MostraPaginas(f.b_adiciona_esp_pgto);
    Click(f.b_adiciona_esp_pgto);
    // Order category: the active ones.
    driver.OnModal<TF_Entidade2_RepresentanteCateg>([&](TF_Entidade2_RepresentanteCateg& e) {
      driver.OnModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
        // Category 42 is inactive and is not offered; none of the three is linked to the agent
        // yet.
        EXPECT_EQ(Oferta(*p.Query, "Código"), (std::vector<std::string>{"41", "43"}));
        Escolhe(p, "Código", "43");
      });
      Click(e.psqCategoria);
      EXPECT_EQ(e.MainTable->FieldByName("DESCRICAO")->AsString(), "TROCA");
      Click(e.B_Grava);
    });
    MostraPaginas(f.b_adiciona_cat_pedido);
    Click(f.b_adiciona_cat_pedido);
    driver.OnModal<TF_Entidade2_Representante_Detalhe_Suplente>([&](TF_Entidade2_Representante_Detalhe_Suplente& e) {
      driver.OnModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
        EXPECT_EQ(Oferta(*p.Query, "Código"), std::vector<std::string>{std::to_string(outro_)});
        Escolhe(p, "Código", std::to_string(outro_));
      });
      Click(e.SpeedButton3);
      EXPECT_EQ(e.MainTable->FieldByName("RAZAO_SOCIAL")->AsString(), "OUTRO AGENTE");
      Click(e.B_Grava);
    });
    MostraPaginas(f.SpeedButton12);
    Click(f.SpeedButton12);
    Fecha(f);
  });
  const std::string a = std::to_string(agente_);
  // The rows are looked up by the key stored in them, with the agent's code, so a row that merely
  // shows the right text but points elsewhere would give 0. A count of exactly 1 also rules out a
  // double insert.
  EXPECT_EQ(Coluna("SELECT COUNT(*) FROM QUELM_FIN.REGIAO_REPRESENTANTE WHERE SEQUENCIAL_REGIAO_VENDA = 4 AND "
                   "CODIGO_REPRESENTANTE = " +
                   a),
            "1");
  EXPECT_EQ(Coluna("SELECT COUNT(*) FROM QUELM_VEN.LINHA_REPRESENTANTE WHERE SEQUENCIAL_LINHA = 2 AND "
                   "CODIGO_REPRESENTANTE = " +
                   a),
            "1");
  EXPECT_EQ(Coluna("SELECT COUNT(*) FROM QUELM_FIN.ESPECIE_COBRANCA_REPRES WHERE ID_ESPECIE_COBRANCA = 32 AND "
                   "CODIGO_REPRESENTANTE = " +
                   a),
            "1");
  EXPECT_EQ(Coluna("SELECT COUNT(*) FROM QUELM_VEN.CATEGORIA_PEDIDO_REPRESENTANTE WHERE SEQUENCIAL_CATEGORIA_PEDIDO = "
                   "43 AND CODIGO_REPRESENTANTE = " +
                   a),
            "1");
  // The substitute from the set-up must still be there beside the new one. Juntos orders the codes
  // as text, so the expected string takes the other agent's code to sort before the third's.
  EXPECT_EQ(Juntos("SELECT CODIGO_SUPLENTE FROM QUELM_FIN.SUPLENTE WHERE CODIGO_REPRESENTANTE = " + a),
            std::to_string(outro_) + "," + std::to_string(terceiro_));
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The charge-type editor's close: Cancel keeps it open with its row, No
// drops the row when the list is reopened, Yes saves it; the list is
// reopened every time.
TEST_F(Carteira, TheChargeTypeEditorAsksAndReopensItsList) {
  Exec("INSERT INTO QUELM_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (31, 'BOLETO', 'CO')");
  struct Caso {
    ui::TModalResult resposta;
    const char* gravadas;
  };
  // Both ways of closing for good start from the same point, after a first attempt answered with
  // Cancel, so Cancel is tested in both cases.
  for (const Caso& c : {Caso{ui::mrNo, "0"}, Caso{ui::mrYes, "1"}}) {
    SCOPED_TRACE(c.resposta);
    driver.Clear();
    // The second case needs an empty list, as its expected count is for the rows of this case
    // alone.
    Exec("DELETE FROM QUELM_FIN.ESPECIE_COBRANCA_REPRES");
    Mostra(agente_, [&](TF_Entidade2_Representante& f) {
      driver.OnModal<TF_Entidade2_Representante_Detalhe_Especie_Cobranca>(
          [&](TF_Entidade2_Representante_Detalhe_Especie_Cobranca& e) {
            SetText(e.DBEdit1, "31");
            SetText(e.DBEdit2, "250");
            // Moving the focus away from DBEdit2 makes the typed 250 reach the row before the
            // editor is closed, as it would when a clerk leaves the field.
            ui::user::Focus(e.DBEdit1);
            driver.Answer(ui::mrCancel);
            Click(e.B_Sair);
            EXPECT_FALSE(e.ModalDone());
            // Still an insert: Cancel has neither posted the new row nor thrown it away, so the
            // clerk can go on typing.
            EXPECT_EQ(e.MainTable->State(), db::dsInsert);
            driver.Answer(c.resposta);
            Click(e.B_Sair);
            EXPECT_TRUE(e.ModalDone());
          });
      MostraPaginas(f.b_adiciona_esp_pgto);
      Click(f.b_adiciona_esp_pgto);
      // The list is back in browse state after either answer. With No the reopened list has no
      // trace of the row, with Yes it holds the one saved, and the database is compared with the
      // same figure below.
      EXPECT_EQ(f.Q_Especie_Pagamento->State(), db::dsBrowse);
      EXPECT_EQ(f.Q_Especie_Pagamento->RecordCount(), std::stoi(c.gravadas));
      Fecha(f);
    });
    form_.reset();
    // One question for each of the two clicks on B_Sair. A third entry would mean that the save or
    // the agent form asked something more.
    EXPECT_EQ(driver.Messages(), (std::vector<std::string>{"Deseja gravar os dados?", "Deseja gravar os dados?"}));
    EXPECT_EQ(Coluna("SELECT COUNT(*) FROM QUELM_FIN.ESPECIE_COBRANCA_REPRES WHERE PEDIDO_MINIMO = 250"), c.gravadas);
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The line and region editors ask too: Cancel keeps the editor open with
// its row, Yes saves it.
TEST_F(Carteira, TheLineAndRegionEditorsAskBeforeClosing) {
  Exec("INSERT INTO QUELM_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (2, 20, 'SUINOS')");
  Mostra(agente_, [&](TF_Entidade2_Representante& f) {
    // Shared by the two editors through their common base class. The script must have filled the
    // row first, since it is the pending insert that makes the editor ask.
    auto pergunta = [&](TF_DetailGrid2& e) {
      driver.Answer(ui::mrCancel);
      Click(e.B_Sair);
      EXPECT_FALSE(e.ModalDone());
      EXPECT_EQ(e.MainTable->State(), db::dsInsert);
      driver.Answer(ui::mrYes);
      Click(e.B_Sair);
      EXPECT_TRUE(e.ModalDone());
    };
    driver.OnModal<TF_Entidade2_Representante_Detalhe_Linha>([&](TF_Entidade2_Representante_Detalhe_Linha& e) {
      SetText(e.DBEdit1, "20");
      // The code typed is 20 but the row stores the line's key, 2. Leaving the field lets the
      // editor find the line before the close question is put.
      ui::user::Focus(e.DBEdit2);
      pergunta(e);
    });
    MostraPaginas(f.b_adiciona_linha);
    Click(f.b_adiciona_linha);
    driver.OnModal<TF_Entidade2_Representante_Detalhe_Regiao>([&](TF_Entidade2_Representante_Detalhe_Regiao& e) {
      SetText(e.DBEdit1, "7");
      SetText(e.DBEdit2, "3");
      ui::user::Focus(e.DBEdit1);
      pergunta(e);
    });
    MostraPaginas(f.b_adiciona_reg_venda);
    Click(f.b_adiciona_reg_venda);
    Fecha(f);
  });
  const std::string a = std::to_string(agente_);
  EXPECT_EQ(Juntos("SELECT SEQUENCIAL_LINHA FROM QUELM_VEN.LINHA_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = " + a),
            "2");
  // Regions 1 and 2 come from the fixture and 3 from the editor, so the text also shows that the
  // save left the earlier links alone.
  EXPECT_EQ(
      Juntos("SELECT SEQUENCIAL_REGIAO_VENDA FROM QUELM_FIN.REGIAO_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = " + a),
      "1,2,3");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// "Adicionar Todas" links every master row the agent lacks, with the list's
// own values (cancelled price tables too); a second run adds nothing. A
// region without a sector (none given, or one not registered) is not linked,
// so every linked region shows under its sector.
TEST_F(Carteira, AddAllLinksWhatIsMissingOnce) {
  // Two regions that cannot be placed under a sector: one has none and the other names sector 99,
  // which has no row. They must not be among the links expected below.
  Exec(
      "INSERT INTO QUELM_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME, SEQUENCIAL_SETOR_VENDA) VALUES "
      "(9, 'SEM SETOR', NULL), (10, 'SETOR APAGADO', 99)");
  Exec(
      "INSERT INTO QUELM_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (41, 'VENDA', 1), "
      "(42, 'TROCA', 1)");
  Exec(
      "INSERT INTO QUELM_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (1, 10, 'BOVINOS'), "
      "(2, 20, 'SUINOS')");
  Exec(
      "INSERT INTO QUELM_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, CANCELADO) VALUES "
      "(1, 10, 'VAREJO', 0), (3, 30, 'ANTIGA', 1)");
  Exec(
      "INSERT INTO QUELM_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, "
      "DESCRICAO) VALUES (71, 7, 'A VISTA')");
  Exec(
      "INSERT INTO QUELM_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (31, 'BOLETO', 'CO'), "
      "(32, 'CARTEIRA', 'CA')");
  Exec(
      "INSERT INTO QUELM_VEN.COTA_VENDA (ID_COTA_VENDA, CODIGO_COTA, ESPECIE, DESCRICAO, VOLUME_GERAL) VALUES "
      "(61, 1, 'QT', 'COTA 1', 0)");
  // Already linked: line 1.
  Exec(
      "INSERT INTO QUELM_VEN.LINHA_REPRESENTANTE (SEQUENCIAL_LINHA_REPRESENTANTE, CODIGO_REPRESENTANTE, "
      "SEQUENCIAL_LINHA, DESCONTO) VALUES (500, :A, 1, 5)",
      {{"A", db::TFieldType::ftFloat, agente_}});
  const std::string a = std::to_string(agente_);
  // `ligados` joins the key with the values a new link gets, so a wrong starting value fails the
  // case just as a missing link does. Empty columns that matter are shown as "-" through NVL.
  struct Caso {
    int lista;  // index of the button
    const char* confirmacao;
    std::string ligados;  // the agent's links, as "key/values"
    std::string esperado;
  };
  // In the case of lines, "1/5//-" is the link that existed before: its discount of 5 is kept and
  // its empty surcharge stays empty. "2/0/0/-" is the new one, which starts with zeros. For price
  // tables the cancelled table 3 is expected too, unlike in the lookup, and for regions 9 and 10
  // are missing for want of a sector.
  const std::vector<Caso> casos = {
      {0, "Confirma a inclusão de todas as categorias?",
       "SELECT SEQUENCIAL_CATEGORIA_PEDIDO || '/' || NVL(TO_CHAR(\"DEFAULT\"), '-') FROM "
       "QUELM_VEN.CATEGORIA_PEDIDO_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = " +
           a,
       "41/-,42/-"},
      {1, "Confirma a inclusão de todas as linhas?",
       "SELECT SEQUENCIAL_LINHA || '/' || DESCONTO || '/' || ACRESCIMO || '/' || NVL(TO_CHAR(PRINCIPAL), '-') "
       "FROM QUELM_VEN.LINHA_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = " +
           a,
       "1/5//-,2/0/0/-"},
      {2, "Confirma a inclusão de todas as tabelas de preço?",
       "SELECT SEQUENCIAL_TABELA_PRECO FROM QUELM_VEN.TABELA_PRECO_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = " + a,
       "1,3"},
      {3, "Confirma a inclusão de todas as condições de pagamento?",
       "SELECT SEQUENCIAL_CONDICAO_PAGAMENTO FROM QUELM_VEN.CONDICAO_PAGAMENTO_REPRES WHERE CODIGO_REPRESENTANTE = " +
           a,
       "71"},
      {4, "Confirma a inclusão de todas as regiões de venda?",
       "SELECT SEQUENCIAL_REGIAO_VENDA FROM QUELM_FIN.REGIAO_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = " + a, "1,2,3"},
      {5, "Confirma a inclusão de todas as espécies de pagamento?",
       "SELECT ID_ESPECIE_COBRANCA || '/' || PEDIDO_MINIMO FROM QUELM_FIN.ESPECIE_COBRANCA_REPRES WHERE "
       "CODIGO_REPRESENTANTE = " +
           a,
       "31/1,32/1"},
      {6, "Confirma a inclusão de todas as cotas?",
       "SELECT ID_COTA_VENDA FROM QUELM_VEN.COTA_VENDA_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = " + a, "61"},
  };
  // Set before the form opens, to the same value the quota list is tried under in the lookup test.
  Exec("UPDATE QUELM_FIS.EMPRESA SET RAMO_ATIVIDADE = 'OUTR' WHERE CODIGO_EMPRESA = 1");
  Mostra(agente_, [&](TF_Entidade2_Representante& f) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.confirmacao);
      // The button is pressed twice and must give the same links both times. The question comes on
      // the second run too, so adding nothing is not the same as not asking.
      for (int vez = 0; vez < 2; ++vez) {
        driver.Clear();
        MostraPaginas(f.AdicionarTodas[c.lista]);
        driver.Answer(ui::mrYes);
        Click(f.AdicionarTodas[c.lista]);
        EXPECT_EQ(driver.Messages(), std::vector<std::string>{c.confirmacao});
        EXPECT_EQ(Juntos(c.ligados), c.esperado) << vez;
      }
    }
    std::vector<std::string> visiveis;
    // The region list follows the current sector, so it has to be read from its first row again
    // for every sector. Together the two loops gather what a clerk would see by stepping through
    // all sectors.
    for (f.Q_Setor->First(); !f.Q_Setor->Eof(); f.Q_Setor->Next())
      for (f.Q_Regiao_Venda->First(); !f.Q_Regiao_Venda->Eof(); f.Q_Regiao_Venda->Next())
        visiveis.push_back(f.Q_Regiao_Venda->FieldByName("SEQUENCIAL_REGIAO_VENDA")->AsString());
    // Every link the sector list takes (the fixture's link 0 it never does) shows.
    EXPECT_EQ(Juntos(visiveis), Juntos("SELECT SEQUENCIAL_REGIAO_VENDA FROM QUELM_FIN.REGIAO_REPRESENTANTE WHERE "
                                       "SEQUENCIAL_REGIAO_REPRESENTANT > 0 AND CODIGO_REPRESENTANTE = " +
                                       a));
    Fecha(f);
  });
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// Every grid of the form shows its list's columns under their titles, read
// from the grid as the clerk sees them; the block history decodes its type
// and cannot be edited.
TEST_F(Carteira, TheGridsShowTheirColumnsUnderTheirTitles) {
  const std::string a = std::to_string(agente_);
  Exec(
      "INSERT INTO QUELM_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, DESCRICAO, CODIGO_ESPECIE) VALUES "
      "(1, 'RECIBO', 'RC')");
  Exec(
      "INSERT INTO QUELM_FIN.CRITERIO_PAGAMENTO_COMISSAO (ID_CRITERIO_PAGAMENTO_COMISSAO, CODIGO_REPRESENTANTE, "
      "CODIGO_EMPRESA, SEQUENCIAL_ESPECIE_TITULO, ID_ENTIDADE, PERCENTUAL_PAGAMENTO) VALUES (1, :A, 1, 1, :O, 100)",
      {{"A", db::TFieldType::ftFloat, agente_}, {"O", db::TFieldType::ftFloat, outro_}});
  // One row for each kind of type: 'B', 'D' and none. The grid is expected to show "Bloqueado" for
  // the first and "Desbloqueado" for the other two, so an empty type reads as not blocked.
  Exec(
      "INSERT INTO QUELM_FIN.HIST_BLOQUEIO_REPRESENTANTE (ID_HISTORICO_BLOQUEIO, CODIGO_REPRESENTANTE, DATA, MOTIVO, "
      "TIPO, USUARIO) VALUES (1, :A, TO_DATE('10/06/2024', 'DD/MM/YYYY'), 'ACIMA DO LIMITE', 'B', 'ANA'), "
      "(2, :A, TO_DATE('11/06/2024', 'DD/MM/YYYY'), 'REVISTO', 'D', 'ANA'), "
      "(3, :A, TO_DATE('12/06/2024', 'DD/MM/YYYY'), 'SEM TIPO', NULL, 'BETO')",
      {{"A", db::TFieldType::ftFloat, agente_}});
  Exec("UPDATE QUELM_FIN.REPRESENTANTE SET TIPO_AGENTE = 'P', FONE = '1433334444' WHERE CODIGO_REPRESENTANTE = " +
       std::to_string(outro_));
  Exec(
      "INSERT INTO QUELM_FIN.SUPLENTE (ID_SUPLENTE, CODIGO_REPRESENTANTE, CODIGO_SUPLENTE, DATA_INICIAL, DATA_FINAL) "
      "VALUES (500, :A, :O, TO_DATE('01/07/2024', 'DD/MM/YYYY'), TO_DATE('31/07/2024', 'DD/MM/YYYY'))",
      {{"A", db::TFieldType::ftFloat, agente_}, {"O", db::TFieldType::ftFloat, outro_}});
  // A commission type with one variable range, tied to the agent by the UPDATE below; without that
  // link the variable commission grid would have no row to show.
  Exec("INSERT INTO QUELM_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO, COMPOSICAO) VALUES (3, 'MISTA', 'S')");
  Exec(
      "INSERT INTO QUELM_FIN.TIPO_COMISSAO_VARIAVEL (ID_TIPO_COMISSAO_VARIAVEL, ID_TIPO_COMISSAO, TIPO, DESCRICAO, "
      "FAIXA_INICIAL, FAIXA_FINAL, PREMIO) VALUES (1, 3, 'META', 'FAIXA 1', 0, 10, 2)");
  Exec("UPDATE QUELM_FIN.REPRESENTANTE SET ID_TIPO_COMISSAO = 3 WHERE CODIGO_REPRESENTANTE = " + a);
  struct Caso {
    const char* nome;
    std::vector<std::pair<std::string, std::string>> colunas;  // field, title
    std::vector<std::vector<std::string>> linhas;              // the cells shown
  };
  Mostra(agente_, [&](TF_Entidade2_Representante& f) {
    // The cases are built inside the form's script because they hold pointers to its grids. The
    // sectors grid lists just sector 5: the agent's link to region 2 is number 0 and does not
    // bring in sector 6.
    const std::vector<std::pair<ui::TDBGrid*, Caso>> casos = {
        {f.DBGrid12,
         {"sectors", {{"SEQUENCIAL_SETOR_VENDA", "Setor"}, {"NOME_SETOR", "Descrição"}}, {{"5", "SETOR A"}}}},
        {f.DBGrid11,
         {"regions", {{"SEQUENCIAL_REGIAO_VENDA", "Região"}, {"NOME_REGIAO", "Descrição"}}, {{"1", "NORTE"}}}},
        {f.DBGrid14,
         {"payment criteria",
          {{"CODIGO_EMPRESA", "Empresa"},
           {"CODIGO_ESPECIE", "Código Espécie"},
           {"PERCENTUAL_PAGAMENTO", "% Pagamento"},
           {"CODIGO_ENTIDADE", "Código Entidade"},
           {"NOME", "Razão Social"}},
          {{"1", "RC", rtl::FormatFloat(",#,##,0.00", 100), std::to_string(outro_), "OUTRO"}}}},
        {f.DBGrid5,
         {"block history",
          {{"DATA", "Data"}, {"MOTIVO", "Motivo"}, {"TIPO", "Tipo"}, {"USUARIO", "Usuário"}},
          {{"10/06/2024", "ACIMA DO LIMITE", "Bloqueado", "ANA"},
           {"11/06/2024", "REVISTO", "Desbloqueado", "ANA"},
           {"12/06/2024", "SEM TIPO", "Desbloqueado", "BETO"}}}},
        {f.DBGrid1,
         {"substitutes",
          {{"CODIGO_SUPLENTE", "Código"},
           {"RAZAO_SOCIAL", "Suplente"},
           {"DATA_INICIAL", "Data Inicial"},
           {"DATA_FINAL", "Data Final"},
           {"FONE", "Telefone"},
           {"FONE_CELULAR", "Celular"},
           {"E_MAIL", "E-Mail"}},
          {{std::to_string(outro_), "OUTRO AGENTE", "01/07/2024", "31/07/2024", "1433334444", "", ""}}}},
        {f.DBGrid2,
         {"variable commission",
          {{"TIPO", "Tipo"},
           {"DESCRICAO", "Descrição"},
           {"FAIXA_INICIAL", "De %"},
           {"FAIXA_FINAL", "Até %"},
           {"PREMIO", "Prêmio %"}},
          {{"META", "FAIXA 1", "0", "10", "2"}}}},
    };
    for (const auto& [grade, c] : casos) {
      SCOPED_TRACE(c.nome);
      std::vector<std::pair<std::string, std::string>> colunas;
      // Names and titles are gathered in the grid's own order, so a column that moved, or one too
      // many, fails the comparison as well.
      for (int i = 0; i < grade->Columns().Count(); ++i)
        colunas.emplace_back(grade->Columns()[i]->FieldName(), grade->Columns()[i]->Title().Caption());
      EXPECT_EQ(colunas, c.colunas);
      EXPECT_TRUE(grade->ReadOnly());
      std::vector<std::vector<std::string>> linhas;
      // The rows come from the dataset wired to the grid, not from a query of the test, so a grid
      // tied to the wrong list would show the wrong cells.
      db::TDataSet* d = grade->DataSource()->DataSet();
      for (d->First(); !d->Eof(); d->Next()) {
        std::vector<std::string> celulas;
        for (int i = 0; i < grade->Columns().Count(); ++i) {
          db::TField* campo = grade->Columns()[i]->Field();
          // DisplayText gives what the cell shows, after formatting and decoding: "10/06/2024" for
          // a date and "Bloqueado" for 'B'. A column without a field behind it appears as "<no
          // field>" and not as an empty cell, which could pass for a NULL.
          celulas.push_back(campo == nullptr ? "<no field>" : campo->DisplayText());
        }
        linhas.push_back(celulas);
      }
      EXPECT_EQ(linhas, c.linhas);
    }
    // The criteria's total for the current row's company, beside their grid.
    EXPECT_EQ(f.DBText7->Caption(), rtl::FormatFloat(",#,##,0.00", 100));
    // Nothing a clerk does in the history puts it into edit.
    EXPECT_FALSE(f.DBGrid5->DataSource()->AutoEdit);
    // The page has to be in front before a cell can be selected and typed into as a user does.
    // Column 1 is the reason text, and the check after the form closes reads that same text from
    // the table.
    MostraPaginas(f.DBGrid5);
    ui::user::SelectCell(f.DBGrid5, 0, 1);
    ui::user::Type(f.DBGrid5, "X");
    EXPECT_EQ(f.Q_Bloqueio->State(), db::dsBrowse);
    Fecha(f);
  });
  EXPECT_EQ(Coluna("SELECT MOTIVO FROM QUELM_FIN.HIST_BLOQUEIO_REPRESENTANTE WHERE ID_HISTORICO_BLOQUEIO = 1"),
            "ACIMA DO LIMITE");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// Region and line codes typed in their editors as a clerk types them, then
// Grava: a sector or region without a row, or none given, is refused with
// its message (on leaving its field and again at the save) and stores no
// row the list could not show; a line code typed and cleared before Grava
// stores no line, a new one nor a changed one.
TEST_F(Carteira, TheRegionAndLineEditorsStoreOnlyWhatTheFieldsShow) {
  Exec(
      "INSERT INTO QUELM_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (1, 10, 'BOVINOS'), "
      "(2, 20, 'SUINOS')");
  const std::string a = std::to_string(agente_);
  const std::string setor = registry::representante::kSetorNaoCadastrado;
  const std::string regiao = registry::representante::kRegiaoNaoCadastrada;
  const std::string linha = "Linha não cadastrada ou já vinculada ao agente!";
  enum class TEditor { Regiao, LinhaNova, LinhaExistente };
  // `digitado` is played in order and may name a field twice, as when a line code is typed and
  // then cleared. `mensagens` holds the refusals in the order they appear.
  struct Caso {
    const char* nome;
    TEditor editor;
    std::vector<std::pair<int, const char*>> digitado;  // field (0 the code, 1 the next), text
    std::vector<std::string> mensagens;                 // before the close questions of a refused save
    bool gravou;
    const char* regioes;  // the agent's regions afterwards
    const char* linhas;   // the agent's lines afterwards
  };
  const Caso casos[] = {
      {"sector and region 9999", TEditor::Regiao, {{0, "9999"}, {1, "9999"}}, {setor, setor, setor}, false, "1,2", "1"},
      {"sector 7, region 9999", TEditor::Regiao, {{0, "7"}, {1, "9999"}}, {regiao, regiao}, false, "1,2", "1"},
      {"a region of another sector", TEditor::Regiao, {{0, "5"}, {1, "3"}}, {regiao, regiao}, false, "1,2", "1"},
      {"no region",
       TEditor::Regiao,
       {{0, "7"}, {1, ""}},
       {registry::representante::kRegiaoNaoInformada},
       false,
       "1,2",
       "1"},
      {"no sector",
       TEditor::Regiao,
       {{0, ""}, {1, "3"}},
       {registry::representante::kSetorNaoInformado},
       false,
       "1,2",
       "1"},
      {"a region the agent has",
       TEditor::Regiao,
       {{0, "5"}, {1, "1"}},
       {"Região de venda já cadastrada!"},
       false,
       "1,2",
       "1"},
      {"sector 7, region 3", TEditor::Regiao, {{0, "7"}, {1, "3"}}, {}, true, "1,2,3", "1"},
      {"a line typed and cleared", TEditor::LinhaNova, {{0, "20"}, {1, "5"}, {0, ""}}, {linha}, false, "1,2", "1"},
      {"a line typed", TEditor::LinhaNova, {{0, "20"}, {1, "5"}}, {}, true, "1,2", "1,2"},
      {"the code of a line cleared", TEditor::LinhaExistente, {{0, ""}, {1, "5"}}, {linha}, false, "1,2", "1"},
  };
  // Closing after a refused save puts these two questions, in this order. A case that saved closes
  // by itself and has neither.
  const std::vector<std::string> perguntas = {"Deseja gravar os dados?", "Dados alterados. Deseja gravar o registro?"};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    driver.Clear();
    // The condition names NULL separately because NOT IN does not match it; without that, a link
    // stored with no region would outlive its case and spoil the next one. Regions 1 and 2, the
    // fixture's, are kept.
    Exec("DELETE FROM QUELM_FIN.REGIAO_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = " + a +
         " AND (SEQUENCIAL_REGIAO_VENDA IS NULL OR SEQUENCIAL_REGIAO_VENDA NOT IN (1, 2))");
    Exec("DELETE FROM QUELM_VEN.LINHA_REPRESENTANTE");
    Exec(
        "INSERT INTO QUELM_VEN.LINHA_REPRESENTANTE (SEQUENCIAL_LINHA_REPRESENTANTE, CODIGO_REPRESENTANTE, "
        "SEQUENCIAL_LINHA, DESCONTO) VALUES (500, :A, 1, 0)",
        {{"A", db::TFieldType::ftFloat, agente_}});
    // Works for both editors, as each has the code in its first field and one more field next to
    // it. If the save is refused, the two close questions are both answered No, so nothing of the
    // attempt may reach the table.
    auto digita = [&](TF_DetailGrid2& e, ui::TWinControl* codigo, ui::TWinControl* proximo) {
      for (const auto& [campo, texto] : c.digitado) SetText(campo == 0 ? codigo : proximo, texto);
      Click(e.B_Grava);
      EXPECT_EQ(e.ModalDone(), c.gravou);
      if (e.ModalDone()) return;
      driver.Answer(ui::mrNo);
      driver.Answer(ui::mrNo);
      Click(e.B_Sair);
      EXPECT_TRUE(e.ModalDone());
    };
    Mostra(agente_, [&](TF_Entidade2_Representante& f) {
      if (c.editor == TEditor::Regiao) {
        driver.OnModal<TF_Entidade2_Representante_Detalhe_Regiao>(
            [&](TF_Entidade2_Representante_Detalhe_Regiao& e) { digita(e, e.DBEdit1, e.DBEdit2); });
        MostraPaginas(f.b_adiciona_reg_venda);
        Click(f.b_adiciona_reg_venda);
      } else {
        driver.OnModal<TF_Entidade2_Representante_Detalhe_Linha>(
            [&](TF_Entidade2_Representante_Detalhe_Linha& e) { digita(e, e.DBEdit1, e.DBEdit2); });
        ui::TSpeedButton* botao = c.editor == TEditor::LinhaNova ? f.b_adiciona_linha : f.b_modifica_linha;
        MostraPaginas(botao);
        Click(botao);
      }
      Fecha(f);
    });
    form_.reset();
    std::vector<std::string> esperadas = c.mensagens;
    if (!c.gravou) esperadas.insert(esperadas.end(), perguntas.begin(), perguntas.end());
    EXPECT_EQ(driver.Messages(), esperadas);
    // A link stored without a region would appear as "-" in the text and fail the comparison,
    // where a plain SELECT could let it pass for an empty value.
    EXPECT_EQ(Juntos("SELECT NVL(TO_CHAR(SEQUENCIAL_REGIAO_VENDA), '-') FROM QUELM_FIN.REGIAO_REPRESENTANTE WHERE "
                     "CODIGO_REPRESENTANTE = " +
                     a),
              c.regioes);
    EXPECT_EQ(Juntos("SELECT NVL(TO_CHAR(SEQUENCIAL_LINHA), '-') FROM QUELM_VEN.LINHA_REPRESENTANTE"), c.linhas);
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A title click sorts a list by that column, again descending.
TEST_F(Carteira, ATitleClickSortsTheList) {
  // The codes run against the descriptions: by description they read 20, 10, 30. This differs from
  // both the rising and the falling order by code, so each step below has a result of its own.
  Exec(
      "INSERT INTO QUELM_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (1, 20, 'AVES'), "
      "(2, 10, 'BOVINOS'), (3, 30, 'CAPRINOS')");
  Exec(
      "INSERT INTO QUELM_VEN.LINHA_REPRESENTANTE (SEQUENCIAL_LINHA_REPRESENTANTE, CODIGO_REPRESENTANTE, "
      "SEQUENCIAL_LINHA) VALUES (1, :A, 1), (2, :A, 2), (3, :A, 3)",
      {{"A", db::TFieldType::ftFloat, agente_}});
  Mostra(agente_, [&](TF_Entidade2_Representante& f) {
    // Reads the order from the dataset behind the grid, since a sort by title shows there.
    auto codigos = [&] {
      std::string out;
      for (f.Q_Linha->First(); !f.Q_Linha->Eof(); f.Q_Linha->Next())
        out += f.Q_Linha->FieldByName("CODIGO_LINHA")->AsString() + " ";
      return out;
    };
    EXPECT_EQ(codigos(), "20 10 30 ");  // by description
    MostraPaginas(f.DBGrid7);
    ui::user::TitleClick(f.DBGrid7, 1);  // "Código"
    EXPECT_EQ(codigos(), "10 20 30 ");
    // The same title again turns the order round; the column stays the one being sorted by.
    ui::user::TitleClick(f.DBGrid7, 1);
    EXPECT_EQ(codigos(), "30 20 10 ");
    Fecha(f);
  });
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The commission type's composition and payment form, as "##0.00".
TEST_F(Carteira, TheCommissionTypeShowsItsFigures) {
  Exec(
      "INSERT INTO QUELM_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO, COMPOSICAO, COMISSAO_FIXA, "
      "COMISSAO_VARIAVEL, FATURAMENTO, LIQUIDACAO) VALUES (3, 'MISTA', 'S', 2.5, 1, 40, 60)");
  Exec("UPDATE QUELM_FIN.REPRESENTANTE SET ID_TIPO_COMISSAO = 3 WHERE CODIGO_REPRESENTANTE = " +
       std::to_string(agente_));
  Mostra(agente_, [&](TF_Entidade2_Representante& f) {
    // Four different values, so two labels tied to each other's field would be noticed. The
    // expected text is made with the same format, which gives 2.5 two decimals.
    const std::vector<std::pair<const char*, double>> figuras = {
        {"DBText2", 2.5}, {"DBText3", 1}, {"DBText4", 40}, {"DBText5", 60}};
    for (const auto& [nome, valor] : figuras) {
      // The labels are found by their component name and read as TCustomLabel for the caption they
      // show. A name that does not exist, or a component of another kind, gives nullptr and stops
      // here instead of being dereferenced.
      auto* t = dynamic_cast<ui::TCustomLabel*>(f.FindComponent(nome));
      ASSERT_NE(t, nullptr) << nome;
      EXPECT_EQ(t->Caption(), rtl::FormatFloat("##0.00", valor)) << nome;
    }
    Fecha(f);
  });
}

// The handheld password is written as typed, but the statement trace shows
// "***" for it and never the password.
TEST_F(Representante, TheHandheldPasswordIsMaskedInTheTrace) {
  const int id = NovaEntidade(TEntidadeTeste());
  Abre(id);
  // Emptied after the detail form is open, so what follows is the trace of the agent form and its
  // save.
  trace_.clear();
  MostraPapel<TF_Entidade2_Representante>([&](TF_Entidade2_Representante& f) {
    SelectPage(f.Preferencias);
    SetText(f.dbeSenhaPocket, "1234");
    Click(f.B_Grava);
  });
  std::vector<std::string> senhas;
  for (const db::TraceEntry& e : trace_) {
    // The typed value must not turn up in any bind, whatever its name, nor in the text of a
    // statement. Looking at the password's own bind alone would miss a copy elsewhere.
    for (const std::string& b : e.binds) {
      EXPECT_EQ(b.find("1234"), std::string::npos) << b;
      // The bind entries read "NAME=value"; rfind from position 0 asks whether the text starts
      // with the name, regardless of case, and what follows the "=" is kept.
      if (rtl::UpperCase(b).rfind("SENHA_POCKET=", 0) == 0) senhas.push_back(b.substr(b.find('=') + 1));
    }
    EXPECT_EQ(e.oracleSql.find("1234"), std::string::npos);
  }
  // Exactly one masked entry is expected. An empty list would mean the password was never sent,
  // and the checks in the loop would have passed for nothing; the stored value is then read back
  // to show that the mask stays in the trace.
  EXPECT_EQ(senhas, std::vector<std::string>{"***"});
  EXPECT_EQ(Agente(id, "SENHA_POCKET"), "1234");
}

// Every list write failing at each of its points (the statement, its
// savepoint, the way back to it, a later statement of the same block)
// leaves the tables as they were and sends no COMMIT; run cleanly, the same
// writes go through without one.
TEST_F(Carteira, EveryListWriteFailingLeavesNothingAndNoCommit) {
  Exec(
      "INSERT INTO QUELM_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, CANCELADO) VALUES "
      "(1, 10, 'VAREJO', 0)");
  Exec(
      "INSERT INTO QUELM_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (1, 10, 'BOVINOS'), "
      "(2, 20, 'SUINOS')");
  Exec(
      "INSERT INTO QUELM_VEN.LINHA_REPRESENTANTE (SEQUENCIAL_LINHA_REPRESENTANTE, CODIGO_REPRESENTANTE, "
      "SEQUENCIAL_LINHA) VALUES (1, :A, 1)",
      {{"A", db::TFieldType::ftFloat, agente_}});
  // Two active links, so that excluding the ticked ones takes two statements and the second of
  // them can be made to fail after the first has gone through.
  Exec(
      "INSERT INTO QUELM_FIN.CLIENTE_REPRESENTANTE (ID_CLIENTE_REPRESENTANTE, CODIGO_CLIENTE, CODIGO_REPRESENTANTE) "
      "VALUES (501, 804, :A), (502, 805, :A)",
      {{"A", db::TFieldType::ftFloat, agente_}});
  // Two excluded links of the agent, for the reactivation.
  const char* const kExcluidos =
      "UPDATE QUELM_FIN.CLIENTE_REPRESENTANTE SET DATA_EXCLUSAO = TO_DATE('02/01/2024', 'DD/MM/YYYY'), "
      "USUARIO_EXCLUSAO = NULL WHERE ID_CLIENTE_REPRESENTANTE IN (900, 503)";
  Exec(
      "INSERT INTO QUELM_FIN.CLIENTE_REPRESENTANTE (ID_CLIENTE_REPRESENTANTE, CODIGO_CLIENTE, CODIGO_REPRESENTANTE) "
      "VALUES (503, 802, :A)",
      {{"A", db::TFieldType::ftFloat, agente_}});
  // Gives links 900 and 503 a fixed exclusion date in place of the time of running. The same
  // statement is used again to restore them after each write, and with SYSDATE the restored rows
  // would never match the first picture.
  Exec(kExcluidos);
  // The four tables that the writes below touch, in one text. A write to a further table would
  // have to be added here, or its leftovers would go unseen.
  auto retrato = [&] {
    return Retrato("QUELM_FIN.CLIENTE_REPRESENTANTE", "ID_CLIENTE_REPRESENTANTE") +
           Retrato("QUELM_VEN.TABELA_PRECO_REPRESENTANTE", "ID_TABELA_PRECO_REPRESENTANTE") +
           Retrato("QUELM_VEN.LINHA_REPRESENTANTE", "SEQUENCIAL_LINHA_REPRESENTANTE") +
           Retrato("QUELM_VEN.PEDIDO_CONTROLE_NUMERO", "ID_PEDIDO_CONTROLE_NUMERO");
  };
  // The dialog in one mode, its code typed.
  auto dialogo = [&](TF_Entidade2_Representante& f, int modo, const std::string& codigo) {
    // Mode and code are captured by value, so the stored script carries its own copies of them.
    NoDialogo(f, [&, modo, codigo](TF_Entidade2_Representante_Adiciona_Cliente& d) {
      ui::TRadioButton* radios[] = {nullptr,        d.RadioButton1, d.RadioButton2,
                                    d.RadioButton3, d.RadioButton4, d.RadioButton5};
      ui::TEdit* campos[] = {nullptr, d.NumEdit1, d.NumEdit2, d.NumEdit3, nullptr, d.NumEdit4};
      Click(radios[modo]);
      // Mode 4 adds all clients and has no code to type, hence the nullptr in its place.
      if (campos[modo] != nullptr) SetText(campos[modo], codigo);
      Click(d.B_OK);
      // A failed write leaves the dialog open; it is then closed by hand so that the form behind
      // it can be left too.
      if (!d.ModalDone()) Click(d.B_Sair);
    });
  };
  // One user action that writes to a list, and the text by which its statement is recognised when
  // a failure is armed. That text is a fragment of the SQL as the form sends it, embedded comment
  // included, so rewording the form's SQL means changing it here as well.
  struct Escrita {
    const char* nome;
    const char* comando;  // a statement of the write
    bool varias;          // the block writes several rows, one statement each
    std::function<void(TF_Entidade2_Representante&)> faz;
  };
  const std::vector<Escrita> escritas = {
      {"add all clients", "INTO QUELM_FIN.CLIENTE_REPRESENTANTE", false,
       [&](TF_Entidade2_Representante& f) { dialogo(f, 4, ""); }},
      {"another agent's clients", "INTO QUELM_FIN.CLIENTE_REPRESENTANTE", false,
       [&](TF_Entidade2_Representante& f) { dialogo(f, 3, std::to_string(outro_)); }},
      {"one client", "INTO QUELM_FIN.CLIENTE_REPRESENTANTE", false,
       [&](TF_Entidade2_Representante& f) { dialogo(f, 5, "801"); }},
      {"exclude the ticked clients", "UPDATE /* PRG #4379 */ QUELM_FIN.CLIENTE_REPRESENTANTE", true,
       [&](TF_Entidade2_Representante& f) {
         // Ticks both active links, 501 and 502, which gives the two UPDATE statements that
         // `varias` stands for.
         MostraPaginas(f.b_SelecionarTodos);
         Click(f.b_SelecionarTodos);
         driver.Answer(ui::mrYes);
         Click(f.b_del_cliente);
       }},
      {"a price table through its lookup", "INTO QUELM_VEN.TABELA_PRECO_REPRESENTANTE", false,
       [&](TF_Entidade2_Representante& f) {
         MostraPaginas(f.b_adiciona_tab_preco);
         // The first row is confirmed without a search, as price table 1 is the one table there
         // is.
         driver.OnModal<TF_PesquisaGlobal2>([](TF_PesquisaGlobal2& p) { Click(p.B_OK); });
         Click(f.b_adiciona_tab_preco);
       }},
      {"activate the ticked clients", "UPDATE /* PRG #4379 */ QUELM_FIN.CLIENTE_REPRESENTANTE", true,
       [&](TF_Entidade2_Representante& f) {
         MostraPaginas(f.b_SelecionarTodos);
         // The view is switched before the ticks are set, so that they fall on the excluded links,
         // 900 and 503.
         Click(f.RadioButton2);
         Click(f.b_SelecionarTodos);
         driver.Answer(ui::mrYes);
         Click(f.b_Ativa);
       }},
      {"a line deleted at once", "DELETE /* PRG #4379 */ FROM QUELM_VEN.LINHA_REPRESENTANTE", false,
       [&](TF_Entidade2_Representante& f) {
         MostraPaginas(f.b_exclui_linha);
         driver.Answer(ui::mrYes);
         Click(f.b_exclui_linha);
       }},
      {"all lines", "INTO QUELM_VEN.LINHA_REPRESENTANTE", false,
       [&](TF_Entidade2_Representante& f) {
         MostraPaginas(f.AdicionarTodas[1]);
         driver.Answer(ui::mrYes);
         Click(f.AdicionarTodas[1]);
       }},
      {"the order numbering", "INTO QUELM_VEN.PEDIDO_CONTROLE_NUMERO", false,
       [&](TF_Entidade2_Representante& f) {
         MostraPaginas(f.b_adiciona_pedidos);
         Click(f.b_adiciona_pedidos);
         SetText(f.DBEdit2, "3");
         Click(f.B_Grava);
       }},
  };
  // The state that every write starts from and every failed one must come back to.
  const std::string inicial = retrato();
  for (const Escrita& e : escritas) {
    SCOPED_TRACE(e.nome);
    // The count is taken before each write and must not move: the lists write inside a transaction
    // whose commit is not theirs to give.
    const int commits = sessao_.Commits;
    std::vector<TCasoFalha> casos;
    // The failure at the commit is left out, because these writes send none and an armed failure
    // there would have nothing to strike.
    for (const TCasoFalha& c : PontosDeFalha(e.comando))
      if (c.nome != "commit") casos.push_back(c);
    // With the second statement failing, the first row is already changed when the error comes.
    // The picture afterwards shows whether that one was undone too, and not just the failing one.
    if (e.varias) casos.push_back({"second statement", {{TPontoFalha::Comando, e.comando, 2, std::nullopt}}});
    // The first function performs the write with the failure armed, the second looks at what is
    // left. Both run once for each failure point, so the messages are cleared inside the first.
    EmCadaPontoDeFalha(
        sessao_, casos,
        [&] {
          errors.clear();
          driver.Clear();
          Mostra(agente_, [&](TF_Entidade2_Representante& f) {
            e.faz(f);
            if (!f.ModalDone()) SaiSemGravar(f);
          });
          form_.reset();
          // One error and no more: a failure that went unreported would give 0, and one reported
          // again on closing would give 2. The transcript is printed to show which step went
          // wrong.
          EXPECT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors) << driver.Transcript();
        },
        [&] {
          EXPECT_EQ(retrato(), inicial);
          EXPECT_EQ(sessao_.Commits, commits);
        });
    // Cleanly: written, and no COMMIT statement nor commit of its own.
    errors.clear();
    driver.Clear();
    // A trap for the clean run: any COMMIT statement would strike it and be counted. Together with
    // the session's own counter this covers a commit sent as a statement and one made by call.
    sessao_.Arma(TFalha{TPontoFalha::Comando, "COMMIT", 0, RestricaoVioladaTeste()});
    Mostra(agente_, [&](TF_Entidade2_Representante& f) {
      e.faz(f);
      if (!f.ModalDone()) SaiSemGravar(f);
    });
    form_.reset();
    // Read while the trap is still set, before Desarma.
    EXPECT_EQ(sessao_.Disparos(TPontoFalha::Comando), 0);
    sessao_.Desarma();
    EXPECT_EQ(sessao_.Commits, commits);
    // The clean run must change something. Otherwise an action that never reached its write would
    // also have passed the failure runs, as nothing would have been left behind there either.
    EXPECT_NE(retrato(), inicial);
    EXPECT_EQ(errors, std::vector<std::string>{}) << driver.Transcript();
    // Back to the start for the next write.
    Exec("DELETE FROM QUELM_FIN.CLIENTE_REPRESENTANTE WHERE ID_CLIENTE_REPRESENTANTE < 500");
    // The links added by the write have ids below 500 and are deleted above; 501 and 502 are made
    // active again here, and kExcluidos puts back the two excluded ones.
    Exec(
        "UPDATE QUELM_FIN.CLIENTE_REPRESENTANTE SET DATA_EXCLUSAO = NULL, USUARIO_EXCLUSAO = NULL "
        "WHERE ID_CLIENTE_REPRESENTANTE IN (501, 502)");
    Exec(kExcluidos);
    Exec("DELETE FROM QUELM_VEN.TABELA_PRECO_REPRESENTANTE");
    Exec("DELETE FROM QUELM_VEN.LINHA_REPRESENTANTE");
    // Put back with the same id and values as at the start, since the picture compares every
    // column.
    Exec(
        "INSERT INTO QUELM_VEN.LINHA_REPRESENTANTE (SEQUENCIAL_LINHA_REPRESENTANTE, CODIGO_REPRESENTANTE, "
        "SEQUENCIAL_LINHA) VALUES (1, :A, 1)",
        {{"A", db::TFieldType::ftFloat, agente_}});
    Exec("DELETE FROM QUELM_VEN.PEDIDO_CONTROLE_NUMERO");
    // An ASSERT and not an EXPECT: if the clean-up missed something, all later comparisons with
    // `inicial` would fail for a reason that has nothing to do with the write being tried.
    ASSERT_EQ(retrato(), inicial);
  }
}

}  // namespace
