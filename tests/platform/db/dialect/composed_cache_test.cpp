// The print-time rewrites kept from one process to the next: a kept
// rewrite gives what the rewrite gives, is taken only while the catalog
// tells its tables alike, and a file that is not the user's own, is too
// big or is damaged is never believed.
#include "platform/db/composed_cache.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/composed_query.h"
#include "platform/db/oracle_translate.h"
#include "tests/platform/db/dialect/consultas_impressao.h"

namespace {

namespace fs = std::filesystem;
using db::ora::ComposedCache;
using db::ora::ComposedSql;
using db::ora::ComposedText;
using db::ora::ResultColumn;
using db::ora::TableColumn;

// A catalog that knows the tables of `known`; every other table it cannot tell.
class TCatalogo : public db::ora::TableCatalog {
 public:
  std::map<std::string, std::vector<TableColumn>> known;
  std::vector<const std::vector<TableColumn>*> Columns(const std::vector<std::string>& tables) override {
    std::vector<const std::vector<TableColumn>*> out;
    for (const std::string& t : tables) {
      auto it = known.find(t);
      out.push_back(it == known.end() ? nullptr : &it->second);
    }
    return out;
  }
};

// The texts of the demo's prints, translated (consultas_impressao.txt).
std::vector<std::string> Consultas() {
  std::vector<std::string> out;
  for (const consultas_impressao::TConsulta& c :
       consultas_impressao::Le(consultas_impressao::Arquivo(QUELM_SOURCE_DIR)))
    out.push_back(db::ora::Translate(c.sql).sql);
  return out;
}

std::string Mostra(const ComposedText& c) {
  return (c.asWritten ? "as written " : "") + std::string(c.needsColumns ? "needs columns " : "") + c.sql;
}

// A text of `n` letters that does not compress (the file keeps its texts
// compressed), the same for the same `semente`.
std::string Ruido(size_t n, unsigned semente) {
  std::string out;
  uint64_t x = 0x9e3779b97f4a7c15ull * (semente + 1);
  for (size_t i = 0; i < n; ++i) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    out += static_cast<char>('a' + (x >> 33) % 26);
  }
  return out;
}

uintmax_t Tamanho(const fs::path& f) {
  std::error_code e;
  const uintmax_t n = fs::file_size(f, e);
  return e ? 0 : n;
}

class ComposedCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    raiz_ = fs::path(::testing::TempDir()) / ("composed-cache-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(raiz_);
    fs::create_directories(raiz_);
    pasta_ = raiz_ / "quelm";
    catalogo_.known["\"t\""] = {{"id", false}, {"nome", true}, {"grupo", true}};
  }
  void TearDown() override { fs::remove_all(raiz_); }
  fs::path Arquivo() const { return pasta_ / "composed-b1.bin"; }

  fs::path raiz_, pasta_;
  TCatalogo catalogo_;
  const std::string agrupa_ = "SELECT nome, count(*) FROM t GROUP BY nome ORDER BY nome";
};

