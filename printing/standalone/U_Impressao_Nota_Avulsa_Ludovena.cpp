/*
 * Prints the Ludovena family of standalone invoices by filling a layout and handing it to the
 * shared quadro run. Imprime first reads the chosen rural property, because the main query and its
 * parameters both depend on what was found. The cell tables pair a field with one position per
 * form, given as row and column. The layout's hooks divide the work: PreparaTitulo stores the
 * receivable text in Extras for the header, Itens builds the body lines, Deixa prints just the
 * footer cells, and Fecho adds observations and totals. Positions are fixed, so tables and fills
 * must be moved together.
 */
#include "printing/standalone/U_Impressao_Nota_Avulsa_Ludovena.h"

#include <memory>
#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Avulsa.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/textos.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Ludovena_Familia.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Quadro.h"

namespace standalone::ludovena {

namespace {

using quadro::TNotaAvulsa;
using V = TVariante;
using kit::Fora;
constexpr prn::TFormatos C17 = prn::Comprimir17;
constexpr auto JD = kit::TAlinhamento::JustificaDireita;

const char* const kMoeda = "###,###,##0.00";

// Turns the generic document a cell function receives into the invoice behind it, which is how
// those functions reach its texts, page number and extras.
const TNotaAvulsa& N(const kit::TDocumento& d) { return d.Como<TNotaAvulsa>(); }

// The rural property chosen in the host form, as the address columns of the
// main query give it: bound values, never part of the statement's text.
struct TPropriedade {
  // Stays false when the query returns no row; Valores is then empty as well and no property
  // parameter is added.
  bool Achada = false;
  std::vector<std::pair<std::string, rtl::Variant>> Valores;
  // Kept apart from Achada because a property can be found with no CNPJ, and the main query is
  // told about each case separately.
  bool TemCnpj = false;
};

// Looks the property up by the id held in the host form. A null district, city or state already
// comes back from the SQL as ".", and a null state registration falls back to the producer's
// registration.
TPropriedade Propriedade(TF_Nota_Avulsa& form, db::TDatabase& banco) {
  TPropriedade p;
  const std::vector<quadro::TLinhaConsulta> r = quadro::Consulta(
      banco,
      {"select p.endereco, nvl(p.bairro,'.') bairro, NVL(p.inscricao_estadual,p.inscricao_produtor) "
       "inscricao_produtor, ",
       "nvl(p.cidade,'.') cidade, p.cep, nvl(p.uf,'.') uf, p.cnpj ", "from quelm_coop.propriedade_rural p",
       " where p.id_propriedade_rural  = :propriedade"},
      {{"propriedade", form.IdPropriedadeRural}});
  if (r.empty()) return p;
  p.Achada = true;
  // The column name doubles as the end of the parameter name: "uf" yields propriedade_uf. Renaming
  // a column here therefore renames the bound parameter too.
  for (const char* c : {"endereco", "bairro", "inscricao_produtor", "cidade", "cep", "uf", "cnpj"})
    p.Valores.emplace_back(std::string("propriedade_") + c, rtl::VarToStr(quadro::Campo(r[0], c)));
  p.TemCnpj = !rtl::VarToStr(quadro::Campo(r[0], "cnpj")).empty();
  return p;
}

// ---- Header and client block ------------------------------------------------------

rtl::Variant Numero(const kit::TDocumento& d) { return kit::SeisDigitos(N(d).NumeroNota); }
// Code and name share one cell: code 15 with name LOJA gives "15- LOJA".
rtl::Variant Cliente(const kit::TDocumento& d) {
  return N(d).Texto("CODIGO_CLIENTE") + "- " + N(d).Texto("RAZAO_SOCIAL_CLIENTE");
}
// The postal code as read on the first page, NNNNN-NNN on a continued one.
rtl::Variant Cep(const kit::TDocumento& d) {
  const std::string cep = N(d).Texto("CEP_CLIENTE");
  if (N(d).Pagina == 1) return cep;
  // Cut purely by position: 12345678 becomes 12345-678, so the stored code has to be eight digits
  // with no dash of its own.
  return rtl::Copy(cep, 1, 5) + "-" + rtl::Copy(cep, 6, 3);
}
// Reads what PreparaTitulo left under TITULO. Later pages, and invoices whose entry is Null, give
// Unassigned instead of a text.
rtl::Variant Titulo(const kit::TDocumento& d) {
  if (N(d).Pagina != 1) return rtl::Unassigned;
  const rtl::Variant t = N(d).Extra("TITULO");
  return t.IsNull() ? rtl::Unassigned : t;
}

// Each row holds the source, the optional treatment and then the positions in the order of
// TVariante. DATA_SAIDA is used twice: its first ten characters go to row 13 and what follows them
// to row 15, so the date and the time land in separate boxes.
const auto& CelulasCabecalho() {
  static const kit::TCelulas<V> celulas[] = {
      //                                                          Ludovena     LudovenaNovo
      {kit::Calculado(Numero), {}, {{3, 130}, {3, 130}}},
      {kit::Fixo("X"), {}, {{3, 104}, {3, 104}}},
      {kit::Coluna("DESCRICAO_NATUREZA_OPERACAO"), kit::Fatia(1, 25), {{8, 24}, {8, 24}}},
      {kit::Coluna("CODIGO_NATUREZA_OPERACAO"), {}, {{8, 50}, {8, 50}}},
      {kit::Calculado(Cliente), {}, {{11, 24}, {11, 24}}},
      {kit::Coluna("CGC_CLIENTE"), {}, {{11, 101}, {11, 101}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{11, 126}, {11, 126}}},
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {{13, 24}, {13, 24}}},
      {kit::Coluna("BAIRRO_CLIENTE"), {}, {{13, 81}, {13, 81}}},
      {kit::Calculado(Cep), {}, {{13, 109}, {13, 109}}},
      {kit::Coluna("DATA_SAIDA"), kit::Fatia(1, 10), {{13, 126}, {13, 126}}},
      {kit::Coluna("CIDADE_CLIENTE"), {}, {{15, 24}, {15, 24}}},
      {kit::Coluna("FONE_CLIENTE"), {}, {{15, 75}, {15, 75}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{15, 92}, {15, 92}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_CLIENTE"), {}, {{15, 102}, {15, 102}}},
      {kit::Coluna("DATA_SAIDA"), kit::Fatia(11, 30), {{15, 126}, {15, 126}}},
      {kit::Calculado(Titulo), {}, {{16, 45}, {16, 45}}},
  };
  return celulas;
}

// The earliest receivable title, as the first page shows it under the client.
void PreparaTitulo(TNotaAvulsa& n) {
  // The due date orders the titles and the sequence number breaks ties, so t[0] is the same title
  // each time the invoice is printed.
  const std::vector<quadro::TLinhaConsulta> t = quadro::Consulta(
      n.Banco,
      {" SELECT  T.SEQUENCIAL_TITULO_RECEBER,  T.NUMERO_TITULO,   T.DATA_VENCIMENTO,  T.VALOR,   "
       "R.SEQUENCIAL_NOTA_SAIDA",
       "   FROM QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R, QUELM_FIN.TITULO_RECEBER T ",
       "  WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER ",
       "    AND R.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA ",
       " ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_RECEBER  "},
      {{"SEQUENCIAL_NOTA_SAIDA", n.Valor("SEQUENCIAL_NOTA_SAIDA")}});
  if (t.empty()) {
    // The key is stored even with no title found, and its Null is what Titulo tests for.
    n.Extras.emplace_back("TITULO", rtl::Null);
    return;
  }
  const std::string numero = rtl::VarToStr(quadro::Campo(t[0], "NUMERO_TITULO"));
  // Keeps what follows the first dash: "498-2" gives "2" and "498-2-1" gives "2-1". A number with
  // no dash is kept whole.
  const std::size_t traco = numero.find('-');
  const std::string parte = traco == std::string::npos ? numero : numero.substr(traco + 1);
  const rtl::Variant vencimento = quadro::Campo(t[0], "DATA_VENCIMENTO");
  // The part is joined to this invoice's number, not to the prefix of the title: invoice 500 with
  // title "498-2" prints "500-2". A value that can't be read as a number counts as 0.
  n.Extras.emplace_back("TITULO", "Titulo : " + rtl::FloatToStr(n.NumeroNota) + "-" + parte + "  VENC : " +
                                      rtl::VarToStr(vencimento) + " Valor : " +
                                      rtl::FloatToStr(rtl::VarToFloatDef(quadro::Campo(t[0], "VALOR"), 0)));
}

// ---- Items ------------------------------------------------------------------------

// A rate as a whole number and "%", right-justified; a null rate is the
// percent sign alone.
rtl::Variant Taxa(const kit::TDocumento& d, const char* coluna, int largura) {
  // Reads the current row of d.Dados, so it has to run while the item query stands on the item
  // being printed. In width 5 a rate of 18 gives two blanks and "18%"; a null rate gives four
  // blanks and "%".
  const db::TField* f = d.Dados->FieldByName(coluna);
  const std::string t = f->IsNull() ? rtl::FormatFloat("###%", 0) : rtl::FormatFloat("0%", f->AsFloat());
  return JustificaDireita(t, largura);
}
rtl::Variant Icms5(const kit::TDocumento& d) { return Taxa(d, "ALIQUOTA_ICMS", 5); }
rtl::Variant Icms3(const kit::TDocumento& d) { return Taxa(d, "ALIQUOTA_ICMS", 3); }
rtl::Variant Ipi3(const kit::TDocumento& d) { return Taxa(d, "ALIQUOTA_IPI", 3); }

// Row 0 is relative to the item's own line. The newer form shifts its amounts left to make room
// for the IPI columns, and Fora marks a cell that a form doesn't have, so just one of the two ICMS
// cells applies to each form. In the first form that cell starts at 133 and is 5 wide, ending on
// 137, the last column of the page.
const auto& CelulasItem() {
  static const kit::TCelulas<V> celulas[] = {
      //                                                                            Ludovena   LudovenaNovo
      {kit::Coluna("CODIGO_PRODUTO"), kit::Alinhado(JD, 7), {{0, 24}, {0, 24}}},
      {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 89}, {0, 80}}},
      {kit::Coluna("CODIGO_UNIDADE_MEDIDA"), {}, {{0, 93}, {0, 88}}},
      {kit::Coluna("QUANTIDADE"), kit::Numero(",0.00", 10, JD), {{0, 95}, {0, 88}}},
      {kit::Coluna("VALOR_UNITARIO"), kit::Numero("#,##0.00####", 12, JD), {{0, 105}, {0, 96}}},
      {kit::Coluna("VALOR_TOTAL_PRODUTO"), kit::Numero(kMoeda, 11, JD), {{0, 120}, {0, 111}}},
      {kit::Calculado(Icms5), {}, {{0, 133}, Fora}},
      {kit::Calculado(Icms3), {}, {Fora, {0, 123}}},
      {kit::Calculado(Ipi3), {}, {Fora, {0, 127}}},
      {kit::Coluna("VALOR_IPI"), kit::Numero("###,##0.00", 9, JD), {Fora, {0, 129}}},
  };
  return celulas;
}

std::vector<kit::TLinhaCorpo> Itens(TNotaAvulsa& nota) {
  quadro::TItensObservacoes c;
  // Variante carries the form as set by Imprime, cast back to the enum. The IPI data is asked for
  // just where the cell table has positions for it.
  c.Ipi = static_cast<V>(nota.Variante) == V::LudovenaNovo;
  c.ColunaDescricao = 33;
  c.ColunaObservacao = 24;
  // The cell texts go in as a callback because they depend on the item row that is current when
  // quadro asks for them.
  return quadro::ItensObservacoes(nota, c, [&] { return quadro::Textos(nota, CelulasItem()); });
}

// ---- Fills, totals, carrier and stub ----------------------------------------------

std::string PostoFiscal() {
  // An unset code gives an empty text without the label, which Posto turns into Unassigned.
  const std::string codigo = rtl::VarToStr(PegaConfig("codigo_posto_fiscal"));
  return codigo.empty() ? std::string() : "CODIGO DO POSTO FISCAL: " + codigo;
}

kit::TContinuacao Continuacao() {
  kit::TContinuacao c;
  c.ATransportar = {"A TRANSPORTAR....    ", 32, "##,###,##0.00"};
  c.DeTransporte = {"DE TRANSPORTE .....  ", 32, "###,###,##0.00"};
  c.Condicao = kit::TCondicaoTransporte::TotalNaoZero;
  c.QuebraCheia = kit::TQuebraCheia::AposUltima;
  // Fourteen lines from row 19 end on 32; on a continued page they start at 18 and end on 31. Both
  // stay above the body observations, which start on row 35.
  c.PrimeiraLinha = 19, c.Linhas = 14, c.PrimeiraLinhaSeguinte = 18, c.LinhasSeguinte = 14;
  c.AfastamentoTransportar = 1;
  // The fills use rows 41, 43, 46, 48 and 50, the same rows CelulasTotais prints on. They mark the
  // boxes of a page whose totals come later, so a box moved in one place has to move in the other.
  for (int col : {24, 52, 72, 94, 115}) c.Preenchimentos.push_back({41, col, "******"});
  for (int col : {24, 52, 94, 115}) c.Preenchimentos.push_back({43, col, "******"});
  c.Preenchimentos.insert(c.Preenchimentos.end(), {{46, 24, std::string(16, '*')},
                                                   {46, 95, "***"},
                                                   {46, 114, std::string(8, '*')},
                                                   {48, 24, std::string(16, '*')},
                                                   {48, 81, std::string(7, '*')},
                                                   {48, 114, std::string(9, '*')},
                                                   {50, 30, "***"},
                                                   {50, 46, std::string(5, '*')},
                                                   {50, 64, "DIVERSAS"}});
  for (int col : {83, 102, 119}) c.Preenchimentos.push_back({50, col, std::string(7, '*')});
  return c;
}

rtl::Variant Posto(const kit::TDocumento&) {
  const std::string t = PostoFiscal();
  return t.empty() ? rtl::Unassigned : rtl::Variant(t);
}

// Printed on every page: the fiscal post and the stub's number.
const auto& CelulasRodape() {
  // Both Deixa and Fecho print this table, which is how a page that continues and the last page
  // get the same footer.
  static const kit::TCelulas<V> celulas[] = {
      {kit::Calculado(Posto), {}, {{53, 78}, {53, 78}}},
      {kit::Calculado(Numero), {}, {{64, 124}, {64, 124}}},
  };
  return celulas;
}

// Amounts are right-justified to a width, so the column given is the left edge of the box:
// BASE_ICMS, 15 wide from column 24, has its last digit on 38. The fixed "0,00" fills a box that
// has no column behind it.
const auto& CelulasTotais() {
  static const kit::TCelulas<V> celulas[] = {
      {kit::Coluna("BASE_ICMS"), kit::Numero(kMoeda, 15, JD), {{41, 24}, {41, 24}}},
      {kit::Coluna("IMPOSTO_ICMS"), kit::Numero(kMoeda, 15, JD), {{41, 41}, {41, 41}}},
      {kit::Coluna("BASE_ICMS_SUBSTITUICAO"), kit::Numero(kMoeda, 15, JD), {{41, 72}, {41, 72}}},
      {kit::Coluna("IMPOSTO_ICMS_SUBSTITUICAO"), kit::Numero(kMoeda, 15, JD), {{41, 102}, {41, 102}}},
      {kit::Coluna("TOTAL_PRODUTOS"), kit::Numero(kMoeda, 21, JD), {{41, 105}, {41, 105}}},
      {kit::Coluna("FRETE"), kit::Numero(kMoeda, 15, JD), {{43, 24}, {43, 24}}},
      {kit::Fixo("0,00"), {}, {{43, 52}, {43, 52}}},
      {kit::Coluna("VALOR_IPI"), kit::Numero(kMoeda, 12, JD), {{43, 94}, {43, 94}}},
      {kit::Coluna("VALOR_TOTAL"), kit::Numero(kMoeda, 21, JD), {{43, 105}, {43, 105}}},
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{46, 24}, {46, 24}}},
      {kit::Coluna("TIPO_FRETE"), {}, {{46, 91}, {46, 91}}},
      {kit::Coluna("PLACA_VEICULO"), {}, {{46, 95}, {46, 95}}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{46, 109}, {46, 109}}},
      {kit::Coluna("CGC_TRANSPORTADORA"), {}, {{46, 114}, {46, 114}}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{48, 24}, {48, 24}}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {{48, 81}, {48, 81}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{48, 114}, {48, 114}}},
      {kit::Coluna("QUANTIDADE_VOLUMES"), {}, {{50, 30}, {50, 30}}},
      {kit::Coluna("ESPECIE_VOLUMES"), {}, {{50, 46}, {50, 46}}},
      {kit::Fixo("DIVERSAS"), {}, {{50, 64}, {50, 64}}},
      {kit::Coluna("PESO_BRUTO"), kit::Numero("#,##0.000", 9, JD), {{50, 102}, {50, 102}}},
      {kit::Coluna("PESO_LIQUIDO"), kit::Numero("#,##0.000", 9, JD), {{50, 119}, {50, 119}}},
  };
  return celulas;
}

