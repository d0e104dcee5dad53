// A private CUPS server for a test: cupsd with its own configuration, spool,
// state and socket in a temporary folder, one raw queue whose device is a
// loopback socket printer (a listener of the test on 127.0.0.1 that keeps
// the bytes of each job), and CUPS_SERVER pointing at it for the test and
// the programs it starts. Nothing of the machine's own CUPS is touched and
// no traffic leaves the loopback interface.
//
// The server is a child of the test process that dies with it (also when
// the run is interrupted); folders that a killed run left behind are removed
// by the next one. Where cupsd or the CUPS tools are missing, or the server
// does not come up, Start() gives the reason and the test skips:
//
//   test_cups::Server cups;
//   if (std::string why = cups.Start(); !why.empty()) GTEST_SKIP() << why;
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/processo.h"

namespace test_cups {

class Server {
 public:
  Server() = default;
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;
  ~Server();

  // Starts the server and the printer, adds the queue `queue` (the server's
  // default) and sets CUPS_SERVER; "" when it runs, else why it cannot.
  std::string Start(const std::string& queue = "QUELM_MATRICIAL");
  // Stops the server (the queue stays configured, the listener runs).
  void Stop();

  const std::string& Queue() const { return queue_; }
  const std::string& Folder() const { return folder_; }

  // Runs a CUPS tool (lpadmin, cupsreject, ...) against this server; how it
  // ended and its output.
  processo::TFim Tool(const std::vector<std::string>& args, std::string* output = nullptr) const;

  // The jobs the printer received, each the bytes of one connection, in
  // order; waits up to `timeout` for `count` of them.
  std::vector<std::string> Jobs(std::size_t count, std::chrono::seconds timeout = std::chrono::seconds(120));
  // How many jobs the running scheduler has taken, in any state (lpstat -W
  // all -o): the printer receives no other. -1 when it cannot tell.
  int Accepted() const;

 private:
  void Listen();

  std::string folder_, queue_, socket_, previousServer_;
  bool hadServer_ = false;
  pid_t cupsd_ = -1;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> jobs_;
  bool stopping_ = false;
};

}  // namespace test_cups
