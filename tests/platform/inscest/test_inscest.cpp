// State-registration check library, loaded with dlopen/dlsym by its bare
// name. Valid registrations are the roteiros' published examples and numbers
// whose digits were worked out apart from this library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/inscest/inscest.h"

namespace {

class InscEst : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    handle_ = dlopen("libDllInscE32.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    check_ = reinterpret_cast<TConsisteInscricaoEstadual>(dlsym(handle_, "ConsisteInscricaoEstadual"));
    ASSERT_NE(check_, nullptr) << dlerror();
  }
  static void TearDownTestSuite() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
    check_ = nullptr;
  }
  void SetUp() override { ASSERT_NE(check_, nullptr); }
  static int Check(const char* ie, const char* uf) { return check_(ie, uf); }

  static void* handle_;
  static TConsisteInscricaoEstadual check_;
};
void* InscEst::handle_ = nullptr;
TConsisteInscricaoEstadual InscEst::check_ = nullptr;

struct Case {
  const char* uf;
  const char* ie;
};

// Valid registrations, several per state, with and without punctuation.
const Case kValid[] = {
    {"AC", "01.004.823/001-12"}, {"AC", "0134167211006"}, {"AC", "01.684.038/854-05"},
    {"AL", "24000004-8"}, {"AL", "242143040"}, {"AL", "244324450"},
    {"AP", "03.012.345-9"},  // first range (p = 5, d = 0)
    {"AP", "030087630"},     // first range, 11 - remainder = 11 gives d = 0
    {"AP", "030184926"},     // second range (p = 9, d = 1)
    {"AP", "030175111"},     // second range, 11 - remainder = 11 gives d = 1
    {"AP", "030246377"},     // from 03019023 on (p = 0, d = 0)
    {"AM", "019568320"}, {"AM", "04.611.195-6"}, {"AM", "037418408"},
    {"BA", "123456-63"},   // 8 digits, modulo 10
    {"BA", "03476154"},    // 8 digits, modulo 10
    {"BA", "612345-57"},   // 8 digits, modulo 11 (first digit 6)
    {"BA", "78667172"},    // 8 digits, modulo 11 (first digit 7)
    {"BA", "85260108"},    // 8 digits, modulo 10 (first digit 8)
    {"BA", "1000003-06"},  // 9 digits, modulo 10 (second digit 0)
    {"BA", "1234567-48"},  // 9 digits, modulo 10
    {"BA", "122575440"},   // 9 digits, modulo 10 (second digit 2)
    {"BA", "188159026"},   // 9 digits, modulo 10 (second digit 8)
    {"BA", "098252223"},   // 9 digits, modulo 11 (second digit 9)
    {"CE", "06000001-5"}, {"CE", "049483668"}, {"CE", "094672342"},
    {"DF", "07300001001-09"}, {"DF", "0740107488772"}, {"DF", "0752316374218"},
    {"ES", "085695831"}, {"ES", "085103497"},
    {"GO", "10.987.654-7"},
    {"GO", "101051141"},  // 10103105..10119997, remainder 1 gives 1
    {"GO", "107513510"},  // outside that range, remainder 1 gives 0
    {"GO", "11.094.402-0"}, {"GO", "11.094.402-1"},  // this number takes 0 or 1
    {"GO", "110958756"}, {"GO", "151207887"}, {"GO", "209303158"}, {"GO", "299241882"},
    {"MA", "12000038-5"}, {"MA", "129315249"}, {"MA", "127005145"},
    {"MT", "0013000001-9"}, {"MT", "00130007234"},
    {"MT", "13.013.949-1"},  // leading zeros left out
    {"MT", "1353546966"},
    {"MS", "285054520"}, {"MS", "286914930"}, {"MS", "501091785"},
    {"MG", "062.307.904/0081"}, {"MG", "3032094166394"}, {"MG", "8032958787050"},
    {"PA", "15-999999-5"}, {"PA", "157424693"}, {"PA", "152590501"},
    {"PB", "167255495"}, {"PB", "161736319"},
    {"PR", "123.45678-50"}, {"PR", "9006924040"}, {"PR", "9027976619"},
    {"PE", "0321418-40"}, {"PE", "002671808"},                  // e-Fisco, 9 digits
    {"PE", "18.1.001.0000004-9"}, {"PE", "18848436523078"},     // old format, 14 digits
    {"PE", "18372159010920"}, {"PE", "18288072902221"},         // 11 - remainder 10 and 11
    {"PI", "19.301.656-7"}, {"PI", "190002921"}, {"PI", "199087938"},
    {"RJ", "99.999.99-3"}, {"RJ", "85018469"}, {"RJ", "83733764"},
    {"RN", "20.040.040-1"}, {"RN", "206456654"},                // 9 digits
    {"RN", "20.0.040.040-0"}, {"RN", "2093448106"},             // 10 digits
    {"RS", "224/3658792"}, {"RS", "0954756835"}, {"RS", "0945671431"},
    {"RO", "101.62521-3"}, {"RO", "164942952"},                 // old, 9 digits
    {"RO", "290937860"}, {"RO", "218955591"},                   // 11 - remainder 10 and 11
    {"RO", "0000000062521-3"}, {"RO", "00000000129135"},        // 14 digits
    {"RO", "00000004236670"}, {"RO", "00000001276841"},         // 11 - remainder 10 and 11
    {"RR", "24006628-1"}, {"RR", "247036732"}, {"RR", "246373003"},
    {"SC", "251.040.852"}, {"SC", "254438334"}, {"SC", "256425051"},
    {"SP", "110.042.490.114"}, {"SP", "143715076938"}, {"SP", "621381151498"},
    {"SP", "P-01100424.3/002"}, {"SP", "P092120230409"},        // rural producer
    {"SP", "P-01100424.3/999"},  // the last three digits are no check digits
    {"SE", "27123456-3"}, {"SE", "279196075"}, {"SE", "276163923"},
    {"TO", "29.01.022783-6"}, {"TO", "29025595221"}, {"TO", "29993002045"},  // 11 digits
    {"TO", "297132679"},                                                     // 9 digits
};

