// The frame every return layout prints in: the company of the selected
// returns and the hand-over, the print gate, the page geometry, the rural
// property, the return, item and referenced-invoice statements, the body
// observation, the marking of a printed return and the run over the
// selected returns (one page or more per return, one report per call).
// Carry-over, numbering under the lock and marking after delivery are the
// kit's; a layout gives its tables, its flags and what it prints per return.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/variant.h"
#include "printing/kit/celulas.h"
#include "printing/kit/continuacao.h"
#include "printing/kit/marcacao.h"
#include "printing/kit/transacao.h"

class TF_Devolucao_Nota_Saida;
namespace db {
class TDatabase;
class TDataSet;
class TQuery;
}  // namespace db

namespace devolucao {

// The program tag of the Pendax statements.
inline constexpr const char* kEtiquetaPendax = "/*PRG#6214*/";

// What the user confirms before anything is printed: the form's print
// dialog (before the report is opened), the printer setup (after it), both,
// or nothing.
enum class TPortao { Dialogo, Setup, Nenhum, DialogoESetup };

// When a printed return is marked: its own status is neither 'I' nor 'C'
// (SituacaoDevolucao); its entry invoice's is neither 'I' nor 'C'
// (SituacaoEntrada); its entry invoice's is not 'I' (EntradaImpressa).
// DevolucaoEEntrada: the return is not 'I' and its entry invoice is neither
// 'I' nor 'C'. EntradaNaoCancelada: the entry invoice is not 'C'.
// DevolucaoNaoImpressa: the return is not 'I'.
enum class TGuarda {
  SituacaoDevolucao,
  SituacaoEntrada,
  EntradaImpressa,
  DevolucaoEEntrada,
  EntradaNaoCancelada,
  DevolucaoNaoImpressa
};

struct TGeometria {
  int Linhas = 66;
  int Colunas = 80;
  prn::TTamanhoQteLPP LPP = prn::Seis;
  prn::TFonteTamanhoPadrao Fonte = prn::S10cpp;
  std::optional<bool> Spooler;  // UsaGerenciadorImpr, when the layout sets it
  std::optional<bool> Preview;  // OpcoesPreview.Preview, when the layout sets it
};
void AplicaGeometria(prn::TRDprint& report, const TGeometria& g);

// ---- Statements ------------------------------------------------------------------

// Where a layout's return query puts DEVOLUCAO_CLIENTE.TIPO_NOTA.
enum class TTipoNota { Nenhum, AposRegiaoVenda, AposCodigoCliente };

struct TOpcoesDevolucao {
  std::string Etiqueta;             // after the first SELECT
  bool ObservacoesEntrada = false;  // NOTA_ENTRADA.OBSERVACOES OBSERVACOES instead of the return's OBSERVACAO
  bool HoraEntrada = false;         // the server's time HORA_ENTRADA after DATA_EMISSAO
  TTipoNota TipoNota = TTipoNota::Nenhum;
  bool Substituicao = false;        // BASE_ICMS_SUBSTITUICAO and IMPOSTO_ICMS_SUBSTITUICAO after VALOR_TOTAL_IPI
  bool VolumesZero = false;         // QUANTIDADE_VOLUMES the constant 0
  bool ClienteProprio = false;      // RAZAO_SOCIAL_CLIENTE and CGC_CLIENTE as the client row has them
  bool OrdemEntrada = false;        // ordered by the entry invoice's number, else by the return's key
  bool TipoPessoaTransportadora = false;  // TIPO_PESSOA_TRANSP, the carrier entity's kind, after RAMO_ATIVIDADE
};

struct TOpcoesItens {
  std::string Etiqueta;
  bool ObservacaoCorpo = false;  // the three 130-character slices of the invoices' OBSERVACOES_CORPO
  bool Ipi = false;              // VALOR_IPI and ALIQUOTA_IPI after ALIQUOTA_ICMS; an item's ICMS
                                 // observation is dropped under the RICMS decree rule
};

// The rural property chosen on the form, each column '0' when empty.
struct TPropriedade {
  std::string Endereco, Bairro, Cidade, Cep, Uf, InscricaoProdutor;
};

// The company of each selected return's outgoing invoices.
std::vector<std::string> SqlEmpresaSelecao(const std::string& etiqueta = {});
std::vector<std::string> SqlPropriedade(const std::string& etiqueta = {});
// The selected returns (QUELM.CLAUSULA_IN, CHAVE 0). With a property its
// six values are bound (:PROPRIEDADE_ENDERECO ...) in place of the client's
// address columns, never written into the text.
std::vector<std::string> SqlDevolucoes(const TOpcoesDevolucao& opcoes, bool propriedade);
kit::TParametros ParametrosPropriedade(const TPropriedade& p);
// One return's items (:ID_DEVOLUCAO_CLIENTE): products, then discounts,
// then the observation slices, ordered "ORDER BY 11, 1" and then by the
// union's own order (two trailing columns, ORDEM_LINHA and ORDEM_ITEM, after
// the 21 fields, or 23 with the IPI fields: for a product, the keys of the
// outgoing item row and of the ICMS rule it was met with).
std::vector<std::string> SqlItens(const TOpcoesItens& opcoes);
// The product rows of one return (:ID_DEVOLUCAO_CLIENTE) alone, every item
// column (DCI.*) with the product's and its ICMS rule's, ordered by item and
// description (then by the outgoing item row and ICMS rule each was met
// with): the items of the layouts that list no discounts.
struct TOpcoesProdutos {
  bool PorQuantidade = false;  // VALOR_TOTAL_PRODUTO = QUANTIDADE x VALOR_UNITARIO for every unit
  bool IpiSaida = false;       // the returned invoice item's ALIQUOTA_IPI and VALOR_IPI
  bool Classificacao = false;  // PRODUTO.ALIQUOTA_IPI and the fiscal classification's CODIGO_CLASSIFICACAO
  std::string Ordem = "DCI.ID_DEVOLUCAO_CLIENTE_ITEM, PRODUTO.DESCRICAO_FATURAMENTO";
};
std::vector<std::string> SqlProdutos(const TOpcoesProdutos& opcoes = {});
// The entry invoice's ICMS credit rows (:SEQUENCIAL_NOTA_ENTRADA).
std::vector<std::string> SqlCreditosIcms();
// The outgoing invoices a return refers to (:ID_DEVOLUCAO_CLIENTE).
std::vector<std::string> SqlNotasReferenciadas(const std::string& etiqueta = {});

// A query on "Data_Base" with the lines and values, opened on its first row.
std::unique_ptr<db::TQuery> Abre(const std::vector<std::string>& linhas, const kit::TParametros& parametros = {});

std::optional<TPropriedade> LePropriedade(db::TDatabase& db, double idPropriedade, const std::string& etiqueta = {});

// The company of the selected returns (Null for none); a selection of
// several companies is refused (message box, silent abort) before anything
// is opened.
rtl::Variant EmpresaDaSelecao(db::TDatabase& db, const std::string& etiqueta = {});
// The same, but a company that cannot be read is told ("Nota Fiscal não
// encontrada para impressão.") and reads Null; the refusal of a mixed
// selection still ends the call.
rtl::Variant EmpresaDaSelecaoOuAviso(db::TDatabase& db, const std::string& etiqueta = {});

// ---- Texts -----------------------------------------------------------------------

// Blanks in front up to the width; nothing cut.
std::string AlinhaDireita(std::string_view texto, int largura);
// The lines a body observation prints as: printer-safe, line feeds dropped,
// one line per carriage return; a text without one is one line.
std::vector<std::string> LinhasObservacaoCorpo(std::string_view texto);
// Prints the observation from `linha` on at `coluna` and leaves `linha` on
// its last line.
void ImprimeObservacaoCorpo(prn::TRDprint& report, std::string_view texto, int& linha, int coluna);
// The return's observation joined into one line and trimmed, in pieces of
// `largura` characters.
std::vector<std::string> PecasObservacao(std::string_view texto, int largura);
// Whether any of the pieces prints something other than blanks.
bool Visivel(const std::vector<std::string>& pecas);
// "NOTA FISCAL Nro. " number " EMITIDA EM: " date.
std::string LinhaNotaReferenciada(const db::TDataSet& notas);

inline constexpr const char* kMaisItens = "A nota possui mais itens que o permitido!";
inline constexpr const char* kReferente = "ENTRADA DEVOLUCAO REFERENTE A:";

// ---- Numbering -------------------------------------------------------------------

class TDevolucaoImpressa;
// The return as the numbering writes it: DEVOLUCAO_CLIENTE.NUMERO_NOTA_ENTRADA
// of its ID, read again under the lock.
kit::TDocumentoNumerado DocumentoDevolucao(double idDevolucao);
// The return's entry invoice, which takes the return's number with it.
kit::TDocumentoNumerado::TVinculo EntradaDaDevolucao(const db::TDataSet& devolucao);
// The next number of the company's sequence for a return, drawn only when
// the return has none stored, under the company's lock in the report's unit
// of work (stored with its marking when the report is delivered); a stored
// one is given back as it is. A preview shows the numbers the draws would
// give (counted on within the report) and stores nothing.
double NumeraDevolucao(TDevolucaoImpressa& d, bool seisDigitos = false);

// ---- Marking ---------------------------------------------------------------------

bool GuardaPermite(TGuarda guarda, const db::TDataSet& devolucao);
// The return printed with its number, and the number stored as the
// company's last when it is above the stored one. Runs in the caller's step.
void MarcaDevolucaoImpressa(db::TDatabase& db, double idDevolucao, double nota, double empresa);
// The printed status alone: no number stored, the sequence untouched.
void MarcaSituacaoDevolucao(db::TDatabase& db, double idDevolucao);

// ---- Settings --------------------------------------------------------------------

// What some forms print that the database does not hold: set by the
// installation, made-up values until then.
struct TAjustesDevolucao {
  std::map<int, std::string> PostoFiscal;  // Ludovena: the fiscal post's code per issuing company
  std::string RegistroCaspelune;           // Caspelune: the plant's registration text
  std::vector<std::string> EnderecoCaspelune;  // Caspelune: the address returns are sent back to
};
TAjustesDevolucao& Ajustes();

// ---- The run ---------------------------------------------------------------------

// One return being printed: the report, the return row (Dados), its items,
// its number.
class TDevolucaoImpressa : public kit::TDocumento {
 public:
  TDevolucaoImpressa(prn::TRDprint& report, std::size_t variante, TF_Devolucao_Nota_Saida& form, db::TDatabase& db)
      : kit::TDocumento(report, variante), Form(form), Banco(db) {}

