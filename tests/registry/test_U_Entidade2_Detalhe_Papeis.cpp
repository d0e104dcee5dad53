// The role box of the entity detail form: which roles may be picked and
// removed, "&Detalhe" through the role-form openers, "&Excluir" inside the
// form's transaction, and the same-address client list.
#include <gtest/gtest.h>

#include "registry/client/U_Entidade2_Cliente_EnderecoR.h"
#include "tests/registry/detalhe_fixture.h"
#include "tests/registry/papel_teste.h"

namespace {

using ui::user::Click;
using ui::user::SetText;

class CaixaPapeis : public DetalheTest {
 protected:
  void TearDown() override {
    for (TCodigoTipoEntidade c : {ctCliente, ctFornecedor, ctPecuarista, ctFuncionario})
      RegistraFormularioPapel(c, nullptr);
    DetalheTest::TearDown();
  }
  // The session user's setup: the roles of these codes with PERMISSAO_CADASTRO 1.
  void Direitos(const std::vector<int>& codigos) {
    Exec("INSERT INTO QUELM_VEN.SETUP_ENTIDADE (ID_SETUP_ENTIDADE, USERNAME) VALUES (1, 'quelm')");
    for (int c : codigos)
      Exec("INSERT INTO QUELM_VEN.ITEM_SETUP_ENTIDADE (ID_SETUP_ENTIDADE, ID_TIPO_ENTIDADE, PERMISSAO_CADASTRO, "
           "PERMISSAO_APROVACAO, PERMISSAO_FULL, ALTERA_CPF_CNPJ) VALUES (1, :T, 1, 0, 0, 1)",
           {{"T", db::TFieldType::ftFloat, IdTipo(c)}});
  }
  void Relacao(int id, int codigo) {
    Exec("INSERT INTO QUELM_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, ID_TIPO_ENTIDADE) "
         "VALUES (NEXTVAL('QUELM_VEN.SQ_RELACIONAMENTO_ENTIDADE'), :ID, :T)",
         {{"ID", db::TFieldType::ftFloat, id}, {"T", db::TFieldType::ftFloat, IdTipo(codigo)}});
  }
  void Fornecedor(int id) {
    Exec("INSERT INTO QUELM_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (:ID, :ID, 'X')",
         {{"ID", db::TFieldType::ftFloat, id}});
    Relacao(id, ctFornecedor);
  }
  int ContaRelacoes(int id) {
    return static_cast<int>(Exec("SELECT COUNT(*) FROM QUELM_VEN.RELACIONAMENTO_ENTIDADE WHERE ID_ENTIDADE = :ID",
                                 {{"ID", db::TFieldType::ftFloat, id}})
                                .rows.at(0).at(0).AsInteger());
  }
};

struct CasoCaixa {
  int ativa;
  bool possui;   // the entity is a supplier
  bool direito;  // the user may maintain suppliers
  bool radio;    // "Fornecedor" may be picked
  bool exclui;   // "&Excluir" once it is picked
};

class CaixaPapeisTabela : public CaixaPapeis, public ::testing::WithParamInterface<CasoCaixa> {};

TEST_P(CaixaPapeisTabela, TheSupplierRadioAndTheRemovalFollowActiveStateHoldingAndRight) {
  const CasoCaixa caso = GetParam();
  Configura();
  Direitos(caso.direito ? std::vector<int>{ctFornecedor, ctCliente} : std::vector<int>{ctCliente});
  const int id = NovaEntidade(TEntidadeTeste().Ativa(caso.ativa));
  if (caso.possui) Fornecedor(id);
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    EXPECT_EQ(f.cbFornecedor->Checked(), caso.possui);
    EXPECT_FALSE(f.cbFornecedor->Enabled());
    EXPECT_EQ(f.rbFornecedor->Enabled(), caso.radio);
    // The client radio: the right, and for an inactive entity the role too.
    EXPECT_EQ(f.rbCliente->Enabled(), caso.ativa == 1);
    EXPECT_FALSE(f.bbEditTipoEntidade->Enabled());
    EXPECT_FALSE(f.bbDelTipoEntidade->Enabled());
    if (caso.radio) {
      Click(f.rbFornecedor);
      EXPECT_TRUE(f.rbFornecedor->Checked());
      EXPECT_TRUE(f.bbEditTipoEntidade->Enabled());
      EXPECT_EQ(f.bbEditTipoEntidade->Caption(), "&Detalhe");
    }
    EXPECT_EQ(f.bbDelTipoEntidade->Enabled(), caso.exclui);
    Click(f.B_Sair);
  });
  EXPECT_EQ(errors, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(AtivaPossuiDireito, CaixaPapeisTabela,
                         ::testing::Values(CasoCaixa{1, true, true, true, true}, CasoCaixa{1, true, false, false, false},
                                           CasoCaixa{1, false, true, true, false},
                                           CasoCaixa{1, false, false, false, false},
                                           CasoCaixa{0, true, true, true, false}, CasoCaixa{0, true, false, false, false},
                                           CasoCaixa{0, false, true, false, false},
                                           CasoCaixa{0, false, false, false, false}),
                         [](const ::testing::TestParamInfo<CasoCaixa>& i) {
                           return std::string(i.param.ativa ? "Ativa" : "Inativa") +
                                  (i.param.possui ? "Fornecedor" : "SemFornecedor") +
                                  (i.param.direito ? "ComDireito" : "SemDireito");
                         });

// A client that came from elsewhere, and an employee whose rows are all
// dismissed, are kept: "&Excluir" stays disabled for them.
TEST_F(CaixaPapeis, AClientNotOfOriginCAndAnAllDismissedEmployeeCannotBeRemoved) {
  struct Caso {
    const char* nome;
    std::string linhas;  // the role rows of entity :ID
    bool cliente;        // the client radio (else the employee radio)
    bool exclui;
  };
  const std::vector<Caso> casos = {
      {"client of origin C", "INSERT INTO QUELM_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, ORIGEM, SEQUENCIAL_SITUACAO_CLIENTE, TIPO_TROCA, ID_ESPECIE_COBRANCA) VALUES (:C, :ID, 'C', 1, 'ND', 1)", true, true},
      {"client of origin X", "INSERT INTO QUELM_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, ORIGEM, SEQUENCIAL_SITUACAO_CLIENTE, TIPO_TROCA, ID_ESPECIE_COBRANCA) VALUES (:C, :ID, 'X', 1, 'ND', 1)", true, false},
      {"employee with one active row",
       "INSERT INTO QUELM_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, TIPO, DATA_DEMISSAO) VALUES "
       "(:C, :ID, 'PR', TO_DATE('01/01/2020', 'DD/MM/YYYY')), (:C + 1, :ID, 'PR', NULL)",
       false, true},
      {"employee with every row dismissed",
       "INSERT INTO QUELM_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, TIPO, DATA_DEMISSAO) VALUES "
       "(:C, :ID, 'PR', TO_DATE('01/01/2020', 'DD/MM/YYYY')), (:C + 1, :ID, 'PR', TO_DATE('01/01/2021', 'DD/MM/YYYY'))",
       false, false},
  };
  Configura();
  Direitos({ctCliente, ctFuncionario});
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const int id = NovaEntidade(TEntidadeTeste().Documento(kCnpjValido2));
    Exec(caso.linhas, {{"ID", db::TFieldType::ftFloat, id}, {"C", db::TFieldType::ftFloat, id * 10}});
    Abre(id);
    Mostra([&](TF_Entidade2_Detalhe& f) {
      Click(caso.cliente ? f.rbCliente : f.rbFuncionario);
      EXPECT_EQ(f.bbDelTipoEntidade->Enabled(), caso.exclui);
      Click(f.B_Sair);
    });
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// "&Detalhe": the typed change is saved, the role form opens on it, the
// entity is read again with its new role, and the work is committed.
TEST_F(CaixaPapeis, DetailSavesOpensTheRoleFormReloadsAndCommits) {
  Configura();
  Direitos({ctFornecedor});
  const int id = NovaEntidade(TEntidadeTeste());
  int chamadas = 0;
  RegistraFormularioPapel(ctFornecedor, [&](TF_Entidade2_Detalhe& detalhe) {
    ++chamadas;
    EXPECT_EQ(&detalhe, F_Entidade2_Detalhe);
    // The entity was saved before the role form opened.
    EXPECT_EQ(Coluna(id, "NOME").AsString(), "NOME NOVO LTDA");
    std::unique_ptr<TF_Papel_Teste> papel(ui::Create<TF_Papel_Teste>(ui::Application));
    driver.OnModal<TF_Papel_Teste>([](TF_Papel_Teste& p) { Click(p.B_Grava); });
    papel->ShowModal();
    EXPECT_EQ(papel->Entidade.Nome, "NOME NOVO LTDA");
  });
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    SetText(f.dbeRazaoSocial, "NOME NOVO LTDA");
    Click(f.rbFornecedor);
    const int antes = sessao_.Commits;
    Click(f.bbEditTipoEntidade);
    EXPECT_EQ(sessao_.Commits, antes + 1);
    EXPECT_TRUE(f.cbFornecedor->Checked());  // read again
    EXPECT_EQ(f.qryEntidade->State(), db::dsBrowse);
    EXPECT_TRUE(f.bbDelTipoEntidade->Enabled());
    EXPECT_TRUE(database_.InTransaction());  // the form goes on in a new one
    Click(f.B_Sair);
  });
  EXPECT_EQ(chamadas, 1);
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(Mensagens(), std::vector<std::string>{}) << driver.Transcript();
  EXPECT_EQ(Conta("QUELM_MAT.FORNECEDOR"), 1);
  EXPECT_EQ(ContaRelacoes(id), 1);
}

