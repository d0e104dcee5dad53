// The supplier form: the defaults and the save of a new supplier, the
// payment and PIX rules, the reception and sanitary checks, the purchase
// block, the save-first rule of the sub-record actions, the supply tab's
// refusals and bulk inserts, the accounting checks and the other tabs.
// Nothing of it commits: every test ends with the detail form's transaction
// still open and no COMMIT sent.
#include <gtest/gtest.h>

#include "framework/C_PesquisaGlobal.h"
#include "platform/db/dbtables.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/roles/U_Entidade2_Fornecedor.h"
#include "registry/roles/U_Entidade2_Fornecedor_Editores.h"
#include "registry/roles/U_Entidade2_Fornecedor_Grupo.h"
#include "tests/registry/roles/papel_fixture.h"

namespace {

using ui::user::Click;
using ui::user::Focus;
using ui::user::Select;
using ui::user::SetText;
using ui::user::Type;

// Runs the supplier form inside the transaction the detail form opened. A test prepares rows,
// calls Abre on the entity, runs the form with Mostra and then reads the tables in that same open
// transaction. The answers to message boxes and the scripts of further modal forms are queued
// before the form is shown, because ShowModal returns only after the form closes.
class Fornecedor : public PapelTest {
 protected:
  void SetUp() override {
    PapelTest::SetUp();
    Configura();
    // Makes company 1 the session's company. The account tests depend on it to tell the session's
    // group from another one.
    Exec("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(1); END;");
    Exec("INSERT INTO QUELM_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE) VALUES (1, 'MATRIZ', 'FRIG')");
    Exec("INSERT INTO QUELM_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'FILIAL')");
    Exec("INSERT INTO QUELM_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'OUTRO GRUPO')");
    // Companies 1 and 2 form one group through this row. Company 3 has no such link and stands for
    // a foreign group in the account checks.
    Exec("INSERT INTO QUELM_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (1, 2)");
    // The global search form must exist before a supplier form uses its variable. TearDown frees
    // it before the base fixture takes down its own objects.
    F_PesquisaGlobal = ui::Create<TF_PesquisaGlobal>(ui::Application);
  }
  void TearDown() override {
    // Also clears the global variable, so that no later test finds a pointer to a freed form.
    rtl::FreeAndNil(F_PesquisaGlobal);
    PapelTest::TearDown();
  }
  // An account of `empresa`; children hang below `classificacao`.
  void Conta(int codigo, int empresa, const std::string& conta, const std::string& classificacao, int ativa = 1,
             bool fornecedor = true) {
    // The classification type is always 'P', the same value the analytic account test puts in
    // TIPO_CLASSIFICACAO_FORNEC.
    Exec(
        "INSERT INTO QUELM_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, "
        "CLASSIFICACAO, ATIVA, TIPO_CLASSIFICACAO) VALUES (:C, :E, :N, :D, :K, :A, 'P')",
        {{"C", db::TFieldType::ftFloat, codigo},
         {"E", db::TFieldType::ftFloat, empresa},
         {"N", db::TFieldType::ftString, conta},
         {"D", db::TFieldType::ftString, "CONTA " + conta},
         {"K", db::TFieldType::ftString, classificacao},
         {"A", db::TFieldType::ftFloat, ativa}});
    // This second row marks the account as one for suppliers. The synthetic account of the
    // analytic test is created without it.
    if (fornecedor)
      Exec("INSERT INTO QUELM_FIS.CONTA_CONTABIL_FORNECEDOR (CODIGO_CONTA_CONTABIL) VALUES (:C)",
           {{"C", db::TFieldType::ftFloat, codigo}});
  }
  // The supplier form on entity `id` with `script`; the editors reach it
  // through its form variable, as when the role box opens it.
  // `editores` scripts the modal forms the script opens, in order.
  void Mostra(std::function<void(TF_Entidade2_Fornecedor&)> script, std::function<void()> editores = {}) {
    // In this class the name hides the Mostra that other role tests use for the detail form. Call
    // Abre first: the supplier form works on the entity opened there.
    std::unique_ptr<TF_Entidade2_Fornecedor> f(ui::Create<TF_Entidade2_Fornecedor>(ui::Application));
    F_Entidade2_Fornecedor = f.get();
    driver.OnModal<TF_Entidade2_Fornecedor>(std::move(script));
    // Queued after the supplier's own script, because that form is the first modal one to appear
    // and the editors open from inside it.
    if (editores) editores();
    f->ShowModal();
  }
  std::string Coluna(int id, const char* coluna) {
    db::ResultSet rs = Exec(std::string("SELECT ") + coluna + " FROM QUELM_MAT.FORNECEDOR WHERE ID_ENTIDADE = :ID",
                            {{"ID", db::TFieldType::ftFloat, id}});
    return rs.rows.empty() ? "<none>" : rtl::VarToStr(rs.rows[0][0]);
  }
  // A supplier row for entity `id` (code = id), written in the test's own work.
  void FornecedorGravado(int id, const std::string& extra_colunas = "", const std::string& extra_valores = "") {
    // Both extra texts must begin with a comma and list the same number of items, for example ",
    // CODIGO_CONTA_CONTABIL" with ", 81". The one :ID value fills the supplier code as well as the
    // entity.
    Exec(
        "INSERT INTO QUELM_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, TIPO_FORNECEDOR, SITUACAO, "
        "FORMA_LANCAMENTO" +
            extra_colunas + ") VALUES (:ID, :ID, 'FORNECEDOR', 'M', 'A', 'B'" + extra_valores + ")",
        {{"ID", db::TFieldType::ftFloat, id}});
    // The supplier also needs its registration. The 22 is the id of the supplier type, which the
    // first test compares with IdTipo(ctFornecedor).
    Exec(
        "INSERT INTO QUELM_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, ID_TIPO_ENTIDADE) "
        "VALUES (NEXTVAL('QUELM_VEN.SQ_RELACIONAMENTO_ENTIDADE'), :ID, 22)",
        {{"ID", db::TFieldType::ftFloat, id}});
  }
  // Creates materials 701 onwards in group 70 and lets the supplier have the first `supridos` of
  // them. With 2 and 1, both 701 and 702 exist, 701 is supplied and 702 is missing.
  void FamiliaComMateriais(int fornecedor, int materiais, int supridos) {
    Exec("INSERT INTO QUELM_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (7, 'FAMILIA SETE')");
    Exec("INSERT INTO QUELM_MAT.GRUPO (CODIGO_GRUPO, CODIGO_FAMILIA, NOME, ATIVO) VALUES (70, 7, 'GRUPO SETENTA', 1)");
    // Group 71 is not linked to the supplier, which leaves the bulk dialog something to add.
    Exec(
        "INSERT INTO QUELM_MAT.GRUPO (CODIGO_GRUPO, CODIGO_FAMILIA, NOME, ATIVO) VALUES (71, 7, 'GRUPO SETENTA E UM', "
        "1)");
    Exec("INSERT INTO QUELM_MAT.GRUPO_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_FAMILIA, CODIGO_GRUPO) VALUES (:F, 7, 70)",
         {{"F", db::TFieldType::ftFloat, fornecedor}});
    for (int m = 1; m <= materiais; ++m) {
      Exec(
          "INSERT INTO QUELM_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_FAMILIA, CODIGO_GRUPO, "
          "CODIGO_UNIDADE_MEDIDA) VALUES (:M, :N, 7, 70, 'UN')",
          {{"M", db::TFieldType::ftFloat, 700 + m}, {"N", db::TFieldType::ftString, "MATERIAL " + std::to_string(m)}});
      if (m <= supridos)
        Exec(
            "INSERT INTO QUELM_MAT.MATERIAL_FORNECEDOR (SEQUENCIAL_MATERIAL_FORNECEDOR, CODIGO_FORNECEDOR, "
            "CODIGO_MATERIAL) VALUES (NEXTVAL('QUELM_MAT.SQ_MATERIAL_FORNECEDOR'), :F, :M)",
            {{"F", db::TFieldType::ftFloat, fornecedor}, {"M", db::TFieldType::ftFloat, 700 + m}});
    }
  }
  // Counts in the open transaction, so rows the form has written but not committed are included.
  int Materiais(int fornecedor) {
    return static_cast<int>(Exec("SELECT COUNT(*) FROM QUELM_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_FORNECEDOR = :F",
                                 {{"F", db::TFieldType::ftFloat, fornecedor}})
                                .rows.at(0)
                                .at(0)
                                .AsInteger());
  }
  // The caller passes the count taken after Abre, so commits made while preparing do not matter.
  // The second check is needed because a rollback would leave the count unchanged but close the
  // transaction.
  void SemCommit(int commits) {
    EXPECT_EQ(sessao_.Commits, commits);
    EXPECT_TRUE(database_.InTransaction());
  }
};

// ---- New supplier ----------------------------------------------------------------------------

TEST_F(Fornecedor, ANewSupplierGetsItsDefaultsAndIsSavedWithTheEntityCodeAndOneRegistration) {
  struct Caso {
    const char* nome;
    int pais;
    // Expected SUJEITO_RETENCAO_IVA: "0" when the company's country is 55 and "1" for country
    // 5860.
    const char* iva;
  };
  const std::vector<Caso> casos = {{"Brazil", 55, "0"}, {"country 5860", 5860, "1"}};
  // The account must exist before the form opens, since the configuration below names it as the
  // default by its code.
  Conta(81, 1, "2101", "2.1.01");
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Replaces the configuration made in SetUp before the form is created, so that the new row
    // takes its defaults from these values.
    Configura({{"CODIGO_PAIS_EMPRESA", caso.pais}, {"CONTA_CONTABIL_DEFAULT_FORNEC", 81}});
    const int id = NovaEntidade(TEntidadeTeste().Documento(kCnpjValido2));
    Abre(id);
    // Taken after Abre, so that only what happens from the supplier form onwards is compared.
    const int commits = sessao_.Commits;
    Mostra([&](TF_Entidade2_Fornecedor& f) {
      EXPECT_FALSE(f.B_Grava->Enabled());
      // No family/group yet: only the family's "Adiciona" and "Adicionar Todos".
      EXPECT_TRUE(f.sbInsGrupoFornecedor->Enabled());
      EXPECT_TRUE(f.sbAdicionaTodosGrupoFornecedor->Enabled());
      for (ui::TSpeedButton* b : {f.sbEditGrupoFornecedor, f.sbDelGrupoFornecedor, f.sbInsMaterialFornecedor,
                                  f.sbEditMaterialFornecedor, f.sbDelMaterialFornecedor})
        EXPECT_FALSE(b->Enabled()) << b->Name();
      EXPECT_FALSE(f.dbeAgencia->Enabled());
      SetText(f.dbeVendedor, "jose");
      // Leaving the field passes the typed text to the dataset. The checks below read the dataset,
      // not the controls.
      Focus(f.dbeCNPJMatriz);
      db::TQuery* q = f.qryFornecedor;
      ASSERT_EQ(q->State(), db::dsInsert);
      // The configuration gives only the code 81. The form also finds the account's number, so
      // CONTA shows "2101" while CODIGO_CONTA_CONTABIL holds "81".
      const std::pair<const char*, const char*> esperados[] = {{"TIPO_FORNECEDOR", "M"},
                                                               {"SITUACAO", "A"},
                                                               {"TIPO_CONTA", "1"},
                                                               {"BALANCO_ATUAL", "B"},
                                                               {"BALANCO_ULTIMO", "B"},
                                                               {"BALANCO_PENULTIMO", "B"},
                                                               {"PRECO_JUSTO", "0"},
                                                               {"QUALIDADE", "0"},
                                                               {"PONTUALIDADE", "0"},
                                                               {"ATENDIMENTO", "0"},
                                                               {"FORMA_ENVIO_COTACAO", "W"},
                                                               {"FORMA_LANCAMENTO", "B"},
                                                               {"FORMA_CALCULO_DIFAL", "U"},
                                                               {"NATUREZA_ESTABELECIMENTO", "0"},
                                                               {"SUJEITO_RETENCAO_IVA", caso.iva},
                                                               {"CONTA", "2101"},
                                                               {"CODIGO_CONTA_CONTABIL", "81"}};
      for (const auto& [campo, valor] : esperados) EXPECT_EQ(q->FieldByName(campo)->AsString(), valor) << campo;
      Click(f.B_Grava);
    });
    EXPECT_EQ(Coluna(id, "CODIGO_FORNECEDOR"), std::to_string(id));
    // No step of the script types this name; the new row takes it from the entity.
    EXPECT_EQ(Coluna(id, "RAZAO_SOCIAL"), "ENTIDADE TESTE LTDA");
    // Typed as "jose" and stored in capitals.
    EXPECT_EQ(Coluna(id, "NOME_VENDEDOR"), "JOSE");
    EXPECT_EQ(Coluna(id, "CODIGO_CONTA_CONTABIL"), "81");
    EXPECT_EQ(Relacoes(id, ctFornecedor), 1);
    // Guards the literal 22 that FornecedorGravado writes into the registration.
    EXPECT_EQ(IdTipo(ctFornecedor), 22);
    SemCommit(commits);
    // The detail form of this entity has to go before the next case opens its own.
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// ---- Payment and PIX ---------------------------------------------------------------------------

TEST_F(Fornecedor, PaymentAndPixKeysAreCheckedAtSave) {
  // One refusal or one successful save per case. A refused save must leave neither the supplier
  // nor its registration behind.
  struct Caso {
    const char* nome;
    std::function<void(TF_Entidade2_Fornecedor&)> preenche;
    const char* mensagem;  // "" saved
  };
  const std::vector<Caso> casos = {
      {"deposit without bank", [](TF_Entidade2_Fornecedor& f) { Select(f.rdgFormaLancamento, 0); },
       "Atenção! É obrigatório informar o Banco! Por favor, verifique!!"},
      {"boleto without bank", [](TF_Entidade2_Fornecedor& f) { Select(f.rdgFormaLancamento, 1); }, ""},
      {"CPF/CNPJ of 12 digits",
       [](TF_Entidade2_Fornecedor& f) {
         // Item 2 of the payment form is the PIX one, and item 2 of the key type is CPF/CNPJ.
         // Twelve digits fit neither a CPF of 11 nor a CNPJ of 14.
         Select(f.rdgFormaLancamento, 2);
         Select(f.rdgTipoChavePix, 2);
         Type(f.memChavePix, "123456789012");
       },
       "Padrão tipo chave CPF/CNPJ está incorreto! Por favor, verifique!"},
      {"CPF of 11 digits",
       [](TF_Entidade2_Fornecedor& f) {
         // The key check goes by the count of digits, so 11 digits are taken as a CPF.
         Select(f.rdgFormaLancamento, 2);
         Select(f.rdgTipoChavePix, 2);
         Type(f.memChavePix, "12345678901");
       },
       ""},
      {"CNPJ of 14 digits",
       [](TF_Entidade2_Fornecedor& f) {
         Select(f.rdgFormaLancamento, 2);
         Select(f.rdgTipoChavePix, 2);
         Type(f.memChavePix, "12345678901234");
       },
       ""},
      {"phone +55 and 11 digits",
       [](TF_Entidade2_Fornecedor& f) {
         // The form puts +55 in front of what is typed, so these 11 digits become +5561999887766,
         // which has 14 characters.
         Select(f.rdgFormaLancamento, 2);
         Select(f.rdgTipoChavePix, 0);
         Type(f.memChavePix, "61999887766");
       },
       ""},
      {"phone of 13 characters",
       [](TF_Entidade2_Fornecedor& f) {
         // Ten digits and the +55 prefix make 13 characters, one short of the accepted length.
         Select(f.rdgFormaLancamento, 2);
         Select(f.rdgTipoChavePix, 0);
         Type(f.memChavePix, "6199988776");
       },
       "Padrão tipo chave Telefone está incorreto! Por favor, verifique!"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const int id = NovaEntidade(TEntidadeTeste().Documento(kCnpjValido2));
    Abre(id);
    // Drops the messages from opening the detail form, since the checks below look at the first
    // one recorded.
    driver.Clear();
    const int commits = sessao_.Commits;
    Mostra(
        [&](TF_Entidade2_Fornecedor& f) {
          caso.preenche(f);
          Click(f.B_Grava);
          // A refused save leaves the form open and in edit. The script has to leave it, or
          // ShowModal would not return.
          if (*caso.mensagem != 0) Click(f.B_Sair);
        },
        [&] {
          // Answers the question whether to save, which appears only when the form is left with
          // unsaved data. A saved case must show no box at all.
          if (*caso.mensagem != 0) driver.Answer(ui::mrNo);
        });
    const std::vector<std::string> mensagens = driver.Messages();
    // Stops the test when the expected message is missing, because front() on an empty list is
    // undefined.
    ASSERT_FALSE(*caso.mensagem != 0 && mensagens.empty()) << driver.Transcript();
    if (*caso.mensagem != 0) {
      // The refusal is the first message; the question on leaving comes after it.
      EXPECT_EQ(mensagens.front(), caso.mensagem) << driver.Transcript();
      EXPECT_EQ(ContaDe("QUELM_MAT.FORNECEDOR", id), 0);
      EXPECT_EQ(ContaDe("QUELM_VEN.RELACIONAMENTO_ENTIDADE", id), 0);
    } else {
      EXPECT_EQ(mensagens, std::vector<std::string>{}) << driver.Transcript();
      EXPECT_EQ(Relacoes(id, ctFornecedor), 1);
      EXPECT_EQ(ContaDe("QUELM_MAT.FORNECEDOR", id), 1);
    }
    SemCommit(commits);
    form_.reset();
  }
}

TEST_F(Fornecedor, ThePixKeyIsTypedAndCheckedOnLeavingAndChangingTheTypeEmptiesIt) {
  const int id = NovaEntidade(TEntidadeTeste());
  Abre(id);
  Mostra([&](TF_Entidade2_Fornecedor& f) {
    Select(f.rdgFormaLancamento, 2);
    Select(f.rdgTipoChavePix, 0);
    // Type adds to what is there, as keystrokes do. The first digit brings the +55 prefix and the
    // second only follows it, giving "+5561".
    Type(f.memChavePix, "6");
    Type(f.memChavePix, "1");
    EXPECT_EQ(f.memChavePix->Text(), "+5561");
    // The letter is dropped and the digit kept: "+5561" becomes "+55619".
    Type(f.memChavePix, "a9");
    EXPECT_EQ(f.memChavePix->Text(), "+55619");
    Select(f.rdgTipoChavePix, 2);
    EXPECT_EQ(f.memChavePix->Text(), "");
    // The column is emptied as well as the control, so a key of the old type cannot be saved under
    // the new one.
    EXPECT_TRUE(f.qryFornecedor->FieldByName("CHAVE_PIX")->IsNull());
    Type(f.memChavePix, "123456789012");
    // The check runs on leaving the field, before any save.
    Focus(f.dbeVendedor);
    EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Padrão tipo chave CPF/CNPJ está incorreto! Por favor, "
                                                          "verifique!"});
    // SetText replaces the whole key, where Type would have added to the twelve digits already
    // there.
    SetText(f.memChavePix, "12345678901");
    Focus(f.dbeVendedor);
    // Still the one message from before: leaving with a valid key adds none.
    EXPECT_EQ(driver.Messages().size(), 1u);
    Click(f.B_Grava);
  });
  EXPECT_EQ(Coluna(id, "CHAVE_PIX"), "12345678901");
  // The column stores a code and not the item's position: item 2 is saved as "03".
  EXPECT_EQ(Coluna(id, "TIPO_CHAVE"), "03");
}

// ---- Reception and sanitary ------------------------------------------------------------------

TEST_F(Fornecedor, ReceptionModelsAndTheSanitaryAgencyAreChecked) {
  // Two file models that differ only in being active. The form must accept 5 and refuse 6.
  Exec(
      "INSERT INTO QUELM_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, ATIVO, RECEPCAO) "
      "VALUES (5, 'ARQUIVO ATIVO', 1, 1)");
  Exec(
      "INSERT INTO QUELM_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, ATIVO, RECEPCAO) "
      "VALUES (6, 'ARQUIVO INATIVO', 0, 1)");
  Exec(
      "INSERT INTO QUELM_VEN.LAYOUT_ETIQUETA_TERCEIROS (ID_LAYOUT_ETIQUETA_TERCEIROS, DESCRICAO, ATIVO) "
      "VALUES (8, 'ETIQUETA', 1)");
  const int id = NovaEntidade(TEntidadeTeste());
  Abre(id);
  const int commits = sessao_.Commits;
  Mostra([&](TF_Entidade2_Fornecedor& f) {
    // Form "0" without a file model.
    ui::user::SelectPage(f.tbsRecebimento);
    // The position in the list is not the stored code: item 1 stores "0" here, and item 3 stores
    // "2" further down.
    Select(f.DBLkpCb_FormaRecepProdMat, 1);
    EXPECT_EQ(f.qryFornecedor->FieldByName("FORMA_RECEPCAO_PROD_MAT")->AsString(), "0");
    Click(f.B_Grava);
    EXPECT_EQ(driver.Messages().back(),
              "Campo Modelo Arquivo é obrigatório preenchimento!\r\nFoi selecionada a Forma Recepção "
              "Produtos/Materiais \"Recepcionar pela Etiqueta do Fornecedor usando dados do arquivo\"!");
    // The refused save also brings forward the page with the missing field.
    EXPECT_EQ(f.PageControl1->ActivePage(), f.tbsRecebimento);
    // An inactive model is refused and cleared; an active one is taken.
    SetText(f.DBE_RecModeloArquivoFornecedor, "6");
    // Leaving the model field triggers its lookup. An inactive model is told and the column
    // emptied, so the user starts again from none.
    Focus(f.DBLkpCb_FormaRecepProdMat);
    EXPECT_EQ(driver.Messages().back(),
              "O Modelo Arquivo escolhido não está Ativo! Por favor, verifique o Cadastro de Layout Arquivo "
              "Expedição/Recepção!");
    EXPECT_TRUE(f.qryFornecedor->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC")->IsNull());
    SetText(f.DBE_RecModeloArquivoFornecedor, "5");
    Focus(f.DBLkpCb_FormaRecepProdMat);
    EXPECT_EQ(f.qryFornecedor->FieldByName("DESCRICAO_MODELO_ARQUIVO")->AsString(), "ARQUIVO ATIVO");
    // Written straight to the column, so that both models are filled when form "2" is chosen and
    // both can be seen to be cleared.
    f.qryFornecedor->FieldByName("ID_LAYOUT_ETIQUETA_TERCEIROS")->SetAsInteger(8);
    // "2" clears both models.
    Select(f.DBLkpCb_FormaRecepProdMat, 3);
    EXPECT_TRUE(f.qryFornecedor->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC")->IsNull());
    EXPECT_TRUE(f.qryFornecedor->FieldByName("ID_LAYOUT_ETIQUETA_TERCEIROS")->IsNull());
    // A new raw-material supplier with SIF and no agency.
    ui::user::SelectPage(f.tsInformacoes);
    Select(f.cxDBRadioGroup7, 1);
    ui::user::SelectPage(f.tbsRecebimento);
    // The inspection code can be typed after the choice made on the information page above.
    EXPECT_TRUE(f.DBEditCodigoInspecao->Enabled());
    SetText(f.DBEditCodigoInspecao, "1234");
    Click(f.B_Grava);
    EXPECT_EQ(driver.Messages().back(), "Atenção! Órgão Sanitário deve ser informado! Por favor, verifique!!");
    EXPECT_EQ(f.PageControl1->ActivePage(), f.tbsRecebimento);
    Select(f.DBLkCB_Orgao_Sanitario, 1);  // SIE, SIF, SIM, SISBI
    EXPECT_EQ(f.qryFornecedor->FieldByName("ORGAO_SANITARIO")->AsString(), "SIF");
    // The same new row was refused twice before this click. Once each missing value is supplied it
    // is saved without reopening the form.
    Click(f.B_Grava);
  });
  EXPECT_EQ(Coluna(id, "FORMA_RECEPCAO_PROD_MAT"), "2");
  EXPECT_EQ(Coluna(id, "ORGAO_SANITARIO"), "SIF");
  EXPECT_EQ(Coluna(id, "SIF"), "1234");
  SemCommit(commits);
}

// ---- Purchase block ----------------------------------------------------------------------------

TEST_F(Fornecedor, TwoClicksBlockThenUnblockWithTheReasonsTyped) {
  const int id = NovaEntidade(TEntidadeTeste());
  // The supplier already exists here, so the clicks act on a stored row and no save has to come
  // first.
  FornecedorGravado(id);
  Abre(id);
  const int commits = sessao_.Commits;
  Mostra(
      [&](TF_Entidade2_Fornecedor& f) {
        EXPECT_EQ(f.b_bloquear->Caption(), "&Bloquear Compra");
        // Each click asks for a reason, adds one history row and switches the caption. The reasons
        // are queued below in the order of the clicks.
        Click(f.b_bloquear);
        EXPECT_EQ(f.b_bloquear->Caption(), "Des&bloquear Compra");
        Click(f.b_bloquear);
        EXPECT_EQ(f.b_bloquear->Caption(), "&Bloquear Compra");
        ASSERT_EQ(f.qryBloqueio->RecordCount(), 2);
        f.qryBloqueio->First();
        // The grid shows a word where the table holds the letter "B", as the query after the form
        // closes confirms.
        EXPECT_EQ(f.qryBloqueio->FieldByName("TIPO")->AsString(), "Bloqueado");
        Click(f.B_Sair);
      },
      [&] {
        driver.AnswerInput("atraso na entrega");
        driver.AnswerInput("regularizado");
      });
  // The sequence number gives the order of the clicks, so row 0 is the block and row 1 the
  // unblock.
  db::ResultSet rs = Exec(
      "SELECT TIPO, MOTIVO, USUARIO, DATA FROM QUELM_MAT.HISTORICO_BLOQUEIO_FORNECEDOR "
      "ORDER BY SEQUENCIAL_HISTORICO_BLOQUEIO");
  ASSERT_EQ(rs.rows.size(), 2u);
  EXPECT_EQ(rs.rows[0][0].AsString(), "B");
  EXPECT_EQ(rs.rows[0][1].AsString(), "atraso na entrega");
  EXPECT_EQ(rs.rows[1][0].AsString(), "D");
  EXPECT_EQ(rs.rows[1][1].AsString(), "regularizado");
  // User and date are filled although the script types neither.
  EXPECT_FALSE(rs.rows[0][2].AsString().empty());
  EXPECT_FALSE(rs.rows[0][3].IsNull());
  SemCommit(commits);
}

TEST_F(Fornecedor, ABlockedSupplierOpensWithTheUnblockCaption) {
  const int id = NovaEntidade(TEntidadeTeste());
  FornecedorGravado(id);
  // A history row of type 'B' is all that marks the supplier as blocked; its own row is left as it
  // was.
  Exec("INSERT INTO QUELM_MAT.HISTORICO_BLOQUEIO_FORNECEDOR (CODIGO_FORNECEDOR, MOTIVO, TIPO) VALUES (:F, 'x', 'B')",
       {{"F", db::TFieldType::ftFloat, id}});
  Abre(id);
  Mostra([&](TF_Entidade2_Fornecedor& f) {
    EXPECT_EQ(f.b_bloquear->Caption(), "Des&bloquear Compra");
    Click(f.B_Sair);
  });
}

// An inactive entity locks the block button but must still let the user leave the form.
TEST_F(Fornecedor, AnInactiveEntityCannotBlock) {
  const int id = NovaEntidade(TEntidadeTeste().Ativa(0));
  FornecedorGravado(id);
  Abre(id);
  Mostra([&](TF_Entidade2_Fornecedor& f) {
    EXPECT_FALSE(f.b_bloquear->Enabled());
    EXPECT_TRUE(f.B_Sair->Enabled());
    Click(f.B_Sair);
  });
}

// ---- Save-first ---------------------------------------------------------------------------------

TEST_F(Fornecedor, EverySubRecordActionSavesANewSupplierFirstAndAFailingCheckOpensNoEditor) {
  // The warehouse page shows only for this branch of activity, and its button has to be reachable
  // for the third case.
  Exec("UPDATE QUELM_FIS.EMPRESA SET RAMO_ATIVIDADE = 'agri' WHERE CODIGO_EMPRESA = 1");
  struct Caso {
    const char* nome;
    // A function and not a pointer, because the button exists only once the form of the case has
    // been created.
    std::function<ui::TSpeedButton*(TF_Entidade2_Fornecedor&)> botao;
    // The editor is matched by its form name, which lets one script on the common form type serve
    // all four.
    std::string editor;
  };
  const std::vector<Caso> casos = {
      {"family", [](TF_Entidade2_Fornecedor& f) { return f.sbInsGrupoFornecedor; }, "F_Entidade2_Fornecedor_Grupo"},
      {"bank account", [](TF_Entidade2_Fornecedor& f) { return f.SpeedButton4; },
       "F_Entidade2_Fornecedor_ContasBancarias"},
      {"warehouse", [](TF_Entidade2_Fornecedor& f) { return f.btnAddArmazem; }, "F_Entidade2_FornecedorArmazemDetalhe"},
      {"occurrence", [](TF_Entidade2_Fornecedor& f) { return f.SpeedButton1; }, "F_Entidade2_Fornecedor_Ocorrencia"},
  };
  for (const Caso& caso : casos) {
    for (bool falha : {false, true}) {
      SCOPED_TRACE(std::string(caso.nome) + (falha ? ", failing check" : ""));
      const int id = NovaEntidade(TEntidadeTeste().Documento(kCnpjValido2));
      Abre(id);
      driver.Clear();
      const int commits = sessao_.Commits;
      bool abriu = false;
      Mostra(
          [&](TF_Entidade2_Fornecedor& f) {
            // Item 0 is the deposit, which is refused without a bank, so the save in front of the
            // editor fails.
            if (falha) Select(f.rdgFormaLancamento, 0);
            // The button sits either on the tab sheet itself or on a panel in it. If the parent of
            // its parent is the page control, its parent is the sheet; otherwise the sheet is one
            // level higher.
            ui::user::SelectPage(static_cast<ui::TTabSheet*>(caso.botao(f)->Parent()->Parent() == f.PageControl1
                                                                 ? caso.botao(f)->Parent()
                                                                 : caso.botao(f)->Parent()->Parent()));
            // Makes sure a user could really get to the button before the script clicks it.
            EXPECT_TRUE(ui::user::CanReach(caso.botao(f)));
            Click(caso.botao(f));
            if (falha) {
              EXPECT_EQ(driver.Messages().back(), "Atenção! É obrigatório informar o Banco! Por favor, verifique!!");
            }
            Click(f.B_Sair);
          },
          [&] {
            // Only a failed save leaves the form in edit, so only then does leaving ask a
            // question.
            if (falha) driver.Answer(ui::mrNo);
            // In the failing case no editor script is queued, since none may open.
            if (!falha)
              driver.OnModal(caso.editor, [&](ui::TCustomForm& e) {
                // The checks in this script count only if it runs. The flag is compared
                // afterwards, so an editor that never opened is noticed.
                abriu = true;
                // The row and its registration are already there while the editor is open, which
                // proves that the save came first.
                EXPECT_EQ(ContaDe("QUELM_MAT.FORNECEDOR", id), 1);
                EXPECT_EQ(Relacoes(id, ctFornecedor), 1);
                ui::user::Close(&e);
              });
          });
      EXPECT_EQ(abriu, !falha);
      EXPECT_EQ(ContaDe("QUELM_MAT.FORNECEDOR", id), falha ? 0 : 1);
      SemCommit(commits);
      form_.reset();
    }
  }
}

// ---- Supply ------------------------------------------------------------------------------------

TEST_F(Fornecedor, AFamilyWithMaterialsIsNotDeletedAndTheBulkDialogCallsTheGroupPackage) {
  const int id = NovaEntidade(TEntidadeTeste());
  FornecedorGravado(id);
  // Two materials, one of them supplied: 701 is enough to block the deletion of group 70.
  FamiliaComMateriais(id, 2, 1);
  Abre(id);
  const int commits = sessao_.Commits;
  Mostra(
      [&](TF_Entidade2_Fornecedor& f) {
        ui::user::SelectPage(f.tsFornecimento);
        ASSERT_TRUE(f.sbDelGrupoFornecedor->Enabled());
        Click(f.sbDelGrupoFornecedor);
        EXPECT_EQ(driver.Messages().back(), "É necessario excluir os materiais! ");
        // Empties the record of sent statements, so that what is searched next comes from the bulk
        // button alone.
        trace_.clear();
        Click(f.sbAdicionaTodosGrupoFornecedor);
        bool chamou = false;
        // The groups are added by a database package, so the test looks for its call among the
        // statements sent.
        for (const std::string& s : Sent()) chamou |= s.find("pkg_grupo_fornecedor.incluir") != std::string::npos;
        EXPECT_TRUE(chamou);
        // Group 70 was there before and 71 is new. The total of 2 also shows that 70 was not added
        // twice.
        EXPECT_EQ(f.qryGrupoFornecedor->RecordCount(), 2);
        Click(f.B_Sair);
      },
      [&] {
        driver.OnModal<TF_Entidade2_Fornecedor_Grupo_Adiciona>([](TF_Entidade2_Fornecedor_Grupo_Adiciona& d) {
          EXPECT_FALSE(d.neditGrupo->Enabled());
          Click(d.SpeedButton2);
        });
        driver.Answer(ui::mrYes);
      });
  EXPECT_EQ(driver.Messages().back(), "Deseja incluir todas as familias e grupos ?");
  // Looks for group 71 by itself, the one FamiliaComMateriais leaves out.
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM QUELM_MAT.GRUPO_FORNECEDOR WHERE CODIGO_FORNECEDOR = :F AND CODIGO_GRUPO = 71",
                 {{"F", db::TFieldType::ftFloat, id}})
                .rows.at(0)
                .at(0)
                .AsInteger(),
            1);
  SemCommit(commits);
}

TEST_F(Fornecedor, ADuplicateMaterialIsToldByTheEditor) {
  const int id = NovaEntidade(TEntidadeTeste());
  FornecedorGravado(id);
  // Material 702 is still missing, so the button first offers to add all the missing ones.
  // Answering No leads on to the editor.
  FamiliaComMateriais(id, 2, 1);
  Abre(id);
  Mostra(
      [&](TF_Entidade2_Fornecedor& f) {
        ui::user::SelectPage(f.tsFornecimento);
        Click(f.sbInsMaterialFornecedor);
        Click(f.B_Sair);
      },
      [&] {
        driver.Answer(ui::mrNo);  // not all the missing materials: the editor
        driver.OnModal<TF_Entidade2_Fornecedor_Material>([](TF_Entidade2_Fornecedor_Material& m) {
          // This is the material the supplier already has.
          SetText(m.dbeMaterial, "701");
          Click(m.B_Grava);
          // A refused save sets no modal result and the editor stays open, which is why the script
          // closes it by hand.
          EXPECT_TRUE(m.ModalResult() == ui::mrNone);
          ui::user::Close(&m);
        });
        driver.Answer(ui::mrNo);  // the editor's close question
      });
  EXPECT_NE(
      std::find(driver.Messages().begin(), driver.Messages().end(), std::string("Este material já está cadastrado.")),
      driver.Messages().end())
      << driver.Transcript();
  // The one material from the preparation and nothing more.
  EXPECT_EQ(Materiais(id), 1);
}

// A failure at the third of four missing materials keeps the first two in
// the open transaction and leaves the third and fourth out.
TEST_F(Fornecedor, TheBulkMaterialInsertStopsAtAFailureKeepingTheEarlierOnes) {
  const int id = NovaEntidade(TEntidadeTeste());
  FornecedorGravado(id);
  FamiliaComMateriais(id, 4, 0);
  Abre(id);
  const int commits = sessao_.Commits;
  // Armed only after the rows are prepared. The third insert into this table is the one for 703;
  // the earlier two have gone through by then.
  sessao_.Arma(TFalha{TPontoFalha::Comando, "INTO QUELM_MAT.MATERIAL_FORNECEDOR", 3, RestricaoVioladaTeste()});
  Mostra(
      [&](TF_Entidade2_Fornecedor& f) {
        ui::user::SelectPage(f.tsFornecimento);
        Click(f.sbInsMaterialFornecedor);
        Click(f.B_Sair);
      },
      [&] { driver.Answer(ui::mrYes); });
  ASSERT_EQ(errors.size(), 1u);
  // Oracle's code for a violated check constraint, which shows that the error raised for the test
  // reached the user and was not swallowed.
  EXPECT_NE(errors[0].find("ORA-02290"), std::string::npos);
  db::ResultSet rs = Exec(
      "SELECT CODIGO_MATERIAL FROM QUELM_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_FORNECEDOR = :F "
      "ORDER BY CODIGO_MATERIAL",
      {{"F", db::TFieldType::ftFloat, id}});
  ASSERT_EQ(rs.rows.size(), 2u);
  EXPECT_EQ(rs.rows[0][0].AsInteger(), 701);
  EXPECT_EQ(rs.rows[1][0].AsInteger(), 702);
  SemCommit(commits);
}

// "Exclui" of the materials deletes the rows selected in the grid (Ctrl+click
// adds one) with one statement in one savepoint; with none selected it asks
// for a selection; a failing statement deletes none of them.
struct TExclusaoMateriais {
  // Also used as the name of the generated test, so it may hold only letters, digits and
  // underscores.
  const char* nome;
  std::vector<std::pair<int, ui::TShiftState>> cliques;  // grid row, keys held
  bool falha;
  // Material codes expected to remain, in ascending order to match the query.
  std::vector<int> restam;
  // Not compared when the statement fails; the error list is checked in that case.
  std::string mensagem;  // the last message box
};

// Joins the supplier fixture with the parameter interface, so that the cases below can use all its
// helpers.
class FornecedorExclusao : public Fornecedor, public testing::WithParamInterface<TExclusaoMateriais> {};

TEST_P(FornecedorExclusao, ExcluiDeletesTheSelectedMaterialsAtOnce) {
  const TExclusaoMateriais& c = GetParam();
  const int id = NovaEntidade(TEntidadeTeste());
  FornecedorGravado(id);
  FamiliaComMateriais(id, 3, 3);
  Abre(id);
  const int commits = sessao_.Commits;
  // The text picks out the deletion statement by the marker in its comment, so other commands do
  // not set off the failure.
  if (c.falha) sessao_.Arma(TFalha{TPontoFalha::Comando, "DELETE /*PRG # 4371*/", 1, RestricaoVioladaTeste()});
  int exclusoes = 0;
  Mostra(
      [&](TF_Entidade2_Fornecedor& f) {
        ui::user::SelectPage(f.tsFornecimento);
        ASSERT_EQ(f.qryFornecimento->RecordCount(), 3);
        ui::user::SelectCell(f.DBGrid5, 1, 0);  // moving alone selects nothing
        // Rows 0, 1 and 2 hold 701, 702 and 703. A plain click on row 0 and a Ctrl+click on row 2
        // select the first and the third, so 702 remains.
        for (const auto& [linha, teclas] : c.cliques) ASSERT_TRUE(ui::user::ClickCell(f.DBGrid5, linha, 0, teclas));
        trace_.clear();
        Click(f.sbDelMaterialFornecedor);
        // Adds one for each sent statement that carries the marker, whatever number of rows it
        // deletes.
        for (const std::string& sql : Sent()) exclusoes += sql.find("DELETE /*PRG # 4371*/") != std::string::npos;
        if (!c.falha) {
          EXPECT_EQ(f.qryFornecimento->RecordCount(), static_cast<int>(c.restam.size()));
        }
        Click(f.B_Sair);
      },
      [&] { driver.Answer(ui::mrYes); });
  // Takes the failure away before the test's own queries run.
  sessao_.Desarma(TPontoFalha::Comando);
  db::ResultSet rs = Exec(
      "SELECT CODIGO_MATERIAL FROM QUELM_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_FORNECEDOR = :F "
      "ORDER BY CODIGO_MATERIAL",
      {{"F", db::TFieldType::ftFloat, id}});
  std::vector<int> restam;
  for (const auto& r : rs.rows) restam.push_back(r[0].AsInteger());
  EXPECT_EQ(restam, c.restam);
  if (c.falha) {
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("ORA-02290"), std::string::npos);
  } else {
    EXPECT_EQ(driver.Messages().back(), c.mensagem) << driver.Transcript();
    // One statement for two selected rows, and none at all when nothing is selected.
    EXPECT_EQ(exclusoes, c.cliques.empty() ? 0 : 1);
  }
  SemCommit(commits);
}

