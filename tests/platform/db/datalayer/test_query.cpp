// TQuery over a fake session: SQL lines, parameters, fields, navigation.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/db/dbtables.h"
#include "platform/rtl/compose.h"
#include "platform/rtl/datetime.h"
#include "tests/platform/db/datalayer/fake_session.h"

using namespace db;
using dbtest::FakeDatabase;
using rtl::Variant;

namespace {

// Runs TQuery against a session that answers from a handler instead of a server, so what is
// checked is the client side: parsing of parameters, the binds sent, the fields built from the
// columns and the movement over the rows. A fixture test sets the SQL, opens or executes the
// query, then looks at the dataset or at fake.session.calls, which records what reached the
// session. The handlers ignore the SQL and the binds they get, so the statement text matters only
// for its lines and its parameters. Since the handler is asked at opening, a test that wants other
// rows must replace it before Open.
ResultSet Result(std::vector<ColumnInfo> columns, std::vector<std::vector<Variant>> rows) {
  ResultSet rs;
  rs.columns = std::move(columns);
  rs.rows = std::move(rows);
  return rs;
}

// Rows 1 "Ana", 2 "bruno", 3 "Carla", 4 null name.
ResultSet People() {
  // Other tests lean on these exact rows: each ID equals its record number, "bruno" is lower case
  // for the searches by case, and the null name serves both the search for null and the reading of
  // null as empty text.
  return Result({{"ID", TFieldType::ftFloat}, {"NOME", TFieldType::ftString, 20}},
                {{1, "Ana"}, {2, "bruno"}, {3, "Carla"}, {4, Variant::MakeNull()}});
}

// `fake` is declared before `q`, so it is destroyed after it: many tests end with the query still
// open, and the session must outlive it. googletest builds a new fixture for each test, so no
// handler or SQL carries over.
struct QueryTest : ::testing::Test {
  FakeDatabase fake;
  TQuery q;
  QueryTest() {
    // The dataset puts this name in front of its error messages, as in "Q1: Field 'NADA' not
    // found"; renaming it breaks the tests that compare messages.
    q.SetName("Q1");
    q.SetDatabaseName("data_base");  // names are not case-sensitive
    fake.session.handler = [](std::string_view, const std::vector<BindValue>&) { return People(); };
  }
};

// The lists are compared whole, so order of first appearance and spelling count too. Of :Id, :ID
// and :id only "Id" comes back, the first spelling met. A doubled quote does not end a literal, :=
// and :: do not start a parameter, and a quoted name may hold accented letters.
TEST(ParseParamNames, FindsParametersOutsideLiteralsAndComments) {
  struct Case {
    const char* sql;
    std::vector<std::string> names;
  } cases[] = {
      {"select * from t where a = :A and b = :b", {"A", "b"}},
      {"where x = :Id or y = :ID or z = :id", {"Id"}},  // one parameter
      {"where s = ':NAO' and t = 'it''s :NAO' and u = :SIM", {"SIM"}},
      {"select to_char(d, 'HH24:MI:SS') from dual", {}},
      {"select 1 -- comentario :NAO\n from t where a = :SIM", {"SIM"}},
      {"select /* :NAO */ 1 from t where a = :SIM /* :NAO2 */", {"SIM"}},
      {"select \"A:B\" from t where a = :SIM", {"SIM"}},
      {"begin x := :VALOR; y:=1; end;", {"VALOR"}},
      {"where c = :1", {"1"}},
      {"where c = :\"Descrição\" and d = :CODIGO_EMPRESA", {"Descrição", "CODIGO_EMPRESA"}},
      {"where a = :OLD_ID and b = :ID", {"OLD_ID", "ID"}},
      {"select a::text, :X from t", {"X"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseParamNames(c.sql), c.names) << c.sql;
}

TEST_F(QueryTest, SqlIsALineListJoinedByCrLf) {
  q.SQL().Add("SELECT *");
  q.SQL().Add("  FROM T");
  // The last line ends in a line break too, and the session is sent that text unchanged.
  EXPECT_EQ(q.Text(), "SELECT *\r\n  FROM T\r\n");
  q.Open();
  ASSERT_EQ(fake.session.calls.size(), 1u);
  EXPECT_EQ(fake.session.calls[0].sql, "SELECT *\r\n  FROM T\r\n");
}

TEST_F(QueryTest, EditingTheSqlClosesTheQueryAndReReadsTheParameters) {
  q.SQL().Add("SELECT * FROM T WHERE A = :A");
  q.SQL().Add(" AND B = :B");
  q.ParamByName("A")->SetAsInteger(7);
  q.ParamByName("B")->SetAsString("x");
  q.Open();
  int closes = 0;
  q.AfterClose = [&](TDataSet*) { ++closes; };
  // The assignment replaces the line that held :B, so that name must be gone when the parameters
  // are read again.
  q.SQL()[1] = " AND C = :C";  // edited in place
  q.SQL().Add(" /* fim */");   // reported by the list: closes the query
  EXPECT_FALSE(q.Active());
  // Two edits give one close: the query was open only once.
  EXPECT_EQ(closes, 1);
  ASSERT_EQ(q.ParamCount(), 2);
  EXPECT_EQ(q.Params()[0]->Name(), "A");
  // Values are carried over by name: A was 7 before the edit and is still in the new text, while C
  // is new and starts with no value.
  EXPECT_EQ(q.ParamByName("A")->AsInteger(), 7);  // a kept name keeps its value
  EXPECT_FALSE(q.ParamByName("C")->Bound());
  EXPECT_EQ(q.Params().FindParam("B"), nullptr);
}

TEST_F(QueryTest, ANameUsedTwiceIsBoundOnce) {
  q.SQL().SetText("SELECT * FROM T WHERE A = :EMP OR B = :emp OR C = :Outro");
  ASSERT_EQ(q.ParamCount(), 2);
  // Either spelling reaches the one parameter, but the bind goes out under the spelling met first
  // in the SQL: set through "emp", sent as "EMP".
  q.ParamByName("emp")->SetAsFloat(3);
  q.ParamByName("OUTRO")->SetAsString("z");
  q.Open();
  const auto& binds = fake.session.calls.back().binds;
  ASSERT_EQ(binds.size(), 2u);
  EXPECT_EQ(binds[0].name, "EMP");
  EXPECT_EQ(binds[0].type, TFieldType::ftFloat);
  EXPECT_EQ(binds[0].value.AsFloat(), 3.0);
  EXPECT_EQ(binds[1].type, TFieldType::ftString);
}

TEST_F(QueryTest, ParameterSettersGiveTheirTypes) {
  q.SQL().SetText("select :P from dual");
  // The pointer is kept across all the openings below. That works because the SQL is not edited
  // meanwhile; an edit reads the parameters again.
  TParam* p = q.ParamByName("P");
  // The blob is built with an explicit length because its first byte is a NUL, at which a plain C
  // string would end, leaving nothing to bind.
  struct Case {
    std::function<void()> set;
    TFieldType type;
  } cases[] = {
      {[&] { p->SetAsString("a"); }, TFieldType::ftString},
      {[&] { p->SetAsFloat(1.5); }, TFieldType::ftFloat},
      {[&] { p->SetAsInteger(2); }, TFieldType::ftInteger},
      {[&] { p->SetAsDate(rtl::EncodeDate(2024, 2, 29)); }, TFieldType::ftDate},
      {[&] { p->SetAsDateTime(rtl::EncodeDate(2024, 2, 29)); }, TFieldType::ftDateTime},
      {[&] { p->SetAsMemo("texto longo"); }, TFieldType::ftMemo},
      {[&] { p->SetAsBlob(std::string("\0\1\2", 3)); }, TFieldType::ftBlob},
  };
  // Each pass sends the statement again, and the last recorded call holds the bind just set.
  // Closing does not lose it, as the record belongs to the session and not to the query.
  for (const auto& c : cases) {
    c.set();
    q.Open();
    q.Close();
    EXPECT_EQ(fake.session.calls.back().binds.at(0).type, c.type);
  }
  p->Clear();  // Null, type kept
  q.Open();
  EXPECT_TRUE(fake.session.calls.back().binds.at(0).value.IsNull());
  // The type is ftBlob because the blob setter is the last case of the table; reordering the cases
  // changes what is expected here.
  EXPECT_EQ(fake.session.calls.back().binds.at(0).type, TFieldType::ftBlob);
}

TEST_F(QueryTest, AParameterWithoutValueIsRefused) {
  q.SQL().SetText("select * from t where a = :A");
  try {
    q.Open();
    FAIL() << "opened";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message, "Q1: No value for parameter 'A'");
  }
  EXPECT_FALSE(q.Active());
  // The missing value is noticed before anything is sent, so the session has no call on record.
  EXPECT_TRUE(fake.session.calls.empty());
  // ParamByName raises for a name that is not in the SQL, where FindParam gives nullptr.
  EXPECT_THROW(q.ParamByName("NOPE"), EDatabaseError);
}

TEST_F(QueryTest, ExecSqlReportsRowsAffectedAndIsRefusedOnAnOpenQuery) {
  // A result with a count and no columns stands for a statement that returns no rows. ExecSQL
  // accepts it; Open raises on it.
  fake.session.handler = [](std::string_view, const std::vector<BindValue>&) {
    ResultSet rs;
    rs.rowsAffected = 3;
    return rs;
  };
  q.SQL().SetText("delete quelm.quelm_session where name like '*BDE*%'");
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 3);
  EXPECT_THROW(q.Open(), EDatabaseError);  // gives no rows
  fake.session.handler = [](std::string_view, const std::vector<BindValue>&) { return People(); };
  q.SQL().SetText("select * from t");
  q.Open();
  // The handler would answer this call with rows, as it did for Open; it is the open state of the
  // query that makes ExecSQL raise.
  EXPECT_THROW(q.ExecSQL(), EDatabaseError);
}

TEST_F(QueryTest, FieldClassesFollowTheColumnTypes) {
  // There are columns but no rows: the fields come from the column list alone, so they exist on an
  // empty result.
  fake.session.handler = [](std::string_view, const std::vector<BindValue>&) {
    return Result({{"N", TFieldType::ftFloat},
                   {"I", TFieldType::ftInteger},
                   {"S", TFieldType::ftString, 10},
                   {"D", TFieldType::ftDateTime},
                   {"B", TFieldType::ftBlob},
                   {"M", TFieldType::ftMemo}},
                  {});
  };
  q.SQL().SetText("select * from t");
  q.Open();
  // Listed in the order of the columns above. Float and integer columns share TFloatField.
  const char* classes[] = {"TFloatField", "TFloatField", "TStringField", "TDateTimeField", "TBlobField", "TMemoField"};
  ASSERT_EQ(q.FieldCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(q.Fields(i)->ClassName(), classes[i]) << i;
  EXPECT_EQ(q.FieldByName("s")->Size(), 10);
  EXPECT_EQ(q.FieldByName("N")->Alignment, taRightJustify);
  EXPECT_TRUE(q.IsEmpty());
  // With no rows the dataset is at its start and its end at once, and reading a field gives null
  // or empty text instead of raising.
  EXPECT_TRUE(q.Eof() && q.Bof());
  EXPECT_TRUE(q.FieldByName("N")->IsNull());
  EXPECT_EQ(q.FieldByName("S")->AsString(), "");
}

TEST_F(QueryTest, FieldByNameIgnoresCaseAndRaisesForAMissingField) {
  q.SQL().SetText("select * from t");
  q.Open();
  // Compares pointers: the lookup gives the very field object, not an equal copy.
  EXPECT_EQ(q.FieldByName("nome"), q.Fields(1));
  EXPECT_EQ(q.FindField("NADA"), nullptr);
  try {
    q.FieldByName("NADA");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message, "Q1: Field 'NADA' not found");
  }
  // One past the last of the two columns. A bad index is a list error, not the database error that
  // a bad name gives.
  EXPECT_THROW(q.Fields(2), rtl::EListError);
  rtl::TStringList names;
  q.GetFieldNames(names);
  EXPECT_EQ(names.CommaText(), "ID,NOME");
}

// Names with accented letters go to the collator; plain ones never match
// another length or letter.
TEST_F(QueryTest, FieldNamesMatchWithoutCaseAccentedOrNot) {
  fake.session.handler = [](std::string_view, const std::vector<BindValue>&) {
    return Result({{"ID", TFieldType::ftFloat}, {"DESCRIÇÃO", TFieldType::ftString, 20}, {"IDS", TFieldType::ftFloat}},
                  {{1, "a", 2}});
  };
  q.SQL().SetText("select id, descrição, ids from t");
  q.Open();
  struct Case {
    const char* name;
    int field;  // -1: none
  };
  // "ids" must reach field 2 and not stop at "ID", and "I" must not match as a prefix. Case may
  // differ but accents may not: "descricao" has none, and "DESCRIÇÂO" has a circumflex where the
  // column has a tilde.
  const Case cases[] = {{"id", 0},          {"Id", 0},         {"ids", 2},  {"I", -1},
                        {"descrição", 1},   {"Descrição", 1},  {"DESCRIÇÃO", 1},
                        {"descricao", -1},  {"DESCRIÇÂO", -1}, {"", -1}};
  for (const Case& c : cases)
    EXPECT_EQ(q.FindField(c.name), c.field < 0 ? nullptr : q.Fields(c.field)) << c.name;
}

TEST_F(QueryTest, RepeatedColumnNamesAreNumbered) {
  fake.session.handler = [](std::string_view, const std::vector<BindValue>&) {
    return Result({{"X", TFieldType::ftFloat}, {"X", TFieldType::ftFloat}, {"x", TFieldType::ftFloat}}, {{1, 2, 3}});
  };
  q.SQL().SetText("select a.x, b.x, c.x from a, b, c");
  q.Open();
  // The first X keeps its name. The third column counts as a repeat although it is in lower case,
  // and keeps its own spelling: "x" becomes "x_2".
  EXPECT_EQ(q.Fields(1)->FieldName(), "X_1");
  EXPECT_EQ(q.Fields(2)->FieldName(), "x_2");
  EXPECT_EQ(q.FieldByName("X_1")->AsInteger(), 2);
  q.Close();
  // Opening again must number the columns afresh from what the session returns, not go on from the
  // names already altered.
  q.Open();
  EXPECT_EQ(q.Fields(1)->FieldName(), "X_1");
  EXPECT_EQ(q.Fields(2)->FieldName(), "x_2");
}

// A query opened again is as a new one: fields made anew as the columns
// come, whatever was set on those of the last opening.
TEST_F(QueryTest, AReopenedQueryHasFieldsAsNewWhateverTheColumns) {
  // The handler captures this by reference, so assigning to it between Close and Open changes the
  // shape of the next result.
  std::vector<ColumnInfo> columns;
  fake.session.handler = [&](std::string_view, const std::vector<BindValue>&) {
    // The row has three values even in the case with two columns, where the last value has no
    // field.
    return Result(columns, {{1, "a", 2.0}});
  };
  const std::vector<ColumnInfo> first = {
      {"ID", TFieldType::ftFloat}, {"NOME", TFieldType::ftString, 20}, {"DATA", TFieldType::ftDateTime}};
  struct Case {
    const char* what;
    std::vector<ColumnInfo> columns;
    std::vector<const char*> classes;
    int size;  // of field 1
  } cases[] = {
      {"the same columns", first, {"TFloatField", "TStringField", "TDateTimeField"}, 20},
      {"a longer text",
       {{"ID", TFieldType::ftFloat}, {"NOME", TFieldType::ftString, 40}, {"DATA", TFieldType::ftDateTime}},
       {"TFloatField", "TStringField", "TDateTimeField"},
       40},
      {"a column of another type",
       {{"ID", TFieldType::ftFloat}, {"NOME", TFieldType::ftMemo}, {"DATA", TFieldType::ftDateTime}},
       {"TFloatField", "TMemoField", "TDateTimeField"},
       0},
      {"a column renamed",
       {{"ID", TFieldType::ftFloat}, {"NOME2", TFieldType::ftString, 20}, {"DATA", TFieldType::ftDateTime}},
       {"TFloatField", "TStringField", "TDateTimeField"},
       20},
      {"a column fewer", {{"ID", TFieldType::ftFloat}, {"NOME", TFieldType::ftString, 20}}, {"TFloatField", "TStringField"}, 20},
  };
  q.SQL().SetText("select * from t");
  // Each case opens with the first columns, sets properties on every field, closes, and opens with
  // its own columns. Anything left over from the first opening then shows up in the checks.
  for (const Case& c : cases) {
    columns = first;
    q.Open();
    for (int i = 0; i < q.FieldCount(); ++i) {
      TField* f = q.Fields(i);
      f->SetDisplayLabel("Rótulo");
      f->EditMask = "999";
      f->Required = f->ReadOnly = true;
      f->Visible = false;
      f->Alignment = taCenter;
      f->OnChange = [](TField*) {};
    }
    // The casts are unchecked and rely on `first`: a float at 0 and a date at 2.
    static_cast<TFloatField*>(q.Fields(0))->DisplayFormat = "0.00";
    static_cast<TDateTimeField*>(q.Fields(2))->DisplayFormat = "yyyy";
    q.Close();
    // Closing already removes the fields, so field pointers taken while the query was open must
    // not be used after it.
    EXPECT_EQ(q.FindField("ID"), nullptr) << c.what;
    columns = c.columns;
    q.Open();
    // Stops the test on a wrong count, since the loop below indexes the expected classes by field
    // number.
    ASSERT_EQ(q.FieldCount(), static_cast<int>(c.classes.size())) << c.what;
    for (int i = 0; i < q.FieldCount(); ++i) {
      TField* f = q.Fields(i);
      EXPECT_EQ(f->ClassName(), c.classes[i]) << c.what << " " << i;
      EXPECT_EQ(f->FieldName(), c.columns[i].name) << c.what;
      EXPECT_EQ(f->DisplayLabel(), c.columns[i].name) << c.what;
      EXPECT_EQ(f->Index(), i) << c.what;
      EXPECT_EQ(f->DataSet(), &q) << c.what;
      EXPECT_TRUE(f->EditMask.empty() && !f->Required && !f->ReadOnly && f->Visible && !f->OnChange) << c.what;
      // Only field 0 is a number and so aligned right; the centring set above must be gone.
      EXPECT_EQ(f->Alignment, i == 0 ? taRightJustify : taLeftJustify) << c.what;
    }
    EXPECT_EQ(q.Fields(1)->Size(), c.size) << c.what;
    // With the earlier "0.00" still in force this would read "1,00".
    EXPECT_EQ(q.Fields(0)->DisplayText(), "1") << c.what;
    if (q.FieldCount() > 2) {
      // The value 2.0 is two days after 30/12/1899, hence 01/01/1900, and at midnight no time is
      // shown. A leftover "yyyy" would give "1900".
      EXPECT_EQ(q.Fields(2)->DisplayText(), "01/01/1900") << c.what;
    }
    q.Close();
  }
}

TEST_F(QueryTest, NavigationWalksEveryRecordOnce) {
  q.SQL().SetText("select * from t");
  int scrolls = 0;
  // Set before Open so that the scroll made by the opening itself is counted.
  q.AfterScroll = [&](TDataSet*) { ++scrolls; };
  q.Open();
  EXPECT_EQ(scrolls, 1);  // opening a non-empty dataset scrolls to the first row
  EXPECT_EQ(q.RecordCount(), 4);
  EXPECT_TRUE(q.Bof());
  std::vector<int64_t> ids;
  for (q.First(); !q.Eof(); q.Next()) ids.push_back(q.FieldByName("ID")->AsInteger());
  EXPECT_EQ(ids, (std::vector<int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(q.RecNo(), 4);  // Eof stays on the last record
  q.Next();
  EXPECT_EQ(q.RecNo(), 4);
  // Eof is a mark on record 4, not a place after it, so one step back gives 3 and not 4.
  q.Prior();
  EXPECT_EQ(q.RecNo(), 3);
  EXPECT_FALSE(q.Eof());
  // From record 3 only two steps back are possible: the result is the distance really moved, -2 of
  // the -5 asked, and stopping short sets Bof.
  EXPECT_EQ(q.MoveBy(-5), -2);
  EXPECT_TRUE(q.Bof());
  EXPECT_EQ(q.RecNo(), 1);
  q.Last();
  // Last sets Eof at once, without a further Next.
  EXPECT_TRUE(q.Eof());
  EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 4);
  q.SetRecNo(2);
  EXPECT_EQ(q.FieldByName("NOME")->AsString(), "bruno");
}

TEST_F(QueryTest, LocateMatchesByOptions) {
  q.SQL().SetText("select * from t");
  q.Open();
  // Values pair with the field names, split at the semicolons, and all must match. Without options
  // the whole text must be equal: "Car" does not find "Carla", and "Br" with the partial option
  // alone misses "bruno" for its case. A null key finds the null name, unlike equality in SQL.
  struct Case {
    const char* fields;
    std::vector<Variant> values;
    TLocateOptions options;
    int found;  // ID, 0 when not found
  } cases[] = {
      {"NOME", {"Carla"}, 0, 3},
      {"NOME", {"carla"}, 0, 0},
      {"NOME", {"carla"}, loCaseInsensitive, 3},
      {"nome", {"Br"}, loPartialKey, 0},
      {"NOME", {"Br"}, loPartialKey | loCaseInsensitive, 2},
      {"NOME", {"Car"}, 0, 0},
      {"ID", {2}, 0, 2},
      {"ID", {"3"}, 0, 3},  // a text key converts to the field's type
      {"ID;NOME", {1, "Ana"}, 0, 1},
      {"ID;NOME", {1, "Carla"}, 0, 0},
      {"NOME", {Variant::MakeNull()}, 0, 4},
  };
  for (const auto& c : cases) {
    // Gives each search the same starting record, so a failed one can be recognised by the query
    // still standing on ID 1.
    q.First();
    bool ok = q.Locate(c.fields, c.values, c.options);
    // The result must be checked apart from the ID: finding "Ana" and finding nothing both leave
    // the query on ID 1.
    EXPECT_EQ(ok, c.found != 0) << c.fields << " " << rtl::VarToStr(c.values[0]);
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), c.found ? c.found : 1) << c.fields;  // not found: stays
  }
  EXPECT_THROW(q.Locate("NADA", Variant(1)), EDatabaseError);
  // A key that cannot be converted to the field's type raises; it does not count as not found.
  EXPECT_THROW(q.Locate("ID", Variant("abc")), rtl::EConvertError);
}

