// Files written where other users may write, and files read only when they
// are what they should be.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/rtl/sysutils.h"

namespace {

namespace fs = std::filesystem;

std::string Le(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::set<std::string> Nomes(const std::string& pasta) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(pasta)) out.insert(e.path().filename().string());
  return out;
}

class ArquivoSeguro : public ::testing::Test {
 protected:
  void SetUp() override {
    char modelo[] = "/tmp/quelm-rtl-XXXXXX";
    ASSERT_NE(::mkdtemp(modelo), nullptr);
    pasta_ = modelo;
    vitima_ = pasta_ + "/vitima";
    std::ofstream(vitima_) << "intacta";
  }
  void TearDown() override { fs::remove_all(pasta_); }

  std::string pasta_, vitima_;
};

TEST_F(ArquivoSeguro, AFileReplacedThroughAPlantedLinkLeavesTheLinksTargetAlone) {
  const std::string destino = pasta_ + "/Nota.txt";
  fs::create_symlink(vitima_, destino);
  rtl::WriteFileReplacing(destino, "LINHA 1\r\n");
  EXPECT_EQ(Le(vitima_), "intacta");
  EXPECT_FALSE(fs::is_symlink(destino));
  EXPECT_EQ(Le(destino), "LINHA 1\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(destino.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(Nomes(pasta_), (std::set<std::string>{"Nota.txt", "vitima"}));
}

TEST_F(ArquivoSeguro, NewFilesGetNamesOfTheirOwnThatCannotBeGuessed) {
  std::set<std::string> vistos;
  for (int i = 0; i < 20; ++i) {
    const std::string caminho = rtl::WriteNewFile(pasta_, "RDprint1-", ".txt", "x");
    const std::string nome = fs::path(caminho).filename().string();
    ASSERT_EQ(fs::path(caminho).parent_path(), fs::path(pasta_));
    ASSERT_EQ(nome.rfind("RDprint1-", 0), 0u) << nome;
    ASSERT_EQ(nome.substr(nome.size() - 4), ".txt") << nome;
    // twelve letters and digits drawn at random, not a process id and a count
    const std::string meio = nome.substr(9, nome.size() - 13);
    EXPECT_EQ(meio.size(), 12u) << nome;
    EXPECT_EQ(meio.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
              std::string::npos)
        << nome;
    EXPECT_EQ(meio.find(std::to_string(::getpid())), std::string::npos) << nome;
    EXPECT_TRUE(vistos.insert(nome).second) << nome;
    EXPECT_EQ(Le(caminho), "x");
  }
  // nothing else was left in the folder
  EXPECT_EQ(Nomes(pasta_).size(), vistos.size() + 1);
}

// A disk that fills up while the file is written (here the process's file
// size limit): the writer raises, naming the file, and leaves nothing.
TEST_F(ArquivoSeguro, AWriteThatFailsHalfWayLeavesNothingBehind) {
  const std::string bytes(64 * 1024, 'x');
  struct Caso {
    const char* nome;
    std::function<void()> grava;
    std::string nomeado;
  };
  const Caso casos[] = {
      {"replacing", [&] { rtl::WriteFileReplacing(pasta_ + "/Dup.txt", bytes); }, pasta_ + "/Dup.txt"},
      {"new", [&] { rtl::WriteNewFile(pasta_, "RDprint1-", ".pdf", bytes); }, pasta_ + "/RDprint1-"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    rlimit antes{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &antes), 0);
    const auto sinal = ::signal(SIGXFSZ, SIG_IGN);
    rlimit pouco = antes;
    pouco.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &pouco), 0);
    std::string mensagem;
    try {
      c.grava();
    } catch (const rtl::EInOutError& e) {
      mensagem = e.Message;
    }
    ::setrlimit(RLIMIT_FSIZE, &antes);
    ::signal(SIGXFSZ, sinal);
    EXPECT_NE(mensagem.find(c.nomeado), std::string::npos) << mensagem;
    EXPECT_EQ(Nomes(pasta_), (std::set<std::string>{"vitima"}));
  }
}

TEST_F(ArquivoSeguro, AMissingFolderIsToldAndNothingIsWritten) {
  EXPECT_THROW(rtl::WriteFileReplacing(pasta_ + "/nao/ha/Nota.txt", "x"), rtl::EInOutError);
  EXPECT_THROW(rtl::WriteNewFile(pasta_ + "/nao/ha", "RDprint1-", ".pdf", "x"), rtl::EInOutError);
  EXPECT_EQ(Nomes(pasta_), (std::set<std::string>{"vitima"}));
}

// What is read only when it is a regular file, up to a bound: everything
// else is refused by its kind or size before a byte is taken, without
// waiting on a FIFO that nobody writes.
TEST_F(ArquivoSeguro, OnlyARegularFileWithinTheBoundIsRead) {
  const std::string fifo = pasta_ + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string grande = pasta_ + "/grande";
  std::ofstream(grande) << std::string(4097, 's');
  const std::string justo = pasta_ + "/justo";
  std::ofstream(justo) << std::string(4096, 's');
  struct Caso {
    std::string arquivo;
    std::string motivo;  // empty: read whole
  };
  const Caso casos[] = {
      {"/dev/zero", "it is a character device, not a regular file"},
      {pasta_, "it is a folder, not a regular file"},
      {fifo, "it is a FIFO (named pipe), not a regular file"},
      {grande, "it is larger than 4096 bytes"},
      {pasta_ + "/nao-ha", "No such file or directory"},
      {justo, ""},
      {vitima_, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.arquivo);
    try {
      const std::string lido = rtl::ReadRegularFile(c.arquivo, 4096);
      EXPECT_EQ(c.motivo, "") << "read " << lido.size() << " bytes";
      EXPECT_EQ(lido, Le(c.arquivo));
    } catch (const rtl::EInOutError& e) {
      EXPECT_EQ(e.Message, "Cannot read file \"" + c.arquivo + "\": " + c.motivo);
    }
  }
}

}  // namespace
