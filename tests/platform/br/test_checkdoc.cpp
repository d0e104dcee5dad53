// CPF and CNPJ check-digit components. The valid numbers' digits were worked
// out apart from the components.
#include <gtest/gtest.h>

#include <string>

#include "platform/br/checkdoc.h"

namespace {

bool Cpf(const std::string& text) {
  br::TCheckCPF c;
  c.SetDocumento(text);
  return c.Validar();
}

bool Cnpj(const std::string& text) {
  br::TCheckCGC c;
  c.SetDocumento(text);
  return c.Validar();
}

const char* const kValidCpf[] = {
    "546.471.429-49", "54647142949", "398.259.791-94", "90748337806",
    "876 232 860 30", "129.040.479/80",
    "198.036.494-00",  // first digit from a remainder below 2
};

const char* const kValidCnpj[] = {
    "11.222.333/0001-81", "66697251000185", "02.734.646/0001-28", "35049258000167",
    "09.152.487/0533-01",  // first digit from a remainder below 2
};

// Every other digit in either check-digit place is refused.
template <class F>
void ExpectWrongCheckDigitsRefused(const std::string& valid, F check) {
  const size_t last = valid.find_last_of("0123456789");
  const size_t before = valid.find_last_of("0123456789", last - 1);
  for (size_t at : {before, last}) {
    for (char d = '0'; d <= '9'; ++d) {
      if (d == valid[at]) continue;
      std::string s = valid;
      s[at] = d;
      EXPECT_FALSE(check(s)) << s << " (from " << valid << ")";
    }
  }
}

TEST(TCheckCPF, AcceptsValidNumbersWithOrWithoutMask) {
  for (const char* s : kValidCpf) EXPECT_TRUE(Cpf(s)) << s;
}

TEST(TCheckCPF, RefusesWrongCheckDigits) {
  for (const char* s : kValidCpf) ExpectWrongCheckDigitsRefused(s, Cpf);
}

TEST(TCheckCPF, RefusesWrongLengthAndForeignCharacters) {
  const char* const bad[] = {
      "",            "5464714294",       "546471429490", "546.471.429-4",
      "11222333000181",  // a CNPJ
      "546.471.429-4X", "546_471_429_49", "546.471.429-49a", "５46.471.429-49",
  };
  for (const char* s : bad) EXPECT_FALSE(Cpf(s)) << s;
}

// The check digits of a number made of one repeated digit agree; refusing such
// numbers is the caller's rule.
TEST(TCheckCPF, RepeatedDigitsPassTheCheckDigits) {
  for (char d = '0'; d <= '9'; ++d) EXPECT_TRUE(Cpf(std::string(11, d))) << d;
  EXPECT_TRUE(Cpf("111.111.111-11"));
}

TEST(TCheckCPF, KeepsTheDocumentAsGiven) {
  br::TCheckCPF c;
  c.SetDocumento("546.471.429-49");
  EXPECT_TRUE(c.Validar());
  EXPECT_EQ(c.Documento(), "546.471.429-49");
  EXPECT_EQ(c.ClassName(), "TCheckCPF");
  c.SetDocumento("546.471.429-48");
  EXPECT_FALSE(c.Validar());
}

TEST(TCheckCGC, AcceptsValidNumbersWithOrWithoutMask) {
  for (const char* s : kValidCnpj) EXPECT_TRUE(Cnpj(s)) << s;
}

TEST(TCheckCGC, RefusesWrongCheckDigits) {
  for (const char* s : kValidCnpj) ExpectWrongCheckDigitsRefused(s, Cnpj);
}

TEST(TCheckCGC, RefusesWrongLengthAndForeignCharacters) {
  const char* const bad[] = {
      "",  "1122233300018", "112223330001810", "54647142949",  // a CPF
      "11.222.333/0001-8X", "11.222.333\\0001-81", "11222333000181\n",
      "99.999.999/9999-99", "11.111.111/1111-11",  // their check digits disagree
  };
  for (const char* s : bad) EXPECT_FALSE(Cnpj(s)) << s;
}

TEST(TCheckCGC, RepeatedDigitsAreJudgedByTheirCheckDigits) {
  EXPECT_TRUE(Cnpj("00.000.000/0000-00"));
  EXPECT_FALSE(Cnpj("11111111111111"));
}

TEST(TCheckCGC, BelongsToItsOwner) {
  auto* owner = new rtl::TComponent(nullptr);
  auto* c = new br::TCheckCGC(owner);
  c->SetName("CheckCGC1");
  EXPECT_EQ(owner->FindComponent("CheckCGC1"), c);
  EXPECT_EQ(c->ClassName(), "TCheckCGC");
  delete owner;  // frees the component
}

}  // namespace
