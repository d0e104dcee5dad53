// The edit-mask engine and the masked edit.
#include <memory>

#include "tests/platform/ui/ui_fixture.h"

namespace {

using namespace ui;

class MaskTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    f.reset(Create<TForm>(nullptr));
    edit = New<TMaskEdit>(f.get(), "Edit1", f.get());
    other = New<TEdit>(f.get(), "Edit2", f.get());
    f->Show();
  }
  void TearDown() override {
    f.reset();
    UiTest::TearDown();
  }
  std::unique_ptr<TForm> f;
  TMaskEdit* edit = nullptr;
  TEdit* other = nullptr;
};

TEST_F(MaskTest, TypingFillsTheMaskPositions) {
  struct Case {
    const char* mask;
    const char* typed;
    const char* editText;
    const char* text;
  };
  const Case cases[] = {
      {"00000\\-000;1;_", "12345678", "12345-678", "12345-678"},
      {"00000\\-000;0;_", "12345678", "12345-678", "12345678"},
      {"00000\\-000;1;_", "123", "123__-___", "123  -   "},
      {"00000\\-000;0;_", "123", "123__-___", "123"},
      {"00000\\-000;1;_", "123-45", "12345-___", "12345-   "},  // "-" refused by a digit position
      {"999.999.999-99;0;_", "12345678901", "123.456.789-01", "12345678901"},
      {"99.999.999/9999-99;0;_", "12345678000199", "12.345.678/0001-99", "12345678000199"},
      {"(99) 9999-9999;0;_", "1134567890", "(11) 3456-7890", "1134567890"},
      {">ll", "sp", "SP", "SP"},
      {"<LL", "AB", "ab", "ab"},
      {">L<l", "aB", "Ab", "Ab"},
      {"0000", "1a2b3", "123_", "123 "},  // letters refused; no "save" field keeps literals and pads
      {"LLL;0;_", "a1b", "ab_", "ab"},
      {"AAA;0;_", "a!1", "a1_", "a1"},
      {"CCC;0;*", "a !", "a !", "a !"},
      {"#999;0;_", "-12", "-12_", "-12"},
      {"\\A00;1;_", "12", "A12", "A12"},
      {"!99/99/9999;1; ", "01022024", "01/02/2024", "01/02/2024"},
      {"00:00;1;_", "0930", "09:30", "09:30"},
      {"00 00;0;_", "1234567", "12 34", "1234"},  // typing past the end is refused
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " <- " + c.typed);
    edit->SetEditMask(c.mask);
    edit->SetText("");
    ASSERT_TRUE(user::SetText(edit, c.typed));
    EXPECT_EQ(edit->EditText(), c.editText);
    EXPECT_EQ(edit->Text(), c.text);
    EXPECT_TRUE(edit->Modified());
  }
}

TEST_F(MaskTest, AssigningTextLaysItOut) {
  struct Case {
    const char* mask;
    const char* text;
    const char* editText;
    const char* readBack;
  };
  const Case cases[] = {
      {"00000\\-000;1;_", "12345-678", "12345-678", "12345-678"},
      {"00000\\-000;1;_", "12345678", "12345-678", "12345-678"},
      {"00000\\-000;1;_", "1-678", "1____-678", "1    -678"},
      {"00000\\-000;1;_", "", "_____-___", "     -   "},
      {"00000\\-000;0;_", "12345678", "12345-678", "12345678"},
      {"00000\\-000;0;_", "12345-678", "12345--67", "12345-67"},  // "save 0" takes the value without literals
      {"999.999.999-99;0;_", "123", "123.___.___-__", "123"},
      {">ll", "sp", "sp", "sp"},  // case applies to typing only
      {"!99/99/9999;1; ", "  /  /    ", "  /  /    ", "  /  /    "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " := " + c.text);
    edit->SetEditMask(c.mask);
    edit->SetText(c.text);
    EXPECT_EQ(edit->EditText(), c.editText);
    EXPECT_EQ(edit->Text(), c.readBack);
    EXPECT_FALSE(edit->Modified());
  }
}

