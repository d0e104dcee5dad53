#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "platform/rtl/compose.h"
#include "platform/rtl/sysutils.h"

using namespace rtl;

TEST(Utf8, LengthCountsCharactersNotBytes) {
  struct Row {
    const char* s;
    int len;
  } rows[] = {
      {"", 0}, {"abc", 3}, {"São João", 8}, {"ÇÃÕ", 3}, {"€", 1}, {"😀x", 2},
      {"a\xFF" "b", 3},      // a stray byte counts as one character
      {"\xC3", 1},           // truncated sequence
      {"\xE0\x80\x80", 3},   // overlong form: three malformed bytes
  };
  for (const auto& r : rows) EXPECT_EQ(Length(r.s), r.len) << r.s;
}

TEST(Utf8, CopyNeverSplitsALetter) {
  struct Row {
    const char* s;
    int index, count;
    const char* expected;
  } rows[] = {
      {"São João", 1, 3, "São"},   {"São João", 5, 4, "João"}, {"São João", 3, 1, "o"},
      {"São João", 0, 2, "Sã"},    // index below 1 starts at the first character
      {"São João", 8, 10, "o"},    {"São João", 9, 1, ""},     {"São João", 2, 0, ""},
      {"São João", 2, -1, ""},     {"ação", 2, 2, "çã"},
  };
  for (const auto& r : rows) EXPECT_EQ(Copy(r.s, r.index, r.count), r.expected) << r.s << " " << r.index;
  EXPECT_EQ(Copy("João e Maria", 6), "e Maria");
  // A 45-character cut of accented text stays valid UTF-8 and 45 characters long.
  std::string text;
  for (int i = 0; i < 10; ++i) text += "ÁÉÍÓÚ";
  const std::string cut = Copy(text, 1, 45);
  EXPECT_EQ(Length(cut), 45);
  EXPECT_EQ(FromChars(ToChars(cut)), cut);
}

TEST(Utf8, PosDeleteInsert) {
  EXPECT_EQ(Pos("João", "São João"), 5);
  EXPECT_EQ(Pos("x", "São João"), 0);
  EXPECT_EQ(Pos("", "abc"), 0);
  EXPECT_EQ(PosEx("a", "banana", 3), 4);
  EXPECT_EQ(PosEx("a", "banana", 7), 0);
  EXPECT_EQ(PosEx("ã", "ãbã", 2), 3);

  struct Row {
    const char* s;
    int index, count;
    const char* expected;
  } rows[] = {
      {"São João", 1, 4, "João"}, {"São João", 4, 100, "São"}, {"São João", 0, 2, "São João"},
      {"São João", 9, 1, "São João"}, {"São João", 2, 0, "São João"},
  };
  for (const auto& r : rows) {
    std::string s = r.s;
    Delete(s, r.index, r.count);
    EXPECT_EQ(s, r.expected) << r.index << "," << r.count;
  }
  std::string s = "São";
  Insert(" João", s, 4);
  EXPECT_EQ(s, "São João");
  Insert("»", s, 0);
  EXPECT_EQ(s, "»São João");
  Insert("«", s, 100);
  EXPECT_EQ(s, "»São João«");
}

TEST(Utf8, CharAtSetLengthAndFriends) {
  EXPECT_EQ(CharAt("São", 2), U'ã');
  EXPECT_EQ(CharAt("São", 4), 0u);
  std::string s = "Ação";
  SetLength(s, 2);
  EXPECT_EQ(s, "Aç");
  SetLength(s, 4);
  EXPECT_EQ(s, "Aç  ");
  EXPECT_EQ(StringOfChar(U'ç', 3), "ççç");
  EXPECT_EQ(StringOfChar('-', 0), "");
  EXPECT_EQ(DupeString("ab", 3), "ababab");
  EXPECT_EQ(LeftStr("Ação", 2), "Aç");
  EXPECT_EQ(RightStr("Ação", 2), "ão");
  EXPECT_EQ(RightStr("Ação", 9), "Ação");
  EXPECT_EQ(MidStr("Ação", 2, 2), "çã");
  EXPECT_EQ(ReverseString("Ação"), "oãçA");
  EXPECT_EQ(ByteOffset("Ação", 2), 3u);
}

TEST(Case, AsciiOnlyVersusEveryLetter) {
  EXPECT_EQ(UpperCase("são joão"), "SãO JOãO");
  EXPECT_EQ(LowerCase("SÃO JOÃO"), "sÃo joÃo");
  EXPECT_EQ(AnsiUpperCase("são joão ç ü ñ ÿ"), "SÃO JOÃO Ç Ü Ñ Ÿ");
  EXPECT_EQ(AnsiLowerCase("SÃO JOÃO Ç"), "são joão ç");
  EXPECT_EQ(AnsiUpperCase("µ"), "µ");  // no capital in the 8-bit set: printer filters still map it
}

