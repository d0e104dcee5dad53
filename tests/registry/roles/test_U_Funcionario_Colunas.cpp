// The personnel column model: which statements carry a column, the value a
// new row of each kind takes, and the statements built from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registry/roles/U_Funcionario_Colunas.h"

namespace {

using namespace registry::funcionario;

std::string Texto(const rtl::TStringList& sql) {
  std::string out;
  for (int i = 0; i < sql.Count(); ++i) out += sql[i] + "\n";
  return out;
}
bool Tem(const std::string& sql, const std::string& trecho) { return sql.find(trecho) != std::string::npos; }

struct Caso {
  const char* coluna;
  bool atualizaTR, insereTR, atualizaPR, inserePR;
  const char* padraoTR;  // null: none
  const char* padraoPR;
};

// One row per kind of column: identity, a flag with different defaults, the
// insert-only columns, the dismissal cause the third-person insert lacks,
// and the employee-only ones.
const std::vector<Caso> kCasos = {
    {"CODIGO_FUNCIONARIO", true, true, true, true, nullptr, nullptr},
    {"TIPO", true, true, true, true, "TR", "PR"},
    {"PERMITE_INCLUIR_AGENTE", true, true, true, true, "0", "1"},
    {"VISUALIZA_PEDIDOS_USUARIO", true, true, true, true, "0", "1"},
    {"AJUSTAR_LIMITE_CLIENTE", true, true, true, true, "0", "0"},
    {"ID_CAUSA_DEMISSAO", true, false, true, true, nullptr, nullptr},
    {"PERMITE_INF_QTDE_GANCHOS_ROMAN", false, true, true, true, "1", "1"},
    {"PERMITE_ENCERRAR_ROMANEIO_EXP", false, true, true, true, "0", "0"},
    {"MOTIVO_DEMISSAO", false, true, false, true, nullptr, nullptr},
    {"SALARIO", false, false, false, true, nullptr, nullptr},
    {"USERNAME", false, false, true, true, nullptr, nullptr},
    {"CODIGO_OBJETO_CUSTO", false, false, true, true, nullptr, nullptr},
    {"CONTRIBUI_FGTS", true, true, false, false, "0", nullptr},
    {"APROVACAO_MODO", true, true, true, true, "N", "N"},
    {"TIPO_CONTA", true, true, true, true, "S", "S"},
    {"TIPO_DEFICIENCIA", true, true, true, true, "NULL", "NULL"},
};

TEST(ColunasFuncionario, EachColumnInItsStatementsWithItsDefaults) {
  const std::string atualizaTR = Texto(ComandoAtualizacao(TTipoPessoal::Terceiro, "/*PRG #4375*/"));
  const std::string insereTR = Texto(ComandoInsercao(TTipoPessoal::Terceiro, "/*PRG #4375*/"));
  const std::string atualizaPR = Texto(ComandoAtualizacao(TTipoPessoal::Funcionario, "/*PRG #4375*/"));
  const std::string inserePR = Texto(ComandoInsercao(TTipoPessoal::Funcionario, "/*PRG #4375*/"));
  for (const Caso& c : kCasos) {
    SCOPED_TRACE(c.coluna);
    const TColunaPessoal* coluna = Coluna(c.coluna);
    ASSERT_NE(coluna, nullptr);
    const std::string n = c.coluna;
    EXPECT_EQ(Tem(atualizaTR, " " + n + " = :" + n), c.atualizaTR);
    EXPECT_EQ(Tem(insereTR, " " + n + ",") || Tem(insereTR, "(" + n + ","), c.insereTR);
    EXPECT_EQ(Tem(atualizaPR, " " + n + " = :" + n), c.atualizaPR);
    EXPECT_EQ(Tem(inserePR, " " + n + ",") || Tem(inserePR, "(" + n + ","), c.inserePR);
    const char* tr = Padrao(*coluna, TTipoPessoal::Terceiro);
    const char* pr = Padrao(*coluna, TTipoPessoal::Funcionario);
    EXPECT_EQ(tr == nullptr ? "<none>" : std::string(tr), c.padraoTR == nullptr ? "<none>" : std::string(c.padraoTR));
    EXPECT_EQ(pr == nullptr ? "<none>" : std::string(pr), c.padraoPR == nullptr ? "<none>" : std::string(c.padraoPR));
  }
}

// The columns the statements write their own way.
TEST(ColunasFuncionario, BirthDateFromTheEntityReleaseModeNvlOnUpdateConstantOnInsert) {
  for (TTipoPessoal tipo : {TTipoPessoal::Terceiro, TTipoPessoal::Funcionario}) {
    SCOPED_TRACE(Sigla(tipo));
    const std::string atualiza = Texto(ComandoAtualizacao(tipo, "/*PRG #4375*/"));
    const std::string insere = Texto(ComandoInsercao(tipo, "/*PRG #4375*/"));
    EXPECT_TRUE(Tem(atualiza, "UPDATE /*PRG #4375*/ QUELM_RH.FUNCIONARIO SET"));
    EXPECT_TRUE(Tem(atualiza, "DATA_NASCIMENTO = :NASCIMENTO_ENTIDADE"));
    EXPECT_TRUE(Tem(atualiza, "LIBERACAO_MODO = NVL(:LIBERACAO_MODO, 'N')"));
    EXPECT_TRUE(Tem(atualiza, "WHERE CODIGO_FUNCIONARIO = :OLD_CODIGO_FUNCIONARIO"));
    EXPECT_TRUE(Tem(insere, "ALTERAR_FINANCEIRO_MATRICULA)"));
    EXPECT_TRUE(Tem(insere, ", 0)"));
    EXPECT_TRUE(Tem(insere, ":NASCIMENTO_ENTIDADE"));
    EXPECT_FALSE(Tem(insere, ":DATA_NASCIMENTO"));
    EXPECT_FALSE(Tem(insere, "NVL("));
  }
}

TEST(ColunasFuncionario, UpperCaseEditsPerKind) {
  auto tem = [](TTipoPessoal t, const std::string& c) {
    for (const std::string& m : ColunasMaiusculas(t))
      if (m == c) return true;
    return false;
  };
  EXPECT_TRUE(tem(TTipoPessoal::Terceiro, "NOME_MAE"));
  EXPECT_FALSE(tem(TTipoPessoal::Funcionario, "NOME_MAE"));
  EXPECT_TRUE(tem(TTipoPessoal::Funcionario, "USERNAME"));
  EXPECT_TRUE(tem(TTipoPessoal::Terceiro, "NUMERO_PIS"));
  EXPECT_TRUE(tem(TTipoPessoal::Funcionario, "NUMERO_PIS"));
}

}  // namespace
