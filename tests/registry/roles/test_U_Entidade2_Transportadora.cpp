// The carrier form: the defaults of a new row, the plate mask, the switches
// of the freight bill, CT-e and MDF-e, the subcontract rules, the checks
// before a save, the card status and the form opened from the role box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/C_PesquisaGlobal.h"
#include "platform/db/dbtables.h"
#include "platform/net/testing/wstransacional_standin.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/roles/U_Entidade2_Transportadora.h"
#include "tests/registry/roles/transportadora_fixture.h"

namespace {

using ui::user::Check;
using ui::user::Click;
using ui::user::Select;
using ui::user::SelectPage;
using ui::user::SetText;

// The test types the plate's state alone and saves, so the values checked afterwards come from the
// entity row or from the form's defaults for a carrier that has no row yet.
TEST_F(Transportadora, ANewRowTakesTheEntitysCopiesAndTheDefaults) {
  const int id = NovaEntidade(TEntidadeTeste().Nome("TRANSPORTES ALFA").Rg("123456"));
  // The phone numbers are written before the form opens, because the new row copies them from the
  // entity.
  Exec("UPDATE QUELM_VEN.ENTIDADE SET FONE = '(19)3232-4545', FAX = '(19)3232-4546' WHERE ID_ENTIDADE = :I",
       {{"I", db::TFieldType::ftFloat, id}});
  // Mostra hands back the modal result, so mrOk here shows that the save went through and closed
  // the form.
  EXPECT_EQ(Mostra(id,
                   [&](TF_Entidade2_Transportadora& f) {
                     EXPECT_EQ(f.Caption(), "Detalhes Transportadora");
                     EXPECT_FALSE(f.B_Novo->Visible());
                     // Typed in lower case on purpose: the table below expects "SP", so the form
                     // has to raise the case on the way to the column.
                     SetText(f.DBEdit8, "sp");
                     Click(f.B_Grava);
                   }),
            ui::mrOk);
  // Values are compared as text, numbers included: a default of zero is expected as "0", while a
  // NULL column reads as an empty string.
  const std::vector<std::pair<const char*, std::string>> esperados = {
      {"SEQUENCIAL_TRANSPORTADORA", std::to_string(id)},
      {"RAZAO_SOCIAL", "TRANSPORTES ALFA"},
      {"ENDERECO", "RUA DA CONCEICAO"},
      {"NUMERO", "100"},
      {"CIDADE", "CAMPINAS"},
      {"CEP", "13010-000"},
      {"CGC", kCnpjValido},
      {"INSCRICAO_ESTADUAL", "123456"},
      {"TELEFONE", "(19)3232-4545"},
      {"FAX", "(19)3232-4546"},
      {"UF_PLACA", "SP"},
      {"CAPACIDADE_CARGA", "0"},
      {"GERA_CTRC", "0"},
      {"SUBCONTRATADO", "0"},
      {"MDFE_GERAR", "0"},
      {"ACEITA_OBS_SUBCONTRATO", "1"},
      {"FORMA_DESCONTO", "R"},
      {"TIPO_TRANSPORTADOR", "NS"},
      {"TIPO_EMITENTE", ""},  // "Nenhum" is stored as NULL
  };
  // The column name is streamed into the failure text, since one loop checks the whole table and
  // the line number alone would not tell which column differs.
  for (const auto& [coluna, valor] : esperados) EXPECT_EQ(Coluna(id, coluna), valor) << coluna;
  EXPECT_EQ(Relacoes(id, ctTransportadora), 1);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// In these masks L demands a letter, 0 a digit and A a letter or a digit. "LLL 0A00" therefore
// takes both "ABC 1234" and "ABC 1D23", while "LLL 000" takes "ABC 123".
TEST_F(Transportadora, ThePlateMaskFollowsTheEntitysCountry) {
  const int brasil = NovaEntidade(TEntidadeTeste());
  // The first entity keeps the builder's default document, so the second is given another one.
  const int paraguai = NovaEntidade(TEntidadeTeste().Documento(kCnpjValido2));
  Exec("UPDATE QUELM_VEN.ENTIDADE SET ID_PAIS = 2 WHERE ID_ENTIDADE = :I", {{"I", db::TFieldType::ftFloat, paraguai}});
  for (const auto& [id, mascara] : {std::pair{brasil, "LLL 0A00"}, std::pair{paraguai, "LLL 000"}}) {
    SCOPED_TRACE(mascara);
    Mostra(id, [&](TF_Entidade2_Transportadora& f) {
      EXPECT_EQ(f.QryTransportadora->FieldByName("PLACA_VEICULO")->EditMask, mascara);
      SaiSemGravar(f);
    });
    // The form of the first country is dropped before the next round opens its own, so the mask is
    // worked out afresh for each entity.
    form_.reset();
  }
}

// Company 7 is made current although it is not registered. The carrier form is reached through the
// role box, and the setup rows grant user 'quelm' the registration permission for this role, so
// that the missing company is what stops the opening.
TEST_F(Transportadora, WithoutACurrentCompanyTheFormDoesNotOpen) {
  Exec("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(7); END;");
  Exec("INSERT INTO QUELM_VEN.SETUP_ENTIDADE (ID_SETUP_ENTIDADE, USERNAME) VALUES (1, 'quelm')");
  Exec("INSERT INTO QUELM_VEN.ITEM_SETUP_ENTIDADE (ID_SETUP_ENTIDADE, ID_TIPO_ENTIDADE, PERMISSAO_CADASTRO, "
       "PERMISSAO_APROVACAO, PERMISSAO_FULL, ALTERA_CPF_CNPJ) VALUES (1, :T, 1, 0, 0, 1)",
       {{"T", db::TFieldType::ftFloat, IdTipo(ctTransportadora)}});
  const int id = NovaEntidade(TEntidadeTeste());
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    Click(f.rbTransportadora);
    // Answers are queued ahead of the click: the message box opens and closes inside Click, so
    // there is no later moment to reply to it.
    driver.Answer(ui::mrOk);
    Click(f.bbEditTipoEntidade);
    // The global pointer must be null again after a refused opening, as other code could take a
    // leftover value for an open form.
    EXPECT_EQ(F_Entidade2_Transportadora, nullptr);
    Click(f.B_Sair);
  });
  EXPECT_EQ(driver.Messages(),
            std::vector<std::string>{
                "A empresa atual não está cadastrada. Selecione uma empresa para abrir a transportadora."});
  // The refusal must also come before a carrier row is inserted for the entity.
  EXPECT_EQ(ContaDe("QUELM_VEN.TRANSPORTADORA", id), 0);
}

