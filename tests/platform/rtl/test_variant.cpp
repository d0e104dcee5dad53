#include <gtest/gtest.h>

#include "platform/rtl/variant.h"

using namespace rtl;

TEST(VariantTest, KindsAndText) {
  const TDateTime day = EncodeDate(2024, 2, 29);
  struct Row {
    Variant v;
    VarType type;
    const char* text;
  } rows[] = {
      {Variant(), VarType::Empty, ""},
      {Null, VarType::Null, ""},
      {Variant(true), VarType::Boolean, "True"},
      {Variant(42), VarType::Integer, "42"},
      {Variant(int64_t{-9000000000}), VarType::Integer, "-9000000000"},
      {Variant(1.5), VarType::Float, "1,5"},
      {Variant(day), VarType::Date, "29/02/2024"},
      {Variant(TDateTime(day + 0.5)), VarType::Date, "29/02/2024 12:00:00"},
      {Variant("São"), VarType::String, "São"},
      {Variant(std::string("x")), VarType::String, "x"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(r.v.Type(), r.type) << r.text;
    EXPECT_EQ(r.v.AsString(), r.text);
    EXPECT_EQ(VarToStr(r.v), r.text);
  }
  EXPECT_TRUE(Variant(1).IsNumeric());
  EXPECT_TRUE(Variant(1.5).IsNumeric());
  EXPECT_FALSE(Variant("1").IsNumeric());
}

TEST(VariantTest, NumbersFromEveryKind) {
  EXPECT_DOUBLE_EQ(Variant("1,5").AsFloat(), 1.5);
  EXPECT_DOUBLE_EQ(Variant(42).AsFloat(), 42);
  EXPECT_DOUBLE_EQ(Variant(true).AsFloat(), -1);  // Delphi's True
  EXPECT_DOUBLE_EQ(Variant(EncodeDate(2024, 2, 29)).AsFloat(), 45351);
  EXPECT_EQ(Variant(2.5).AsInteger(), 2);  // banker's rounding, as the variant cast
  EXPECT_EQ(Variant(3.5).AsInteger(), 4);
  EXPECT_EQ(Variant("42").AsInteger(), 42);
  EXPECT_EQ(Variant("2,5").AsInteger(), 2);
  EXPECT_EQ(VarToInt(Variant(7)), 7);
  EXPECT_TRUE(Variant("true").AsBoolean());
  EXPECT_FALSE(Variant("False").AsBoolean());
  EXPECT_TRUE(Variant(2).AsBoolean());
  EXPECT_FALSE(Variant(0.0).AsBoolean());
  EXPECT_DOUBLE_EQ(Variant("29/02/2024").AsDateTime(), EncodeDate(2024, 2, 29));
  EXPECT_DOUBLE_EQ(Variant(45351).AsDateTime(), EncodeDate(2024, 2, 29));
}

TEST(VariantTest, NullAsNumberIsAnError) {
  EXPECT_THROW(Null.AsFloat(), EVariantError);
  EXPECT_THROW(Unassigned.AsFloat(), EVariantError);
  EXPECT_THROW(Null.AsInteger(), EVariantError);
  EXPECT_THROW(Null.AsBoolean(), EVariantError);
  EXPECT_THROW(Null.AsDateTime(), EVariantError);
  EXPECT_THROW(VarToFloat(Null), EVariantError);
  EXPECT_THROW(Variant("abc").AsFloat(), EVariantError);
  EXPECT_THROW(Variant("1.5").AsFloat(), EVariantError);  // pt-BR: the point is no decimal separator
  EXPECT_THROW(Variant("x").AsBoolean(), EVariantError);
  try {
    Null.AsFloat();
  } catch (const EVariantError& e) {
    EXPECT_EQ(e.Message, "Could not convert variant of type (Null) into type (Double)");
  }
}

TEST(VariantTest, NullHelpers) {
  EXPECT_TRUE(VarIsNull(Null));
  EXPECT_FALSE(VarIsNull(Unassigned));
  EXPECT_TRUE(VarIsEmpty(Unassigned));
  EXPECT_TRUE(VarIsClear(Null));
  EXPECT_TRUE(VarIsClear(Unassigned));
  EXPECT_FALSE(VarIsClear(Variant(0)));
  EXPECT_TRUE(Variant::MakeNull().IsNull());
  EXPECT_EQ(VarToStrDef(Null, "-"), "-");
  EXPECT_EQ(VarToStrDef(Unassigned, "-"), "");
  EXPECT_EQ(VarToStrDef(Variant(3), "-"), "3");
  EXPECT_DOUBLE_EQ(VarToFloatDef(Null, 7), 7);
  EXPECT_DOUBLE_EQ(VarToFloatDef(Variant(2), 7), 2);
  EXPECT_EQ(NVL(Null, Variant(5)), Variant(5));
  EXPECT_EQ(NVL(Variant(3), Variant(5)), Variant(3));
  EXPECT_DOUBLE_EQ(VarToDateTime(Variant(EncodeDate(2024, 1, 1))), EncodeDate(2024, 1, 1));
}

TEST(VariantTest, Equality) {
  struct Row {
    Variant a, b;
    bool equal;
  } rows[] = {
      {Null, Null, true},
      {Null, Variant(0), false},
      {Null, Unassigned, false},
      {Unassigned, Unassigned, true},
      {Unassigned, Variant(""), true},
      {Unassigned, Variant(0), true},
      {Variant(1), Variant(1.0), true},
      {Variant(2), Variant(3), false},
      {Variant("1,5"), Variant(1.5), true},
      {Variant("a"), Variant("a"), true},
      {Variant("a"), Variant("A"), false},
      {Variant(EncodeDate(2024, 1, 1)), Variant(45292), true},
      {Variant(true), Variant(-1), true},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(r.a == r.b, r.equal) << r.a.AsString() << " vs " << r.b.AsString();
    EXPECT_EQ(r.b == r.a, r.equal);
    EXPECT_EQ(r.a != r.b, !r.equal);
  }
  EXPECT_THROW((void)(Variant("abc") == Variant(1)), EVariantError);
}
