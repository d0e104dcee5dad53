// The client form's read-only lists: the network page (the head office and
// the clients naming it, never the head office among them), the buttons and
// positioning of the family/group list, and the title-click sorts of the
// owners, preference and information lists.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "registry/client/U_Entidade2_Cliente_FamiliaGrupo.h"
#include "registry/client/U_Entidade2_Cliente_Grupo.h"
#include "tests/registry/client/cliente_paginas_fixture.h"

namespace {

// Compares the rows the client form's grids show with lists written out in the tests, reading them
// through the grid's own dataset with Valores. Rede seeds four companies tied together by
// head-office CNPJ, and Ordenacao seeds several lists for one client, plus rows that must stay out
// of them. The tests that loop over cases open a new form for each one and release it before the
// next, so no sort order or typed value carries over in the form.
constexpr const char* kMatriz = "11.222.333/0001-81";
constexpr const char* kFilialUm = "11.444.777/0001-61";
constexpr const char* kFilialDois = "11.555.666/0001-22";
constexpr const char* kAvulsa = "22.333.444/0001-81";
constexpr const char* kSemCliente = "33.444.555/0001-81";  // no client holds it

// The values of one column of a grid's rows, in their order.
std::vector<std::string> Valores(ui::TDBGrid* grade, const char* campo) {
  std::vector<std::string> out;
  db::TDataSet* ds = grade->DataSet();
  // A missing or closed dataset gives an empty list, so an expected empty result does not by
  // itself prove that the query was open.
  if (ds == nullptr || !ds->Active()) return out;
  // The walk moves the dataset's cursor and leaves it past the last row. Code that needs a certain
  // row afterwards has to position the list again.
  for (ds->First(); !ds->Eof(); ds->Next()) out.push_back(ds->FieldByName(campo)->AsString());
  return out;
}

class Rede : public ClientePaginasTest {
 protected:
  void SetUp() override {
    ClientePaginasTest::SetUp();
    // The head office names itself. A search by CGC_MATRIZ alone would therefore return it among
    // its own branches, which is what the test rules out.
    clientes_["MATRIZ"] = Cliente("MATRIZ SA", kMatriz, kMatriz);
    clientes_["FILIAL UM"] = Cliente("FILIAL UM LTDA", kFilialUm, kMatriz);
    clientes_["FILIAL DOIS"] = Cliente("FILIAL DOIS LTDA", kFilialDois, kMatriz);
    clientes_["AVULSA"] = Cliente("AVULSA ME", kAvulsa, kSemCliente);
  }
  // Creates a company and then writes its head-office CNPJ with an UPDATE, which needs the number
  // NovoCliente returns. The CNPJ need not belong to a client, as AVULSA shows.
  int Cliente(const std::string& nome, const char* documento, const char* matriz) {
    const int id = NovoCliente(TEntidadeTeste().Tipo("J").Nome(nome).Documento(documento));
    Exec("UPDATE QUELM_FIN.CLIENTE SET CGC_MATRIZ = :M WHERE CODIGO_CLIENTE = :ID",
         {{"M", db::TFieldType::ftString, matriz}, {"ID", db::TFieldType::ftFloat, id}});
    return id;
  }
  // Client numbers by the short names used in the cases. They are read with at(), which throws on
  // a misspelt name instead of adding an entry.
  std::map<std::string, int> clientes_;
};

TEST_F(Rede, TheHeadOfficeShowsTheClientsNamingItAndIsNotAmongThem) {
  struct Caso {
    const char* cliente;
    const char* novaMatriz;  // typed into the row, nullptr: as stored
    std::string matriz, cnpjMatriz;
    std::vector<std::string> filiais;
  };
  // DOIS stands before UM although it was created later: the list is expected in name order, and
  // the vector comparison checks that order too.
  const std::vector<std::string> filiais = {"FILIAL DOIS LTDA", "FILIAL UM LTDA"};
  const std::vector<Caso> casos = {
      {"MATRIZ", nullptr, "MATRIZ SA", kMatriz, filiais},
      {"FILIAL UM", nullptr, "MATRIZ SA", kMatriz, filiais},
      // Names a CNPJ that no client holds: no head office, and no branches,
      // not even the client itself.
      {"AVULSA", nullptr, "", "", {}},
      // The page follows the head-office CNPJ as it is typed.
      {"AVULSA", kMatriz, "MATRIZ SA", kMatriz, filiais},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.cliente) + (c.novaMatriz ? " typed" : ""));
    MostraCliente(clientes_.at(c.cliente), [&](TF_Entidade2_Cliente& f) {
      if (c.novaMatriz != nullptr) {
        // The typed CNPJ is not posted, so the page has to follow the row as edited. AVULSA ME is
        // still missing from the expected branches because its stored row names kSemCliente.
        f.qryCliente->Edit();
        f.qryCliente->FieldByName("CGC_MATRIZ")->SetAsString(c.novaMatriz);
      }
      ui::user::SelectPage(f.tsRede);
      auto& p = Pagina<TPaginaFamiliaGrupo>(f, "PaginaFamiliaGrupo");
      EXPECT_EQ(p.dbtRazaoSocialMatriz->Caption(), c.matriz);
      // An empty qryMatriz counts as an empty CNPJ, which is what the untyped AVULSA case expects.
      EXPECT_EQ(f.qryMatriz->IsEmpty() ? "" : f.qryMatriz->FieldByName("CGC_MATRIZ")->AsString(), c.cnpjMatriz);
      EXPECT_EQ(Valores(p.dbgRede, "NOME"), c.filiais);
      // Checks by document as well as by name that the head office is absent.
      for (const std::string& documento : Valores(p.dbgRede, "CPF_CNPJ")) EXPECT_NE(documento, kMatriz);
      EXPECT_EQ(p.dbgRede->Columns()[0]->Title().Caption(), "CNPJ");
    });
    form_->ConfirmaAlteracoes(false);
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The (hidden) family/group list: a link saved by the editor is the current
// row, though the family has other groups linked; a delete asks with the
// link's names; once the list is empty its buttons are off.
TEST_F(Rede, TheFamilyGroupListStandsOnTheSavedLinkAmongGroupsOfOneFamily) {
  Exec("INSERT INTO QUELM_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (3, 'BOVINOS')");
  Exec(
      "INSERT INTO QUELM_MAT.GRUPO (CODIGO_GRUPO, CODIGO_FAMILIA, NOME) VALUES (31, 3, 'CORTES'), "
      "(32, 3, 'MIUDOS'), (33, 3, 'OSSOS')");
  const int cliente = clientes_.at("AVULSA");
  std::vector<std::string> depoisDoOssos;
  MostraCliente(cliente, [&](TF_Entidade2_Cliente& f) {
    auto& p = Pagina<TPaginaFamiliaGrupo>(f, "PaginaFamiliaGrupo");
    db::TQuery* lista = f.Conjunto("qryGrupoCliente");
    // The middle group is saved last. With 31 and 33 already linked, the list must stand on 32,
    // which neither its first nor its last row by number would satisfy.
    for (int grupo : {31, 33, 32}) {
      driver.OnModal<TF_Entidade2_Cliente_Grupo>([&](TF_Entidade2_Cliente_Grupo& e) {
        e.qryGrupoCliente->FieldByName("CODIGO_FAMILIA")->SetAsInteger(3);
        e.qryGrupoCliente->FieldByName("CODIGO_GRUPO")->SetAsInteger(grupo);
        e.B_GravaClick(e.B_Grava);
        // Checked inside the editor's handler, so the list must already be on the new link when
        // the save returns, before the modal call ends.
        EXPECT_EQ(lista->FieldByName("CODIGO_GRUPO")->AsInteger(), grupo);
      });
      p.sbInsFamiliaGrupoClick(p.sbInsFamiliaGrupo);  // the page is hidden: the handler as the shortcut runs it
    }
    EXPECT_EQ(lista->RecordCount(), 3);
    // The delete acts on the current row, so the list is placed on group 33. That is why the first
    // question names BOVINOS and OSSOS.
    ASSERT_TRUE(lista->Locate("CODIGO_GRUPO", 33));
    driver.Answer(ui::mrYes);
    p.sbDelFamiliaGrupoClick(p.sbDelFamiliaGrupo);
    for (lista->First(); !lista->Eof(); lista->Next())
      depoisDoOssos.push_back(lista->FieldByName("CODIGO_GRUPO")->AsString());
    // Groups 31 and 32 are still linked, so both buttons must stay on after the first delete.
    EXPECT_TRUE(p.sbEditFamiliaGrupo->Enabled());
    EXPECT_TRUE(p.sbDelFamiliaGrupo->Enabled());
    // Removes the two links left, with one Yes queued for each question.
    for (int i = 0; i < 2; ++i) {
      driver.Answer(ui::mrYes);
      p.sbDelFamiliaGrupoClick(p.sbDelFamiliaGrupo);
    }
    EXPECT_TRUE(lista->IsEmpty());
    EXPECT_FALSE(p.sbEditFamiliaGrupo->Enabled());
    EXPECT_FALSE(p.sbDelFamiliaGrupo->Enabled());
  });
  // The test does not fix the order of the remaining rows, so they are sorted before the
  // comparison.
  std::sort(depoisDoOssos.begin(), depoisDoOssos.end());
  EXPECT_EQ(depoisDoOssos, (std::vector<std::string>{"31", "32"}));
  const std::vector<std::string> caixas = Caixas();
  // An ASSERT, because the next check reads the first element. Three deletes give three questions,
  // and the three inserts must have raised no box.
  ASSERT_EQ(caixas.size(), 3u) << driver.Transcript();
  EXPECT_EQ(caixas[0], "Deseja excluir esta linha (família BOVINOS e grupo OSSOS)?");
  form_->ConfirmaAlteracoes(false);
  EXPECT_EQ(Linhas("SELECT COUNT(*) FROM QUELM_FIN.GRUPO_CLIENTE"), 0);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

class Ordenacao : public ClientePaginasTest {
 protected:
  void SetUp() override {
    ClientePaginasTest::SetUp();
    // Switches the supplier information on for the cases that use the TsInformacoes page.
    Exec("UPDATE QUELM.CONFIG_QUELM SET CLIENTE_FORNECEDOR = 1");
    cliente_ = NovoCliente();
    // This second client owns only ZECA. If a sort lost the restriction to the client, ZECA would
    // turn up in the owners list.
    const int outro = NovoCliente(TEntidadeTeste().Tipo("F").Documento("111.444.777-35"));
    const db::BindValue c{"C", db::TFieldType::ftFloat, cliente_};
    // CARLOS, ANA, BRUNO is neither ascending nor descending, so the order of insertion cannot
    // pass for a sorted list.
    Exec(
        "INSERT INTO QUELM_FIN.CLIENTE_PROPRIETARIO (ID_CLIENTE_PROPRIETARIO, CODIGO_CLIENTE, NOME, CPF, PERCENTUAL) "
        "VALUES (1, :C, 'CARLOS', '1', 30), (2, :C, 'ANA', '2', 30), (3, :C, 'BRUNO', '3', 40), "
        "(4, :O, 'ZECA', '4', 100)",
        {c, {"O", db::TFieldType::ftFloat, outro}});
    Exec(
        "INSERT INTO QUELM_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, PERMITE_PADRAO) VALUES "
        "(1, 'CHEQUE', 'CH', 1), (2, 'BOLETO', 'CO', 1), (3, 'CARTEIRA', 'CA', 1)");
    Exec(
        "INSERT INTO QUELM_FIN.ESPECIE_COBRANCA_CLIENTE (ID_ESPECIE_COBRANCA_CLIENTE, CODIGO_CLIENTE, "
        "ID_ESPECIE_COBRANCA, PADRAO) VALUES (11, :C, 1, 1), (12, :C, 2, 0), (13, :C, 3, 0)",
        {c});
    Exec(
        "INSERT INTO QUELM_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO) VALUES "
        "(5, 'PROTESTAR'), (6, 'BAIXAR'), (7, 'MULTA')");
    Exec(
        "INSERT INTO QUELM_FIN.INSTRUCAO_CLIENTE (ID_INSTRUCAO_CLIENTE, CODIGO_CLIENTE, CODIGO_INSTRUCAO_COBRANCA) "
        "VALUES (21, :C, 5), (22, :C, 6), (23, :C, 7)",
        {c});
    Exec(
        "INSERT INTO QUELM_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES "
        "(70, 7, 'SUINOS'), (71, 8, 'BOVINOS'), (72, 9, 'AVES')");
    // By id the lines read SUINOS, BOVINOS, AVES, the reverse of what the first click must give.
    Exec(
        "INSERT INTO QUELM_VEN.LINHA_CLIENTE (ID_LINHA_CLIENTE, SEQUENCIAL_LINHA, CODIGO_CLIENTE, "
        "LIMITE_DATA_PRODUCAO) VALUES (31, 70, :C, 10), (32, 71, :C, 30), (33, 72, :C, 20)",
        {c});
    Exec(
        "INSERT INTO QUELM_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (77, 'FRIGO SUL'), "
        "(78, 'ABATE NORTE')");
    Exec(
        "INSERT INTO QUELM_FIN.TIPO_INFORMACAO (ID_TIPO_INFORMACAO, DESCRICAO, RESTRICAO_VALOR) VALUES "
        "(5, 'PALETE', 0), (6, 'EMBALAGEM', 0), (7, 'TRANSPORTE', 0)");
    // Supplier 77 has three informations and 78 has one, so the supplier list must show two names,
    // not four rows. The information list is expected to hold only the three of 77; a sort that
    // lost the supplier would show PALETE twice.
    Exec(
        "INSERT INTO QUELM_FIN.CLIENTE_FORNECEDOR (ID_CLIENTE_FORNECEDOR, CODIGO_CLIENTE, CODIGO_FORNECEDOR, "
        "ID_TIPO_INFORMACAO, VALOR) VALUES (41, :C, 77, 5, 'PBR'), (42, :C, 77, 6, 'CAIXA'), "
        "(43, :C, 77, 7, 'PROPRIO'), (44, :C, 78, 5, 'OUTRO')",
        {c});
  }
  int cliente_ = 0;
};

// A title click sorts the list by that column, a second click on it the
// other way; the list keeps to the client (and the supplier) it was opened
// for.
TEST_F(Ordenacao, ATitleClickSortsTheListAndASecondClickReversesIt) {
  struct Caso {
    const char* grade;
    std::vector<const char*> paginas;  // the page, then the sub-page
    // Counted from 0, as the grid's columns are.
    int coluna;
    const char* campo;
    std::vector<std::string> crescente;
  };
  // The DBGrid7 case sorts by number: by description the order would be BOLETO, CARTEIRA, CHEQUE,
  // giving 2, 3, 1 instead of 1, 2, 3.
  const std::vector<Caso> casos = {
      {"DBGrid10", {"tsDadosPessoais"}, 0, "NOME", {"ANA", "BRUNO", "CARLOS"}},
      {"DBGrid7", {"tsPreferencias", "TsEspecieCobranca"}, 0, "ID_ESPECIE_COBRANCA", {"1", "2", "3"}},
      {"DBGrid6", {"tsPreferencias", "TsInstrucaoCobranca"}, 1, "DESCRICAO", {"BAIXAR", "MULTA", "PROTESTAR"}},
      {"DBGrid_Linha", {"tsPreferencias", "Linhas"}, 1, "DESCRICAO", {"AVES", "BOVINOS", "SUINOS"}},
      {"DBGrid11", {"TsInformacoes"}, 1, "RAZAO_SOCIAL", {"ABATE NORTE", "FRIGO SUL"}},
      {"DBGrid12", {"TsInformacoes"}, 0, "DESCRICAO", {"EMBALAGEM", "PALETE", "TRANSPORTE"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.grade);
    MostraCliente(cliente_, [&](TF_Entidade2_Cliente& f) {
      // The outer page is selected first, since the sub-page lies inside it.
      for (const char* nome : c.paginas)
        ASSERT_TRUE(ui::user::SelectPage(dynamic_cast<ui::TTabSheet*>(f.FindComponent(nome)))) << nome;
      auto* grade = dynamic_cast<ui::TDBGrid*>(f.FindComponent(c.grade));
      ASSERT_NE(grade, nullptr);
      ASSERT_TRUE(ui::user::TitleClick(grade, c.coluna));
      EXPECT_EQ(Valores(grade, c.campo), c.crescente);
      ASSERT_TRUE(ui::user::TitleClick(grade, c.coluna));
      // No value repeats within a case, so the descending list is exactly the ascending one
      // reversed, with no ties to settle.
      std::vector<std::string> decrescente = c.crescente;
      std::reverse(decrescente.begin(), decrescente.end());
      EXPECT_EQ(Valores(grade, c.campo), decrescente);
    });
    // The next case starts on a new form, where its first title click really is the first.
    form_->ConfirmaAlteracoes(false);
    form_.reset();
  }
  EXPECT_EQ(Caixas(), std::vector<std::string>{}) << driver.Transcript();
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