// "Gerar CTRC no Fechamento do Frete": refused without a method, or with a
// method whose commission species is not a debit that generates titles.
TEST_F(Transportadora, TheFreightBillNeedsADebitMethod) {
  // Both species generate titles, so the two differ in operation alone: 1 is a debit ('D') and 2 a
  // credit ('C'). Method 10 points to species 1 and is accepted; method 20 points to species 2 and
  // is refused.
  Exec("INSERT INTO QUELM_FIN.ESPECIE_COMISSAO (SEQUENCIAL_ESPECIE_COMISSAO, OPERACAO, GERAR_TITULO) "
       "VALUES (1, 'D', 1), (2, 'C', 1)");
  Exec("INSERT INTO QUELM_VEN.CALCULO_FRETE (ID_CALCULO_FRETE, DESCRICAO, SEQUENCIAL_ESPECIE_COMISSAO) "
       "VALUES (10, 'POR KG', 1), (20, 'POR VIAGEM', 2)");
  struct Caso {
    const char* metodo;
    const char* mensagem;  // empty: accepted
  };
  const std::vector<Caso> casos = {
      {"", "Defina um método de cálculo!"},
      {"20",
       "O método de cálculo tem que estar configurado para espécie de comissão de operação \"Débito\" e \"Gerar "
       "Título\"!"},
      {"10", ""},
  };
  // Messages gather in the driver, so it is cleared at the start of each round; otherwise the
  // comparison at the end would also see those of the earlier methods.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.metodo);
    driver.Clear();
    const int id = NovaEntidade(TEntidadeTeste().Documento(kCnpjValido2));
    Mostra(id, [&](TF_Entidade2_Transportadora& f) {
      SetText(f.DBEdit2, c.metodo);
      // The first character is tested: it is the terminating zero for an empty text, so an answer
      // is queued just where a refusal is expected.
      if (*c.mensagem) driver.Answer(ui::mrOk);
      Check(f.DBCheckBox1);
      // A refused check box has to fall back to unchecked, and the two controls that depend on it
      // stay disabled. For method 10 all three conditions turn round.
      EXPECT_EQ(f.DBCheckBox1->Checked(), !*c.mensagem);
      EXPECT_EQ(f.DBEdit3->Enabled(), !*c.mensagem);
      EXPECT_EQ(f.b_categoria->Enabled(), !*c.mensagem);
      SaiSemGravar(f);
    });
    std::vector<std::string> esperadas = {"Deseja gravar os dados?"};
    // The refusal appears while the box is being checked, before the question asked on leaving,
    // hence the insertion at the front.
    if (*c.mensagem) esperadas.insert(esperadas.begin(), c.mensagem);
    EXPECT_EQ(driver.Messages(), esperadas);
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The checks before a save: each refusal shows its message, keeps the form
// in edit and writes nothing.
TEST_F(Transportadora, SaveChecksRefuseAndWriteNothing) {
  // One situation for exit ('S') and one for entry ('E'). The PIS/COFINS case picks '50', the
  // entry one, which the save must reject.
  Exec("INSERT INTO QUELM_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, OPERACAO, DESCRICAO) "
       "VALUES ('01', 'S', 'TRIBUTAVEL'), ('50', 'E', 'CREDITO')");
  // Category 3 is marked for the electronic manifest, so that the MDF-e case has a category to
  // name and is left with the series as the missing piece.
  Exec("INSERT INTO QUELM_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, MANIFESTO_ELETRONICO) "
       "VALUES (3, 'VENDA', 1)");
  // Each case brings the form into one invalid state through prepara and lists the messages that
  // the save then shows, in order.
  struct Caso {
    const char* nome;
    std::function<void(TF_Entidade2_Transportadora&)> prepara;
    std::vector<std::string> mensagens;
  };
  // The cases build on each other: where an earlier check would stop the save first, the case
  // satisfies it. The second and third set the series to "1", for instance, so that the first
  // case's message does not hide theirs.
  const std::vector<Caso> casos = {
      {"CT-e series 0",
       [](TF_Entidade2_Transportadora& f) {
         SelectPage(f.tbsConhecimentoTransporte);
         Check(f.chkGerarConhecimentoTransporte);
         SetText(f.edtSerie, "0");
       },
       {"ATENÇÃO: É necessário informar o campo \"Série\" na aba Conhecimento de Transporte!"}},
      {"out-of-state series missing",
       [](TF_Entidade2_Transportadora& f) {
         SelectPage(f.tbsConhecimentoTransporte);
         Check(f.chkGerarConhecimentoTransporte);
         SetText(f.edtSerie, "1");
         Check(f.ckbUtilizaSerieForaDoEstado);
       },
       {"ATENÇÃO: É necessário informar o campo \"Série Fora do Estado\" na aba Conhecimento de Transporte!"}},
      {"entry PIS/COFINS situation",
       [](TF_Entidade2_Transportadora& f) {
         SelectPage(f.tbsConhecimentoTransporte);
         Check(f.chkGerarConhecimentoTransporte);
         SetText(f.edtSerie, "1");
         f.QryTransportadora->FieldByName("SITUACAO_TRIBUTARIA_PIS_COFINS")->SetAsString("50");
       },
       {"ATENÇÃO: Situação Tributária inválida! Selecione uma Situação Tributária de Saída!"}},
      {"MDF-e without a series row",
       [](TF_Entidade2_Transportadora& f) {
         SelectPage(f.tbsManifesto);
         Check(f.cbxGerarManifesto);
         SetText(f.edtCategoriaPedido, "3");
       },
       {"ATENÇÃO! É necessário informar o Número de Série na aba Manifesto de Documentos Fiscais!"}},
      {"subcontract without its type",
       [](TF_Entidade2_Transportadora& f) {
         SelectPage(f.TabSheet2);
         SelectPage(f.TabSheetSubContratacao);
         Check(f.cbxSubcontratado);
       },
       {"ATENÇÃO: É necessário informar o Tipo de Subcontratação."}},
      {"Carta Frete without its local company",
       [](TF_Entidade2_Transportadora& f) {
         SelectPage(f.TabSheet2);
         SelectPage(f.TabSheetSubContratacao);
         Check(f.cbxSubcontratado);
         Select(f.rdgTipoSubcontrato, 1);
       },
       {"ATENÇÃO! É necessário informar a \"Empresa Local\" na aba Frete Venda, por favor verifique."}},
      {"a manager who is no natural person",
       [&](TF_Entidade2_Transportadora& f) {
         // No control is touched in this case before the field is assigned, so the dataset is put
         // in edit explicitly.
         f.QryTransportadora->Edit();
         f.QryTransportadora->FieldByName("CODIGO_GERENTE")->SetAsInteger(9001);  // a legal person
       },
       {"ATENÇÃO! Gerente não localizado, por favor verifique!"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    driver.Clear();
    errors.clear();
    const int id = NovaEntidade(TEntidadeTeste().Documento(kCnpjValido2));
    Mostra(id, [&](TF_Entidade2_Transportadora& f) {
      c.prepara(f);
      // One answer is queued for each expected message, before the click that raises them.
      for (size_t i = 0; i < c.mensagens.size(); ++i) driver.Answer(ui::mrOk);
      Click(f.B_Grava);
      // A refused save must neither close the form with mrOk nor end the edit, so that the clerk
      // can correct the input and try again.
      EXPECT_NE(f.ModalResult(), ui::mrOk);
      EXPECT_TRUE(f.Editando());
      SaiSemGravar(f);
    });
    std::vector<std::string> esperadas = c.mensagens;
    // Leaving with the edit still pending raises this question after the refusals, so it closes
    // the list.
    esperadas.push_back("Deseja gravar os dados?");
    EXPECT_EQ(driver.Messages(), esperadas) << driver.Transcript();
    // The carrier was new, so a count of zero proves that the refused save did not insert it.
    EXPECT_EQ(ContaDe("QUELM_VEN.TRANSPORTADORA", id), 0);
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// Turning CT-e off clears the RNTRC only when MDF-e is off, and the other
// way round; issuer kind 2 forces carrier kind "NS" and locks it.
TEST_F(Transportadora, TheSwitchesShareTheRntrc) {
  Exec("INSERT INTO QUELM_VEN.TRANSPORTADORA_CTE (SEQUENCIAL_TRANSPORTADORA_CTE, SEQUENCIAL_TRANSPORTADORA, "
       "CODIGO_EMPRESA, SERIE_MDFE) VALUES (1, 9001, 1, '1')");
  const int id = NovaEntidade(TEntidadeTeste());
  // The two strings continue the column list and the value list of the insert, which is why both
  // begin with a comma. They pair up by position: RNTRC takes '1234567' and the last column,
  // TIPO_EMITENTE, takes 1.
  Linha(id, ", RNTRC, GERAR_CONHECIMENTO_TRANSPORTE, MDFE_GERAR, SERIE_TRANSPORTE, TIPO_EMITENTE",
        ", '1234567', 1, 1, '1', 1");
  // The kind starts as 'ETC' because "NS" is the default of a new row; starting from "NS", the
  // forced change further down could not be seen. The statement has no WHERE and so touches every
  // carrier row.
  Exec("UPDATE QUELM_VEN.TRANSPORTADORA SET TIPO_TRANSPORTADOR = 'ETC'");
  Mostra(id, [&](TF_Entidade2_Transportadora& f) {
    EXPECT_TRUE(f.chkGerarConhecimentoTransporte->Checked());
    EXPECT_TRUE(f.cbxGerarManifesto->Checked());
    SelectPage(f.tbsConhecimentoTransporte);
    // First switch off, the other still on: the RNTRC must survive, since the manifest goes on
    // using it.
    Check(f.chkGerarConhecimentoTransporte, false);
    EXPECT_EQ(f.QryTransportadora->FieldByName("RNTRC")->AsString(), "1234567");  // MDF-e still on
    SelectPage(f.tbsManifesto);
    // Now both switches are off, so the RNTRC is cleared, and the issuer kind falls from 1 to 0.
    Check(f.cbxGerarManifesto, false);
    EXPECT_TRUE(f.QryTransportadora->FieldByName("RNTRC")->IsNull());
    EXPECT_EQ(f.QryTransportadora->FieldByName("TIPO_EMITENTE")->AsInteger(), 0);
    // The manifest is switched on again because turning it off has just reset the issuer kind that
    // the next step sets.
    Check(f.cbxGerarManifesto);
    f.QryTransportadora->FieldByName("TIPO_EMITENTE")->SetAsInteger(2);
    // Setting the field does not go through the combo box, so its close-up handler is called by
    // hand; that call is what applies the rule for kind 2.
    f.cbxTipoEmitenteCloseUp(nullptr);
    EXPECT_EQ(f.QryTransportadora->FieldByName("TIPO_TRANSPORTADOR")->AsString(), "NS");
    EXPECT_FALSE(f.dbTpTrnsp->Enabled());
    SaiSemGravar(f);
  });
  EXPECT_EQ(Coluna(id, "RNTRC"), "1234567");  // nothing saved
}

// With CTE_VALIDA_CAD_SUBCONTRATADO = 1 a legal person may only have "Carta
// Frete", a natural person "Conta Corrente" or "CIOT Manual"; choosing "CF"
// fills an empty commitment with the configured one. The card group is shown
// only for "CIOT Automático"; "Conta Corrente" locks the payable.
TEST_F(Transportadora, TheSubcontractTypeFollowsThePersonKind) {
  // The configuration is written before the form opens, with the person check on and 3101 as the
  // commitment for "Carta Frete".
  Exec("UPDATE QUELM.CONFIG_QUELM SET CTE_VALIDA_CAD_SUBCONTRATADO = 1, CTE_CODIGO_EMPENHO_CF = 3101");
  // Commitment 3101 is given its group and an account of the same number, so that the form can
  // look it up and show its description.
  Exec("INSERT INTO QUELM_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, TIPO) VALUES (1, 'R')");
  Exec("INSERT INTO QUELM_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO, ATIVO, "
       "TIPO_EMPENHO_FINANCEIRO) VALUES (3101, 'FRETES A PAGAR', 1, 1, 1)");
  Exec("INSERT INTO QUELM_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA, CLASSIFICACAO) "
       "VALUES (600, '3101', 'FRETES A PAGAR', 1, '2.1')");
  const int juridica = NovaEntidade(TEntidadeTeste());
  Mostra(juridica, [&](TF_Entidade2_Transportadora& f) {
    SelectPage(f.TabSheet2);
    SelectPage(f.TabSheetSubContratacao);
    Check(f.cbxSubcontratado);
    // Checking the box is enough to preselect "CF" for a legal person; the radio group has not
    // been touched yet.
    EXPECT_EQ(f.QryTransportadora->FieldByName("TIPO_SUBCONTRATACAO")->AsString(), "CF");
    driver.Answer(ui::mrOk);
    // Item 1 is "Carta Frete". Item 2 is not allowed for a legal person, so the form shows its
    // message and puts the selection back to 1.
    Select(f.rdgTipoSubcontrato, 2);
    EXPECT_EQ(f.rdgTipoSubcontrato->ItemIndex(), 1);
    Select(f.rdgTipoSubcontrato, 1);
    // The commitment was empty, so choosing "Carta Frete" fills it with the configured 3101, and
    // the description follows from the lookup.
    EXPECT_EQ(f.QryTransportadora->FieldByName("CODIGO_EMPENHO_PAGAR")->AsString(), "3101");
    EXPECT_EQ(f.QryTransportadora->FieldByName("DESCRICAO_EMPENHO")->AsString(), "FRETES A PAGAR");
    EXPECT_FALSE(f.GroupBoxDadosCartao->Visible());
    SaiSemGravar(f);
  });
  EXPECT_EQ(driver.Messages(),
            (std::vector<std::string>{
                "Para Transportadora do tipo Juridica só é permitido selecionar o Tipo Subcontratação - Carta Frete.",
                "Deseja gravar os dados?"}));
  form_.reset();
  driver.Clear();

  // The person check is turned off for the second half: with it on, a natural person could not
  // choose item 3, "CIOT Automático", which is needed to see the card group.
  Exec("UPDATE QUELM.CONFIG_QUELM SET CTE_VALIDA_CAD_SUBCONTRATADO = 0");
  const int fisica = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Mostra(fisica, [&](TF_Entidade2_Transportadora& f) {
    SelectPage(f.TabSheet2);
    SelectPage(f.TabSheetSubContratacao);
    Check(f.cbxSubcontratado);
    Select(f.rdgTipoSubcontrato, 3);
    EXPECT_TRUE(f.GroupBoxDadosCartao->Visible());
    // Moving from item 3 to item 0, "Conta Corrente", must hide the card group again and at the
    // same time lock the payable's local company, both its edit and its search button.
    Select(f.rdgTipoSubcontrato, 0);
    EXPECT_FALSE(f.GroupBoxDadosCartao->Visible());
    EXPECT_TRUE(f.dbeEmpresaLocalPag->ReadOnly());
    EXPECT_FALSE(f.btnPesquisaEmpresaLocalPag->Enabled());
    SaiSemGravar(f);
  });
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Deseja gravar os dados?"});
}

// An inactive entity: everything read-only, only "Sair".
TEST_F(Transportadora, AnInactiveEntityIsReadOnly) {
  const int id = NovaEntidade(TEntidadeTeste().Ativa(0));
  // The carrier row already exists, so the form opens on stored data instead of starting a new
  // row.
  Linha(id);
  Mostra(id, [&](TF_Entidade2_Transportadora& f) {
    EXPECT_TRUE(f.DBEdit11->ReadOnly());
    EXPECT_FALSE(f.cbxSubcontratado->Enabled());
    EXPECT_FALSE(f.B_Grava->Enabled());
    EXPECT_TRUE(f.B_Sair->Enabled());
    Click(f.B_Sair);
  });
}

// "Consultar" on the card tab stores the status alone: the plate typed in
// the form stays unsaved.
TEST_F(Transportadora, TheCardQueryKeepsTheOtherInputUnsaved) {
  net::testing::TWSTransacionalStandIn service;
  ::setenv("QUELM_CONFIG", "/nonexistent/quelm.conf", 1);
  ::setenv("QUELM_PAMCARD_SERVICE", service.BaseUrl().c_str(), 1);
  ::setenv("QUELM_PAMCARD_NAMESPACE", service.Namespace().c_str(), 1);
  // The text in "s" is the part followed here: "ATIVO" must come back at the start of the caption
  // and of the stored STATUS.
  service.SetReply("FindCard", {{"c", "0"}, {"m", "OK"}, {"3", ""}, {"4", ""}, {"5", ""}, {"6", ""}, {"s", "ATIVO"}});
  Exec("INSERT INTO QUELM_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME) VALUES (1, 'PAMCARD')");
  Exec("INSERT INTO QUELM_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO) "
       "VALUES (2, 1, 'FINDCARD')");
  const int id = NovaEntidade(TEntidadeTeste());
  // The plate is stored without the mask's space, so the stored value and one written through the
  // form can be told apart.
  Linha(id, ", NUMERO_CARTAO, SUBCONTRATADO, TIPO_SUBCONTRATACAO, PLACA_VEICULO", ", '4111', 1, 'CA', 'ABC1234'");
  Mostra(id, [&](TF_Entidade2_Transportadora& f) {
    EXPECT_EQ(f.CNPJ_Empresa(), "12.345.678/0001-95");
    // The new plate is typed before the query, so that an unsaved edit is pending at the moment
    // the status is stored.
    SetText(f.DBEdit11, "XYZ9A87");
    SelectPage(f.TabSheet2);
    SelectPage(f.TabSheetSubContratacao);
    driver.Answer(ui::mrOk);
    EXPECT_TRUE(Click(f.SpeedButton2));
    // The comparison covers the beginning alone, because what follows "ATIVO - " is not fixed by
    // the test.
    EXPECT_TRUE(rtl::AnsiStartsText("ATIVO - ", f.DBText4->Caption()));
    // The pending plate must outlast the query in the dataset, here with the space added by the
    // mask.
    EXPECT_EQ(f.QryTransportadora->FieldByName("PLACA_VEICULO")->AsString(), "XYZ 9A87");
    SaiSemGravar(f);
  });
  // The form was left without saving, yet the status is in the table, while the plate there is
  // still the one inserted above.
  EXPECT_TRUE(rtl::AnsiStartsText("ATIVO - ", Coluna(id, "STATUS")));
  EXPECT_EQ(Coluna(id, "PLACA_VEICULO"), "ABC1234");
  ::unsetenv("QUELM_PAMCARD_SERVICE");
  ::unsetenv("QUELM_PAMCARD_NAMESPACE");
  ::unsetenv("QUELM_CONFIG");
}

// As a user reaches it: the role box's "&Detalhe" opens the form; its save
// registers the role, and the detail form commits.
TEST_F(Transportadora, TheRoleBoxOpensTheCarrierForm) {
  Exec("INSERT INTO QUELM_VEN.SETUP_ENTIDADE (ID_SETUP_ENTIDADE, USERNAME) VALUES (1, 'quelm')");
  Exec("INSERT INTO QUELM_VEN.ITEM_SETUP_ENTIDADE (ID_SETUP_ENTIDADE, ID_TIPO_ENTIDADE, PERMISSAO_CADASTRO, "
       "PERMISSAO_APROVACAO, PERMISSAO_FULL, ALTERA_CPF_CNPJ) VALUES (1, :T, 1, 0, 0, 1)",
       {{"T", db::TFieldType::ftFloat, IdTipo(ctTransportadora)}});
  const int id = NovaEntidade(TEntidadeTeste());
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    Click(f.rbTransportadora);
    // The script for the carrier form is registered before the click on "&Detalhe", as that click
    // does not return until the modal form is closed. While it is open, the global pointer must
    // refer to this very form.
    driver.OnModal<TF_Entidade2_Transportadora>([&](TF_Entidade2_Transportadora& t) {
      EXPECT_EQ(F_Entidade2_Transportadora, &t);
      SetText(t.DBEdit11, "ABC1D23");
      Click(t.B_Grava);
    });
    // The counter is read just before the click, so the difference covers the carrier's save and
    // the registration of the role together: exactly one commit, not one for each form.
    const int antes = sessao_.Commits;
    Click(f.bbEditTipoEntidade);
    EXPECT_EQ(sessao_.Commits, antes + 1);
    EXPECT_TRUE(f.cbTransportadora->Checked());
    Click(f.B_Sair);
  });
  EXPECT_EQ(F_Entidade2_Transportadora, nullptr);
  EXPECT_EQ(Coluna(id, "PLACA_VEICULO"), "ABC 1D23");  // as the mask writes it
  EXPECT_EQ(Relacoes(id, ctTransportadora), 1);
  EXPECT_EQ(errors, std::vector<std::string>{});
  // An empty list shows that an ordinary save runs through without asking or warning about
  // anything.
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{}) << driver.Transcript();
}

// The bank and the operation nature (CFOP) pick lists find a name stored
// with its accents apart from their letters, or stored composed, by it as
// the clerk types it: composed or apart, in upper or lower case.
TEST_F(Transportadora, TheBankAndNatureListsFindANameWhateverFormItsAccentsTake) {
  // The pick buttons use this global search form, so it has to exist before the first of them is
  // clicked. It is freed and set back to null at the end of the test.
  F_PesquisaGlobal = ui::Create<TF_PesquisaGlobal>(ui::Application);
  const auto texto = [](const char* v) { return db::BindValue{"N", db::TFieldType::ftString, v}; };
  Exec("INSERT INTO QUELM_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'BANCO DO BRASIL')");
  // U+0302 is a circumflex that combines with the letter before it, so this "Ô" is two code
  // points, three bytes in UTF-8, where the composed letter is one code point of two bytes. A
  // plain comparison would find them different. U+0327 and U+0303 below are the cedilla and the
  // tilde.
  Exec("INSERT INTO QUELM_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (3, :N)", {texto("BANCO DA AMAZO\u0302NIA")});
  Exec("INSERT INTO QUELM_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME) VALUES ('1101', :N)",
       {texto("compra para industrializac\u0327a\u0303o")});
  Exec("INSERT INTO QUELM_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME) VALUES ('5101', :N)",
       {texto("VENDA DE PRODUÇÃO DO ESTABELECIMENTO")});
  struct Caso {
    bool banco;  // else the nature within the state
    const char* digitado;
    const char* codigo;
  };
  // The cases cross the stored form with the typed form and the letter case, so a search that
  // folds just one side, or case alone, fails at least one of them.
  const Caso casos[] = {
      {true, "amazônia", "3"},              // stored apart, typed composed in lower case
      {true, "AMAZO\u0302NIA", "3"},        // typed apart
      {false, "INDUSTRIALIZAÇÃO", "1101"},  // stored apart in lower case, typed in upper case
      {false, "industrializac\u0327a\u0303o", "1101"},
      {false, "produção", "5101"},  // stored composed
      {false, "PRODUC\u0327A\u0303O", "5101"},
  };
  const int id = NovaEntidade(TEntidadeTeste());
  Linha(id);
  Mostra(id, [&](TF_Entidade2_Transportadora& f) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.digitado);
      // Declared inside the loop so that each search starts with an empty list; the script below
      // fills it by reference while the pick button's click is running.
      std::vector<std::string> achados;
      driver.OnModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
        SetText(p.Word_Search, c.digitado);
        Click(p.B_Pesquisa);
        // The whole result is collected, not just its first row: comparing it with a single code
        // also proves that the search found nothing else.
        for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
          achados.push_back(p.Query->FieldByName("Código")->AsString());
        // The loop leaves the query at its end, so it goes back to the first row before the double
        // click picks that row.
        p.Query->First();
        ui::user::DblClickCell(p.DBGrid1, 0, 0);
      });
      if (c.banco) {  // the card of a subcontract paid by card
        SelectPage(f.TabSheet2);
        SelectPage(f.TabSheetSubContratacao);
        Check(f.cbxSubcontratado);
        Select(f.rdgTipoSubcontrato, 3);
      } else {
        SelectPage(f.TabSheet1);
      }
      EXPECT_TRUE(Click(c.banco ? f.btnPesquisaBanco : f.b_natureza_de));
      EXPECT_EQ(achados, std::vector<std::string>{c.codigo});
      // The picked code must also reach the carrier's own field, not merely appear in the list.
      EXPECT_EQ(f.QryTransportadora->FieldByName(c.banco ? "CODIGO_BANCO" : "NATUREZA_OPERACAO_DE")->AsString(),
                c.codigo);
    }
    SaiSemGravar(f);
  });
  rtl::FreeAndNil(F_PesquisaGlobal);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The insurance list asks for the user's insurance right first; the
