// Client pre-registrations: the list of pending rows, the search with a
// bound value, the confirmation through the package and the cancellation
// with its reason.
#include <gtest/gtest.h>

#include "platform/ui/cxgrid.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_ConsultaPreCadastroEntidade.h"
#include "registry/U_Entidade2.h"
#include "tests/registry/detalhe_fixture.h"

namespace {

using ui::user::Click;
using ui::user::SetText;

class PreCadastro : public DetalheTest {
 protected:
  void SetUp() override {
    DetalheTest::SetUp();
    Configura();
    Exec("INSERT INTO QUELM_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, TIPO, PERMITE_EFETIVAR_PRE_CAD_ENTID) "
         "VALUES (900, 'QUELM', 'US', :P)",
         {{"P", db::TFieldType::ftFloat, direito_}});
    Pre(4001, "J", kCnpjValido, "O'BRIEN CARNES LTDA", "QUELM");
    Pre(4002, "F", kCpfValido, "JOSE DA SILVA", "OUTRO");
    Pre(4003, "J", kCnpjValido2, "FRIGORIFICO PAULISTA LTDA", "QUELM");
  }
  void Pre(int id, const char* tipo, const char* documento, const char* nome, const char* usuario) {
    Exec("INSERT INTO QUELM_VEN.ENTIDADE_PRE_CADASTRO (ID_ENTIDADE_PRE_CADASTRO, SITUACAO, TIPO_ENTIDADE, CPF_CNPJ, "
         "RG_INSCRICAO, RAZAO_SOCIAL, CEP, ENDERECO, ENDERECO_NUMERO, ENDERECO_BAIRRO, CIDADE, UF, ID_PAIS, "
         "USUARIO_CRIACAO) VALUES (:ID, 'P', :T, :D, 'ISENTO', :N, '13010-000', 'RUA DA CONCEICAO', '7', 'CENTRO', "
         "'CAMPINAS', 'SP', 1, :U)",
         {{"ID", db::TFieldType::ftFloat, id},
          {"T", db::TFieldType::ftString, tipo},
          {"D", db::TFieldType::ftString, documento},
          {"N", db::TFieldType::ftString, nome},
          {"U", db::TFieldType::ftString, usuario}});
  }
  // The list shown through the registry list's hook, running `script`.
  void Mostra(std::function<void(TF_ConsultaPreCadastroEntidade&)> script) {
    ASSERT_TRUE(static_cast<bool>(AbreConsultaPreCadastroEntidade));
    driver.OnModal<TF_ConsultaPreCadastroEntidade>(std::move(script));
    AbreConsultaPreCadastroEntidade(ui::Application);
  }
  static std::vector<int> Ids(TF_ConsultaPreCadastroEntidade& f) {
    std::vector<int> out;
    for (f.MainTable->First(); !f.MainTable->Eof(); f.MainTable->Next())
      out.push_back(static_cast<int>(f.MainTable->FieldByName("ID_ENTIDADE_PRE_CADASTRO")->AsInteger()));
    return out;
  }
  static void Procura(TF_ConsultaPreCadastroEntidade& f, const char* campo, const char* operador, const char* valor) {
    ui::user::Select(f.cmbCampo, campo);
    ui::user::Select(f.cmbOperador, operador);
    SetText(f.edtConteudo, valor);
    Click(f.B_Localiza);
  }
  int direito_ = 1;
};

TEST_F(PreCadastro, TheSearchBindsTheValueAndAUserWithoutTheRightSeesHisOwnRows) {
  Mostra([&](TF_ConsultaPreCadastroEntidade& f) {
    EXPECT_EQ(f.Caption(), "Consulta Pré Cadastro de Clientes");
    EXPECT_FALSE(f.MainTable->Active());  // closed until the first search
    EXPECT_EQ(f.cmbCampo->Text(), "Entidade");
    EXPECT_EQ(f.cmbOperador->Text(), "Contendo");
    Click(f.B_Localiza);
    EXPECT_EQ(Ids(f), (std::vector<int>{4001, 4002, 4003}));
    Procura(f, "Razão Social", "Contendo", "o'brien");
    EXPECT_EQ(Ids(f), std::vector<int>{4001});
    EXPECT_EQ(f.MainTable->SQL().Text().find("BRIEN"), std::string::npos);  // bound, not in the text
    Procura(f, "Razão Social", "Iniciado", "FRIGO");
    EXPECT_EQ(Ids(f), std::vector<int>{4003});
    Procura(f, "Pré Cadastro", "=", "4002");
    EXPECT_EQ(Ids(f), std::vector<int>{4002});
    Click(f.B_Sair);
  });
  Exec("UPDATE QUELM_RH.FUNCIONARIO SET PERMITE_EFETIVAR_PRE_CAD_ENTID = 0");
  Mostra([&](TF_ConsultaPreCadastroEntidade& f) {
    Click(f.B_Localiza);
    EXPECT_EQ(Ids(f), (std::vector<int>{4001, 4003}));
    Click(f.B_Sair);
  });
  EXPECT_EQ(errors, std::vector<std::string>{}) << driver.Transcript();
}

// A name stored with its accents apart from their letters is found by the
// name as typed, and a name typed with its accents apart finds it too.
TEST_F(PreCadastro, ANameIsFoundWhateverFormItsAccentsTake) {
  Exec("UPDATE QUELM_VEN.ENTIDADE_PRE_CADASTRO SET RAZAO_SOCIAL = :N WHERE ID_ENTIDADE_PRE_CADASTRO = 4002",
       {{"N", db::TFieldType::ftString, "JOSE\u0301 DA CONCEIC\u0327A\u0303O"}});
  const std::pair<const char*, const char*> casos[] = {
      {"Contendo", "conceição"}, {"Iniciado", "josé da"}, {"Contendo", "CONCEIC\u0327A\u0303O"}};
  Mostra([&](TF_ConsultaPreCadastroEntidade& f) {
    for (const auto& [operador, valor] : casos) {
      SCOPED_TRACE(std::string(operador) + " " + valor);
      Procura(f, "Razão Social", operador, valor);
      EXPECT_EQ(Ids(f), std::vector<int>{4002});
    }
    Click(f.B_Sair);
  });
  EXPECT_EQ(errors, std::vector<std::string>{}) << driver.Transcript();
}

// A reason of 9 characters is refused and the form stays; one of 10 is
// accepted after the question and stores the cancellation.
TEST_F(PreCadastro, AReasonOfTenCharactersCancelsNineAreRefused) {
  Mostra([&](TF_ConsultaPreCadastroEntidade& f) {
    Click(f.B_Localiza);
    driver.OnModal<TF_PreCadastroEntidadeMotivoCancelamento>([&](TF_PreCadastroEntidadeMotivoCancelamento& m) {
      EXPECT_EQ(m.mmMotivoCancelamento->Text(), "");
      ui::user::Focus(m.mmMotivoCancelamento);
      ui::user::Type(m.mmMotivoCancelamento, "  curto é!  ");
      EXPECT_EQ(m.mmMotivoCancelamento->Text(), "  CURTO é!  ");
      Click(m.B_Confirmar);
      EXPECT_FALSE(m.ModalDone());
      SetText(m.mmMotivoCancelamento, "DUPLICADO!");
      driver.Answer(ui::mrOk);  // "Deseja Confirmar o cancelamento ...?"
      Click(m.B_Confirmar);
    });
    Click(f.B_Cancelar);
    EXPECT_EQ(Ids(f), (std::vector<int>{4002, 4003}));
    Click(f.B_Sair);
  });
  const db::ResultSet rs = Exec(
      "SELECT SITUACAO, MOTIVO_CANCELAMENTO, DATA_CANCELAMENTO FROM QUELM_VEN.ENTIDADE_PRE_CADASTRO "
      "WHERE ID_ENTIDADE_PRE_CADASTRO = 4001");
  EXPECT_EQ(rs.rows.at(0).at(0).AsString(), "C") << driver.Transcript();
  EXPECT_EQ(rs.rows[0][1].AsString(), "DUPLICADO!");
  EXPECT_FALSE(rs.rows[0][2].IsNull());
  EXPECT_EQ(driver.Messages(),
            (std::vector<std::string>{"ATENÇÃO! O Motivo de Cancelamento deve conter no mínimo 10 (dez) caracteres. Por "
                                      "favor verifique.",
                                      "Deseja Confirmar o cancelamento do Pré Cadastro de Cliente?"}));
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// Confirming turns the row into an entity with its client row and relation,
// committed by the block, and opens it as an existing entity.
TEST_F(PreCadastro, ConfirmingCreatesTheEntityAndOpensItForChange) {
  Mostra([&](TF_ConsultaPreCadastroEntidade& f) {
    Procura(f, "Pré Cadastro", "=", "4003");
    driver.OnModal<TF_Entidade2_Detalhe>([&](TF_Entidade2_Detalhe& d) {
      EXPECT_EQ(d.situacao, "A");
      EXPECT_EQ(d.dbeRazaoSocial->Text(), "FRIGORIFICO PAULISTA LTDA");
      EXPECT_TRUE(d.cbCliente->Checked());
      Click(d.B_Sair);
    });
    Click(f.B_Efetivar);
    EXPECT_TRUE(f.MainTable->Active());
    EXPECT_TRUE(f.MainTable->IsEmpty());  // read again: no longer pending
    Click(f.B_Sair);
  });
  const db::ResultSet rs = Exec(
      "SELECT P.SITUACAO, E.NOME, C.RAZAO_SOCIAL, R.ID_TIPO_ENTIDADE FROM QUELM_VEN.ENTIDADE_PRE_CADASTRO P, "
      "QUELM_VEN.ENTIDADE E, QUELM_FIN.CLIENTE C, QUELM_VEN.RELACIONAMENTO_ENTIDADE R WHERE "
      "P.ID_ENTIDADE_PRE_CADASTRO = 4003 AND E.ID_ENTIDADE = P.ID_ENTIDADE AND C.ID_ENTIDADE = E.ID_ENTIDADE AND "
      "R.ID_ENTIDADE = E.ID_ENTIDADE");
  ASSERT_EQ(rs.rows.size(), 1u) << driver.Transcript();
  EXPECT_EQ(rs.rows[0][0].AsString(), "E");
  EXPECT_EQ(rs.rows[0][1].AsString(), "FRIGORIFICO PAULISTA LTDA");
  EXPECT_EQ(rs.rows[0][3].AsInteger(), IdTipo(ctCliente));
  EXPECT_FALSE(database_.InTransaction());
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A package error is told with the prefix and the list is read again.
TEST_F(PreCadastro, APackageErrorIsToldAndTheListReadAgain) {
  Mostra([&](TF_ConsultaPreCadastroEntidade& f) {
    Procura(f, "Pré Cadastro", "=", "4002");
    // Another user confirmed it in the meantime.
    Exec("UPDATE QUELM_VEN.ENTIDADE_PRE_CADASTRO SET SITUACAO = 'E' WHERE ID_ENTIDADE_PRE_CADASTRO = 4002");
    Click(f.B_Efetivar);
    EXPECT_TRUE(f.MainTable->IsEmpty());
    Click(f.B_Sair);
  });
  ASSERT_EQ(driver.Messages().size(), 1u) << driver.Transcript();
  EXPECT_EQ(driver.Messages()[0].rfind("Falha ao efetivar Pré Cadastro de Cliente.\r", 0), 0u) << driver.Messages()[0];
  EXPECT_NE(driver.Messages()[0].find("não está pendente"), std::string::npos);
  EXPECT_EQ(Conta("QUELM_VEN.ENTIDADE"), 0);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
