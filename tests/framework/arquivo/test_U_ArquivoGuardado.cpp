// Stored files handed to the user: the private folder, the name reduced to
// its last component, the opening rule, and a planted link not followed.
#include "framework/U_ArquivoGuardado.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtl/sysutils.h"

namespace {

namespace fs = std::filesystem;
namespace ag = arquivo_guardado;

struct TAbridorGravado : ag::TAbridor {
  std::vector<std::string> abertos;
  void Abre(const std::string& caminho) override { abertos.push_back(caminho); }
};

std::string Le(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ArquivoGuardado : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::path(::testing::TempDir()) /
            ("arquivo-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    fs::create_directories(base_);
    const char* antes = std::getenv("TMPDIR");
    if (antes != nullptr) tmpdirAntes_ = antes;
    ::setenv("TMPDIR", base_.c_str(), 1);
    ag::DefineAbridor(&abridor_);
  }
  void TearDown() override {
    ag::DefineAbridor(nullptr);
    if (tmpdirAntes_.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", tmpdirAntes_.c_str(), 1);
    fs::remove_all(base_);
  }
  fs::path Pasta() const { return base_ / ("quelm-" + std::to_string(::getuid())); }

  fs::path base_;
  std::string tmpdirAntes_;
  TAbridorGravado abridor_;
};

TEST_F(ArquivoGuardado, TheLastComponentIsWrittenAndOpenedByTheRule) {
  struct Caso {
    const char* nome;
    const ag::TRegra* regra;
    const char* escrito;
    bool aberto;
  };
  const std::vector<Caso> casos = {
      {"a\\b\\x.pdf", &ag::kDocumentos, "x.pdf", true},
      {"/etc/cron.d/c.TXT", &ag::kDocumentos, "c.TXT", true},
      {"y.exe", &ag::kDocumentos, "y.exe", false},
      {"planilha.xlsx", &ag::kDocumentos, "planilha.xlsx", false},
      {"foto.JPG", &ag::kTodosMenosProgramas, "foto.JPG", true},
      {"C:\\temp\\y.EXE", &ag::kTodosMenosProgramas, "y.EXE", false},
      {"roda.sh", &ag::kTodosMenosProgramas, "roda.sh", false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    abridor_.abertos.clear();
    EXPECT_EQ(ag::GravaEAbre(caso.nome, "conteudo", *caso.regra), caso.aberto);
    EXPECT_EQ(Le(Pasta() / caso.escrito), "conteudo");
    EXPECT_EQ(abridor_.abertos,
              caso.aberto ? std::vector<std::string>{(Pasta() / caso.escrito).string()} : std::vector<std::string>{});
  }
  // Nothing was written outside the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(base_), fs::directory_iterator()), 1);
}

TEST_F(ArquivoGuardado, EmptyDotAndDotDotAreRefusedAndNothingIsWritten) {
  for (const char* nome : {"", ".", "..", "a/..", "pasta\\", "x/."}) {
    SCOPED_TRACE(nome);
    EXPECT_THROW(ag::GravaEAbre(nome, "x", ag::kTodosMenosProgramas), rtl::Exception);
  }
  EXPECT_TRUE(abridor_.abertos.empty());
  if (fs::exists(Pasta())) {
    EXPECT_TRUE(fs::is_empty(Pasta()));
  }
}

// The folder is the user's alone and is kept: a written copy stays, a later
// file of the same name replaces it.
TEST_F(ArquivoGuardado, TheFolderIsPrivateAndKeptALaterFileOverwrites) {
  fs::create_directories(Pasta());
  fs::permissions(Pasta(), fs::perms::all);
  ag::Grava("um.txt", "primeiro");
  ag::Grava("dois.txt", "outro");
  ag::Grava("um.txt", "segundo");
  struct stat st {};
  ASSERT_EQ(::stat(Pasta().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(Le(Pasta() / "um.txt"), "segundo");
  EXPECT_EQ(Le(Pasta() / "dois.txt"), "outro");
}

// A link planted under a stored name is replaced, not written through.
TEST_F(ArquivoGuardado, APlantedLinkIsReplacedNotFollowed) {
  const fs::path alvo = base_ / "alvo.txt";
  std::ofstream(alvo) << "intacto";
  fs::create_directories(Pasta());
  fs::create_symlink(alvo, Pasta() / "cartao.pdf");
  ag::Grava("cartao.pdf", "cartao");
  EXPECT_EQ(Le(alvo), "intacto");
  EXPECT_FALSE(fs::is_symlink(Pasta() / "cartao.pdf"));
  EXPECT_EQ(Le(Pasta() / "cartao.pdf"), "cartao");
}

// A folder that is a link to somewhere else is not used.
TEST_F(ArquivoGuardado, AFolderThatIsALinkIsRefused) {
  fs::create_directories(base_ / "outra");
  fs::create_directory_symlink(base_ / "outra", Pasta());
  EXPECT_THROW(ag::Grava("a.pdf", "x"), rtl::Exception);
  EXPECT_FALSE(fs::exists(base_ / "outra" / "a.pdf"));
}

}  // namespace