// apportionment of a company may not pass 100 %.
TEST_F(Transportadora, TheInsuranceNeedsTheRightAndTheApportionmentItsLimit) {
  const int id = NovaEntidade(TEntidadeTeste());
  // Series and tax situation are filled in, so the row starts as a carrier with a complete CT-e
  // setup.
  Linha(id, ", GERAR_CONHECIMENTO_TRANSPORTE, SERIE_TRANSPORTE, SITUACAO_TRIBUTARIA_PIS_COFINS", ", 1, '1', '01'");
  Exec("INSERT INTO QUELM_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, OPERACAO, DESCRICAO) "
       "VALUES ('01', 'S', 'TRIBUTAVEL')");
  Mostra(id, [&](TF_Entidade2_Transportadora& f) {
    SelectPage(f.tbsConhecimentoTransporte);
    // The page is looked up by its component name. The cast yields null if no component has that
    // name or if it is not a tab sheet.
    SelectPage(dynamic_cast<ui::TTabSheet*>(f.FindComponent("tbsSeguro")));
    // The button is enabled even for a user without the right: the right is asked for on the
    // click, which then shows the message and adds no row.
    EXPECT_TRUE(f.btnIncluirSeguro->Enabled());
    driver.Answer(ui::mrOk);
    Click(f.btnIncluirSeguro);
    EXPECT_EQ(f.qryTransportadora_Seguro->RecordCount(), 0);
    SelectPage(f.TabSheet1);
    Click(f.b_adiciona_rateio);
    // A new apportionment row starts with the whole freight, 100 %, on the first share.
    EXPECT_EQ(f.Q_Rateio_Frete_Compra->FieldByName("PERCENTUAL1")->AsInteger(), 100);
    f.Q_Rateio_Frete_Compra->FieldByName("CODIGO_EMPRESA")->SetAsInteger(1);
    f.Q_Rateio_Frete_Compra->FieldByName("PERCENTUAL1")->SetAsInteger(60);
    // 60 + 41 = 101, one over the limit, so Post shows the message and aborts. The row stays in
    // edit, and with 40 the sum is exactly 100, which is accepted.
    f.Q_Rateio_Frete_Compra->FieldByName("PERCENTUAL2")->SetAsInteger(41);
    driver.Answer(ui::mrOk);
    EXPECT_THROW(f.Q_Rateio_Frete_Compra->Post(), rtl::EAbort);
    f.Q_Rateio_Frete_Compra->FieldByName("PERCENTUAL2")->SetAsInteger(40);
    f.Q_Rateio_Frete_Compra->Post();
    SaiSemGravar(f);
  });
  // The messages are checked by position because the question asked on leaving may follow them;
  // at() throws if there are fewer than expected.
  EXPECT_EQ(driver.Messages().at(0), "Atenção! Usuário sem permissão para editar dados do seguro!");
  EXPECT_EQ(driver.Messages().at(1), "Atenção! O percentual não pode ultrapassar 100%");
  // The apportionment row is in the table although the form was left without saving: its own Post
  // wrote it.
  db::ResultSet rs = Exec("SELECT PERCENTUAL1, PERCENTUAL2 FROM QUELM_VEN.RATEIO_VALOR_FRETE_COMPRA");
  // ASSERT, not EXPECT: the next line indexes the first row without a bounds check, so the test
  // must stop here if there is none.
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rtl::VarToStr(rs.rows[0][1]), "40");
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM QUELM_VEN.TRANSPORTADORA_SEGURO").rows.at(0).at(0).AsInteger(), 0);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
