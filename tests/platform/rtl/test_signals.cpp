// The ending signals held back: a signal the process is set to ignore (as
// nohup leaves SIGHUP) is no request to end, one it heeds is, and both take
// their course when the deferral ends.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include "platform/rtl/signals.h"

namespace {

volatile sig_atomic_t recebidos = 0;
extern "C" void Conta(int) { recebidos = recebidos + 1; }

// Whether the watch descriptor polls readable now.
bool Legivel() {
  const int fd = rtl::EndRequestFd();
  EXPECT_GE(fd, 0);
  pollfd p{fd, POLLIN, 0};
  const bool pronto = ::poll(&p, 1, 0) == 1;
  ::close(fd);
  return pronto;
}

TEST(TDeferredSignals, ASignalTheProcessIgnoresIsNoRequestToEndAndOneItHeedsIs) {
  struct Caso {
    const char* nome;
    void (*acao)(int);
    bool pedido;  // an end request while held back
  };
  const Caso casos[] = {{"ignored", SIG_IGN, false}, {"caught", Conta, true}};
  struct sigaction antes {};
  ASSERT_EQ(::sigaction(SIGHUP, nullptr, &antes), 0);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    struct sigaction acao {};
    acao.sa_handler = c.acao;
    sigemptyset(&acao.sa_mask);
    ASSERT_EQ(::sigaction(SIGHUP, &acao, nullptr), 0);
    recebidos = 0;
    {
      rtl::TDeferredSignals sinais;
      ASSERT_EQ(::raise(SIGHUP), 0);
      EXPECT_EQ(recebidos, 0);
      EXPECT_EQ(rtl::EndRequested(), c.pedido);
      EXPECT_EQ(Legivel(), c.pedido);
    }
    // Let through: dropped, or delivered to its handler.
    EXPECT_EQ(recebidos, c.pedido ? 1 : 0);
    EXPECT_FALSE(rtl::EndRequested());
  }
  ASSERT_EQ(::sigaction(SIGHUP, &antes, nullptr), 0);
}

}  // namespace
