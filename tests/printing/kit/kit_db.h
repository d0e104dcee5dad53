// The host database of the kit's tests: a fresh clone with the "Data_Base"
// connection on it, invoices of company 1 (last number 1000), their orders
// and receivable titles.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/dbtables.h"
#include "platform/db/session.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/test_hostdb.h"

namespace kittest {

class KitDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    params = test_hostdb::FreshDatabase();
    session = db::OpenSession(params);
    base = std::make_unique<db::TDatabase>(nullptr);
    base->SetDatabaseName("Data_Base");
    base->SetHandle(session.get());
    Sql("insert into quelm_mat.nota_saida_sequencia (codigo_empresa, sequencia_nota) values (1, 1000)");
  }
  void TearDown() override {
    base.reset();
    session.reset();
  }

  void Sql(const std::string& sql) { session->Execute(sql, {}); }
  rtl::Variant Um(const std::string& sql) {
    db::ResultSet r = session->Execute(sql, {});
    return r.rows.empty() ? rtl::Null : r.rows[0][0];
  }
  std::vector<rtl::Variant> Coluna(const std::string& sql) {
    std::vector<rtl::Variant> out;
    for (auto& row : session->Execute(sql, {}).rows) out.push_back(row[0]);
    return out;
  }

  // Invoice k (key k, order 100 + k, a provisional number -k, situation
  // 'G') of the company, with the titles "77-1" and "77-2" (keys 10k + 1,
  // 10k + 2) linked to its order.
  void Nota(int k, int empresa = 1) {
    const std::string K = std::to_string(k);
    Sql("insert into quelm_mat.nota_saida (codigo_empresa, sequencial_nota_saida, sequencial_pedido, nota_saida, "
        "situacao) values (" + std::to_string(empresa) + ", " + K + ", " + std::to_string(100 + k) + ", -" + K +
        ", 'G')");
    Sql("insert into quelm_ven.pedido (sequencial_pedido) values (" + std::to_string(100 + k) + ")");
    for (int t = 1; t <= 2; ++t) {
      const std::string T = std::to_string(10 * k + t);
      Sql("insert into quelm_fin.titulo_receber (sequencial_titulo_receber, numero_titulo) values (" + T + ", '77-" +
          std::to_string(t) + "')");
      Sql("insert into quelm_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_nota_saida, "
          "sequencial_pedido) values (" + T + ", " + K + ", " + std::to_string(100 + k) + ")");
    }
  }
  double Sequencia(int empresa = 1) {
    return Um("select sequencia_nota from quelm_mat.nota_saida_sequencia where codigo_empresa = " +
              std::to_string(empresa)).AsFloat();
  }
  std::string Situacao(int k) {
    return Um("select situacao from quelm_mat.nota_saida where sequencial_nota_saida = " + std::to_string(k))
        .AsString();
  }
  double Numero(int k) {
    return Um("select nota_saida from quelm_mat.nota_saida where sequencial_nota_saida = " + std::to_string(k))
        .AsFloat();
  }

  db::ConnectParams params;
  std::unique_ptr<db::Session> session;
  std::unique_ptr<db::TDatabase> base;
};

}  // namespace kittest
