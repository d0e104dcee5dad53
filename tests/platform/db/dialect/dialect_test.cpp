// Oracle texts through the dialect bridge against the real server: each
// feature a table of statement -> rows.
#include <pwd.h>
#include <unistd.h>

#include "tests/platform/db/dialect/dialect_fixture.h"

namespace dialect {
namespace {

TEST_F(DialectTest, NamesInAnyCaseQuotedAliasesAndResultNames) {
  Check({
      {"SELECT Nome FROM Quelm.T_Cliente WHERE codigo = 10", "Açougue Boi"},
      {"select c.NOME from QUELM.t_cliente c where C.CODIGO = 10", "Açougue Boi"},
      {"SELECT \"NOME\" FROM \"QUELM\".\"T_CLIENTE\" WHERE \"CODIGO\" = 10", "Açougue Boi"},
      {"SELECT * FROM (SELECT NOME \"Razão Social\" FROM QUELM.T_CLIENTE) WHERE \"Razão Social\" LIKE 'Fri%'",
       "Frigorífico Sul"},
      {"SELECT * FROM (SELECT NOME \"NOME\" FROM QUELM.T_CLIENTE) WHERE NOME LIKE 'Fri%'", "Frigorífico Sul"},
  });
  struct NameCase {
    const char* sql;
    const char* names;
  };
  const NameCase names[] = {
      {"SELECT codigo, Nome, c.id_cidade FROM QUELM.T_CLIENTE c", "CODIGO|NOME|ID_CIDADE"},
      {"SELECT NOME \"Razão Social\", CODIGO \"Código\", CODIGO cod FROM QUELM.T_CLIENTE", "Razão Social|Código|COD"},
      {"SELECT 1 \"valido\", 2 \"CPF/CNPJ\", 3 \"USER\" FROM DUAL", "valido|CPF/CNPJ|USER"},
      {"SELECT * FROM (SELECT CODIGO \"Código do Cliente\" FROM QUELM.T_CLIENTE)", "Código do Cliente"},
  };
  for (const NameCase& c : names) EXPECT_EQ(Names(s_->Execute(c.sql, {})), c.names) << c.sql;
}

TEST_F(DialectTest, DualInEverySpelling) {
  Check({
      {"SELECT DUMMY FROM DUAL", "X"},
      {"select 1 from quelm.dual", "1"},
      {"SELECT COUNT(*) FROM SYS.DUAL", "1"},
      {"SELECT /*PRG #4760*/ * FROM DUAL", "X"},
  });
  EXPECT_EQ(s_->Execute("UPDATE DUAL SET DUMMY = DUMMY", {}).rowsAffected, 1);
  EXPECT_EQ(Q("SELECT DUMMY FROM DUAL"), "X");
}

TEST_F(DialectTest, TheRoleDictionaryShowsTheSessionUsersRoles) {
  const char* possuiRole =
      "SELECT name USERNAME, user# USER_ID\r\n"
      "    FROM sys.user$\r\n"
      "    WHERE exists (select * from sys.sysauth$ privs, sys.user$ role\r\n"
      "                          where privs.grantee# = user$.user#\r\n"
      "                            and privs.privilege# = role.user#\r\n"
      "                            and role.name = :ROLE)\r\n"
      "      AND name = USER";
  db::ResultSet held = s_->Execute(possuiRole, {Bind("ROLE", "QUELM_USER")});
  ASSERT_EQ(held.rows.size(), 1u);
  EXPECT_EQ(held.rows[0][0].AsString(), "QUELM");
  EXPECT_EQ(Names(held), "USERNAME|USER_ID");
  EXPECT_TRUE(s_->Execute(possuiRole, {Bind("ROLE", "DBA")}).rows.empty());
}

TEST_F(DialectTest, SysdateFollowsTheClockTheTestsSet) {
  test_hostdb::SetSysdate(params_, rtl::EncodeDateTime(2024, 2, 10, 14, 30, 0, 0));
  Check({
      {"SELECT SYSDATE FROM DUAL", "2024-02-10 14:30:00"},
      {"SELECT TRUNC(SYSDATE) FROM DUAL", "2024-02-10 00:00:00"},
      {"SELECT SYSDATE + 1/24 FROM DUAL", "2024-02-10 15:30:00"},
      {"SELECT TRUNC(SYSDATE - 2) FROM DUAL", "2024-02-08 00:00:00"},
      {"SELECT TO_CHAR(SYSDATE, 'HH24:MI:SS') FROM DUAL", "14:30:00"},
  });
  test_hostdb::SetSysdate(params_, std::nullopt);
  test_hostdb::SetSysdateOffset(params_, 2);
  double server = s_->Execute("SELECT SYSDATE FROM DUAL", {}).rows[0][0].AsDateTime();
  EXPECT_NEAR(server - rtl::Now(), 2.0, 0.01);
  test_hostdb::SetSysdateOffset(params_, 0);
  server = s_->Execute("SELECT SYSDATE FROM DUAL", {}).rows[0][0].AsDateTime();
  EXPECT_NEAR(server - rtl::Now(), 0.0, 0.01);
}

TEST_F(DialectTest, SessionUserAndContext) {
  char host[256] = {0};
  gethostname(host, sizeof host - 1);
  const passwd* pw = getpwuid(geteuid());
  Check({
      {"SELECT USER FROM DUAL", "QUELM"},
      {"SELECT TRIM(USER) FROM DUAL", "QUELM"},
      {"SELECT SYS_CONTEXT('USERENV', 'SESSION_USER') FROM DUAL", "QUELM"},
      {"SELECT SYS_CONTEXT('userenv', 'db_name') FROM DUAL", rtl::UpperCase(params_.database)},
      {"SELECT SYS_CONTEXT('USERENV', 'OS_USER') FROM DUAL", pw ? pw->pw_name : ""},
      {"SELECT 'SR:'||SYS_CONTEXT('USERENV', 'SERVER_HOST')||' CL:'||SYS_CONTEXT('USERENV', 'HOST') INFO FROM DUAL",
       std::string("SR:") + host + " CL:" + host},
      {"SELECT SYS_CONTEXT('USERENV', 'NADA') FROM DUAL", "~"},
  });
  EXPECT_EQ(s_->UserName(), "QUELM");
}

TEST_F(DialectTest, SequencesPackagesAndFunctions) {
  Check({
      {"SELECT QUELM.SQ_T_PEDIDO.NEXTVAL SEQUENCIAL FROM DUAL", "100"},
      {"SELECT quelm.sq_t_pedido.nextval FROM dual", "101"},
  });
  s_->Execute("INSERT INTO QUELM.T_PEDIDO (NUMERO, CODIGO) VALUES (QUELM.SQ_T_PEDIDO.NEXTVAL, 30)", {});
  s_->Execute("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(:empresa); END;", {Bind("empresa", 7.0)});
  Check({
      {"SELECT MAX(NUMERO) FROM QUELM.T_PEDIDO", "102"},
      {"SELECT QUELM.SQ_T_PEDIDO.CURRVAL FROM DUAL", "102"},
      {"select QUELM.PKG_QUELM.Get_Empresa EMPRESA from dual", "7"},
      {"SELECT quelm.pkg_quelm.get_empresa() FROM DUAL", "7"},
      {"SELECT NVL(quelm.pkg_quelm.get_NO_INSERT,0) NO_INSERT, NVL(quelm.pkg_quelm.get_NO_DELETE,0) NO_DELETE from DUAL",
       "0|0"},
      {"SELECT QUELM.SO_NUMERO('12.345-6') FROM DUAL", "123456"},
      {"SELECT QUELM.POS('123-45', '-') FROM DUAL", "4"},
      // all-digit registrations are grouped; the session's own length() gives a number
      {"SELECT quelm.formata_rg_inscricao('123456789000', 'J', 'SP') FROM DUAL", "123.456.789.000"},
      {"SELECT quelm.formata_rg_inscricao('12345', 'F', 'MG') FROM DUAL", "12.345"},
      {"SELECT quelm.formata_rg_inscricao('123', 'F', 'MG') FROM DUAL", "123"},
      {"SELECT quelm.formata_rg_inscricao('12.345-X', 'F', 'MG') FROM DUAL", "12.345-X"},
  });
}

TEST_F(DialectTest, OuterJoinsWithThePlusMark) {
  Check({
      {"SELECT C.CODIGO, CI.DESCRICAO FROM QUELM.T_CLIENTE C, QUELM.T_CIDADE CI "
       "WHERE C.ID_CIDADE = CI.ID_CIDADE(+) ORDER BY C.CODIGO",
       "10|Goiânia\n20|São Paulo\n30|~"},
      {"SELECT C.CODIGO, CI.DESCRICAO FROM QUELM.T_CLIENTE C, QUELM.T_CIDADE CI "
       "WHERE CI.ID_CIDADE (+) = C.ID_CIDADE ORDER BY C.CODIGO",
       "10|Goiânia\n20|São Paulo\n30|~"},
      // the optional table first in FROM
      {"SELECT C.CODIGO, CI.UF FROM QUELM.T_CIDADE CI, QUELM.T_CLIENTE C "
       "WHERE C.ID_CIDADE = CI.ID_CIDADE(+) ORDER BY C.CODIGO",
       "10|GO\n20|SP\n30|~"},
      // against a constant and a bind
      {"SELECT C.CODIGO, CI.DESCRICAO FROM QUELM.T_CLIENTE C, QUELM.T_CIDADE CI "
       "WHERE C.ID_CIDADE = CI.ID_CIDADE(+) AND CI.UF(+) = 'GO' ORDER BY C.CODIGO",
       "10|Goiânia\n20|~\n30|~"},
      {"SELECT C.CODIGO, CI.DESCRICAO FROM QUELM.T_CLIENTE C, QUELM.T_CIDADE CI "
       "WHERE C.ID_CIDADE = CI.ID_CIDADE(+) AND CI.UF (+) = :uf ORDER BY C.CODIGO",
       "10|~\n20|São Paulo\n30|~",
       {Bind("uf", "SP")}},
      // with inner joins, a chain of two, tables without aliases
      {"SELECT P.NUMERO, C.NOME, CI.UF FROM QUELM.T_PEDIDO P, QUELM.T_CLIENTE C, QUELM.T_CIDADE CI "
       "WHERE P.CODIGO = C.CODIGO AND C.ID_CIDADE = CI.ID_CIDADE(+) AND P.VALOR > 10 ORDER BY 1",
       "1|Açougue Boi|GO\n2|Açougue Boi|GO"},
      {"SELECT C.CODIGO, P.NUMERO, CI.UF FROM QUELM.T_CLIENTE C, QUELM.T_PEDIDO P, QUELM.T_CIDADE CI "
       "WHERE C.CODIGO = P.CODIGO(+) AND C.ID_CIDADE = CI.ID_CIDADE(+) ORDER BY 1, 2",
       "10|1|GO\n10|2|GO\n20|3|SP\n30|~|~"},
      {"SELECT T_CLIENTE.CODIGO, T_CIDADE.UF FROM QUELM.T_CLIENTE, QUELM.T_CIDADE "
       "WHERE T_CLIENTE.ID_CIDADE = T_CIDADE.ID_CIDADE (+) ORDER BY 1",
       "10|GO\n20|SP\n30|~"},
      // a row without partner, and inside a sub-query
      {"SELECT C.CODIGO FROM QUELM.T_CLIENTE C, QUELM.T_CIDADE CI WHERE C.ID_CIDADE = CI.ID_CIDADE(+) "
       "AND CI.ID_CIDADE IS NULL",
       "30"},
      {"SELECT * FROM(\r\n SELECT C.CODIGO, CI.UF\r\n   FROM QUELM.T_CLIENTE C,\r\n        QUELM.T_CIDADE CI\r\n"
       "  WHERE C.ID_CIDADE = CI.ID_CIDADE (+)\r\n)\r\nWHERE CODIGO > 10 ORDER BY 1",
       "20|SP\n30|~"},
  });
}

TEST_F(DialectTest, SetOperationsTranslateArmByArm) {
  Check({
      {"SELECT CODIGO FROM QUELM.T_CLIENTE MINUS SELECT CODIGO FROM QUELM.T_PEDIDO ORDER BY 1", "30"},
      {"SELECT C.CODIGO, CI.UF FROM QUELM.T_CLIENTE C, QUELM.T_CIDADE CI WHERE C.ID_CIDADE = CI.ID_CIDADE(+) "
       "AND C.CODIGO = 30 UNION ALL SELECT NUMERO, SITUACAO FROM QUELM.T_PEDIDO WHERE ROWNUM = 1 AND NUMERO = 2",
       "30|~\n2|F"},
  });
}

TEST_F(DialectTest, NvlDecodeAndCase) {
  Check({
      {"SELECT NVL(LIMITE, 0), NVL(NOME, 'x') FROM QUELM.T_CLIENTE WHERE CODIGO = 30", "0|Casa de Carnes"},
      {"SELECT DECODE(SITUACAO, 'A', 'Aberto', 'F', 'Fechado', NULL, 'Nulo', 'Outro') FROM QUELM.T_PEDIDO ORDER BY NUMERO",
       "Aberto\nFechado\nNulo"},
      {"SELECT DECODE(NULL, NULL, 'igual', 'diferente') FROM DUAL", "igual"},
      {"SELECT DECODE(CODIGO, 10, 1, 20, 2) FROM QUELM.T_CLIENTE ORDER BY CODIGO", "1\n2\n~"},
      {"SELECT DECODE(ID_CIDADE, NULL, 'sem', 1, 'GO', 'outra') FROM QUELM.T_CLIENTE ORDER BY CODIGO", "GO\noutra\nsem"},
      {"SELECT NVL2(LIMITE, 'tem', 'não tem') FROM QUELM.T_CLIENTE ORDER BY CODIGO", "tem\ntem\nnão tem"},
      // the value takes the type of the first result
      {"SELECT DECODE(CODIGO, 10, 'dez', LIMITE) FROM QUELM.T_CLIENTE ORDER BY CODIGO", "dez\n12\n~"},
      {"SELECT DECODE(CODIGO, 10, NULL, 20, 'vinte', 0) FROM QUELM.T_CLIENTE ORDER BY CODIGO", "~\nvinte\n0"},
      {"SELECT DECODE(SITUACAO, 'A', 1, NULL, 2, '3') + 1 FROM QUELM.T_PEDIDO ORDER BY NUMERO", "2\n4\n3"},
  });
}

TEST_F(DialectTest, ToCharAndToDateWithOracleMasks) {
  Check({
      {"SELECT TO_CHAR(12.5, '990D00') FROM DUAL", "  12,50"},
      {"SELECT TO_CHAR(12.5, 'FM990D00') FROM DUAL", "12,50"},
      {"SELECT TO_CHAR(0.5, 'FM990D00') FROM DUAL", "0,50"},
      {"SELECT TO_CHAR(1234567.891, 'FM999G999G990D00') FROM DUAL", "1.234.567,89"},
      {"SELECT TO_CHAR(7, '990.00') FROM DUAL", "   7.00"},
      {"SELECT TO_CHAR(123, '9999999') FROM DUAL", "     123"},
      {"SELECT TO_CHAR(12.5) || '|' || TO_CHAR(10) || '|' || TO_CHAR(0.25) FROM DUAL", "12,5|10|,25"},
      {"SELECT TO_CHAR(:nota) FROM DUAL", "4512", {Bind("nota", 4512.0)}},
      {"SELECT TO_CHAR(CADASTRO, 'DD/MM/YYYY'), TO_CHAR(CADASTRO, 'HH24:MI:SS'), TO_CHAR(CADASTRO) "
       "FROM QUELM.T_CLIENTE WHERE CODIGO = 10",
       "15/01/2024|08:30:00|15/01/2024"},
      {"SELECT TO_DATE('15-01-2024', 'DD/MM/YYYY') FROM DUAL", "2024-01-15 00:00:00"},
      {"SELECT TO_DATE('15/01/2024 10:20', 'DD/MM/YYYY HH24:MI') FROM DUAL", "2024-01-15 10:20:00"},
      {"SELECT TO_DATE('15.01.2024') FROM DUAL", "2024-01-15 00:00:00"},
      {"SELECT COUNT(*) FROM QUELM.T_CLIENTE WHERE CADASTRO >= TO_DATE(:d, 'DD/MM/YYYY')", "1",
       {Bind("d", "01/02/2024")}},
  });
}

TEST_F(DialectTest, TruncAndRoundOfDatesAndNumbers) {
  Check({
      {"SELECT TRUNC(CADASTRO), TRUNC(CADASTRO, 'MM'), TRUNC(CADASTRO, 'YYYY') FROM QUELM.T_CLIENTE WHERE CODIGO = 10",
       "2024-01-15 00:00:00|2024-01-01 00:00:00|2024-01-01 00:00:00"},
      {"SELECT ROUND(CADASTRO), ROUND(TO_DATE('15/01/2024 12:00', 'DD/MM/YYYY HH24:MI')) FROM QUELM.T_CLIENTE "
       "WHERE CODIGO = 10",
       "2024-01-15 00:00:00|2024-01-16 00:00:00"},
      {"SELECT TRUNC(15.79), TRUNC(15.79, 1), ROUND(15.75, 1), ROUND(-2.5), ROUND(2.5) FROM DUAL", "15|15,7|15,8|-3|3"},
      {"SELECT ROUND(LIMITE / 3, 2) FROM QUELM.T_CLIENTE WHERE CODIGO = 10", "500,17"},
  });
}

TEST_F(DialectTest, StringFunctions) {
  Check({
      {"SELECT SUBSTR('abcdef', 0, 2), SUBSTR('abcdef', -2), SUBSTR('ação', 2, 2), SUBSTR('abc', 5) FROM DUAL",
       "ab|ef|çã|~"},
      {"SELECT SUBSTR(NOME, 1, 6) FROM QUELM.T_CLIENTE WHERE CODIGO = 20", "Frigor"},
      {"SELECT INSTR('banana', 'an'), INSTR('banana', 'an', 1, 2), INSTR('banana', 'an', -1), INSTR('banana', 'x') FROM DUAL",
       "2|4|4|0"},
      {"SELECT LPAD('7', 3, '0'), LPAD(CODIGO, 4, '0'), RPAD('ab', 4) || '|', LPAD('abcdef', 3) FROM QUELM.T_CLIENTE "
       "WHERE CODIGO = 10",
       "007|0010|ab  ||abc"},
      {"SELECT UPPER('ação é'), LOWER('ÇÃO'), UPPER(NOME) FROM QUELM.T_CLIENTE WHERE CODIGO = 10", "AÇÃO É|ção|AÇOUGUE BOI"},
      {"SELECT LENGTH('ação'), LENGTH(''), LENGTH(NOME) FROM QUELM.T_CLIENTE WHERE CODIGO = 30", "4|~|14"},
      {"SELECT REPLACE('a-b-c', '-'), REPLACE('a-b', '-', '+'), REPLACE(NULL, 'a', 'b') FROM DUAL", "abc|a+b|~"},
      {"SELECT TRIM('  x  ') || '|', LTRIM('  x') || RTRIM('y  ') FROM DUAL", "x||xy"},
      {"SELECT DBMS_LOB.GETLENGTH(OBS) FROM QUELM.T_CLIENTE WHERE CODIGO = 20", "1"},
  });
}

TEST_F(DialectTest, RownumInTheShapesTheLibraryUses) {
  Check({
      {"SELECT COUNT(*) FROM (SELECT * FROM QUELM.T_PEDIDO WHERE ROWNUM <= 2)", "2"},
      {"SELECT COUNT(*) FROM (SELECT * FROM QUELM.T_PEDIDO WHERE CODIGO = 10 AND ROWNUM < 2)", "1"},
      {"SELECT NUMERO FROM QUELM.T_PEDIDO WHERE ROWNUM = 1 AND CODIGO = 20", "3"},
      {"SELECT COUNT(*) FROM QUELM.T_PEDIDO WHERE ROWNUM <= :n", "1", {Bind("n", 1.0)}},
      {"SELECT MAX(ROWNUM) NUM FROM QUELM.T_PEDIDO", "3"},
      {"SELECT CODIGO, MAX(ROWNUM) FROM QUELM.T_PEDIDO WHERE CODIGO = 20 GROUP BY CODIGO", "20|1"},
      {"SELECT 1 FROM DUAL WHERE NOT EXISTS (SELECT ROWNUM FROM QUELM.T_PEDIDO WHERE CODIGO = 30)", "1"},
  });
}

TEST_F(DialectTest, WindowAggregates) {
  Check({
      {"SELECT NUMERO, COUNT(1) OVER() QTD, SUM(VALOR) OVER (PARTITION BY CODIGO) TOT FROM QUELM.T_PEDIDO ORDER BY NUMERO",
       "1|3|150,25\n2|3|150,25\n3|3|7"},
      {"SELECT V.* FROM ( SELECT COUNT(P.NUMERO) OVER() TOTAL, P.NUMERO FROM QUELM.T_PEDIDO P WHERE P.CODIGO = 10) V "
       "ORDER BY 2",
       "2|1\n2|2"},
  });
}

TEST_F(DialectTest, OracleSemanticsPostgresqlLacks) {
  Check({
      // the empty string is NULL
      {"SELECT COUNT(*) FROM QUELM.T_CLIENTE WHERE NOME = ''", "0"},
      {"SELECT NVL('', 'vazio'), CASE WHEN '' IS NULL THEN 1 ELSE 0 END FROM DUAL", "vazio|1"},
      {"SELECT COUNT(*) FROM QUELM.T_CLIENTE WHERE :v IS NULL", "3", {Bind("v", "")}},
      // concatenation with NULL, numbers and dates
      {"SELECT 'a' || NULL, NULL || NULL, 'Cod ' || CODIGO, 'v=' || 12.5, CODIGO || '-' || NOME, NOME || OBS "
       "FROM QUELM.T_CLIENTE WHERE CODIGO = 30",
       "a|~|Cod 30|v=12,5|30-Casa de Carnes|Casa de Carnes"},
      {"SELECT 'em ' || CADASTRO FROM QUELM.T_CLIENTE WHERE CODIGO = 10", "em 15/01/2024"},
      // date arithmetic in days, fractions are hours
      {"SELECT CADASTRO + 1, CADASTRO + 0.5, CADASTRO - 1/24, 1 + CADASTRO FROM QUELM.T_CLIENTE WHERE CODIGO = 10",
       "2024-01-16 08:30:00|2024-01-15 20:30:00|2024-01-15 07:30:00|2024-01-16 08:30:00"},
      {"SELECT TO_DATE('03/01/2024', 'DD/MM/YYYY') - TO_DATE('01/01/2024', 'DD/MM/YYYY'), "
       "TO_DATE('02/01/2024 12:00', 'DD/MM/YYYY HH24:MI') - TO_DATE('01/01/2024', 'DD/MM/YYYY') FROM DUAL",
       "2|1,5"},
      {"SELECT CADASTRO - :d FROM QUELM.T_CLIENTE WHERE CODIGO = 10", "2024-01-13 08:30:00", {Bind("d", 2.0)}},
      // a number met with a text column or a LIKE pattern
      {"SELECT C.CODIGO FROM QUELM.T_CLIENTE C, QUELM.T_CIDADE CI WHERE TO_CHAR(C.ID_CIDADE) = CI.ID_CIDADE "
       "ORDER BY 1",
       "10\n20"},
      {"SELECT CODIGO FROM QUELM.T_CLIENTE WHERE CODIGO LIKE '2%' AND CODIGO NOT LIKE '3%'", "20"},
      {"SELECT CODIGO FROM QUELM.T_CLIENTE WHERE CODIGO LIKE :v", "30", {Bind("v", "3%")}},
      // NUMBER reads back without trailing zeros
      {"SELECT LIMITE, 12.00, LIMITE * 2 FROM QUELM.T_CLIENTE WHERE CODIGO = 20", "12|12|24"},
  });
}

// LIKE has no escape character unless the statement names one: a backslash
// in the pattern is data, also at its end and before "%", whatever builds
// the pattern.
TEST_F(DialectTest, LikeHasNoEscapeCharacterUnlessOneIsNamed) {
  Check({
      {"SELECT COUNT(*) FROM DUAL WHERE 'BOA\\' LIKE '%BOA\\'", "1"},
      {"SELECT COUNT(*) FROM DUAL WHERE 'BOA\\' LIKE '%' || :v", "1", {Bind("v", "BOA\\")}},
      {"SELECT COUNT(*) FROM DUAL WHERE 'A\\B' LIKE :v", "1", {Bind("v", "A\\B")}},
      {"SELECT COUNT(*) FROM DUAL WHERE '100%' LIKE '%\\%'", "0"},
      {"SELECT COUNT(*) FROM DUAL WHERE 'C:\\x' LIKE '%\\%'", "1"},
      {"SELECT COUNT(*) FROM DUAL WHERE UPPER('boa\\') LIKE UPPER(:v) || '%' AND 1 = 1", "1", {Bind("v", "BOA\\")}},
      {"SELECT COUNT(*) FROM DUAL WHERE 'X\\' NOT LIKE '%\\'", "0"},
      {"SELECT CASE WHEN 'a\\' LIKE '%\\' THEN 1 ELSE 0 END FROM DUAL", "1"},
      {"SELECT COUNT(*) FROM DUAL WHERE '10%' LIKE '%!%' ESCAPE '!'", "1"},
      {"SELECT COUNT(*) FROM DUAL WHERE '10x' LIKE '%!%' ESCAPE '!'", "0"},
      {"SELECT COUNT(*) FROM (SELECT NOME FROM QUELM.T_CLIENTE WHERE NOME LIKE '%' || 'Sul') X", "1"},
  });
}

TEST_F(DialectTest, DeleteWithoutFromCommentsAndAliasedUpdates) {
  EXPECT_EQ(s_->Execute("DELETE QUELM.T_PEDIDO WHERE NUMERO = 3", {}).rowsAffected, 1);
  EXPECT_EQ(s_->Execute("UPDATE /*PRG #4375*/ QUELM.T_PEDIDO P SET P.VALOR = P.VALOR * 2, P.SITUACAO = 'X' "
                        "WHERE P.NUMERO = 1", {}).rowsAffected,
            1);
  Check({
      {"SELECT /*PRG#4370*/ COUNT(*) FROM /* tabela */ QUELM.T_PEDIDO -- fim\r\n WHERE CODIGO = 10", "2"},
      {"SELECT /*PRG # 4369*/ VALOR, SITUACAO FROM QUELM.T_PEDIDO WHERE NUMERO = 1 /*PRG#7348*/", "200|X"},
  });
  EXPECT_EQ(s_->Execute("DELETE QUELM.T_PEDIDO", {}).rowsAffected, 2);
}

TEST_F(DialectTest, SetRoleTakesTheRealRoleWithItsPassword) {
  std::vector<db::TraceEntry> trace;
  s_->SetTrace([&](const db::TraceEntry& e) { trace.push_back(e); });
  const std::string password = test_hostdb::RolePassword();
  try {
    s_->Execute("SET ROLE QUELM_USER IDENTIFIED BY wrong" + password, {});
    ADD_FAILURE() << "a wrong role password was taken";
  } catch (const db::EDBEngineError& e) {
    EXPECT_EQ(e.ErrorCode, 1979);
    EXPECT_EQ(e.Message.find(password), std::string::npos);
  }
  EXPECT_EQ(Q("SELECT CURRENT_USER FROM DUAL"), "quelm");
  s_->Execute("SET ROLE QUELM_USER IDENTIFIED BY " + password, {});
  EXPECT_EQ(Q("SELECT CURRENT_USER, USER FROM DUAL"), "quelm_user|QUELM");
  try {
    s_->Execute("SET ROLE PG_MONITOR IDENTIFIED BY x", {});
    ADD_FAILURE() << "a role the user does not hold was taken";
  } catch (const db::EDBEngineError& e) {
    EXPECT_EQ(e.ErrorCode, 1924);
  }
  for (const auto& e : trace) {
    EXPECT_EQ(e.oracleSql.find(password), std::string::npos) << e.oracleSql;
    EXPECT_EQ(e.translatedSql.find(password), std::string::npos);
    for (const auto& b : e.binds) EXPECT_EQ(b.find(password), std::string::npos);
  }
}

// The planner folds an immutable function of constants when it plans: the
// value shows the setting the statement was planned with. A query hinted
// ORDERED is planned with its joins as written, one hinted FIRST_ROWS for
// its first rows, one hinted ALL_ROWS for all of them; any other as the
// server is set. The list is one that may
// be long (a range, no value), so that every open declares it.
TEST_F(DialectTest, AHintedQueryIsPlannedWithItsHintsSetting) {
  test_hostdb::ExecuteNative(params_,
                             "CREATE FUNCTION quelm.t_ajuste(nome text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS "
                             "$$ BEGIN RETURN current_setting(nome); END $$");
  auto planejado = [&](const std::string& sql) {
    std::unique_ptr<db::Cursor> c = s_->OpenCursor(sql, {}, 10);
    std::vector<std::vector<rtl::Variant>> rows;
    c->Fetch(10, rows);
    return rows.size() == 1 ? Cell(rows[0][0]) : "rows: " + std::to_string(rows.size());
  };
  struct Caso {
    const char* ajuste;
    const char* dica;
    const char* valor;  // planned with
  };
  const Caso casos[] = {{"join_collapse_limit", "ORDERED", "1"},
                        {"cursor_tuple_fraction", "FIRST_ROWS", "0.01"},
                        {"cursor_tuple_fraction", "ALL_ROWS", "0.99"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.dica);
    const std::string valor = std::string("QUELM.T_AJUSTE('") + c.ajuste + "')";
    const std::string servidor = Q("SELECT " + valor + " FROM DUAL");
    ASSERT_NE(servidor, c.valor);
    const std::string de =
        " FROM QUELM.T_CLIENTE C, QUELM.T_CIDADE D WHERE D.ID_CIDADE (+) = C.ID_CIDADE AND C.CODIGO < 15";
    const std::string dita = std::string("SELECT /*+ ") + c.dica + " */ " + valor + de;
    const std::string livre = "SELECT " + valor + de;
    for (int vez = 0; vez < 2; ++vez) {  // a second open goes through the same path
      EXPECT_EQ(planejado(dita), c.valor) << vez;
      EXPECT_EQ(planejado(livre), servidor) << vez;
    }
    s_->StartTransaction();
    EXPECT_EQ(planejado(dita), c.valor);
    EXPECT_EQ(planejado(livre), servidor);
    s_->Commit();
    // A hinted query the server refuses leaves the setting as it was.
    EXPECT_THROW(planejado(std::string("SELECT /*+ ") + c.dica + " */ 1 / 0" + de), db::EDatabaseError);
    EXPECT_EQ(planejado(livre), servidor);
    EXPECT_EQ(Q("SELECT " + valor + " FROM DUAL"), servidor);
  }
}

}  // namespace
}  // namespace dialect
