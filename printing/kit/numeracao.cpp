/*
 * Reads and stores a company's last invoice number, with the table and column names taken from
 * TSequencia and the values passed as parameters. ProximoNumero only reads, while GravaSequencia
 * only ever raises the stored number.
 */
#include "printing/kit/numeracao.h"

#include "platform/db/dbtables.h"
#include "platform/rtl/compose.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/textos.h"
#include "printing/kit/transacao.h"

namespace kit {

std::string SemSequencia(double empresa) {
  return "A empresa " + rtl::FloatToStr(empresa) + " não tem sequência de notas fiscais.";
}

double ProximoNumero(db::TDatabase& db, double empresa, const TSequencia& s) {
  const rtl::TStoredReads guardado;  // a number of the company's books, no text
  // Max without a matching row still returns one row, holding NULL, and NULL + 1 stays NULL. A
  // missing company and one whose column is empty therefore both end in the SemSequencia
  // exception.
  const rtl::Variant v = Valor(db,
                               {"Select Max(" + s.Coluna + ") + 1 proxima_nota ", "  from " + s.Tabela + " ",
                                " where " + s.Chave + " = :empresa "},
                               {{"empresa", empresa}});
  if (v.IsNull() || v.IsEmpty()) throw rtl::Exception(SemSequencia(empresa));
  const double n = v.AsFloat();
  return s.SeisDigitos ? PulaSeisZeros(n) : n;
}

void GravaSequencia(db::TDatabase& db, double empresa, double nota, const TSequencia& s) {
  // A comparison with NULL is never true in SQL, so the "is null" branch is what lets a first
  // number be stored.
  Executa(db,
          {"update " + s.Tabela + " ", "   set " + s.Coluna + " = :nota ", " where " + s.Chave + " = :empresa ",
           "   and (" + s.Coluna + " is null or " + s.Coluna + " < :nota) "},
          {{"nota", nota}, {"empresa", empresa}});
}

}  // namespace kit
