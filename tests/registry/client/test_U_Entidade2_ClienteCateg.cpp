// The order-category and category-account editors on a client's lists:
// the category lookup binds the client and offers only the active
// categories the client has not got; the account must belong to the
// company or to one that has it as a branch.
#include <gtest/gtest.h>

#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_Construcao.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/user.h"
#include "registry/client/U_Entidade2ClienteContaCategoria.h"
#include "registry/client/U_Entidade2_ClienteCateg.h"
#include "registry/client/U_Entidade2_Cliente_Contabilidade.h"
#include "registry/client/U_Entidade2_Cliente_Listas.h"
#include "tests/registry/detalhe_fixture.h"

namespace {

using ui::user::Click;
using ui::user::SetText;

class EditoresCategoria : public DetalheTest {
 protected:
  void SetUp() override {
    DetalheTest::SetUp();
    Configura();
    Exec("INSERT INTO QUELM_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES "
         "(1, 'VAREJO', 1), (2, 'ATACADO', 1), (3, 'ANTIGA', 0)");
    Exec("INSERT INTO QUELM_VEN.CATEGORIA_PEDIDO_CLIENTE (ID_CATEGORIA_PEDIDO_CLIENTE, CODIGO_CLIENTE, "
         "SEQUENCIAL_CATEGORIA_PEDIDO, \"DEFAULT\") VALUES (1, 500, 1, 1)");
    dono_ = std::make_unique<rtl::TComponent>(nullptr);
  }
  void TearDown() override {
    dono_.reset();
    DetalheTest::TearDown();
  }
  // A client's cached list on `sql` (with :CODIGO_CLIENTE) and its source.
  db::TDataSource* Lista(const char* nome, const rtl::TStringList& sql, double cliente) {
    db::TQuery* q = framework::Consulta(dono_.get(), nome, sql);
    q->SetCachedUpdates(true);
    // Edited only; nothing of these lists is written.
    q->SetUpdateObject(framework::Atualizacao(dono_.get(), std::string("upd") + nome, {"SELECT 1 FROM DUAL"},
                                              {"SELECT 1 FROM DUAL"}, {"SELECT 1 FROM DUAL"}));
    q->ParamByName("CODIGO_CLIENTE")->SetAsFloat(cliente);
    q->Open();
    return framework::Fonte(dono_.get(), std::string("ds") + nome, q);
  }
  std::unique_ptr<rtl::TComponent> dono_;
};

// The lookup's text is the same for every client, and it lists only the
// active categories the client has not got.
TEST_F(EditoresCategoria, TheCategoryLookupBindsTheClientAndOffersWhatItHasNot) {
  std::vector<std::string> textos;
  for (double cliente : {500.0, 501.0}) {
    db::TDataSource* fonte =
        Lista(cliente == 500 ? "Q_Categoria" : "Q_Categoria2", {"SELECT C.*, CAST(NULL AS VARCHAR(200)) DESCRICAO FROM QUELM_VEN.CATEGORIA_PEDIDO_CLIENTE C",
                              " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE"},
              cliente);
    TF_Entidade2_ClienteCateg f(dono_.get(), fonte);
    fonte->DataSet()->Insert();
    fonte->DataSet()->FieldByName("CODIGO_CLIENTE")->SetAsFloat(cliente);
    std::vector<int> oferecidas;
    driver.OnModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
      textos.push_back(p.Query->Text());
      for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
        oferecidas.push_back(p.Query->Fields(0)->AsInteger());
      p.Query->First();
      Click(p.B_OK);
    });
    f.psqCategoriaClick(f.psqCategoria);  // the editor is not shown here
    EXPECT_EQ(oferecidas, cliente == 500 ? std::vector<int>{2} : (std::vector<int>{1, 2}));
    EXPECT_EQ(fonte->DataSet()->FieldByName("DESCRICAO")->AsString(), cliente == 500 ? "ATACADO" : "VAREJO");
    // An inactive category typed by hand leaves the description empty.
    fonte->DataSet()->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->SetValue(3);
    f.dbSequencialCategExit(f.dbSequencialCateg);
    EXPECT_EQ(fonte->DataSet()->FieldByName("DESCRICAO")->AsString(), "");
    fonte->DataSet()->Cancel();
  }
  ASSERT_EQ(textos.size(), 2u);
  EXPECT_EQ(textos[0], textos[1]);
  EXPECT_EQ(textos[0].find("500"), std::string::npos);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The account's exit: an account of the company passes, one of its head
