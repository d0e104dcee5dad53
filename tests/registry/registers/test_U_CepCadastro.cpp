// The local postal-code register: the list, its editor and its listing on
// the host schema.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/C_PesquisaGlobal2.h"
#include "platform/db/dbtables.h"
#include "platform/print/quickrep.h"
#include "platform/print/rdprint.h"
#include "registry/registers/U_CepCadastro.h"
#include "registry/registers/U_CepCadastroDetalhe.h"
#include "registry/U_Entidade2_Detalhe.h"
#include "tests/registry/registry_fixture.h"

namespace {

using db::TFieldType;

class CepCadastro : public RegistroTest {
 protected:
  void SetUp() override {
    RegistroTest::SetUp();
    Cidade(10, "SÃO PAULO", "SP");
    Cidade(20, "CAMPINAS", "SP");
    Cep("01001-000", "PRAÇA DA SÉ", 10);
    Cep("13010-111", "RUA BARÃO DE JAGUARA", 20);
    Cep("99999-000", "SEM CIDADE", rtl::Null);  // a code without a town
    Cep("88888-000", "CIDADE APAGADA", 77);     // a town code with no town row
    lista.reset(ui::Create<TF_CepCadastro>(ui::Application));
    F_CepCadastro = lista.get();
    lista->Show();
  }
  void TearDown() override {
    lista.reset();
    RegistroTest::TearDown();
  }

  void Cidade(int id, const char* nome, const char* uf) {
    Exec("INSERT INTO QUELM_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF) VALUES (:I, :I, :D, :U)",
         {{"I", TFieldType::ftFloat, id}, {"D", TFieldType::ftString, nome}, {"U", TFieldType::ftString, uf}});
  }
  void Cep(const char* cep, const char* logradouro, const rtl::Variant& cidade) {
    Exec("INSERT INTO QUELM_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE) VALUES (:C, :L, :I)",
         {{"C", TFieldType::ftString, cep}, {"L", TFieldType::ftString, logradouro}, {"I", TFieldType::ftFloat, cidade}});
  }
  // CEP -> (LOGRADOURO, CODIGO_CIDADE) in the database; "" when absent.
  std::string Linha(const std::string& cep) {
    db::ResultSet rs = Exec("SELECT LOGRADOURO, CODIGO_CIDADE FROM QUELM_FIN.CEP WHERE CEP = :C",
                            {{"C", TFieldType::ftString, cep}});
    if (rs.rows.empty()) return "";
    return rtl::VarToStr(rs.rows[0][0]) + "|" + rtl::VarToStr(rs.rows[0][1]);
  }
  // The list's rows as "CEP CIDADE", in its order.
  std::vector<std::string> Linhas() {
    std::vector<std::string> out;
    db::TQuery* q = lista->Q_Cep;
    for (int r = 1; r <= q->RecordCount(); ++r)
      q->ReadRecord(r, [&] { out.push_back(q->FieldByName("CEP")->AsString() + " " + q->FieldByName("CIDADE")->AsString()); });
    return out;
  }
  bool Mostra(const char* cep) { return lista->Q_Cep->Locate("CEP", cep); }

