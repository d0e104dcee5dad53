/*
 * Carries values between a dataset's row and the code that reads or edits it as text, number,
 * Boolean or date. A write goes through the field class's Coerce, which turns it into the column's
 * kind or into Null, and then Store hands the result to the dataset. A read starts from Current,
 * and the typed readers convert what it gives. Text columns pass through rtl::AsRead on the way
 * out, not on the way in.
 */
#include <fstream>

#include "platform/db/db.h"
#include "platform/db/names.h"
#include "platform/rtl/compose.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace db {

// asciiName_ is worked out from the member, since the parameter has been moved from by then;
// fieldName_ must therefore stay declared before asciiName_.
TField::TField(TDataSet* dataSet, std::string fieldName, TFieldType dataType, int size)
    : dataSet_(dataSet),
      fieldName_(std::move(fieldName)),
      dataType_(dataType),
      size_(size),
      asciiName_(names_detail::IsAscii(fieldName_)) {}

const rtl::Variant& TField::Current() const {
  // A proposed value hides the row's own from every reader that starts here; OldValue asks the
  // dataset directly and does not see it.
  if (proposed_) return *proposed_;
  return dataSet_->FieldValue(index_);
}

namespace {
// The columns whose values are text to read, as a print reads them (not the
// bytes of a BLOB).
bool IsPlainText(TFieldType t) {
  return t == TFieldType::ftString || t == TFieldType::ftFixedChar || t == TFieldType::ftMemo;
}
}  // namespace

rtl::Variant TField::Value() const {
  const rtl::Variant& v = Current();
  // Only text values of text columns change here, and only while ReadsComposed holds, whereas
  // AsString applies AsRead to such columns regardless. BLOB bytes come back as stored.
  if (rtl::ReadsComposed() && IsPlainText(dataType_) && v.Type() == rtl::VarType::String)
    return rtl::Variant(rtl::AsRead(v.AsString()));
  return v;
}

// Coerce runs first, so a text that does not convert raises its error before the dataset is given
// anything.
void TField::SetValue(const rtl::Variant& v) { Store(Coerce(v)); }

// No conversion happens here: the value must already be of the column's kind.
void TField::Store(const rtl::Variant& v) { dataSet_->SetFieldValue(this, v); }

rtl::Variant TField::OldValue() const { return dataSet_->FieldOldValue(index_); }

bool TField::IsNull() const {
  const rtl::Variant& v = Current();
  return v.IsNull() || v.IsEmpty();
}

bool TField::CanModify() const { return !ReadOnly && dataSet_->CanModify(); }

std::string TField::AsString() const {
  return IsPlainText(dataType_) ? rtl::AsRead(rtl::VarToStr(Current())) : rtl::VarToStr(Current());
}
void TField::SetAsString(std::string_view s) { SetValue(rtl::Variant(s)); }

namespace {
// Wider than IsPlainText: BLOB, graphic and unknown columns count too. In these a Null is not read
// as 0 but goes on to the text conversion.
bool IsTextType(TFieldType t) {
  return t == TFieldType::ftString || t == TFieldType::ftFixedChar || t == TFieldType::ftMemo ||
         t == TFieldType::ftBlob || t == TFieldType::ftGraphic || t == TFieldType::ftUnknown;
}
}  // namespace

// A Null number or date reads as 0; a text converts (and "" fails). The
// conversions of a text read the value's own text (TField::AsString), not
// the class's, which for a number or a date converts through these: a text
// in a number or date column gives the conversion error.
double TField::AsFloat() const {
  const rtl::Variant& v = Current();
  if (v.IsNumeric() || v.Type() == rtl::VarType::Date) return v.AsFloat();
  if ((v.IsNull() || v.IsEmpty()) && !IsTextType(dataType_)) return 0.0;
  return rtl::StrToFloat(TField::AsString());
}
void TField::SetAsFloat(double v) { SetValue(v); }

int64_t TField::AsInteger() const {
  const rtl::Variant& v = Current();
  // A number with a fraction is rounded, not cut; a text goes to StrToInt64 instead, without
  // passing through a double.
  if (v.IsNumeric()) return rtl::Round(v.AsFloat());
  if ((v.IsNull() || v.IsEmpty()) && !IsTextType(dataType_)) return 0;
  return rtl::StrToInt64(TField::AsString());
}
void TField::SetAsInteger(int64_t v) { SetValue(static_cast<long long>(v)); }

bool TField::AsBoolean() const {
  const rtl::Variant& v = Current();
  if (v.IsNull() || v.IsEmpty()) return false;
  if (v.Type() == rtl::VarType::Boolean || v.IsNumeric()) return v.AsBoolean();
  std::string s = TField::AsString();
  // Only the first letter decides: "Yes" and "true" give true, while "1" or " T" as text gives
  // false.
  return !s.empty() && (s[0] == 'T' || s[0] == 't' || s[0] == 'Y' || s[0] == 'y');
}
void TField::SetAsBoolean(bool v) { SetValue(v); }

rtl::TDateTime TField::AsDateTime() const {
  const rtl::Variant& v = Current();
  if (v.IsNull() || v.IsEmpty()) return rtl::TDateTime(0.0);
  if (v.Type() == rtl::VarType::Date || v.IsNumeric()) return v.AsDateTime();
  return rtl::StrToDateTime(TField::AsString());
}
void TField::SetAsDateTime(rtl::TDateTime v) { SetValue(v); }

