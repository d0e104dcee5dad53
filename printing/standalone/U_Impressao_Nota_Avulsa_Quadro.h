// The print run shared by the standalone-invoice layouts of the Pendax and
// Hestowin families: the selected invoices (QUELM.CLAUSULA_IN, CHAVE 0,
// origin 'M') read by the main query, the print gate, the page set-up, per
// invoice the number, header and client block, the item lines carried over
// the pages by the kit's continuation, the closing blocks and the stub, and
// the marking of what reached the printer. A layout gives its values and its
// tables; nothing else of the run is its own.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/print/rdprint.h"
#include "printing/kit/celulas.h"
#include "printing/kit/continuacao.h"

class TF_Nota_Avulsa;
namespace db {
class TDatabase;
class TQuery;
}  // namespace db

namespace standalone::quadro {

// The differences of a layout's main query from the shared one.
struct TConsulta {
  std::string Marca;                 // the program tag after SELECT ("/*PRG#6201*/"), or none
  bool NomeSemCodigo = false;        // NOME_CLIENTE is ENTIDADE.NOME alone
  bool RegimeRicms = false;          // CLIENTE.REGIME_RICMS_DECRETO_49113 after PONTO_REFERENCIA
  bool EnderecoPropriedade = false;  // ENDERECO/BAIRRO_CLIENTE: the property's name and district first
  bool VendaOrgaoPublico = false;  // CATEGORIA_PEDIDO.VENDA_ORGAO_PUBLICO after DESCRICAO_CATEGORIA
  bool Pagamento = false;  // DESCRICAO_PAGAMENTO and DESCRICAO_ESPECIE_COBRANCA, their tables joined outer
  bool TipoPessoaTransportadora = false;  // TIPO_PESSOA_TRANSP, the carrier's entity joined outer
  bool ColunasMervaso = false;       // ALIQUOTA_FRETE, ID_PROPRIEDADE_RURAL, INSCRICAO_CLIENTE, the
                                     // ICMS substitution columns, the entity joined outer
  // The rural property of QUELM_AGR: its INSCRICAO_ESTADUAL, its ENDERECO
  // alone (NomePropriedade: its NOME, "-" and ENDERECO), the entity joined outer.
  bool PropriedadeAgricola = false;
  bool NomePropriedade = false;
  bool ValorIss = false;  // VALOR_ISS (the items' ISS) after IMPOSTO_ICMS
};
// The shared main query, its rows in the order of the invoices' keys.
std::vector<std::string> ConsultaPrincipal(const TConsulta& c);

// The main query of the forms that read the client's own address (no
// entity, no configuration, no rural property of the invoice, no origin
// filter), in invoice-number order. With a rural property chosen in the host
// form its address columns are the bound :propriedade_endereco, _bairro,
// _inscricao_produtor, _cidade, _cep and _uf (and _cnpj), never literals.
struct TConsultaCliente {
  bool Propriedade = false;
  bool CnpjPropriedade = false;
  bool SubstituicaoAposIpi = false;  // the ICMS substitution columns after VALOR_TOTAL_IPI
};
std::vector<std::string> ConsultaCliente(const TConsultaCliente& c);

// The item query's columns beyond the shared ones.
struct TConsultaItens {
  std::string Marca;
  bool Produto = true;         // the product and classification joins (CODIGO_CLASSIFICACAO, CLASSIFICACAO_FISCAL)
  bool IpiValorETipo = true;   // IPI_VALOR and TIPO
  bool AliquotaIpi = false;    // ALIQUOTA_IPI and VALOR_IPI after CLASSIFICACAO_FISCAL
  bool CodigoTexto = false;    // CODIGO_PRODUTO as TO_CHAR(CODIGO_PRODUTO, '9999999')
  bool IpiValorNoFim = false;  // IPI_VALOR as the last column
};
std::vector<std::string> ConsultaItens(const TConsultaItens& c);

// How a layout numbers its invoices.
enum class TNumeracao {
  Propria,              // the invoice's own NOTA_SAIDA
  Sequencia,            // with controla_formulario 0, the company's next number
  SequenciaSeisDigitos  // the same, skipping a number whose last six digits are zero
};

struct TLayout;

// One invoice being printed: the main query's row, the run state the
// layout's cells read, the database and the host form.
class TNotaAvulsa : public kit::TDocumento {
 public:
  TNotaAvulsa(prn::TRDprint& report, std::size_t variante, TF_Nota_Avulsa& form, db::TDatabase& banco,
              db::TQuery& nota);

