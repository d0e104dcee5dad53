// Variant with Unassigned and Null, as the data layer and the routines use it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/rtl/datetime.h"

namespace rtl {

enum class VarType { Empty, Null, Boolean, Integer, Float, Date, String };

class Variant {
 public:
  Variant() = default;  // Unassigned
  Variant(bool b) : v_(b) {}
  Variant(int i) : v_(int64_t{i}) {}
  Variant(long i) : v_(int64_t{i}) {}
  Variant(long long i) : v_(int64_t{i}) {}
  Variant(unsigned i) : v_(int64_t{i}) {}
  Variant(unsigned long i) : v_(static_cast<int64_t>(i)) {}
  Variant(unsigned long long i) : v_(static_cast<int64_t>(i)) {}
  Variant(double d) : v_(d) {}
  Variant(TDateTime d) : v_(d) {}
  Variant(const char* s) : v_(std::string(s)) {}
  Variant(std::string s) : v_(std::move(s)) {}
  Variant(std::string_view s) : v_(std::string(s)) {}

  static Variant MakeNull();
  // Null without dynamic initialisation (for the global constant).
  struct NullInit {};
  constexpr explicit Variant(NullInit) : v_(std::in_place_index<1>) {}

  VarType Type() const;
  bool IsNull() const { return Type() == VarType::Null; }
  bool IsEmpty() const { return Type() == VarType::Empty; }
  bool IsNumeric() const;  // Integer or Float

  // Conversions; Null and Unassigned raise EVariantError except in AsString,
  // which gives "". Texts convert with the pt-BR settings.
  std::string AsString() const;
  double AsFloat() const;
  int64_t AsInteger() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;

  // Equality of values: Null equals Null, numbers compare as numbers, a text
  // compares with a number by converting the text.
  bool operator==(const Variant& other) const;
  bool operator!=(const Variant& other) const { return !(*this == other); }

 private:
  struct NullTag {
    bool operator==(const NullTag&) const { return true; }
  };
  std::variant<std::monostate, NullTag, bool, int64_t, double, TDateTime, std::string> v_;
};

extern const Variant Null;
extern const Variant Unassigned;

bool VarIsNull(const Variant& v);
bool VarIsEmpty(const Variant& v);
bool VarIsClear(const Variant& v);  // Null or Unassigned counts as clear here
std::string VarToStr(const Variant& v);  // Null -> ""
std::string VarToStrDef(const Variant& v, std::string_view def);
double VarToFloat(const Variant& v);  // Null raises EVariantError
double VarToFloatDef(const Variant& v, double def);  // Null -> def
int64_t VarToInt(const Variant& v);
TDateTime VarToDateTime(const Variant& v);
// Delphi's VarIsNull(x) ? def : x
Variant NVL(const Variant& v, const Variant& def);

}  // namespace rtl