TEST_F(QueryTest, BookmarksFindTheRecordAndSurviveAReopenByPosition) {
  q.SQL().SetText("select * from t");
  q.Open();
  q.SetRecNo(3);
  TBookmark b = q.GetBookmark();
  q.First();
  q.GotoBookmark(b);
  EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 3);
  q.Close();
  q.Open();
  // The bookmark outlives the closing because it stands for a position: 3 leads to the third row
  // of the new result.
  EXPECT_TRUE(q.BookmarkValid(b));
  q.GotoBookmark(b);
  EXPECT_EQ(q.RecNo(), 3);
  // Freeing also clears the caller's variable, which is then free to take the next bookmark.
  q.FreeBookmark(b);
  EXPECT_FALSE(b.Assigned());
  // A reopen with fewer rows lands on the last one.
  q.SetRecNo(4);
  b = q.GetBookmark();
  // Takes effect at the next Open. The bookmark holds position 4 and the new result has two rows,
  // so going to it ends on record 2.
  fake.session.handler = [](std::string_view, const std::vector<BindValue>&) {
    return Result({{"ID", TFieldType::ftFloat}, {"NOME", TFieldType::ftString, 20}}, {{1, "Ana"}, {2, "bruno"}});
  };
  q.Close();
  q.Open();
  q.GotoBookmark(b);
  EXPECT_EQ(q.RecNo(), 2);
}

