/*
 * Prints one page for each title selected under CHAVE 2 of the key table, together with the
 * title's observations. The run replaces the text of two of the form's queries, then fills a
 * TPagina for every row with the commercial agreement, the rural property, the special conditions
 * and the amount in words. All of these must be set before the cell table is printed, because its
 * functions read them from the page. The cells go to the report first and the setup is asked
 * afterwards; only a delivered page marks its title.
 */
#include "printing/bills/U_Impressao_Duplicata_Ludovena.h"

#include <map>
#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Faturada.h"
#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "printing/bills/U_Duplicata_Pagina.h"
#include "printing/kit/celulas.h"
#include "printing/kit/marcacao.h"
#include "printing/kit/moeda.h"
#include "printing/kit/textos.h"
#include "printing/kit/transacao.h"

namespace {

enum class TVariante { Ludovena, Quantidade };

// One title's page: its row (Dados), the property of its sale (empty values
// when none) and the texts computed for it.
class TPagina : public kit::TDocumento {
 public:
  // Takes only the row; the run fills the other members before printing, and observation pages
  // leave them empty.
  TPagina(prn::TRDprint& report, db::TDataSet& row) : kit::TDocumento(report, kit::Variante(TVariante::Ludovena)) {
    Dados = &row;
  }
  std::string Texto(const char* coluna) const { return Dados->FieldByName(coluna)->AsString(); }
  double Numero(const char* coluna) const { return Dados->FieldByName(coluna)->AsFloat(); }
  rtl::TDateTime Data(const char* coluna) const { return Dados->FieldByName(coluna)->AsDateTime(); }
  // The property's value when it has one, else the title row's column.
  std::string DaPropriedade(const char* propriedade, const char* coluna) const {
    // Decided value by value: a property with an address but a blank CEP prints its own address
    // and the CEP of the title row.
    auto i = Propriedade.find(propriedade);
    return i != Propriedade.end() && !rtl::Trim(i->second).empty() ? i->second : Texto(coluna);
  }
  // Keyed by upper-case column name.
  std::map<std::string, std::string> Propriedade;
  std::string Condicoes, Acordo;
  rtl::Currency Valor;  // the title value to the cent: in figures and in words
  std::vector<std::string> Extenso;
};

const TPagina& P(const kit::TDocumento& d) { return d.Como<TPagina>(); }
rtl::Variant V(const std::string& s) { return rtl::Variant(s); }
// Takes a plain function pointer, so the lambdas in the table cannot capture anything; what they
// need comes through the page. The pointer is captured by value, as the table outlives this call.
kit::TFonte Calc(std::string (*f)(const TPagina&)) {
  return kit::Calculado([f](const kit::TDocumento& d) { return V(f(P(d))); });
}
// A cell printed only when its text is not empty.
kit::TFonte Se(std::string (*f)(const TPagina&)) {
  return kit::Calculado([f](const kit::TDocumento& d) -> rtl::Variant {
    const std::string t = f(P(d));
    return t.empty() ? rtl::Variant() : V(t);
  });
}

using prn::Comprimir12;
using prn::Comprimir17;

// Built once, on the first call, and shared by later pages and runs, so nothing of a particular
// title may be stored in it.
const auto& Celulas() {
  static const kit::TCelulas<TVariante> celulas[] = {
      {Calc([](const TPagina& p) { return bills::DiaMesAno(p.Data("DATA_EMISSAO")); }), {}, {{7, 56}}},
      {Calc([](const TPagina& p) { return bills::MesMaiusculo(p.Data("DATA_EMISSAO")); }), {}, {{9, 7}}},
      {Calc([](const TPagina& p) { return rtl::FormatDateTime("yyyy", p.Data("DATA_EMISSAO")); }), {}, {{9, 22}}},
      {kit::Coluna("NUMERO_TITULO"), {}, {{11, 29, Comprimir17}}},
      {kit::Fixo("R$"), {}, {{11, 38}}},
      {Calc([](const TPagina& p) { return JustificaDireita(rtl::FormatFloat(",0.00", p.Valor), 10); }), {}, {{11, 41}}},
      {kit::Coluna("NUMERO_TITULO"), {}, {{11, 53, Comprimir17}}},
      {Calc([](const TPagina& p) {
         return bills::VencimentoOuApresentacao(p.Data("DATA_EMISSAO"), p.Data("DATA_VENCIMENTO"));
       }),
       {},
       {{11, 62, Comprimir12}}},
      {Se([](const TPagina& p) {
         if (p.Numero("ABATIMENTO") <= 0) return std::string();
         return "R$ " + p.Texto("ABATIMENTO") + " " + p.Acordo;
       }),
       {},
       {{13, 36, Comprimir17}}},
      {Se([](const TPagina& p) {
         // Both tests are needed: an abatement takes precedence over a discount that is also
         // there.
         return p.Numero("ABATIMENTO") <= 0 && p.Numero("DESCONTO") > 0 ? p.Texto("DESCONTO") : std::string();
       }),
       {},
       {{13, 38}}},
      {Se([](const TPagina& p) {
         // Tests the discount itself, so a date without a discount is not printed.
         return p.Numero("ABATIMENTO") <= 0 && p.Numero("DESCONTO") > 0 ? p.Texto("DATA_DESCONTO") : std::string();
       }),
       {},
       {{13, 60}}},
      {Se([](const TPagina& p) { return p.Condicoes; }), {}, {{14, 38, Comprimir17}}},
      {kit::Coluna("RAZAO_SOCIAL"), {}, {{15, 39}}},
      {Calc([](const TPagina& p) { return p.DaPropriedade("ENDERECO", "ENDERECO"); }), {}, {{16, 39}}},
      {Calc([](const TPagina& p) { return p.DaPropriedade("CIDADE", "DESCRICAO"); }), {}, {{17, 39}}},
      {Calc([](const TPagina& p) { return p.DaPropriedade("CEP", "CEP"); }), {}, {{17, 66, Comprimir17}}},
      {Calc([](const TPagina& p) { return p.DaPropriedade("UF", "UF") + " "; }), {}, {{17, 77, Comprimir17}}},
      {kit::Coluna("PRACA_PAGAMENTO"), kit::Fatia(1, 70), {{18, 39, Comprimir17}}},
      {kit::Coluna("BAIRRO_COBRANCA"), kit::Fatia(1, 50), {{19, 39, Comprimir17}}},
      {Calc([](const TPagina& p) {
         // Only a match with "J" is passed on as "J"; other values go as "F".
         return kit::DocumentoPessoa(kit::MesmoCodigo(p.Texto("TIPO_PESSOA"), "J") ? "J" : "F", p.Texto("CGC"));
       }),
       {},
       {{20, 39, Comprimir17}}},
      {Calc([](const TPagina& p) { return p.DaPropriedade("INSCRICAO_PRODUTOR", "INSCRICAO_ESTADUAL"); }),
       {},
       {{20, 66, Comprimir17}}},
      {Calc([](const TPagina& p) { return p.Extenso[0]; }), {}, {{22, 38}}},
      {Calc([](const TPagina& p) { return p.Extenso[1]; }), {}, {{23, 38}}},
      {Calc([](const TPagina& p) { return p.Extenso[2]; }), {}, {{24, 38}}},
      {Se([](const TPagina& p) {
         // The day is missing when no invoice is joined to the title, and nothing is printed then.
         return rtl::Trim(p.Texto("NOTA_DIA_SAIDA")).empty() ? "" : p.Texto("NOTA_DIA_SAIDA");
       }),
       {},
       {{31, 29}}},
      {kit::Coluna("DESCRICAO_ESPECIE_COBRANCA"), {}, {{32, 29}}},
      {Calc([](const TPagina& p) { return rtl::Copy("REPRESENTANTE.: " + p.Texto("REPRESENTANTE"), 1, 52); }),
       {},
       {{33, 29}}},
  };
  return celulas;
}

// One observation row, on the line the walk gives (13, 14, ...).
const auto& CelulasObservacao() {
  static const kit::TCelulas<TVariante> celulas[] = {
      {kit::Coluna("OBSERVACAO1"), {}, {{0, 2}}},
      {kit::Coluna("OBSERVACAO2"), {}, {{0, 5}}},
      {kit::Coluna("OBSERVACAO3"), {}, {{0, 13}}},
      {kit::Coluna("OBSERVACAO4"), kit::Numero("0.00", 10, kit::TAlinhamento::JustificaDireita), {{0, 17}}},
  };
  return celulas;
}
constexpr int kPrimeiraObservacao = 13;

// Titles with a data_baixa are left out. The outer joins, marked (+), keep a title that has no
// bank, invoice, order or representative; the columns from there then come back NULL. The title
// keys must be in quelm.clausula_in before the run.
const char* const kTitulos[] = {
    "select titulo.sequencial_titulo_receber, titulo.numero_titulo, titulo.data_emissao,",
    "       decode(c.impressao_vencimento_fat, 'O', titulo.data_vencimento_original, titulo.data_vencimento) "
    "data_vencimento,",
    "       titulo.valor, titulo.desconto, titulo.data_desconto, ec.descricao descricao_especie_cobranca,",
    "       cli.razao_social, cli.endereco || ' ' || cli.numero endereco, cli.cep, cli.cgc, cli.tipo_pessoa,",
    "       cli.inscricao_estadual,",
    "       cli.endereco_cobranca || ' ' || cli.numero_cobranca",
    "         || decode(cli.cep_cobranca, null, null, ' - CEP.' || cli.cep_cobranca)",
    "         || decode(cli.cidade_cobranca, null, null, ' - ' || cli.cidade_cobranca)",
    "         || decode(cli.uf_cobranca, null, null, '-' || cli.uf_cobranca) praca_pagamento,",
    "       nvl(cli.bairro_cobranca, nvl(cli.bairro, ' - ')) bairro_cobranca,",
    "       cli.cidade descricao, cli.uf,",
    "       decode(rep.codigo_representante, null, null,",
    "              rep.codigo_representante || ' - ' || rep.razao_social) representante,",
    "       ban.nome banco, nvl(titulo.abatimento, 0) abatimento, to_char(nf.data_saida, 'DD') nota_dia_saida",
    "  from quelm_fin.titulo_receber titulo, quelm_fin.cliente cli, quelm_fin.representante rep,",
    "       quelm_fin.banco ban, quelm_fin.especie_cobranca ec, quelm.config_quelm c,",
    "       quelm_mat.nota_saida nf, quelm_fin.relacionamento_titulo_receber rel, quelm_ven.pedido ped",
    " where cli.codigo_cliente = titulo.codigo_cliente",
    "   and ec.id_especie_cobranca = titulo.id_especie_cobranca",
    "   and ban.codigo_banco (+) = ec.codigo_banco",
    "   and rel.sequencial_titulo_receber (+) = titulo.sequencial_titulo_receber",
    "   and nf.sequencial_nota_saida (+) = rel.sequencial_nota_saida",
    "   and ped.sequencial_pedido (+) = rel.sequencial_pedido",
    "   and rep.codigo_representante (+) = ped.codigo_representante",
    "   and titulo.data_baixa is null",
    "   and titulo.sequencial_titulo_receber in ( select numero from quelm.clausula_in where chave = 2 )",
    " order by titulo.sequencial_titulo_receber, rel.sequencial_nota_saida, rel.sequencial_pedido",
};

// Ordered by key, so the observations take the same lines from one print to the next.
const char* const kObservacoes[] = {
    "select t.id_titulo_receber_observacao, t.sequencial_titulo_receber, t.observacao1,",
    "t.observacao2, t.observacao3, t.observacao4",
    " From Quelm_fin.titulo_receber_observacao t",
    " Where t.sequencial_titulo_receber =:sequencial_titulo_receber",
    " order by t.id_titulo_receber_observacao",
};

// The property of the title's point-of-sale sale: its columns, or none.
std::map<std::string, std::string> Propriedade(db::TQuery& q, double titulo) {
  // Closed before the parameter changes, so that each title gets its own result from the one
  // shared query.
  q.Close();
  q.ParamByName("p_sequencial_titulo_receber")->SetAsFloat(titulo);
  q.Open();
  std::map<std::string, std::string> out;
  // With an empty map, every DaPropriedade falls back to the title row.
  if (q.Eof()) return out;
  // The names stored here must match those DaPropriedade is called with in the cell table.
  for (const char* c : {"INSCRICAO_PRODUTOR", "ENDERECO", "CIDADE", "CEP", "UF"}) out[c] = q.FieldByName(c)->AsString();
  return out;
}

// "REF. ACORDO COMERCIAL" when the title carries a contractual-discount
// instruction and its order has an item with a contractual discount.
std::string Acordo(db::TDatabase& banco, double titulo) {
  // The query yields 1 or no row. Both conditions concern the same title: the parameter fixes the
  // instruction, and the EXISTS follows that title to the items of its orders.
  const rtl::Variant v =
      kit::Valor(banco,
                 {" SELECT 1 ", "   FROM quelm_fin.instrucao_titulo i ", "       ,quelm_fin.instrucao_cobranca ic ",
                  "  WHERE i.codigo_instrucao_cobranca = ic.codigo_instrucao_cobranca ",
                  "    AND ic.campo_modificacao = 'A' ", "    AND EXISTS (SELECT 1 ",
                  "                  FROM quelm_fin.relacionamento_titulo_receber r, quelm_ven.pedido p, ",
                  "                       quelm_ven.item_pedido ip ",
                  "                 WHERE r.sequencial_titulo_receber = i.sequencial_titulo_receber ",
                  "                   AND p.sequencial_pedido = r.sequencial_pedido ",
                  "                   AND ip.sequencial_pedido = p.sequencial_pedido ",
                  "                   AND ip.desconto_contratual > 0) ",
                  "    AND i.sequencial_titulo_receber = :sequencial_titulo_receber "},
                 {{"sequencial_titulo_receber", titulo}});
  // NULL and an empty Variant both count as no agreement.
  return v.IsNull() || v.IsEmpty() ? std::string() : "REF. ACORDO COMERCIAL";
}

// Asked on the form's first Ludovena run only; cancelling gives the default.
void CondicoesEspeciais(TF_Nota_Faturada& f) {
  // The flag is kept on the form, so later runs reuse the first answer, an empty one included.
  if (f.CondicoesEspeciaisInformadas) return;
  const std::string resposta = ui::InputBox("Condições Especiais", "", "5,00%");
  // The answer replaces %S as typed, percent sign included: the default gives "APOS VCTO COBRAR
  // COMIS.DE PERMANEN.DE 5,00% AO MES". A blank answer leaves the conditions off the page.
  f.CondicoesEspeciais = rtl::Trim(resposta).empty()
                             ? std::string()
                             : rtl::StringReplace("APOS VCTO COBRAR COMIS.DE PERMANEN.DE %S AO MES", "%S", resposta, rtl::rfReplaceAll);
  // Set last, so that an exception from the dialog leaves the question to be asked again.
  f.CondicoesEspeciaisInformadas = true;
}

}  // namespace

