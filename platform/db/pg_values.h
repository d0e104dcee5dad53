// Values between the data layer's Variants and PostgreSQL's texts: a bound
// value written as the parameter's type reads it (Oracle's implicit
// conversions, the session's "," decimal and DD/MM/YYYY dates), a cell read
// back into a Variant, and the field type of a result column. Dates are
// TDateTime: days from 1899-12-30, the time of day as the fraction.
#pragma once

#include <libpq-fe.h>

#include <charconv>
#include <cstddef>
#include <string>

#include "platform/db/session.h"
#include "platform/rtl/variant.h"

namespace db::pg {

// PostgreSQL type OIDs the bridge knows.
constexpr Oid kBool = 16, kBytea = 17, kChar = 18, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25,
              kOid = 26, kFloat4 = 700, kFloat8 = 701, kUnknown = 705, kBpchar = 1042, kVarchar = 1043, kDate = 1082,
              kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700, kVoid = 2278;

bool IsNumberType(Oid t);
bool IsIntegerType(Oid t);
bool IsDateType(Oid t);

// "YYYY-MM-DD HH:MI:SS.mmm" of a TDateTime.
std::string FormatTimestamp(double dt);
// "DD/MM/YYYY" of a TDateTime, as the session's NLS format writes it.
std::string FormatNlsDate(double dt);
// "YYYY-MM-DD[ HH:MI:SS[.ffffff]][+TZ]" (PostgreSQL's output) as a TDateTime.
bool ParseIsoTimestamp(const char* s, size_t len, double& out);
// A date as the session's NLS format reads it: DD/MM/YYYY [HH24:MI[:SS]]
// (any of / - . as separators), or YYYY-MM-DD [...].
bool ParseNlsDate(const std::string& text, double& out);

// The number at the start of [p, end) exactly as std::from_chars reads it.
std::from_chars_result ReadDouble(const char* p, const char* end, double& out);
// std::to_chars(first, last, v), the shortest text that reads back as v.
std::to_chars_result WriteShortest(char* first, char* last, double v);
std::string ShortestDouble(double v);
// Oracle's text of a number with the session's "," decimal and no leading 0.
std::string NlsNumber(double v);
// A number typed as text, Oracle style with "," as the decimal (a lone "."
// is taken as the decimal too): the PostgreSQL numeric text, or false.
bool ParseNlsNumber(const std::string& text, std::string& out);

// A parameter's value as it goes to the server.
struct Value {
  bool null = true;
  bool binary = false;
  std::string text;
};
// The value as the parameter's type wants it; false when it does not convert.
bool Convert(const rtl::Variant& v, Oid type, Value& out);
// The type to declare for a parameter whose inferred type does not fit.
Oid Hint(const rtl::Variant& v, TFieldType ft);
// The cell of a result as the data layer holds it: numbers as Integer or
// Float, dates as TDateTime, texts (an empty one is NULL, as in Oracle),
// blobs as bytes, booleans.
rtl::Variant Cell(PGresult* r, int row, int c, Oid t);
// The field type (and size, precision and scale) of a result column of
// type `t` and modifier `mod`; `tableText`: a text column of a table (a CLOB).
void ColumnType(Oid t, int mod, bool tableText, ColumnInfo& ci);

}  // namespace db::pg
