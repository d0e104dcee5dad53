// The database steps of the layouts: statements run on a short-lived query
// of the layout's database, and the transaction of the layout's own that
// holds one document's writes. The layouts commit only their own work:
// a session that already holds a transaction (the host's) is refused, never
// adopted, committed or rolled back, and a step never leaves the session
// inside a transaction it opened.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/variant.h"

namespace db {
class TDatabase;
class TQuery;
}  // namespace db

namespace kit {

// A bound value: a number binds as a float, a text as a string.
using TParametro = std::pair<std::string, rtl::Variant>;
using TParametros = std::vector<TParametro>;

// The statement, its lines as given, run once; the rows it touched.
int64_t Executa(db::TDatabase& db, const std::vector<std::string>& linhas, const TParametros& parametros = {});
// The first column of the first row of the query; Null when there is none.
rtl::Variant Valor(db::TDatabase& db, const std::vector<std::string>& linhas, const TParametros& parametros = {});
// The query, opened on its first row; `lote`: the rows read from the
// server in each step (0: the query's own), for a query read whole.
std::unique_ptr<db::TQuery> Abre(db::TDatabase& db, const std::vector<std::string>& linhas,
                                 const TParametros& parametros = {}, int lote = 0);
// Every row's first column.
std::vector<rtl::Variant> Valores(db::TDatabase& db, const std::vector<std::string>& linhas,
                                  const TParametros& parametros = {});

// The message of the refusal to write inside the host's transaction.
extern const char* const kTransacaoAberta;

// Shows the refusal and ends the call with the silent abort when the
// database is inside a transaction; the layouts that write call it before
// they print anything.
void VerificaSemTransacao(db::TDatabase& db);

// Runs `passo` in a transaction of its own on the database and commits it.
// On any exception the transaction is rolled back (a failing rollback is
// dropped: the step's own error is the one that counts) and the exception
// goes on. Raises kTransacaoAberta, running nothing, when the database is
// already inside a transaction.
void TransacaoPropria(db::TDatabase& db, const std::function<void()>& passo);

}  // namespace kit
