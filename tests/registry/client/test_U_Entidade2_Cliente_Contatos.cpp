// The client's contacts and commercial sections, edited in their grids:
// incomplete rows are not posted, the arrow keys post, the last column of a
// section row posts it or starts the next, every row is written at once
// without a commit of its own, and a failed save of the client stops an add.
#include <gtest/gtest.h>

#include "framework/C_PesquisaGlobal5.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "tests/registry/client/cliente_fixture.h"

namespace {

using ui::user::Click;
using ui::user::Key;

class Contatos : public ClienteTest {
 protected:
  void SetUp() override {
    ClienteTest::SetUp();
    Empresa(1);
    Exec("INSERT INTO QUELM_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, CODIGO_EMPRESA) "
         "VALUES (101, 10, 'VAREJO', 1), (102, 20, 'ATACADO', 1), (701, 10, 'VAREJO AGRO', 7), (702, 30, 'AGRO', 7)");
    Exec("INSERT INTO QUELM_VEN.SECAO_COMERCIAL (ID_SECAO_COMERCIAL, DESCRICAO) VALUES (1, 'ACOUGUE'), "
         "(2, 'FRIOS'), (3, 'PADARIA')");
  }
  static ui::TDBGrid* Grade(TF_Entidade2_Cliente& f, const char* nome) { return C<ui::TDBGrid>(f, nome); }
  // Picks the row of the search list whose column `coluna` is `valor`.
  void Escolhe(const char* coluna, const rtl::Variant& valor) {
    driver.OnModal<TF_PesquisaGlobal5>([=](TF_PesquisaGlobal5& p) {
      ASSERT_TRUE(p.Query->Locate(coluna, valor)) << rtl::VarToStr(valor);
      Click(p.B_OK);
    });
  }
  std::string Linhas(const char* sql, int cliente) {
    std::string s;
    for (const auto& r : Exec(sql, {{"C", db::TFieldType::ftFloat, cliente}}).rows) {
      for (const auto& v : r) s += rtl::VarToStr(v) + "|";
      s += " ";
    }
    return s;
  }
  std::string ContatosGravados(int cliente) {
    return Linhas("SELECT NOME, TELEFONE, TO_CHAR(DATA_ANIVERSARIO, 'DD/MM'), E_MAIL FROM QUELM_FIN.CLIENTE_CONTATO "
                  "WHERE CODIGO_CLIENTE = :C ORDER BY ID_CLIENTE_CONTATO",
                  cliente);
  }
  std::string SecoesGravadas(int cliente) {
    return Linhas("SELECT ID_SECAO_COMERCIAL, SEQUENCIAL_TABELA_PRECO FROM QUELM_VEN.SECAO_COMERCIAL_CLIENTE "
                  "WHERE CODIGO_CLIENTE = :C ORDER BY ID_SECAO_COMERCIAL_CLIENTE",
                  cliente);
  }
  static void Preenche(db::TQuery* q, const char* nome, const char* telefone, const char* aniversario) {
    if (nome) q->FieldByName("NOME")->SetAsString(nome);
    if (telefone) q->FieldByName("TELEFONE")->SetAsString(telefone);
    if (aniversario) q->FieldByName("DATA_ANIVERSARIO")->SetAsString(aniversario);
  }
};

// A contact without a name, a birthday or a phone is not posted: the row
// stays being entered, without a message, and nothing is written.
struct Incompleto {
  const char* caso;
  const char* nome;
  const char* telefone;
  const char* aniversario;
};
void PrintTo(const Incompleto& c, std::ostream* os) { *os << c.caso; }
class ContatoIncompleto : public Contatos, public ::testing::WithParamInterface<Incompleto> {};

TEST_P(ContatoIncompleto, IsNotPosted) {
  const Incompleto& c = GetParam();
  const int id = NovoCliente();
  std::vector<std::string> mensagens;
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    f.PageControl1->SelectByUser(f.TabContatoCliente);
    Click(C<ui::TControl>(f, "SpeedButton27"));
    db::TQuery* q = f.Conjunto("qryContatoCliente");
    ASSERT_EQ(q->State(), db::dsInsert);
    Preenche(q, c.nome, c.telefone, c.aniversario);
    Key(Grade(f, "DBGrid16"), ui::VK_DOWN);
    EXPECT_EQ(q->State(), db::dsInsert);
    EXPECT_THROW(q->Post(), rtl::EAbort);
    q->Cancel();
    mensagens = driver.Messages();
    Sai(f);
  });
  EXPECT_EQ(ContatosGravados(id), "");
  EXPECT_EQ(mensagens, std::vector<std::string>{});
  EXPECT_EQ(errors, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Campos, ContatoIncompleto,
                         ::testing::Values(Incompleto{"SemNome", nullptr, "(14) 3222-1000", "10/05/1980"},
                                           Incompleto{"SemTelefone", "ANA", nullptr, "10/05/1980"},
                                           Incompleto{"SemAniversario", "ANA", "(14) 3222-1000", nullptr}),
                         [](const auto& info) { return std::string(info.param.caso); });

