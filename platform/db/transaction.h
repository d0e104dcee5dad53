// A unit of work that is undone unless it is confirmed.
//
//   db::TTransactionGuard trabalho(banco);   // a transaction, or a savepoint of the open one
//   ... writes ...
//   trabalho.Commit();                       // kept; without it the destructor undoes
//
// Outside a transaction the guard starts one: Commit commits it and the
// destructor rolls it back. Inside an open transaction it makes a savepoint
// instead: Commit releases it (the work stays in the enclosing transaction,
// which the guard never ends) and the destructor goes back to it and drops
// it; when the server refuses to go back to it, the whole enclosing
// transaction is rolled back, since committing it would keep half of the
// work. Adopt takes over a transaction already open, as its own.
//
// The destructor never throws: it runs while an error is on its way, and that
// error, not the undo's, is the one to tell. A failing Commit leaves the guard
// unconfirmed, so the destructor still undoes.
//
// It works on a TDatabase (which keeps its cached updates in step with the
// transaction) and on a bare Session (the host's).
#pragma once

#include <string>
#include <utility>

#include "platform/db/dbtables.h"
#include "platform/db/session.h"

namespace db {

template <class Conexao>
class BasicTransactionGuard {
 public:
  enum class TKind { Transaction, Savepoint };
  static constexpr const char* kSavepoint = "QUELM_TRABALHO";

  // A transaction of its own when none is open, else the savepoint `savepoint`.
  explicit BasicTransactionGuard(Conexao& conexao, std::string savepoint = kSavepoint)
      : conexao_(&conexao), savepoint_(std::move(savepoint)) {
    if (conexao.InTransaction()) {
      kind_ = TKind::Savepoint;
      conexao.Savepoint(savepoint_);
    } else {
      kind_ = TKind::Transaction;
      conexao.StartTransaction();
    }
  }
  // The transaction open on `conexao` (none: a guard with nothing to do).
  static BasicTransactionGuard Adopt(Conexao& conexao) {
    return BasicTransactionGuard(Adopted{}, conexao.InTransaction() ? &conexao : nullptr);
  }

  BasicTransactionGuard(BasicTransactionGuard&& o) noexcept
      : conexao_(std::exchange(o.conexao_, nullptr)), savepoint_(std::move(o.savepoint_)), kind_(o.kind_) {}
  BasicTransactionGuard& operator=(BasicTransactionGuard&&) = delete;
  BasicTransactionGuard(const BasicTransactionGuard&) = delete;
  BasicTransactionGuard& operator=(const BasicTransactionGuard&) = delete;

  ~BasicTransactionGuard() { Rollback(); }

  // Keeps the work: commits the guard's transaction (when the server has not
  // ended it already) or releases its savepoint. Raises what the server
  // raises, and the guard then still undoes.
  void Commit() {
    if (conexao_ == nullptr) return;
    if (kind_ == TKind::Transaction) {
      if (conexao_->InTransaction()) conexao_->Commit();
    } else {
      conexao_->ReleaseSavepoint(savepoint_);
    }
    conexao_ = nullptr;
  }
  // Undoes the work now (never raises); afterwards the guard does nothing.
  void Rollback() noexcept {
    Conexao* c = std::exchange(conexao_, nullptr);
    if (c == nullptr) return;
    if (kind_ == TKind::Savepoint) {
      try {
        c->RollbackToSavepoint(savepoint_);
      } catch (...) {
        // Half of the work may still be in the transaction, and a later
        // commit would keep it: the whole transaction goes instead.
        RollbackTransaction(*c);
        return;
      }
      try {
        c->ReleaseSavepoint(savepoint_);
      } catch (...) {
        // The work is undone already; the savepoint goes with the transaction.
      }
      return;
    }
    RollbackTransaction(*c);
  }

  // Whether Commit or Rollback is still to come.
  bool Pending() const { return conexao_ != nullptr; }
  TKind Kind() const { return kind_; }

 private:
  static void RollbackTransaction(Conexao& c) noexcept {
    try {
      if (c.InTransaction()) c.Rollback();
    } catch (...) {
      // The error that made us undo is the one to tell.
    }
  }
  struct Adopted {};
  BasicTransactionGuard(Adopted, Conexao* conexao) : conexao_(conexao) {}
  Conexao* conexao_;
  std::string savepoint_;
  TKind kind_ = TKind::Transaction;
};

using TTransactionGuard = BasicTransactionGuard<TDatabase>;
using SessionTransactionGuard = BasicTransactionGuard<Session>;

}  // namespace db
