// Errors of the network layer. Messages name the host (never credentials).
#pragma once

#include <string>

#include "platform/rtl/sysutils.h"

namespace net {

// Any failure to get an answer: unreachable host, refused connection, broken
// transfer.
class ENetError : public rtl::Exception {
 public:
  ENetError(std::string message, std::string host) : rtl::Exception(std::move(message)), Host(std::move(host)) {}
  std::string ClassName() const override { return "ENetError"; }
  std::string Host;  // host[:port] of the request
};

// The connect time-out or the read time-out ran out.
class ENetTimeout : public ENetError {
 public:
  using ENetError::ENetError;
  std::string ClassName() const override { return "ENetTimeout"; }
};

// The TLS handshake failed or the server's certificate was refused.
class ETlsError : public ENetError {
 public:
  ETlsError(std::string message, std::string host, std::string reason)
      : ENetError(std::move(message), std::move(host)), Reason(std::move(reason)) {}
  std::string ClassName() const override { return "ETlsError"; }
  std::string Reason;  // the TLS library's words ("certificate has expired", ...)
};

// An answer with an error status (raised by THttpResponse::RaiseForStatus and
// by the SOAP client for a status that carries no fault).
class EHttpStatusError : public ENetError {
 public:
  EHttpStatusError(std::string message, std::string host, int statusCode)
      : ENetError(std::move(message), std::move(host)), StatusCode(statusCode) {}
  std::string ClassName() const override { return "EHttpStatusError"; }
  int StatusCode;
};

// A SOAP answer that is not a readable envelope (bad XML, no Body, ...).
class ESoapError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
  std::string ClassName() const override { return "ESoapError"; }
};

// A SOAP 1.1 Fault sent by the service; Message is its faultstring.
class ESoapFault : public ESoapError {
 public:
  ESoapFault(std::string faultCode, std::string faultString, std::string faultActor, std::string detail)
      : ESoapError(faultString),
        FaultCode(std::move(faultCode)),
        FaultString(std::move(faultString)),
        FaultActor(std::move(faultActor)),
        Detail(std::move(detail)) {}
  std::string ClassName() const override { return "ESoapFault"; }
  std::string FaultCode;    // as written, e.g. "SOAP-ENV:Server"
  std::string FaultString;
  std::string FaultActor;
  std::string Detail;       // text content of the detail element
};

}  // namespace net
