// A print's sign of life as another print on its workstation reads it.
#include "platform/print/print_life.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/print/spool_files.h"
#include "test_support.h"
#include "tests/support/pasta_temporaria.h"

namespace {

using prn::PrintLife;
using prn::TLife;
using prn::TPrintLife;

// Held by a process that lives, stopped or not, it tells the print running
// and no other print takes it; once the process is killed, it tells the
// print ended (with what it wrote, when it wrote anything) and is removed.
TEST(PrintLife, ItIsRunningWhileItsProcessLivesStoppedOrNotAndEndedOnceItIsKilled) {
  TempDir dir;
  const pasta_temporaria::TTmpdir temporaria(dir.path());
  const std::string chave = "00ff00ff", arquivo = prn::SpoolFolder() + "/quelm-vivo-" + chave + ".lock";
  int canal[2];
  ASSERT_EQ(::pipe(canal), 0);
  const pid_t filho = ::fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    TPrintLife vida;
    const char tomada = vida.Take(chave) ? 'S' : 'N';
    if (::write(canal[1], &tomada, 1) != 1) ::_exit(2);
    ::raise(SIGSTOP);
    for (;;) ::pause();
  }
  ::close(canal[1]);
  char tomada = 0;
  ASSERT_EQ(::read(canal[0], &tomada, 1), 1);
  ::close(canal[0]);
  int estado = 0;
  ASSERT_EQ(::waitpid(filho, &estado, WUNTRACED), filho);
  ASSERT_TRUE(WIFSTOPPED(estado)) << estado;
  EXPECT_EQ(tomada, 'S');
  EXPECT_EQ(PrintLife(chave), TLife::Running);
  TPrintLife outra;
  EXPECT_FALSE(outra.Take(chave));
  EXPECT_EQ(PrintLife(chave), TLife::Running);

  ASSERT_EQ(::kill(filho, SIGKILL), 0);
  ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
  ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << estado;
  std::string desfecho = "?";
  EXPECT_EQ(PrintLife(chave, &desfecho), TLife::Ended);
  EXPECT_EQ(desfecho, "");
  EXPECT_FALSE(std::filesystem::exists(arquivo));
  EXPECT_EQ(PrintLife(chave), TLife::Unknown);

  // Let go with what the print could not write, or as ended: gone.
  {
    TPrintLife vida;
    ASSERT_TRUE(vida.Take(chave));
    vida.Release(false, "copia feita");
  }
  EXPECT_EQ(PrintLife(chave, &desfecho), TLife::Ended);
  EXPECT_EQ(desfecho, "copia feita");
  {
    TPrintLife vida;
    ASSERT_TRUE(vida.Take(chave));
    vida.Release(true);
  }
  EXPECT_FALSE(std::filesystem::exists(arquivo));
  EXPECT_EQ(PrintLife(chave), TLife::Unknown);
}

// What is not a sign of life of this user's made here tells nothing, and is
// never taken nor removed: a link of that name, a folder, a key that is no
// print's.
TEST(PrintLife, WhatIsNoPlainFileOfItsOwnOrNoKeyTellsNothing) {
  TempDir dir;
  const pasta_temporaria::TTmpdir temporaria(dir.path());
  const std::string pasta = prn::SpoolFolder();
  ASSERT_EQ(::symlink((pasta + "/alvo").c_str(), (pasta + "/quelm-vivo-aa.lock").c_str()), 0);
  std::filesystem::create_directory(pasta + "/quelm-vivo-bb.lock");
  TPrintLife vida;
  for (const std::string chave : {"aa", "bb"}) {
    EXPECT_EQ(PrintLife(chave), TLife::Unknown) << chave;
    EXPECT_FALSE(vida.Take(chave)) << chave;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(pasta + "/quelm-vivo-aa.lock"));
  EXPECT_FALSE(std::filesystem::exists(pasta + "/alvo"));
  for (const std::string& chave : {std::string(), std::string("AB"), std::string("../x"), std::string(41, 'a')}) {
    EXPECT_FALSE(prn::PrintLifeKey(chave)) << chave;
    EXPECT_FALSE(vida.Take(chave)) << chave;
    EXPECT_EQ(PrintLife(chave), TLife::Unknown) << chave;
  }
}

}  // namespace