TEST_F(QueryTest, FieldsConvertAndFormatTheirValues) {
  const rtl::TDateTime when = rtl::EncodeDateTime(2024, 3, 5, 14, 30, 0, 0);
  fake.session.handler = [&](std::string_view, const std::vector<BindValue>&) {
    return Result({{"VALOR", TFieldType::ftFloat},
                   {"INTEIRO", TFieldType::ftFloat},
                   {"DATA", TFieldType::ftDateTime},
                   {"DIA", TFieldType::ftDateTime},
                   {"TEXTO", TFieldType::ftString, 10},
                   {"NADA", TFieldType::ftFloat},
                   {"FOTO", TFieldType::ftBlob},
                   {"OBS", TFieldType::ftMemo}},
                  {{1234.5, 12, when, rtl::EncodeDate(2024, 3, 5), "12", Variant::MakeNull(), "\x01\x02",
                    Variant::MakeNull()}});
  };
  q.SQL().SetText("select * from t");
  q.Open();
  // The unchecked cast holds because an ftFloat column gets a TFloatField.
  auto* valor = static_cast<TFloatField*>(q.FieldByName("VALOR"));
  EXPECT_EQ(valor->AsString(), "1234,5");
  EXPECT_EQ(valor->DisplayText(), "1234,5");
  // In the pattern the comma groups thousands and the point marks decimals; the output uses the
  // local signs, so 1234.5 becomes "1.234,50". AsString does not group.
  valor->DisplayFormat = "###,###,##0.00";
  EXPECT_EQ(valor->DisplayText(), "1.234,50");
  // 1234.5 lies midway between two integers and goes to the even one, 1234; 1235.5 would give 1236
  // by the same rule.
  EXPECT_EQ(valor->AsInteger(), 1234);  // rounds half to even
  EXPECT_EQ(q.FieldByName("INTEIRO")->AsString(), "12");
  EXPECT_EQ(q.FieldByName("INTEIRO")->AsFloat(), 12.0);
  auto* data = static_cast<TDateTimeField*>(q.FieldByName("DATA"));
  EXPECT_EQ(data->AsString(), "05/03/2024 14:30:00");
  // Same column type as DATA, but the value is at midnight, so the text leaves out the time.
  EXPECT_EQ(q.FieldByName("DIA")->AsString(), "05/03/2024");
  // Minutes are "nn", since "mm" is the month. Only the display changes: the check on AsDateTime
  // below finds the full value.
  data->DisplayFormat = "dd/mm/yy hh:nn";
  EXPECT_EQ(data->DisplayText(), "05/03/24 14:30");
  EXPECT_EQ(data->AsDateTime().Value, when.Value);
  EXPECT_EQ(q.FieldByName("TEXTO")->AsInteger(), 12);
  EXPECT_EQ(q.FieldByName("TEXTO")->AsFloat(), 12.0);
  TField* nada = q.FieldByName("NADA");
  EXPECT_TRUE(nada->IsNull());
  EXPECT_EQ(nada->AsString(), "");
  // Null reads as zero here, so IsNull is the way to tell it from a stored 0.
  EXPECT_EQ(nada->AsFloat(), 0.0);
  EXPECT_EQ(nada->DisplayText(), "");
  EXPECT_EQ(q.FieldByName("FOTO")->DisplayText(), "(BLOB)");
  EXPECT_EQ(static_cast<TBlobField*>(q.FieldByName("FOTO"))->BlobSize(), 2);
  // This memo is null and still shows its placeholder, where the null number above shows empty
  // text.
  EXPECT_EQ(q.FieldByName("OBS")->DisplayText(), "(memo)");
  EXPECT_EQ(q.FieldByName("OBS")->DisplayLabel(), "OBS");
}