  std::unique_ptr<TF_CepCadastro> lista;
};

TEST_F(CepCadastro, ListsEveryCodeWithItsTownAndMasksTheCode) {
  EXPECT_EQ(lista->Caption(), "Cep");
  EXPECT_TRUE(lista->B_Print->Enabled());
  std::vector<std::string> linhas = Linhas();
  std::sort(linhas.begin(), linhas.end());
  EXPECT_EQ(linhas, (std::vector<std::string>{"01001-000 SÃO PAULO", "13010-111 CAMPINAS", "88888-000 ",
                                              "99999-000 "}));
  EXPECT_EQ(lista->Q_Cep->FieldByName("CEP")->EditMask, "00000\\-000;1;_");
  // The list reads the table again each time it is shown.
  Cep("22222-000", "NOVA", 10);
  lista->Hide();
  lista->Show();
  EXPECT_TRUE(Mostra("22222-000"));
}

TEST_F(CepCadastro, NewCodeTypedWithoutTheHyphenIsStoredWithItAndShowsItsTown) {
  driver.OnModal<TF_CepCadastroDetalhe>([](TF_CepCadastroDetalhe& f) {
    EXPECT_EQ(f.Caption(), "Detalhes Cep");
    EXPECT_EQ(f.ActiveControl(), f.DBEdit1);
    ui::user::Type(f.DBEdit1, "04567890");
    ui::user::SetText(f.DBEdit2, "RUA NOVA");
    ui::user::SetText(f.DBEdit3, "20");
    ui::user::Focus(f.DBEdit2);  // leaving the town code shows its name
    EXPECT_EQ(f.DBText1->Caption(), "CAMPINAS");
    ui::user::Click(f.B_Grava);
  });
  ui::user::Click(lista->B_Novo);
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(Linha("04567-890"), "RUA NOVA|20");
  EXPECT_TRUE(Mostra("04567-890"));
  EXPECT_EQ(lista->Q_Cep->FieldByName("CIDADE")->AsString(), "CAMPINAS");
}

TEST_F(CepCadastro, ChangingTheCodeUpdatesTheRowFoundByItsOldCode) {
  ASSERT_TRUE(Mostra("13010-111"));
  driver.OnModal<TF_CepCadastroDetalhe>([](TF_CepCadastroDetalhe& f) {
    EXPECT_EQ(f.DBEdit1->Text(), "13010-111");
    EXPECT_EQ(f.DBText1->Caption(), "CAMPINAS");
    ui::user::SetText(f.DBEdit1, "13010112");
    ui::user::SetText(f.DBEdit3, "10");
    ui::user::Click(f.B_Grava);
  });
  ui::user::DblClickCell(lista->DBGrid1, lista->Q_Cep->RecNo() - 1, 0);
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(Linha("13010-111"), "");
  EXPECT_EQ(Linha("13010-112"), "RUA BARÃO DE JAGUARA|10");
  EXPECT_EQ(lista->Q_Cep->FieldByName("CIDADE")->AsString(), "SÃO PAULO");
}

TEST_F(CepCadastro, TownCodeWithoutTownLeavesTheNameEmptyAndIsStored) {
  ASSERT_TRUE(Mostra("01001-000"));
  driver.OnModal<TF_CepCadastroDetalhe>([](TF_CepCadastroDetalhe& f) {
    ui::user::SetText(f.DBEdit3, "555");
    ui::user::Focus(f.DBEdit1);
    EXPECT_EQ(f.DBText1->Caption(), "");
    ui::user::Click(f.B_Grava);
  });
  ui::user::Click(lista->B_Altera);
  EXPECT_EQ(Linha("01001-000"), "PRAÇA DA SÉ|555");
}

TEST_F(CepCadastro, AnExistingCodeIsRefusedByTheKeyAndTheEditorStaysEditing) {
  driver.OnModal<TF_CepCadastroDetalhe>([this](TF_CepCadastroDetalhe& f) {
    ui::user::Type(f.DBEdit1, "01001000");
    ui::user::SetText(f.DBEdit2, "OUTRA");
    ui::user::Click(f.B_Grava);
    EXPECT_FALSE(f.ModalDone());
    EXPECT_NE(lista->Q_Cep->State(), db::dsBrowse);
    EXPECT_EQ(lista->Q_Cep->FieldByName("LOGRADOURO")->AsString(), "OUTRA");
    ui::user::Click(f.B_Sair);
  });
  driver.Answer(ui::mrNo);  // "Dados alterados. Deseja gravar o registro?"
  ui::user::Click(lista->B_Novo);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("PK_CEP"), std::string::npos) << errors[0];
  EXPECT_EQ(Linha("01001-000"), "PRAÇA DA SÉ|10");
  EXPECT_EQ(lista->Q_Cep->State(), db::dsBrowse);
}

TEST_F(CepCadastro, TownLookupWritesTheChosenCodeAndF3OpensIt) {
  F_PesquisaGlobal2 = ui::Create<TF_PesquisaGlobal2>(ui::Application);
  ASSERT_TRUE(Mostra("99999-000"));
  driver.OnModal<TF_CepCadastroDetalhe>([this](TF_CepCadastroDetalhe& f) {
    driver.OnModal<TF_PesquisaGlobal2>([](TF_PesquisaGlobal2& p) {
      EXPECT_EQ(p.ComboBox1->Text(), "Descrição");
      ui::user::SetText(p.Word_Search, "campi");
      ui::user::Click(p.B_Pesquisa);
      ASSERT_EQ(p.Query->RecordCount(), 1);
      ui::user::Click(p.B_OK);
    });
    ui::user::Keys(f.DBEdit3, "F3");
    EXPECT_EQ(f.DBEdit3->Text(), "20");
    EXPECT_EQ(f.DBText1->Caption(), "CAMPINAS");
    ui::user::Click(f.B_Grava);
  });
  ui::user::Click(lista->B_Altera);
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(Linha("99999-000"), "SEM CIDADE|20");
  rtl::FreeAndNil(F_PesquisaGlobal2);
}