// A role whose form is not in this build: the entity is saved and the user
// told; nothing else opens.
TEST_F(CaixaPapeis, ARoleWithoutAFormSavesTheEntityAndSaysSo) {
  Configura();
  Direitos({ctPecuarista});
  const int id = NovaEntidade(TEntidadeTeste());
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    SetText(f.dbeRazaoSocial, "NOME NOVO LTDA");
    Click(f.rbPecuarista);
    Click(f.bbEditTipoEntidade);
    Click(f.B_Sair);
  });
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{MensagemPapelSemFormulario("Pecuarista")})
      << driver.Transcript();
  EXPECT_EQ(Coluna(id, "NOME").AsString(), "NOME NOVO LTDA");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A legal person of a Brazilian company needs its state registration before
// a client, supplier or carrier form opens.
TEST_F(CaixaPapeis, ALegalPersonWithoutStateRegistrationOpensNoRoleForm) {
  Configura();
  Direitos({ctFornecedor, ctCliente, ctTransportadora});
  int chamadas = 0;
  for (TCodigoTipoEntidade c : {ctFornecedor, ctCliente, ctTransportadora})
    RegistraFormularioPapel(c, [&](TF_Entidade2_Detalhe&) { ++chamadas; });
  const int id = NovaEntidade(TEntidadeTeste());
  Exec("UPDATE QUELM_VEN.ENTIDADE SET RG_INSCRICAO = NULL");
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    for (ui::TRadioButton* rb : {f.rbFornecedor, f.rbCliente, f.rbTransportadora}) {
      Click(rb);
      Click(f.bbEditTipoEntidade);
    }
    Click(f.B_Sair);
  });
  EXPECT_EQ(chamadas, 0);
  EXPECT_EQ(driver.Messages(), std::vector<std::string>(3, "Inscrição Estadual não informado!")) << driver.Transcript();
  for (const ui::TShownDialog& d : driver.Shown())
    if (d.Kind == ui::TDialogKind::Message) {
      EXPECT_EQ(d.Caption, "Atenção");
    }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// With VALIDAR_ENDERECO_CLIENTE 1 the clients at the same address are shown
