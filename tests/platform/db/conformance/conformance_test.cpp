// Every SQL text of the corpus prepares and runs through the dialect bridge on
// a database that holds the host schema. Statements that need rows run on
// empty tables: what is checked is that each text is accepted and runs.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <regex>

#include "tests/platform/db/conformance/sql_corpus.h"
#include "tests/support/test_hostdb.h"

namespace conformance {
namespace {

// Entries the bridge does not run yet, with the reason. A listed entry that
// runs is reported so that it can leave the list.
const std::map<std::string, std::string>& KnownFailing() {
  static const std::map<std::string, std::string> known = {
      {"nota_fiscal.1", "the host schema has no QUELM_NFE.NOTA_FISCAL.SITUACAO"},
      {"pkg_entidade.1", "needs a pending pre-registration: the stand-in package refuses others with ORA-20001"},
      {"cliente.upd_Cliente.insere", "needs its entity row (FK_CLIENTE_ENTIDADE), which the corpus database has not"},
      {"cliente.qryInsRelacEntidade", "needs its entity row, which the corpus database has not"},
      {"detalhe.usqlCliente.insere",
       "a client row also needs its situation, exchange kind and charge species, which only the client form gives"},
  };
  return known;
}

const std::vector<CorpusEntry>& Corpus() {
  static const std::vector<CorpusEntry> entries = LoadCorpus("sql_corpus.txt");
  return entries;
}

// The host database: the one named by QUELM_TEST_PGHOST and
// QUELM_TEST_PGDATABASE when they are set, else a fresh database of the
// test run's cluster (so that blocks that commit touch nothing shared).
db::ConnectParams HostDatabase() {
  const char* host = std::getenv("QUELM_TEST_PGHOST");
  const char* database = std::getenv("QUELM_TEST_PGDATABASE");
  if (!host || !database) {
    if (!std::getenv("QUELM_ROLE_PASSWORD")) setenv("QUELM_ROLE_PASSWORD", test_hostdb::RolePassword().c_str(), 1);
    return test_hostdb::FreshDatabase();
  }
  db::ConnectParams p;
  p.host = host;
  p.database = database;
  if (const char* port = std::getenv("QUELM_TEST_PGPORT")) p.port = std::atoi(port);
  if (const char* user = std::getenv("QUELM_TEST_PGUSER")) p.user = user;
  return p;
}

// Rows that belong to an entity need it (the host's foreign keys): every
// entry runs with entity 1 in place, unless it writes that entity itself.
bool InsereEntidade(const std::string& sql) {
  static const std::regex insere(R"(insert\s+(/\*[^*]*\*/\s*)?into\s+(quelm_ven\.)?entidade\s*\()", std::regex::icase);
  return std::regex_search(sql, insere);
}

class Conformance : public ::testing::TestWithParam<size_t> {};

TEST_P(Conformance, Runs) {
  const CorpusEntry& e = Corpus()[GetParam()];
  db::ConnectParams params = HostDatabase();
  std::vector<std::string> missing;
  std::string sql = StatementText(e, &missing);
  if (!missing.empty()) GTEST_SKIP() << "setting " << missing.front() << " is not set";

  auto session = db::OpenSession(params);
  std::string error;
  session->StartTransaction();
  try {
    if (!InsereEntidade(sql))
      session->Execute("INSERT INTO QUELM_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) "
                       "VALUES (1, 1, 'ENTIDADE DO CORPUS', '11222333000181')",
                       {});
    session->Execute(sql, BindValues(e));
  } catch (const rtl::Exception& ex) {
    error = ex.Message;
  }
  if (session->InTransaction()) session->Rollback();

  auto known = KnownFailing().find(e.id);
  if (known != KnownFailing().end()) {
    if (error.empty()) GTEST_SKIP() << e.id << " runs now: take it off the known-failing list";
    GTEST_SKIP() << e.id << " known to fail: " << known->second;
  }
  EXPECT_EQ(error, "") << e.id << " (" << e.at << ") failed:\n" << sql;
}

std::string EntryName(const ::testing::TestParamInfo<size_t>& info) {
  std::string name = Corpus()[info.param].id;
  for (auto& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(SqlCorpus, Conformance, ::testing::Range<size_t>(0, Corpus().size()), EntryName);

}  // namespace
}  // namespace conformance
