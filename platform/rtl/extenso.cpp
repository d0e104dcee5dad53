// Amounts of money in Brazilian Portuguese words.
#include "platform/rtl/extenso.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace rtl {

namespace {

const char* const kUnits[20] = {"",      "um",      "dois",      "três",      "quatro",  "cinco",    "seis",
                                "sete",  "oito",    "nove",      "dez",       "onze",    "doze",     "treze",
                                "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char* const kTens[10] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta",
                               "noventa"};
const char* const kHundreds[10] = {"",           "cento",     "duzentos",   "trezentos",  "quatrocentos",
                                   "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};

// 1..999 in words.
std::string Group(int n) {
  if (n == 100) return "cem";
  std::string out;
  const int c = n / 100, r = n % 100;
  if (c > 0) out = kHundreds[c];
  if (r > 0) {
    if (!out.empty()) out += " e ";
    if (r < 20) {
      out += kUnits[r];
    } else {
      out += kTens[r / 10];
      if (r % 10 > 0) {
        out += " e ";
        out += kUnits[r % 10];
      }
    }
  }
  return out;
}

// The whole part: billions, millions, thousands and units; the last group
// joins with " e " when it is below one hundred or a round hundred, the others with ", ".
std::string Whole(int64_t n) {
  struct Part {
    int value;
    std::string text;
  };
  std::vector<Part> parts;
  const int b = static_cast<int>(n / 1000000000), m = static_cast<int>(n / 1000000 % 1000),
            t = static_cast<int>(n / 1000 % 1000), u = static_cast<int>(n % 1000);
  if (b > 0) parts.push_back({b, Group(b) + (b == 1 ? " bilhão" : " bilhões")});
  if (m > 0) parts.push_back({m, Group(m) + (m == 1 ? " milhão" : " milhões")});
  if (t > 0) parts.push_back({t, t == 1 ? std::string("mil") : Group(t) + " mil"});
  if (u > 0) parts.push_back({u, Group(u)});
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) {
      const bool last = i + 1 == parts.size();
      out += (last && (parts[i].value < 100 || parts[i].value % 100 == 0)) ? " e " : ", ";
    }
    out += parts[i].text;
  }
  return out;
}

}  // namespace

std::string ValorPorExtenso(double value) {
  if (!(value > 0) || value >= 1e12) return {};
  // value * 100 is exact in the 64-bit mantissa, so this rounds the true value half away from zero.
  const auto cents = static_cast<int64_t>(std::llroundl(static_cast<long double>(value) * 100.0L));
  const int64_t reais = cents / 100;
  const int c = static_cast<int>(cents % 100);
  if (reais >= 1000000000000LL || cents == 0) return {};
  std::string out;
  if (reais > 0) {
    out = Whole(reais);
    if (reais == 1)
      out += " real";
    else if (reais % 1000000 == 0)
      out += " de reais";
    else
      out += " reais";
  }
  if (c > 0) {
    if (!out.empty()) out += " e ";
    out += Group(c);
    out += c == 1 ? " centavo" : " centavos";
  }
  return out;
}

void TExtenso::SetValue(double v) {
  if (v == value_) return;
  value_ = v;
  text_ = ValorPorExtenso(v);
}

}  // namespace rtl
