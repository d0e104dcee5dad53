// Marking printed documents. A document is marked (printed mark 'I', its
// number, the order's print date, its receivable titles renumbered, its
// number stored as the company's last) only once its report went to the
// printer: a cancelled printer setup, a preview or an output that failed
// marks nothing. Each document's marking is a transaction of its own,
// committed, so the documents marked before a failure stay marked.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "printing/kit/numeracao.h"
#include "printing/kit/transacao.h"

namespace db {
class TDatabase;
}
namespace prn {
class TRDprint;
}

namespace kit {

// The documents of one report waiting for it to be delivered: a layout with
// a report per document adds one and calls Fecha for each; a layout with one
// report per call adds every document and calls Fecha once at the end.
class TMarcacoes {
 public:
  using TMarca = std::function<void(db::TDatabase&)>;
  explicit TMarcacoes(db::TDatabase& db) : db_(db) {}

  // One document's writes, run later in a transaction of their own.
  void Adiciona(TMarca marca) { pendentes_.push_back(std::move(marca)); }
  std::size_t Pendentes() const { return pendentes_.size(); }
  void Descarta() { pendentes_.clear(); }

  // Ends the report (TRDprint::Fechar). When it was printed, not previewed,
  // every document waiting is marked, each committed on its own; one whose
  // marking fails does not keep the others from theirs, and the first
  // failure is raised after the last. False when nothing was marked (a
  // preview, no open report). An output failure raises and marks nothing.
  // The list is empty afterwards, whichever way it ends. With
  // `impressaoDaPreview` (a layout that always shows its preview), a report
  // printed from the preview counts as delivered.
  bool Fecha(prn::TRDprint& report, bool impressaoDaPreview = false);

 private:
  db::TDatabase& db_;
  std::vector<TMarca> pendentes_;
};

// Whether the last report the component ended went to the printer (and not
// to the preview; with `daPreview`, from the preview too).
bool Entregue(const prn::TRDprint& report, bool daPreview = false);

// The printed mark of a document row: SITUACAO 'I' and the other columns
// given, only when the row is not 'I' yet. False when it was (or there is
// no such row): a document is marked once.
bool MarcaSituacao(db::TDatabase& db, const std::string& tabela, const std::string& chave, double valor,
                   const TParametros& colunas = {});

// The order's invoice-printing date: the server's date.
void DataImpressaoPedido(db::TDatabase& db, double sequencialPedido);

// The receivable titles of the order linked to the invoice (or to no
// invoice) renumbered to the invoice number followed by their part from the
// first "-" (NumeroTitulo); with `semAdiantamento` the advance-payment
// titles keep their numbers. The number of titles renumbered.
int RenumeraTitulos(db::TDatabase& db, double nota, double sequencialPedido, double sequencialNotaSaida,
                    bool semAdiantamento = false);

// An outgoing invoice printed with its number.
struct TNotaImpressa {
  double SequencialNotaSaida = 0.0;
  double SequencialPedido = 0.0;
  double Empresa = 0.0;
  double Nota = 0.0;
  std::optional<std::string> Serie = {};    // SERIE, when the layout sets it
  std::optional<std::string> Especie = {};  // ESPECIE, when the layout sets it
  bool SemAdiantamento = false;
};

// The outgoing invoice's marking: the printed mark with its number (and
// series and kind), then, only when that mark was new, the order's print
// date, the titles renumbered and the number stored as the company's last
// (never lower). Runs in the caller's step; TMarcacoes commits it.
bool MarcaNotaSaida(db::TDatabase& db, const TNotaImpressa& nota, const TSequencia& sequencia = {});

}  // namespace kit