TEST(Trim, DropsControlCharactersAndBlanks) {
  EXPECT_EQ(Trim(" \t\r\n abc \x01"), "abc");
  EXPECT_EQ(TrimLeft("  a b  "), "a b  ");
  EXPECT_EQ(TrimRight("  a b  "), "  a b");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim(" São "), "São");
}

TEST(Compare, TextAndCollation) {
  EXPECT_LT(CompareStr("A", "a"), 0);
  EXPECT_EQ(CompareText("abc", "ABC"), 0);
  EXPECT_LT(CompareText("abc", "abd"), 0);
  EXPECT_GT(CompareText("abcd", "abc"), 0);
  EXPECT_TRUE(SameText("Quelm", "QUELM"));
  EXPECT_FALSE(SameText("são", "SÃO"));  // ASCII only
  EXPECT_TRUE(AnsiSameText("são", "SÃO"));
  EXPECT_FALSE(AnsiSameText("sao", "são"));
  EXPECT_LT(AnsiCompareText("ação", "Azul"), 0);  // accented letters sort with their base letter
  EXPECT_LT(AnsiCompareText("b", "Ç"), 0);
  EXPECT_NE(AnsiCompareStr("a", "A"), 0);
  EXPECT_TRUE(AnsiContainsText("Nota Fiscal de SAÍDA", "saída"));
  EXPECT_TRUE(AnsiStartsText("são", "SÃO PAULO"));
  EXPECT_TRUE(AnsiEndsText("paulo", "SÃO PAULO"));
  EXPECT_FALSE(AnsiEndsText("são paulo e mais", "SÃO PAULO"));
  EXPECT_TRUE(StartsStr("SELECT", "SELECT *"));
  EXPECT_FALSE(StartsStr("select", "SELECT *"));
}

TEST(StringReplaceTest, Flags) {
  struct Row {
    const char* s;
    const char* from;
    const char* to;
    TReplaceFlags flags;
    const char* expected;
  } rows[] = {
      {"a-b-c", "-", "+", 0, "a+b-c"},
      {"a-b-c", "-", "+", rfReplaceAll, "a+b+c"},
      {"Ação ação", "AÇÃO", "x", rfReplaceAll | rfIgnoreCase, "x x"},
      {"Ação ação", "AÇÃO", "x", rfReplaceAll, "Ação ação"},
      {"aaa", "a", "aa", rfReplaceAll, "aaaaaa"},
      {"abc", "", "x", rfReplaceAll, "abc"},
  };
  for (const auto& r : rows) EXPECT_EQ(StringReplace(r.s, r.from, r.to, r.flags), r.expected) << r.s;
}

TEST(Quoting, QuotedAndDequoted) {
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(QuotedStr(""), "''");
  EXPECT_EQ(AnsiDequotedStr("'it''s'", '\''), "it's");
  EXPECT_EQ(AnsiDequotedStr("plain", '\''), "plain");
  EXPECT_EQ(AnsiDequotedStr("'open", '\''), "'open");
  EXPECT_EQ(AnsiDequotedStr("\"a\"", '"'), "a");
  EXPECT_EQ(IfThen(true, "s", "n"), "s");
  EXPECT_EQ(IfThen(false, "s"), "");
}

