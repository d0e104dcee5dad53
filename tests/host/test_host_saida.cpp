// The host's outputs on a pipe: what fits goes at once, text that finds no
// room waits for a reader, and gives the rest up once an ending signal waits
// held back; the pipe's shared description keeps its flags.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>

#include "host/U_Host_Saida.h"
#include "platform/rtl/signals.h"

namespace {

struct TPipe {
  int fd[2] = {-1, -1};
  TPipe() { EXPECT_EQ(::pipe2(fd, O_CLOEXEC), 0); }
  ~TPipe() {
    for (int f : fd)
      if (f >= 0) ::close(f);
  }
  // Fills the pipe until it takes no more; the bytes it took.
  size_t Enche() const {
    const TEscritaSemEspera e(fd[1]);
    const std::string bloco(4096, 'x');
    size_t total = 0;
    for (;;) {
      const ssize_t w = e.Escreve(bloco.data(), bloco.size());
      if (w <= 0) return total;
      total += static_cast<size_t>(w);
    }
  }
  // Reads n bytes, waiting for them.
  std::string Le(size_t n) const {
    std::string lido;
    char b[4096];
    while (lido.size() < n) {
      const ssize_t r = ::read(fd[0], b, std::min(sizeof b, n - lido.size()));
      if (r <= 0) break;
      lido.append(b, static_cast<size_t>(r));
    }
    return lido;
  }
};

TEST(SaidaSemEspera, APipeTakesWhatFitsAndWaitsForAReaderForTheRest) {
  struct Caso {
    const char* nome;
    bool cheio;  // the pipe full before the text is written
  } casos[] = {{"a pipe with room", false}, {"a full pipe read afterwards", true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TPipe p;
    const size_t antes = c.cheio ? p.Enche() : 0;
    const std::string texto = "Nota 7 impressa\n";
    std::string lido;
    std::thread leitor([&] { lido = p.Le(antes + texto.size()); });
    {
      TSaidaSemEspera saida(p.fd[1]);
      std::ostream os(&saida);
      os << texto;
      EXPECT_TRUE(os.good());
    }
    leitor.join();
    ASSERT_EQ(lido.size(), antes + texto.size());
    EXPECT_EQ(lido.substr(antes), texto);
    EXPECT_EQ(::fcntl(p.fd[1], F_GETFL) & O_NONBLOCK, 0) << "the shared description's flags changed";
  }
}

TEST(SaidaSemEspera, TextOnAFullPipeIsGivenUpOnceAnEndingSignalWaitsHeldBack) {
  struct Caso {
    const char* nome;
    bool antes;  // the signal sent before the text is written, else by another thread as it goes
  } casos[] = {{"the signal waiting already", true}, {"the signal coming while the text waits", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TPipe p;
    p.Enche();
    {
      const rtl::TDeferredSignals adiados;
      if (c.antes) {
        ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
      }
      // Started under the deferral, the thread holds the signal back too.
      std::thread envia;
      if (!c.antes) envia = std::thread([] { ::kill(::getpid(), SIGTERM); });
      {
        TSaidaSemEspera saida(p.fd[1]);
        std::ostream os(&saida);
        os << "Nota 7 impressa\n";
        EXPECT_TRUE(os.good());
      }
      if (envia.joinable()) envia.join();
      // The signal taken here, before the deferral ends.
      sigset_t termo;
      sigemptyset(&termo);
      sigaddset(&termo, SIGTERM);
      const timespec guarda{120, 0};
      EXPECT_EQ(::sigtimedwait(&termo, nullptr, &guarda), SIGTERM);
    }
  }
}

TEST(SaidaSemEspera, TheHandlersWriteStopsAtItsDeadline) {
  struct Caso {
    const char* nome;
    bool cheio;
    bool inteiro;
  } casos[] = {{"a pipe with room", false, true}, {"a full pipe", true, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TPipe p;
    if (c.cheio) p.Enche();
    const TEscritaSemEspera e(p.fd[1]);
    const std::string texto = "Interrompido\n";
    // A deadline already past: nothing waits for room.
    EXPECT_EQ(e.EscreveAte(texto.data(), texto.size(), AgoraMs() - 1), c.inteiro);
  }
}

}  // namespace
