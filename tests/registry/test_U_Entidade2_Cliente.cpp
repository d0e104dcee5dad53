// The client role form on an open detail form: a new client's defaults and
// save, the checks before posting, the update errors, the billing postal
// code and the head-office CNPJ, the close rules, the read-only and credit
// views, the region right, the attach points of the pages and the
// coordinate key filter.
#include <gtest/gtest.h>

#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_Entidade2_Cliente.h"
#include "tests/registry/roles/papel_fixture.h"

namespace {

using ui::user::Click;
using ui::user::SetText;

// Runs the client form over a detail form that Abre has opened, with the configuration and lookup
// rows below in place. The stored row is read back through ColunaCliente, since the client form's
// datasets are gone once MostraCliente returns.
class Cliente : public PapelTest {
 protected:
  void SetUp() override {
    PapelTest::SetUp();
    Configura();
    // An UPDATE changes only rows that exist, so it stays after Configura. The 10 is the item
    // limit the cases with 10 and 11 items are measured against.
    Exec("UPDATE QUELM.CONFIG_QUELM SET TOTAL_ITENS_NOTA = 10, CALCULO_FATURAMENTO = 'METODO_A'");
    Exec("INSERT INTO QUELM_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, CODIGO_SITUACAO, DESCRICAO) "
         "VALUES (1, 1, 'ATIVO')");
    Exec("INSERT INTO QUELM_FIN.TIPO_CADASTRO (ID_TIPO_CADASTRO, CODIGO, DESCRICAO, PROPRIETARIO, AGENTE_VENDA) "
         "VALUES (1, '1', 'VAREJO', 0, 0), (2, '2', 'ATACADO', 1, 1), (3, '3', 'EXPORTACAO', 0, 0)");
    // Only type 1 is granted to the user. Type 3 exists without a grant, so typing it tests the
    // permission and not a missing code.
    Exec("INSERT INTO QUELM_FIN.TIPO_CADASTRO_USUARIO (ID_TIPO_CADASTRO, USUARIO) VALUES (1, 'quelm')");
    Exec("INSERT INTO QUELM_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, CODIGO_TIPO_CLIENTE, DESCRICAO) "
         "VALUES (13, 13, 'TREZE'), (14, 14, 'QUATORZE')");
  }
  // A stored client row of entity `id` (ORIGEM "C", situation 1).
  void ClienteGravado(int id, const std::string& extras = "", const std::string& valores = "") {
    // The two extra texts are pasted into the statement, so each starts with a comma and both list
    // the same columns in the same order, for example ", CONTATO" with ", 'ANA'". The entity's id
    // also serves as the client code.
    Exec("INSERT INTO QUELM_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, TIPO_PESSOA, CGC, CEP, "
         "CEP_COBRANCA, ORIGEM, SEQUENCIAL_SITUACAO_CLIENTE, TIPO_TROCA, ESPECIE_PAGAMENTO" + extras +
             ") VALUES (:ID, :ID, 'CLIENTE TESTE', 'F', '529.982.247-25', '13010-000', '13010-000', 'C', 1, 'CH', "
             "'CO'" + valores + ")",
         {{"ID", db::TFieldType::ftFloat, id}});
    Exec("INSERT INTO QUELM_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, ID_TIPO_ENTIDADE) "
         "VALUES (NEXTVAL('QUELM_VEN.SQ_RELACIONAMENTO_ENTIDADE'), :ID, :T)",
         {{"ID", db::TFieldType::ftFloat, id}, {"T", db::TFieldType::ftFloat, IdTipo(ctCliente)}});
  }
  std::string ColunaCliente(int id, const std::string& coluna) {
    db::ResultSet rs = Exec("SELECT " + coluna + " FROM QUELM_FIN.CLIENTE WHERE ID_ENTIDADE = :ID",
                            {{"ID", db::TFieldType::ftFloat, id}});
    return rs.rows.empty() ? "<none>" : rtl::VarToStr(rs.rows[0][0]);
  }
  // Shows the client form of entity `id` (opened in the detail form).
  ui::TModalResult MostraCliente(int id, std::function<void(TF_Entidade2_Cliente&)> script) {
    // The detail form comes first because the client form works on the entity open there. The
    // result handed back is the client form's own.
    Abre(id);
    return MostraPapel<TF_Entidade2_Cliente>(std::move(script));
  }
  static db::TField* F(TF_Entidade2_Cliente& f, const char* c) { return f.qryCliente->FieldByName(c); }
};

// A new client: its defaults, B_Grava disabled until the first change, the
// code of the entity, one relation row after two saves, and no commit of
// the form's own (the detail form's transaction holds everything).
TEST_F(Cliente, ANewClientTakesItsDefaultsAndIsSavedOnceWithItsRelation) {
  // The two methods differ in one default: QUEBRA_NOTA_ITENS starts at 1 under METODO_C and at 0
  // under METODO_A. The METODO_C round also types a sales region.
  for (const char* metodo : {"METODO_C", "METODO_A"}) {
    SCOPED_TRACE(metodo);
    Exec(std::string("UPDATE QUELM.CONFIG_QUELM SET CALCULO_FATURAMENTO = '") + metodo + "'");
    const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
    // Counted after the entity is inserted, so the comparison at the end covers only what the
    // forms commit.
    const int commits = sessao_.Commits;
    MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
      EXPECT_EQ(f.qryCliente->State(), db::dsInsert);
      EXPECT_EQ(F(f, "ESPECIE_PAGAMENTO")->AsString(), "CO");
      EXPECT_EQ(F(f, "TIPO_TROCA")->AsString(), "CH");
      EXPECT_EQ(F(f, "ORIGEM")->AsString(), "C");
      for (const char* dia : {"COMPRA_SEG_HORARIO", "COMPRA_TER_HORARIO", "COMPRA_QUA_HORARIO", "COMPRA_QUI_HORARIO",
                              "COMPRA_SEX_HORARIO", "COMPRA_SAB_HORARIO"})
        EXPECT_EQ(F(f, dia)->AsFloat(), 0.333333333333333) << dia;
      EXPECT_EQ(F(f, "QUEBRA_NOTA_ITENS")->AsInteger(), std::string(metodo) == "METODO_C" ? 1 : 0);
      EXPECT_FALSE(f.B_Grava->Enabled());
      if (std::string(metodo) == "METODO_C") SetText(f.dbeRegiaoVenda, "1");
      SetText(f.DBESITUACAO, "1");
      ui::user::Focus(f.dbeContato);
      EXPECT_TRUE(f.B_Grava->Enabled());
      // The first save goes through GravaDados, which leaves the form open, and the second through
      // the button. Two saves are what could give a second relation row.
      EXPECT_TRUE(f.GravaDados());
      f.qryCliente->Edit();
      SetText(f.dbeContato, "JOAO");
      Click(f.B_Grava);
    });
    EXPECT_EQ(ColunaCliente(id, "CODIGO_CLIENTE"), std::to_string(id));
    EXPECT_EQ(ColunaCliente(id, "CONTATO"), "JOAO");
    // Both sides are turned into text by VarToStr, because ColunaCliente returns text.
    EXPECT_EQ(ColunaCliente(id, "COMPRA_SEG_HORARIO"), rtl::VarToStr(rtl::Variant(0.333333333333333)));
    EXPECT_EQ(Relacoes(id, ctCliente), 1);
    EXPECT_EQ(sessao_.Commits, commits);
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The checks before posting, each on a new client: what is refused, with
// which message, and what the row holds afterwards.
TEST_F(Cliente, TheChecksBeforePostingRefuseOrAdjustTheRow) {
  // Classification 1.1 is the parent of 1.1.01, so account 1100 has a child and is refused, while
  // 1101 is of the last level. The form takes the account's number and the row stores its code:
  // 1101 is stored as 2.
  Exec("INSERT INTO QUELM_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA, ATIVA, "
       "CLASSIFICACAO) VALUES (1, '1100', 'CLIENTES', 1, 1, '1.1'), (2, '1101', 'CLIENTES SP', 1, 1, '1.1.01')");
  // The message and the save are judged apart: the case of the type the user lacks gives a message
  // and is still saved, with the type left out.
  struct Caso {
    const char* nome;
    std::function<void(TF_Entidade2_Cliente&)> prepara;
    const char* mensagem;  // "" none
    bool grava;
    const char* coluna;  // checked after the save ("" none)
    const char* valor;
  };
  const std::vector<Caso> casos = {
      {"items equal to the configured total",
       [](TF_Entidade2_Cliente& f) {
         // The limit is inclusive: 10 items against a configured 10 pass without a message, and 11
         // in the next case is refused.
         F(f, "QUEBRA_NOTA_ITENS")->SetValue(1);
         F(f, "TOTAL_ITENS_QUEBRA")->SetValue(10);
       },
       "", true, "TOTAL_ITENS_QUEBRA", "10"},
      {"one item more",
       [](TF_Entidade2_Cliente& f) {
         F(f, "QUEBRA_NOTA_ITENS")->SetValue(1);
         F(f, "TOTAL_ITENS_QUEBRA")->SetValue(11);
       },
       "O total de itens para quebra da Nota Fiscal não pode ultrapassar 10!", false, "", ""},
      {"freight modality 0", [](TF_Entidade2_Cliente& f) {
         // With freight charged, modalities 0 and 3 pass and 1 is refused, so the three freight
         // cases cover both sides of the rule.
         F(f, "COBRAR_FRETE_VENDA")->SetValue(1);
         F(f, "CODIGO_MODALIDADE_FRETE")->SetValue(0);
       }, "", true, "CODIGO_MODALIDADE_FRETE", "0"},
      {"freight modality 3", [](TF_Entidade2_Cliente& f) {
         F(f, "COBRAR_FRETE_VENDA")->SetValue(1);
         F(f, "CODIGO_MODALIDADE_FRETE")->SetValue(3);
       }, "", true, "CODIGO_MODALIDADE_FRETE", "3"},
      {"freight modality 1", [](TF_Entidade2_Cliente& f) {
         F(f, "COBRAR_FRETE_VENDA")->SetValue(1);
         F(f, "CODIGO_MODALIDADE_FRETE")->SetValue(1);
       }, "Atenção! Só é permitido cobrar frete para as modalidades 0 e 3.", false, "", ""},
      {"an account with children", [](TF_Entidade2_Cliente& f) { F(f, "CONTA")->SetValue("1100"); },
       "A conta contábil não é do último nível !", false, "", ""},
      {"an account of the last level", [](TF_Entidade2_Cliente& f) { F(f, "CONTA")->SetValue("1101"); }, "", true,
       "CODIGO_CONTA_CONTABIL", "2"},
      {"fixed days off", [](TF_Entidade2_Cliente& f) {
         // The checked column joins three fields, so one comparison covers them; COALESCE keeps a
         // single null from making the whole text null. Values left in place would read
         // "M10,202,4".
         F(f, "UTILIZA_DIAS_FIXOS_VENCIMENTO")->SetValue(0);
         F(f, "TIPO_DIAS_PERMITIDOS")->SetValue("M");
         F(f, "DIAS_VENCIMENTO_PERMITIDOS")->SetValue("10,20");
         F(f, "DIAS_SEMANA_PERMITIDOS")->SetValue("2,4");
       }, "", true, "COALESCE(TIPO_DIAS_PERMITIDOS, '') || COALESCE(DIAS_VENCIMENTO_PERMITIDOS, '') || "
                    "COALESCE(DIAS_SEMANA_PERMITIDOS, '')", ""},
      {"a registration type the user holds", [](TF_Entidade2_Cliente& f) { SetText(f.DBEdit20, "1"); }, "", true,
       "ID_TIPO_CADASTRO", "1"},
      {"a registration type the user does not hold", [](TF_Entidade2_Cliente& f) { SetText(f.DBEdit20, "3"); },
       "Você não possui Permissão para Alterar o Tipo Cadastro!", true, "COALESCE(ID_TIPO_CADASTRO, 0)", "0"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    driver.Clear();
    const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
    const ui::TModalResult r = MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
      // Every case fills the situation, so the value set by its own preparation decides the
      // outcome.
      SetText(f.DBESITUACAO, "1");
      caso.prepara(f);
      Click(f.B_Grava);
      // A refused row leaves the form open in edit. The answer "No" is queued before the click,
      // because the close asks its question during that click.
      if (caso.grava) return;
      EXPECT_TRUE(f.Editando());
      // The refused 11 does not stay in the field, which reads 0 afterwards.
      if (std::string(caso.nome) == "one item more") EXPECT_EQ(F(f, "TOTAL_ITENS_QUEBRA")->AsInteger(), 0);
      driver.Answer(ui::mrNo);
      Click(f.B_Sair);
    });
    EXPECT_EQ(r, caso.grava ? ui::mrOk : ui::mrCancel);
    std::vector<std::string> mensagens;
    // The close question comes up in the refused cases as a matter of course, so it is dropped and
    // the list holds just the message of the check.
    for (const std::string& m : driver.Messages())
      if (m.find("Deseja gravar os dados?") == std::string::npos) mensagens.push_back(m);
    EXPECT_EQ(mensagens, caso.mensagem[0] == 0 ? std::vector<std::string>{} : std::vector<std::string>{caso.mensagem});
    EXPECT_EQ(ColunaCliente(id, "CODIGO_CLIENTE") != "<none>", caso.grava);
    if (caso.coluna[0] != 0) EXPECT_EQ(ColunaCliente(id, caso.coluna), caso.valor);
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
