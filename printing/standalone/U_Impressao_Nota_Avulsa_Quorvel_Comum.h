// The print run of the Quorvel family's standalone invoices: the selected
// invoices (QUELM.CLAUSULA_IN, CHAVE 0), one page each, through the host's
// RDprint; the invoice, item, title, ICMS-group observation, tax summary and
// classification queries; the item-area count and its refusal; the printed
// mark, which is written only once the report went to the printer.
//
// The layouts of the family are the variants of one page (the field tables
// in U_Impressao_Nota_Avulsa_Quorvel_Pagina.cpp); an entry point is
// ImprimeNotasAvulsasQuorvel with its variant.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print/rdprint.h"
#include "printing/kit/celulas.h"

class TF_Nota_Avulsa;
namespace db {
class TDatabase;
class TQuery;
}  // namespace db

namespace standalone::quorvel {

enum class TVariante { Quorvel, Castrelo, Bruvena, Ulmacenta, Quantidade };

// The message of an invoice whose item area does not fit its form.
extern const char* const kItensDemais;

// What a variant's statements and page need from the run.
struct TConsultas {
  std::string Etiqueta;              // program tag after each statement's first keyword, e.g. " /*PRG#7919*/"
  std::string EtiquetaBloco;         // after the marking block's BEGIN
  std::string SubstituicaoIcms = "VALOR_ICMS_SUBSTITUICAO";  // the name of the ICMS substitution value
  bool HoraESubstituicao = true;     // HORA_SAIDA and the ICMS substitution columns
  bool UnidadeDoProduto = true;      // the product's weight unit, else the item's own
  bool ResumoEClassificacao = true;  // the tax summary and classification queries
};
TConsultas ConsultasDe(TVariante variante);

// The statements of the run, as the variant sends them.
std::vector<std::string> TextoNotas(const TConsultas& c);        // Q1, no parameter
std::vector<std::string> TextoItens(const TConsultas& c);        // Q2, :SEQ_NOTA
std::vector<std::string> TextoTitulos(const TConsultas& c);      // Q3, :SEQUENCIAL_NOTA_SAIDA
std::vector<std::string> TextoObservacoes(const TConsultas& c);  // Q4, :sequencial_nota
std::vector<std::string> TextoResumo(const TConsultas& c);       // Q5, :SEQUENCIAL_NOTA_SAIDA
std::vector<std::string> TextoClassificacoes(const TConsultas& c);  // Q6, :SEQ_NOTA
// The printed mark: 'I', the titles renumbered (a suffix only after a "-"),
// the number stored as the company's last when it is above it; only when
// the invoice was not 'I' yet. :sequencial_nota_saida, :nota, :empresa.
std::vector<std::string> TextoMarca(const TConsultas& c);

// The client's CPF or CNPJ from the stored text: its digits in the CNPJ
// pattern for 'J', in the CPF pattern otherwise; a text without digits as
// stored (an empty one gives nothing).
std::string IdentificacaoCliente(std::string_view tipoPessoa, std::string_view documento);

// One line of an invoice's item area: an item (its cells and the first piece
// of its description) or a text at a column.
struct TLinhaItem {
  int Item = -1;  // the item row (0-based), or -1 for a text line
  int Coluna = 0;
  std::string Texto;
  bool Frete = false;  // the CIF freight line
};

// One invoice being laid out: the invoice query on its row, its own
// queries, and the current line of the page.
class TNotaAvulsa : public kit::TDocumento {
 public:
  TNotaAvulsa(prn::TRDprint& report, TVariante variante, db::TQuery& notas);
  ~TNotaAvulsa() override;

  // Opens the item, title, observation, tax summary and classification
  // queries of the invoice under the cursor and lays out its item area
  // (nothing is printed yet).
  void Prepara(db::TDatabase& banco, const TConsultas& consultas);

  TVariante Qual() const { return static_cast<TVariante>(Variante); }
  db::TQuery& Notas() const { return *notas_; }
  // The lines of the item area and how many count against the limit.
  const std::vector<TLinhaItem>& AreaItens() const { return area_; }
  int LinhasContadas() const { return contadas_; }
  bool LinhaEmBranco() const { return branco_; }

  std::unique_ptr<db::TQuery> Itens, Titulos, Observacoes, Resumo, Classificacoes;
  std::string Identificacao;
  std::string Produtor;  // the producing firm's legal name
  int Linha = 0;

 private:
  db::TQuery* notas_;
  std::vector<TLinhaItem> area_;
  int contadas_ = 0;
  bool branco_ = false;
};

// The item-line limit of a variant.
int LimiteItens(TVariante variante);
// Sets the variant's page on the report.
void Geometria(prn::TRDprint& report, TVariante variante);
// Lays out the invoice's item area, from its rows (TNotaAvulsa::Prepara).
void MontaAreaItens(const TNotaAvulsa& nota, std::vector<TLinhaItem>& area, int& contadas, bool& branco);
// Prints the whole page of a prepared invoice.
void ImprimePagina(TNotaAvulsa& nota);

// The run: every selected invoice of origin 'M' on a page of its own in the
// variant's layout. An invoice over the limit is refused before anything of
// it is placed: the message, the invoices before it delivered and marked, the
// report ended, then the silent abort. A cancelled setup or a preview marks
// nothing. Inside the host's transaction nothing runs (the kit's refusal).
void ImprimeNotasAvulsasQuorvel(TF_Nota_Avulsa* form, prn::TRDprint* report, TVariante variante);

}  // namespace standalone::quorvel