// Adding, the down arrow that posts (and on a blank row adds no second
// one), a change posted by the up arrow, a delete asked first: each written
// at once, none committed by the page.
TEST_F(Contatos, ContactRowsAreWrittenAtOnce) {
  const int id = NovoCliente();
  const int commits = sessao_.Commits;
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    f.PageControl1->SelectByUser(f.TabContatoCliente);
    db::TQuery* q = f.Conjunto("qryContatoCliente");
    ui::TDBGrid* grade = Grade(f, "DBGrid16");
    Click(C<ui::TControl>(f, "SpeedButton27"));
    Preenche(q, "ANA SOUZA", "(14) 3222-1000", "10/05/1980");
    q->FieldByName("E_MAIL")->SetAsString("ana@boavista.com.br");
    Key(grade, ui::VK_DOWN);
    EXPECT_EQ(ContatosGravados(id), "ANA SOUZA|(14) 3222-1000|10/05|ana@boavista.com.br| ");
    // The down arrow appended a blank row; another one does not add a second.
    EXPECT_EQ(q->State(), db::dsInsert);
    Key(grade, ui::VK_DOWN);
    Click(C<ui::TControl>(f, "SpeedButton27"));
    EXPECT_EQ(q->RecordCount(), 1);
    q->Cancel();
    // Modifica: the row in edit, the first column selected.
    ASSERT_TRUE(q->Locate("NOME", "ANA SOUZA"));
    grade->SetSelectedIndex(2);
    Click(C<ui::TControl>(f, "SpeedButton28"));
    EXPECT_EQ(q->State(), db::dsEdit);
    EXPECT_EQ(grade->SelectedIndex(), 0);
    q->FieldByName("TELEFONE")->SetAsString("(14) 99100-2000");
    Key(grade, ui::VK_UP);
    EXPECT_EQ(ContatosGravados(id), "ANA SOUZA|(14) 99100-2000|10/05|ana@boavista.com.br| ");
    driver.Answer(ui::mrNo);
    Click(C<ui::TControl>(f, "SpeedButton29"));
    EXPECT_EQ(q->RecordCount(), 1);
    driver.Answer(ui::mrYes);
    Click(C<ui::TControl>(f, "SpeedButton29"));
    EXPECT_TRUE(q->IsEmpty());
    Sai(f);
  });
  EXPECT_EQ(ContatosGravados(id), "");
  EXPECT_EQ(sessao_.Commits, commits);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The double click and the popup reach the contact buttons.