struct Bad {
  const char* uf;
  const char* ie;
  const char* why;
};

const Bad kInvalid[] = {
    {"AC", "010048230011", "12 digits"},
    {"AC", "0200482300194", "prefix 02 (digits right for the number)"},
    {"AC", "0100482300104", "first check digit"},
    {"AL", "24000004", "8 digits"},
    {"AL", "250000040", "prefix 25"},
    {"AP", "03012345", "8 digits"},
    {"AP", "040123456", "prefix 04"},
    {"AP", "030246372", "third range computed with the first range's p"},
    {"AP", "030184924", "second range computed without p"},
    {"AM", "0195683201", "10 digits"},
    {"BA", "1234566", "7 digits"},
    {"BA", "1234567489", "10 digits"},
    {"BA", "12345673", "first check digit"},
    {"BA", "78667196", "first digit 7 computed modulo 10"},
    {"BA", "098252239", "second digit 9 computed modulo 10"},
    {"BA", "122575470", "second digit 2 computed modulo 11"},
    {"CE", "06000001", "8 digits"},
    {"CE", "0600000151", "10 digits"},
    {"DF", "0830000100172", "prefix 08"},
    {"DF", "073000010010", "12 digits"},
    {"ES", "08569583", "8 digits"},
    {"GO", "10987654", "8 digits"},
    {"GO", "129876542", "prefix 12"},
    {"GO", "169876543", "prefix 16"},
    {"GO", "309876540", "prefix 30"},
    {"GO", "101051140", "inside 10103105..10119997 remainder 1 needs 1"},
    {"GO", "107513511", "outside that range remainder 1 needs 0"},
    {"MA", "130000388", "prefix 13"},
    {"MA", "1200003850", "10 digits"},
    {"MT", "001300000199", "12 digits"},
    {"MT", "13013949", "8 digits"},
    {"MS", "290545200", "prefix 29"},
    {"MS", "28505452", "8 digits"},
    {"MG", "062307904008", "12 digits"},
    {"MG", "0623079040014", "first check digit without the inserted zero"},
    {"PA", "169999998", "prefix 16"},
    {"PA", "1599999950", "10 digits"},
    {"PB", "16725549", "8 digits"},
    {"PR", "1234567868", "first check digit"},
    {"PR", "123456785", "9 digits"},
    {"PE", "0321418", "7 digits"},
    {"PE", "032141858", "first check digit"},
    {"PE", "1810010000004", "13 digits"},
    {"PE", "181001000000049", "15 digits"},
    {"PI", "1930165", "7 digits"},
    {"RJ", "9999999", "7 digits"},
    {"RJ", "999999930", "9 digits"},
    {"RN", "210400404", "prefix 21, 9 digits"},
    {"RN", "2100400401", "prefix 21, 10 digits"},
    {"RN", "20040040", "8 digits"},
    {"RN", "20004004001", "11 digits"},
    {"RS", "224365879", "9 digits"},
    {"RO", "1016252", "7 digits"},
    {"RO", "0000000062521", "13 digits"},
    {"RR", "250066283", "prefix 25"},
    {"RR", "2400662810", "10 digits"},
    {"SC", "25104085", "8 digits"},
    {"SP", "110042491118", "first check digit"},
    {"SP", "11004249011", "11 digits"},
    {"SP", "1100424901140", "13 digits"},
    {"SP", "P011004244002", "rural check digit"},
    {"SP", "P01100424300", "rural, 11 digits"},
    {"SE", "2712345", "7 digits"},
    {"TO", "29040227836", "kind 04"},
    {"TO", "29000227836", "kind 00"},
    {"TO", "2901022783", "10 digits"},
};