// company too (the company is its branch), one of another company is
// refused with the message and the row keeps no description.
TEST_F(EditoresCategoria, AnAccountMustBelongToTheCompanyOrItsHeadCompany) {
  Exec("INSERT INTO QUELM_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'MATRIZ'), (2, 'FILIAL'), (3, 'OUTRA')");
  Exec("INSERT INTO QUELM_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (1, 2)");
  Exec("INSERT INTO QUELM_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA, ATIVA, "
       "CLASSIFICACAO) VALUES (10, '1101', 'CLIENTES MATRIZ', 1, 1, '1.1.01'), "
       "(20, '2101', 'CLIENTES FILIAL', 2, 1, '1.1.02'), (30, '3101', 'CLIENTES OUTRA', 3, 1, '1.1.03')");
  struct Caso {
    const char* conta;
    int empresa;
    const char* descricao;  // nullptr: refused
  };
  const Caso casos[] = {{"2101", 2, "CLIENTES FILIAL"}, {"1101", 2, "CLIENTES MATRIZ"}, {"3101", 2, nullptr},
                        {"2101", 1, nullptr}};
  db::TDataSource* fonte = Lista("Q_CategoriaSaida",
                                 {"SELECT C.*, CAST(NULL AS VARCHAR(30)) NUMERO_CONTA, CAST(NULL AS NUMERIC) "
                                  "CODIGO_HISTORICO, CAST(NULL AS VARCHAR(200)) DESC_CONTA_CONTABIL, CAST(NULL AS "
                                  "VARCHAR(200)) DESC_CATEGORIA, CAST(NULL AS VARCHAR(200)) DESC_HISTORICO, CAST(NULL "
                                  "AS VARCHAR(200)) RAZAO_SOCIAL_EMPRESA",
                                  "  FROM QUELM_VEN.CONTA_CATEGORIA C WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE"},
                                 500);
  TF_Entidade2ClienteContaCategoria f(dono_.get(), fonte);
  db::TDataSet* ds = fonte->DataSet();
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.conta) + " / " + std::to_string(c.empresa));
    driver.Clear();
    ds->Insert();
    ds->FieldByName("CODIGO_EMPRESA")->SetValue(c.empresa);
    ds->FieldByName("NUMERO_CONTA")->SetValue(c.conta);
    bool abortou = false;
    try {
      f.DBEdit2Exit(f.DBEdit2);
    } catch (const rtl::EAbort&) {
      abortou = true;
    }
    EXPECT_EQ(abortou, c.descricao == nullptr);
    EXPECT_EQ(ds->FieldByName("DESC_CONTA_CONTABIL")->AsString(), c.descricao == nullptr ? "" : c.descricao);
    EXPECT_EQ(driver.Messages(),
              c.descricao == nullptr
                  ? std::vector<std::string>{"Não foi localizado conta contábil para empresa, ou não existe no Bremoult!"}
                  : std::vector<std::string>{});
    ds->Cancel();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The client form's category lists open these editors on their own data
// source: "Novo" of the order categories shows the category editor, that of
// the category accounts the account editor, each inserting into the list.
TEST_F(EditoresCategoria, TheClientListsOpenTheirEditors) {
  using registry::cliente::TOperacaoEditor;
  ASSERT_TRUE(registry::cliente::EditaCategoriaCliente());
  ASSERT_TRUE(registry::cliente::EditaContaCategoria());
  db::TDataSource* categorias =
      Lista("Q_Categoria", {"SELECT C.*, CAST(NULL AS VARCHAR(200)) DESCRICAO FROM QUELM_VEN.CATEGORIA_PEDIDO_CLIENTE C",
                            " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE"},
            500);
  db::TDataSource* contas = Lista("Q_CategoriaSaida",
                                  {"SELECT C.*, CAST(NULL AS VARCHAR(30)) NUMERO_CONTA FROM QUELM_VEN.CONTA_CATEGORIA C",
                                   " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE"},
                                  500);
  std::vector<std::string> vistos;
  driver.OnModal<TF_Entidade2_ClienteCateg>([&](TF_Entidade2_ClienteCateg& e) {
    vistos.push_back(e.ClassName());
    EXPECT_EQ(categorias->DataSet()->State(), db::dsInsert);
    e.SetModalResult(ui::mrCancel);
  });
  registry::cliente::EditaCategoriaCliente()(TOperacaoEditor::Novo,
                                           *dynamic_cast<db::TQuery*>(categorias->DataSet()));
  driver.OnModal<TF_Entidade2ClienteContaCategoria>([&](TF_Entidade2ClienteContaCategoria& e) {
    vistos.push_back(e.ClassName());
    EXPECT_EQ(contas->DataSet()->State(), db::dsInsert);
    e.SetModalResult(ui::mrCancel);
  });
  registry::cliente::EditaContaCategoria()(TOperacaoEditor::Novo, *dynamic_cast<db::TQuery*>(contas->DataSet()));
  EXPECT_EQ(vistos, (std::vector<std::string>{"TF_Entidade2_ClienteCateg", "TF_Entidade2ClienteContaCategoria"}));
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
