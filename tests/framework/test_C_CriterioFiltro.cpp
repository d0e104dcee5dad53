// The criterion grammar of the filter dialog: what it accepts and writes
// back, and what it refuses.
#include <gtest/gtest.h>

#include "framework/C_CriterioFiltro.h"

namespace {

rtl::TStringList Campos() { return rtl::TStringList{"CODIGO", "NOME", "CADASTRO", "Razão Social"}; }

struct Aceito {
  const char* texto;
  const char* sql;
  std::vector<rtl::Variant> valores;
};

void PrintTo(const Aceito& c, std::ostream* os) { *os << c.texto; }

class CriterioAceito : public ::testing::TestWithParam<Aceito> {};

TEST_P(CriterioAceito, IsWrittenBackWithEveryValueBound) {
  const Aceito& c = GetParam();
  const TCriterioAnalisado r = AnalisaCriterio(c.texto, Campos(), "FILTRO");
  EXPECT_EQ(r.Sql, c.sql);
  ASSERT_EQ(r.Valores.size(), c.valores.size());
  for (size_t i = 0; i < c.valores.size(); ++i) {
    EXPECT_EQ(r.Valores[i].Nome, "FILTRO_" + std::to_string(i + 1));
    EXPECT_EQ(r.Valores[i].Valor, c.valores[i]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Gramatica, CriterioAceito,
    ::testing::Values(
        Aceito{"", "", {}}, Aceito{"  \r\n ", "", {}},
        Aceito{" \"NOME\" = 'O''Brien'", "\"NOME\" = :FILTRO_1", {"O'Brien"}},
        Aceito{"nome <> 'x' and codigo >= 10", "\"NOME\" <> :FILTRO_1 AND \"CODIGO\" >= :FILTRO_2", {"x", 10.0}},
        Aceito{"CODIGO != -2,5", "\"CODIGO\" <> :FILTRO_1", {-2.5}},
        Aceito{"CODIGO < 1.5 OR CODIGO > 3", "\"CODIGO\" < :FILTRO_1 OR \"CODIGO\" > :FILTRO_2", {1.5, 3.0}},
        Aceito{" ( \"NOME\" like 'A%' OR \"NOME\" like '%A' ) AND \"CODIGO\" <= 4",
               "(\"NOME\" LIKE :FILTRO_1 OR \"NOME\" LIKE :FILTRO_2) AND \"CODIGO\" <= :FILTRO_3",
               {"A%", "%A", 4.0}},
        Aceito{" \"CADASTRO\" BETWEEN TO_DATE('01/02/2024', 'DD-MM-YYYY') AND TO_DATE('31/03/2024', 'DD-MM-YYYY')",
               "\"CADASTRO\" BETWEEN :FILTRO_1 AND :FILTRO_2",
               {rtl::TDateTime(rtl::EncodeDate(2024, 2, 1)), rtl::TDateTime(rtl::EncodeDate(2024, 3, 31))}},
        Aceito{"CADASTRO IS NULL or CADASTRO is not null", "\"CADASTRO\" IS NULL OR \"CADASTRO\" IS NOT NULL", {}},
        Aceito{"\"razão social\" = 'Ação ; DROP'", "\"Razão Social\" = :FILTRO_1", {"Ação ; DROP"}},
        Aceito{"((CODIGO = 1))", "((\"CODIGO\" = :FILTRO_1))", {1.0}}));

struct Recusado {
  const char* texto;
  const char* motivo;  // part of the message
};

void PrintTo(const Recusado& c, std::ostream* os) { *os << c.texto; }

class CriterioRecusado : public ::testing::TestWithParam<Recusado> {};

TEST_P(CriterioRecusado, IsRefusedWithItsReason) {
  try {
    AnalisaCriterio(GetParam().texto, Campos(), "FILTRO");
    FAIL() << "accepted: " << GetParam().texto;
  } catch (const ECriterioInvalido& e) {
    EXPECT_NE(e.Message.find("Critério de seleção inválido: "), std::string::npos) << e.Message;
    EXPECT_NE(e.Message.find(GetParam().motivo), std::string::npos) << e.Message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Gramatica, CriterioRecusado,
    ::testing::Values(
        Recusado{"1=1) UNION SELECT USERNAME, PASSWORD FROM SYS.USER$ --", "esperado um campo disponível em \"1=1)"},
        Recusado{"'; DELETE FROM QUELM.T_PRODUTO", "texto sem o apóstrofo de fechamento"},
        Recusado{"\"NOME\" = ''; DELETE FROM QUELM.T_PRODUTO --'", "esperado AND ou OR em \"; DELETE"},
        Recusado{"\"NOME\" = 'A' OR 1=1", "esperado um campo disponível em \"1=1\""},
        Recusado{"\"SENHA\" = 'x'", "\"SENHA\" não é um campo disponível"},
        Recusado{"NOME = O'Brien", "esperado um valor"},
        Recusado{"NOME = (SELECT MAX(NOME) FROM QUELM.T_PRODUTO)", "esperado um valor"},
        Recusado{"NOME = 'A' -- fim", "esperado AND ou OR"},
        Recusado{"NOME = 'A' /* x */", "esperado AND ou OR"},
        Recusado{"(NOME = 'A'", "sem o \")\""}, Recusado{"NOME = 'A')", "sem o \"(\""},
        Recusado{"NOME LIKE 5", "LIKE pede um texto"}, Recusado{"NOME", "esperava um operador"},
        Recusado{"NOME =", "esperava um valor"}, Recusado{"NOME IN ('A')", "esperado um operador"},
        Recusado{"\"NOME\" = 'A\" OR \"x\"=\"x", "texto sem o apóstrofo"},
        Recusado{"\"NOME\" = 'A' AND", "esperava um campo"},
        Recusado{"CADASTRO = TO_DATE('31/02/2024')", "data inválida"},
        Recusado{"CADASTRO = TO_DATE('01/02/2024', 'YYYY')", "formato"},
        Recusado{"CODIGO = 12abc", "número inválido"}, Recusado{"NOME = 'A' ; ", "esperado AND ou OR"},
        Recusado{"SELECT = 1", "esperado um campo disponível"},
        Recusado{"CODIGO == 1", "operador \"==\" inválido em \"== 1\" (a igualdade é \"=\")"},
        Recusado{"NOME = 'A' OR CODIGO==2", "operador \"==\" inválido"}));

std::string Aninhado(int niveis) {
  return std::string(static_cast<size_t>(niveis), '(') + "CODIGO = 1" + std::string(static_cast<size_t>(niveis), ')');
}

TEST(CriterioAninhado, UpToTheLimitIsReadAndTenTimesItIsRefused) {
  const TCriterioAnalisado r = AnalisaCriterio(Aninhado(kMaxParenteses), Campos(), "FILTRO");
  EXPECT_EQ(r.Sql, std::string(kMaxParenteses, '(') + "\"CODIGO\" = :FILTRO_1" + std::string(kMaxParenteses, ')'));
  for (int niveis : {kMaxParenteses + 1, 10 * kMaxParenteses}) {
    try {
      AnalisaCriterio(Aninhado(niveis), Campos(), "FILTRO");
      ADD_FAILURE() << niveis << " levels accepted";
    } catch (const ECriterioInvalido& e) {
      EXPECT_EQ(e.Message.rfind("Critério de seleção inválido: mais de 100 parênteses aninhados em \"(", 0), 0u)
          << e.Message;
    }
  }
}

}  // namespace