// A value its field's class cannot hold (a text under a number or a date
// column, as a list read under the wrong columns would give) is the
// platform's conversion error, whichever way it is read.
TEST_F(QueryTest, ATextInANumberOrDateFieldGivesTheConversionError) {
  fake.session.handler = [](std::string_view, const std::vector<BindValue>&) {
    // "SP" is a text under both columns; the fields are made from the declared types without
    // looking at the value, so Open succeeds and the error waits for a read.
    return Result({{"LIMITE", TFieldType::ftFloat}, {"DATA", TFieldType::ftDateTime}}, {{"SP", "SP"}});
  };
  q.SQL().SetText("select * from t");
  q.Open();
  struct Caso {
    const char* campo;
    const char* leitura;
    std::function<void(const TField&)> le;
    const char* erro;
  };
  const char* const numero = "'SP' is not a valid floating point value";
  const char* const data = "'SP' is not a valid date and time";
  // Even AsString and DisplayText raise, although the stored value is a text: these fields read it
  // as their own type before formatting. AsInteger names an integer in its message although the
  // field is a float.
  const Caso casos[] = {
      {"LIMITE", "AsString", [](const TField& f) { f.AsString(); }, numero},
      {"LIMITE", "DisplayText", [](const TField& f) { f.DisplayText(); }, numero},
      {"LIMITE", "Text", [](const TField& f) { f.Text(); }, numero},
      {"LIMITE", "AsFloat", [](const TField& f) { f.AsFloat(); }, numero},
      {"LIMITE", "AsInteger", [](const TField& f) { f.AsInteger(); }, "'SP' is not a valid integer value"},
      {"DATA", "AsString", [](const TField& f) { f.AsString(); }, data},
      {"DATA", "DisplayText", [](const TField& f) { f.DisplayText(); }, data},
      {"DATA", "AsDateTime", [](const TField& f) { f.AsDateTime(); }, data},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.campo) + "." + c.leitura);
    // Stays empty when nothing is raised, so a read that wrongly succeeds fails the comparison
    // below.
    std::string erro;
    try {
      c.le(*q.FieldByName(c.campo));
    } catch (const rtl::EConvertError& e) {
      erro = e.Message;
    }
    EXPECT_EQ(erro, c.erro);
  }
  // Value hands over what was stored without converting it, so it is the one read here that does
  // not raise.
  EXPECT_EQ(rtl::VarToStr(q.FieldByName("LIMITE")->Value()), "SP");
}

