// Formatting of CNPJ/CPF, the e-mail check, the state-registration check
// through libDllInscE32.so, IIF and the temporary folder.
#include <gtest/gtest.h>

#include <string>

#include "framework/U_Ansi.h"
#include "framework/U_Rotinas.h"
#include "platform/rtl/sysutils.h"

namespace {

struct Formato {
  const char* entrada;
  const char* esperado;
};

TEST(FormataCNPJ, WritesFourteenDigitsInPieces) {
  const Formato rows[] = {
      {"12345678000195", "12.345.678/0001-95"},
      {"12.345.678/0001-95", "12.345.678/0001-95"},  // typed with its points, slash and dash
      {" 12 345 678 0001 95 ", "12.345.678/0001-95"},
      {"34567800019", "00.034.567/8000-19"},          // 11 digits: three zeros in front
      {"123456780001950", "12.345.678/0001-95"},      // 15 digits: the last one is dropped
      {"00012345678000195", "12.345.678/0001-95"},    // leading zeros count as a number's
      {"0", "00.000.000/0000-00"},
      {"CNPJ 1", "00.000.000/0000-01"},
  };
  for (const Formato& r : rows) {
    std::string arg = r.entrada;
    EXPECT_EQ(FormataCNPJ(arg), r.esperado) << r.entrada;
    EXPECT_EQ(arg, r.esperado) << "the argument receives the result: " << r.entrada;
  }
}

TEST(FormataCPF, WritesElevenDigitsInPieces) {
  const Formato rows[] = {
      {"12345678909", "123.456.789-09"},
      {"123.456.789-09", "123.456.789-09"},  // already formatted: the same text back
      {"45678909", "000.456.789-09"},
      {"123456789091", "123.456.789-09"},
  };
  for (const Formato& r : rows) {
    std::string arg = r.entrada;
    EXPECT_EQ(FormataCPF(arg), r.esperado) << r.entrada;
    EXPECT_EQ(arg, r.esperado) << r.entrada;
  }
}

// A text without digits comes back as it came, and the argument stays.
TEST(Formata, TextWithoutDigitsIsReturnedUnchanged) {
  for (const char* texto : {"", "ISENTO", "  ", "./-", "não informado"}) {
    std::string cnpj = texto, cpf = texto;
    EXPECT_EQ(FormataCNPJ(cnpj), texto);
    EXPECT_EQ(cnpj, texto);
    EXPECT_EQ(FormataCPF(cpf), texto);
    EXPECT_EQ(cpf, texto);
  }
}

struct Email {
  const char* endereco;
  bool valido;
};

TEST(ValidaEmail, Table) {
  const Email rows[] = {
      {"", true},
      {"    ", true},
      {"joao.silva@empresa.com.br", true},
      {"a_b-c@x-y.com", true},
      {"a@b.com", true},             // domain of 5 characters
      {"a@b.co", false},             // domain of 4 characters
      {"a@b.cd.e", true},            // judged only by its first dot
      {"joao@abcd", false},          // no dot
      {"a@bcd.e", false},            // first dot is the last but one character
      {"a@bcdef.g", false},          // one character after the first dot
      {"@empresa.com", false},       // empty local part
      {"joao.empresa.com", false},   // no @
      {"joao @empresa.com", false},  // blank before the @
      {" joao@empresa.com", false},  // surrounding blanks are not trimmed
      {"jo@o@empresa.com", false},   // a second @
      {"joão@empresa.com", false},   // accented letter
      {"joao@empresa.com;", false},
      {"o'brien@example.com", true},  // an apostrophe in the local part
      {"joao@o'brien.com", false},    // never in the domain
      {"o\"brien@example.com", false},
  };
  for (const Email& r : rows) EXPECT_EQ(ValidaEmail(r.endereco), r.valido) << "\"" << r.endereco << "\"";
}

TEST(CaracteresValidosEmail, EmptyTextPasses) {
  EXPECT_TRUE(CaracteresValidosEmail(""));
  EXPECT_TRUE(CaracteresValidosEmail("Az09_-."));
  EXPECT_FALSE(CaracteresValidosEmail("a+b"));
}

struct Inscricao {
  const char* uf;
  const char* valida;
  const char* invalida;
};

// One valid and one invalid registration of every state, as typed (the
// points are removed before the check library sees them).
const Inscricao kEstados[] = {
    {"AC", "01.004.823/001-12", "01.004.823/001-13"},
    {"AL", "24000004-8", "24000004-9"},
    {"AP", "03.012.345-9", "03.012.345-8"},
    {"AM", "04.611.195-6", "04.611.195-7"},
    {"BA", "1234567-48", "1234567-49"},
    {"CE", "06000001-5", "06000001-6"},
    {"DF", "07300001001-09", "07300001001-08"},
    {"ES", "085695831", "085695832"},
    {"GO", "10.987.654-7", "10.987.654-8"},
    {"MA", "12000038-5", "12000038-6"},
    {"MT", "0013000001-9", "0013000001-8"},
    {"MS", "285054520", "285054521"},
    {"MG", "062.307.904/0081", "062.307.904/0082"},
    {"PA", "15-999999-5", "15-999999-6"},
    {"PB", "167255495", "167255496"},
    {"PR", "123.45678-50", "123.45678-51"},
    {"PE", "0321418-40", "0321418-41"},
    {"PI", "19.301.656-7", "19.301.656-8"},
    {"RJ", "99.999.99-3", "99.999.99-4"},
    {"RN", "20.040.040-1", "20.040.040-2"},
    {"RS", "224/3658792", "224/3658793"},
    {"RO", "0000000062521-3", "0000000062521-4"},
    {"RR", "24006628-1", "24006628-2"},
    {"SC", "251.040.852", "251.040.853"},
    {"SP", "110.042.490.114", "110.042.490.115"},
    {"SE", "27123456-3", "27123456-4"},
    {"TO", "29.01.022783-6", "29.01.022783-7"},
};

TEST(ValidaInscricaoEstadual, EveryStateValidAndInvalid) {
  for (const Inscricao& e : kEstados) {
    EXPECT_EQ(ValidaInscricaoEstadual(e.valida, e.uf), 0) << e.uf << " " << e.valida;
    EXPECT_EQ(ValidaInscricaoEstadual(e.invalida, e.uf), 1) << e.uf << " " << e.invalida;
  }
}

TEST(ValidaInscricaoEstadual, IsentoPassesOnlyInUpperCase) {
  for (const Inscricao& e : kEstados) EXPECT_EQ(ValidaInscricaoEstadual("ISENTO", e.uf), 0) << e.uf;
  // Any other spelling goes to the check library, which refuses it.
  EXPECT_EQ(ValidaInscricaoEstadual("isento", "SP"), 1);
  EXPECT_EQ(ValidaInscricaoEstadual(" ISENTO", "SP"), 1);
  EXPECT_EQ(ValidaInscricaoEstadual("", "SP"), 1);
}

TEST(ValidaInscricaoEstadual, RuralProducerOfSaoPaulo) {
  EXPECT_EQ(ValidaInscricaoEstadual("P-01100424.3/002", "SP"), 0);
  EXPECT_EQ(ValidaInscricaoEstadual("P-01100424.4/002", "SP"), 1);
}

TEST(IIF, ChoosesByTheConditionAsBoolean) {
  EXPECT_EQ(IIF(true, "sim", "não").AsString(), "sim");
  EXPECT_EQ(IIF(false, "sim", "não").AsString(), "não");
  EXPECT_EQ(IIF(1, 10, 20).AsInteger(), 10);
  EXPECT_EQ(IIF(0, 10, 20).AsInteger(), 20);
  EXPECT_TRUE(IIF(false, 1, rtl::Null).IsNull());
  EXPECT_THROW(IIF(rtl::Null, 1, 2), rtl::Exception);
}

TEST(DiretorioTemporario, EndsWithTheSeparator) {
  const std::string dir = DiretorioTemporario();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), rtl::PathDelim);
  EXPECT_TRUE(rtl::DirectoryExists(dir));
}

// The 8-bit texts of the stored preferences and of the check library.
TEST(Ansi, Windows1252KeepsLineBreaks) {
  EXPECT_EQ(ParaAnsi("Inscrição\r\n€ ✓"), "Inscri\xE7\xE3o\r\n\x80 ?");
  EXPECT_EQ(DeAnsi("Inscri\xE7\xE3o\r\n\x80"), "Inscrição\r\n€");
  EXPECT_EQ(ParaAnsi(std::string("a\xFF" "b", 3)), "a?b");  // malformed UTF-8
}

}  // namespace