// Covers a normal deletion, an empty selection and a failing statement. The last two must both
// leave all three materials.
INSTANTIATE_TEST_SUITE_P(
    Casos, FornecedorExclusao,
    testing::Values(
        TExclusaoMateriais{"TwoOfThreeSelected", {{0, 0}, {2, ui::ssCtrl}}, false, {702},
                           "Deseja excluir o(s) registro(s)?"},
        TExclusaoMateriais{"NoneSelected", {}, false, {701, 702, 703},
                           "ATENÇÃO: É necessário selecionar o(s) materiais(es) !"},
        TExclusaoMateriais{"AFailingDelete", {{0, 0}, {2, ui::ssCtrl}}, true, {701, 702, 703}, ""}),
    [](const testing::TestParamInfo<TExclusaoMateriais>& i) { return std::string(i.param.nome); });

// ---- Accounting ----------------------------------------------------------------------------------

TEST_F(Fornecedor, PerCompanyAccountsAreRefusedWhileTheSupplierHasAnAccountOrForAnotherCompany) {
  Conta(81, 1, "2101", "2.1.01");
  Conta(82, 3, "3101", "3.1.01");
  const int id = NovaEntidade(TEntidadeTeste());
  // The supplier starts with account 81 of its own, which excludes accounts per company.
  FornecedorGravado(id, ", CODIGO_CONTA_CONTABIL", ", 81");
  Abre(id);
  Mostra(
      [&](TF_Entidade2_Fornecedor& f) {
        ui::user::SelectPage(f.tsContabilidade);
        Click(f.SpeedButton2);
        EXPECT_EQ(driver.Messages().back(),
                  "Para adicionar as contas por Empresa o campo \"Conta Contábil\" não pode conter informação.");
        // The refusal comes before a new row is started in the grid.
        EXPECT_FALSE(f.Q_ParametroConta->State() == db::dsInsert);
        SetText(f.dbeContaContabil, "");
        // The emptied account counts only after its field has been left, so the second click needs
        // this step.
        Focus(f.DBEdit3);
        Click(f.SpeedButton2);
        ASSERT_EQ(f.Q_ParametroConta->State(), db::dsInsert);
        f.Q_ParametroConta->FieldByName("CODIGO_EMPRESA")->SetAsInteger(1);
        // Account 3101 exists, but in company 3, while this row is for company 1.
        f.Q_ParametroConta->FieldByName("CONTA")->SetAsString("3101");
        // Moving the selected column from 2 to 3 leaves the account cell, and leaving it runs the
        // check.
        f.DBGrid3->SetSelectedIndex(2);
        f.DBGrid3->SetSelectedIndex(3);
        EXPECT_EQ(driver.Messages().back(), "Conta inexistente ou não cadastrada para esta empresa!");
        // Gives up the refused row, so that leaving the form does not try to save it.
        f.Q_ParametroConta->Cancel();
        Click(f.B_Sair);
      },
      [&] { driver.Answer(ui::mrNo); });
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM QUELM_FIS.PARAMETRO_FORNECEDOR").rows.at(0).at(0).AsInteger(), 0);
}