// before the client form: "Cancelar" stops and unchecks the client radio,
// "Confirmar" and the close box go on.
TEST_F(CaixaPapeis, TheSameAddressListLetsTheUserStopBeforeTheClientForm) {
  struct Caso {
    const char* nome;
    std::function<void(TF_Entidade2_Cliente_EnderecoR&)> resposta;
    bool abre;
  };
  const std::vector<Caso> casos = {
      {"Cancelar", [](TF_Entidade2_Cliente_EnderecoR& l) { Click(l.b_cancelar); }, false},
      {"Confirmar", [](TF_Entidade2_Cliente_EnderecoR& l) { Click(l.B_Confirma); }, true},
      {"close box", [](TF_Entidade2_Cliente_EnderecoR& l) { ui::user::Close(&l); }, true},
  };
  Configura({{"VALIDAR_ENDERECO_CLIENTE", 1}});
  Direitos({ctCliente});
  // Another entity's client row at the same address.
  const int outro = NovaEntidade(TEntidadeTeste().Documento(kCnpjValido2));
  Exec("INSERT INTO QUELM_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, CGC, CEP, ENDERECO, NUMERO, "
       "SEQUENCIAL_SITUACAO_CLIENTE, TIPO_TROCA, ID_ESPECIE_COBRANCA) VALUES (77, :ID, 'VIZINHO LTDA', "
       "'11.444.777/0001-61', '13010-000', 'RUA DA CONCEICAO', '100', 1, 'ND', 1)",
       {{"ID", db::TFieldType::ftFloat, outro}});
  const int id = NovaEntidade(TEntidadeTeste());
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    driver.Clear();
    int chamadas = 0;
    RegistraFormularioPapel(ctCliente, [&](TF_Entidade2_Detalhe&) { ++chamadas; });
    Abre(id);
    Mostra([&](TF_Entidade2_Detalhe& f) {
      Click(f.rbCliente);
      driver.OnModal<TF_Entidade2_Cliente_EnderecoR>([&](TF_Entidade2_Cliente_EnderecoR& l) {
        EXPECT_EQ(l.Caption(), "Entidade - Clientes com mesmo endereço");
        EXPECT_EQ(l.DBGrid1->DataSource()->DataSet()->FieldByName("RAZAO_SOCIAL")->AsString(), "VIZINHO LTDA");
        caso.resposta(l);
      });
      Click(f.bbEditTipoEntidade);
      EXPECT_EQ(f.rbCliente->Checked(), caso.abre);
      EXPECT_EQ(f.cadastraEnderecoCliente, caso.abre);
      Click(f.B_Sair);
    });
    EXPECT_EQ(chamadas, caso.abre ? 1 : 0);
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// "&Excluir" Yes on a supplier: the supplier row and its relation go at once
// in the form's transaction, and stay gone after the close's commit; a
// refused commit brings both back.
TEST_F(CaixaPapeis, RemovingASupplierWaitsForTheCommitAndARefusedCommitRestoresIt) {
  Configura();
  Direitos({ctFornecedor});
  for (const bool recusa : {false, true}) {
    SCOPED_TRACE(recusa ? "refused commit" : "commit");
    const int id = NovaEntidade(TEntidadeTeste().Documento(recusa ? kCnpjValido2 : kCnpjValido));
    Fornecedor(id);
    Abre(id);
    Mostra([&](TF_Entidade2_Detalhe& f) {
      Click(f.rbFornecedor);
      driver.Answer(ui::mrYes);  // "Deseja excluir os dados de fornecedor?"
      Click(f.bbDelTipoEntidade);
      EXPECT_FALSE(f.cbFornecedor->Checked());
      EXPECT_FALSE(f.bbDelTipoEntidade->Enabled());
      EXPECT_TRUE(database_.InTransaction());  // not committed yet
      if (recusa) sessao_.Arma(TPontoFalha::Commit);
      Click(f.B_Sair);
      if (recusa) {
        // The form stays open on the entity as it was loaded.
        EXPECT_TRUE(f.Visible());
        sessao_.Desarma(TPontoFalha::Commit);
        f.PreparaDetalhe(id, false);
        EXPECT_TRUE(f.cbFornecedor->Checked());
        Click(f.B_Sair);
      }
    });
    const db::ResultSet fornecedor =
        Exec("SELECT COUNT(*) FROM QUELM_MAT.FORNECEDOR WHERE ID_ENTIDADE = :ID", {{"ID", db::TFieldType::ftFloat, id}});
    EXPECT_EQ(fornecedor.rows.at(0).at(0).AsInteger(), recusa ? 1 : 0);
    EXPECT_EQ(ContaRelacoes(id), recusa ? 1 : 0);
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The rancher's removal: the relation goes and REGIME_ESPECIAL is 0; an
// advisor held only through its relation loses just that.
TEST_F(CaixaPapeis, RemovingTheRancherClearsTheSpecialRegimeAndAnAdvisorByRelationOnlyLosesIt) {
  Configura();
  Direitos({ctPecuarista, ctAssessor});
  const int id = NovaEntidade(TEntidadeTeste());
  Exec("UPDATE QUELM_VEN.ENTIDADE SET REGIME_ESPECIAL = 1");
  Relacao(id, ctPecuarista);
  Relacao(id, ctAssessor);
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    EXPECT_TRUE(f.cbPecuarista->Checked());
    EXPECT_TRUE(f.cbAssessorPecuario->Checked());
    Click(f.rbPecuarista);
    driver.Answer(ui::mrYes);
    Click(f.bbDelTipoEntidade);
    EXPECT_FALSE(f.pnlRegimeEspecial->Visible());
    EXPECT_EQ(f.qryEntidade->FieldByName("REGIME_ESPECIAL")->AsInteger(), 0);
    Click(f.rbAssessorPecuario);
    driver.Answer(ui::mrNo);  // kept
    Click(f.bbDelTipoEntidade);
    EXPECT_TRUE(f.cbAssessorPecuario->Checked());
    driver.Answer(ui::mrYes);
    Click(f.bbDelTipoEntidade);
    EXPECT_FALSE(f.cbAssessorPecuario->Checked());
    Click(f.B_Sair);
  });
  EXPECT_EQ(driver.Messages(),
            (std::vector<std::string>{"Deseja excluir os dados de pecuarista?",
                                      "Deseja excluir os dados de assessor pecuário?",
                                      "Deseja excluir os dados de assessor pecuário?"}));
  EXPECT_EQ(Coluna(id, "REGIME_ESPECIAL").AsInteger(), 0);
  EXPECT_EQ(ContaRelacoes(id), 0);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace

#include "tests/host/dados_demo.h"
#include "tests/support/sessao_falhas.h"

namespace {

// The demo data through the fault-injecting session.
class CaixaPapeisDemo : public DetalheTest {
 protected:
  CaixaPapeisDemo() { database_.SetHandle(&falhas_); }
  ~CaixaPapeisDemo() override { database_.SetHandle(nullptr); }
  void SetUp() override {
    DetalheTest::SetUp();
    Exec("DELETE FROM QUELM_FIN.CEP");
    Exec("DELETE FROM QUELM_FIN.CIDADE");
    Exec("DELETE FROM QUELM_FIS.PAIS");
    dados_demo::Carrega(*session_);
  }
  int Linhas(const std::string& sql) { return static_cast<int>(Exec(sql).rows.at(0).at(0).AsInteger()); }
  SessaoFalhas falhas_{*session_};
};

// "&Excluir" Yes on the demo supplier 1002 removes its supplier row and
// relation together; a statement, savepoint, rollback or commit that fails
// leaves both, never one of them.
TEST_F(CaixaPapeisDemo, RemovingSupplier1002IsWholeAtEveryPointOfFailure) {
  auto fornecedor = [&] { return Linhas("SELECT COUNT(*) FROM QUELM_MAT.FORNECEDOR WHERE ID_ENTIDADE = 1002"); };
  auto relacao = [&] {
    return Linhas("SELECT COUNT(*) FROM QUELM_VEN.RELACIONAMENTO_ENTIDADE WHERE ID_ENTIDADE = 1002");
  };
  auto remove = [&] {
    driver.Clear();
    Abre(1002);
    Mostra([&](TF_Entidade2_Detalhe& f) {
      EXPECT_TRUE(f.cbFornecedor->Checked());
      Click(f.rbFornecedor);
      driver.Answer(ui::mrYes);
      Click(f.bbDelTipoEntidade);
      Click(f.B_Sair);
      if (!f.ModalDone()) Click(f.B_Sair);  // the refused commit kept it open
    });
  };
  EmCadaPontoDeFalha(
      falhas_, PontosDeFalha("DELETE /*PRG#4370*/ FROM QUELM_VEN.RELACIONAMENTO_ENTIDADE"), remove, [&] {
        EXPECT_FALSE(database_.InTransaction());
        EXPECT_EQ(fornecedor(), 1) << driver.Transcript();
        EXPECT_EQ(relacao(), 1);
      });
  errors.clear();
  remove();
  EXPECT_EQ(fornecedor(), 0) << driver.Transcript();
  EXPECT_EQ(relacao(), 0);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
