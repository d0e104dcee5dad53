// One rule of what composing drops, on both sides: the program's
// rtl::ComposedText and the server's quelm_compat.composed() give the same
// letters for each text of the table, and for every code point in the
// places a mark meets; a print's SQL counts those letters.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/session.h"
#include "platform/rtl/compose.h"
#include "platform/rtl/sysutils.h"
#include "tests/platform/db/dialect/dialect_fixture.h"
#include "tests/support/test_hostdb.h"

namespace {

// The server's own SQL on a connection of libpq's, outside the dialect.
class TServidor {
 public:
  explicit TServidor(const db::ConnectParams& p) {
    const std::string porta = std::to_string(p.port);
    const char* chaves[] = {"host", "port", "dbname", "user", "password", nullptr};
    const char* valores[] = {p.host.c_str(), porta.c_str(),      p.database.c_str(),
                             p.user.c_str(), p.password.c_str(), nullptr};
    c_ = PQconnectdbParams(chaves, valores, 0);
  }
  ~TServidor() { PQfinish(c_); }
  TServidor(const TServidor&) = delete;
  TServidor& operator=(const TServidor&) = delete;

  // The rows of a query, each its cells; one text parameter at most.
  std::vector<std::vector<std::string>> Linhas(const std::string& sql, const char* texto = nullptr) {
    PGresult* r = PQexecParams(c_, sql.c_str(), texto ? 1 : 0, nullptr, &texto, nullptr, nullptr, 0);
    std::vector<std::vector<std::string>> out;
    EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(c_);
    for (int i = 0; i < PQntuples(r); ++i) {
      out.emplace_back();
      for (int j = 0; j < PQnfields(r); ++j) out.back().emplace_back(PQgetvalue(r, i, j));
    }
    PQclear(r);
    return out;
  }
  std::string Composto(const std::string& texto) {
    const auto l = Linhas("SELECT quelm_compat.composed($1::text)", texto.c_str());
    return l.empty() ? std::string("(none)") : l[0][0];
  }