// A print reads the texts it lays out composed; the bytes of a BLOB, the
// values as read and every read outside a print stay as the database gave them.
TEST_F(QueryTest, InsideComposedReadsTextFieldsReadComposedAndNothingElseChanges) {
  // The text has A followed by a combining tilde, two code points that compose into one, Ã. The
  // blob holds the same pair, so composing it by mistake would change its bytes.
  const std::string nfd = "SA\u0303O JOA\u0303O", blob = "A\u0303\x01";
  fake.session.handler = [&](std::string_view, const std::vector<BindValue>&) {
    return Result({{"TEXTO", TFieldType::ftString, 20},
                   {"FIXO", TFieldType::ftFixedChar, 20},
                   {"OBS", TFieldType::ftMemo},
                   {"FOTO", TFieldType::ftBlob}},
                  {{nfd, nfd, nfd, blob}});
  };
  q.SQL().SetText("select * from t");
  q.Open();
  // Three text fields read in four ways give the 12 entries expected below; adding a field or a
  // way of reading changes that number.
  const auto leituras = [&] {
    std::vector<std::string> out;
    for (const char* nome : {"TEXTO", "FIXO", "OBS"}) {
      TField* f = q.FieldByName(nome);
      out.insert(out.end(), {f->AsString(), f->Value().AsString(), f->Text(), q.FieldValues(nome).AsString()});
    }
    return out;
  };
  EXPECT_EQ(leituras(), std::vector<std::string>(12, nfd));
  {
    // Composing lasts as long as this object, up to the end of the block. It needs a name: an
    // unnamed temporary would be gone before the next line.
    const rtl::TComposedReads impressao;
    EXPECT_EQ(leituras(), std::vector<std::string>(12, "SÃO JOÃO"));
    EXPECT_EQ(q.FieldByName("TEXTO")->DisplayText(), "SÃO JOÃO");
    // The old value stays as the database gave it even inside the block, unlike Value.
    EXPECT_EQ(q.FieldByName("TEXTO")->OldValue().AsString(), nfd);
    EXPECT_EQ(q.FieldByName("FOTO")->AsString(), blob);
    EXPECT_EQ(q.FieldByName("FOTO")->Value().AsString(), blob);
  }
  // The raw text is back after the block, so composing happens on reading and does not alter the
  // stored row.
  EXPECT_EQ(leituras(), std::vector<std::string>(12, nfd));
}

