// The owners of a client: the document and share checks of the owner list,
// run inside the owner editor's save, never committing.
#include <gtest/gtest.h>

#include "platform/ui/dbctrls.h"
#include "registry/client/U_Entidade2_Cliente_Proprietario.h"
#include "registry/client/U_Entidade2_Cliente_Proprietarios.h"
#include "tests/registry/client/cliente_paginas_fixture.h"

namespace {

using ui::user::Click;
using ui::user::SetText;

// Grava drives the editor for one owner, and Donos reads back what was stored, so a case is a list
// of owners and an expected string.
class Proprietarios : public ClientePaginasTest {
 protected:
  struct Dono {
    const char* documento;
    const char* percentual;
    // With mrNone no answer is queued, so the case expects no partner question.
    ui::TModalResult socio = ui::mrNone;  // the answer to the partner question
  };
  // Adds (or, with `altera`, changes the first) owner through the editor;
  // a refused row is dropped.
  void Grava(TF_Entidade2_Cliente& f, const Dono& d, bool altera = false) {
    driver.OnModal<TF_Entidade2_Cliente_Proprietario>([&](TF_Entidade2_Cliente_Proprietario& e) {
      SetText(e.DBEdit3, "MARIA SOCIA");
      SetText(e.DBEdit4, d.documento);
      SetText(e.DBEdit1, d.percentual);
      // Queued before the save, because the question comes up while the click on B_Grava is still
      // running.
      if (d.socio != ui::mrNone) driver.Answer(d.socio);
      Click(e.B_Grava);
      // An accepted owner closes the editor. Otherwise the row is still open and must be cancelled
      // before leaving.
      if (e.ModalDone()) return;
      e.MainTable->Cancel();  // the refused row is dropped
      Click(e.B_Sair);
    });
    auto& p = Pagina<TPaginaProprietarios>(f, "PaginaProprietarios");
    Click(altera ? p.B_MODIFICA2 : p.B_ADICIONA2);
  }
  // Gives "document=share;" for each owner in order of key, and an empty string when nothing was
  // stored.
  std::string Donos(int cliente) {
    std::string out;
    for (const auto& l : Exec("SELECT CPF, PERCENTUAL FROM QUELM_FIN.CLIENTE_PROPRIETARIO WHERE CODIGO_CLIENTE = " +
                              std::to_string(cliente) + " ORDER BY ID_CLIENTE_PROPRIETARIO")
                             .rows)
      out += rtl::VarToStr(l[0]) + "=" + rtl::VarToStr(l[1]) + ";";
    return out;
  }
};

TEST_F(Proprietarios, TheOwnerChecksRefuseWarnOrStoreWithoutCommitting) {
  struct Caso {
    const char* nome;
    int validar, aprovacao;
    std::vector<Dono> donos;  // the last one changes the first when `altera`
    bool altera;
    std::vector<std::string> erros, caixas;
    const char* gravados;
  };
  // Shares: 60 alone only warns that 100% is not reached, and a second 60 makes 120 and is
  // refused, leaving the first. Changing 40 to 100 passes because the old 40 is not added;
  // counting it would give 140. With APROVACAO_LIMITE_CREDITO at 0, a share of 10 raises no box.
  // The client's own CPF is refused even with VALIDAR_CNPJ_CPF at 0.
  const std::vector<Caso> casos = {
      {"12 characters", 1, 0, {{"112223330001", "10"}}, false, {"CNPJ inválido !"}, {}, ""},
      {"13 characters", 1, 0, {{"1122233300018", "10"}}, false, {"CNPJ inválido !"}, {}, ""},
      {"10 characters", 1, 0, {{"5299822472", "10"}}, false, {"CPF inválido !"}, {}, ""},
      {"a valid CNPJ", 1, 0, {{"11222333000181", "10"}}, false, {}, {}, "11222333000181=10;"},
      {"60 and 60", 0, 1, {{"11111111111", "60"}, {"22222222222", "60"}}, false,
       {"Percentual sobre participação Excede 100%"}, {"Percentual sobre participação não Excedeu 100%"},
       "11111111111=60;"},
      {"40, then 40 changed to 100", 0, 1, {{"44444444444", "40"}, {"44444444444", "100", ui::mrYes}}, true, {},
       {"Percentual sobre participação não Excedeu 100%",
        "O sócio MARIA SOCIA é também sócio do(s) seguinte(s) cliente(s): CLIENTE. Deseja continuar o Cadastramento "
        "do mesmo?"}, "44444444444=100;"},
      {"the client's own CPF", 0, 1, {{"52998224725", "10"}}, false, {"CPF/CNPJ Inválido !"}, {}, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Configura({{"VALIDAR_CNPJ_CPF", c.validar}, {"APROVACAO_LIMITE_CREDITO", c.aprovacao}});
    // A new client for each case keeps the shares stored by earlier cases out of the sum.
    const int id = NovoCliente();
    driver.Clear();
    errors.clear();
    const int commits = sessao_.Commits;
    MostraCliente(id, [&](TF_Entidade2_Cliente& f) {
      // Only the last owner is a change, and only when `altera` is set: with two owners the first
      // is added and the second edits it.
      for (size_t i = 0; i < c.donos.size(); ++i) Grava(f, c.donos[i], c.altera && i + 1 == c.donos.size());
      EXPECT_EQ(sessao_.Commits, commits);
    });
    EXPECT_EQ(errors, c.erros);
    std::vector<std::string> caixas = c.caixas;
    // The client's number is known only at run time, so the expected text holds a placeholder. The
    // search includes the full stop, but only 7 characters are replaced, so the stop stays: for
    // client 12, "CLIENTE." becomes "12.".
    for (std::string& m : caixas)
      if (const size_t p = m.find("CLIENTE."); p != std::string::npos) m.replace(p, 7, std::to_string(id));
    EXPECT_EQ(Caixas(), caixas) << driver.Transcript();
    form_->ConfirmaAlteracoes(false);
    EXPECT_EQ(Donos(id), c.gravados);
    form_.reset();
  }
}

// An owner who is a partner of another client: the question lists the
// clients; "No" stops the save with no further box and stores nothing.
TEST_F(Proprietarios, NoToThePartnerQuestionStopsQuietly) {
  Configura({{"VALIDAR_CNPJ_CPF", 0}, {"APROVACAO_LIMITE_CREDITO", 1}});
  // The same document already belongs to an owner of client 777, the number the question must
  // list.
  Exec("INSERT INTO QUELM_FIN.CLIENTE_PROPRIETARIO (ID_CLIENTE_PROPRIETARIO, CODIGO_CLIENTE, NOME, CPF, PERCENTUAL) "
       "VALUES (900, 777, 'JOSE', '33333333333', 50)");
  const int id = NovoCliente();
  driver.Clear();
  // A share of 100 keeps the warning about not reaching 100% away, so the partner question is the
  // only box.
  MostraCliente(id, [&](TF_Entidade2_Cliente& f) { Grava(f, {"33333333333", "100", ui::mrNo}); });
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(Caixas(), std::vector<std::string>{"O sócio MARIA SOCIA é também sócio do(s) seguinte(s) cliente(s): "
                                               "777. Deseja continuar o Cadastramento do mesmo?"})
      << driver.Transcript();
  EXPECT_EQ(Donos(id), "");
}

}  // namespace
