/*
 * Prints one page for each title of the form's Caspelune query, with the title value multiplied by
 * its index. The run goes over the query twice: the first pass fetches every factor and ends the
 * run if one is missing, the second computes the amount, builds a TPagina and prints the cell
 * table on the form's report. The table's functions read the row and the computed values through
 * the page they are given. Each page is recorded as not out before the report is closed and as
 * printed once it is delivered; the title's status is not changed.
 */
#include "printing/bills/U_Impressao_Duplicata_Caspelune.h"

#include <map>
#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Faturada.h"
#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/extenso.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "printing/bills/U_Duplicata_Pagina.h"
#include "printing/kit/celulas.h"
#include "printing/kit/marcacao.h"
#include "printing/kit/moeda.h"
#include "printing/kit/textos.h"

namespace {

// The cell table takes an enum of layouts; with a single layout, each cell has one position.
enum class TVariante { Caspelune, Quantidade };

// One title's page: its row (Dados) and the values computed for it.
class TPagina : public kit::TDocumento {
 public:
  // Dados points at the query itself, not at a copy of the row, so the page must be printed before
  // the query moves on.
  TPagina(prn::TRDprint& report, db::TDataSet& row, rtl::Currency valor, const std::vector<std::string>& extenso)
      : kit::TDocumento(report, kit::Variante(TVariante::Caspelune)), ValorCorrigido(valor), Extenso(extenso) {
    Dados = &row;
  }
  std::string Texto(const char* coluna) const { return Dados->FieldByName(coluna)->AsString(); }
  double Numero(const char* coluna) const { return Dados->FieldByName(coluna)->AsFloat(); }
  rtl::TDateTime Emissao() const { return Dados->FieldByName("DATA_EMISSAO")->AsDateTime(); }
  rtl::Currency ValorCorrigido;  // the title value times its index, to the cent: in figures and in words
  std::vector<std::string> Extenso;
};

// The table's functions receive the base type and get back to the page here, so the table suits
// only documents that are a TPagina.
const TPagina& P(const kit::TDocumento& d) { return d.Como<TPagina>(); }

rtl::Variant Valor(const std::string& s) { return rtl::Variant(s); }

std::string Vencimento(const TPagina& p) {
  return bills::VencimentoOuApresentacao(p.Emissao(), p.Dados->FieldByName("DATA_VENCIMENTO")->AsDateTime());
}

// Two overloads, so that a Currency amount is formatted as such without passing through double.
std::string Moeda(double valor, int largura) { return JustificaDireita(rtl::FormatFloat(",0.00", valor), largura); }
std::string Moeda(rtl::Currency valor, int largura) {
  return JustificaDireita(rtl::FormatFloat(",0.00", valor), largura);
}

using prn::Comprimir12;
using prn::Comprimir17;

// Built on the first call and kept; the functions in it hold no page and work on the one passed
// in. A position is a line, a column and, where given, a print mode.
const auto& Celulas() {
  static const kit::TCelulas<TVariante> celulas[] = {
      {kit::Calculado([](const kit::TDocumento& d) { return Valor(bills::DiaMesAno(P(d).Emissao())); }), {}, {{7, 39}}},
      {kit::Fixo("R$"), {}, {{12, 3}}},
      {kit::Calculado([](const kit::TDocumento& d) { return Valor(Moeda(P(d).Numero("VALOR_NOTA_SAIDA"), 10)); }),
       {},
       {{12, 5}}},
      {kit::Coluna("NOTA_SAIDA"), {}, {{12, 16}}},
      {kit::Fixo("R$"), {}, {{12, 28}}},
      {kit::Calculado([](const kit::TDocumento& d) { return Valor(Moeda(P(d).ValorCorrigido, 10)); }), {}, {{12, 30}}},
      {kit::Coluna("NUMERO_TITULO"), {}, {{12, 41}}},
      {kit::Calculado([](const kit::TDocumento& d) { return Valor(Vencimento(P(d))); }), {}, {{12, 53, Comprimir12}}},
      {kit::Coluna("DESCONTO"), {}, {{14, 28}}},
      {kit::Fixo("_"), {}, {{14, 43, Comprimir12}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         if (P(d).Dados->FieldByName("DATA_DESCONTO")->IsNull()) return rtl::Variant();
         return Valor(P(d).Texto("DATA_DESCONTO"));
       }),
       {},
       {{14, 50}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         // The opposite test of the cell above; the two must change together.
         if (!P(d).Dados->FieldByName("DATA_DESCONTO")->IsNull()) return rtl::Variant();
         return Valor("_");
       }),
       {},
       {{14, 50, Comprimir12}}},
      {kit::Coluna("RAZAO_SOCIAL"), {}, {{18, 27}}},
      {kit::Coluna("ENDERECO_COBRANCA"), {}, {{19, 27}}},
      {kit::Coluna("PRACA_PAGAMENTO"), {}, {{20, 27}}},
      {kit::Calculado([](const kit::TDocumento& d) { return Valor(P(d).Texto("UF_COBRANCA") + " "); }),
       {},
       {{20, 63, Comprimir17}}},
      {kit::Coluna("PRACA_PAGAMENTO"), {}, {{21, 27}}},
      {kit::Coluna("CEP_COBRANCA"), {}, {{21, 63, Comprimir17}}},
      {kit::Calculado([](const kit::TDocumento& d) {
         // A TIPO_PESSOA that does not match "J" is treated as "F", whatever it holds.
         return Valor(
             kit::DocumentoPessoa(kit::MesmoCodigo(P(d).Texto("TIPO_PESSOA"), "J") ? "J" : "F", P(d).Texto("CGC")));
       }),
       {},
       {{22, 27, Comprimir17}}},
      {kit::Coluna("INSCRICAO_ESTADUAL"), {}, {{22, 59, Comprimir17}}},
      {kit::Calculado([](const kit::TDocumento& d) { return Valor(P(d).Extenso[0]); }), {}, {{24, 28}}},
      {kit::Calculado([](const kit::TDocumento& d) { return Valor(P(d).Extenso[1]); }), {}, {{25, 28}}},
      {kit::Calculado([](const kit::TDocumento& d) { return Valor(P(d).Extenso[2]); }), {}, {{26, 28}}},
      {kit::Calculado([](const kit::TDocumento& d) { return Valor(Moeda(P(d).Numero("MORA_DIARIA"), 5)); }),
       {},
       {{30, 27}}},
      {kit::Calculado([](const kit::TDocumento& d) { return Valor(rtl::FormatDateTime("dd", P(d).Emissao())); }),
       {},
       {{32, 23}}},
      {kit::Calculado([](const kit::TDocumento& d) { return Valor(rtl::FormatDateTime("mm", P(d).Emissao())); }),
       {},
       {{32, 29}}},
      {kit::Calculado([](const kit::TDocumento& d) { return Valor(rtl::FormatDateTime("yyyy", P(d).Emissao())); }),
       {},
       {{32, 35}}},
  };
  return celulas;
}