  TF_Devolucao_Nota_Saida& Form;
  db::TDatabase& Banco;
  db::TDataSet* Devolucao = nullptr;  // the return row
  std::unique_ptr<db::TQuery> Itens;  // its items, when the layout reads them
  double Numero = 0.0;                // the number printed on the document
  kit::TMarcacoes* Marcacoes = nullptr;  // the report's unit of work
  bool Entrega = false;                  // the report goes to the printer: numbers are drawn
  std::map<double, double> Previstos;    // a preview's next number per company, counted on

  // Prints cells reading `dados` (the return row when null).
  template <std::size_t N, std::size_t M>
  void Celulas(const kit::TCelula<N> (&celulas)[M], db::TDataSet* dados = nullptr, int linha = 0) {
    Dados = dados ? dados : Devolucao;
    kit::ImprimeCelulas(*this, celulas, linha);
    Dados = Devolucao;
  }
  // Prints the referenced invoices: the heading on `primeira`, one invoice
  // per line below it up to `ultima`, all at `coluna`; nothing when there
  // is none. The last line printed; 0 when none.
  int NotasReferenciadas(int primeira, int ultima, int coluna, const std::string& etiqueta = {});
};

// The cells every return layout shares: the return being printed, its
// number, the customer's document, a column printed only when positive, and
// the money, weight and name formats.
const TDevolucaoImpressa& Doc(const kit::TDocumento& d);
kit::TFonte NumeroDocumento();
kit::TFonte CnpjCpf();
kit::TFonte SoPositivo(const char* coluna);
// A value computed from the row the cell reads (Unassigned leaves it out).
kit::TFonte CampoCalculado(std::function<rtl::Variant(const db::TDataSet&)> calculo);
// Inline, so that they are made before the cell tables of the files that
// include this.
inline const kit::TFormato kDinheiro = kit::Numero("###,###,##0.00");
inline const kit::TFormato kDinheiro10 = kit::Numero("###,###,##0.00", 10);
inline const kit::TFormato k40 = kit::Fatia(1, 40);
inline const kit::TFormato kPeso = kit::Numero("#,##0.000", 9, kit::TAlinhamento::JustificaDireita);
// How a layout prints one item row (a product or a discount row of
// d.Itens) on a body line.
using TImprimeItem = std::function<void(TDevolucaoImpressa& d, db::TDataSet& item, int linha)>;
// The body lines of the return's items, in the query's order: one per
// product or discount row, one per line of an observation row (at
// `colunaObservacao`). A row's VALOR_TOTAL_PRODUTO goes on its first line.
std::vector<kit::TLinhaCorpo> LinhasItens(TDevolucaoImpressa& d, const TImprimeItem& produto,
                                          const TImprimeItem& desconto, int colunaObservacao);

struct TLayoutDevolucao {
  TGeometria Geometria;
  TPortao Portao = TPortao::Nenhum;
  TGuarda Guarda = TGuarda::SituacaoDevolucao;
  TOpcoesDevolucao Devolucoes;
  // Or the layout's own return statement (the selected returns); the form's
  // rural property is then not read.
  std::vector<std::string> DevolucoesProprias;
  std::optional<TOpcoesItens> Itens;  // the item query, opened per return
  std::vector<std::string> ItensProprios;  // or the layout's own (:ID_DEVOLUCAO_CLIENTE)
  std::string EtiquetaPropriedade;
  // Counted lines of one return and their limit (0: none). Every selected
  // return is counted before anything is printed; one over the limit gets
  // kMaisItens, the report is dropped and nothing is marked.
  int Limite = 0;
  std::function<int(TDevolucaoImpressa&)> LinhasContadas;
  // The document number; NOTA_ENTRADA when not given.
  std::function<double(TDevolucaoImpressa&)> Numero;
  // Prints one return, from its first page on.
  std::function<void(TDevolucaoImpressa&)> Imprime;
  // A layout that always shows its preview: a report printed from it counts as delivered.
  bool ImpressaoDaPreview = false;
  // The marking of a delivered return (the return's id, its number, its
  // company); MarcaDevolucaoImpressa when not given.
  std::function<void(db::TDatabase&, double id, double nota, double empresa)> Marca;
};

// Runs the layout over the selected returns: gate, geometry, one report,
// one page or more per return, the numbers and the marks of the returns its
// guard allows kept once the report was delivered (a preview numbers and
// marks nothing). On any error the report is dropped and nothing is
// numbered or marked.
void ImprimeDevolucoes(TF_Devolucao_Nota_Saida& form, prn::TRDprint& report, const TLayoutDevolucao& layout,
                       std::size_t variante);

// The "Data_Base" database the layouts run on.
db::TDatabase& Banco();

}  // namespace devolucao
