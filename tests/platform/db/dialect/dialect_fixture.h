// A fresh database with a few small tables for the dialect tests, and the
// results of a statement as one text (cells "|", rows "\n", NULL "~").
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/session.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/test_hostdb.h"

namespace dialect {

inline db::BindValue Bind(std::string name, rtl::Variant v, db::TFieldType t = db::TFieldType::ftUnknown) {
  return db::BindValue{std::move(name), t, std::move(v)};
}

inline std::string Cell(const rtl::Variant& v) {
  switch (v.Type()) {
    case rtl::VarType::Null:
    case rtl::VarType::Empty: return "~";
    case rtl::VarType::Date: return rtl::FormatDateTime("yyyy-mm-dd hh:nn:ss", v.AsDateTime());
    default: return v.AsString();
  }
}

inline std::string Text(const db::ResultSet& r) {
  std::string out;
  for (const auto& row : r.rows) {
    if (!out.empty()) out += "\n";
    for (size_t c = 0; c < row.size(); ++c) out += (c ? "|" : "") + Cell(row[c]);
  }
  return out;
}

inline std::string Names(const db::ResultSet& r) {
  std::string out;
  for (size_t c = 0; c < r.columns.size(); ++c) out += (c ? "|" : "") + r.columns[c].name;
  return out;
}

struct Case {
  std::string sql;
  std::string expected;
  std::vector<db::BindValue> binds = {};
};

class DialectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    params_ = test_hostdb::FreshDatabase();
    s_ = db::OpenSession(params_);
    for (const char* ddl : {
             "CREATE TABLE quelm.t_cidade (id_cidade NUMBER PRIMARY KEY, descricao VARCHAR2(60), uf VARCHAR2(2))",
             "CREATE TABLE quelm.t_cliente (codigo NUMBER PRIMARY KEY, nome VARCHAR2(60), id_cidade NUMBER, "
             "limite NUMBER(15,2), cadastro DATE, obs CLOB)",
             "CREATE TABLE quelm.t_pedido (numero NUMBER PRIMARY KEY, codigo NUMBER, valor NUMBER, situacao VARCHAR2(1))",
             "CREATE SEQUENCE quelm.sq_t_pedido START WITH 100",
         })
      s_->Execute(ddl, {});
    for (const char* dml : {
             "INSERT INTO quelm.t_cidade VALUES (1, 'Goiânia', 'GO')",
             "INSERT INTO quelm.t_cidade VALUES (2, 'São Paulo', 'SP')",
             "INSERT INTO quelm.t_cliente VALUES (10, 'Açougue Boi', 1, 1500.5, TO_DATE('15/01/2024 08:30:00', 'DD/MM/YYYY HH24:MI:SS'), NULL)",
             "INSERT INTO quelm.t_cliente VALUES (20, 'Frigorífico Sul', 2, 12, TO_DATE('01/03/2024', 'DD/MM/YYYY'), 'x')",
             "INSERT INTO quelm.t_cliente VALUES (30, 'Casa de Carnes', NULL, NULL, NULL, NULL)",
             "INSERT INTO quelm.t_pedido VALUES (1, 10, 100, 'A')",
             "INSERT INTO quelm.t_pedido VALUES (2, 10, 50.25, 'F')",
             "INSERT INTO quelm.t_pedido VALUES (3, 20, 7, NULL)",
         })
      s_->Execute(dml, {});
  }

  std::string Q(const std::string& sql, const std::vector<db::BindValue>& binds = {}) {
    return Text(s_->Execute(sql, binds));
  }

  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      try {
        EXPECT_EQ(Q(c.sql, c.binds), c.expected) << c.sql;
      } catch (const rtl::Exception& e) {
        ADD_FAILURE() << c.sql << "\n  raised: " << e.Message;
      }
    }
  }

  db::ConnectParams params_;
  std::unique_ptr<db::Session> s_;
};

}  // namespace dialect
