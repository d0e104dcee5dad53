// The registry's tests against the stand-in services: the installation
// settings of the postal-code and freight-card services (address, token,
// namespace and trusted roots) point at stand-ins for the test and are put back afterwards.
#pragma once

#include <cstdlib>
#include <map>
#include <string>

#include "platform/net/http.h"
#include "tests/registry/registry_fixture.h"

class ServicosTest : public RegistroTest {
 protected:
  void SetUp() override {
    RegistroTest::SetUp();
    for (const char* v : kVars) {
      if (const char* old = std::getenv(v)) saved_[v] = old;
      ::unsetenv(v);
    }
    ::setenv("QUELM_CONFIG", "/nonexistent/quelm.conf", 1);  // nothing but the environment
  }
  void TearDown() override {
    for (const char* v : kVars) {
      ::unsetenv(v);
      if (auto it = saved_.find(v); it != saved_.end()) ::setenv(v, it->second.c_str(), 1);
    }
    net::SetDefaultCaBundle("");
    RegistroTest::TearDown();
  }
  static void Setting(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

 private:
  static constexpr const char* kVars[] = {"QUELM_CONFIG", "QUELM_CEP_SERVICE", "QUELM_CEP_TOKEN", "QUELM_CA_BUNDLE",
                                          "QUELM_PAMCARD_SERVICE", "QUELM_PAMCARD_NAMESPACE"};
  std::map<std::string, std::string> saved_;
};
