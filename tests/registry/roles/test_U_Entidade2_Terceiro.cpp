// The third-person form: keys of a new row, the exclusion of an active row
// of another kind, the checks before post, the photo, the dependant and
// company sub-forms, and no commit of its own.
#include <gtest/gtest.h>

#include <fstream>

#include "framework/C_PesquisaGlobal.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "registry/roles/U_Entidade2_Funcionario_Dependente.h"
#include "registry/roles/U_Entidade2_Funcionario_Empresa.h"
#include "registry/roles/U_Entidade2_Terceiro.h"
#include "tests/registry/roles/pessoal_fixture.h"

namespace {

using ui::user::Check;
using ui::user::Click;
using ui::user::Select;
using ui::user::SetText;

class Terceiro : public PessoalTest {
 protected:
  // Opens the third-person form on entity `id` and runs `script`.
  ui::TModalResult MostraTerceiro(int id, std::function<void(TF_Entidade2_Terceiro&)> script) {
    Abre(id);
    return MostraPapel<TF_Entidade2_Terceiro>([&](TF_Entidade2_Terceiro& f) {
      F_Entidade2_Terceiro = &f;
      script(f);
    });
  }
  // A new row in company `empresa`, saved.
  void NovoTerceiro(TF_Entidade2_Terceiro& f, const char* empresa) {
    SetText(f.dbeEmpresa, empresa);
    SetText(f.dbeReferenciaNumerica, "");
    Click(f.B_Grava);
  }
  std::string Arquivo(const std::string& nome, const std::string& bytes) {
    const std::string caminho = rtl::IncludeTrailingPathDelimiter(::testing::TempDir()) + nome;
    std::ofstream(caminho, std::ios::binary) << bytes;
    return caminho;
  }
};

// The first row takes the entity's ID; a second row of the entity (here an
// employee row already there) the next QUELM_VEN.SQ_ENTIDADE value.
TEST_F(Terceiro, FirstRowTakesTheEntityIdAnotherTheEntitySequence) {
  RegraRe("E");
  const int primeiro = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  MostraTerceiro(primeiro, [&](TF_Entidade2_Terceiro& f) { NovoTerceiro(f, "1"); });
  EXPECT_EQ(Campo(primeiro, "TR", "CODIGO_FUNCIONARIO"), std::to_string(primeiro));
  EXPECT_EQ(Campo(primeiro, "TR", "CODIGO_RE"), std::to_string(primeiro));
  EXPECT_EQ(Relacoes(primeiro, 10), 1);
  form_.reset();

  const int segundo = NovaEntidade(TEntidadeTeste().Tipo("F").Documento("111.444.777-35"));
  Pessoal(segundo, segundo, 2, "PR", "D");
  MostraTerceiro(segundo, [&](TF_Entidade2_Terceiro& f) { NovoTerceiro(f, "1"); });
  const double proximo = Sequencia("QUELM_VEN.SQ_ENTIDADE");
  EXPECT_EQ(Campo(segundo, "TR", "CODIGO_FUNCIONARIO"), rtl::FloatToStr(proximo - 1));
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// CODIGO_RE: "E" the key, "R" the company's highest plus one (company 2
// holds 41; the other cases write into company 1), any other
// value the registration sequence.
TEST_F(Terceiro, RegistrationNumberByTheConfiguredRule) {
  Pessoal(500, NovaEntidade(TEntidadeTeste().Tipo("F").Documento("111.444.777-35")), 2, "PR", "A", 41);
  struct Caso {
    const char* regra;
    std::function<std::string(int id)> esperado;
  };
  const std::vector<Caso> casos = {
      {"E", [](int id) { return std::to_string(id); }},
      {"R", [](int) { return std::string("42"); }},
      {"S", [this](int) { return rtl::FloatToStr(Sequencia("QUELM_RH.SQ_CODIGO_RE") - 1); }},
  };
  const char* documentos[] = {"935.411.347-80", "390.533.447-05", "123.456.789-09"};
  int i = 0;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.regra);
    RegraRe(caso.regra);
    const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(documentos[i++]));
    MostraTerceiro(id, [&](TF_Entidade2_Terceiro& f) { NovoTerceiro(f, caso.regra == std::string("R") ? "2" : "1"); });
    EXPECT_EQ(Campo(id, "TR", "CODIGO_RE"), caso.esperado(id));
    form_.reset();
  }
}