// The index value of the title on its invoice's emission date; none when
// the title has no index row.
bool Fator(double titulo, double& fator) {
  db::TQuery q(nullptr);
  q.SetDatabaseName("Data_Base");
  for (const char* l : {"SELECT quelm_fin.valor_indice( t.codigo_indice, n.data_emissao) valor_indice,",
                        "       i.mascara, i.descricao ", "  FROM quelm_fin.titulo_receber t,",
                        "       quelm_mat.nota_saida n,", "       quelm_ven.pedido p,",
                        "       quelm_fin.relacionamento_titulo_receber r,", "       quelm_fin.indice i",
                        " WHERE t.sequencial_titulo_receber = r.sequencial_titulo_receber",
                        "   AND r.sequencial_pedido         = p.sequencial_pedido",
                        "   AND p.sequencial_pedido         = n.sequencial_pedido",
                        "   AND t.codigo_indice             = i.codigo_indice",
                        "   AND t.sequencial_titulo_receber = :p_sequencial_titulo_receber"})
    q.SQL().Add(l);
  q.ParamByName("p_sequencial_titulo_receber")->SetAsFloat(titulo);
  q.Open();
  // The joins are all inner: a title with no index, no order or no invoice for that order gives no
  // row, and fator is left as it was.
  if (q.Eof()) return false;
  fator = q.FieldByName("VALOR_INDICE")->AsFloat();
  return true;
}

}  // namespace

void impressao_duplicata_caspelune(TF_Nota_Faturada** Form) {
  TF_Nota_Faturada& f = **Form;
  db::TQuery& q = *f.Q_Impressao_Duplicata_Caspelune;
  // Reopened so that the rows are read anew from the database.
  q.Close();
  q.Open();
  // An empty query is either a load of orders without titles, which is refused with a message, or
  // simply nothing to print, which returns quietly.
  if (q.IsEmpty()) {
    db::TQuery& v = *f.Q_VerificaVedodoru;
    v.Close();
    v.ParamByName("SEQUENCIAL_ROMANEIO")->SetAsFloat(f.Q_Nota_Fiscal->FieldByName("SEQUENCIAL_ROMANEIO")->AsFloat());
    v.Open();
    // The installments of a vedodoru load have no title value, index or
    // billing address for this page: refused before anything is printed.
    if (v.FieldByName("QUANTIDADE")->AsFloat() > 0) {
      ui::ShowMessage(
          "As duplicatas desta carga não têm títulos: este modelo imprime apenas títulos com índice e dados de "
          "cobrança.");
      // Abort leaves by a silent exception, so the caller does not go on as it would after a
      // normal return.
      rtl::Abort();
    }
    return;
  }
  // Every title's factor first: a title without an index prints nothing.
  std::map<double, double> fatores;
  // No page is opened in this pass: if the third title lacks an index, the first two are not
  // printed either.
  for (q.First(); !q.Eof(); q.Next()) {
    const double titulo = q.FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat();
    double fator = 0;
    if (!Fator(titulo, fator)) {
      ui::ShowMessage("O título " + q.FieldByName("NUMERO_TITULO")->AsString() + " não tem índice de correção.");
      rtl::Abort();
    }
    // The second pass reads the key from the same column of the same open query, so it looks up
    // the identical double and finds an entry for each row.
    fatores[titulo] = fator;
  }
  prn::TRDprint& rd = *f.RDPrintDup;
  for (q.First(); !q.Eof(); q.Next()) {
    const double fator = fatores[q.FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat()];
    rd.Abrir();
    // A cancelled setup skips this title; the run goes on with the next.
    if (!rd.Setup()) continue;
    // A title of 250.00 with a factor of 1.1 is printed as 275.00, and this one result feeds both
    // the figures and the words.
    const rtl::Currency valor = kit::Produto(q.FieldByName("VALOR_DUPLICATA")->AsFloat(), fator);
    TPagina pagina(rd, q, valor, bills::ExtensoPagina(f, valor.AsDouble()));
    kit::ImprimeCelulas(pagina, Celulas());
    const double titulo = q.FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat();
    const std::string numero = q.FieldByName("NUMERO_TITULO")->AsString();
    // Written before Fechar, so that a failure there leaves the title recorded as not out.
    bills::RegistraTitulo(titulo, numero, false, false);
    rd.Fechar();
    // it marks nothing: a page out is all there is to keep
    if (kit::Entregue(rd)) bills::RegistraTitulo(titulo, numero, true, true);
  }
}
