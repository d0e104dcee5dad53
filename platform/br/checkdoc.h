// Check-digit components for the Brazilian taxpayer numbers: TCheckCPF (CPF,
// natural persons) and TCheckCGC (CNPJ, the former CGC, legal persons).
// Usage: SetDocumento(text); Validar().
#pragma once

#include <string>

#include "platform/rtl/classes.h"

namespace br {

// The document text is kept as given. Validar ignores dots, dashes, slashes and
// blanks; any other character, or a digit count other than the document's own
// (11 for a CPF, 14 for a CNPJ), makes it invalid. Numbers made of one repeated
// digit are judged by their check digits alone.
class TCheckCPF : public rtl::TComponent {
 public:
  explicit TCheckCPF(rtl::TComponent* AOwner = nullptr) : rtl::TComponent(AOwner) {}
  RTL_CLASSNAME(TCheckCPF)

  const std::string& Documento() const { return documento_; }
  void SetDocumento(const std::string& value) { documento_ = value; }
  // True when the two check digits of Documento agree.
  bool Validar() const;

 private:
  std::string documento_;
};

class TCheckCGC : public rtl::TComponent {
 public:
  explicit TCheckCGC(rtl::TComponent* AOwner = nullptr) : rtl::TComponent(AOwner) {}
  RTL_CLASSNAME(TCheckCGC)

  const std::string& Documento() const { return documento_; }
  void SetDocumento(const std::string& value) { documento_ = value; }
  // True when the two check digits of Documento agree.
  bool Validar() const;

 private:
  std::string documento_;
};

}  // namespace br