void impressao_duplicata_ludovena(TF_Nota_Faturada** Form) {
  TF_Nota_Faturada& f = **Form;
  CondicoesEspeciais(f);
  db::TDatabase& banco = *db::DefaultSession().OpenDatabase("Data_Base");
  db::TQuery& q = *f.Q_Impressao_Duplicata;
  // The form's query loses its text here. SQLDuplicata is not touched, and the text layouts set
  // their own text again before they open this query.
  q.Close();
  q.SQL().Clear();
  for (const char* l : kTitulos) q.SQL().Add(l);
  q.Open();
  // Only the text is set here; the query is opened for each title inside the loop.
  db::TQuery& obs = *f.Q_Titulo_Observacao;
  obs.Close();
  obs.SQL().Clear();
  for (const char* l : kObservacoes) obs.SQL().Add(l);
  // Lives for the whole run; Propriedade reopens it with each title's key.
  db::TQuery propriedade(nullptr);
  propriedade.SetDatabaseName("Data_Base");
  for (const char* l : {"select pr.inscricao_produtor, pr.endereco, pr.cidade, pr.cep, pr.uf,",
                        "       r.sequencial_titulo_receber",
                        "  from quelm_fin.relacionamento_titulo_receber r, quelm_fin.venda_pdv v,",
                        "       quelm_coop.propriedade_rural pr",
                        " where r.sequencial_titulo_receber = :p_sequencial_titulo_receber",
                        "   and v.id_venda_pdv = r.id_venda_pdv",
                        "   and pr.id_propriedade_rural = v.id_propriedade_rural"})
    propriedade.SQL().Add(l);
  prn::TRDprint& rd = *f.RDPrintDup;
  for (q.First(); !q.Eof(); q.Next()) {
    const double titulo = q.FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat();
    // Reads q's current row directly, so it belongs inside the loop and must be printed before
    // Next.
    TPagina pagina(rd, q);
    pagina.Acordo = Acordo(banco, titulo);
    pagina.Propriedade = Propriedade(propriedade, titulo);
    pagina.Condicoes = f.CondicoesEspeciais;
    // Rounded before use, so that the figures and the words come from the same cents.
    pagina.Valor = kit::TValorExato(q.FieldByName("VALOR")->AsFloat()).Centavos();
    pagina.Extenso = bills::ExtensoPagina(f, pagina.Valor.AsDouble());
    rd.Abrir();
    kit::ImprimeCelulas(pagina, Celulas());
    // The blank after the conditions; past the form's last column it is nothing to print.
    const int branco = 40 + rtl::Length(f.CondicoesEspeciais);
    if (branco <= rd.TamanhoQteColunas) pagina.Imprime(14, branco, " ");
    obs.Close();
    obs.ParamByName("sequencial_titulo_receber")->SetAsFloat(titulo);
    obs.Open();
    int linha = kPrimeiraObservacao;
    for (obs.First(); !obs.Eof(); obs.Next(), ++linha) {
      // A page over the observation query but on the same report, so its cells land on the title's
      // page. Its amount and words are empty, so it suits only the observation table.
      TPagina observacao(rd, obs);
      kit::ImprimeCelulas(observacao, CelulasObservacao(), linha);
    }
    // A cancelled setup drops this title's page: nothing printed or marked,
    // and the run goes on with the next title.
    if (!rd.Setup()) continue;
    const std::string numero = q.FieldByName("NUMERO_TITULO")->AsString();
    // Comes before Fechar: if that fails, the title stays recorded as not out.
    bills::RegistraTitulo(titulo, numero, false, false);
    rd.Fechar();
    // Only a page that went to the printer marks its title (a preview does not).
    if (kit::Entregue(rd)) {
      // Marked first, so that the record below says stored only after the update went through.
      bills::MarcaTitulo(titulo);
      bills::RegistraTitulo(titulo, numero, true, true);
    }
  }
}
