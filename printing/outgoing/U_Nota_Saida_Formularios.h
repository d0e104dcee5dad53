// The frame of the outgoing-invoice forms printed through the billed-invoice
// form as one report per call or one per invoice (Tirolanz, Ostravene,
// Kelvorin, Caspelune, Mervaso): the print gate, the selection (QUELM.CLAUSULA_IN
// or the host's key list, one row per invoice), the refusals that come
// before anything prints, the invoice's number (its own, counted on from the
// host's, or drawn from the company's sequence under its lock), the layout,
// and the number and the marking kept once the report was delivered.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/db/dbtables.h"
#include "printing/kit/celulas.h"
#include "printing/kit/marcacao.h"

class TF_Nota_Faturada;
namespace prn {
class TRDprint;
}

namespace saida::formularios {

// One invoice being laid out; `Dados` is the row the cells read (the
// invoice, or an item while the body is printed).
class TNotaFormulario : public kit::TDocumento {
 public:
  TNotaFormulario(TF_Nota_Faturada** form, prn::TRDprint& report, std::size_t variante);

  TF_Nota_Faturada& Form() const { return **form_; }
  db::TDatabase& Banco() const;
  db::TQuery& Nota() const;  // Q_Imprime_Nota on the invoice
  rtl::Variant Valor(const std::string& coluna) const;
  std::string Texto(const std::string& coluna) const;
  double Numero(const std::string& coluna) const;
  bool Nulo(const std::string& coluna) const;

  // The cells at the variant's positions, read from `dados` (the invoice by default).
  template <std::size_t N, std::size_t M>
  void Celulas(const kit::TCelula<N> (&celulas)[M], db::TDataSet* dados = nullptr, int linha = 0) {
    Dados = dados != nullptr ? dados : &Nota();
    kit::ImprimeCelulas(*this, celulas, linha);
    Dados = &Nota();
  }

  double NumeroNota = 0;  // the number this invoice prints with
  bool Preview = false;   // the report goes to the preview: nothing is written
  int Linha = 0;          // the layout's running line
  int Paginas = 1;        // pages the invoice took
  bool Suframa = false;   // the client's SUFRAMA exemption holds
  double Fator = 1;       // the installments' index factor

 private:
  TF_Nota_Faturada** form_;
};

// Where the invoices of a call come from.
enum class TSelecao {
  ClausulaIn,         // SQLImprimeNota with the CHAVE 0 filter, by number
  NotasSelecionadas,  // the layout's own statement on the host's key list
};

// How an invoice gets the number it prints with.
enum class TNumeracao {
  Propria,    // its own NOTA_SAIDA
  Contador,   // its own, or counted on from the host's number (NumeroNotaDefinido not 0)
  Sequencia,  // a printed invoice its own; the host's counted on; else drawn from the company's sequence
};

struct TFormulario {
  std::size_t Variante = 0;
  prn::TRDprint* TF_Nota_Faturada::*Relatorio = nullptr;
  bool RelatorioPorNota = false;               // one report per invoice, its printer setup each
  bool Dialogo = false;                        // PrintDialog1 first: cancelled, nothing happens
  bool Setup = false;                          // one report: its printer setup once, cancelled ends silently
  bool MarcaDaPreview = false;                 // a report printed from its preview counts as delivered
  std::function<void(prn::TRDprint&)> Pagina = {};  // the page properties, before the report opens

  TSelecao Selecao = TSelecao::ClausulaIn;
  // NotasSelecionadas: the statement up to its WHERE conditions; the frame
  // adds the keys (each bound) on `ChaveSelecao`, the one-row-per-invoice
  // condition and the ordering.
  std::vector<std::string> Consulta = {};
  std::string ChaveSelecao = {};
  std::vector<std::string> Restricao = {};  // conditions after the keys
  std::string Ordem = {};

  // A selection of several companies is refused: the invoices read their
  // company's parameters (Q_Parametros, reopened for each).
  bool UmaEmpresa = false;
  TNumeracao Numeracao = TNumeracao::Propria;
  bool SeisDigitos = false;  // the sequence skips numbers ending in six zeros
  // Counting on from the host's number, one more after an invoice when
  // controla_formulario is above 0.
  bool SaltoFormulario = false;
  // The marking stores the host's number (and the company's last): the unit
  // takes it as a drawn one, given back when the delivery fails.
  bool GravaNumeroDado = true;

  std::function<void(TNotaFormulario&)> Imprime = {};
  // The writes of a delivered invoice (run in the report's unit of work, kept with its delivery).
  std::function<kit::TMarcacoes::TMarca(const TNotaFormulario&)> Marca = {};
};

void ImprimeNotas(TF_Nota_Faturada** Form, const TFormulario& f);

// A computed cell on the invoice being laid out (its Dados the row the
// layout walks).
kit::TFonte Calculo(std::function<rtl::Variant(const TNotaFormulario&)> f);
// A column of the row the cells read.
rtl::Variant Campo(const TNotaFormulario& n, const std::string& coluna);

// An ICMS rate with its percent sign ("12%"); Null gives the sign alone.
std::string AliquotaPercentual(const rtl::Variant& aliquota);

// The client's CNPJ (`juridica`) or CPF cut from the text as it stands:
// characters 1-2 "." 3-5 "." 6-8 "/" 9-12 "-" 13-14, or 1-3 "." 4-6 "." 7-9
// "-" 10-11 (a shorter text gives shorter pieces around the separators).
std::string DocumentoFatiado(bool juridica, const std::string& documento);
// The carrier's CNPJ or CPF: its entity's (SEQUENCIAL_TRANSPORTADORA),
// else the CNPJ form of CGC_TRANSPORTADORA.
std::string DocumentoTransportadora(const TNotaFormulario& n, const std::string& etiqueta);
// The first row's value of a short query (Null when none).
rtl::Variant ValorConsulta(const TNotaFormulario& n, const std::vector<std::string>& linhas,
                           const kit::TParametros& parametros = {});
// The server's time, "HH:MM:SS".
std::string HoraServidor(const TNotaFormulario& n);

// The item rows of Q_Item_Nota (parameter sequencial_nota_saida), its SQL
// first replaced by Q_Item_Nota_MetodoC's under the given billing methods.
db::TQuery& AbreItens(TNotaFormulario& n, std::initializer_list<const char*> metodosPesoDoItem);
// Q_Observacao on the invoice: the short text (Q_ObservacaoVedodoru) when
// either load count of the form is above 0, else Q_Observacao_MetodoC's.
db::TQuery& AbreObservacoes(TNotaFormulario& n);
// Q_Frete on the type of the item query's last row, and Q_PesoNota.
void AbreFretePeso(TNotaFormulario& n);
// A column of the item query's last row (Null without rows).
rtl::Variant UltimoItem(TNotaFormulario& n, const std::string& coluna);

// Q_Parametros on the invoice's company.
void AbreParametros(TNotaFormulario& n);

// The keys of the host's list bound one by one: " IN (:chave_0, ...)".
std::string ParametrosChaves(const std::vector<double>& chaves);

}  // namespace saida::formularios