// An active employee row in company 1 keeps the entity from a third-person
// row there, not in company 2; nothing is written by the refusal.
TEST_F(Terceiro, AnActiveEmployeeRowBlocksTheSameCompanyOnly) {
  RegraRe("E");
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Nome("JOSE DA SILVA").Documento(kCpfValido));
  Pessoal(777, id, 1, "PR", "A");
  MostraTerceiro(id, [&](TF_Entidade2_Terceiro& f) {
    SetText(f.dbeEmpresa, "1");
    SetText(f.dbeReferenciaNumerica, "");
    Click(f.B_Grava);
    EXPECT_TRUE(f.Papel().Editando());
    EXPECT_EQ(Campo(id, "TR", "CODIGO_FUNCIONARIO"), "<none>");
    SetText(f.dbeEmpresa, "2");
    SetText(f.dbeReferenciaNumerica, "");
    Click(f.B_Grava);
  });
  ASSERT_FALSE(driver.Messages().empty());
  // The key is the new row's: the entity has a row already, so it comes
  // from the entity sequence.
  EXPECT_EQ(driver.Messages().front(), "O Funcionário: " + Campo(id, "TR", "CODIGO_FUNCIONARIO") +
                                           " - JOSE DA SILVA já cadastrado para empresa 1 - FRIGORIFICO UM LTDA!");
  EXPECT_EQ(Campo(id, "TR", "CODIGO_EMPRESA"), "2");
}

// Each lookup writes the chosen row's result column into its edit's column
// and fills the description; the exit fills it from a typed code, and an
// emptied code clears the description only where the lookup says so.
class TerceiroBuscas : public Terceiro {
 protected:
  void SetUp() override {
    Terceiro::SetUp();
    F_PesquisaGlobal = ui::Create<TF_PesquisaGlobal>(ui::Application);
    Exec("INSERT INTO QUELM_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'BANCO ITAU')");
    Exec("INSERT INTO QUELM_RH.CATEGORIA_TRABALHADOR (ID_CATEGORIA_TRABALHADOR, CODIGO_CATEGORIA_TRABALHADOR, "
         "DESCRICAO) VALUES (55, '101', 'EMPREGADO GERAL')");
    Exec("INSERT INTO QUELM_FIS.SEGURADORA (ID_SEGURADORA, NOME) VALUES (9, 'SEGURADORA BOA')");
  }
  void TearDown() override {
    rtl::FreeAndNil(F_PesquisaGlobal);
    Terceiro::TearDown();
  }
};

