// A fresh host database attached as "Data_Base", with the statements the
// routines send kept from a trace.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/dbtables.h"
#include "tests/support/test_hostdb.h"

class BancoTest : public ::testing::Test {
 protected:
  BancoTest() {
    database_.SetDatabaseName("Data_Base");
    database_.SetHandle(session_.get());
    database_.SetTrace([this](const db::TraceEntry& e) { trace_.push_back(e); });
  }

  // A statement of the test itself (it stays out of the trace).
  db::ResultSet Exec(const std::string& sql, const std::vector<db::BindValue>& binds = {}) {
    db::ResultSet rs = session_->Execute(sql, binds);
    trace_.clear();
    return rs;
  }
  // The Oracle texts sent since the last Exec, in order.
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const db::TraceEntry& e : trace_) out.push_back(e.oracleSql);
    return out;
  }

  db::ConnectParams params_ = test_hostdb::FreshDatabase();
  std::unique_ptr<db::Session> session_ = db::OpenSession(params_);
  db::TDatabase database_;
  std::vector<db::TraceEntry> trace_;
};
