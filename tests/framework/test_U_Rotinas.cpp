#include <gtest/gtest.h>

#include "framework/U_Rotinas.h"
#include "platform/rtl/sysutils.h"

using rtl::Length;

namespace {
struct AlignRow {
  const char* text;
  int width;
  const char* expected;
};
}  // namespace

TEST(Alinhamento, JustificaDireita) {
  const AlignRow rows[] = {
      {"ABCDEFG", 10, "   ABCDEFG"},
      {"ABCDEFG", 5, "ABCDEFG"},       // never cuts
      {"ABCDEFG  ", 10, " ABCDEFG"},   // blanks counted from the untrimmed length
      {"  abc", 6, " abc"},
      {"ABCDEFG", 7, "ABCDEFG"},
      {"ABC", 0, "ABC"},
      {"ABC", -3, "ABC"},
      {"", 3, "   "},
      {"São João", 10, "  São João"},  // characters, not bytes
      {"ÇÃO", 5, "  ÇÃO"},
      {"Ação", 4, "Ação"},
      {"Ação", 5, " Ação"},
      {"Ação  ", 7, " Ação"},
      {"1.234,56", 10, "  1.234,56"},
  };
  for (const auto& r : rows) EXPECT_EQ(JustificaDireita(r.text, r.width), r.expected) << r.text << "/" << r.width;
}

TEST(Alinhamento, JustificaEsquerda) {
  const AlignRow rows[] = {
      {"ABCDEFG", 10, "ABCDEFG   "}, {"ABCDEFG", 5, "ABCDEFG"}, {" ab ", 6, "ab  "},
      {"João", 6, "João  "},         {"Ação", 4, "Ação"},       {"", 2, "  "},
      {"  São  ", 9, "São  "},
  };
  for (const auto& r : rows) EXPECT_EQ(JustificaEsquerda(r.text, r.width), r.expected) << r.text << "/" << r.width;
}

TEST(Alinhamento, AlinhaDireitaNotaKeepsTheBlanks) {
  const AlignRow rows[] = {
      {" ab ", 6, "   ab "}, {"Ação", 6, "  Ação"}, {"ABCDEFG", 5, "ABCDEFG"}, {"", 2, "  "}, {"x", 1, "x"},
  };
  for (const auto& r : rows) EXPECT_EQ(AlinhaDireitaNota(r.text, r.width), r.expected) << r.text << "/" << r.width;
}

TEST(Alinhamento, AccentedTextCutToAColumnStaysWhole) {
  // A layout prints the first 45 characters of a name left-aligned to 45.
  const std::string nome = "AÇOUGUE E FRIGORÍFICO SÃO JOÃO DA BOA VISTA LTDA - ME";
  const std::string corte = rtl::Copy(nome, 1, 45);
  const std::string campo = JustificaEsquerda(corte, 45);
  EXPECT_EQ(Length(campo), 45);
  EXPECT_EQ(corte, "AÇOUGUE E FRIGORÍFICO SÃO JOÃO DA BOA VISTA L");
  EXPECT_EQ(Length(JustificaDireita(rtl::Copy("Ribeirão Preto", 1, 8), 10)), 10);
  EXPECT_EQ(JustificaDireita(rtl::Copy("Ribeirão Preto", 1, 8), 10), "  Ribeirão");
}

TEST(Brancos, OnlyU0020IsABlank) {
  struct Row {
    const char* text;
    const char* both;
    const char* right;
    const char* left;
  } rows[] = {
      {"  a b  ", "a b", "  a b", "a b  "},
      {"   ", "", "", ""},
      {"", "", "", ""},
      {"   palavra", "palavra", "   palavra", "palavra"},
      {"\tab\t", "\tab\t", "\tab\t", "\tab\t"},
      {" \n a ", "\n a", " \n a", "\n a "},
      {" São ", "São", " São", "São "},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(TiraBrancos(r.text), r.both) << "[" << r.text << "]";
    EXPECT_EQ(TiraBrancosDireita(r.text), r.right) << "[" << r.text << "]";
    EXPECT_EQ(TiraBrancosEsquerda(r.text), r.left) << "[" << r.text << "]";
  }
}

