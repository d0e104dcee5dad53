// Invoice numbering: where a company's last number is kept, which document
// row receives a number, and the reads a preview makes. Numbers are drawn
// only inside a print's unit of work (TMarcacoes, marcacao.h), under the
// lock of the company's sequence rows: the draw, the marking and the
// delivery are kept together or not at all.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "printing/kit/transacao.h"

namespace db {
class TDatabase;
}

namespace kit {

// Where a company's last number is kept (names are program text).
struct TSequencia {
  std::string Tabela = "QUELM_MAT.NOTA_SAIDA_SEQUENCIA";
  std::string Coluna = "SEQUENCIA_NOTA";
  std::string Chave = "CODIGO_EMPRESA";
  bool SeisDigitos = false;  // skip a number whose last six digits are all zero
};

// The document row that receives the drawn number. Under the lock its state
// is read again: a document printed meanwhile keeps the number it has.
struct TDocumentoNumerado {
  std::string Tabela = "QUELM_MAT.NOTA_SAIDA";
  std::string Coluna = "NOTA_SAIDA";
  std::string Chave = "SEQUENCIAL_NOTA_SAIDA";
  double Valor = 0.0;  // the document's key
  // Its printed mark ('I'); empty: the document has none.
  std::string ColunaSituacao = "SITUACAO";
  // A document whose number column holds a number other than 0 keeps it.
  bool MantemNumero = false;
  // A row the document's number is copied to when it is written (the entry
  // invoice of a return, by the registry's trigger): a number given back
  // gives back that row's too.
  struct TVinculo {
    std::string Tabela, Coluna, Chave;
    double Valor = 0.0;
  };
  std::optional<TVinculo> Vinculo = {};
};

// The number a document prints with.
struct TNumero {
  double Nota = 0.0;
  // Printed before, or by another run meanwhile: a reprint with its stored
  // number, which nothing is to renumber or mark again.
  bool Impressa = false;
};

// The message for a company that has no row in the sequence table.
std::string SemSequencia(double empresa);

// The number the next draw would give, read without the lock and without
// storing anything (a preview shows it; it is not the document's number).
// Raises SemSequencia for a company without a sequence row.
double ProximoNumero(db::TDatabase& db, double empresa, const TSequencia& sequencia = {});

// Stores a printed document's own number as the company's last one, only
// when it is above the stored one: the sequence never goes back. Runs in
// the caller's step (no commit of its own).
void GravaSequencia(db::TDatabase& db, double empresa, double nota, const TSequencia& sequencia = {});

}  // namespace kit