// The supplier's own account: a number of the session's group is that
// group's account, even when another chart has it first; a number only
// another group has is still taken.
TEST_F(Fornecedor, AnAccountNumberIsTakenFromTheSessionGroupFirst) {
  struct Caso {
    const char* nome;
    const char* conta;
    int codigo;
  };
  Conta(91, 3, "5001", "5.0.01");  // another group's chart, lowest code
  Conta(92, 2, "5001", "5.0.01");  // the branch of the session's company
  Conta(93, 3, "6001", "6.0.01");  // only in another group
  // Number 5001 exists as 91 and 92. Code 92 must win although it is the higher one, because
  // company 2 belongs to the session's group.
  const std::vector<Caso> casos = {{"in both groups", "5001", 92}, {"only in another group", "6001", 93}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const int id = NovaEntidade(TEntidadeTeste().Documento(kCnpjValido2));
    FornecedorGravado(id);
    Abre(id);
    Mostra([&](TF_Entidade2_Fornecedor& f) {
      ui::user::SelectPage(f.tsContabilidade);
      SetText(f.dbeContaContabil, caso.conta);
      // The number is turned into its account code on leaving the field, before the save.
      Focus(f.DBEdit3);
      Click(f.B_Grava);
    });
    EXPECT_EQ(Coluna(id, "CODIGO_CONTA_CONTABIL"), std::to_string(caso.codigo));
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(Fornecedor, TheAnalyticAccountNeedsASyntheticOneAndConfirmingLocksThePanel) {
  // These settings for company 1 make the panel for automatic analytic accounts appear.
  Exec(
      "INSERT INTO QUELM_FIS.PARAMETROS (CODIGO_EMPRESA, UTILIZA_CONTAS_ANALITICAS, CRIAR_CONTA_ANALIT_FORNECEDOR, "
      "TIPO_CLASSIFICACAO_FORNEC) VALUES (1, 1, 1, 'P')");
  // Classification 2.1 has 2.1.01 below it, which makes account 21 synthetic. Account 2101 has
  // nothing below it and is refused as a parent.
  Conta(71, 1, "21", "2.1", 1, false);
  Conta(72, 1, "2101", "2.1.01");
  const int id = NovaEntidade(TEntidadeTeste());
  FornecedorGravado(id);
  Abre(id);
  const int commits = sessao_.Commits;
  Mostra(
      [&](TF_Entidade2_Fornecedor& f) {
        ui::user::SelectPage(f.tsContabilidade);
        ASSERT_TRUE(f.Pnl_ContaAnaliticaAutomatica->Visible());
        ASSERT_TRUE(f.SpB_ConfirmaContaAnalitica->Enabled());
        SetText(f.Edt_ContaSintetica, "2101");
        Focus(f.dbeContaContabil);
        EXPECT_EQ(driver.Messages().back(), "Atenção! A conta não é Sintética.");
        SetText(f.Edt_ContaSintetica, "21");
        Focus(f.dbeContaContabil);
        Click(f.SpB_ConfirmaContaAnalitica);
        // Confirming creates the new account and puts its number into the supplier's row.
        EXPECT_FALSE(f.qryFornecedor->FieldByName("CONTA")->AsString().empty());
        // Button and field are locked once the account exists, so the same visit cannot create a
        // second one.
        EXPECT_FALSE(f.SpB_ConfirmaContaAnalitica->Enabled());
        EXPECT_FALSE(f.Edt_ContaSintetica->Enabled());
        Click(f.B_Sair);
      },
      [&] {
        driver.Answer(ui::mrOk);   // "not synthetic"
        driver.Answer(ui::mrYes);  // create it
        driver.Answer(ui::mrOk);   // done
        driver.Answer(ui::mrNo);   // the close question of the row left in edit
      });
  // The supplier was prepared without an account and the close question was answered No. A filled
  // column therefore shows that the confirmation itself wrote the code.
  EXPECT_NE(Coluna(id, "CODIGO_CONTA_CONTABIL"), "");
  EXPECT_EQ(errors, std::vector<std::string>{});
  SemCommit(commits);
}

// ---- Other tabs ------------------------------------------------------------------------------------

TEST_F(Fornecedor, TheWarehouseTabShowsOnlyForTheAgriculturalBranch) {
  for (const char* ramo : {"FRIG", "agri"}) {
    SCOPED_TRACE(ramo);
    // Changed before the form is created, because the script checks the tab as the form opens.
    Exec("UPDATE QUELM_FIS.EMPRESA SET RAMO_ATIVIDADE = :R WHERE CODIGO_EMPRESA = 1",
         {{"R", db::TFieldType::ftString, ramo}});
    const int id = NovaEntidade(TEntidadeTeste().Documento(kCnpjValido2));
    Abre(id);
    Mostra([&](TF_Entidade2_Fornecedor& f) {
      // The branch is written in small letters here and in capitals in the warehouse test: the
      // comparison ignores case.
      EXPECT_EQ(f.tsArmazem->TabVisible(), std::string(ramo) == "agri");
      Click(f.B_Sair);
    });
    form_.reset();
  }
}

TEST_F(Fornecedor, ANewOccurrenceCarriesTheUserAndTodayAndARedOneOpensLocked) {
  const int id = NovaEntidade(TEntidadeTeste());
  FornecedorGravado(id);
  // Occurrence 900 has a value in USUARIO_LEITURA, which marks it as already read and so no longer
  // editable.
  Exec(
      "INSERT INTO QUELM_MAT.OCORRENCIA_FORNECEDOR (ID_OCORRENCIA_FORNECEDOR, CODIGO_FORNECEDOR, USUARIO, "
      "DATA_CRIACAO, USUARIO_LEITURA, HISTORICO) VALUES (900, :F, 'OUTRO', TO_DATE('01/01/2024', 'DD/MM/YYYY'), "
      "'LEITOR', 'LIDA')",
      {{"F", db::TFieldType::ftFloat, id}});
  Abre(id);
  const int commits = sessao_.Commits;
  Mostra(
      [&](TF_Entidade2_Fornecedor& f) {
        ui::user::SelectPage(f.tsOcorrencia);
        Click(f.SpeedButton1);
        // The occurrence just added is in the list too, so the old one has to be found again
        // before it is opened.
        f.Q_Ocorrencia->Locate("ID_OCORRENCIA_FORNECEDOR", 900);
        Click(f.b_modifica_ocorrencia);
        Click(f.B_Sair);
      },
      [&] {
        // The two scripts are used in the order of the clicks: this one for the new occurrence,
        // the next for number 900.
        driver.OnModal<TF_Entidade2_Fornecedor_Ocorrencia>([](TF_Entidade2_Fornecedor_Ocorrencia& o) {
          EXPECT_TRUE(o.DBMemo1->Enabled());
          SetText(o.DBMemo1, "ENTREGA ATRASADA");
          Click(o.B_Grava);
        });
        driver.OnModal<TF_Entidade2_Fornecedor_Ocorrencia>([](TF_Entidade2_Fornecedor_Ocorrencia& o) {
          EXPECT_FALSE(o.DBMemo1->Enabled());
          Click(o.B_Sair);
        });
      });
  db::ResultSet rs = Exec(
      "SELECT USUARIO, TRUNC(DATA_CRIACAO) = TRUNC(SYSDATE) FROM QUELM_MAT.OCORRENCIA_FORNECEDOR "
      "WHERE ID_OCORRENCIA_FORNECEDOR <> 900");
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_FALSE(rs.rows[0][0].AsString().empty());
  // Both sides are cut to the day, so the time of the insert does not matter.
  EXPECT_TRUE(rs.rows[0][1].AsBoolean());
  SemCommit(commits);
}

TEST_F(Fornecedor, AFavouredSupplierIsNamedOncePerEntity) {
  Exec("INSERT INTO QUELM_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'BANCO ITAU')");
  const int favorecido = NovaEntidade(TEntidadeTeste().Documento(kCnpjValido2));
  // The favoured party is a supplier with bank details of its own, from which the editor takes
  // account 777.
  FornecedorGravado(favorecido, ", CODIGO_BANCO, CODIGO_AGENCIA, CONTA_CORRENTE_FORNECEDOR", ", 341, '0001', '777'");
  const int id = NovaEntidade(TEntidadeTeste());
  FornecedorGravado(id);
  // The entity already has one account in favour of that supplier, so a second one must be
  // refused.
  Exec(
      "INSERT INTO QUELM_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, CODIGO_BANCO, "
      "ATIVA, TIPO_CONTA, ID_ENTIDADE_FAVORECIDO, BENEFICIARIO_TERCEIRO) VALUES (800, :E, 341, 1, 1, :F, 1)",
      {{"E", db::TFieldType::ftFloat, id}, {"F", db::TFieldType::ftFloat, favorecido}});
  Abre(id);
  Mostra(
      [&](TF_Entidade2_Fornecedor& f) {
        ui::user::SelectPage(f.TabSheet1);
        Click(f.SpeedButton4);
        Click(f.B_Sair);
      },
      [&] {
        driver.OnModal<TF_Entidade2_Fornecedor_ContasBancarias>([&](TF_Entidade2_Fornecedor_ContasBancarias& c) {
          ui::user::Check(c.chkTerceiro);
          SetText(c.edtFavorecido, std::to_string(favorecido));
          // Leaving the field looks up the favoured supplier and copies its bank data into the new
          // row.
          Focus(c.DBEdit2);
          EXPECT_EQ(c.MainTable->FieldByName("CONTA")->AsString(), "777");
          Click(c.B_Grava);
          // The refused save keeps the editor open, so it is closed by hand.
          EXPECT_TRUE(c.ModalResult() == ui::mrNone);
          ui::user::Close(&c);
        });
        driver.Answer(ui::mrNo);  // the editor's close question
      });
  EXPECT_NE(std::find(driver.Messages().begin(), driver.Messages().end(),
                      std::string("Atenção! Favorecido já cadastrado para essa Entidade.")),
            driver.Messages().end())
      << driver.Transcript();
  // Only the account from the preparation is left.
  EXPECT_EQ(ContaDe("QUELM_FIN.CONTA_CORRENTE_ENTIDADE", id), 1);
}

// Bank accounts: the active ones first, inactive ones in italics on a dark
// background; an account whose bank is unknown is not listed.
TEST_F(Fornecedor, InactiveBankAccountsAreListedLastInItalics) {
  Exec("INSERT INTO QUELM_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'BANCO ITAU')");
  const int id = NovaEntidade(TEntidadeTeste());
  FornecedorGravado(id);
  // Account 801 is inactive, 802 is active, and 803 points to bank 999, which has no row in BANCO.
  for (const auto& [conta, banco, ativa] :
       std::vector<std::tuple<int, int, int>>{{801, 341, 0}, {802, 341, 1}, {803, 999, 1}})
    Exec(
        "INSERT INTO QUELM_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, CODIGO_BANCO, ATIVA, "
        "TIPO_CONTA, BENEFICIARIO_TERCEIRO) VALUES (:C, :E, :B, :A, 1, 0)",
        {{"C", db::TFieldType::ftFloat, conta},
         {"E", db::TFieldType::ftFloat, id},
         {"B", db::TFieldType::ftFloat, banco},
         {"A", db::TFieldType::ftFloat, ativa}});
  Abre(id);
  Mostra([&](TF_Entidade2_Fornecedor& f) {
    ui::user::SelectPage(f.TabSheet1);
    ASSERT_EQ(f.Q_ContaCorrenteEntidade->RecordCount(), 2);
    f.Q_ContaCorrenteEntidade->First();
    // Active accounts come first: 802 stands above 801 despite its higher id.
    EXPECT_EQ(f.Q_ContaCorrenteEntidade->FieldByName("ID_CONTA_CORRENTE_ENTIDADE")->AsInteger(), 802);
    // The data rows of the grid count from 1 here: row 1 is the active account 802 in plain type,
    // row 2 the inactive 801.
    EXPECT_EQ(f.DBGrid4->CellStyle(1, 0).Font.Style, 0u);
    EXPECT_EQ(f.DBGrid4->CellStyle(2, 0).Font.Style, static_cast<unsigned>(ui::fsItalic));
    EXPECT_EQ(f.DBGrid4->CellStyle(2, 0).Color, ui::cl3DDkShadow);
    Click(f.B_Sair);
  });
}

// A warehouse: a known postal code fills street, town and state, an unknown
// one clears them; the save writes the row for the supplier in a savepoint.
TEST_F(Fornecedor, AWarehousePostalCodeFillsTheAddressAndTheSaveWritesTheRow) {
  // The warehouse page shows only for this branch, so the button below would otherwise be out of
  // reach.
  Exec("UPDATE QUELM_FIS.EMPRESA SET RAMO_ATIVIDADE = 'AGRI' WHERE CODIGO_EMPRESA = 1");
  const int id = NovaEntidade(TEntidadeTeste());
  FornecedorGravado(id);
  Abre(id);
  const int commits = sessao_.Commits;
  Mostra(
      [&](TF_Entidade2_Fornecedor& f) {
        ui::user::SelectPage(f.tsArmazem);
        Click(f.btnAddArmazem);
        Click(f.B_Sair);
      },
      [&] {
        driver.OnModal<TF_Entidade2_FornecedorArmazemDetalhe>([](TF_Entidade2_FornecedorArmazemDetalhe& a) {
          SetText(a.dbdtNOME, "silo norte");
          // A postal code that is not known comes first, so the town seen afterwards can only come
          // from the second lookup.
          SetText(a.dbdtCEP, "99999-999");
          Focus(a.dbdtFone);
          EXPECT_TRUE(a.MainTable->FieldByName("CIDADE")->IsNull());
          SetText(a.dbdtCEP, "13015-100");
          Focus(a.dbdtFone);
          EXPECT_EQ(a.MainTable->FieldByName("CIDADE")->AsString(), "CAMPINAS");
          EXPECT_EQ(a.MainTable->FieldByName("ENDERECO")->AsString(), "AVENIDA ANDRADE NEVES");
          EXPECT_EQ(a.MainTable->FieldByName("ESTADO")->AsString(), "SP");
          Click(a.B_Grava);
        });
      });
  db::ResultSet rs = Exec("SELECT NOME, CIDADE, CODIGO_FORNECEDOR FROM QUELM_MAT.ARMAZEM");
  ASSERT_EQ(rs.rows.size(), 1u) << driver.Transcript();
  // Typed in small letters and stored in capitals.
  EXPECT_EQ(rs.rows[0][0].AsString(), "SILO NORTE");
  EXPECT_EQ(rs.rows[0][1].AsString(), "CAMPINAS");
  // The new row carries the supplier's code, which FornecedorGravado makes equal to the entity id.
  EXPECT_EQ(rs.rows[0][2].AsInteger(), id);
  EXPECT_EQ(errors, std::vector<std::string>{});
  SemCommit(commits);
}

// A family/group without materials of the supplier is deleted after Yes.
TEST_F(Fornecedor, AnEmptyFamilyIsDeletedAfterTheQuestion) {
  const int id = NovaEntidade(TEntidadeTeste());
  FornecedorGravado(id);
  // Group 70 does contain a material, but the supplier does not supply it. Only the supplier's own
  // materials prevent the deletion.
  FamiliaComMateriais(id, 1, 0);
  Abre(id);
  Mostra(
      [&](TF_Entidade2_Fornecedor& f) {
        ui::user::SelectPage(f.tsFornecimento);
        Click(f.sbDelGrupoFornecedor);
        EXPECT_TRUE(f.qryGrupoFornecedor->IsEmpty());
        // Without a family there is nothing to add materials to, so the button is locked again.
        EXPECT_FALSE(f.sbInsMaterialFornecedor->Enabled());
        Click(f.B_Sair);
      },
      [&] { driver.Answer(ui::mrYes); });
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Deseja excluir esta linha?"});
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM QUELM_MAT.GRUPO_FORNECEDOR").rows.at(0).at(0).AsInteger(), 0);
}

// The supplier's save failing at each point it passes (its statements, its
// savepoint, the way back to it): neither the supplier row nor its
// registration stays, and no COMMIT is sent.
TEST_F(Fornecedor, ASaveFailingAtAnyPointLeavesNoSupplierAndNoRegistration) {
  // One entity serves all the cases. That works only because a failed save leaves nothing behind
  // for the next one to run into.
  const int id = NovaEntidade(TEntidadeTeste());
  Abre(id);
  const int commits = sessao_.Commits;
  std::vector<TCasoFalha> casos;
  // Takes the failure points of the registration statement but not the commit: this form sends
  // none, so that point would never be reached.
  for (const TCasoFalha& c : PontosDeFalha("INTO QUELM_VEN.RELACIONAMENTO_ENTIDADE"))
    if (c.nome != "commit") casos.push_back(c);
  casos.push_back({"supplier statement", {{TPontoFalha::Comando, "INTO QUELM_MAT.FORNECEDOR", 1, std::nullopt}}});
  // Matches each run to its case, which requires the action to run once per case and in the order
  // of the list.
  int vez = 0;
  EmCadaPontoDeFalha(
      sessao_, casos,
      [&] {
        errors.clear();
        driver.Clear();
        // The supplier's own statement fails inside the apply: its update-error box comes first.
        const bool doFornecedor = casos[vez++].nome == "supplier statement";
        // Opened anew for each failure point, while the detail form and its transaction stay open.
        Mostra(
            [&](TF_Entidade2_Fornecedor& f) {
              SetText(f.dbeVendedor, "jose");
              Focus(f.dbeCNPJMatriz);
              Click(f.B_Grava);
              // After a failed save the row is still in edit, so the user's input is not lost.
              EXPECT_TRUE(f.Papel().Editando());
              Click(f.B_Sair);
            },
            [&] {
              // The error box of the supplier statement comes before the close question, so its
              // answer has to be queued first.
              if (doFornecedor) driver.Answer(ui::mrOk);
              driver.Answer(ui::mrNo);
            });
        if (doFornecedor) {
          // A result of 0 means the message starts with this text; the database's own words follow
          // it.
          EXPECT_EQ(driver.Messages().front().rfind("Erro durante a gravação dos dados.\r", 0), 0u);
        }
        // That box is the whole report (the apply then aborts silently); the others reach the error route.
        EXPECT_EQ(errors.size(), doFornecedor ? 0u : 1u) << ::testing::PrintToString(errors) << driver.Transcript();
      },
      [&] {
        EXPECT_EQ(ContaDe("QUELM_MAT.FORNECEDOR", id), 0);
        EXPECT_EQ(ContaDe("QUELM_VEN.RELACIONAMENTO_ENTIDADE", id), 0);
        // Compared with the count from before the first case, so a commit in any of the runs would
        // show.
        EXPECT_EQ(sessao_.Commits, commits);
      });
}

// The account per entry category: saved for an active category and an
// account of the session's group; an inactive category and another group's
// account are refused and nothing is written.
TEST_F(Fornecedor, ACategoryAccountIsCheckedAndSaved) {
  Exec(
      "INSERT INTO QUELM_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) "
      "VALUES (5, 'COMPRAS', 1)");
  Exec(
      "INSERT INTO QUELM_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) "
      "VALUES (6, 'ANTIGA', 0)");
  // This account belongs to company 2 and is accepted for a session of company 1, because the
  // check covers the whole group.
  Conta(81, 2, "2101", "2.1.01");  // the branch of the session's company
  Conta(82, 3, "3101", "3.1.01");  // another group
  struct Caso {
    const char* nome;
    const char* categoria;
    const char* conta;
    const char* mensagem;  // "" saved
  };
  const std::vector<Caso> casos = {
      {"saved", "5", "2101", ""},
      {"inactive category", "6", "2101", "A categoria informada não está ativa!"},
      {"another group's account", "5", "3101",
       "Conta Contábil não cadastrada para empresa informada, ou esta incorreta!!"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const int id = NovaEntidade(TEntidadeTeste().Documento(kCnpjValido2));
    FornecedorGravado(id);
    Abre(id);
    driver.Clear();
    // An empty expected message stands for a case that is saved.
    const bool recusa = *caso.mensagem != 0;
    Mostra(
        [&](TF_Entidade2_Fornecedor& f) {
          ui::user::SelectPage(f.tsContabilidade);
          Click(f.sbInsCtaCateg);
          // Read after the editor has closed, so the grid must already show the new row.
          EXPECT_EQ(f.qryContaCategoria->RecordCount(), recusa ? 0 : 1);
          Click(f.B_Sair);
        },
        [&] {
          driver.OnModal<TF_Entidade2_Fornecedor_Conta_Categoria>([&](TF_Entidade2_Fornecedor_Conta_Categoria& c) {
            SetText(c.dbeCategEntrada, caso.categoria);
            // Leaving the field runs the lookup of the category; the account further down is
            // handled the same way.
            Focus(c.DBEdit3);
            SetText(c.dbeCtaContabil, caso.conta);
            Focus(c.DBEdit3);
            Click(c.B_Grava);
            // The refused editor stays open and has to be closed, which then asks whether to save.
            if (recusa) ui::user::Close(&c);
          });
          if (recusa) driver.Answer(ui::mrNo);
        });
    if (recusa) {
      const std::vector<std::string> m = driver.Messages();
      EXPECT_NE(std::find(m.begin(), m.end(), std::string(caso.mensagem)), m.end()) << driver.Transcript();
    }
    EXPECT_EQ(Exec("SELECT COUNT(*) FROM QUELM_MAT.CONTA_CATEGORIA WHERE CODIGO_FORNECEDOR = :F",
                   {{"F", db::TFieldType::ftFloat, id}})
                  .rows.at(0)
                  .at(0)
                  .AsInteger(),
              recusa ? 0 : 1);
    form_.reset();
  }
  // Across all three cases one row was written. The account was typed as number 2101 and is stored
  // under its code 81.
  EXPECT_EQ(Exec("SELECT CODIGO_CONTA_CONTABIL FROM QUELM_MAT.CONTA_CATEGORIA").rows.at(0).at(0).AsInteger(), 81);
}

}  // namespace