// ---- TStringField ---------------------------------------------------------------

rtl::Variant TStringField::Coerce(const rtl::Variant& v) const {
  if (v.IsNull() || v.IsEmpty()) return rtl::Variant::MakeNull();
  std::string s = rtl::VarToStr(v);
  // An empty text is stored as Null, so the two cannot be told apart afterwards.
  if (s.empty()) return rtl::Variant::MakeNull();
  // A text that is too long is cut without an error: with Size() 3, "ABCD" is stored as "ABC". A
  // size of 0 sets no limit.
  if (Size() > 0 && rtl::Length(s) > Size()) s = rtl::Copy(s, 1, Size());
  return rtl::Variant(std::move(s));
}

void TStringField::SetAsString(std::string_view s) { SetValue(rtl::Variant(s)); }

// ---- TFloatField -------------------------------------------------------------------

rtl::Variant TFloatField::Coerce(const rtl::Variant& v) const {
  switch (v.Type()) {
    case rtl::VarType::Empty:
    case rtl::VarType::Null:
      return rtl::Variant::MakeNull();
    case rtl::VarType::String: {
      // Blanks around the number are dropped, so " 12 " stores 12 and a text of blanks alone
      // stores Null instead of failing.
      std::string s = rtl::Trim(v.AsString());
      if (s.empty()) return rtl::Variant::MakeNull();
      return rtl::StrToFloat(s);
    }
    default:
      return v.AsFloat();
  }
}

// The Null test comes first because AsFloat reads a Null as 0, which would show as a number.
std::string TFloatField::AsString() const { return IsNull() ? std::string() : rtl::FloatToStr(AsFloat()); }

void TFloatField::SetAsString(std::string_view s) { SetValue(rtl::Variant(s)); }

std::string TFloatField::DisplayText() const {
  if (IsNull()) return {};
  return DisplayFormat.empty() ? rtl::FloatToStr(AsFloat()) : rtl::FormatFloat(DisplayFormat, AsFloat());
}

std::string TFloatField::Text() const {
  if (IsNull()) return {};
  // Without an EditFormat the text for editing falls back to DisplayFormat, and without either to
  // the plain number.
  const std::string& fmt = EditFormat.empty() ? DisplayFormat : EditFormat;
  return fmt.empty() ? rtl::FloatToStr(AsFloat()) : rtl::FormatFloat(fmt, AsFloat());
}

// ---- TDateTimeField ------------------------------------------------------------------

rtl::Variant TDateTimeField::Coerce(const rtl::Variant& v) const {
  switch (v.Type()) {
    case rtl::VarType::Empty:
    case rtl::VarType::Null:
      return rtl::Variant::MakeNull();
    case rtl::VarType::String: {
      std::string s = rtl::Trim(v.AsString());
      if (s.empty()) return rtl::Variant::MakeNull();
      return rtl::StrToDateTime(s);
    }
    default:
      return v.AsDateTime();
  }
}

// As with numbers, Null has to be caught here, since AsDateTime would turn it into the date 0.
std::string TDateTimeField::AsString() const { return IsNull() ? std::string() : rtl::DateTimeToStr(AsDateTime()); }

void TDateTimeField::SetAsString(std::string_view s) { SetValue(rtl::Variant(s)); }

std::string TDateTimeField::DisplayText() const {
  if (IsNull()) return {};
  return DisplayFormat.empty() ? AsString() : rtl::FormatDateTime(DisplayFormat, AsDateTime());
}

// ---- TBlobField / TMemoField ------------------------------------------------------------

rtl::Variant TBlobField::Coerce(const rtl::Variant& v) const {
  // Unlike a string field, nothing is cut to Size().
  if (v.IsNull() || v.IsEmpty()) return rtl::Variant::MakeNull();
  std::string s = rtl::VarToStr(v);
  if (s.empty()) return rtl::Variant::MakeNull();
  return rtl::Variant(std::move(s));
}

void TBlobField::SetAsString(std::string_view s) { SetValue(rtl::Variant(s)); }

// Counts the bytes AsString gives, which for a memo is the text after AsRead.
int TBlobField::BlobSize() const { return IsNull() ? 0 : static_cast<int>(AsString().size()); }

// The case of the letters tells a grid's reader whether there is content: lower for Null, upper
// otherwise.
std::string TBlobField::DisplayText() const { return IsNull() ? "(blob)" : "(BLOB)"; }
std::string TMemoField::DisplayText() const { return IsNull() ? "(memo)" : "(MEMO)"; }

void TBlobField::LoadFromFile(const std::string& path) {
  // Goes through Coerce like any other write, so an empty file leaves the field Null.
  SetAsString(rtl::ReadFileBytes(path));
}

void TBlobField::SaveToFile(const std::string& path) const {
  // Binary mode keeps line ends as they are in the value; an existing file is replaced.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw rtl::EInOutError("Cannot create file \"" + path + "\"");
  std::string bytes = AsString();
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw rtl::EInOutError("Cannot write file \"" + path + "\"");
}

}  // namespace db
