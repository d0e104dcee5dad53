// "lock table ... in exclusive mode": PostgreSQL's own lock, held by the
// session's transaction until it ends; other writers and lockers wait,
// readers pass.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "platform/db/session.h"
#include "tests/support/test_hostdb.h"

namespace {

using namespace std::chrono_literals;

// Ends the holder's transaction when a check fails early, so that a waiting
// session is released before its future is destroyed.
struct ReleaseOnExit {
  db::Session* s;
  ~ReleaseOnExit() {
    if (s->InTransaction()) s->Rollback();
  }
};

const char* const kLock = "Begin \r\nlock table quelm_mat.nota_saida_sequencia in exclusive mode; \r\nEnd; ";

class LockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    params_ = test_hostdb::FreshDatabase();
    a_ = db::OpenSession(params_);
    // the second locker waits as long as the test holds the lock: a loaded
    // machine may take its time between the holder's steps
    b_ = db::OpenSession(test_hostdb::Patient(params_));
    bPid_ = static_cast<int>(b_->Execute("SELECT PG_BACKEND_PID() FROM DUAL", {}).rows.at(0).at(0).AsInteger());
    reader_ = db::OpenSession(params_);
    a_->Execute("INSERT INTO QUELM_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) VALUES (1, 41)", {});
  }
  db::ConnectParams params_;
  // Whether the second locker stands at a lock (its future still pending).
  template <typename T>
  bool Waits(std::future<T>& f) {
    return test_hostdb::WaitsForALock(params_, bPid_) && f.wait_for(0s) == std::future_status::timeout;
  }
  std::unique_ptr<db::Session> a_, b_, reader_;
  int bPid_ = 0;
};

TEST_F(LockTest, TheSecondLockWaitsUntilTheFirstCommitsAndReadsPass) {
  a_->StartTransaction();
  a_->Execute(kLock, {});
  auto second = std::async(std::launch::async, [&] {
    b_->StartTransaction();
    b_->Execute(kLock, {});
    db::ResultSet r = b_->Execute(
        "Select Max(sequencia_nota) + 1 proxima_nota \r\n  from quelm_mat.nota_saida_sequencia \r\n"
        " where codigo_empresa = :empresa ",
        {db::BindValue{"empresa", db::TFieldType::ftFloat, 1.0}});
    b_->Commit();
    return r.rows.at(0).at(0).AsInteger();
  });
  ReleaseOnExit release{a_.get()};
  EXPECT_TRUE(Waits(second)) << "the second lock did not wait";
  // a reader is not blocked by the lock
  auto read = std::async(std::launch::async, [&] {
    return reader_->Execute("SELECT SEQUENCIA_NOTA FROM QUELM_MAT.NOTA_SAIDA_SEQUENCIA", {}).rows.size();
  });
  ASSERT_EQ(read.wait_for(60s), std::future_status::ready) << "a reader waited for the lock";
  EXPECT_EQ(read.get(), 1u);
  // the holder numbers and commits; only then the second one goes on and sees it
  a_->Execute("UPDATE QUELM_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 42 WHERE CODIGO_EMPRESA = 1", {});
  EXPECT_TRUE(Waits(second));
  a_->Commit();
  ASSERT_EQ(second.wait_for(60s), std::future_status::ready) << "the second lock still waits after the commit";
  EXPECT_EQ(second.get(), 43);
}

TEST_F(LockTest, OtherWritersWaitForTheLockToo) {
  a_->StartTransaction();
  a_->Execute(kLock, {});
  auto write = std::async(std::launch::async, [&] {
    return b_->Execute("UPDATE QUELM_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 50", {}).rowsAffected;
  });
  ReleaseOnExit release{a_.get()};
  EXPECT_TRUE(Waits(write)) << "a writer passed the exclusive lock";
  a_->Rollback();
  ASSERT_EQ(write.wait_for(60s), std::future_status::ready);
  EXPECT_EQ(write.get(), 1);
}

TEST_F(LockTest, WithoutATransactionTheLockEndsWithItsStatement) {
  a_->Execute(kLock, {});  // commits by itself, as every statement outside a transaction
  auto second = std::async(std::launch::async, [&] {
    b_->StartTransaction();
    b_->Execute(kLock, {});
    b_->Commit();
    return true;
  });
  ASSERT_EQ(second.wait_for(60s), std::future_status::ready);
  EXPECT_TRUE(second.get());
}

}  // namespace