TEST(Repeticao, CountsOfZeroOrLessGiveNothing) {
  EXPECT_EQ(ReplicaCaractere('-', 3), "---");
  EXPECT_EQ(ReplicaCaractere(U'ç', 2), "çç");
  EXPECT_EQ(ReplicaCaractere('=', 0), "");
  EXPECT_EQ(ReplicaCaractere('x', -2), "");
  EXPECT_EQ(ReplicaTexto("ab", 3), "ababab");
  EXPECT_EQ(ReplicaTexto("ab", 0), "");
  EXPECT_EQ(ReplicaTexto("ab", -1), "");
  EXPECT_EQ(Espacos(3), "   ");
  EXPECT_EQ(Espacos(0), "");
  EXPECT_EQ(Espacos(-5), "");
}

TEST(Meses, NamesOneToTwelveElseEmpty) {
  const char* nomes[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                         "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
  for (int m = 1; m <= 12; ++m) {
    EXPECT_EQ(NomeMes(m), nomes[m - 1]);
    EXPECT_EQ(MesExtenso(m), nomes[m - 1]);
  }
  for (int m : {0, 13, -1, 255, 257}) {
    EXPECT_EQ(NomeMes(m), "") << m;
    EXPECT_EQ(MesExtenso(m), "") << m;
  }
}

TEST(DataHora, DecompoeDataHora) {
  const TDataHoraDecomposta d = DecompoeDataHora(rtl::EncodeDateTime(2024, 2, 29, 13, 5, 7, 9));
  EXPECT_EQ((std::vector<int>{d.Ano, d.Mes, d.Dia, d.Hora, d.Minuto, d.Segundo, d.Milissegundo}),
            (std::vector<int>{2024, 2, 29, 13, 5, 7, 9}));
  const TDataHoraDecomposta z = DecompoeDataHora(0);
  EXPECT_EQ((std::vector<int>{z.Ano, z.Mes, z.Dia, z.Hora, z.Minuto, z.Segundo, z.Milissegundo}),
            (std::vector<int>{1899, 12, 30, 0, 0, 0, 0}));
}

TEST(Caracteres, TrocaCaracteresEspeciais) {
  struct Row {
    const char* text;
    const char* expected;
  } rows[] = {
      {"", " "},
      {"a\"b", "a b"},
      {"d'água", "d agua"},
      {"São João Ção", "Sao Joao Cao"},
      {"ÀÁÂÃÄÅÆ àáâãäåæ", "AAAAAAA aaaaaaa"},
      {"Çç", "Cc"},
      {"ÈÉÊË èéêë ÌÍÎÏ ìíîï", "EEEE eeee IIII iiii"},
      {"ÒÓÔÕÖØ òóôõöø ÙÚÛ ùúû", "OOOOOO oooooo UUU uuu"},
      {"Ü ü ð × \u00A0", "Ü ü ð × \u00A0"},  // kept
      {"Ð Ñ ñ Ý ý ÿ ß", "D N n Y y y b"},
      {"1º 2ª 3°", "1o 2a 3o"},
      {"m² m³ µ", "m2 m3 u"},
      {"¡¢¥¦§", "Icyao"},
      {"£¤©¬±¶¼½¾¿Þ÷þ", "             "},
      {"\u201Ca\u201D", "\u201Ca "},  // the left quotation mark stays
      {"†‡", "  "},
      {"ŒœŠŸŽžƒ", "RSSYZzf"},
      {"š ¨ ® ¹", "š ¨ ® ¹"},
      {"ABC xyz 0123 -/.,;:!?()[]", "ABC xyz 0123 -/.,;:!?()[]"},
      {"tab\there\r\n", "tab\there\r\n"},
      // letters typed with separate accent marks: the accented letter's replacement
      {"CORAC\u0327A\u0303O BOVINO PEC\u0327A", "CORACAO BOVINO PECA"},
      {"U\u0308 e\u0301 x\u0301", "Ü e x"},  // a kept letter; a mark no letter takes dropped
  };
  for (const auto& r : rows) EXPECT_EQ(TrocaCaracteresEspeciais(r.text), r.expected) << r.text;
}

TEST(Caracteres, RetiraAcentos) {
  struct Row {
    const char* text;
    const char* expected;
  } rows[] = {
      {"Ç", "C"},
      {"Ü", "U"},
      {"ü", "u"},
      {"Ação São João Ñandú", "Acao Sao Joao Nandu"},
      {"ÀÁÂÃÄÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜàáâãäçèéêëìíîïñòóôõöùúûü",
       "AAAAACEEEEIIIINOOOOOUUUUaaaaaceeeeiiiinooooouuuu"},
      {"ÅÆØÝß åæøýÿ", "ÅÆØÝß åæøýÿ"},  // left alone
      {"\"º°ª\"", "\"º°ª\""},
      {"", ""},
      {"Ac\u0327a\u0303o Na\u0303o A\u030A", "Acao Nao Å"},  // separate accent marks
  };
  for (const auto& r : rows) EXPECT_EQ(RetiraAcentos(r.text), r.expected) << r.text;
}

TEST(Caracteres, TrocaCaractere) {
  EXPECT_EQ(TrocaCaractere("a.b.c", '.', ','), "a,b,c");
  EXPECT_EQ(TrocaCaractere("", 'a', 'b'), "");
  EXPECT_EQ(TrocaCaractere("ação", U'ç', U'c'), "acão");
  EXPECT_EQ(TrocaCaractere("abc", 'x', 'y'), "abc");
  EXPECT_EQ(TrocaCaractere("a-b", '-', U'–'), "a–b");
}

TEST(Texto, SubstituiTexto) {
  struct Row {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
  } rows[] = {
      {"aXbXc", "X", "YY", "aYYbYYc"},
      {"aa", "a", "aa", "aaaa"},  // the inserted text is not scanned again
      {"abc", "", "x", "abc"},
      {"São Paulo", "Paulo", "José", "São José"},
      {"aaa", "aa", "b", "ba"},
      {"", "a", "b", ""},
      {"abc", "abc", "", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(SubstituiTexto(r.text, r.from, r.to), r.expected) << r.text;
}

TEST(Texto, JuntaLinhas) {
  struct Row {
    const char* text;
    const char* expected;
  } rows[] = {
      {"", ""},
      {"a\r\nb", "a b"},
      {"  a  \r\n  b  ", "a b"},
      {"a\r\n\r\nb", "a  b"},  // an empty line leaves two blanks
      {"a\nb\rc", "a b c"},
      {"a\r\n", "a"},
      {"\tx\t\r\ny", "x y"},
      {"linha única", "linha única"},
      {"\r\n\r\n", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(JuntaLinhas(r.text), r.expected) << r.text;
}

TEST(Texto, TextoParaFloat) {
  struct Row {
    const char* text;
    double expected;
  } rows[] = {
      {"1.234,56", 1234.56}, {"1,5", 1.5},   {"1.1.02.001", 1102001}, {" 12 ", 12},
      {"1.5", 15},           // the point is a thousands separator: dropped
      {"", -1},              {"abc", -1},  {"1,2,3", -1},           {"-0,5", -0.5},
  };
  for (const auto& r : rows) EXPECT_DOUBLE_EQ(TextoParaFloat(r.text, -1), r.expected) << r.text;
  // The decimal separator is "," whatever the process settings say.
  rtl::FormatSettings.DecimalSeparator = '.';
  EXPECT_DOUBLE_EQ(TextoParaFloat("1,5", -1), 1.5);
  rtl::ResetFormatSettings();
}

TEST(Texto, SomenteNumeros) {
  EXPECT_EQ(SomenteNumeros("12.345.678/0001-90"), "12345678000190");
  EXPECT_EQ(SomenteNumeros("abc"), "");
  EXPECT_EQ(SomenteNumeros(""), "");
  EXPECT_EQ(SomenteNumeros("nº 1²3"), "13");
}
