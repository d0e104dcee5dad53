// Variant conversions in Delphi's manner, with the fixed pt-BR settings.
#include "platform/rtl/variant.h"

#include <cmath>

namespace rtl {

// Constant-initialised, so static objects of other units may use them.
constinit const Variant Null{Variant::NullInit{}};
constinit const Variant Unassigned{};

namespace {
const char* TypeName(VarType t) {
  switch (t) {
    case VarType::Empty:
      return "(Empty)";
    case VarType::Null:
      return "(Null)";
    case VarType::Boolean:
      return "(Boolean)";
    case VarType::Integer:
      return "(Int64)";
    case VarType::Float:
      return "(Double)";
    case VarType::Date:
      return "(Date)";
    case VarType::String:
      return "(String)";
  }
  return "(Unknown)";
}

[[noreturn]] void CastError(VarType from, const char* to) {
  throw EVariantError(std::string("Could not convert variant of type ") + TypeName(from) + " into type " + to);
}
}  // namespace

Variant Variant::MakeNull() {
  Variant v;
  v.v_ = NullTag{};
  return v;
}

VarType Variant::Type() const {
  switch (v_.index()) {
    case 0:
      return VarType::Empty;
    case 1:
      return VarType::Null;
    case 2:
      return VarType::Boolean;
    case 3:
      return VarType::Integer;
    case 4:
      return VarType::Float;
    case 5:
      return VarType::Date;
    default:
      return VarType::String;
  }
}

bool Variant::IsNumeric() const {
  const VarType t = Type();
  return t == VarType::Integer || t == VarType::Float;
}

std::string Variant::AsString() const {
  switch (Type()) {
    case VarType::Empty:
    case VarType::Null:
      return {};
    case VarType::Boolean:
      return std::get<bool>(v_) ? "True" : "False";
    case VarType::Integer:
      return IntToStr(std::get<int64_t>(v_));
    case VarType::Float:
      return FloatToStr(std::get<double>(v_));
    case VarType::Date:
      return DateTimeToStr(std::get<TDateTime>(v_));
    case VarType::String:
      return std::get<std::string>(v_);
  }
  return {};
}

double Variant::AsFloat() const {
  switch (Type()) {
    case VarType::Boolean:
      return std::get<bool>(v_) ? -1.0 : 0.0;
    case VarType::Integer:
      return static_cast<double>(std::get<int64_t>(v_));
    case VarType::Float:
      return std::get<double>(v_);
    case VarType::Date:
      return std::get<TDateTime>(v_).Value;
    case VarType::String: {
      double d;
      if (TryStrToFloat(std::get<std::string>(v_), d)) return d;
      break;
    }
    default:
      break;
  }
  CastError(Type(), "(Double)");
}

int64_t Variant::AsInteger() const {
  switch (Type()) {
    case VarType::Boolean:
      return std::get<bool>(v_) ? -1 : 0;
    case VarType::Integer:
      return std::get<int64_t>(v_);
    case VarType::Float:
    case VarType::Date: {
      const double d = AsFloat();
      if (!(std::fabs(d) < 9.2e18)) break;
      return Round(d);
    }
    case VarType::String: {
      const std::string& s = std::get<std::string>(v_);
      int64_t i;
      if (TryStrToInt64(s, i)) return i;
      double d;
      if (TryStrToFloat(s, d) && std::fabs(d) < 9.2e18) return Round(d);
      break;
    }
    default:
      break;
  }
  CastError(Type(), "(Int64)");
}

bool Variant::AsBoolean() const {
  switch (Type()) {
    case VarType::Boolean:
      return std::get<bool>(v_);
    case VarType::Integer:
      return std::get<int64_t>(v_) != 0;
    case VarType::Float:
      return std::get<double>(v_) != 0;
    case VarType::Date:
      return std::get<TDateTime>(v_).Value != 0;
    case VarType::String: {
      const std::string& s = std::get<std::string>(v_);
      if (SameText(s, "True")) return true;
      if (SameText(s, "False")) return false;
      double d;
      if (TryStrToFloat(s, d)) return d != 0;
      break;
    }
    default:
      break;
  }
  CastError(Type(), "(Boolean)");
}

TDateTime Variant::AsDateTime() const {
  switch (Type()) {
    case VarType::Date:
      return std::get<TDateTime>(v_);
    case VarType::Integer:
    case VarType::Float:
      return TDateTime(AsFloat());
    case VarType::String: {
      TDateTime d;
      if (TryStrToDateTime(std::get<std::string>(v_), d)) return d;
      break;
    }
    default:
      break;
  }
  CastError(Type(), "(Date)");
}

bool Variant::operator==(const Variant& other) const {
  const VarType a = Type(), b = other.Type();
  if (a == VarType::Null || b == VarType::Null) return a == b;
  if (a == VarType::Empty && b == VarType::Empty) return true;
  if (a == VarType::String && b == VarType::String) return std::get<std::string>(v_) == std::get<std::string>(other.v_);
  if (a == VarType::Empty) return b == VarType::String ? other.AsString().empty() : other.AsFloat() == 0;
  if (b == VarType::Empty) return a == VarType::String ? AsString().empty() : AsFloat() == 0;
  if (a == VarType::Integer && b == VarType::Integer) return std::get<int64_t>(v_) == std::get<int64_t>(other.v_);
  // Numbers, dates, booleans and numeric texts compare as numbers.
  return AsFloat() == other.AsFloat();
}

bool VarIsNull(const Variant& v) { return v.IsNull(); }
bool VarIsEmpty(const Variant& v) { return v.IsEmpty(); }
bool VarIsClear(const Variant& v) { return v.IsNull() || v.IsEmpty(); }

std::string VarToStr(const Variant& v) { return v.AsString(); }

std::string VarToStrDef(const Variant& v, std::string_view def) {
  return v.IsNull() ? std::string(def) : v.AsString();
}

double VarToFloat(const Variant& v) { return v.AsFloat(); }

double VarToFloatDef(const Variant& v, double def) { return VarIsClear(v) ? def : v.AsFloat(); }

int64_t VarToInt(const Variant& v) { return v.AsInteger(); }

TDateTime VarToDateTime(const Variant& v) { return v.AsDateTime(); }

Variant NVL(const Variant& v, const Variant& def) { return v.IsNull() ? def : v; }

}  // namespace rtl