TEST_F(TerceiroBuscas, ALookupWritesItsColumnAndTheDescription) {
  struct Caso {
    const char* botao;
    const char* palavra;
    const char* coluna;
    const char* valor;
    const char* descricao;  // "" for a lookup without one
    const char* texto;
  };
  const std::vector<Caso> casos = {
      {"btnEstadoRG", "PAULO", "UF_EMISSAO_RG", "SP", "", ""},
      {"btnNacionalidadeMae", "BRASIL", "CODIGO_NACIONALIDADE_MAE", "10", "DESCRICAO_NACIONALIDADE_MAE", "BRASILEIRO"},
      {"btnEstadoCivil", "SOLT", "CODIGO_ESTADO_CIVIL", "1", "DESCRICAO_ESTADO_CIVIL", "SOLTEIRO"},
      {"b_bancofgts", "ITAU", "CODIGO_BANCO_FGTS", "341", "NOME_BANCO_FGTS", "BANCO ITAU"},
      // The category returns its key (third column), the insurer its first.
      {"btnCategoria", "GERAL", "ID_CATEGORIA_TRABALHADOR", "55", "DESCRICAO_CATEGORIA", "EMPREGADO GERAL"},
      {"btnSeguradora", "BOA", "ID_SEGURADORA", "9", "NOME_SEGURADORA", "SEGURADORA BOA"},
  };
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  MostraTerceiro(id, [&](TF_Entidade2_Terceiro& f) {
    SetText(f.dbeEmpresa, "1");
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.botao);
      driver.OnModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
        SetText(p.Word_Search, c.palavra);
        Click(p.B_Pesquisa);
        ui::user::DblClickCell(p.DBGrid1, 0, 0);
      });
      auto* botao = static_cast<ui::TControl*>(f.FindComponent(c.botao));
      ui::user::SelectPage(static_cast<ui::TTabSheet*>(botao->Parent()));
      EXPECT_TRUE(Click(botao));
      EXPECT_EQ(f.qryFuncionario->FieldByName(c.coluna)->AsString(), c.valor);
      if (*c.descricao != '\0') EXPECT_EQ(f.qryFuncionario->FieldByName(c.descricao)->AsString(), c.texto);
    }
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(TerceiroBuscas, TheExitFillsTheDescriptionAnEmptyCodeClearsOnlyWhereAsked) {
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  MostraTerceiro(id, [&](TF_Entidade2_Terceiro& f) {
    SetText(f.dbeEmpresa, "1");
    auto* nacionalidade = static_cast<ui::TWinControl*>(f.FindComponent("dbeCODIGO_NACIONALIDADE"));
    auto* civil = static_cast<ui::TWinControl*>(f.FindComponent("dbeCODIGO_ESTADO_CIVIL"));
    ui::user::SelectPage(f.tsDadosPessoais);
    SetText(nacionalidade, "10");
    SetText(civil, "1");
    ui::user::Focus(f.dbeReferenciaNumerica);
    EXPECT_EQ(f.qryFuncionario->FieldByName("DESCRICAO_NACIONALIDADE")->AsString(), "BRASILEIRO");
    EXPECT_EQ(f.qryFuncionario->FieldByName("DESCRICAO_ESTADO_CIVIL")->AsString(), "SOLTEIRO");
    SetText(nacionalidade, "");
    SetText(civil, "");
    ui::user::Focus(f.dbeReferenciaNumerica);
    EXPECT_EQ(f.qryFuncionario->FieldByName("DESCRICAO_NACIONALIDADE")->AsString(), "BRASILEIRO");
    EXPECT_TRUE(f.qryFuncionario->FieldByName("DESCRICAO_ESTADO_CIVIL")->IsNull());
  });
}