TEST_F(QueryTest, ReadRecordShowsAnotherRowWithoutMoving) {
  q.SQL().SetText("select * from t");
  q.Open();
  int scrolls = 0;
  // Set after Open, unlike in the navigation test, so the scroll of the opening is not counted and
  // 0 is expected.
  q.AfterScroll = [&](TDataSet*) { ++scrolls; };
  std::vector<std::string> names;
  // Records count from 1. The callback reads through the usual field objects, which show row i
  // only while it runs; text needed later has to be copied out, as here.
  for (int i = 1; i <= q.RecordCount(); ++i)
    q.ReadRecord(i, [&] { names.push_back(q.FieldByName("NOME")->AsString()); });
  EXPECT_EQ(names, (std::vector<std::string>{"Ana", "bruno", "Carla", ""}));
  EXPECT_EQ(q.RecNo(), 1);
  EXPECT_EQ(scrolls, 0);
}

TEST_F(QueryTest, AQueryOnAnUnknownDatabaseDoesNotOpen) {
  // Replaces the name set by the fixture with one that no database here answers to; the name is
  // resolved at Open, which raises and leaves the query closed.
  q.SetDatabaseName("Outra");
  q.SQL().SetText("select * from t");
  EXPECT_THROW(q.Open(), EDatabaseError);
  EXPECT_FALSE(q.Active());
}

}  // namespace