TEST(Paths, TakeApartUnixAndWindowsNames) {
  struct Row {
    const char* path;
    const char* name;
    const char* ext;
    const char* dir;
  } rows[] = {
      {"/tmp/docs/nota.txt", "nota.txt", ".txt", "/tmp/docs/"},
      {"C:\\Anexos\\contrato.final.PDF", "contrato.final.PDF", ".PDF", "C:\\Anexos\\"},
      {"arquivo", "arquivo", "", ""},
      {"/tmp/dir.d/arquivo", "arquivo", "", "/tmp/dir.d/"},
      {"/", "", "", "/"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(ExtractFileName(r.path), r.name) << r.path;
    EXPECT_EQ(ExtractFileExt(r.path), r.ext) << r.path;
    EXPECT_EQ(ExtractFilePath(r.path), r.dir) << r.path;
  }
  EXPECT_EQ(ExtractFileDir("/tmp/docs/nota.txt"), "/tmp/docs");
  EXPECT_EQ(ExtractFileDir("/nota.txt"), "/");
  EXPECT_EQ(ChangeFileExt("/tmp/a.txt", ".pdf"), "/tmp/a.pdf");
  EXPECT_EQ(ChangeFileExt("/tmp.d/a", ".pdf"), "/tmp.d/a.pdf");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp"), "/tmp/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp/"), "/tmp/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/tmp/"), "/tmp");
  EXPECT_EQ(GetTempDir().back(), '/');
  EXPECT_TRUE(DirectoryExists(GetTempDir()));
  EXPECT_FALSE(FileExists(GetTempDir()));
}

TEST(Paths, ReadFileBytesReadsEveryByteAndNamesAFileItCannotOpen) {
  const std::string path = GetTempDir() + "rtl_read_file_bytes_" + std::to_string(::getpid());
  const std::string bytes("a\0b\r\n\xEF\xBB\xBF\xFF", 8);
  std::ofstream(path, std::ios::binary) << bytes;
  EXPECT_EQ(ReadFileBytes(path), bytes);
  DeleteFile(path);
  try {
    ReadFileBytes(path);
    FAIL() << "no error for a missing file";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message, "Cannot open file \"" + path + "\"");
  }
}

TEST(Exceptions, AbortIsTheSilentException) {
  try {
    Abort();
    FAIL();
  } catch (const EAbort& e) {
    EXPECT_EQ(e.ClassName(), "EAbort");
    EXPECT_EQ(e.Message, "Operation aborted");
  }
  EConvertError c("x");
  const Exception& base = c;
  EXPECT_EQ(base.ClassName(), "EConvertError");
  EXPECT_STREQ(base.what(), "x");
}

TEST(Utf8, ComposedTextGivesTheLettersAsTheyPrint) {
  struct Row {
    const char* s;
    const char* expected;
  } rows[] = {
      {"", ""},
      {"RUA SAO JOAO 12", "RUA SAO JOAO 12"},
      {"RUA SÃO JOÃO", "RUA SÃO JOÃO"},              // composed already
      {"RUA SA\u0303O JOA\u0303O", "RUA SÃO JOÃO"},  // a letter and its accent
      {"CORAC\u0327A\u0303O", "CORAÇÃO"},
      {"a\u0323\u0302", "ậ"},  // two marks, in any order
      {"a\u0302\u0323", "ậ"},
      {"q\u0303 \u0301x", "q x"},  // marks no letter takes are dropped
      {"A\u030A\xFF"
       "C\u0327",
       "Å\xFF"
       "Ç"},                       // a malformed byte stays where it was
      {"\u1100\u1161", "\uAC00"},  // Hangul jamo compose too
      // a mark no letter takes is dropped first: what it kept apart joins
      {"RUA \u1100\u0300\u1161 FIM", "RUA \uAC00 FIM"},
      {"\u1100\u0300\u0301\u1161\u11A8", "\uAC01"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(ComposedText(r.s), r.expected) << r.s;
    EXPECT_EQ(ComposedChars(ToChars(r.s)), ToChars(r.expected)) << r.s;
    // what the layouts count is what the printer, composing again, prints
    EXPECT_EQ(ComposedText(ComposedText(r.s)), ComposedText(r.s)) << r.s;
  }
  EXPECT_EQ(Length(ComposedText("RUA SA\u0303O JOA\u0303O")), 12);
}

TEST(Utf8, TextsReadComposedOnlyWhileAScopeLivesAndScopesNest) {
  const std::string decomposto = "PEC\u0327A";
  EXPECT_FALSE(ReadsComposed());
  EXPECT_EQ(AsRead(decomposto), decomposto);
  {
    const TComposedReads fora;
    {
      const TComposedReads dentro;
      EXPECT_EQ(AsRead(decomposto), "PEÇA");
      {
        // what a print writes back reads as stored, however deep
        const TStoredReads guardado;
        EXPECT_FALSE(ReadsComposed());
        EXPECT_EQ(AsRead(decomposto), decomposto);
        {
          const TComposedReads maisDentro;
          EXPECT_EQ(AsRead(decomposto), decomposto);
        }
      }
      EXPECT_EQ(AsRead(decomposto), "PEÇA");
    }
    EXPECT_TRUE(ReadsComposed());
    EXPECT_EQ(AsRead(decomposto), "PEÇA");
  }
  {
    const TStoredReads fora;
    EXPECT_EQ(AsRead(decomposto), decomposto);
  }
  EXPECT_FALSE(ReadsComposed());
  EXPECT_EQ(AsRead(decomposto), decomposto);
}
