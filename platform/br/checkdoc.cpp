#include "platform/br/checkdoc.h"

#include <initializer_list>
#include <string_view>

namespace br {
namespace {

constexpr int kMaxDigits = 14;

// The digits of `text` into `d`; false for another character or a count other
// than `count`.
bool Digits(std::string_view text, int count, int (&d)[kMaxDigits]) {
  int n = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (n == count) return false;
      d[n++] = c - '0';
    } else if (c != '.' && c != '-' && c != '/' && c != ' ') {
      return false;
    }
  }
  return n == count;
}

// Modulo 11 check digit of the first weights.size() digits.
int CheckDigit(const int (&d)[kMaxDigits], std::initializer_list<int> weights) {
  int sum = 0;
  int i = 0;
  for (int w : weights) sum += d[i++] * w;
  const int r = sum % 11;
  return r < 2 ? 0 : 11 - r;
}

}  // namespace

bool TCheckCPF::Validar() const {
  int d[kMaxDigits] = {};
  if (!Digits(documento_, 11, d)) return false;
  return CheckDigit(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}) == d[9] &&
         CheckDigit(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}) == d[10];
}

bool TCheckCGC::Validar() const {
  int d[kMaxDigits] = {};
  if (!Digits(documento_, 14, d)) return false;
  return CheckDigit(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == d[12] &&
         CheckDigit(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == d[13];
}

}  // namespace br