// Closes the last page. The row after the items isn't needed, since everything here sits on fixed
// rows.
void Fecho(TNotaAvulsa& n, int /*linhaAposItens*/) {
  const std::vector<std::string> corpo = kit::Fatias(JuntaLinhas(n.Texto("OBSERVACOES_CORPO")), 80, 4);
  // Slice i goes to row 35 + i, so a fourth slice lands on 38, still above the totals that begin
  // on 41.
  for (std::size_t i = 0; i < corpo.size(); ++i) n.Imprime(35 + static_cast<int>(i), 33, corpo[i]);
  kit::ImprimeCelulas(n, CelulasTotais());
  kit::ImprimeCelulas(n, CelulasRodape());
}

}  // namespace

// Builds the layout for one form and starts the run. The layout has to be complete before the
// final call, because that call is what uses the query, the parameters and the hooks.
void Imprime(TF_Nota_Avulsa& form, prn::TRDprint& rd, TVariante v) {
  db::TDatabase& banco = *db::DefaultSession().OpenDatabase("Data_Base");
  const TPropriedade propriedade = Propriedade(form, banco);
  quadro::TLayout layout;
  layout.Variante = kit::Variante(v);
  layout.Linhas = 68;
  layout.Colunas = 137;
  layout.Lpp = prn::TTamanhoQteLPP::Oito;
  layout.Fonte = prn::S17cpp;
  layout.Portao = false;
  quadro::TConsultaCliente consulta;
  // These two flags shape the statement, and the parameters added below have to agree with them.
  consulta.Propriedade = propriedade.Achada;
  consulta.CnpjPropriedade = propriedade.TemCnpj;
  consulta.SubstituicaoAposIpi = v == V::LudovenaNovo;
  layout.Consulta = quadro::ConsultaCliente(consulta);
  // The CNPJ is left out when empty, under the same flag that was given to the query as
  // CnpjPropriedade. With no property found the loop adds nothing.
  for (const auto& [nome, valor] : propriedade.Valores)
    if (nome != "propriedade_cnpj" || propriedade.TemCnpj) layout.Parametros.emplace_back(nome, valor);
  layout.Numeracao = quadro::TNumeracao::SequenciaSeisDigitos;
  layout.GravaNumero = true;
  layout.MarcaSemNumeracao = false;
  // Supplies the client's state as an additional column, named "uf", for the marking step.
  layout.ColunasMarca = [](const TNotaAvulsa& n) {
    return std::vector<std::pair<std::string, rtl::Variant>>{{"uf", n.Texto("UF_CLIENTE")}};
  };
  layout.Prepara = PreparaTitulo;
  layout.Cabecalho = [](TNotaAvulsa& n) { kit::ImprimeCelulas(n, CelulasCabecalho()); };
  layout.Itens = Itens;
  layout.Continuacao = Continuacao();
  layout.Deixa = [](TNotaAvulsa& n) { kit::ImprimeCelulas(n, CelulasRodape()); };
  layout.Fecho = Fecho;
  quadro::Imprime(form, rd, layout);
}

}  // namespace standalone::ludovena

// Both pointers are dereferenced at once, so neither may be null.
void impressao_nota_avulsa_ludovena(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint) {
  standalone::ludovena::Imprime(*Form, *RDprint, standalone::ludovena::TVariante::Ludovena);
}
