// hostdb.sh upgrade on the database a plant kept from the previous release:
// made by that release's scripts (tests/hostdb/esquema_6416fc7) and filled
// with the demo's rows as its demo loaded them. Upgraded, it holds the
// schema the current scripts make and every row it held; a second run
// changes nothing; an upgrade that cannot be completed changes nothing and
// says why. Before the upgrade the library refuses it in the user's words
// and stores nothing; after it, a numbering print prints and stores its
// number and the entity list finds a name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "hostdb/schema_version.h"
#include "tests/support/processo.h"
#include "tests/support/test_hostdb.h"

namespace {

namespace fs = std::filesystem;

const fs::path kHostdb = fs::path(QUELM_SOURCE_DIR) / "hostdb";
const fs::path kAnterior = fs::path(QUELM_SOURCE_DIR) / "tests/hostdb/esquema_6416fc7";
const std::string kVersao = std::to_string(kSchemaVersion);

std::string Le(const fs::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool Contem(const std::string& texto, const std::string& trecho) { return texto.find(trecho) != std::string::npos; }

// The files of a folder matching `extensao`, in name order.
std::vector<fs::path> Arquivos(const fs::path& pasta, const std::string& extensao = ".sql") {
  std::vector<fs::path> out;
  if (!fs::exists(pasta)) return out;
  for (const auto& e : fs::directory_iterator(pasta))
    if (e.path().extension() == extensao) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// A schema-only dump as the cluster's superuser, its random \restrict key
// left out and each table's columns in name order: the upgrade adds a
// column where the table ends, a new database has it where its script put
// it, and the library reads columns by name.
std::string Esquema(const std::string& banco) {
  const char* pgbin = std::getenv("QUELM_PGBIN");
  const std::string dump = std::string(pgbin ? pgbin : "/usr/lib/postgresql/15/bin") + "/pg_dump";
  const bool root = ::geteuid() == 0;
  const std::string usuario = root ? "postgres" : ::getpwuid(::geteuid())->pw_name;
  std::vector<std::string> args = {dump, "--schema-only", "-h", test_hostdb::ClusterDir(), "-U", usuario, banco};
  if (root) args.insert(args.begin(), {"runuser", "-u", "postgres", "--"});
  const fs::path pasta = fs::temp_directory_path() / ("quelm-dump-" + std::to_string(::getpid()));
  fs::create_directories(pasta);
  const processo::TExecucao r = processo::Roda(args, pasta, "pg_dump");
  fs::remove_all(pasta);
  if (!(r.fim == 0)) throw std::runtime_error("pg_dump " + banco + ": " + r.erros);
  std::istringstream in(r.saida);
  std::string linha, out;
  std::vector<std::string> colunas;
  bool tabela = false;
  while (std::getline(in, linha)) {
    if (linha.rfind("\\restrict ", 0) == 0 || linha.rfind("\\unrestrict ", 0) == 0) continue;
    if (tabela && linha.rfind(");", 0) != 0) {
      if (!linha.empty() && linha.back() == ',') linha.pop_back();
      colunas.push_back(linha);
      continue;
    }
    if (tabela) {
      std::sort(colunas.begin(), colunas.end());
      for (const std::string& c : colunas) out += c + "\n";
      colunas.clear();
      tabela = false;
    }
    out += linha + "\n";
    if (linha.rfind("CREATE TABLE ", 0) == 0 && linha.back() == '(') tabela = true;
  }
  return out;
}

// The application user's settings of the cluster, which every load sets:
// held by one test process at a time (a test that checks them against the
// loads of the others).
class TPapeisDoCluster {
 public:
  TPapeisDoCluster() : fd_(::open((test_hostdb::ClusterDir() + "/papeis.lock").c_str(), O_RDWR | O_CREAT, 0600)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~TPapeisDoCluster() {
    if (fd_ >= 0) ::close(fd_);
  }
  TPapeisDoCluster(const TPapeisDoCluster&) = delete;
  TPapeisDoCluster& operator=(const TPapeisDoCluster&) = delete;

 private:
  int fd_;
};

class Upgrade : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = fs::path(::testing::TempDir()) / ("quelm-upgrade-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(pasta_);
    fs::create_directories(pasta_);
  }
  void TearDown() override { fs::remove_all(pasta_); }

  // hostdb.sh of `hostdb` (the tree's, or a copy of it) with the arguments.
  processo::TExecucao Hostdb(const std::vector<std::string>& args, const fs::path& hostdb = kHostdb,
                             const std::vector<std::string>& antes = {}) {
    std::optional<TPapeisDoCluster> papeis;
    if (args.at(0) == "load") papeis.emplace();
    std::vector<std::string> linha = antes;
    linha.push_back((hostdb / "hostdb.sh").string());
    linha.insert(linha.end(), args.begin(), args.end());
    return processo::Roda(linha, pasta_, "hostdb-" + std::to_string(++execucoes_));
  }
  // The SQL files as the cluster's superuser, in one transaction, each from
  // the settings of a new session; `antes` goes first (psql variables).
  void Roda(const std::vector<fs::path>& arquivos, const std::string& antes = "") {
    const fs::path script = pasta_ / "carga.sql";
    {
      std::ofstream out(script);
      out << antes;
      for (const fs::path& a : arquivos) out << "\\i '" << a.string() << "'\nRESET ALL;\n";
    }
    fs::permissions(script, fs::perms::owner_read | fs::perms::owner_write);
    const processo::TExecucao r = Hostdb({"sql", test_hostdb::ClusterDir(), params_.database, script.string()});
    fs::remove(script);
    ASSERT_EQ(r.fim, 0) << r.erros;
  }
  // The database the previous release made and its demo filled: its scripts
  // as its load ran them (compat, schema in name order, post with the
  // application user and the role password), the demo's rows as its demo
  // loaded them (each file of host/demo in name order), the statistics.
  void BancoAnterior() {
    params_ = test_hostdb::EmptyDatabase();
    std::vector<fs::path> arquivos = Arquivos(kAnterior / "compat");
    for (const fs::path& a : Arquivos(kAnterior / "schema")) arquivos.push_back(a);
    for (const fs::path& a : Arquivos(kAnterior / "compat/post")) arquivos.push_back(a);
    // The password as a psql value: its backslashes and quotes doubled.
    std::string senha;
    for (const char ch : Le(test_hostdb::ClusterDir() + "/secrets/role_password")) {
      if (ch == '\\' || ch == '\'') senha += ch;
      senha += ch;
    }
    // Its scripts set the application user's search path, as every load
    // does: one at a time with the loads of the other tests.
    const std::string antes = "\\set app_user quelm\n\\set role_password '" + senha +
                              "'\nLOCK TABLE pg_catalog.pg_db_role_setting IN SHARE ROW EXCLUSIVE MODE;\n";
    {
      const TPapeisDoCluster papeis;
      ASSERT_NO_FATAL_FAILURE(Roda(arquivos, antes));
    }
    ASSERT_NO_FATAL_FAILURE(Roda(Arquivos(fs::path(QUELM_SOURCE_DIR) / "host/demo")));
    const processo::TExecucao r = Hostdb({"analyze", test_hostdb::ClusterDir(), params_.database});
    ASSERT_EQ(r.fim, 0) << r.erros;
  }
  processo::TExecucao Atualiza(const fs::path& hostdb = kHostdb) {
    return Hostdb({"upgrade", test_hostdb::ClusterDir(), params_.database}, hostdb);
  }
  // A new database loaded by `hostdb`'s load: the schema its scripts make.
  std::string EsquemaNovo(const fs::path& hostdb = kHostdb) {
    const db::ConnectParams novo = test_hostdb::EmptyDatabase();
    const processo::TExecucao r = Hostdb({"load", test_hostdb::ClusterDir(), novo.database}, hostdb);
    if (!(r.fim == 0)) throw std::runtime_error("hostdb.sh load: " + r.erros);
    return Esquema(novo.database);
  }
  // A copy of the tree's hostdb folder, to change as a later release would.
  fs::path Copia() {
    const fs::path copia = pasta_ / "hostdb";
    fs::copy(kHostdb, copia, fs::copy_options::recursive);
    return copia;
  }
  static void Troca(const fs::path& arquivo, const std::string& de, const std::string& para) {
    std::string texto = Le(arquivo);
    const std::size_t p = texto.find(de);
    ASSERT_NE(p, std::string::npos) << arquivo << " does not hold " << de;
    texto.replace(p, de.size(), para);
    std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << texto;
  }
  static void Acrescenta(const fs::path& arquivo, const std::string& texto) {
    std::ofstream(arquivo, std::ios::binary | std::ios::app) << texto;
  }

  std::vector<std::vector<std::string>> Consulta(const std::string& sql) {
    return test_hostdb::QueryNative(params_, sql);
  }
  std::string Um(const std::string& sql) {
    const auto linhas = Consulta(sql);
    return linhas.empty() ? "" : linhas[0][0];
  }
  // Each table of the host's schemas with its columns.
  struct TTabela {
    std::string nome, literal, colunas;
  };
  std::vector<TTabela> Tabelas() {
    std::vector<TTabela> out;
    for (const auto& l :
         Consulta("SELECT c.oid::regclass::text, quote_literal(c.oid::regclass::text),"
                  "       string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum)"
                  "  FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                  "  JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped"
                  " WHERE c.relkind IN ('r', 'p') AND n.nspname ~ '^quelm' AND n.nspname <> 'quelm_compat'"
                  " GROUP BY c.oid ORDER BY 1"))
      out.push_back({l[0], l[1], l[2]});
    return out;
  }
  // What each table holds in those columns: its rows' count and a digest of
  // them.
  std::map<std::string, std::string> Conteudo(const std::vector<TTabela>& tabelas) {
    std::string sql;
    for (const TTabela& t : tabelas)
      sql += (sql.empty() ? "" : " UNION ALL ") + std::string("SELECT ") + t.literal +
             ", count(*) || ' ' || coalesce(md5(string_agg(x, E'\\n' ORDER BY x)), '') FROM (SELECT ROW(" + t.colunas +
             ")::text AS x FROM " + t.nome + ") r";
    std::map<std::string, std::string> out;
    for (const auto& l : Consulta(sql)) out[l[0]] = l[1];
    return out;
  }
  // The storage file of each table and index: a run that changes nothing
  // rewrites none.
  std::map<std::string, std::string> Armazenamento() {
    std::map<std::string, std::string> out;
    for (const auto& l : Consulta("SELECT c.oid::regclass::text, c.relfilenode FROM pg_class c"
                                  " JOIN pg_namespace n ON n.oid = c.relnamespace"
                                  " WHERE c.relkind IN ('r', 'i') AND n.nspname ~ '^(quelm|sys)'"))
      out[l[0]] = l[1];
    return out;
  }
  std::string VersaoGravada() {
    return Um(
        "SELECT CASE WHEN to_regclass('quelm_compat.schema_version') IS NULL THEN 'none' ELSE"
        " (xpath('/row/v/text()', query_to_xml('SELECT version AS v FROM quelm_compat.schema_version',"
        " false, true, '')))[1]::text END");
  }

  // quelm-host with the arguments and the database's.
  processo::TExecucao Host(std::vector<std::string> args) {
    for (const std::string& a : test_hostdb::HostConnection(params_, QUELM_PLUGIN)) args.push_back(a);
    args.insert(args.begin(), QUELM_HOST);
    return processo::Roda(args, pasta_, "quelm-host-" + std::to_string(++execucoes_));
  }
  // The numbering print of invoice 580101 (company 8) to a port file.
  processo::TExecucao ImprimeNota(const std::string& idioma = "1") {
    std::ofstream(pasta_ / "respostas") << "printer-setup print\n";
    return Host({"print", "ex_ImpressaoNotaSaidaUlmacenta", "580101", "--port", (pasta_ / "lpt").string(), "--answers",
                 (pasta_ / "respostas").string(), "--language", idioma});
  }
  // The entity list's name search "Contendo FRIGO", its forms dumped.
  processo::TExecucao ProcuraFrigo(const std::string& idioma = "1") {
    std::ofstream(pasta_ / "busca") << "form F_Entidade2\n"
                                       "  set Word_Search FRIGO\n"
                                       "  click B_Pesquisa\n"
                                       "  click B_Sair\n"
                                       "end\n";
    return Host({"registry", "--answers", (pasta_ / "busca").string(), "--dump", "--language", idioma});
  }

  fs::path pasta_;
  db::ConnectParams params_;
  int execucoes_ = 0;
};

TEST_F(Upgrade, ThePreviousReleasesDatabaseUpgradedHoldsTheCurrentSchemaAndEveryRowAndASecondRunChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(BancoAnterior());
  const std::vector<TTabela> tabelas = Tabelas();
  const std::map<std::string, std::string> antes = Conteudo(tabelas);
  ASSERT_EQ(antes.at("quelm_ven.entidade").rfind("0 ", 0), std::string::npos) << "the demo's rows are not there";
  ASSERT_EQ(VersaoGravada(), "none");

  processo::TExecucao r = Atualiza();
  ASSERT_EQ(r.fim, 0) << r.erros;
  EXPECT_TRUE(Contem(r.erros, "added column quelm_mat.nota_saida_entrega.superada")) << r.erros;
  EXPECT_TRUE(Contem(r.erros, "upgraded from schema version 0 to " + kVersao)) << r.erros;
  EXPECT_FALSE(Contem(r.erros, "kept as the plant changed it")) << r.erros;
  EXPECT_EQ(VersaoGravada(), kVersao);
  EXPECT_EQ(Esquema(params_.database), EsquemaNovo());
  EXPECT_EQ(Conteudo(tabelas), antes);

  const std::string esquema = Esquema(params_.database);
  const std::map<std::string, std::string> arquivos = Armazenamento();
  r = Atualiza();
  ASSERT_EQ(r.fim, 0) << r.erros;
  EXPECT_TRUE(Contem(r.erros, "holds schema version " + kVersao + ": nothing to change")) << r.erros;
  EXPECT_EQ(Esquema(params_.database), esquema);
  EXPECT_EQ(Armazenamento(), arquivos);
  EXPECT_EQ(Conteudo(tabelas), antes);
}

// quelm-host on the kept database: refused in the user's language, naming
// the command, with nothing stored (the session's hand-over rows included);
// once upgraded, the print numbers invoice 580101 and the search finds the
// entity.
TEST_F(Upgrade, TheLibraryRefusesTheDatabaseInTheUsersWordsUntilUpgradedThenPrintsAndFinds) {
  ASSERT_NO_FATAL_FAILURE(BancoAnterior());
  const std::vector<TTabela> tabelas = Tabelas();
  const std::map<std::string, std::string> antes = Conteudo(tabelas);
  struct Caso {
    const char* idioma;
    const char* palavras;
  };
  const Caso casos[] = {
      {"1", "O banco de dados tem um esquema anterior a esta versão da biblioteca (versão 0 do esquema"},
      {"2", "La base de datos tiene un esquema anterior a esta versión de la biblioteca (versión 0 del esquema"},
      {"3", "The database holds a schema older than this version of the library (schema version 0;"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.idioma);
    for (const processo::TExecucao& e : {ImprimeNota(c.idioma), ProcuraFrigo(c.idioma)}) {
      EXPECT_EQ(e.fim, 3) << e.erros;
      EXPECT_TRUE(Contem(e.erros, c.palavras)) << e.erros;
      EXPECT_TRUE(Contem(e.erros, "hostdb/hostdb.sh upgrade ")) << e.erros;
      EXPECT_FALSE(Contem(e.erros, "ORA-")) << e.erros;
      EXPECT_FALSE(Contem(e.saida, "printed")) << e.saida;
      EXPECT_FALSE(Contem(e.saida, "F_Entidade2")) << e.saida;
    }
  }
  EXPECT_EQ(Le(pasta_ / "lpt"), "");
  EXPECT_EQ(Conteudo(tabelas), antes);

  const processo::TExecucao r = Atualiza();
  ASSERT_EQ(r.fim, 0) << r.erros;
  const processo::TExecucao impressao = ImprimeNota();
  ASSERT_EQ(impressao.fim, 0) << impressao.erros;
  EXPECT_TRUE(Contem(impressao.saida, "printed")) << impressao.saida;
  EXPECT_EQ(Um("SELECT nota_saida || ' ' || situacao FROM quelm_mat.nota_saida WHERE sequencial_nota_saida = 580101"),
            "1001 I");
  EXPECT_TRUE(Contem(Le(pasta_ / "lpt"), "1001-1")) << "the titles print the stored number";
  const processo::TExecucao busca = ProcuraFrigo();
  ASSERT_EQ(busca.fim, 0) << busca.erros;
  EXPECT_FALSE(Contem(busca.erros, "ORA-")) << busca.erros;
  // The list as it closes: the rows the search found.
  const std::size_t lista = busca.saida.rfind("TDBGrid ListaEntidades");
  ASSERT_NE(lista, std::string::npos) << busca.saida;
  const std::string achadas = busca.saida.substr(lista, busca.saida.find("\n  T", lista + 1) - lista);
  EXPECT_TRUE(Contem(achadas, "\"FRIGORIFICO BOA VISTA LTDA\"")) << achadas;
  EXPECT_FALSE(Contem(achadas, "JOSÉ DA CONCEIÇÃO LTDA")) << achadas;
}

// What a plant's DBA changed in the previous release's database: their own
// view and function in the compatibility schema, a NOT NULL and defaults on
// the library's columns, a column widened and holding a value the release's
// type cannot, a right revoked, a function's cost, statistics targets on a
// library column and on one of their own. The upgrade keeps each and tells
// it in one line; the database then holds what a new database with the same
// changes holds (every change of the release made), prints its number and
// finds a name.
const char kMudancasDaPlanta[] =
    "CREATE VIEW quelm_compat.t_dba_nomes AS SELECT nome FROM quelm_ven.entidade;\n"
    "CREATE FUNCTION quelm_compat.t_dba_dobro(n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT n * 2 $$;\n"
    "UPDATE quelm_ven.entidade SET uf = 'SP' WHERE uf IS NULL;\n"
    "ALTER TABLE quelm_ven.entidade ALTER COLUMN uf SET NOT NULL;\n"
    "ALTER TABLE quelm_ven.entidade ALTER COLUMN fantasia SET DEFAULT 'SEM FANTASIA';\n"
    "ALTER TABLE quelm_ven.entidade ALTER COLUMN ativa SET DEFAULT 1;\n"
    "ALTER TABLE quelm_fin.banco ALTER COLUMN nome TYPE varchar(300);\n"
    "REVOKE DELETE ON quelm_fin.banco FROM quelm_user;\n"
    "ALTER FUNCTION quelm_compat.composed(text) COST 500;\n"
    "ALTER TABLE quelm_ven.entidade ALTER COLUMN cidade SET STATISTICS 400;\n"
    "ALTER TABLE quelm_ven.entidade ADD COLUMN t_regiao_planta varchar(20);\n"
    "ALTER TABLE quelm_ven.entidade ALTER COLUMN t_regiao_planta SET STATISTICS 300;\n";

TEST_F(Upgrade, WhatThePlantsDbaChangedIsKeptAndToldAndTheReleasesOwnChangesAreMade) {
  ASSERT_NO_FATAL_FAILURE(BancoAnterior());
  test_hostdb::ExecuteAsOwner(params_, kMudancasDaPlanta);
  test_hostdb::ExecuteAsOwner(params_, "INSERT INTO quelm_fin.banco (codigo_banco, nome) VALUES (9250, repeat('B', 250))");
  const std::vector<TTabela> tabelas = Tabelas();
  const std::map<std::string, std::string> antes = Conteudo(tabelas);

  processo::TExecucao r = Atualiza();
  ASSERT_EQ(r.fim, 0) << r.erros;
  EXPECT_TRUE(Contem(r.erros, "added column quelm_mat.nota_saida_entrega.superada")) << r.erros;
  const std::size_t inicio = r.erros.find("kept as the plant changed it: ");
  ASSERT_NE(inicio, std::string::npos) << r.erros;
  const std::string mantidas = r.erros.substr(inicio, r.erros.find('\n', inicio) - inicio);
  for (const char* mudanca :
       {"function quelm_compat.t_dba_dobro(numeric)", "view quelm_compat.t_dba_nomes", "NOT NULL of quelm_ven.entidade.uf",
        "default of quelm_ven.entidade.fantasia ('SEM FANTASIA'::character varying)",
        "default of quelm_ven.entidade.ativa (1)", "column quelm_fin.banco.nome (character varying(300))",
        "without grant DELETE quelm_fin.banco to quelm_user", "cost of quelm_compat.composed(text) (500)",
        "statistics of quelm_ven.entidade.cidade (400)", "statistics of quelm_ven.entidade.t_regiao_planta (300)"})
    EXPECT_TRUE(Contem(mantidas, mudanca)) << mudanca << "\n" << mantidas;
  EXPECT_EQ(Um("SELECT string_agg(x, ' ') FROM (SELECT procost::text AS x FROM pg_proc"
               " WHERE oid = 'quelm_compat.composed(text)'::regprocedure UNION ALL"
               " SELECT format_type(atttypid, atttypmod) FROM pg_attribute"
               "  WHERE attrelid = 'quelm_fin.banco'::regclass AND attname = 'nome' UNION ALL"
               " SELECT has_table_privilege('quelm_user', 'quelm_fin.banco', 'DELETE')::text) v"),
            "500 character varying(300) false");
  EXPECT_EQ(Conteudo(tabelas), antes);
  // A new database that the DBA changed alike holds the same schema.
  const db::ConnectParams novo = test_hostdb::EmptyDatabase();
  const processo::TExecucao carga = Hostdb({"load", test_hostdb::ClusterDir(), novo.database});
  ASSERT_EQ(carga.fim, 0) << carga.erros;
  test_hostdb::ExecuteAsOwner(novo, kMudancasDaPlanta);
  EXPECT_EQ(Esquema(params_.database), Esquema(novo.database));

  r = Atualiza();
  ASSERT_EQ(r.fim, 0) << r.erros;
  EXPECT_TRUE(Contem(r.erros, "holds schema version " + kVersao + ": nothing to change")) << r.erros;

  const processo::TExecucao impressao = ImprimeNota();
  ASSERT_EQ(impressao.fim, 0) << impressao.erros;
  EXPECT_EQ(Um("SELECT nota_saida || ' ' || situacao FROM quelm_mat.nota_saida WHERE sequencial_nota_saida = 580101"),
            "1001 I");
  const processo::TExecucao busca = ProcuraFrigo();
  ASSERT_EQ(busca.fim, 0) << busca.erros;
  const std::size_t lista = busca.saida.rfind("TDBGrid ListaEntidades");
  ASSERT_NE(lista, std::string::npos) << busca.saida;
  EXPECT_TRUE(Contem(busca.saida.substr(lista), "\"FRIGORIFICO BOA VISTA LTDA\"")) << busca.saida.substr(lista);
}

// An upgrade that fails leaves the application user's settings of the
// cluster as the plant set them: the scratch copy of the schema does not
// set them, and the upgrade changes nothing outside its transaction.
TEST_F(Upgrade, AnUpgradeThatFailsLeavesTheRolesSettingsAsThePlantSetThem) {
  params_ = test_hostdb::FreshDatabase();
  // A later release whose data step fails, after the catalogue's changes.
  const fs::path copia = Copia();
  Acrescenta(copia / "schema/22_quelm_ven.sql", "ALTER TABLE quelm_ven.entidade ADD COLUMN t_nova numeric;\n");
  std::ofstream(copia / "schema_version", std::ios::trunc) << kSchemaVersion + 1 << "\n";
  std::ofstream(copia / "upgrade/steps" / (std::to_string(kSchemaVersion + 1) + "_t_falha.sql"))
      << "SELECT 1 / (SELECT count(*) FROM quelm_ven.entidade WHERE false);\n";
  const std::string ajuste =
      "SELECT coalesce((SELECT array_to_string(setconfig, ';') FROM pg_db_role_setting"
      " WHERE setrole = 'quelm'::regrole AND setdatabase = 0), 'none') || ' ' ||"
      " pg_has_role('quelm', 'quelm_user', 'MEMBER')::text";
  const TPapeisDoCluster papeis;
  const std::string antes = Um(ajuste);
  test_hostdb::ExecuteAsOwner(params_, "ALTER ROLE quelm SET search_path = t_dba_own, quelm_compat, pg_catalog, public");
  const processo::TExecucao r = Atualiza(copia);
  const std::string depois = Um(ajuste);
  test_hostdb::ExecuteAsOwner(params_, "ALTER ROLE quelm SET search_path = quelm_compat, pg_catalog, public");
  EXPECT_EQ(r.fim, 1) << r.erros;
  EXPECT_TRUE(Contem(r.erros, "division by zero")) << r.erros;
  EXPECT_TRUE(Contem(r.erros, "nothing was changed")) << r.erros;
  EXPECT_EQ(Um("SELECT count(*) FROM pg_attribute WHERE attrelid = 'quelm_ven.entidade'::regclass AND attname = 't_nova'"),
            "0");
  EXPECT_EQ(depois, "search_path=t_dba_own, quelm_compat, pg_catalog, public true") << "before: " << antes;
}

// The statistics are the upgrade's last change, made in its transaction: an
// upgraded database holds them on the indexes it made. One that records the
// current version without them (as a run killed after its commit left it)
// gets them from the next run.
TEST_F(Upgrade, AnUpgradedDatabaseHoldsTheStatisticsAndARunAfterOneLeftWithoutThemRefreshesThem) {
  ASSERT_NO_FATAL_FAILURE(BancoAnterior());
  const std::string estatisticas =
      "SELECT string_agg(c.relname || ' ' || (SELECT count(*) FROM pg_statistic s WHERE s.starelid = c.oid), ', '"
      " ORDER BY c.relname) FROM pg_class c WHERE c.oid IN ('quelm_ven.ven_entidade_nome_composto'::regclass,"
      " 'quelm_ven.ven_entidade_nome_composto_trigramas'::regclass)";
  // pg_statistic is the superuser's to read.
  const auto Estatisticas = [&] {
    const processo::TExecucao q = Hostdb({"query", test_hostdb::ClusterDir(), params_.database, estatisticas});
    EXPECT_EQ(q.fim, 0) << q.erros;
    return q.saida;
  };
  processo::TExecucao r = Atualiza();
  ASSERT_EQ(r.fim, 0) << r.erros;
  const std::string feitas = "ven_entidade_nome_composto 1, ven_entidade_nome_composto_trigramas 1\n";
  EXPECT_EQ(Estatisticas(), feitas);

  test_hostdb::ExecuteAsOwner(params_,
                              "DELETE FROM pg_statistic WHERE starelid IN (SELECT i.indexrelid FROM pg_index i"
                              " WHERE i.indrelid = 'quelm_ven.entidade'::regclass)");
  ASSERT_EQ(Estatisticas(), "ven_entidade_nome_composto 0, ven_entidade_nome_composto_trigramas 0\n");
  r = Atualiza();
  ASSERT_EQ(r.fim, 0) << r.erros;
  EXPECT_TRUE(Contem(r.erros, "refreshed the statistics of quelm_ven.entidade\n")) << r.erros;
  EXPECT_EQ(Estatisticas(), feitas);
  r = Atualiza();
  ASSERT_EQ(r.fim, 0) << r.erros;
  EXPECT_TRUE(Contem(r.erros, "holds schema version " + kVersao + ": nothing to change")) << r.erros;
}

// An upgrade killed in its last step, the statistics of the library's
// tables, after every change of the catalogue: nothing of it stays (the
// version is not recorded), and the next run upgrades the database whole,
// its statistics with it. A clerk's lock on a table the upgrade analyses
// late holds it there until it is killed.
TEST_F(Upgrade, AnUpgradeKilledInItsLastStepLeavesNothingAndTheNextRunLeavesTheStatistics) {
  ASSERT_NO_FATAL_FAILURE(BancoAnterior());
  auto balconista = db::OpenSession(params_);
  balconista->StartTransaction();
  balconista->Execute("lock table quelm_ven.verba_linha in share mode", {});

  int erro = 0;
  const pid_t upgrade =
      processo::Inicia({"setsid", "env", "QUELM_UPGRADE_LOCK_TIMEOUT=600", (kHostdb / "hostdb.sh").string(), "upgrade",
                        test_hostdb::ClusterDir(), params_.database},
                       pasta_ / "upgrade.out", pasta_ / "upgrade.err", {}, erro);
  ASSERT_NE(upgrade, 0) << erro;
  // What its session runs once it waits at the table (polled, as a lock
  // wait is; the superuser's sessions are the superuser's to see).
  const std::vector<std::string> espera = {
      "query", test_hostdb::ClusterDir(), "postgres",
      "SELECT a.query FROM pg_stat_activity a JOIN pg_locks l ON l.pid = a.pid AND NOT l.granted"
      " WHERE a.application_name = 'quelm upgrade " + std::to_string(upgrade) + "'"};
  std::string consulta;
  for (auto ate = std::chrono::steady_clock::now() + std::chrono::minutes(5);
       consulta.empty() && std::chrono::steady_clock::now() < ate;)
    consulta = Hostdb(espera).saida;
  ::kill(-upgrade, SIGKILL);
  const processo::TFim fim = processo::Espera(upgrade);
  balconista->Rollback();
  ASSERT_TRUE(Contem(consulta, "ANALYZE")) << consulta << "\n" << Le(pasta_ / "upgrade.err");
  EXPECT_EQ(fim.Sinal, SIGKILL) << fim;
  EXPECT_EQ(VersaoGravada(), "none");

  const processo::TExecucao r = Atualiza();
  ASSERT_EQ(r.fim, 0) << r.erros;
  EXPECT_TRUE(Contem(r.erros, "upgraded from schema version 0 to " + kVersao)) << r.erros;
  const processo::TExecucao q =
      Hostdb({"query", test_hostdb::ClusterDir(), params_.database,
              "SELECT string_agg(c.relname || ' ' || (SELECT count(*) > 0 FROM pg_statistic s WHERE s.starelid = c.oid),"
              " ', ' ORDER BY c.relname) FROM pg_class c WHERE c.relname IN ('entidade',"
              " 'ven_entidade_nome_composto', 'ven_entidade_nome_composto_trigramas')"});
  EXPECT_EQ(q.saida, "entidade true, ven_entidade_nome_composto true, ven_entidade_nome_composto_trigramas true\n")
      << q.erros;
}

// A users' session holding a table the upgrade changes: the upgrade waits
// no longer than its bound, then fails naming that session, changing
// nothing.
TEST_F(Upgrade, ALockNotGrantedInTimeFailsTheUpgradeNamingTheSessionThatHoldsIt) {
  params_ = test_hostdb::FreshDatabase();
  const fs::path copia = Copia();
  Acrescenta(copia / "schema/22_quelm_ven.sql", "ALTER TABLE quelm_ven.entidade ADD COLUMN t_nova numeric;\n");
  const std::string esquema = Esquema(params_.database);
  auto balconista = db::OpenSession(params_);
  const std::string pid = balconista->Execute("SELECT PG_BACKEND_PID() FROM DUAL", {}).rows.at(0).at(0).AsString();
  balconista->StartTransaction();
  balconista->Execute("SELECT COUNT(*) FROM QUELM_VEN.ENTIDADE", {});
  const processo::TExecucao r =
      Hostdb({"upgrade", test_hostdb::ClusterDir(), params_.database}, copia, {"env", "QUELM_UPGRADE_LOCK_TIMEOUT=1"});
  balconista->Rollback();
  EXPECT_EQ(r.fim, 1) << r.erros;
  EXPECT_TRUE(Contem(r.erros, "waited 1s for a lock on quelm_ven.entidade, held by session " + pid + " (user quelm, "))
      << r.erros;
  EXPECT_TRUE(Contem(r.erros, "idle in transaction since ")) << r.erros;
  EXPECT_TRUE(Contem(r.erros, "nothing was changed")) << r.erros;
  EXPECT_EQ(Esquema(params_.database), esquema);
}

// What the upgrade meets besides a database of this library: the scratch
// database of a run that was killed (removed), a folder with no cluster
// (refused, nothing made there), a database with none of the library's
// schemas (refused, nothing changed).
TEST_F(Upgrade, AKilledRunsScratchDatabaseIsRemovedAndWhatIsNotThisLibrarysIsRefused) {
  int erro = 0;
  const pid_t morto = processo::Inicia({"/bin/true"}, pasta_ / "true.out", pasta_ / "true.err", {}, erro);
  ASSERT_NE(morto, 0) << erro;
  ASSERT_EQ(processo::Espera(morto), 0);
  const std::string restos = "quelm_upgrade_" + std::to_string(morto);
  processo::TExecucao r = Hostdb({"query", test_hostdb::ClusterDir(), "postgres", "CREATE DATABASE " + restos});
  ASSERT_EQ(r.fim, 0) << r.erros;
  params_ = test_hostdb::FreshDatabase();
  // The next run removes it (or another test's run did, as it is stale for
  // every upgrade of the cluster).
  r = Atualiza();
  ASSERT_EQ(r.fim, 0) << r.erros;
  r = Hostdb({"query", test_hostdb::ClusterDir(), "postgres",
              "SELECT count(*) FROM pg_database WHERE datname = '" + restos + "'"});
  EXPECT_EQ(r.saida, "0\n");

  const fs::path semCluster = pasta_ / "sem-cluster";
  r = Hostdb({"upgrade", semCluster.string(), "quelm"});
  EXPECT_EQ(r.fim, 1) << r.erros;
  EXPECT_TRUE(Contem(r.erros, "no cluster in " + semCluster.string())) << r.erros;
  EXPECT_FALSE(fs::exists(semCluster));

  params_ = test_hostdb::EmptyDatabase();
  test_hostdb::ExecuteAsOwner(params_, "CREATE TABLE public.t_outro (n integer)");
  const std::string esquema = Esquema(params_.database);
  r = Atualiza();
  EXPECT_EQ(r.fim, 1) << r.erros;
  EXPECT_TRUE(Contem(r.erros, "holds neither a schema version nor the library's schemas")) << r.erros;
  EXPECT_TRUE(Contem(r.erros, "nothing was changed")) << r.erros;
  EXPECT_EQ(Esquema(params_.database), esquema);
}

// A later release whose scripts the kept database cannot take as it is:
// the upgrade fails, names why, and leaves the database as it was.
TEST_F(Upgrade, AnUpgradeThatCannotBeCompletedChangesNothingAndSaysWhy) {
  ASSERT_NO_FATAL_FAILURE(BancoAnterior());
  const std::vector<TTabela> tabelas = Tabelas();
  struct Caso {
    const char* nome;
    const char* arquivo;  // of the copy's hostdb folder
    const char* de;       // replaced by `para`; null: `para` appended
    const char* para;
    const char* antes;  // SQL as the owner on the kept database first (after a real upgrade)
    const char* porque;
  };
  const Caso casos[] = {
      {"a check its rows break", "schema/23_quelm_mat.sql", nullptr,
       "ALTER TABLE quelm_mat.nota_saida ADD CONSTRAINT \"T_NOTA_NEGATIVA\" CHECK (nota_saida < 0);\n", nullptr,
       "T_NOTA_NEGATIVA"},
      {"a NOT NULL column without a default on a table with rows", "schema/22_quelm_ven.sql", nullptr,
       "ALTER TABLE quelm_ven.entidade ADD COLUMN t_obrigatoria numeric NOT NULL;\n", nullptr, "t_obrigatoria"},
      // The plant's body of a function this release changes otherwise.
      {"a function the plant changed and the release changes", "compat/10_compat.sql",
       "composed_inline(s text) RETURNS text\n  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$\n"
       "  SELECT CASE WHEN octet_length(s) = char_length(s) THEN s ELSE quelm_compat.composed_past_ascii(s) END $$;",
       "composed_inline(t text) RETURNS text\n  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$\n"
       "  SELECT CASE WHEN octet_length(t) = char_length(t) THEN t ELSE quelm_compat.composed_past_ascii(t) END $$;",
       "CREATE OR REPLACE FUNCTION quelm_compat.composed_inline(s text) RETURNS text LANGUAGE sql IMMUTABLE"
       " PARALLEL SAFE AS $$ SELECT quelm_compat.composed_past_ascii(s) $$",
       "function quelm_compat.composed_inline(text) (the plant's: changed; this release's: changed)"},
      // A column the plant narrowed, which this release widens.
      {"a column the plant narrowed and the release widens", "schema/40_notas_fiscais.sql",
       "  nome         varchar(200),\n  CONSTRAINT \"PK_BANCO\"", "  nome         varchar(250),\n  CONSTRAINT \"PK_BANCO\"",
       "ALTER TABLE quelm_fin.banco ALTER COLUMN nome TYPE varchar(100)",
       "column quelm_fin.banco.nome (the plant's: character varying(100); this release's: character varying(250))"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (c.antes != nullptr) {
      const processo::TExecucao r = Atualiza();
      ASSERT_EQ(r.fim, 0) << r.erros;
      test_hostdb::ExecuteAsOwner(params_, c.antes);
    }
    const std::string esquema = Esquema(params_.database);
    const std::string versao = VersaoGravada();
    const std::map<std::string, std::string> conteudo = Conteudo(tabelas);
    fs::remove_all(pasta_ / "hostdb");
    const fs::path copia = Copia();
    if (c.de == nullptr)
      Acrescenta(copia / c.arquivo, c.para);
    else
      ASSERT_NO_FATAL_FAILURE(Troca(copia / c.arquivo, c.de, c.para));
    const processo::TExecucao r = Atualiza(copia);
    EXPECT_EQ(r.fim, 1) << r.erros;
    EXPECT_TRUE(Contem(r.erros, c.porque)) << r.erros;
    EXPECT_TRUE(Contem(r.erros, "nothing was changed")) << r.erros;
    EXPECT_EQ(Esquema(params_.database), esquema);
    EXPECT_EQ(VersaoGravada(), versao);
    EXPECT_EQ(Conteudo(tabelas), conteudo);
  }
}

// A database of a later release than these scripts is theirs to upgrade.
TEST_F(Upgrade, ADatabaseOfANewerSchemaIsRefused) {
  params_ = test_hostdb::FreshDatabase();
  const std::string posterior = std::to_string(kSchemaVersion + 1);
  test_hostdb::ExecuteAsOwner(params_, "UPDATE quelm_compat.schema_version SET version = " + posterior);
  const processo::TExecucao r = Atualiza();
  EXPECT_EQ(r.fim, 1) << r.erros;
  EXPECT_TRUE(Contem(r.erros, "holds schema version " + posterior + ", newer than these scripts' " + kVersao))
      << r.erros;
  EXPECT_EQ(VersaoGravada(), posterior);
}

// A later release that renames a compatibility function's argument: the
// function cannot be replaced in place, so it is set aside and made again,
// the indexes on it are made again on the new one, what was set aside
// goes, and the database holds the schema that release makes.
TEST_F(Upgrade, AFunctionThatCannotBeReplacedInPlaceIsMadeAgainWithWhatUsesIt) {
  ASSERT_NO_FATAL_FAILURE(BancoAnterior());
  processo::TExecucao r = Atualiza();
  ASSERT_EQ(r.fim, 0) << r.erros;
  const std::vector<TTabela> tabelas = Tabelas();
  const std::map<std::string, std::string> antes = Conteudo(tabelas);
  const fs::path copia = Copia();
  ASSERT_NO_FATAL_FAILURE(Troca(
      copia / "compat/10_compat.sql",
      "composed_inline(s text) RETURNS text\n  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$\n"
      "  SELECT CASE WHEN octet_length(s) = char_length(s) THEN s ELSE quelm_compat.composed_past_ascii(s) END $$;",
      "composed_inline(t text) RETURNS text\n  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$\n"
      "  SELECT CASE WHEN octet_length(t) = char_length(t) THEN t ELSE quelm_compat.composed_past_ascii(t) END $$;"));
  r = Atualiza(copia);
  ASSERT_EQ(r.fim, 0) << r.erros;
  EXPECT_TRUE(Contem(r.erros, "made again function quelm_compat.composed_inline(text)")) << r.erros;
  EXPECT_TRUE(Contem(r.erros, "made again index quelm_ven.ven_entidade_nome_composto\n")) << r.erros;
  EXPECT_EQ(Esquema(params_.database), EsquemaNovo(copia));
  EXPECT_EQ(Conteudo(tabelas), antes);
  EXPECT_EQ(Um("SELECT count(*) FROM pg_namespace WHERE nspname = 'quelm_upgrade_aside'"), "0");
}

// A later release that changes what a compatibility function gives, its
// signature kept: replaced in place, and the indexes whose values come from
// the schema's functions built again; an index on the column itself is
// left alone.
TEST_F(Upgrade, TheIndexesOnAChangedFunctionAreBuiltAgain) {
  params_ = test_hostdb::FreshDatabase();
  const fs::path copia = Copia();
  ASSERT_NO_FATAL_FAILURE(Troca(copia / "compat/10_compat.sql", "  s := normalize(s, NFC);\n",
                                "  s := normalize(s, NFC);  -- as another release writes it\n"));
  const std::map<std::string, std::string> antes = Armazenamento();
  const processo::TExecucao r = Atualiza(copia);
  ASSERT_EQ(r.fim, 0) << r.erros;
  EXPECT_TRUE(Contem(r.erros, "changed function quelm_compat.composed_past_ascii(text)\n")) << r.erros;
  EXPECT_TRUE(Contem(r.erros, "built again index quelm_ven.ven_entidade_nome_composto\n")) << r.erros;
  const std::map<std::string, std::string> depois = Armazenamento();
  EXPECT_NE(depois.at("quelm_ven.ven_entidade_nome_composto_trigramas"),
            antes.at("quelm_ven.ven_entidade_nome_composto_trigramas"));
  EXPECT_EQ(depois.at("quelm_ven.ven_entidade_nome"), antes.at("quelm_ven.ven_entidade_nome"));
  EXPECT_EQ(Esquema(params_.database), EsquemaNovo(copia));
}

// A later release that sets the statistics of a table's column, keeps
// fewer names of an index's and no longer sets another's: each changed in
// place (no table or index written again), the one no longer set back to
// the server's default, and the database holds the schema that release
// makes.
TEST_F(Upgrade, StatisticsTargetsAreChangedInPlace) {
  params_ = test_hostdb::FreshDatabase();
  const fs::path copia = Copia();
  const std::string indice = "ALTER INDEX quelm_ven.ven_entidade_nome_composto";
  const std::pair<std::string, std::string> trocas[] = {
      {indice + " ALTER COLUMN 1 SET STATISTICS 1000;\n",
       "ALTER TABLE quelm_ven.entidade ALTER COLUMN cidade SET STATISTICS 300;\n"},
      {indice + "_trigramas ALTER COLUMN 1 SET STATISTICS 1000;",
       indice + "_trigramas ALTER COLUMN 1 SET STATISTICS 500;"},
  };
  for (const auto& [de, para] : trocas) ASSERT_NO_FATAL_FAILURE(Troca(copia / "schema/79_indices.sql", de, para));
  const std::map<std::string, std::string> antes = Armazenamento();
  const processo::TExecucao r = Atualiza(copia);
  ASSERT_EQ(r.fim, 0) << r.erros;
  for (const char* mudanca : {"added statistics of quelm_ven.entidade.cidade\n",
                              "changed statistics of quelm_ven.ven_entidade_nome_composto_trigramas column 1\n",
                              "dropped statistics of quelm_ven.ven_entidade_nome_composto column 1\n"})
    EXPECT_TRUE(Contem(r.erros, mudanca)) << r.erros;
  EXPECT_EQ(Armazenamento(), antes);
  EXPECT_EQ(Esquema(params_.database), EsquemaNovo(copia));
}

// A release whose change needs a data step: the steps of the versions past
// the one the database records run, once each, in order; a database that
// records none runs them all.
TEST_F(Upgrade, TheDataStepsPastTheRecordedVersionRunOnceInOrder) {
  struct Caso {
    const char* nome;
    const char* antes;  // made to the database as its owner
    std::vector<std::string> passos;
  };
  const Caso casos[] = {
      {"recording no version", "DROP TABLE quelm_compat.schema_version", {"A", "B"}},
      {"of the tree's version", "SELECT 1", {"B"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    params_ = test_hostdb::FreshDatabase();
    test_hostdb::ExecuteAsOwner(params_, c.antes);
    fs::remove_all(pasta_ / "hostdb");
    const fs::path copia = Copia();
    const std::string seguinte = std::to_string(kSchemaVersion + 1);
    std::ofstream(copia / "schema_version", std::ios::trunc) << seguinte << "\n";
    // Step A of the tree's version, step B of the next one.
    fs::create_directories(copia / "upgrade/steps");
    char nome[32];
    std::snprintf(nome, sizeof nome, "%03d_passo_a.sql", kSchemaVersion);
    std::ofstream(copia / "upgrade/steps" / nome)
        << "INSERT INTO quelm.quelm_session (name, c_value, n_value) VALUES ('T_PASSO', 'A', 1);\n";
    std::snprintf(nome, sizeof nome, "%03d_passo_b.sql", kSchemaVersion + 1);
    std::ofstream(copia / "upgrade/steps" / nome)
        << "INSERT INTO quelm.quelm_session (name, c_value, n_value) VALUES ('T_PASSO', 'B', 2);\n";
    for (int vez = 0; vez < 2; ++vez) {
      const processo::TExecucao r = Atualiza(copia);
      ASSERT_EQ(r.fim, 0) << r.erros;
      std::vector<std::string> passos;
      for (const auto& l : Consulta("SELECT c_value FROM quelm.quelm_session WHERE name = 'T_PASSO' ORDER BY n_value"))
        passos.push_back(l[0]);
      EXPECT_EQ(passos, c.passos);
      EXPECT_EQ(VersaoGravada(), seguinte);
    }
  }
}

}  // namespace