TEST_F(Contatos, TheGridShortcutsClickTheContactButtons) {
  const int id = NovoCliente();
  Exec("INSERT INTO QUELM_FIN.CLIENTE_CONTATO (ID_CLIENTE_CONTATO, CODIGO_CLIENTE, NOME, TELEFONE, DATA_ANIVERSARIO) "
       "VALUES (900, :C, 'JOSE', '(14) 3222-0000', TIMESTAMP '1975-02-01 00:00:00')",
       {{"C", db::TFieldType::ftFloat, id}});
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    f.PageControl1->SelectByUser(f.TabContatoCliente);
    db::TQuery* q = f.Conjunto("qryContatoCliente");
    ui::user::DblClickCell(Grade(f, "DBGrid16"), 0, 1);
    EXPECT_EQ(q->State(), db::dsEdit);
    q->Cancel();
    Click(C<ui::TMenuItem>(f, "Adiciona9"));
    EXPECT_EQ(q->State(), db::dsInsert);
    q->Cancel();
    Sai(f);
  });
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The sections: F3 on the section and on the table number, the
// descriptions of the current company's table; leaving the last column of
// a complete row posts it with that company's table, and leaving it while
// browsing starts a new row; the selection goes back to the first column.
TEST_F(Contatos, SectionRowsTakeTheCompanysPriceTable) {
  const int id = NovoCliente();
  const int commits = sessao_.Commits;
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    f.PageControl1->SelectByUser(f.TabSecoes);
    db::TQuery* q = f.Conjunto("Q_Secao");
    ui::TDBGrid* grade = Grade(f, "DBGrid17");
    EXPECT_FALSE(grade->ReadOnly());
    Click(C<ui::TControl>(f, "b_add_secao"));
    ASSERT_EQ(q->State(), db::dsInsert);
    ui::user::SelectCell(grade, -1, 0);
    Escolhe("Código", 2);
    Key(grade, ui::VK_F3);
    EXPECT_EQ(q->FieldByName("DESCRICAO_SECAO")->AsString(), "FRIOS");
    ui::user::SelectCell(grade, -1, 2);
    Escolhe("Descrição", "VAREJO AGRO");  // number 10 of another company
    Key(grade, ui::VK_F3);
    EXPECT_EQ(q->FieldByName("DESCRICAO_TABELA")->AsString(), "VAREJO");
    ui::user::SelectCell(grade, -1, 3);
    ui::user::SelectCell(grade, -1, 2);  // leaves the last column
    EXPECT_EQ(SecoesGravadas(id), "2|101| ");
    EXPECT_EQ(grade->SelectedIndex(), 0);
    EXPECT_EQ(q->State(), db::dsBrowse);
    // Browsing: leaving the last column starts the next row.
    ui::user::SelectCell(grade, 0, 3);
    ui::user::SelectCell(grade, -1, 1);
    EXPECT_EQ(q->State(), db::dsInsert);
    EXPECT_EQ(grade->SelectedIndex(), 0);
    // Typed in the grid: the descriptions follow on leaving the cells.
    ui::user::Type(grade, "3");
    ui::user::SelectCell(grade, -1, 2);
    EXPECT_EQ(q->FieldByName("DESCRICAO_SECAO")->AsString(), "PADARIA");
    ui::user::Type(grade, "20");
    ui::user::SelectCell(grade, -1, 3);
    EXPECT_EQ(q->FieldByName("DESCRICAO_TABELA")->AsString(), "ATACADO");
    ui::user::SelectCell(grade, -1, 0);
    EXPECT_EQ(SecoesGravadas(id), "2|101| 3|102| ");
    EXPECT_EQ(q->State(), db::dsBrowse);
    // A stored row changed in the grid: posted on leaving the last column.
    ASSERT_TRUE(q->Locate("ID_SECAO_COMERCIAL", 2));
    ui::user::SelectCell(grade, -1, 2);
    ui::user::Type(grade, "20");
    EXPECT_EQ(q->State(), db::dsEdit);
    ui::user::SelectCell(grade, -1, 3);
    ui::user::SelectCell(grade, -1, 0);
    EXPECT_EQ(SecoesGravadas(id), "2|102| 3|102| ");
    driver.Answer(ui::mrYes);
    Click(C<ui::TControl>(f, "b_del_secao"));
    Sai(f);
  });
  EXPECT_EQ(SecoesGravadas(id), "3|102| ");
  EXPECT_EQ(sessao_.Commits, commits);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A section row the list could not show is refused with its reason, and
// an incomplete one silently; nothing is written.
struct SecaoRecusada {
  const char* caso;
  rtl::Variant secao;
  rtl::Variant numero;
  const char* mensagem;  // nullptr: none
};
void PrintTo(const SecaoRecusada& c, std::ostream* os) { *os << c.caso; }
class SecaoInvalida : public Contatos, public ::testing::WithParamInterface<SecaoRecusada> {};