// The deficiency kind is hidden while its box is unticked; blood group,
// sex, account type and "Casado Brasileiro(a)" write their columns.
TEST_F(Terceiro, PersonalControlsWriteTheirColumns) {
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  MostraTerceiro(id, [&](TF_Entidade2_Terceiro& f) {
    SetText(f.dbeEmpresa, "1");
    SetText(f.dbeReferenciaNumerica, "");
    EXPECT_EQ(f.dbrgTipoConta->Value(), "S");
    EXPECT_EQ(f.dbrgSexo->Value(), "F");
    EXPECT_FALSE(f.dblcTipoDeficiencia->Visible());
    Select(f.dbcbGrupoSanguineo, "AB-");
    Select(f.dbrgSexo, 1);
    Check(f.dbcCasadoBrasileiro, true);
    ui::user::SelectPage(f.tsIdentificacao);
    Select(f.dbrgTipoConta, 1);
    Click(f.B_Grava);
  });
  EXPECT_EQ(Campo(id, "TR", "GRUPO_SANGUINEO"), "AB-");
  EXPECT_EQ(Campo(id, "TR", "SEXO"), "M");
  EXPECT_EQ(Campo(id, "TR", "TIPO_CONTA"), "P");
  EXPECT_EQ(Campo(id, "TR", "CASADO_BRASILEIRO"), "1");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// "Gerar próximo código" takes the first gap of the numeric references.
TEST_F(Terceiro, NextNumericReferenceFillsTheFirstGap) {
  struct Caso {
    std::vector<int> usadas;
    const char* proxima;
  };
  for (const Caso& caso : {Caso{{1, 2, 3, 5}, "4"}, Caso{{2, 3}, "1"}}) {
    Exec("DELETE FROM QUELM_RH.FUNCIONARIO");
    int codigo = 900;
    for (int r : caso.usadas) Pessoal(++codigo, NovaEntidade(TEntidadeTeste().Documento(kCnpjValido2)), 2, "PR",
                                      "A", 0, r);
    const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
    MostraTerceiro(id, [&](TF_Entidade2_Terceiro& f) {
      SetText(f.dbeEmpresa, "1");
      Click(f.SpeedButton2);
      EXPECT_EQ(f.qryFuncionario->FieldByName("REFERENCIA_NUMERICA")->AsString(), caso.proxima);
      driver.Answer(ui::mrNo);
      Click(f.B_Sair);
    });
    form_.reset();
  }
}

// An unknown SEFIP code is refused by name and nothing is written; a known
// one stores its key.
TEST_F(Terceiro, AnUnknownSefipCodeIsRefusedByName) {
  RegraRe("E");
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  MostraTerceiro(id, [&](TF_Entidade2_Terceiro& f) {
    SetText(f.dbeEmpresa, "1");
    SetText(f.dbeReferenciaNumerica, "");
    f.qryFuncionario->FieldByName("CODIGO_OCORRENCIA_SEFIP")->SetAsString("99");
    Click(f.B_Grava);
    EXPECT_TRUE(f.Papel().Editando());
    f.qryFuncionario->FieldByName("CODIGO_OCORRENCIA_SEFIP")->SetAsString("01");
    Click(f.B_Grava);
  });
  EXPECT_EQ(driver.Messages().at(0), "Ocorrência SEFIP 99 não cadastrada!");
  EXPECT_EQ(Campo(id, "TR", "ID_OCORRENCIA_SEFIP"), "7");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// Saves, sub-records and the photo never commit: the detail form does.
TEST_F(Terceiro, NothingOfTheFormCommits) {
  RegraRe("E");
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  Abre(id);
  const int commits = sessao_.Commits;
  MostraPapel<TF_Entidade2_Terceiro>([&](TF_Entidade2_Terceiro& f) {
    F_Entidade2_Terceiro = &f;
    SetText(f.dbeEmpresa, "1");
    SetText(f.dbeReferenciaNumerica, "");
    driver.OnModal<TF_Entidade2_Funcionario_Dependente>([](TF_Entidade2_Funcionario_Dependente& d) {
      SetText(d.dbeNome, "MARIA");
      ui::user::Focus(static_cast<ui::TWinControl*>(d.FindComponent("dbeCODIGO_NACIONALIDADE")));
      d.qryFuncDependente->FieldByName("CODIGO_NACIONALIDADE")->SetAsString("10");
      d.qryFuncDependente->FieldByName("CODIGO_ESTADO_CIVIL")->SetAsString("1");
      d.qryFuncDependente->FieldByName("UF")->SetAsString("SP");
      Click(d.B_Grava);
    });
    ui::user::SelectPage(f.tsDependentes);
    Click(f.sbAdicionaDependente);
    EXPECT_EQ(f.qryFuncDependente->RecordCount(), 1);
    EXPECT_EQ(f.qryFuncDependente->FieldByName("NOME")->AsString(), "MARIA");
    // The row was saved before the dependant: nothing is left to save.
    EXPECT_FALSE(f.B_Grava->Enabled());
    Click(f.B_Sair);
  });
  EXPECT_EQ(Conta("QUELM_RH.DEPENDENTE"), 1);
  EXPECT_EQ(Campo(id, "TR", "TIPO"), "TR");
  EXPECT_EQ(sessao_.Commits, commits);
  EXPECT_TRUE(database_.InTransaction());
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace

namespace {

using ui::user::Click;
using ui::user::SelectPage;
using ui::user::SetText;

struct TChamadorContado : IChamadorPessoal {
  int dependentes = 0, empresas = 0;
  void AtualizaGridDependente(int) override { ++dependentes; }
  void AtualizaGridEmpresa(int) override { ++empresas; }
};

class TerceiroSubregistros : public PessoalTest {
 protected:
  void SetUp() override {
    PessoalTest::SetUp();
    RegraRe("E");
    id_ = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
    Pessoal(id_, id_, 1, "TR", "A");
    Registra(id_, 10);
    // An employee form that must not hear of the third person's saves.
    RegistraChamadorPessoal("Funcionario", &funcionario_);
  }
  void TearDown() override {
    RegistraChamadorPessoal("Funcionario", nullptr);
    PessoalTest::TearDown();
  }
  int id_ = 0;
  TChamadorContado funcionario_;
};

// A new dependant is a female child without dependencies; "Pais" empties
// and disables both child dates. Its save refreshes the third-person grid
// only.
TEST_F(TerceiroSubregistros, ANewDependantIsAChildParentsLoseTheChildDates) {
  Abre(id_);
  MostraPapel<TF_Entidade2_Terceiro>([&](TF_Entidade2_Terceiro& f) {
    F_Entidade2_Terceiro = &f;
    SelectPage(f.tsDependentes);
    driver.OnModal<TF_Entidade2_Funcionario_Dependente>([](TF_Entidade2_Funcionario_Dependente& d) {
      db::TQuery* q = d.qryFuncDependente;
      EXPECT_EQ(q->FieldByName("SEXO")->AsString(), "F");
      EXPECT_EQ(q->FieldByName("GRAU_PARENTESCO")->AsString(), "1");
      for (const char* c : {"DEPENDE_SALARIO_FAMILIA", "DEPENDE_IMPOSTO_RENDA", "DEPENDE_PLANO_SAUDE"})
        EXPECT_EQ(q->FieldByName(c)->AsString(), "0") << c;
      EXPECT_TRUE(d.dbeFrequenciaEscolar->Enabled());
      SetText(d.dbeFrequenciaEscolar, "01/02/2024");
      SetText(d.dbeUltimaVacinacao, "01/03/2024");
      SetText(d.dbeNome, "JOAO");
      ui::user::Select(d.cxDBRadioGroup1, 1);  // "Pais"
      EXPECT_FALSE(d.dbeFrequenciaEscolar->Enabled());
      EXPECT_FALSE(d.dbeUltimaVacinacao->Enabled());
      EXPECT_TRUE(q->FieldByName("DATA_FREQUENCIA_ESCOLAR")->IsNull());
      EXPECT_TRUE(q->FieldByName("DATA_ULTIMA_VACINACAO")->IsNull());
      q->FieldByName("CODIGO_NACIONALIDADE")->SetAsString("10");
      q->FieldByName("CODIGO_ESTADO_CIVIL")->SetAsString("1");
      q->FieldByName("UF")->SetAsString("SP");
      Click(d.B_Grava);
    });
    Click(f.sbAdicionaDependente);
    EXPECT_EQ(f.qryFuncDependente->RecordCount(), 1);
    Click(f.B_Sair);
  });
  EXPECT_EQ(funcionario_.dependentes, 0);
  EXPECT_EQ(Exec("SELECT GRAU_PARENTESCO FROM QUELM_RH.DEPENDENTE").rows.at(0).at(0).AsString(), "2");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The dependant's lookups write their codes and the exits the descriptions;
// an emptied UF clears the state name, an emptied nationality keeps its.
TEST_F(TerceiroSubregistros, DependantLookupsFillTheDescriptions) {
  F_PesquisaGlobal = ui::Create<TF_PesquisaGlobal>(ui::Application);
  struct Caso {
    const char* botao;
    const char* palavra;
    const char* coluna;
    const char* valor;
    const char* descricao;
    const char* texto;
  };
  const std::vector<Caso> casos = {
      {"btnNacionalidade", "BRASIL", "CODIGO_NACIONALIDADE", "10", "DESCRICAO_NACIONALIDADE", "BRASILEIRO"},
      {"btnEstadoCivil", "SOLT", "CODIGO_ESTADO_CIVIL", "1", "DESCRICAO_ESTADO_CIVIL", "SOLTEIRO"},
      {"b_estado", "PAULO", "UF", "SP", "NOME_ESTADO", "SAO PAULO"},
  };
  Abre(id_);
  MostraPapel<TF_Entidade2_Terceiro>([&](TF_Entidade2_Terceiro& f) {
    F_Entidade2_Terceiro = &f;
    SelectPage(f.tsDependentes);
    driver.OnModal<TF_Entidade2_Funcionario_Dependente>([&](TF_Entidade2_Funcionario_Dependente& d) {
      db::TQuery* q = d.qryFuncDependente;
      for (const Caso& c : casos) {
        SCOPED_TRACE(c.botao);
        driver.OnModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
          SetText(p.Word_Search, c.palavra);
          Click(p.B_Pesquisa);
          ui::user::DblClickCell(p.DBGrid1, 0, 0);
        });
        Click(static_cast<ui::TControl*>(d.FindComponent(c.botao)));
        EXPECT_EQ(q->FieldByName(c.coluna)->AsString(), c.valor);
        EXPECT_EQ(q->FieldByName(c.descricao)->AsString(), c.texto);
      }
      SetText(static_cast<ui::TWinControl*>(d.FindComponent("dbeUF")), "");
      SetText(static_cast<ui::TWinControl*>(d.FindComponent("dbeCODIGO_NACIONALIDADE")), "");
      ui::user::Focus(d.dbeNome);
      EXPECT_TRUE(q->FieldByName("NOME_ESTADO")->IsNull());
      EXPECT_EQ(q->FieldByName("DESCRICAO_NACIONALIDADE")->AsString(), "BRASILEIRO");
      driver.Answer(ui::mrNo);
      ui::user::Close(&d);
    });
    Click(f.sbAdicionaDependente);
    Click(f.B_Sair);
  });
  rtl::FreeAndNil(F_PesquisaGlobal);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// With links to companies 1 and 2, "&Exclui" of the block-history menu
// asks about the first in company order and removes it.
TEST_F(TerceiroSubregistros, RemovingALinkTakesTheFirstCompany) {
  for (int empresa : {2, 1})
    Exec("INSERT INTO QUELM_RH.FUNCIONARIO_EMPRESA (SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_FUNCIONARIO, "
         "CODIGO_EMPRESA) VALUES (" + std::to_string(100 + empresa) + ", " + std::to_string(id_) + ", " +
         std::to_string(empresa) + ")");
  Abre(id_);
  MostraPapel<TF_Entidade2_Terceiro>([&](TF_Entidade2_Terceiro& f) {
    F_Entidade2_Terceiro = &f;
    driver.Answer(ui::mrYes);
    f.ExcluiEmpresaClick(nullptr);
    Click(f.B_Sair);
  });
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Deseja excluir esta linha (FRIGORIFICO UM LTDA)?"});
  const db::ResultSet rs = Exec("SELECT CODIGO_EMPRESA FROM QUELM_RH.FUNCIONARIO_EMPRESA");
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rs.rows[0][0].AsString(), "2");
  EXPECT_EQ(funcionario_.empresas, 0);
}

}  // namespace