std::string Desc(const char* uf, const std::string& ie) { return std::string(uf) + " " + ie; }

TEST_F(InscEst, AcceptsValidRegistrationsOfEveryState) {
  for (const Case& c : kValid) EXPECT_EQ(Check(c.ie, c.uf), IE_VALIDA) << Desc(c.uf, c.ie);
}

TEST_F(InscEst, RefusesWrongLengthPrefixRangeAndFirstDigit) {
  for (const Bad& b : kInvalid)
    EXPECT_EQ(Check(b.ie, b.uf), IE_INVALIDA) << Desc(b.uf, b.ie) << ": " << b.why;
}

// Position of the check digit that closes the registration: the last character,
// or for an SP rural registration the ninth digit after the P.
size_t LastCheckDigit(const std::string& ie) {
  if (ie[0] != 'P') return ie.size() - 1;
  int seen = 0;
  for (size_t i = 0; i < ie.size(); ++i)
    if (ie[i] >= '0' && ie[i] <= '9' && ++seen == 9) return i;
  return std::string::npos;
}

TEST_F(InscEst, RefusesEveryOtherLastCheckDigit) {
  for (const Case& c : kValid) {
    std::string ie = c.ie;
    const std::string base = ie;
    if (std::string(c.uf) == "GO" && base.rfind("11.094.402", 0) == 0) continue;
    const size_t at = LastCheckDigit(ie);
    ASSERT_NE(at, std::string::npos) << base;
    const char right = ie[at];
    for (char d = '0'; d <= '9'; ++d) {
      if (d == right) continue;
      ie[at] = d;
      EXPECT_EQ(Check(ie.c_str(), c.uf), IE_INVALIDA) << Desc(c.uf, ie) << " (from " << base << ")";
    }
  }
  // The GO number with two accepted digits takes no third.
  for (char d = '2'; d <= '9'; ++d) {
    const std::string ie = std::string("11094402") + d;
    EXPECT_EQ(Check(ie.c_str(), "GO"), IE_INVALIDA) << ie;
  }
}

TEST_F(InscEst, EveryStateIsKnown) {
  const char* all[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                       "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
  for (const char* uf : all) EXPECT_NE(Check("1", uf), IE_UF_DESCONHECIDA) << uf;
}

TEST_F(InscEst, UnknownOrMissingStateGivesTwo) {
  EXPECT_EQ(Check("110042490114", "XX"), IE_UF_DESCONHECIDA);
  EXPECT_EQ(Check("110042490114", "EX"), IE_UF_DESCONHECIDA);
  EXPECT_EQ(Check("110042490114", ""), IE_UF_DESCONHECIDA);
  EXPECT_EQ(Check("110042490114", "S"), IE_UF_DESCONHECIDA);
  EXPECT_EQ(Check("110042490114", "SPX"), IE_UF_DESCONHECIDA);
  EXPECT_EQ(Check("110042490114", nullptr), IE_UF_DESCONHECIDA);
}

TEST_F(InscEst, StateInAnyCaseAndWithBlanks) {
  EXPECT_EQ(Check("110042490114", "sp"), IE_VALIDA);
  EXPECT_EQ(Check("062.307.904/0081", "Mg"), IE_VALIDA);
  EXPECT_EQ(Check("110042490114", " SP "), IE_VALIDA);
}

TEST_F(InscEst, RefusesTextsThatAreNotRegistrations) {
  const Bad cases[] = {
      {"SP", "ISENTO", "the caller handles the exact word"},
      {"SP", "isento", "lower case reaches the library"},
      {"SP", "", "empty"},
      {"SP", " .-/ ", "separators only"},
      {"SP", "1100424901l4", "a letter among the digits"},
      {"SP", "110042490114P", "P after the digits"},
      {"SP", "01P100424.3/002", "P inside the digits"},
      {"SP", "PP011004243002", "two Ps"},
      {"MG", "P0623079040081", "P outside SP"},
      {"SP", "110042490114110042490114", "far too many digits"},
      {"SP", "11004249\xC3\xA9" "0114", "an 8-bit letter"},
      {"SP", "11004249_0114", "an underscore"},
  };
  for (const Bad& b : cases) EXPECT_EQ(Check(b.ie, b.uf), IE_INVALIDA) << b.ie << ": " << b.why;
  EXPECT_EQ(Check(nullptr, "SP"), IE_INVALIDA);
}

TEST_F(InscEst, IgnoresSeparators) {
  EXPECT_EQ(Check("110 042 490 114", "SP"), IE_VALIDA);
  EXPECT_EQ(Check("110,042,490\\114", "SP"), IE_VALIDA);
  EXPECT_EQ(Check("p-01100424.3/002", "SP"), IE_VALIDA);
}

}  // namespace
