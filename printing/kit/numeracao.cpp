#include "printing/kit/numeracao.h"

#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/textos.h"
#include "printing/kit/transacao.h"

namespace kit {

namespace {

double Maximo(db::TDatabase& db, double empresa, const TSequencia& s) {
  const rtl::Variant v = Valor(db,
                               {"Select Max(" + s.Coluna + ") + 1 proxima_nota ", "  from " + s.Tabela + " ",
                                " where " + s.Chave + " = :empresa "},
                               {{"empresa", empresa}});
  if (v.IsNull() || v.IsEmpty()) throw rtl::Exception(SemSequencia(empresa));
  const double n = v.AsFloat();
  return s.SeisDigitos ? PulaSeisZeros(n) : n;
}

void Bloqueia(db::TDatabase& db, const TSequencia& s) {
  Executa(db, {"Begin ", "lock table " + s.Tabela + " in exclusive mode; ", "End; "});
}

void GravaNumero(db::TDatabase& db, const TDocumentoNumerado& documento, double nota) {
  const int64_t linhas = Executa(db,
                                 {"update " + documento.Tabela + " ", "   set " + documento.Coluna + " = :nota ",
                                  " where " + documento.Chave + " = :documento "},
                                 {{"nota", nota}, {"documento", documento.Valor}});
  if (linhas != 1)
    throw rtl::Exception("O documento " + rtl::FloatToStr(documento.Valor) + " não foi encontrado em " +
                         documento.Tabela + ".");
}

}  // namespace

std::string SemSequencia(double empresa) {
  return "A empresa " + rtl::FloatToStr(empresa) + " não tem sequência de notas fiscais.";
}

double NumeracaoNotaSaida(db::TDatabase& db, double empresa, const TDocumentoNumerado& documento,
                          const TSequencia& s) {
  double nota = 0.0;
  TransacaoPropria(db, [&] {
    Bloqueia(db, s);
    if (!documento.ColunaSituacao.empty()) {
      auto q = Abre(db,
                    {"select " + documento.ColunaSituacao + ", " + documento.Coluna + " from " + documento.Tabela + " ",
                     " where " + documento.Chave + " = :documento "},
                    {{"documento", documento.Valor}});
      if (!q->Eof() && q->Fields(0)->AsString() == "I") {
        nota = q->Fields(1)->AsFloat();
        return;
      }
    }
    nota = Maximo(db, empresa, s);
    Executa(db, {"update " + s.Tabela + " ", "   set " + s.Coluna + " = :nota ", " where " + s.Chave + " = :empresa "},
            {{"nota", nota}, {"empresa", empresa}});
    GravaNumero(db, documento, nota);
  });
  return nota;
}

double NumeracaoPropria(db::TDatabase& db, const std::vector<std::string>& maximo, const TParametros& parametros,
                        const TDocumentoNumerado& documento, const TSequencia& s) {
  double nota = 0.0;
  TransacaoPropria(db, [&] {
    Bloqueia(db, s);
    const rtl::Variant v = Valor(db, maximo, parametros);
    nota = v.IsNull() || v.IsEmpty() ? 0.0 : v.AsFloat();
    GravaNumero(db, documento, nota);
  });
  return nota;
}

double ProximoNumero(db::TDatabase& db, double empresa, const TSequencia& s) { return Maximo(db, empresa, s); }

void GravaSequencia(db::TDatabase& db, double empresa, double nota, const TSequencia& s) {
  Executa(db,
          {"update " + s.Tabela + " ", "   set " + s.Coluna + " = :nota ", " where " + s.Chave + " = :empresa ",
           "   and (" + s.Coluna + " is null or " + s.Coluna + " < :nota) "},
          {{"nota", nota}, {"empresa", empresa}});
}

}  // namespace kit
