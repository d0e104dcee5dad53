// Certificates made at test time with the openssl command in a temporary
// folder (removed with the object): a CA, server certificates it issues and
// self-signed ones it does not.
#pragma once

#include <string>
#include <vector>

#include "platform/net/testing/standin.h"

namespace net::testing {

class TTestPki {
 public:
  TTestPki();   // rtl::Exception when openssl fails
  ~TTestPki();  // removes the folder
  TTestPki(const TTestPki&) = delete;
  TTestPki& operator=(const TTestPki&) = delete;

  const std::string& Dir() const { return dir_; }
  // PEM file of the CA certificate: the bundle a trusting client is given.
  std::string CaFile() const { return dir_ + "/ca.pem"; }
  // A server certificate issued by the CA; `altNames` as openssl writes
  // them: "DNS:localhost", "IP:127.0.0.1".
  TTlsIdentity Issue(const std::string& commonName, const std::vector<std::string>& altNames);
  // A server certificate signed by its own key.
  TTlsIdentity SelfSigned(const std::string& commonName, const std::vector<std::string>& altNames);

  // Options of a stand-in on 127.0.0.1 whose certificate a client given
  // CaFile() accepts (Trusted), refuses as not from a known CA (Untrusted), or
  // refuses as made for another host (WrongHost).
  enum TCertKind { Trusted, Untrusted, WrongHost };
  TStandInOptions ServerOptions(TCertKind kind);

 private:
  void Run(const std::vector<std::string>& args);
  std::string WriteExtensions(const std::string& name, const std::vector<std::string>& altNames);
  std::string dir_;
  int serial_ = 1;
};

}  // namespace net::testing