  std::string Texto(const std::string& coluna) const;  // a column of the invoice row, as the field gives it
  double Valor(const std::string& coluna) const;       // the same as a number (Null: 0)
  bool Nulo(const std::string& coluna) const;

  TF_Nota_Avulsa& Form;
  db::TDatabase& Banco;
  db::TQuery& Nota;

  double NumeroNota = 0.0;
  bool Numerada = false;  // its number drawn in this run: its titles take it when it is marked
  std::string DocumentoCliente;
  int Pagina = 1;  // the invoice's page being laid out
  std::vector<kit::TCorpoImpresso> Corpos;  // where each body area ended (the form with two areas)
  // What a layout reads once per invoice for its cells (parameters, the
  // state registration, the variant of the item columns...).
  std::vector<std::pair<std::string, rtl::Variant>> Extras;
  rtl::Variant Extra(const std::string& nome) const;
};

// A text placed on the line the walk gives.
struct TTextoLinha {
  int Coluna = 0;
  std::string Texto;
  prn::TFormatos Formatos = 0;
};

// The description of an item: printer-safe, its lines joined.
std::string Descricao(const std::string& texto);

// An item row as body lines: its first line holds the cells and the first
// slice of the description, each further slice a line of its own; the value
// goes with the first line.
struct TItem {
  std::vector<TTextoLinha> Celulas;
  std::vector<std::string> Fatias;
  int ColunaDescricao = 0;
  prn::TFormatos FormatosDescricao = 0;
  double Valor = 0.0;
};
void AcrescentaLinhas(const kit::TDocumento& doc, const TItem& item, std::vector<kit::TLinhaCorpo>& linhas);

// The texts of a table's cells for the document's variant and its current
// row, in table order (the walk places them later).
template <std::size_t N>
std::vector<TTextoLinha> Textos(const kit::TDocumento& doc, std::span<const kit::TCelula<N>> celulas) {
  kit::VerificaVariante(doc, N);
  std::vector<TTextoLinha> out;
  for (const kit::TCelula<N>& c : celulas) {
    const kit::TPosicao& p = c.Pos[doc.Variante];
    if (p.Coluna == 0) continue;
    if (std::optional<std::string> t = kit::TextoCelula(doc, c.Fonte, c.Formato))
      out.push_back({kit::ColunaCelula(c.Formato, p, *t), *t, p.Formatos});
  }
  return out;
}
template <std::size_t N, std::size_t M>
std::vector<TTextoLinha> Textos(const kit::TDocumento& doc, const kit::TCelula<N> (&celulas)[M]) {
  return Textos<N>(doc, std::span<const kit::TCelula<N>>(celulas, M));
}

// The items of the invoice and the ICMS-group observations of its products
// read as one query (:sequencial_nota): the item rows in their order
// (OBSERVACAO null; ID_ITEM_SAIDA_PRODUTO, CODIGO_SITUACAO_TRIBUTARIA,
// CODIGO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, NOME_PRODUTO,
// ALIQUOTA_ICMS, VALOR_TOTAL_PRODUTO, CODIGO_PRODUTO), then the observations.
// As body lines: an item's cells and the slices of its name; an observation
// after a blank row that takes no line, in one line of 55 characters or two
// (55 and up to 100 more), in 17 cpi.
struct TItensObservacoes {
  bool Ipi = false;            // ALIQUOTA_IPI and VALOR_IPI
  bool Classificacao = false;  // CODIGO_CLASSIFICACAO of the product
  int LarguraDescricao = 40;
  int FatiasDescricao = 5;
  int ColunaDescricao = 0;
  int ColunaObservacao = 0;
};
std::vector<std::string> ConsultaItensObservacoes(const TItensObservacoes& c);
std::vector<kit::TLinhaCorpo> ItensObservacoes(TNotaAvulsa& nota, const TItensObservacoes& c,
                                               const std::function<std::vector<TTextoLinha>()>& celulas);

// A one-row query of the layout's own (bound by name), closed and freed
// before it returns: every row, each as its columns by name.
using TLinhaConsulta = std::vector<std::pair<std::string, rtl::Variant>>;
std::vector<TLinhaConsulta> Consulta(db::TDatabase& banco, const std::vector<std::string>& linhas,
                                     const std::vector<std::pair<std::string, rtl::Variant>>& parametros = {});
rtl::Variant Campo(const TLinhaConsulta& linha, const std::string& nome);

// A query of the invoice owned by the host form (the item queries the cells
// read through Dados), bound by name and opened.
std::unique_ptr<db::TQuery> AbreConsulta(TNotaAvulsa& nota, const std::vector<std::string>& linhas,
                                         const std::vector<std::pair<std::string, rtl::Variant>>& parametros);

// The FROM and WHERE lines of the invoice's ICMS-group observations
// (ITEM_GRUPO_ICMS of its category, its client's state region and its
// items' tax situations), for :sequencial_nota; `destino` is the left side
// of the destination test.
std::vector<std::string> FonteObservacoesIcms(const std::string& destino = "ITEM_GRUPO_ICMS.DESTINO");

// Pieces of text printed one per row from a first row: each only when not
// empty; the row after the last one printed.
int ImprimeFatias(const kit::TDocumento& doc, const std::vector<std::string>& fatias, int linha, int coluna,
                  prn::TFormatos formatos = 0);

// The values a layout gives the run.
struct TLayout {
  std::size_t Variante = 0;
  // Page set-up: the properties set (none: as the host left them).
  std::optional<int> Linhas, Colunas;
  std::optional<prn::TTamanhoQteLPP> Lpp;
  std::optional<prn::TFonteTamanhoPadrao> Fonte;
  bool LigaPreview = false;  // the layout shows its report in the preview
  bool Setup = false;        // the printer set-up after Abrir
  bool PortaoAntes = false;  // the print dialog before the main query
  bool Portao = true;        // the print dialog at all
  std::vector<std::string> Consulta;
  std::vector<std::pair<std::string, rtl::Variant>> Parametros;  // the main query's binds
  TNumeracao Numeracao = TNumeracao::Propria;
  bool NumeraSempre = false;  // numbers every invoice not yet printed, whatever controla_formulario says
  bool GravaNumero = false;  // the marking also stores the number in NOTA_SAIDA
  bool MarcaSemNumeracao = true;  // a numbering layout marks with the numbering off (controla_formulario)
  bool MarcaSoSituacao = false;   // the marking leaves the titles and the sequence alone
  // Columns the marking writes besides SITUACAO (and the number).
  std::function<std::vector<std::pair<std::string, rtl::Variant>>(const TNotaAvulsa&)> ColunasMarca;