TEST_F(CepCadastro, DeleteAsksAndRemovesTheRow) {
  ASSERT_TRUE(Mostra("88888-000"));
  driver.Answer(ui::mrNo);
  ui::user::Click(lista->B_Exclui);
  EXPECT_EQ(Linha("88888-000"), "CIDADE APAGADA|77");
  driver.Answer(ui::mrYes);
  ui::user::Click(lista->B_Exclui);
  EXPECT_EQ(driver.Messages(), (std::vector<std::string>{"Deseja excluir registro?", "Deseja excluir registro?"}));
  EXPECT_EQ(Linha("88888-000"), "");
  EXPECT_FALSE(Mostra("88888-000"));
}

TEST_F(CepCadastro, ListingPrintsTheListsRowsInItsOrder) {
  const std::string pasta = (std::filesystem::temp_directory_path() / ("quelm-cep-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(pasta);
  prn::PrintSettings().PreviewFolder = pasta;
  std::string texto;
  int paginas = 0;
  prn::PrintSettings().Dialogs.ListingPreview = [&](prn::TQuickRep& r, const prn::TPreviewFiles& f) {
    texto = r.ToText();
    paginas = f.Pages;
  };
  ui::user::TitleClick(lista->DBGrid1, 0);  // sorted by the code
  ASSERT_TRUE(Mostra("13010-111"));
  ui::user::Click(lista->B_Print);
  prn::PrintSettings().Dialogs.ListingPreview = nullptr;
  prn::PrintSettings().PreviewFolder.clear();
  std::filesystem::remove_all(pasta);

  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(paginas, 1);
  EXPECT_NE(texto.find("Cep"), std::string::npos);
  EXPECT_NE(texto.find("Cidade"), std::string::npos) << texto;
  size_t anterior = 0;
  for (const char* linha : {"01001-000", "13010-111", "88888-000", "99999-000"}) {
    const size_t p = texto.find(linha);
    ASSERT_NE(p, std::string::npos) << linha << "\n" << texto;
    EXPECT_GT(p, anterior) << linha;
    anterior = p;
  }
  EXPECT_NE(texto.find("CAMPINAS"), std::string::npos);
  // The grid keeps its row.
  EXPECT_EQ(lista->Q_Cep->FieldByName("CEP")->AsString(), "13010-111");
}

// The entity detail form's "Cadastrar Cep" opens the register modally and
// frees it when it closes; a code added there passes the form's check.
TEST_F(CepCadastro, TheDetailFormOpensTheRegister) {
  lista.reset();
  Exec("INSERT INTO QUELM.CONFIG_QUELM (CODIGO_PAIS_EMPRESA, UTILIZA_WEBSERVICE_CEP, UTILIZA_TELEMARKETING, "
       "OBRIGATORIEDADE_TELEFONE, VALIDAR_CNPJ_CPF, UTILIZA_CONTROLE_CNPJ_TEMP) VALUES (55, 0, 0, 0, 0, 0)");
  std::unique_ptr<TF_Entidade2_Detalhe> detalhe(ui::Create<TF_Entidade2_Detalhe>(ui::Application));
  detalhe->PreparaDetalhe(0, true);
  detalhe->situacao = "N";
  driver.OnModal<TF_Entidade2_Detalhe>([this](TF_Entidade2_Detalhe& f) {
    ASSERT_TRUE(f.sbCadastroCep->Visible());
    driver.OnModal<TF_CepCadastro>([this](TF_CepCadastro& c) {
      EXPECT_EQ(c.Owner(), F_Entidade2_Detalhe);
      EXPECT_EQ(F_CepCadastro, &c);
      EXPECT_TRUE(c.Q_Cep->Locate("CEP", "13010-111"));
      driver.OnModal<TF_CepCadastroDetalhe>([](TF_CepCadastroDetalhe& e) {
        ui::user::Type(e.DBEdit1, "13020500");
        ui::user::SetText(e.DBEdit3, "20");
        ui::user::Click(e.B_Grava);
      });
      ui::user::Click(c.B_Novo);
      ui::user::Click(c.B_Sair);
    });
    ui::user::Click(f.sbCadastroCep);
    EXPECT_EQ(F_CepCadastro, nullptr);
    EXPECT_TRUE(f.VerificaCEPCadastrado("13020-500"));
    driver.Answer(ui::mrNo);  // "Deseja gravar os dados?"
    ui::user::Click(f.B_Sair);
  });
  detalhe->ShowModal();
  detalhe.reset();
  EXPECT_EQ(errors, std::vector<std::string>{}) << driver.Transcript();
  EXPECT_EQ(Linha("13020-500"), "|20");
}

}  // namespace