TEST_F(MaskTest, AMaskSetOverUnmaskedTextTakesItAsAssignedText) {
  struct Case {
    const char* text;  // typed or loaded while the edit had no mask
    const char* mask;
    const char* editText;
  };
  const Case cases[] = {
      {"17012-000", "00000\\-000;1;_", "17012-000"},  // already holds the literal
      {"17012000", "00000\\-000;1;_", "17012-000"},
      {"170", "00000\\-000;1;_", "170__-___"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " over " + c.text);
    edit->SetEditMask("");
    edit->SetText(c.text);
    edit->SetEditMask(c.mask);
    EXPECT_EQ(edit->EditText(), c.editText);
  }
}

TEST(FormatMaskTextTest, LaysTheValueOutWithSpaces) {
  EXPECT_EQ(FormatMaskText("00000\\-000;0;_", "12345678"), "12345-678");
  EXPECT_EQ(FormatMaskText("00000\\-000;1;_", "12345"), "12345-   ");
  EXPECT_EQ(FormatMaskText("999.999.999-99;0;_", "123"), "123.   .   -  ");
  EXPECT_EQ(FormatMaskText("", "sem máscara"), "sem máscara");
}

TEST(EditMaskTest, ParsesFieldsAndPositions) {
  TEditMask m("00000\\-000;0;*");
  EXPECT_EQ(m.Size(), 9);
  EXPECT_FALSE(m.SaveLiterals());
  EXPECT_EQ(m.Blank(), U'*');
  EXPECT_TRUE(m.IsLiteral(5));
  EXPECT_TRUE(m.IsRequired(0));
  EXPECT_EQ(m.EmptyEditText(), "*****-***");
  EXPECT_EQ(m.FirstInvalid("12345-6**"), 7);
  EXPECT_EQ(m.FirstInvalid("12345-678"), -1);
  TEditMask optional("999;1;_");
  EXPECT_TRUE(optional.SaveLiterals());
  EXPECT_EQ(optional.FirstInvalid("___"), -1);
  EXPECT_TRUE(TEditMask("").Empty());
}

TEST_F(MaskTest, LeavingAChangedIncompleteEditIsRefusedUntilEscRestoresIt) {
  CatchErrors();
  edit->SetEditMask("00000\\-000;1;_");
  edit->SetText("99999-999");
  user::SetText(edit, "123");
  user::Focus(other);
  EXPECT_EQ(errors, std::vector<std::string>{"Invalid input value.  Use escape key to abandon changes"});
  EXPECT_EQ(f->ActiveControl(), edit);
  user::Key(VK_ESCAPE);
  EXPECT_EQ(edit->EditText(), "99999-999");
  EXPECT_TRUE(user::Focus(other));
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(MaskTest, AnUntouchedIncompleteEditCanBeLeft) {
  CatchErrors();
  edit->SetEditMask("00000\\-000;1;_");
  edit->SetFocus();
  EXPECT_TRUE(user::Focus(other));
  EXPECT_TRUE(errors.empty());
}

TEST_F(MaskTest, BackspaceAndDeleteBlankPositionsAndSkipLiterals) {
  edit->SetEditMask("00000\\-000;1;_");
  edit->SetText("12345-678");
  edit->SetFocus();
  edit->SetSelStart(6);
  user::Key(VK_BACK);
  EXPECT_EQ(edit->EditText(), "1234_-678");
  EXPECT_EQ(edit->SelStart(), 4);
  edit->SetSelStart(5);
  user::Key(VK_DELETE);
  EXPECT_EQ(edit->EditText(), "1234_-_78");
  edit->SetSelStart(0);
  edit->SetSelLength(3);
  user::Type(edit, "9");
  EXPECT_EQ(edit->EditText(), "9__4_-_78");
}

TEST_F(MaskTest, ChangingTheMaskLaysTheValueOutAgain) {
  edit->SetText("12345678");
  edit->SetEditMask("00000\\-000;1;_");
  EXPECT_EQ(edit->EditText(), "12345-678");
  edit->SetEditMask("");
  EXPECT_EQ(edit->Text(), "12345-678");
}

}  // namespace
