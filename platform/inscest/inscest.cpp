// Check-digit rules of the state registrations of the 27 Brazilian states, as
// the SINTEGRA roteiros give them. Weights are listed from the leftmost digit.
#include "platform/inscest/inscest.h"

#include <cstdint>
#include <initializer_list>

namespace {

constexpr int kMaxDigits = 14;

// The registration reduced to its digits.
struct Registration {
  int d[kMaxDigits] = {};
  int n = 0;
  bool rural = false;  // a leading P (SP rural producer)

  int At(int i) const { return d[i]; }
  bool Starts(int a, int b) const { return d[0] == a && d[1] == b; }
  // The first `count` digits as a number.
  int64_t Number(int count) const {
    int64_t v = 0;
    for (int i = 0; i < count; ++i) v = v * 10 + d[i];
    return v;
  }
};

bool IsSeparator(char c) {
  return c == '.' || c == '-' || c == '/' || c == '\\' || c == ',' || c == ' ' || c == '\t';
}

// Keeps the digits; separators are skipped, a P is allowed before the first
// digit, anything else (or more than 14 digits) refuses the text.
bool Parse(const char* s, Registration& r) {
  for (; *s; ++s) {
    const char c = *s;
    if (c >= '0' && c <= '9') {
      if (r.n == kMaxDigits) return false;
      r.d[r.n++] = c - '0';
    } else if ((c == 'P' || c == 'p') && r.n == 0 && !r.rural) {
      r.rural = true;
    } else if (!IsSeparator(c)) {
      return false;
    }
  }
  return r.n > 0;
}

// Sum of digits[from + i] * weights[i].
int Sum(const int* digits, int from, std::initializer_list<int> weights) {
  int s = 0;
  int i = from;
  for (int w : weights) s += digits[i++] * w;
  return s;
}

// Sum of the first `count` digits with weights count+1 down to 2.
int SumDesc(const int* digits, int count) {
  int s = 0;
  for (int i = 0; i < count; ++i) s += digits[i] * (count + 1 - i);
  return s;
}

// The usual modulo 11 digit: 11 - remainder, 0 when that is 10 or 11.
int Mod11(int sum) {
  const int r = sum % 11;
  return r < 2 ? 0 : 11 - r;
}

// 11 - remainder, minus 10 when above 9 (RO, the old PE).
int Mod11Minus10(int sum) {
  const int d = 11 - sum % 11;
  return d > 9 ? d - 10 : d;
}

bool Ac(const Registration& r) {  // also DF: 13 digits, two digits
  const int* d = r.d;
  const int d1 = Mod11(Sum(d, 0, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  const int d2 = Mod11(Sum(d, 0, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  return d[11] == d1 && d2 == d[12];
}

bool AC(const Registration& r) { return r.n == 13 && r.Starts(0, 1) && Ac(r); }
bool DF(const Registration& r) { return r.n == 13 && r.Starts(0, 7) && Ac(r); }

// Nine digits, modulo 11 over weights 9..2 (CE, ES, MA, MS, PA, PB, PI, SC, SE).
bool Nine(const Registration& r) { return r.n == 9 && Mod11(SumDesc(r.d, 8)) == r.At(8); }

bool AL(const Registration& r) {
  if (r.n != 9 || !r.Starts(2, 4)) return false;
  int dv = SumDesc(r.d, 8) * 10 % 11;
  if (dv == 10) dv = 0;
  return dv == r.At(8);
}

bool AP(const Registration& r) {
  if (r.n != 9 || !r.Starts(0, 3)) return false;
  const int64_t body = r.Number(8);
  int p = 0, dd = 0;
  if (body <= 3017000) {
    p = 5;
  } else if (body <= 3019022) {
    p = 9;
    dd = 1;
  }
  int dv = 11 - (p + SumDesc(r.d, 8)) % 11;
  if (dv == 10) dv = 0;
  if (dv == 11) dv = dd;
  return dv == r.At(8);
}

bool AM(const Registration& r) {
  if (r.n != 9) return false;
  const int s = SumDesc(r.d, 8);
  const int dv = s < 11 ? 11 - s : Mod11(s);  // 10 or 11 match no digit
  return dv == r.At(8);
}

// 8 digits (6 + 2) or 9 digits (7 + 2); the second check digit comes first.
// Modulo 10 when the first digit (second digit for 9) is 0-5 or 8, else 11.
bool BA(const Registration& r) {
  if (r.n != 8 && r.n != 9) return false;
  const int k = r.n - 2;
  const int lead = r.At(r.n == 8 ? 0 : 1);
  const int mod = (lead <= 5 || lead == 8) ? 10 : 11;
  auto digit = [mod](int sum) {
    const int rem = sum % mod;
    if (mod == 10) return rem == 0 ? 0 : 10 - rem;
    return rem < 2 ? 0 : 11 - rem;
  };
  int x[kMaxDigits] = {};
  for (int i = 0; i < k; ++i) x[i] = r.At(i);
  const int d2 = digit(SumDesc(x, k));
  x[k] = d2;
  const int d1 = digit(SumDesc(x, k + 1));
  return d1 == r.At(k) && d2 == r.At(k + 1);
}

bool GO(const Registration& r) {
  if (r.n != 9) return false;
  const int ab = r.At(0) * 10 + r.At(1);
  if (ab != 10 && ab != 11 && ab != 15 && (ab < 20 || ab > 29)) return false;
  const int64_t body = r.Number(8);
  if (body == 11094402) return r.At(8) == 0 || r.At(8) == 1;
  const int rem = SumDesc(r.d, 8) % 11;
  int dv;
  if (rem == 0)
    dv = 0;
  else if (rem == 1)
    dv = (body >= 10103105 && body <= 10119997) ? 1 : 0;
  else
    dv = 11 - rem;
  return dv == r.At(8);
}

bool MA(const Registration& r) { return r.Starts(1, 2) && Nine(r); }
bool MS(const Registration& r) { return (r.Starts(2, 8) || r.Starts(5, 0)) && Nine(r); }
bool PA(const Registration& r) { return r.Starts(1, 5) && Nine(r); }

// 11 digits; shorter forms (the leading zeros left out) are padded.
bool MT(const Registration& r) {
  if (r.n < 9 || r.n > 11) return false;
  int x[11] = {};
  const int pad = 11 - r.n;
  for (int i = 0; i < r.n; ++i) x[pad + i] = r.At(i);
  return Mod11(Sum(x, 0, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == x[10];
}

// 13 digits: municipality (3), number (6), order (2), two check digits. The
// first is modulo 10 over the 11 digits with a zero after the municipality,
// weights 1, 2 alternating, adding the digits of each product.
bool MG(const Registration& r) {
  if (r.n != 13) return false;
  int x[12] = {};
  for (int i = 0; i < 3; ++i) x[i] = r.At(i);
  x[3] = 0;
  for (int i = 3; i < 11; ++i) x[i + 1] = r.At(i);
  int s = 0;
  for (int i = 0; i < 12; ++i) {
    const int p = x[i] * (i % 2 == 0 ? 1 : 2);
    s += p / 10 + p % 10;
  }
  const int d1 = (10 - s % 10) % 10;
  if (d1 != r.At(11)) return false;
  const int d2 = Mod11(Sum(r.d, 0, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
  return d2 == r.At(12);
}

bool PR(const Registration& r) {
  if (r.n != 10) return false;
  const int d1 = Mod11(Sum(r.d, 0, {3, 2, 7, 6, 5, 4, 3, 2}));
  const int d2 = Mod11(Sum(r.d, 0, {4, 3, 2, 7, 6, 5, 4, 3, 2}));
  return d1 == r.At(8) && d2 == r.At(9);
}

// e-Fisco: 7 digits and two check digits; the old format: 14 digits, one.
bool PE(const Registration& r) {
  if (r.n == 9) return Mod11(SumDesc(r.d, 7)) == r.At(7) && Mod11(SumDesc(r.d, 8)) == r.At(8);
  if (r.n == 14)
    return Mod11Minus10(Sum(r.d, 0, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2})) == r.At(13);
  return false;
}

bool RJ(const Registration& r) {
  return r.n == 8 && Mod11(Sum(r.d, 0, {2, 7, 6, 5, 4, 3, 2})) == r.At(7);
}

// 9 or 10 digits, "20" in front; digit = sum * 10 mod 11, 10 giving 0.
bool RN(const Registration& r) {
  if ((r.n != 9 && r.n != 10) || !r.Starts(2, 0)) return false;
  int dv = SumDesc(r.d, r.n - 1) * 10 % 11;
  if (dv == 10) dv = 0;
  return dv == r.At(r.n - 1);
}

bool RS(const Registration& r) {
  return r.n == 10 && Mod11(Sum(r.d, 0, {2, 9, 8, 7, 6, 5, 4, 3, 2})) == r.At(9);
}

// Old: municipality (3) + 5 digits + check digit over those 5; new: 14 digits.
bool RO(const Registration& r) {
  if (r.n == 9) return Mod11Minus10(Sum(r.d, 3, {6, 5, 4, 3, 2})) == r.At(8);
  if (r.n == 14)
    return Mod11Minus10(Sum(r.d, 0, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == r.At(13);
  return false;
}

bool RR(const Registration& r) {
  if (r.n != 9 || !r.Starts(2, 4)) return false;
  return Sum(r.d, 0, {1, 2, 3, 4, 5, 6, 7, 8}) % 9 == r.At(8);
}

// Industry and commerce: 12 digits, check digits at the 9th and 12th places.
// Rural producer: P + 8 digits + check digit + 3 digits. Each digit is the
// last figure of the remainder modulo 11.
bool SP(const Registration& r) {
  if (r.n != 12) return false;
  const int d1 = Sum(r.d, 0, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10;
  if (d1 != r.At(8)) return false;
  if (r.rural) return true;
  return Sum(r.d, 0, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10 == r.At(11);
}

// 11 digits: the 3rd and 4th (01, 02, 03 or 99) stay out of the sum; or 9 digits.
bool TO(const Registration& r) {
  if (r.n == 9) return Nine(r);
  if (r.n != 11) return false;
  const int kind = r.At(2) * 10 + r.At(3);
  if (kind != 1 && kind != 2 && kind != 3 && kind != 99) return false;
  const int x[8] = {r.At(0), r.At(1), r.At(4), r.At(5), r.At(6), r.At(7), r.At(8), r.At(9)};
  return Mod11(SumDesc(x, 8)) == r.At(10);
}

struct State {
  char uf[3];
  bool (*check)(const Registration&);
};

constexpr State kStates[] = {
    {"AC", AC}, {"AL", AL}, {"AP", AP}, {"AM", AM},   {"BA", BA},   {"CE", Nine}, {"DF", DF},
    {"ES", Nine}, {"GO", GO}, {"MA", MA}, {"MT", MT}, {"MS", MS},   {"MG", MG},   {"PA", PA},
    {"PB", Nine}, {"PR", PR}, {"PE", PE}, {"PI", Nine}, {"RJ", RJ}, {"RN", RN},   {"RS", RS},
    {"RO", RO},   {"RR", RR}, {"SC", Nine}, {"SP", SP}, {"SE", Nine}, {"TO", TO},
};

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

const State* FindState(const char* uf) {
  if (!uf) return nullptr;
  while (*uf == ' ') ++uf;
  if (!uf[0] || !uf[1]) return nullptr;
  for (const char* rest = uf + 2; *rest; ++rest)
    if (*rest != ' ') return nullptr;
  const char a = Upper(uf[0]), b = Upper(uf[1]);
  for (const State& s : kStates)
    if (s.uf[0] == a && s.uf[1] == b) return &s;
  return nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int ConsisteInscricaoEstadual(
    const char* inscricao, const char* uf) {
  const State* state = FindState(uf);
  if (!state) return IE_UF_DESCONHECIDA;
  if (!inscricao) return IE_INVALIDA;
  Registration r;
  if (!Parse(inscricao, r)) return IE_INVALIDA;
  if (r.rural && state->check != SP) return IE_INVALIDA;
  return state->check(r) ? IE_VALIDA : IE_INVALIDA;
}