  // Once per invoice before its header: what the cells read besides the row.
  std::function<void(TNotaAvulsa&)> Prepara;
  // Header and client block, on the first page and on every continued one.
  std::function<void(TNotaAvulsa&)> Cabecalho;
  // The item rows as body lines.
  std::function<std::vector<kit::TLinhaCorpo>(TNotaAvulsa&)> Itens;
  kit::TContinuacao Continuacao;
  // Instead of Itens and Continuacao: the form's two body areas, turned together.
  std::function<std::vector<kit::TAreaCorpo>(TNotaAvulsa&)> Areas;
  // Instead of both: a body walk of the layout's own, which turns its pages
  // itself and gives back where the body ended.
  std::function<kit::TCorpoImpresso(TNotaAvulsa&)> Corpo;
  bool GravaSequencia = true;  // the marking moves the company's sequence up to the number
  // What goes with the fills on a page that is left (the stub's number).
  std::function<void(TNotaAvulsa&)> Deixa;
  // Every block after the items, given the line after the last item line.
  std::function<void(TNotaAvulsa&, int linha)> Fecho;
};

// The whole run. Refuses before anything is printed or written: a session
// inside a transaction (the kit's refusal), an invoice to be numbered whose
// company has no sequence row. A cancelled print dialog returns; a cancelled
// printer set-up ends with the silent abort. An error on the way drops the
// open report (nothing printed, nothing marked) and goes on to the host.
void Imprime(TF_Nota_Avulsa& form, prn::TRDprint& rd, const TLayout& layout);

// The marking of a standalone invoice once printed: 'I' (and its number),
// its receivable titles renumbered to the number, the company's sequence
// moved up to it (never down). False when it was marked already.
// With `soSituacao` only the mark and the columns given are written (the
// titles and the sequence are left as they are).
bool MarcaNotaAvulsa(db::TDatabase& banco, double sequencialNotaSaida, double empresa, double nota, bool gravaNumero,
                     const std::vector<std::pair<std::string, rtl::Variant>>& colunas = {}, bool soSituacao = false,
                     bool gravaSequencia = true);

}  // namespace standalone::quadro