TEST_P(SecaoInvalida, IsNotWritten) {
  const SecaoRecusada& c = GetParam();
  const int id = NovoCliente();
  std::vector<std::string> mensagens;
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    f.PageControl1->SelectByUser(f.TabSecoes);
    db::TQuery* q = f.Conjunto("Q_Secao");
    Click(C<ui::TControl>(f, "b_add_secao"));
    q->FieldByName("ID_SECAO_COMERCIAL")->SetValue(c.secao);
    q->FieldByName("NUMERO_TABELA")->SetValue(c.numero);
    EXPECT_THROW(q->Post(), rtl::EAbort);
    EXPECT_EQ(q->State(), db::dsInsert);
    q->Cancel();
    mensagens = driver.Messages();
    Sai(f);
  });
  EXPECT_EQ(SecoesGravadas(id), "");
  EXPECT_EQ(mensagens, c.mensagem ? std::vector<std::string>{c.mensagem} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SecaoInvalida,
    ::testing::Values(SecaoRecusada{"SemSecao", rtl::Null, 10, nullptr},
                      SecaoRecusada{"SemTabela", 1, rtl::Null, nullptr},
                      SecaoRecusada{"SecaoDesconhecida", 9, 10, "A seção comercial 9 não está cadastrada!"},
                      SecaoRecusada{"TabelaDeOutraEmpresa", 1, 30,
                                    "A tabela de preço 30 não está cadastrada para esta empresa!"}),
    [](const auto& info) { return std::string(info.param.caso); });

// A failed save of the client row stops the add on both pages.
class AdicionaAposFalha : public Contatos, public ::testing::WithParamInterface<const char*> {};

TEST_P(AdicionaAposFalha, StopsTheAdd) {
  const std::string botao = GetParam();
  const int id = NovoCliente();
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    F(f, "COBRAR_FRETE_VENDA")->SetValue(1);
    F(f, "CODIGO_MODALIDADE_FRETE")->SetValue(1);  // refused by the checks
    const bool contato = botao == "SpeedButton27";
    f.PageControl1->SelectByUser(contato ? f.TabContatoCliente : f.TabSecoes);
    Click(C<ui::TControl>(f, botao.c_str()));
    db::TQuery* q = f.Conjunto(contato ? "qryContatoCliente" : "Q_Secao");
    EXPECT_EQ(q->State(), db::dsBrowse);
    Sai(f);
  });
  EXPECT_EQ(driver.Messages().at(0), "Atenção! Só é permitido cobrar frete para as modalidades 0 e 3.");
}

INSTANTIATE_TEST_SUITE_P(Botoes, AdicionaAposFalha, ::testing::Values("SpeedButton27", "b_add_secao"));

// A client typed on before an add is saved first, and stays in edit.
TEST_F(Contatos, TheClientIsSavedBeforeAnAdd) {
  const int id = NovoCliente();
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    f.PageControl1->SelectByUser(f.tsDadosPessoais);
    ui::user::SetText(f.dbeContato, "MARIA");
    f.PageControl1->SelectByUser(f.TabContatoCliente);
    Click(C<ui::TControl>(f, "SpeedButton27"));
    EXPECT_EQ(f.Conjunto("qryContatoCliente")->State(), db::dsInsert);
    EXPECT_EQ(Valor("SELECT CONTATO FROM QUELM_FIN.CLIENTE"), "MARIA");
    EXPECT_TRUE(f.Editando());
    f.Conjunto("qryContatoCliente")->Cancel();
    Sai(f);
  });
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// An inactive entity's client is read-only: so are the grids.
TEST_F(Contatos, TheReadOnlyViewLeavesTheGridsReadOnly) {
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido).Ativa(0));
  ClienteGravado(id);
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    EXPECT_FALSE(C<ui::TControl>(f, "SpeedButton27")->Enabled());
    EXPECT_TRUE(Grade(f, "DBGrid16")->ReadOnly());
    EXPECT_TRUE(Grade(f, "DBGrid17")->ReadOnly());
    Sai(f);
  });
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
