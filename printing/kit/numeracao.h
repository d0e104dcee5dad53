// Invoice numbering. The company's next number is drawn and stored in ONE
// step of its own, committed: under the exclusive lock of the sequence
// table, MAX + 1 of the company's rows (the six-digit rule where the form
// prints six digits), the sequence row set to it and the number written
// into the document. Two sessions therefore never draw the same number, a
// step that fails stores nothing (the number is drawn again by the next
// one) and the sequence never goes back: a stored number only moves it
// forward (GravaSequencia).
#pragma once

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

// The document row that receives the drawn number.
struct TDocumentoNumerado {
  std::string Tabela = "QUELM_MAT.NOTA_SAIDA";
  std::string Coluna = "NOTA_SAIDA";
  std::string Chave = "SEQUENCIAL_NOTA_SAIDA";
  double Valor = 0.0;  // the document's key
  // When set: the document's printed mark, read again under the lock; a
  // document another session printed meanwhile ('I') keeps the number it
  // has and nothing is drawn or stored.
  std::string ColunaSituacao = {};
};

// The message for a company that has no row in the sequence table.
std::string SemSequencia(double empresa);

// Draws the company's next number and stores it, in a transaction of its
// own (TransacaoPropria: refused inside the host's). Raises SemSequencia
// when the company has no sequence row, and whatever the database raises;
// then nothing is stored.
double NumeracaoNotaSaida(db::TDatabase& db, double empresa, const TDocumentoNumerado& documento,
                          const TSequencia& sequencia = {});

// Draws a number with the layout's own statement (its first column, Null
// reading 0) under the same exclusive lock of the sequence table and
// stores it into the document, in one committed step; the sequence row is
// left as it is. Two sessions never draw the same number when the stored
// number counts in the statement.
double NumeracaoPropria(db::TDatabase& db, const std::vector<std::string>& maximo, const TParametros& parametros,
                        const TDocumentoNumerado& documento, const TSequencia& sequencia = {});

// The number the next draw would give, read without the lock and without
// storing anything (a preview shows it; it is not the document's number).
double ProximoNumero(db::TDatabase& db, double empresa, const TSequencia& sequencia = {});

// Stores a printed document's own number as the company's last one, only
// when it is above the stored one: the sequence never goes back. Runs in
// the caller's step (no commit of its own).
void GravaSequencia(db::TDatabase& db, double empresa, double nota, const TSequencia& sequencia = {});

}  // namespace kit
