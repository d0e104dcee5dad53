// The change history: the logged changes of every client in a date range,
// of one table or all.
#include <gtest/gtest.h>

#include "framework/U_Rotinas.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/rxctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_Historico_Entidade.h"
#include "tests/registry/detalhe_fixture.h"

namespace {

using ui::user::Click;
using ui::user::SetText;

class Historico : public DetalheTest {
 protected:
  void SetUp() override {
    DetalheTest::SetUp();
    Configura();
    const int id = NovaEntidade(TEntidadeTeste());
    Exec("INSERT INTO QUELM_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, SEQUENCIAL_SITUACAO_CLIENTE, TIPO_TROCA, "
         "ID_ESPECIE_COBRANCA) VALUES (501, :ID, 1, 'ND', 1)",
         {{"ID", db::TFieldType::ftFloat, id}});
    // Two changes of client 501 on 10/03 (morning and night), one on 11/03
    // of another table, and one whose key is no client.
    Log("10/03/2024 00:00:01", "QUELM_FIN.CLIENTE", "501", "FAX");
    Log("10/03/2024 23:59:59", "QUELM_VEN.ENTIDADE", "501", "FONE");
    Log("11/03/2024 12:00:00", "QUELM_FIN.CLIENTE", "501", "E_MAIL");
    Log("10/03/2024 12:00:00", "QUELM_FIN.CLIENTE", "777", "CEP");
  }
  void Log(const char* quando, const char* tabela, const char* chave, const char* campo) {
    Exec("INSERT INTO QUELM.PARAMETRO_LOG (DATA_ALTERACAO, USUARIO, NOME_TABELA, CHAVE_TABELA, NOME_CAMPO, "
         "VALOR_ANTERIOR, VALOR_ATUAL) VALUES (TO_DATE(:D, 'DD/MM/YYYY HH24:MI:SS'), 'QUELM', :T, :C, :F, 'A', 'B')",
         {{"D", db::TFieldType::ftString, quando},
          {"T", db::TFieldType::ftString, tabela},
          {"C", db::TFieldType::ftString, chave},
          {"F", db::TFieldType::ftString, campo}});
  }
  // The fields listed for the range and table, newest first.
  std::vector<std::string> Lista(const std::string& inicial, const std::string& final, const std::string& tabela) {
    std::unique_ptr<TF_Historico_Entidade> f(ui::Create<TF_Historico_Entidade>(ui::Application));
    std::vector<std::string> campos;
    driver.OnModal<TF_Historico_Entidade>([&](TF_Historico_Entidade& h) {
      EXPECT_EQ(h.ActiveControl(), h.dtAlteracaoInicial);
      SetText(h.dtAlteracaoInicial, inicial);
      SetText(h.dtAlteracaoFinal, final);
      ui::user::Select(h.cboTabela, tabela);
      Click(h.b_executa);
      for (h.MainTable->First(); h.MainTable->Active() && !h.MainTable->Eof(); h.MainTable->Next())
        campos.push_back(h.MainTable->FieldByName("NOME_CAMPO")->AsString());
      Click(h.B_Sair);
    });
    f->ShowModal();
    return campos;
  }
};

TEST_F(Historico, TheRangeAndTheTableChooseTheRowsOfClientsOnly) {
  struct Caso {
    const char* inicial;
    const char* final;
    const char* tabela;
    std::vector<std::string> campos;
  };
  const std::vector<Caso> casos = {
      {"10/03/2024", "10/03/2024", "<<TODAS>>", {"FONE", "FAX"}},  // the whole day; key 777 is no client
      {"10/03/2024", "11/03/2024", "<<TODAS>>", {"E_MAIL", "FONE", "FAX"}},
      {"10/03/2024", "11/03/2024", "QUELM_FIN.CLIENTE", {"E_MAIL", "FAX"}},
      {"10/03/2024", "11/03/2024", "QUELM_VEN.ENTIDADE", {"FONE"}},
      {"12/03/2024", "12/03/2024", "<<TODAS>>", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.inicial) + " " + c.final + " " + c.tabela);
    EXPECT_EQ(Lista(c.inicial, c.final, c.tabela), c.campos) << driver.Transcript();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(Historico, AnEmptyOrReversedRangeIsRefused) {
  std::unique_ptr<TF_Historico_Entidade> f(ui::Create<TF_Historico_Entidade>(ui::Application));
  EXPECT_EQ(f->cboTabela->Text(), "<<TODAS>>");
  EXPECT_EQ(f->cboTabela->Items().Count(), 18);
  EXPECT_EQ(rtl::DateOf(f->dtAlteracaoInicial->Date()), rtl::DateOf(DataHoraServidor()));
  driver.OnModal<TF_Historico_Entidade>([&](TF_Historico_Entidade& h) {
    SetText(h.dtAlteracaoInicial, "");
    Click(h.b_executa);
    SetText(h.dtAlteracaoInicial, "11/03/2024");
    SetText(h.dtAlteracaoFinal, "10/03/2024");
    Click(h.b_executa);
    Click(h.B_Sair);
  });
  f->ShowModal();
  EXPECT_EQ(driver.Messages(), (std::vector<std::string>{"Informe uma data inicial e final.",
                                                         "A data inicial não pode ser maior que a data final."}));
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
