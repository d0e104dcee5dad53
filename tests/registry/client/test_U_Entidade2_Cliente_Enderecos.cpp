// The addresses page: the billing postal code's exit on the local tables,
// the delivery places opened only on a stored client row, and the
// delivery-place editor's document label by person kind.
#include <gtest/gtest.h>

#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente_Enderecos.h"
#include "registry/client/U_Entidade2_Cliente_Local_Entrega.h"
#include "tests/registry/client/cliente_paginas_fixture.h"

namespace {

using ui::user::Click;
using ui::user::SetText;

// Works the billing address page and the delivery-place editor opened from it. The first test
// leaves the postal code field and reads the result from the client row; the others click
// SpeedButton2, with the editor's handler registered beforehand. Stored places are counted only
// after ConfirmaAlteracoes(false).
class Enderecos : public ClientePaginasTest {
 protected:
  int LocaisDe(int cliente) {
    return Linhas("SELECT COUNT(*) FROM QUELM_FIN.LOCAL_ENTREGA WHERE CODIGO_CLIENTE = " + std::to_string(cliente));
  }
};

TEST_F(Enderecos, TheBillingPostalCodeFillsOrEmptiesTheTownAndKeepsATypedStreet) {
  struct Caso {
    const char* nome;
    int aprovacao;
    const char* cep;
    const char* rua;  // typed before the code
    std::vector<std::string> caixas;
    const char* cidade;
    const char* uf;
    const char* ruaDepois;
  };
  // An unknown code raises the same two boxes under either setting, but the town differs: with
  // credit approval at 1 it is emptied, with 0 ANTIGA/MG stays. A known code replaces the town in
  // both cases and fills the street only when it is empty.
  const std::vector<Caso> casos = {
      {"unknown, credit approval", 1, "99999-999", "", {"O CEP 99999-999 não está cadastrado.", "CEP Inválido!!"}, "",
       "", ""},
      {"unknown, no credit approval", 0, "99999-999", "", {"O CEP 99999-999 não está cadastrado.", "CEP Inválido!!"},
       "ANTIGA", "MG", ""},
      {"known, street empty", 0, "13015-100", "", {}, "CAMPINAS", "SP", "AVENIDA ANDRADE NEVES"},
      {"known, street typed", 1, "13015-100", "RUA DO CLIENTE", {}, "CAMPINAS", "SP", "RUA DO CLIENTE"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Configura({{"APROVACAO_LIMITE_CREDITO", c.aprovacao}});
    const int id = NovoCliente();
    // No postal code used here gives ANTIGA/MG, so a kept, an emptied and a replaced town can be
    // told apart.
    Exec("UPDATE QUELM_FIN.CLIENTE SET CIDADE_COBRANCA = 'ANTIGA', UF_COBRANCA = 'MG' WHERE CODIGO_CLIENTE = " +
         std::to_string(id));
    // Drops the boxes of the previous case, since Caixas is compared with this case's list alone.
    driver.Clear();
    MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
      ui::user::SelectPage(f.tsEnderecoCobranca);
      f.qryCliente->FieldByName("ENDERECO_COBRANCA")->SetAsString(c.rua);
      SetText(f.dbeCEP, c.cep);
      // Moving the focus to the number field makes dbeCEP lose it, and that exit runs the lookup.
      ui::user::Focus(f.DBENUMERO);
      EXPECT_EQ(f.qryCliente->FieldByName("CIDADE_COBRANCA")->AsString(), c.cidade);
      EXPECT_EQ(f.qryCliente->FieldByName("UF_COBRANCA")->AsString(), c.uf);
      EXPECT_EQ(f.qryCliente->FieldByName("ENDERECO_COBRANCA")->AsString(), c.ruaDepois);
    });
    EXPECT_EQ(Caixas(), c.caixas) << driver.Transcript();
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A client row the save refuses (an unknown billing postal code) opens no
// editor and adds no place; a stored one adds the place typed.
TEST_F(Enderecos, ADeliveryPlaceIsAddedOnlyAfterTheClientRowIsSaved) {
  const int id = NovoCliente();
  // Taken after the client is created, so that only commits made from here on count.
  const int commits = sessao_.Commits;
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    ui::user::SelectPage(f.tsEnderecoCobranca);
    auto& p = Pagina<TPaginaEnderecos>(f, "PaginaEnderecos");
    // Written straight to the field, so the edit's exit lookup plays no part. The refusal comes
    // from the save that SpeedButton2 starts, and its message differs from the lookup's.
    f.qryCliente->FieldByName("CEP_COBRANCA")->SetAsString("99999-999");
    Click(p.SpeedButton2);
    EXPECT_EQ(Caixas(), std::vector<std::string>{"CEP não encontrado!"}) << driver.Transcript();
    // A field can only be set while the row is being edited, so the edit state is restored if the
    // refused save ended it.
    if (!f.Editando()) f.qryCliente->Edit();  // the refused row stays applied
    f.qryCliente->FieldByName("CEP_COBRANCA")->SetAsString("13010-000");
    driver.OnModal<TF_Entidade2_Cliente_Local_Entrega>([&](TF_Entidade2_Cliente_Local_Entrega& e) {
      EXPECT_EQ(e.Label1->Caption(), "CPF");
      EXPECT_EQ(e.MainTable->FieldByName("CNPJ_COBRANCA")->EditMask, f.MASK_CPF);
      SetText(e.dbeCEP, "13015-100");
      // The exit from the postal code fills the street and town. The test types neither, so the
      // AVENIDA ANDRADE NEVES stored at the end comes from the lookup.
      ui::user::Focus(e.DBENUMERO);
      SetText(e.DBENUMERO, "12");
      SetText(e.dbeRazaoSocial, "DEPOSITO");
      Click(e.B_Grava);
    });
    Click(p.SpeedButton2);
  });
  EXPECT_TRUE(NadaConfirmado(commits));  // the detail form commits the client and its place
  form_->ConfirmaAlteracoes(false);
  // One place, not two: the refused first click added nothing.
  EXPECT_EQ(LocaisDe(id), 1);
  // The sequence number is not known beforehand, so the expected text is built from the stored
  // one. CODIGO_LOCAL and ID_LOCAL_ENTREGA must both equal it. The queries have no WHERE and rely
  // on this being the only place.
  EXPECT_EQ(Valor("SELECT ENDERECO || '/' || CIDADE || '/' || CODIGO_LOCAL || '/' || ID_LOCAL_ENTREGA FROM "
                  "QUELM_FIN.LOCAL_ENTREGA"),
            "AVENIDA ANDRADE NEVES/CAMPINAS/" + Valor("SELECT SEQUENCIAL_LOCAL_ENTREGA FROM QUELM_FIN.LOCAL_ENTREGA") +
                "/" + Valor("SELECT SEQUENCIAL_LOCAL_ENTREGA FROM QUELM_FIN.LOCAL_ENTREGA"));
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The document label and mask of a place by the entity's person kind.
TEST_F(Enderecos, TheDocumentOfAPlaceFollowsThePersonKind) {
  const int id = NovoCliente(TEntidadeTeste().Tipo("J").Documento(kCnpjValido));
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
    ui::user::SelectPage(f.tsEnderecoCobranca);
    driver.OnModal<TF_Entidade2_Cliente_Local_Entrega>([&](TF_Entidade2_Cliente_Local_Entrega& e) {
      EXPECT_EQ(e.Label1->Caption(), "CNPJ");
      EXPECT_EQ(e.MainTable->FieldByName("CNPJ_COBRANCA")->EditMask, f.MASK_CNPJ);
      // The editor opens with a new row pending, which is cancelled before leaving so that nothing
      // is saved.
      e.MainTable->Cancel();
      Click(e.B_Sair);
    });
    Click(Pagina<TPaginaEnderecos>(f, "PaginaEnderecos").SpeedButton2);
  });
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