 private:
  PGconn* c_;
};

std::string Utf8(char32_t c) { return rtl::CharToStr(c); }

std::string Pontos(const std::string& s) {
  std::string out;
  for (char32_t c : rtl::ToChars(s)) {
    char b[16];
    std::snprintf(b, sizeof b, "%sU+%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
    out += b;
  }
  return out;
}

class ComposedMarks : public ::testing::Test {
 protected:
  db::ConnectParams params_ = test_hostdb::SharedDatabase();
  TServidor servidor_{params_};
};

// What a clerk pastes and what prints of it: a mark that takes no column of
// its own and no letter takes is dropped, whatever its script; a letter and
// the accent it takes compose; a spacing mark stays.
TEST_F(ComposedMarks, BothSidesDropTheMarksNoLetterTakesAndComposeTheRest) {
  struct {
    const char* nome;
    std::string texto;
    std::string composto;
  } const casos[] = {
      {"a letter and its accent", "RUA SA\u0303O JOA\u0303O", "RUA SÃO JOÃO"},
      {"composed already", "CORAÇÃO", "CORAÇÃO"},
      {"two variation selectors, as a phone pastes them", "ISENTO\uFE0F ICMS\uFE0F CONFORME RICMS",
       "ISENTO ICMS CONFORME RICMS"},
      {"a check mark and its emoji selector", "\u2714\uFE0F OK", "\u2714 OK"},
      {"a keycap: its selector and the enclosing keycap", "ITEM 1\uFE0F\u20E3", "ITEM 1"},
      {"an enclosing circle", "A\u20DD B", "A B"},
      {"a Cyrillic enclosing mark and a titlo", "\u0430\u0488\u0431\u0483", "\u0430\u0431"},
      {"a Cyrillic breve its letter takes", "\u0418\u0306", "\u0419"},
      {"a Hebrew point", "\u05D0\u05B8\u05D1", "\u05D0\u05D1"},
      {"a Devanagari nukta, and the letter it is a part of", "\u0915\u093C \u0958", "\u0915 \u0915"},
      {"a Devanagari vowel sign takes its column", "\u0915\u093E", "\u0915\u093E"},
      {"kana: a voicing mark its letter takes, and one it does not", "\u304B\u3099\u3042\u3099", "\u304C\u3042"},
      {"a second acute", "A\u0301\u0301", "Á"},
      {"an accent on a blank", "QUEIJO \u0301FRESCO", "QUEIJO FRESCO"},
      {"Hangul jamo around a stray accent", "RUA \u1100\u0300\u1161 FIM", "RUA \uAC00 FIM"},
      // a mark the server's Unicode does not know yet stands between the
      // letter and its accent as a letter would
      {"a mark of a later Unicode between a letter and its accent", "a\U0001E4EC\u0301", "a"},
  };
  std::unique_ptr<db::Session> sessao = db::OpenSession(params_);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(rtl::ComposedText(c.texto), c.composto) << Pontos(rtl::ComposedText(c.texto));
    EXPECT_EQ(servidor_.Composto(c.texto), c.composto) << Pontos(servidor_.Composto(c.texto));
    const rtl::TComposedReads impressao;
    EXPECT_EQ(dialect::Text(sessao->Execute("SELECT LENGTH(:T) FROM DUAL", {dialect::Bind("T", c.texto)})),
              std::to_string(rtl::Length(c.composto)))
        << "a print's SQL counts the letters that print";
  }
}

// Every code point (but NUL and the surrogates) alone, after a letter,
// between a letter and an accent, between two Hangul jamo and before an
// accent composes alike on both sides.
TEST_F(ComposedMarks, EveryCodePointComposesAlikeOnBothSides) {
  const char* const contextos[][2] = {{"", ""}, {"A", ""}, {"a", "\u0301"}, {"\u1100", "\u1161"}, {"", "\u0301"}};
  std::string colunas;
  for (const auto& c : contextos)
    colunas += std::string(", quelm_compat.composed('") + c[0] + "' || chr(c) || '" + c[1] + "')";
  const auto linhas = servidor_.Linhas("SELECT c" + colunas +
                                       " FROM generate_series(1, 1114111) c WHERE c NOT BETWEEN 55296 AND 57343"
                                       " ORDER BY c");
  ASSERT_EQ(linhas.size(), 0x10FFFFu - 0x800u);
  int diferentes = 0;
  for (const auto& l : linhas) {
    const auto ponto = static_cast<char32_t>(std::stoul(l[0]));
    for (std::size_t i = 0; i < std::size(contextos); ++i) {
      const std::string texto = contextos[i][0] + Utf8(ponto) + contextos[i][1];
      const std::string programa = rtl::ComposedText(texto);
      if (programa == l[i + 1]) continue;
      if (++diferentes <= 20)
        ADD_FAILURE() << Pontos(texto) << ": the program gives " << Pontos(programa) << ", the server "
                      << Pontos(l[i + 1]);
    }
  }
  EXPECT_EQ(diferentes, 0) << "texts composed otherwise on the two sides; when the program's Unicode data changed, "
                              "run build/hostdb/quelm-composed-marks > hostdb/compat/11_composed_marks.sql";
}

// The inlined form a print's query gives a column composes every code point
// alone and between a letter and an accent, and NULL, as the call does.
TEST_F(ComposedMarks, TheInlinedFormComposesAsTheCallDoes) {
  const auto linhas = servidor_.Linhas(
      "SELECT count(*) FILTER (WHERE quelm_compat.composed_inline(t) IS DISTINCT FROM quelm_compat.composed(t)), "
      "count(*) FROM (SELECT x.antes || chr(c) || x.depois t FROM generate_series(1, 1114111) c, "
      "(VALUES ('', ''), ('a', U&'\\0301')) x(antes, depois) "
      "WHERE c NOT BETWEEN 55296 AND 57343 UNION ALL SELECT NULL) y");
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0][0], "0");
  EXPECT_EQ(linhas[0][1], std::to_string(2 * (0x10FFFF - 0x800) + 1));
}

}  // namespace
