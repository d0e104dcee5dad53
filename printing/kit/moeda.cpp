/*
 * Turns doubles into exact fractions, calculates on them without loss, and rounds to whole cents
 * only at the end. A double enters through Decimal, which goes by its shortest decimal text, while
 * a Currency enters through its raw integer. The operators keep the fraction in q_, and Arredonda
 * is the one place where precision is given up. Produto and Percentual run that whole path in a
 * single call.
 */
#include "printing/kit/moeda.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/rtl/sysutils.h"

namespace kit {

namespace {

mpz_class PotenciaDez(unsigned long n) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, n);
  return p;
}

// The shortest decimal that reads back as the double, as a fraction.
mpq_class Decimal(double v) {
  // Infinity and NaN have no digits to parse, so they are refused before the text is made.
  if (!std::isfinite(v)) throw rtl::EInvalidOp("Invalid floating point operation");
  if (v == 0) return 0;
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  // "-d.ddde-XX": the digits without the point, then the power of ten
  std::string digitos;
  const char* p = buf;
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p != '.') digitos += *p;
  int expoente = 0;
  // std::from_chars reads a minus sign but not a plus, so the "+" of "e+02" has to be stepped
  // over.
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), r.ptr, expoente);
  const bool negativo = digitos[0] == '-';
  // Decimal places left once the point is gone: 101.505 is written 1.01505e+02, which gives
  // "101505", and 6 - 1 - 2 = 3 places, so 101505/1000. A leading "-" is in digitos too, hence the
  // 2.
  const long casas = static_cast<long>(digitos.size()) - (negativo ? 2 : 1) - expoente;
  mpq_class q;
  if (casas >= 0) {
    q = mpq_class(mpz_class(digitos, 10), PotenciaDez(static_cast<unsigned long>(casas)));
    // GMP expects fractions in lowest terms, and comparisons go wrong without it.
    q.canonicalize();
  } else {
    q = mpz_class(digitos, 10) * PotenciaDez(static_cast<unsigned long>(-casas));
  }
  return q;
}

// Whole cents of the value, to nearest; a tie away from zero or to even.
rtl::Currency Arredonda(const mpq_class& valor, bool par) {
  // Working on the absolute value makes the floor below cut toward zero, and the sign returns at
  // the end. 16.674999 becomes 1667.4999 cents, floor 1667, remainder under 1/2, so 16.67.
  const mpq_class centavos = abs(valor) * 100;
  mpz_class inteiro;
  mpz_fdiv_q(inteiro.get_mpz_t(), centavos.get_num_mpz_t(), centavos.get_den_mpz_t());
  const int comparacao = cmp(centavos - inteiro, mpq_class(1, 2));
  if (comparacao > 0 || (comparacao == 0 && (!par || mpz_odd_p(inteiro.get_mpz_t())))) ++inteiro;
  if (sgn(valor) < 0) inteiro = -inteiro;
  // Raw Currency counts ten-thousandths, 100 to the cent. The range check comes after this step
  // because it is the scaled number that must fit.
  inteiro *= 100;
  if (!inteiro.fits_slong_p()) throw rtl::EInvalidOp("Invalid floating point operation");
  return rtl::Currency::FromRaw(inteiro.get_si());
}

}  // namespace

TValorExato::TValorExato(double valor) : q_(Decimal(valor)) {}

TValorExato::TValorExato(rtl::Currency valor) : q_(mpz_class(valor.Raw()) / mpq_class(10000)) { q_.canonicalize(); }

TValorExato TValorExato::operator*(const TValorExato& o) const {
  TValorExato r;
  r.q_ = q_ * o.q_;
  return r;
}

TValorExato TValorExato::operator/(double divisor) const {
  const mpq_class d = Decimal(divisor);
  // GMP ends the process on a zero divisor, so it is turned into an exception first.
  if (sgn(d) == 0) throw rtl::EInvalidOp("Floating point division by zero");
  TValorExato r;
  r.q_ = q_ / d;
  return r;
}

TValorExato TValorExato::operator+(const TValorExato& o) const {
  TValorExato r;
  r.q_ = q_ + o.q_;
  return r;
}

TValorExato TValorExato::operator-(const TValorExato& o) const {
  TValorExato r;
  r.q_ = q_ - o.q_;
  return r;
}

TValorExato& TValorExato::operator+=(const TValorExato& o) {
  q_ += o.q_;
  return *this;
}

rtl::Currency TValorExato::Centavos() const { return Arredonda(q_, false); }

rtl::Currency TValorExato::CentavosPar() const { return Arredonda(q_, true); }

rtl::Currency Produto(double valor, double fator) { return (TValorExato(valor) * fator).Centavos(); }

rtl::Currency Percentual(double valor, double percentual) { return (TValorExato(valor) * percentual / 100).Centavos(); }

}  // namespace kit
