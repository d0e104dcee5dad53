// Nesting far past the bridge's limits is refused with a clear error (the
// translator and the block interpreter walk their input recursively); deep
// but real nesting still runs.
#include "platform/db/oracle_translate.h"
#include "tests/platform/db/dialect/dialect_fixture.h"

namespace conformance {
namespace {

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

std::string Parens(int n) { return "SELECT " + Repeat("(", n) + "1" + Repeat(")", n) + " X FROM DUAL"; }
std::string Nvls(int n) { return "SELECT " + Repeat("NVL(", n) + "NULL" + Repeat(", 1)", n) + " X FROM DUAL"; }
std::string Blocks(int n) { return Repeat("BEGIN ", n) + "NULL; " + Repeat("END; ", n); }
std::string Ifs(int n) { return "BEGIN " + Repeat("IF 1 = 1 THEN ", n) + "NULL; " + Repeat("END IF; ", n) + "END;"; }

struct Deep {
  const char* what;
  std::string sql;
  int code;
  std::string text;
};

void PrintTo(const Deep& d, std::ostream* os) { *os << d.what; }

class TooDeep : public ::testing::TestWithParam<Deep> {};

TEST_P(TooDeep, IsRefusedWithoutACrash) {
  const Deep& d = GetParam();
  auto s = db::OpenSession(test_hostdb::SharedDatabase());
  try {
    s->Execute(d.sql, {});
    ADD_FAILURE() << d.what << " ran";
  } catch (const db::EDBEngineError& e) {
    EXPECT_EQ(e.ErrorCode, d.code) << e.Message;
    EXPECT_NE(e.Message.find(d.text), std::string::npos) << e.Message;
  }
  EXPECT_EQ(dialect::Text(s->Execute("SELECT 1 FROM DUAL", {})), "1");
}

const int kTen = 10;
INSTANTIATE_TEST_SUITE_P(
    TenTimesTheLimit, TooDeep,
    ::testing::Values(
        Deep{"parentheses", Parens(kTen * db::ora::kMaxNesting), 0, "nested too deeply: parentheses nested more than 200"},
        Deep{"NVL", Nvls(kTen * db::ora::kMaxNesting), 0, "nested too deeply"},
        Deep{"parentheses in a block",
             "BEGIN UPDATE DUAL SET DUMMY = " + Repeat("(", kTen * db::ora::kMaxNesting) + "'X'" +
                 Repeat(")", kTen * db::ora::kMaxNesting) + "; END;",
             0, "nested too deeply"},
        Deep{"BEGIN blocks", Blocks(kTen * db::ora::kMaxBlockNesting), 6550,
             "PLS-00123: program too large: BEGIN, IF and FOR nested more than 100"},
        Deep{"IF statements", Ifs(kTen * db::ora::kMaxBlockNesting), 6550, "PLS-00123"}));

TEST(DeepButReal, NestingUpToTheLimitRuns) {
  auto s = db::OpenSession(test_hostdb::SharedDatabase());
  EXPECT_EQ(dialect::Text(s->Execute(Parens(db::ora::kMaxNesting), {})), "1");
  EXPECT_EQ(dialect::Text(s->Execute(Nvls(db::ora::kMaxNesting - 1), {})), "1");
  EXPECT_NO_THROW(s->Execute(Blocks(db::ora::kMaxBlockNesting), {}));
  EXPECT_NO_THROW(s->Execute(Ifs(db::ora::kMaxBlockNesting - 1), {}));
}

}  // namespace
}  // namespace conformance
