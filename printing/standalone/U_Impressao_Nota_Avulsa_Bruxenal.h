// The Bruxenal standalone invoice: every selected invoice, form after form,
// as printer text in "Nota.txt", sent to the port of the host's report
// without a shell, in one unit of the kit (kit::TMarcacoes): with numbered
// forms the form numbers come from the company's form counter as invoice
// numbers do from their sequence, and an invoice is marked printed only
// once the file was sent.
#pragma once

#include <string>
#include <vector>

namespace db {
class TDataSet;
}

namespace standalone::bruxenal {

// The file the invoices are written into, in the current folder.
extern const char* const kArquivo;

// The message of a company without its form counter.
std::string SemContador(double empresa);

// One detail row of an invoice: an item ('I'), a discount ('D') or a due date ('T').
struct TDetalhe {
  char Tipo = 'I';
  std::string Descricao;
  double Quantidade = 0.0;
  double ValorUnitario = 0.0;
  double ValorTotal = 0.0;
};

// What the header and the footer print of an invoice.
struct TCabecalho {
  double Formulario = 0.0;  // the number on every form of the invoice
  std::string Natureza, Emissao, Cliente, Endereco, Bairro, Cidade, Cep, Uf, Identificacao, Inscricao;
  std::string Observacao;  // the body observation, lines joined
  double ValorTotal = 0.0;
};

// A line of the file: printer control bytes, then the text.
struct TLinha {
  std::string Controle;
  std::string Texto;
};

// The lines of one invoice's forms: at most 12 detail lines a form (a
// continued form's carry-in included), a form ended with "A TRANSPORTAR" only
// when a row follows, the running total of its items carried from form to
// form, one line per due date.
std::vector<TLinha> Formularios(const TCabecalho& cabecalho, const std::vector<TDetalhe>& detalhes);

// *left n*: the text padded with blanks and cut to exactly n characters.
std::string AlinhaEsquerda(const std::string& texto, int largura);

}  // namespace standalone::bruxenal
