// The third-person form: keys of a new row, the exclusion of an active row
// of another kind, the checks before post, the photo, the dependant and
// company sub-forms, and no commit of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/C_PesquisaGlobal.h"
#include "framework/U_ArquivoGuardado.h"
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
#include "tests/framework/imagens.h"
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
    Exec("INSERT INTO QUELM_RH.COR_RACA (ID_COR_RACA, CODIGO_COR_RACA, DESCRICAO) VALUES (3, '2', 'BRANCA')");
    Exec("INSERT INTO QUELM_RH.GRAU_INSTRUCAO (ID_GRAU_INSTRUCAO, CODIGO_GRAU_INSTRUCAO, DESCRICAO) "
         "VALUES (4, '7', 'SUPERIOR COMPLETO')");
    Exec("INSERT INTO QUELM_RH.TIPO_PAGAMENTO (ID_TIPO_PAGAMENTO, DESCRICAO) VALUES (5, 'MENSALISTA')");
    Exec("INSERT INTO QUELM_RH.VINCULO_EMPREGATICIO (ID_VINCULO_EMPREGATICIO, CODIGO_VINCULO_EMPREGATICIO, "
         "DESCRICAO) VALUES (6, '10', 'CLT URBANO')");
    Exec("INSERT INTO QUELM_RH.FUNCAO (CODIGO_FUNCAO, DESCRICAO) VALUES (12, 'MOTORISTA')");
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
      {"btnEstado", "PAULO", "UF_NASCIMENTO", "SP", "", ""},
      {"btnEstadoRG", "PAULO", "UF_EMISSAO_RG", "SP", "", ""},
      {"btnEstadoCarteira", "PAULO", "UF_EMISSAO_CARTEIRA", "SP", "", ""},
      {"btnNacionalidade", "BRASIL", "CODIGO_NACIONALIDADE", "10", "DESCRICAO_NACIONALIDADE", "BRASILEIRO"},
      {"btnNacionalidadeMae", "BRASIL", "CODIGO_NACIONALIDADE_MAE", "10", "DESCRICAO_NACIONALIDADE_MAE", "BRASILEIRO"},
      {"btnNacionalidadePai", "BRASIL", "CODIGO_NACIONALIDADE_PAI", "10", "DESCRICAO_NACIONALIDADE_PAI", "BRASILEIRO"},
      {"btnRaca", "BRAN", "CODIGO_COR_RACA", "2", "DESCRICAO_COR_RACA", "BRANCA"},
      {"btnEstadoCivil", "SOLT", "CODIGO_ESTADO_CIVIL", "1", "DESCRICAO_ESTADO_CIVIL", "SOLTEIRO"},
      {"btnGrauInstrucao", "SUPERIOR", "CODIGO_GRAU_INSTRUCAO", "7", "DESCRICAO_GRAU_INSTRUCAO", "SUPERIOR COMPLETO"},
      {"btnTipoPagamento", "MENSAL", "ID_TIPO_PAGAMENTO", "5", "DESCRICAO_TIPO_PAGAMENTO", "MENSALISTA"},
      {"btnBanco", "ITAU", "CODIGO_BANCO", "341", "NOME_BANCO", "BANCO ITAU"},
      {"b_bancofgts", "ITAU", "CODIGO_BANCO_FGTS", "341", "NOME_BANCO_FGTS", "BANCO ITAU"},
      {"btnVinculo", "URBANO", "CODIGO_VINCULO_EMPREGATICIO", "10", "DESCRICAO_VINCULO_EMPREGATICIO", "CLT URBANO"},
      // The category returns its key (third column), the insurer its first.
      {"btnCategoria", "GERAL", "ID_CATEGORIA_TRABALHADOR", "55", "DESCRICAO_CATEGORIA", "EMPREGADO GERAL"},
      {"sbPesquisaCodigoFuncao", "MOTOR", "CODIGO_FUNCAO", "12", "DESCRICAO_FUNCAO", "MOTORISTA"},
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
      if (*c.descricao != '\0') {
        EXPECT_EQ(f.qryFuncionario->FieldByName(c.descricao)->AsString(), c.texto);
      }
    }
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// Every description exit: a typed code fills the description; an emptied
// code clears it only for marital status, FGTS bank and insurer, the others
// keep it; a code that names no row empties it.
TEST_F(TerceiroBuscas, TheExitFillsTheDescriptionAnEmptyCodeClearsOnlyWhereAsked) {
  struct Caso {
    const char* coluna;
    const char* codigo;
    const char* descricao;
    const char* texto;
    bool vazioLimpa;
  };
  const std::vector<Caso> casos = {
      {"CODIGO_NACIONALIDADE", "10", "DESCRICAO_NACIONALIDADE", "BRASILEIRO", false},
      {"CODIGO_NACIONALIDADE_MAE", "10", "DESCRICAO_NACIONALIDADE_MAE", "BRASILEIRO", false},
      {"CODIGO_NACIONALIDADE_PAI", "10", "DESCRICAO_NACIONALIDADE_PAI", "BRASILEIRO", false},
      {"CODIGO_COR_RACA", "2", "DESCRICAO_COR_RACA", "BRANCA", false},
      {"CODIGO_ESTADO_CIVIL", "1", "DESCRICAO_ESTADO_CIVIL", "SOLTEIRO", true},
      {"CODIGO_GRAU_INSTRUCAO", "7", "DESCRICAO_GRAU_INSTRUCAO", "SUPERIOR COMPLETO", false},
      {"ID_TIPO_PAGAMENTO", "5", "DESCRICAO_TIPO_PAGAMENTO", "MENSALISTA", false},
      {"CODIGO_BANCO", "341", "NOME_BANCO", "BANCO ITAU", false},
      {"CODIGO_BANCO_FGTS", "341", "NOME_BANCO_FGTS", "BANCO ITAU", true},
      {"CODIGO_VINCULO_EMPREGATICIO", "10", "DESCRICAO_VINCULO_EMPREGATICIO", "CLT URBANO", false},
      {"ID_CATEGORIA_TRABALHADOR", "55", "DESCRICAO_CATEGORIA", "EMPREGADO GERAL", false},
      {"CODIGO_FUNCAO", "12", "DESCRICAO_FUNCAO", "MOTORISTA", false},
      {"ID_SEGURADORA", "9", "NOME_SEGURADORA", "SEGURADORA BOA", true},
  };
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  MostraTerceiro(id, [&](TF_Entidade2_Terceiro& f) {
    SetText(f.dbeEmpresa, "1");
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.coluna);
      auto* edit = static_cast<ui::TDBEdit*>(f.FindComponent(std::string("dbe") + c.coluna));
      ASSERT_NE(edit, nullptr);
      // Leaving the edit for another edit of its page runs the exit.
      ui::TWinControl* fora = nullptr;
      for (int i = 0; i < edit->Parent()->ControlCount() && fora == nullptr; ++i)
        if (auto* e = dynamic_cast<ui::TDBEdit*>(edit->Parent()->Controls(i)); e != nullptr && e != edit && !e->OnExit)
          fora = e;
      ASSERT_NE(fora, nullptr);
      ui::user::SelectPage(static_cast<ui::TTabSheet*>(edit->Parent()));
      db::TField* descricao = f.qryFuncionario->FieldByName(c.descricao);
      auto digita = [&](const char* texto) {
        EXPECT_TRUE(SetText(edit, texto));
        EXPECT_TRUE(ui::user::Focus(fora));
      };
      digita(c.codigo);
      EXPECT_EQ(descricao->AsString(), c.texto);
      digita("");
      EXPECT_EQ(descricao->AsString(), c.vazioLimpa ? "" : c.texto);
      digita(c.codigo);
      digita("999");
      EXPECT_TRUE(descricao->IsNull());
    }
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  EXPECT_EQ(errors, std::vector<std::string>{});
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

// Ticking "Possui Deficiência" shows the kind at once, unticking hides it;
// a ticked box without a kind is refused, with one the kind is saved. An
// unticked box clears the kind; a ticked row shows its list when opened.
TEST_F(Terceiro, TheDeficiencyKindFollowsTheBoxAndIsSavedWithIt) {
  RegraRe("E");
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  MostraTerceiro(id, [&](TF_Entidade2_Terceiro& f) {
    SetText(f.dbeEmpresa, "1");
    SetText(f.dbeReferenciaNumerica, "");
    EXPECT_FALSE(f.dblcTipoDeficiencia->Visible());
    EXPECT_TRUE(Check(f.dbcDeficiente, true));
    EXPECT_TRUE(f.dblcTipoDeficiencia->Visible());
    EXPECT_TRUE(Check(f.dbcDeficiente, false));
    EXPECT_FALSE(f.dblcTipoDeficiencia->Visible());
    EXPECT_TRUE(Check(f.dbcDeficiente, true));
    Click(f.B_Grava);
    EXPECT_TRUE(f.Papel().Editando());
    EXPECT_EQ(Campo(id, "TR", "CODIGO_FUNCIONARIO"), "<none>");
    EXPECT_TRUE(f.dblcTipoDeficiencia->Visible());
    EXPECT_TRUE(Select(f.dblcTipoDeficiencia, 2));  // "Visual"
    Click(f.B_Grava);
  });
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Informar o Tipo da Deficiência !"});
  EXPECT_EQ(Campo(id, "TR", "DEFICIENTE_FISICO"), "1");
  EXPECT_EQ(Campo(id, "TR", "TIPO_DEFICIENCIA"), "3");
  form_.reset();

  MostraTerceiro(id, [&](TF_Entidade2_Terceiro& f) {
    EXPECT_TRUE(f.dblcTipoDeficiencia->Visible());
    EXPECT_TRUE(Check(f.dbcDeficiente, false));
    EXPECT_FALSE(f.dblcTipoDeficiencia->Visible());
    Click(f.B_Grava);
  });
  EXPECT_EQ(Campo(id, "TR", "DEFICIENTE_FISICO"), "0");
  EXPECT_EQ(Campo(id, "TR", "TIPO_DEFICIENCIA"), "");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// Check 9: a PIS number that QUELM.VALIDA_PIS rejects stops the save (the
// row is not written); leaving the edit only warns. A valid one is saved.
TEST_F(Terceiro, AnInvalidPisIsRefusedAtTheSave) {
  RegraRe("E");
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  MostraTerceiro(id, [&](TF_Entidade2_Terceiro& f) {
    SetText(f.dbeEmpresa, "1");
    SetText(f.dbeReferenciaNumerica, "");
    ui::user::SelectPage(f.tsDocumentos);
    SetText(f.dbePis, "12012345673");
    ui::user::Focus(f.dbeCNH);
    EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Número do PIS/PASEP Inválido!"});
    EXPECT_TRUE(f.dbePis->Focused());
    Click(f.B_Grava);
    EXPECT_TRUE(f.Papel().Editando());
    EXPECT_EQ(Campo(id, "TR", "CODIGO_FUNCIONARIO"), "<none>");
    EXPECT_EQ(Relacoes(id, 10), 0);
    SetText(f.dbePis, "12012345672");
    Click(f.B_Grava);
  });
  EXPECT_EQ(driver.Messages(),
            (std::vector<std::string>{"Número do PIS/PASEP Inválido!", "Número do PIS/PASEP Inválido!"}));
  EXPECT_EQ(driver.Shown().at(1).Icon, ui::TMessageIcon::Error);
  EXPECT_EQ(Campo(id, "TR", "NUMERO_PIS"), "12012345672");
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

// "&Novo" while a dependant is edited saves it and starts the next one; when
// that save is refused the dependant stays in edit with what was typed and
// no new one starts.
TEST_F(TerceiroSubregistros, NewSavesTheDependantFirstARefusedSaveStartsNothing) {
  auto preenche = [](TF_Entidade2_Funcionario_Dependente& d, const char* nome) {
    SetText(d.dbeNome, nome);
    d.qryFuncDependente->FieldByName("CODIGO_NACIONALIDADE")->SetAsString("10");
    d.qryFuncDependente->FieldByName("CODIGO_ESTADO_CIVIL")->SetAsString("1");
    d.qryFuncDependente->FieldByName("UF")->SetAsString("SP");
  };
  Abre(id_);
  const int commits = sessao_.Commits;
  MostraPapel<TF_Entidade2_Terceiro>([&](TF_Entidade2_Terceiro& f) {
    SelectPage(f.tsDependentes);
    driver.OnModal<TF_Entidade2_Funcionario_Dependente>([&](TF_Entidade2_Funcionario_Dependente& d) {
      preenche(d, "ANA");
      Click(d.B_Novo);
      EXPECT_EQ(Conta("QUELM_RH.DEPENDENTE"), 1);
      EXPECT_EQ(d.qryFuncDependente->State(), db::dsInsert);
      EXPECT_EQ(d.qryFuncDependente->FieldByName("NOME")->AsString(), "");
      preenche(d, "BIA");
      RecusaComando("INTO QUELM_RH.DEPENDENTE");
      Click(d.B_Novo);
      sessao_.Desarma();
      EXPECT_EQ(Conta("QUELM_RH.DEPENDENTE"), 1);
      EXPECT_TRUE(d.qryFuncDependente->State() == db::dsEdit || d.qryFuncDependente->State() == db::dsInsert);
      EXPECT_EQ(d.qryFuncDependente->FieldByName("NOME")->AsString(), "BIA");
      Click(d.B_Grava);
    });
    Click(f.sbAdicionaDependente);
    EXPECT_EQ(f.qryFuncDependente->RecordCount(), 2);
    Click(f.B_Sair);
  });
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(Conta("QUELM_RH.DEPENDENTE"), 2);
  EXPECT_EQ(sessao_.Commits, commits);
}

// A dependant is changed through a double click on its line, and deleted
// only after the question naming it; nothing is committed.
TEST_F(TerceiroSubregistros, ADependantIsChangedAndDeletedAfterTheQuestion) {
  Exec("INSERT INTO QUELM_RH.DEPENDENTE (ID_DEPENDENTE, CODIGO_FUNCIONARIO, NOME, ID_NACIONALIDADE, ID_ESTADO_CIVIL, "
       "UF, GRAU_PARENTESCO, SEXO) VALUES (70, :F, 'CARLOS ', 1, 1, 'SP', 1, 'M')",
       {{"F", db::TFieldType::ftFloat, id_}});
  auto nomes = [&] {
    std::string out;
    for (const auto& r : Exec("SELECT NOME FROM QUELM_RH.DEPENDENTE").rows) out += r[0].AsString() + ";";
    return out;
  };
  Abre(id_);
  const int commits = sessao_.Commits;
  MostraPapel<TF_Entidade2_Terceiro>([&](TF_Entidade2_Terceiro& f) {
    SelectPage(f.tsDependentes);
    ASSERT_EQ(f.qryFuncDependente->RecordCount(), 1);
    driver.OnModal<TF_Entidade2_Funcionario_Dependente>([&](TF_Entidade2_Funcionario_Dependente& d) {
      EXPECT_EQ(d.qryFuncDependente->State(), db::dsEdit);
      EXPECT_EQ(d.qryFuncDependente->FieldByName("DESCRICAO_NACIONALIDADE")->AsString(), "BRASILEIRO");
      SetText(d.dbeNome, "carlos filho");
      Click(d.B_Grava);
    });
    ui::user::DblClick(f.grdDependentes);
    EXPECT_EQ(nomes(), "CARLOS FILHO;");
    driver.Answer(ui::mrNo);
    Click(f.sbExcluiDependente);
    EXPECT_EQ(nomes(), "CARLOS FILHO;");
    driver.Answer(ui::mrYes);
    Click(f.sbExcluiDependente);
    EXPECT_EQ(nomes(), "");
    EXPECT_TRUE(f.qryFuncDependente->IsEmpty());
    Click(f.B_Sair);
  });
  EXPECT_EQ(driver.Messages(), (std::vector<std::string>{"Deseja excluir esta linha (CARLOS FILHO)?",
                                                         "Deseja excluir esta linha (CARLOS FILHO)?"}));
  EXPECT_EQ(sessao_.Commits, commits);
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

namespace {

namespace fs = std::filesystem;
using ui::user::Click;
using ui::user::SelectPage;
using ui::user::SetText;

struct TAbridorGravado : arquivo_guardado::TAbridor {
  std::vector<std::string> abertos;
  void Abre(const std::string& caminho) override { abertos.push_back(caminho); }
};

// A saved third person (entity and row), its role registered; the form is
// shown on it with `script`.
class TerceiroGravado : public PessoalTest {
 protected:
  void SetUp() override {
    PessoalTest::SetUp();
    RegraRe("E");
    id_ = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
    Pessoal(id_, id_, 1, "TR", "A");
    Registra(id_, 10);
    arquivo_guardado::DefineAbridor(&abridor_);
  }
  void TearDown() override {
    arquivo_guardado::DefineAbridor(nullptr);
    PessoalTest::TearDown();
  }
  void Mostra(std::function<void(TF_Entidade2_Terceiro&)> script) {
    Abre(id_);
    MostraPapel<TF_Entidade2_Terceiro>([&](TF_Entidade2_Terceiro& f) {
      F_Entidade2_Terceiro = &f;
      script(f);
    });
  }
  std::string Arquivo(const std::string& nome, const std::string& bytes) {
    const std::string caminho = (fs::path(::testing::TempDir()) / nome).string();
    std::ofstream(caminho, std::ios::binary) << bytes;
    return caminho;
  }
  void Referencia(int chave, const char* tipo) {
    Exec("INSERT INTO QUELM_RH.FUNCIONARIO_REFERENCIA (ID_FUNCIONARIO_REFERENCIA, CODIGO_FUNCIONARIO, REFERENCIA, "
         "NOME) VALUES (:K, :F, :T, 'REF')",
         {{"K", db::TFieldType::ftFloat, chave},
          {"F", db::TFieldType::ftFloat, id_},
          {"T", db::TFieldType::ftString, std::string(tipo)}});
  }
  int id_ = 0;
  TAbridorGravado abridor_;
};

// A reference is added through the editor (personal by default, its phones
// upper case), changed to commercial, and deleted without a question; each
// is written at once, and nothing is committed.
TEST_F(TerceiroGravado, ReferencesAreAddedChangedAndDeletedAtOnce) {
  const int commits = sessao_.Commits;
  auto linha = [&] {
    const db::ResultSet rs = Exec("SELECT REFERENCIA, NOME, FONE1, CODIGO_FUNCIONARIO FROM QUELM_RH.FUNCIONARIO_REFERENCIA");
    std::string out;
    for (const auto& r : rs.rows) out += r[0].AsString() + "|" + r[1].AsString() + "|" + r[2].AsString() + "|" + r[3].AsString() + ";";
    return out;
  };
  Mostra([&](TF_Entidade2_Terceiro& f) {
    SelectPage(f.tsReferencias);
    EXPECT_TRUE(f.qryReferencias->IsEmpty());
    driver.OnModal<TF_Entidade2_Funcionario_Referencias>([&](TF_Entidade2_Funcionario_Referencias& r) {
      EXPECT_EQ(r.Caption(), "Detalhes da Referência");
      EXPECT_TRUE(r.dbeCodigo->ReadOnly());
      EXPECT_FALSE(r.dbeCodigo->Text().empty());
      EXPECT_EQ(r.dbrgReferencia->Value(), "P");
      SetText(r.dbeNome, "JOSE PEREIRA");
      SetText(r.dbeFone1, "fone 3232-0000");
      Click(r.B_Grava);
    });
    Click(f.sbAdicionaReferencia);
    EXPECT_EQ(linha(), "P|JOSE PEREIRA|FONE 3232-0000|" + std::to_string(id_) + ";");
    ASSERT_EQ(f.qryReferencias->RecordCount(), 1);
    EXPECT_EQ(f.qryReferencias->FieldByName("DESCRICAO_REFERENCIA")->AsString(), "Pessoal");
    driver.OnModal<TF_Entidade2_Funcionario_Referencias>([&](TF_Entidade2_Funcionario_Referencias& r) {
      ui::user::Select(r.dbrgReferencia, 1);
      Click(r.B_Grava);
    });
    ui::user::DblClick(f.grdReferencias);
    EXPECT_EQ(linha(), "C|JOSE PEREIRA|FONE 3232-0000|" + std::to_string(id_) + ";");
    EXPECT_EQ(f.qryReferencias->FieldByName("DESCRICAO_REFERENCIA")->AsString(), "Comercial");
    const size_t mostradas = driver.Shown().size();
    Click(f.sbExcluiReferencia);
    EXPECT_EQ(driver.Shown().size(), mostradas);  // no question
    EXPECT_EQ(linha(), "");
    EXPECT_TRUE(f.qryReferencias->IsEmpty());
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  EXPECT_EQ(sessao_.Commits, commits);
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(driver.Pending(), 0);
}

// A vehicle owner: the save asks for the mother's name; the close warns
// once per missing kind of reference and closes all the same. Someone who
// owns no vehicle is asked for neither.
TEST_F(TerceiroGravado, AVehicleOwnerNeedsTheMothersNameAndBothReferences) {
  const std::string mae = "É Necessário Informar o Nome da Mãe!";
  const std::string pessoal = "É Necessário Informar uma Referência do Tipo Pessoal na Aba Referências!";
  const std::string comercial = "É Necessário Informar uma Referência do Tipo Comercial na Aba Referências!";
  struct Caso {
    const char* nome;
    bool proprietario;
    std::vector<const char*> referencias;
    std::vector<std::string> avisos;  // after the save
  };
  const std::vector<Caso> casos = {
      {"owner without references", true, {}, {pessoal, comercial}},
      {"owner with a personal one", true, {"P"}, {comercial}},
      {"owner with both", true, {"P", "C"}, {}},
      {"no owner", false, {}, {}},
  };
  int chave = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("DELETE FROM QUELM_FRO.PROPRIETARIO");
    Exec("DELETE FROM QUELM_RH.FUNCIONARIO_REFERENCIA");
    Exec("UPDATE QUELM_RH.FUNCIONARIO SET NOME_MAE = NULL, NOME_PAI = NULL");
    if (c.proprietario)
      Exec("INSERT INTO QUELM_FRO.PROPRIETARIO (ID_PROPRIETARIO, CNPJ_CPF, NOME) VALUES (1, :C, 'DONO')",
           {{"C", db::TFieldType::ftString, std::string(kCpfValido)}});
    for (const char* r : c.referencias) Referencia(++chave, r);
    driver.Clear();
    Mostra([&](TF_Entidade2_Terceiro& f) {
      SetText(static_cast<ui::TWinControl*>(f.FindComponent("dbeNOME_PAI")), "PEDRO");
      Click(f.B_Grava);
      if (c.proprietario) {
        EXPECT_TRUE(f.Papel().Editando());
        EXPECT_EQ(Campo(id_, "TR", "NOME_PAI"), "");
        SetText(static_cast<ui::TWinControl*>(f.FindComponent("dbeNOME_MAE")), "MARIA");
        Click(f.B_Grava);
      }
    });
    std::vector<std::string> esperadas = c.avisos;
    if (c.proprietario) esperadas.insert(esperadas.begin(), mae);
    EXPECT_EQ(driver.Messages(), esperadas);
    EXPECT_EQ(Campo(id_, "TR", "NOME_PAI"), "PEDRO");
    EXPECT_EQ(Campo(id_, "TR", "NOME_MAE"), c.proprietario ? "MARIA" : "");
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The signature takes a bitmap only: another file is refused; a bitmap is
// stored at once and shown, and nothing is committed.
TEST_F(TerceiroGravado, TheSignatureTakesABitmapOnly) {
  const int commits = sessao_.Commits;
  const std::string bmp = imagens::Bmp24(3, 2);
  const std::string jpg = Arquivo("assinatura.jpg", "JFIF");
  const std::string certo = Arquivo("assinatura.bmp", bmp);
  Mostra([&](TF_Entidade2_Terceiro& f) {
    driver.AnswerFile(jpg);
    ui::user::DblClick(f.DBImage1);
    EXPECT_EQ(Campo(id_, "TR", "ASSINATURA"), "");
    driver.AnswerFile(certo);
    ui::user::DblClick(f.DBImage1);
    EXPECT_EQ(f.DBImage1->Picture().Format(), "bmp");
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  EXPECT_EQ(driver.Messages().at(0), " Arquivo Bitmap(bmp) inválido! ");
  EXPECT_EQ(Exec("SELECT ASSINATURA FROM QUELM_RH.FUNCIONARIO").rows.at(0).at(0).AsString(), bmp);
  EXPECT_EQ(sessao_.Commits, commits);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// The gallery: with no picture a double click says so; a bitmap added is
// stored for the entity (as a JPEG) and shown; a double click writes the
// picture under the last part of its name and opens it; the delete asks.
TEST_F(TerceiroGravado, GalleryPicturesAreAddedOpenedAndDeletedAfterTheQuestion) {
  const int commits = sessao_.Commits;
  const std::string bmp = Arquivo("frente.bmp", imagens::Bmp24(4, 3));
  auto linhas = [&] {
    return Exec("SELECT COUNT(*) FROM QUELM_RH.FUNCIONARIO_ARQUIVO WHERE ID_FUNCIONARIO = :F",
                {{"F", db::TFieldType::ftFloat, id_}})
        .rows.at(0).at(0).AsInteger();
  };
  Mostra([&](TF_Entidade2_Terceiro& f) {
    SelectPage(f.tsFotos);
    ui::user::DblClick(f.Galeria[0]);
    EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Não há foto a ser exbida, cadastre ao menos uma!"});
    driver.AnswerFile(bmp);
    Click(f.sbAdicionaFoto);
    ASSERT_EQ(linhas(), 1);
    EXPECT_EQ(f.Q_Arquivo->FieldByName("DESCRICAO")->AsString(), "frente.bmp");
    EXPECT_EQ(f.Galeria[0]->Picture().Format(), "jpeg");
    EXPECT_TRUE(f.Galeria[1]->Picture().Empty());
    ui::user::DblClick(f.Galeria[0]);
    ASSERT_EQ(abridor_.abertos.size(), 1u);
    EXPECT_EQ(fs::path(abridor_.abertos[0]).filename(), "frente.bmp");
    driver.Answer(ui::mrNo);
    Click(f.sbExcluiFoto);
    EXPECT_EQ(linhas(), 1);
    driver.Answer(ui::mrYes);
    Click(f.sbExcluiFoto);
    EXPECT_EQ(linhas(), 0);
    EXPECT_TRUE(f.Galeria[0]->Picture().Empty());
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  EXPECT_EQ(driver.Messages().at(1), "Deseja excluir o arquivo?");
  EXPECT_EQ(sessao_.Commits, commits);
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(driver.Pending(), 0);
}

// A picture whose stored name carries folders is written under its last
// part only.
TEST_F(TerceiroGravado, AGalleryPictureIsWrittenUnderTheLastPartOfItsName) {
  Mostra([&](TF_Entidade2_Terceiro& f) {
    SelectPage(f.tsFotos);
    driver.AnswerFile(Arquivo("lado.bmp", imagens::Bmp24(2, 2)));
    Click(f.sbAdicionaFoto);
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  Exec("UPDATE QUELM_RH.FUNCIONARIO_ARQUIVO SET DESCRICAO = 'C:\\fotos\\2024\\lado.jpg'");
  form_.reset();
  Mostra([&](TF_Entidade2_Terceiro& f) {
    SelectPage(f.tsFotos);
    ui::user::DblClick(f.Galeria[0]);
    Click(f.B_Sair);
  });
  ASSERT_EQ(abridor_.abertos.size(), 1u);
  EXPECT_EQ(fs::path(abridor_.abertos[0]).filename(), "lado.jpg");
  EXPECT_EQ(fs::path(abridor_.abertos[0]).parent_path(), fs::path(arquivo_guardado::Pasta()).parent_path());
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// While the row cannot be saved (here an invalid PIS), the photo, the
// signature, a dependant and a company link stop after the refused save:
// no dialog or sub-form opens and nothing is written.
TEST_F(TerceiroGravado, ActionsThatSaveFirstStopWhenTheSaveIsRefused) {
  struct Caso {
    const char* nome;
    std::function<void(TF_Entidade2_Terceiro&)> acao;
  };
  const std::vector<Caso> casos = {
      {"photo", [](TF_Entidade2_Terceiro& f) { ui::user::DblClick(f.Foto); }},
      {"signature", [](TF_Entidade2_Terceiro& f) { ui::user::DblClick(f.DBImage1); }},
      {"dependant",
       [](TF_Entidade2_Terceiro& f) {
         SelectPage(f.tsDependentes);
         Click(f.sbAdicionaDependente);
       }},
      {"company link", [](TF_Entidade2_Terceiro& f) { Click(f.Adiciona1); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    driver.Clear();
    Mostra([&](TF_Entidade2_Terceiro& f) {
      SelectPage(f.tsDocumentos);
      f.qryFuncionario->Edit();
      f.qryFuncionario->FieldByName("NUMERO_PIS")->SetAsString("12012345673");
      SelectPage(f.tsDadosPessoais);
      c.acao(f);
      EXPECT_TRUE(f.Papel().Editando());
      f.qryFuncionario->Cancel();
      Click(f.B_Sair);
    });
    EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Número do PIS/PASEP Inválido!"}) << driver.Transcript();
    EXPECT_EQ(Exec("SELECT COUNT(*) FROM QUELM_RH.FUNCIONARIO WHERE FOTO IS NOT NULL OR ASSINATURA IS NOT NULL "
                   "OR NUMERO_PIS IS NOT NULL").rows.at(0).at(0).AsInteger(), 0);
    EXPECT_EQ(Conta("QUELM_RH.DEPENDENTE"), 0);
    EXPECT_EQ(Conta("QUELM_RH.FUNCIONARIO_EMPRESA"), 0);
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace

namespace {

using ui::user::Click;
using ui::user::SelectPage;
using ui::user::SetText;

class TerceiroFalhas : public PessoalTest {};

// A new third person reached from the role box, with a dependant and a
// link to company 2, then the detail form closed (its commit). A statement,
// savepoint, rollback or commit failing anywhere on the way leaves no part
// written alone: the row and its registration together, a dependant or a
// link only with their row, and nothing at all when the commit fails.
TEST_F(TerceiroFalhas, AThirdPersonWithADependantAndALinkIsNeverHalfWritten) {
  RegraRe("E");
  Direitos({ctTerceiro});
  const int id = NovaEntidade(TEntidadeTeste().Tipo("F").Documento(kCpfValido));
  auto conta = [&](const std::string& sql) {
    return static_cast<int>(Exec(sql, {{"E", db::TFieldType::ftFloat, id}}).rows.at(0).at(0).AsInteger());
  };
  auto linhas = [&] {
    return std::vector<int>{
        conta("SELECT COUNT(*) FROM QUELM_RH.FUNCIONARIO WHERE ID_ENTIDADE = :E AND TIPO = 'TR'"),
        Relacoes(id, 10),
        conta("SELECT COUNT(*) FROM QUELM_RH.DEPENDENTE D WHERE D.CODIGO_FUNCIONARIO = :E"),
        conta("SELECT COUNT(*) FROM QUELM_RH.FUNCIONARIO_EMPRESA WHERE CODIGO_FUNCIONARIO = :E")};
  };
  // Every sub-form left open by a failed save is closed without saving.
  auto fecha = [&](ui::TCustomForm& f) {
    if (f.ModalDone()) return;
    driver.Answer(ui::mrNo);
    ui::user::Close(&f);
  };
  auto corpo = [&] {
    errors.clear();
    driver.Clear();
    Abre(id);
    Mostra([&](TF_Entidade2_Detalhe& d) {
      driver.OnModal<TF_Entidade2_Terceiro>([&](TF_Entidade2_Terceiro& f) {
        SetText(f.dbeEmpresa, "1");
        SetText(f.dbeReferenciaNumerica, "");
        SelectPage(f.tsDependentes);
        driver.OnModal<TF_Entidade2_Funcionario_Dependente>([&](TF_Entidade2_Funcionario_Dependente& s) {
          SetText(s.dbeNome, "MARIA");
          s.qryFuncDependente->FieldByName("CODIGO_NACIONALIDADE")->SetAsString("10");
          s.qryFuncDependente->FieldByName("CODIGO_ESTADO_CIVIL")->SetAsString("1");
          s.qryFuncDependente->FieldByName("UF")->SetAsString("SP");
          Click(s.B_Grava);
          fecha(s);
        });
        if (!Click(f.sbAdicionaDependente) || f.ModalDone()) return;
        if (driver.Pending() > 0) {  // the row's save failed: the sub-form never opened
          driver.Clear();
        }
        driver.OnModal<TF_Entidade2_Funcionario_Empresa>([&](TF_Entidade2_Funcionario_Empresa& s) {
          SetText(s.dbeEmpresa, "2");
          Click(s.B_Grava);
          fecha(s);
        });
        f.AdicionaEmpresaClick(nullptr);
        if (driver.Pending() > 0) driver.Clear();
        if (f.Papel().Editando()) driver.Answer(ui::mrYes);  // "Deseja gravar os dados?"
        Click(f.B_Sair);
      });
      Click(d.rbTerceiro);
      Click(d.bbEditTipoEntidade);
      if (d.ModalDone()) return;
      if (d.qryEntidade->State() == db::dsEdit) driver.Answer(ui::mrNo);
      Click(d.B_Sair);
      if (!d.ModalDone()) Click(d.B_Sair);  // a refused commit keeps it open once
    });
    form_.reset();
  };
  // What stays after each fault: {row, registration, dependant, link}.
  std::vector<TCasoFalha> casos = PontosDeFalha("INTO QUELM_RH.DEPENDENTE");
  std::vector<std::vector<int>> ficam = {
      {1, 1, 0, 1},  // the dependant's statement: told, the rest goes on
      {0, 0, 0, 0},  // the commit: nothing
      {0, 0, 0, 0},  // the first savepoint (the entity's save): the role form never opens
      // The dependant's statement and the way back from it: the whole
      // transaction goes, the row is put back unsaved and saved again
      // before the link.
      {1, 1, 0, 1},
  };
  for (const char* comando : {"INTO QUELM_RH.FUNCIONARIO (", "INTO QUELM_VEN.RELACIONAMENTO_ENTIDADE"}) {
    // The row's first save fails: no dependant; the link's saves it.
    casos.push_back({std::string("statement ") + comando, {{TPontoFalha::Comando, comando, 1, std::nullopt}}});
    ficam.push_back({1, 1, 0, 1});
  }
  casos.push_back({"the link's statement",
                   {{TPontoFalha::Comando, "INTO QUELM_RH.FUNCIONARIO_EMPRESA", 1, std::nullopt}}});
  ficam.push_back({1, 1, 1, 0});
  // The link's statement and the way back: the dependant went with the
  // transaction; the row put back is saved at the close.
  casos.push_back({"rollback after the link",
                   {{TPontoFalha::Comando, "INTO QUELM_RH.FUNCIONARIO_EMPRESA", 1, std::nullopt},
                    {TPontoFalha::Rollback, {}, 1, std::nullopt}}});
  ficam.push_back({1, 1, 0, 0});
  size_t vez = 0;
  const int commits = sessao_.Commits;
  EmCadaPontoDeFalha(sessao_, casos, corpo, [&] {
    EXPECT_FALSE(database_.InTransaction());
    EXPECT_EQ(linhas(), ficam.at(vez++)) << driver.Transcript();
    EXPECT_EQ(Conta("QUELM_RH.FUNCIONARIO"), Conta("QUELM_VEN.RELACIONAMENTO_ENTIDADE"));
    Exec("DELETE FROM QUELM_RH.DEPENDENTE");
    Exec("DELETE FROM QUELM_RH.FUNCIONARIO_EMPRESA");
    Exec("DELETE FROM QUELM_RH.FUNCIONARIO");
    Exec("DELETE FROM QUELM_VEN.RELACIONAMENTO_ENTIDADE");
  });
  // Without a fault the whole is written, by the detail form's commit only.
  errors.clear();
  const int antes = sessao_.Commits;
  corpo();
  EXPECT_EQ(linhas(), (std::vector<int>{1, 1, 1, 1})) << driver.Transcript();
  EXPECT_GT(sessao_.Commits, antes);
  EXPECT_GE(antes, commits);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