// Every print text, with and without the result's columns: a second process
// finds every rewrite kept by the first, appends nothing, and gets what the
// rewrite itself gives.
TEST_F(ComposedCacheTest, AKeptRewriteIsWhatTheRewriteGivesForEveryPrintText) {
  const std::vector<std::string> consultas = Consultas();
  ASSERT_FALSE(consultas.empty());
  const std::vector<ResultColumn> colunas = {{"nome", true}, {"n", false}};
  std::vector<std::string> esperados;
  {
    ComposedCache primeiro(pasta_.string(), "b1");
    ASSERT_TRUE(primeiro.Kept());
    for (const std::string& sql : consultas)
      for (const std::vector<ResultColumn>* c : {static_cast<const std::vector<ResultColumn>*>(nullptr), &colunas}) {
        const std::string feito = Mostra(ComposedSql(sql, c, false, &catalogo_));
        EXPECT_EQ(Mostra(primeiro.Compose(sql, c, false, catalogo_)), feito) << sql;
        esperados.push_back(feito);
      }
  }
  const uintmax_t tamanho = Tamanho(Arquivo());
  ASSERT_GT(tamanho, 0u);
  struct stat st {};
  ASSERT_EQ(::stat(Arquivo().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(pasta_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  ComposedCache segundo(pasta_.string(), "b1");
  size_t i = 0;
  for (const std::string& sql : consultas)
    for (const std::vector<ResultColumn>* c : {static_cast<const std::vector<ResultColumn>*>(nullptr), &colunas})
      EXPECT_EQ(Mostra(segundo.Compose(sql, c, false, catalogo_)), esperados[i++]) << sql;
  EXPECT_EQ(Tamanho(Arquivo()), tamanho) << "a rewrite was made again";
  // another build's file is another
  ComposedCache outro(pasta_.string(), "b2");
  EXPECT_FALSE(outro.Find("-|" + consultas[0], catalogo_));
}

// A kept rewrite is taken while its tables' columns are as the catalog
// tells them now: a column whose type or name changed, one added, a
// table gone or come, each makes the rewrite again.
TEST_F(ComposedCacheTest, ARewriteIsMadeAgainWhenTheCatalogTellsItsTablesOtherwise) {
  struct Caso {
    const char* nome;
    std::vector<TableColumn> colunas;  // empty: the table is not there
    bool deNovo = true;                // the rewrite made again (and kept)
  };
  const std::vector<TableColumn> original = catalogo_.known["\"t\""];
  const Caso casos[] = {
      {"the key a number", {{"id", false}, {"nome", false}, {"grupo", true}}},
      {"a column renamed", {{"id", false}, {"nome", true}, {"grupo2", true}}},
      {"a column added", {{"id", false}, {"nome", true}, {"grupo", true}, {"x", true}}},
      {"the columns in another order", {{"nome", true}, {"id", false}, {"grupo", true}}},
      {"the table gone", {}},
      {"the table as it was", original, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    {
      catalogo_.known["\"t\""] = original;
      ComposedCache antes(pasta_.string(), "b1");
      antes.Compose(agrupa_, nullptr, false, catalogo_);
    }
    if (c.colunas.empty())
      catalogo_.known.erase("\"t\"");
    else
      catalogo_.known["\"t\""] = c.colunas;
    const uintmax_t antes = Tamanho(Arquivo());
    ComposedCache depois(pasta_.string(), "b1");
    EXPECT_EQ(Mostra(depois.Compose(agrupa_, nullptr, false, catalogo_)),
              Mostra(ComposedSql(agrupa_, nullptr, false, &catalogo_)));
    EXPECT_EQ(Tamanho(Arquivo()) > antes, c.deNovo);
  }
  // the number key is left bare: what is kept for the text key is not taken for it
  catalogo_.known["\"t\""] = casos[0].colunas;
  ComposedCache depois(pasta_.string(), "b1");
  EXPECT_EQ(depois.Compose(agrupa_, nullptr, false, catalogo_).sql.find("composed"), std::string::npos);
}

// A file planted with another text for the query (as someone who may write
// the file or the folder could), where it is not the user's own plain file,
// out of reach of others and within the bound, is not believed, and nothing
// is written into it.
TEST_F(ComposedCacheTest, AFileOrFolderOthersMayWriteOrThatIsNoPlainSmallFileIsNotBelieved) {
  const std::string chave = "-|" + agrupa_;
  const std::string certo = Mostra(ComposedSql(agrupa_, nullptr, false, &catalogo_));
  const auto planta = [&] {
    fs::remove_all(pasta_);
    ComposedCache c(pasta_.string(), "b1");
    c.Keep(chave, {"\"t\""}, {catalogo_.known["\"t\""]}, ComposedText{"SELECT 'plantado'", false, false});
  };
  struct Caso {
    const char* nome;
    std::function<void()> estraga;
    bool comecado = false;  // the file begun again
  };
  const fs::path outro = raiz_ / "outro.bin", real = raiz_ / "real";
  const Caso casos[] = {
      {"the file writable by its group", [&] { fs::permissions(Arquivo(), fs::perms(0620)); }},
      {"the file writable by all", [&] { fs::permissions(Arquivo(), fs::perms(0602)); }},
      {"the folder writable by its group (made the user's alone)",
       [&] { fs::permissions(pasta_, fs::perms(0770)); }, true},
      {"the file with another link", [&] { fs::create_hard_link(Arquivo(), outro); }},
      {"the file a link to another",
       [&] {
         fs::rename(Arquivo(), outro);
         fs::create_symlink(outro, Arquivo());
       }},
      {"the folder a link to another",
       [&] {
         fs::remove_all(real);
         fs::rename(pasta_, real);
         fs::create_directory_symlink(real, pasta_);
       }},
      {"the file past the bound",
       [&] { std::ofstream(Arquivo(), std::ios::app) << std::string(db::ora::kMaxCacheFile, 'x'); }, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fs::remove(outro);
    if (fs::is_symlink(pasta_)) fs::remove(pasta_);
    planta();
    c.estraga();
    const auto tamanhos = [&] {
      return std::vector<uintmax_t>{Tamanho(Arquivo()), Tamanho(outro), Tamanho(real / "composed-b1.bin")};
    };
    const std::vector<uintmax_t> antes = tamanhos();
    {
      ComposedCache cache(pasta_.string(), "b1");
      EXPECT_FALSE(cache.Find(chave, catalogo_));
      EXPECT_EQ(Mostra(cache.Compose(agrupa_, nullptr, false, catalogo_)), certo);
    }
    if (!c.comecado) {
      EXPECT_EQ(tamanhos(), antes);
      continue;
    }
    // begun again: the file holds the one rewrite made since
    EXPECT_LT(Tamanho(Arquivo()), 4096u);
    struct stat st {};
    ASSERT_EQ(::stat(pasta_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 022, 0u);
    ComposedCache depois(pasta_.string(), "b1");
    ASSERT_TRUE(depois.Find(chave, catalogo_));
    EXPECT_EQ(Mostra(*depois.Find(chave, catalogo_)), certo);
  }
}

// A record cut short (a process killed while it wrote) or damaged is
// skipped, and the records around it, and those appended after it, serve.
TEST_F(ComposedCacheTest, ATornOrDamagedRecordIsSkippedAndTheOthersServe) {
  const ComposedText texto[] = {{"SELECT 1", false, false}, {"SELECT 2", false, false}, {"SELECT 3", false, false}};
  struct Caso {
    const char* nome;
    std::function<void(std::string&, size_t segundo, size_t terceiro)> estraga;
    bool segundo, terceiro;  // which records serve after it
  };
  const Caso casos[] = {
      {"a byte of the second changed", [](std::string& d, size_t s, size_t) { d[s + 20] ^= 1; }, false, true},
      {"the second's size changed", [](std::string& d, size_t s, size_t) { d[s + 5] ^= 0x40; }, false, true},
      {"the second's magic changed", [](std::string& d, size_t s, size_t) { d[s] = 'X'; }, false, true},
      {"the file cut inside the third", [](std::string& d, size_t, size_t t) { d.resize(t + 9); }, true, false},
      {"the file cut inside the second's header", [](std::string& d, size_t s, size_t) { d.resize(s + 6); }, false,
       false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fs::remove_all(pasta_);
    std::vector<size_t> inicio;
    {
      ComposedCache cache(pasta_.string(), "b1");
      for (int i = 0; i < 3; ++i) {
        inicio.push_back(Tamanho(Arquivo()));
        cache.Keep("k" + std::to_string(i), {}, {}, texto[i]);
      }
    }
    std::ifstream in(Arquivo(), std::ios::binary);
    std::string dados((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    c.estraga(dados, inicio[1], inicio[2]);
    std::ofstream(Arquivo(), std::ios::binary | std::ios::trunc) << dados;
    {
      ComposedCache cache(pasta_.string(), "b1");
      ASSERT_TRUE(cache.Find("k0", catalogo_));
      EXPECT_EQ(cache.Find("k0", catalogo_)->sql, "SELECT 1");
      EXPECT_EQ(cache.Find("k1", catalogo_).has_value(), c.segundo);
      EXPECT_EQ(cache.Find("k2", catalogo_).has_value(), c.terceiro);
      if (c.terceiro) {
        EXPECT_EQ(cache.Find("k2", catalogo_)->sql, "SELECT 3");
      }
      cache.Keep("k3", {}, {}, {"SELECT 4", false, false});
    }
    ComposedCache depois(pasta_.string(), "b1");
    ASSERT_TRUE(depois.Find("k3", catalogo_));
    EXPECT_EQ(depois.Find("k3", catalogo_)->sql, "SELECT 4");
  }
}

// Where no folder can be made the rewrite is made as without the cache,
// and kept for the process.
TEST_F(ComposedCacheTest, WithoutAFolderTheRewriteIsMadeAsWithoutTheCache) {
  const fs::path arquivo = raiz_ / "um-arquivo";
  std::ofstream(arquivo) << "x";
  for (const std::string& pasta : {(arquivo / "quelm").string(), std::string("quelm-relativa"), std::string()}) {
    SCOPED_TRACE(pasta);
    ComposedCache cache(pasta, "b1");
    EXPECT_FALSE(cache.Kept());
    EXPECT_EQ(Mostra(cache.Compose(agrupa_, nullptr, false, catalogo_)),
              Mostra(ComposedSql(agrupa_, nullptr, false, &catalogo_)));
    EXPECT_TRUE(cache.Find("-|" + agrupa_, catalogo_));
  }
  EXPECT_FALSE(fs::exists("quelm-relativa"));
}

// Prints over many catalog states (a column added each time), each a
// process of its own, grow the file to its bound and past it: the file is
// compacted, never past the bound, and keeps the rewrites of the states met
// last and of each new one; those of the first states are dropped.
TEST_F(ComposedCacheTest, AFileAtItsBoundIsCompactedAndKeepsTheNewStatesRewrites) {
  const std::string grande = Ruido(60 * 1024, 0);
  const std::vector<TableColumn> original = catalogo_.known["\"t\""];
  const auto estado = [&](int i) {
    std::vector<TableColumn> colunas = original;
    colunas.push_back({"c" + std::to_string(i), true});
    return colunas;
  };
  const auto texto = [&](int i) { return "SELECT '" + grande + "' AS c" + std::to_string(i); };
  const int estados = 2 * static_cast<int>(db::ora::kMaxCacheFile / grande.size());
  bool cheio = false;
  for (int i = 0; i < estados; ++i) {
    ComposedCache cache(pasta_.string(), "b1");
    if (i > 0) {
      // the last print's state, met again, finds its rewrite
      catalogo_.known["\"t\""] = estado(i - 1);
      const std::optional<ComposedText> achado = cache.Find("k", catalogo_);
      ASSERT_TRUE(achado) << i;
      ASSERT_EQ(achado->sql, texto(i - 1));
    }
    cheio = cheio || Tamanho(Arquivo()) + grande.size() + 256 > db::ora::kMaxCacheFile;
    cache.Keep("k", {"\"t\""}, {estado(i)}, {texto(i), false, false});
    ASSERT_LE(Tamanho(Arquivo()), db::ora::kMaxCacheFile) << i;
  }
  ASSERT_TRUE(cheio) << "the file never came within one record of its bound";
  ComposedCache depois(pasta_.string(), "b1");
  for (const int i : {estados - 1, estados - 10, estados - 40}) {
    SCOPED_TRACE(i);
    catalogo_.known["\"t\""] = estado(i);
    const std::optional<ComposedText> achado = depois.Find("k", catalogo_);
    ASSERT_TRUE(achado);
    EXPECT_EQ(achado->sql, texto(i));
  }
  catalogo_.known["\"t\""] = estado(0);
  EXPECT_FALSE(depois.Find("k", catalogo_)) << "the first state's rewrite was kept";
}

// Under a file-size limit below what the file would take (ulimit -f), the
// prints go on: each keeps what fits and none is killed by SIGXFSZ, also
// when the file is past the limit already, whether the records are written
// by the print's thread or by a writer of their own. Each print is a child
// process with the limit set; it exits 0 when every rewrite it kept is
// found.
TEST_F(ComposedCacheTest, UnderAFileSizeLimitNothingIsWrittenPastItAndThePrintGoesOn) {
  constexpr rlim_t kLimite = 8192;
  for (const bool aparte : {false, true}) {
    SCOPED_TRACE(aparte ? "written aside" : "written by the print");
    fs::remove_all(pasta_);
    const auto imprime = [&](int primeiro) {
      const pid_t filho = ::fork();
      if (filho == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        const struct rlimit limite {kLimite, kLimite};
        if (::setrlimit(RLIMIT_FSIZE, &limite) != 0) ::_exit(2);
        ComposedCache cache(pasta_.string(), "b1");
        if (aparte) cache.WriteAside();
        bool achados = true;
        for (int i = primeiro; i < primeiro + 12; ++i) {
          const std::string k = "k" + std::to_string(i);
          cache.Keep(k, {}, {}, {"SELECT '" + Ruido(1000, i) + "'", false, false});
          achados = achados && cache.Find(k, catalogo_).has_value();
        }
        cache.Flush();
        ::_exit(achados ? 0 : 1);
      }
      int estado = 0;
      EXPECT_EQ(::waitpid(filho, &estado, 0), filho);
      return estado;
    };
    for (int vez = 0; vez < 3; ++vez) {
      SCOPED_TRACE(vez);
      const int estado = imprime(vez * 12);
      ASSERT_TRUE(WIFEXITED(estado)) << "killed by signal " << (WIFSIGNALED(estado) ? WTERMSIG(estado) : 0);
      EXPECT_EQ(WEXITSTATUS(estado), 0);
      EXPECT_LE(Tamanho(Arquivo()), kLimite);
      EXPECT_GT(Tamanho(Arquivo()), 0u);
    }
    // a file past the limit already (written without it)
    {
      ComposedCache cache(pasta_.string(), "b1");
      for (int i = 0; i < 12; ++i) cache.Keep("g" + std::to_string(i), {}, {}, {Ruido(1000, 50 + i), false, false});
    }
    ASSERT_GT(Tamanho(Arquivo()), kLimite);
    const uintmax_t antes = Tamanho(Arquivo());
    const int estado = imprime(100);
    ASSERT_TRUE(WIFEXITED(estado)) << "killed by signal " << (WIFSIGNALED(estado) ? WTERMSIG(estado) : 0);
    EXPECT_EQ(WEXITSTATUS(estado), 0);
    EXPECT_EQ(Tamanho(Arquivo()), antes);
  }
}

// Records written aside, by a writer of their own, while the process keeps
// more: in one process that keeps twice the bound's worth, the file is
// compacted with records still waiting to be written, stays within the
// bound, and the next process finds the same rewrites as when each record
// is written as it is kept: the last ones, none of the first.
TEST_F(ComposedCacheTest, RecordsWrittenAsideAreFoundAsThoseWrittenAsTheyAreKept) {
  const std::string grande = Ruido(60 * 1024, 1);
  const int registros = 2 * static_cast<int>(db::ora::kMaxCacheFile / grande.size());
  const auto texto = [&](int i) { return "SELECT '" + grande + "' AS c" + std::to_string(i); };
  std::map<bool, std::vector<int>> achados;
  for (const bool aparte : {false, true}) {
    SCOPED_TRACE(aparte ? "written aside" : "written as kept");
    fs::remove_all(pasta_);
    {
      ComposedCache cache(pasta_.string(), "b1");
      if (aparte) cache.WriteAside();
      for (int i = 0; i < registros; ++i) {
        cache.Keep("k" + std::to_string(i), {"\"t\""}, {catalogo_.known["\"t\""]}, {texto(i), false, false});
        // what is kept is served at once, written or not
        const std::optional<ComposedText> ja = cache.Find("k" + std::to_string(i), catalogo_);
        ASSERT_TRUE(ja);
        ASSERT_EQ(ja->sql, texto(i));
      }
      cache.Flush();
      EXPECT_LE(Tamanho(Arquivo()), db::ora::kMaxCacheFile);
    }
    ComposedCache depois(pasta_.string(), "b1");
    for (int i = 0; i < registros; ++i)
      if (const std::optional<ComposedText> a = depois.Find("k" + std::to_string(i), catalogo_)) {
        EXPECT_EQ(a->sql, texto(i)) << i;
        achados[aparte].push_back(i);
      }
    ASSERT_FALSE(achados[aparte].empty());
    EXPECT_EQ(achados[aparte].back(), registros - 1);
    EXPECT_NE(achados[aparte].front(), 0);
  }
  EXPECT_EQ(achados[true], achados[false]);
}

// A process forked from one whose writer runs has no writer of its own:
// what it keeps it writes itself, and its parent's records stay written.
TEST_F(ComposedCacheTest, AProcessForkedFromOneWithAWriterWritesWhatItKeepsItself) {
  ComposedCache cache(pasta_.string(), "b1");
  cache.WriteAside();
  cache.Keep("pai", {}, {}, {"SELECT 1", false, false});
  cache.Flush();
  const pid_t filho = ::fork();
  if (filho == 0) {
    cache.Keep("filho", {}, {}, {"SELECT 2", false, false});
    cache.Flush();
    ComposedCache outro(pasta_.string(), "b1");
    ::_exit(outro.Find("filho", catalogo_) ? 0 : 1);
  }
  int estado = 0;
  ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
  ASSERT_TRUE(WIFEXITED(estado)) << "killed by signal " << (WIFSIGNALED(estado) ? WTERMSIG(estado) : 0);
  EXPECT_EQ(WEXITSTATUS(estado), 0);
  ComposedCache depois(pasta_.string(), "b1");
  for (const char* k : {"pai", "filho"}) EXPECT_TRUE(depois.Find(k, catalogo_)) << k;
}

// A folder or file that cannot be used is told once on stderr, in words
// that name the folder, however many rewrites the print makes.
TEST_F(ComposedCacheTest, AFileThatCannotBeUsedIsToldOnce) {
  {
    ComposedCache c(pasta_.string(), "b1");
    c.Keep("k", {}, {}, {"SELECT 1", false, false});
  }
  fs::create_hard_link(Arquivo(), raiz_ / "outro.bin");
  ::testing::internal::CaptureStderr();
  {
    ComposedCache cache(pasta_.string(), "b1");
    for (int i = 0; i < 3; ++i) cache.Compose(agrupa_ + std::string(i, ' '), nullptr, false, catalogo_);
  }
  const std::string dito = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(dito.begin(), dito.end(), '\n'), 1) << dito;
  EXPECT_NE(dito.find(pasta_.string()), std::string::npos) << dito;
  EXPECT_NE(dito.find("another link"), std::string::npos) << dito;
}

// A text with a list of parameters after IN, given with one count and then
// others, gives what the rewrite gives for each count, and the file keeps
// one record for all of them; a list whose parameter is met elsewhere, or
// with gaps in its numbers, is kept as it is.
TEST_F(ComposedCacheTest, TheSameTextWithAnotherCountInAnInListIsKeptAsOne) {
  const auto lista = [](int primeiro, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? ", $" : "$") + std::to_string(primeiro + i);
    return out;
  };
  struct Caso {
    const char* nome;
    std::function<std::string(int)> texto;  // with a list of that count
    bool umRegistro;
  };
  const Caso casos[] = {
      {"a list and a parameter after it",
       [&](int n) {
         return "SELECT nome, count(*) FROM t WHERE grupo IN (" + lista(1, n) + ") AND nome <> $" +
                std::to_string(n + 1) + " GROUP BY nome ORDER BY nome";
       },
       true},
      {"two lists, one in a sub-query",
       [&](int n) {
         return "SELECT nome FROM t WHERE id IN (" + lista(1, n) + ") AND nome IN (SELECT grupo FROM t WHERE id IN (" +
                lista(n + 1, 2) + ") GROUP BY grupo) ORDER BY substr(nome, 1, 3), 'a'||$" + std::to_string(n + 3);
       },
       true},
      {"a list's parameter met again", [&](int n) {
         return "SELECT nome FROM t WHERE id IN (" + lista(1, n) + ") OR id = $" + std::to_string(n) + " ORDER BY nome";
       },
       false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fs::remove_all(pasta_);
    std::vector<uintmax_t> tamanhos;
    for (const int n : {1, 3, 2, 7}) {
      SCOPED_TRACE(n);
      const std::string sql = c.texto(n);
      const std::string feito = Mostra(ComposedSql(sql, nullptr, false, &catalogo_));
      {
        ComposedCache cache(pasta_.string(), "b1");
        EXPECT_EQ(Mostra(cache.Compose(sql, nullptr, false, catalogo_)), feito) << sql;
      }
      ComposedCache depois(pasta_.string(), "b1");
      EXPECT_EQ(Mostra(depois.Compose(sql, nullptr, false, catalogo_)), feito) << sql;
      tamanhos.push_back(Tamanho(Arquivo()));
    }
    EXPECT_EQ(tamanhos.front() == tamanhos.back(), c.umRegistro);
  }
  // the demo's print texts with lists (IN (:NOTA_SAIDA, :NOTA_SAIDA_2)) and with one more item in each
  int comLista = 0;
  for (const std::string& sql : Consultas()) {
    std::string mais = sql;
    bool mudou = false;
    for (size_t at = 0; (at = mais.find(", $", at)) != std::string::npos; at += 3) {
      size_t fim = at + 3;
      while (fim < mais.size() && std::isdigit(static_cast<unsigned char>(mais[fim]))) ++fim;
      if (fim < mais.size() && mais[fim] == ')') {
        mais.insert(fim, ", $" + std::to_string(90 + comLista));
        mudou = true;
        break;
      }
    }
    if (!mudou) continue;
    ++comLista;
    for (const std::string& texto : {sql, mais}) {
      ComposedCache cache(pasta_.string(), "b1");
      EXPECT_EQ(Mostra(cache.Compose(texto, nullptr, false, catalogo_)),
                Mostra(ComposedSql(texto, nullptr, false, &catalogo_)))
          << texto;
    }
  }
  EXPECT_GT(comLista, 0);
}

}  // namespace
