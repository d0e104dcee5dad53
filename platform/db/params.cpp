#include "platform/db/db.h"
#include "platform/db/names.h"
#include "platform/rtl/sysutils.h"

namespace db {

namespace {

TFieldType TypeOfValue(const rtl::Variant& v) {
  switch (v.Type()) {
    case rtl::VarType::Boolean:
      return TFieldType::ftBoolean;
    case rtl::VarType::Integer:
      return TFieldType::ftInteger;
    case rtl::VarType::Float:
      return TFieldType::ftFloat;
    case rtl::VarType::Date:
      return TFieldType::ftDateTime;
    case rtl::VarType::String:
      return TFieldType::ftString;
    default:
      return TFieldType::ftUnknown;
  }
}

}  // namespace

void TParam::SetValue(const rtl::Variant& v) {
  if (dataType_ == TFieldType::ftUnknown) dataType_ = TypeOfValue(v);
  value_ = v;
  bound_ = true;
}

void TParam::Set(TFieldType t, const rtl::Variant& v) {
  dataType_ = t;
  value_ = v;
  bound_ = true;
}

void TParam::Clear() {
  value_ = rtl::Variant::MakeNull();
  bound_ = true;
}

void TParam::Assign(const TParam& other) {
  name_ = other.name_;
  dataType_ = other.dataType_;
  paramType_ = other.paramType_;
  value_ = other.value_;
  bound_ = other.bound_;
}

void TParam::AssignField(const TField* field) {
  name_ = field->FieldName();
  AssignFieldValue(field, field->Value());
}

void TParam::AssignFieldValue(const TField* field, const rtl::Variant& value) {
  dataType_ = field->DataType();
  value_ = value.IsEmpty() ? rtl::Variant::MakeNull() : value;
  bound_ = true;
}

TParam* TParams::Items(int index) const {
  if (index < 0 || index >= Count()) throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  return items_[index].get();
}

TParam* TParams::FindParam(std::string_view name) const {
  for (const auto& p : items_)
    if (SameName(p->Name(), name)) return p.get();
  return nullptr;
}

TParam* TParams::ParamByName(std::string_view name) const {
  TParam* p = FindParam(name);
  if (!p) DatabaseError("Parameter '" + std::string(name) + "' not found");
  return p;
}

TParam* TParams::CreateParam(TFieldType type, std::string_view name, TParamType paramType) {
  items_.push_back(std::make_unique<TParam>(std::string(name), type, paramType));
  return items_.back().get();
}

void TParams::RemoveParam(TParam* p) {
  for (auto it = items_.begin(); it != items_.end(); ++it)
    if (it->get() == p) {
      items_.erase(it);
      return;
    }
}

void TParams::Assign(const TParams& other) {
  if (&other == this) return;
  items_.clear();
  for (const auto& p : other.items_) {
    auto copy = std::make_unique<TParam>();
    copy->Assign(*p);
    items_.push_back(std::move(copy));
  }
}

void TParams::AssignValues(const TParams& other) {
  for (const auto& p : items_)
    if (const TParam* src = other.FindParam(p->Name())) {
      std::string name = p->Name();  // keep this text's spelling
      p->Assign(*src);
      p->SetName(std::move(name));
    }
}

}  // namespace db
