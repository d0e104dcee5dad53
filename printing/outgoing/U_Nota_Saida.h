// What the outgoing-invoice layouts of the billed-invoice form share: the
// invoice being laid out, the print frame (geometry, selection, one report
// per invoice, its number, the layout, the marking once the report was
// delivered), the company hand-over of the dispatching layouts, the body
// walk with its item limit and the observation printers.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printing/kit/celulas.h"
#include "printing/kit/selecao.h"

class TF_Nota_Faturada;
namespace db {
class TDatabase;
class TQuery;
}  // namespace db

namespace saida {

// The layouts of this group; each is a column of the position tables.
enum class TVariante { Ulmacenta, Quorvel, Castrelo, Bruvena, Drusenval, Pelvo, Olvira, Quantidade };

// The message of an invoice whose item area does not fit its form.
extern const char* const kMaisItens;
// What a print stopped outside its units of work did not print.
extern const char* const kNotasDaSelecao;

// One invoice being laid out. The form is reached through the host's
// variable at every access; `Dados` is the invoice row (Q_Imprime_Nota) or,
// in the body walk, the item row.
class TNotaSaida : public kit::TDocumento {
 public:
  TNotaSaida(TF_Nota_Faturada** form, TVariante variante);

  TF_Nota_Faturada& Form() const { return **form_; }
  TVariante Layout() const { return static_cast<TVariante>(Variante); }
  db::TDatabase& Banco() const;
  db::TQuery& Nota() const;   // Q_Imprime_Nota on the invoice
  db::TQuery& Itens() const;  // Q_Item_Nota
  // A column of the invoice row.
  rtl::Variant Valor(const std::string& coluna) const;
  std::string Texto(const std::string& coluna) const;
  double Numero(const std::string& coluna) const;

  // Places a text, unless this is the counting pass.
  void Escreve(int linha, int coluna, const std::string& texto, prn::TFormatos formatos = 0) const;

  double NumeroNota = 0;  // the number this invoice prints with
  int Linha = 0;
  int ContadorItens = 0;
  bool Suframa = false;
  bool Contando = false;  // the counting pass of the item area: nothing is placed
  // The tax-schedule price of each product of the item area (Null: none),
  // read before the company's series is taken: it does not depend on the
  // number (LePautas). Not read: the layout reads them as it goes.
  std::optional<std::map<double, rtl::Variant>> Pautas;

 private:
  TF_Nota_Faturada** form_;
};

// The item area of a layout.
struct TCorpo {
  int PrimeiraLinha = 0;      // the first item line
  int Limite = 0;             // lines the area holds
  int LarguraObservacao = 0;  // ImprimeObservacao: pieces of this width ...
  int ColunaObservacao = 0;   // ... at this column (ImprimeObservacaoCorpo too)
  int LinhaExtraAbaixo = 0;   // counter below this: one blank line before the freight note (0: none)
  int ColunaFrete = 0;        // the freight note's column (0: no freight note)
};

// A layout of the frame: its variant, page geometry, item area and the
// layout of one invoice.
struct TLayoutNotaSaida {
  TVariante Variante;
  int Linhas = 0;
  int Colunas = 0;
  prn::TTamanhoQteLPP LPP = prn::Seis;
  TCorpo Corpo;
  std::function<void(TNotaSaida&)> Imprime;
};

// The print run: the geometry, the selection (CHAVE 0, by number), then per
// invoice its item area counted (over the limit: the message, nothing of it
// placed), Abrir, Setup (cancelled: the run ends, nothing of this invoice
// written), the preview's print button, the number, the layout and Fechar;
// the invoice is marked printed, its titles renumbered and its number stored
// only once its report went to the printer. A company without a number
// sequence is refused before anything prints.
void ImprimeNotasSaida(TF_Nota_Faturada** Form, const TLayoutNotaSaida& layout);
// The same for a layout of the group, with its geometry and its walk.
void ImprimeNotasSaida(TF_Nota_Faturada** Form, TVariante variante);

// Numbers come from the companies' sequences: every company of an invoice
// of Q_Imprime_Nota still to be numbered (not 'I', NumeroNotaDefinido 0)
// must have one, or nothing is printed (the message naming it, the silent
// abort). Leaves the query on its first row.
void VerificaSequencias(TF_Nota_Faturada** Form, db::TDatabase& banco);

// The companies whose numbers a report of the invoices of `q` may draw (those
// of the invoices not printed yet, 'I'). Leaves the query on its first row.
std::vector<double> EmpresasANumerar(db::TQuery& q);

// The company of the selected invoices (CHAVE 0); a selection of several
// companies is refused (message, silent abort). Null when nothing is selected.
rtl::Variant EmpresaSelecionada(TF_Nota_Faturada** Form);
// The hand-over of a dispatching layout: the selection's company runs its
// layout from the table, and the call then ends with the silent abort;
// otherwise it returns and the layout prints itself.
void DespachoPorEmpresa(TF_Nota_Faturada** Form, std::initializer_list<kit::TEntregaEmpresa> tabela);

// (Largura - length) blanks, then the text unchanged.
std::string AlinhaDireita(const std::string& Texto, int Largura);
// One observation: its lines joined, pieces of the layout's width from
// positions 1, W + 1 and 2W + 1 at the layout's column, each non-empty one
// on a line of its own counted as an item line.
void ImprimeObservacao(TNotaSaida& n, const TCorpo& corpo, const std::string& Texto);
// A body observation line by line at the layout's column: n lines advance
// Linha by n - 1 (n when it ends with a line break), each further line an
// item line.
void ImprimeObservacaoCorpo(TNotaSaida& n, const TCorpo& corpo, const std::string& Texto);

// The keys of the host's NotasSelecionadas ("12,15,18"): each item that is
// a whole number, in order; anything else (a text, a sign, a fraction, a
// piece of statement) is left out, so only numbers are ever bound.
std::vector<double> NotasSelecionadas(std::string_view lista);

// The item area: the item rows of Q_Item_Nota_Frig, a blank line, the ICMS
// observations, the freight note. The item-line count.
int ImprimeCorpo(TNotaSaida& n, const TCorpo& corpo);

// `q` with the text of `texto` on the invoice `nota` (its parameter
// sequencial_nota_saida), on its first row: opened, unless it is open on
// them already, so that the counting pass of the item area and the layout's
// walk read the same rows from one run of the query.
void AbreNaNota(db::TQuery& q, db::TQuery& texto, double nota);
// The invoice's ICMS observations (ImprimeCorpo's) in Q_Observacao: the
// short text for a load of Vedodoru or of lots, else Q_Observacao_MetodoC's.
db::TQuery& AbreObservacoes(TNotaSaida& n);

// The lookups of the additional data that do not depend on the invoice's
// number (the products' tax-schedule prices), read into the invoice before
// the series is taken, so the series is not held while they run.
void LePautas(TNotaSaida& n);
// The product's price in the schedule `tabela` (Null: none), through the
// form's Q_VerificaPauta.
rtl::Variant PrecoPauta(TNotaSaida& n, const rtl::Variant& tabela, double produto);

}  // namespace saida
