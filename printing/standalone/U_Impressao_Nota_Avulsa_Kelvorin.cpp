/*
 * Prints one standalone invoice form by describing it to the shared quadro print run. Tables of
 * cells pair a fixed text, a dataset column or a calculated value with a line and column on the
 * paper, and small functions handle what a table cannot express. Imprime gathers these into a
 * TLayout, as data or as callbacks, and quadro::Imprime works from that. The callbacks share the
 * TNotaAvulsa they are given, whose page number decides whether installments print and how much of
 * the nature of operation fits.
 */
#include "printing/standalone/U_Impressao_Nota_Avulsa_Kelvorin.h"

#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Avulsa.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/textos.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Quadro.h"

namespace standalone::kelvorin {

namespace {

using quadro::TNotaAvulsa;
// One form: the table has one column of positions.
enum class V { Kelvorin, Quantidade };
constexpr auto JD = kit::TAlinhamento::JustificaDireita;
// In FormatFloat masks "," asks for thousands grouping and "." marks the decimals, while the
// characters printed come from the locale. The "#" places drop leading zeros, so zero still shows
// one digit and two decimals.
const char* const kMoeda = "###,###,##0.00";

// Cell functions receive the general TDocumento, so the tables here may be printed only with a
// document that really is a TNotaAvulsa.
const TNotaAvulsa& N(const kit::TDocumento& d) { return d.Como<TNotaAvulsa>(); }
bool Seguinte(const kit::TDocumento& d) { return N(d).Pagina > 1; }

// Shared by the header and the canhoto, so the two numbers on a page agree.
rtl::Variant Numero(const kit::TDocumento& d) { return kit::SeisDigitos(N(d).NumeroNota); }
rtl::Variant Documento(const kit::TDocumento& d) { return N(d).DocumentoCliente; }
// The nature of operation: 25 characters on the first page, 30 on a continued one.
rtl::Variant Natureza(const kit::TDocumento& d) {
  return rtl::Copy(N(d).Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, Seguinte(d) ? 30 : 25);
}
// The clock at printing time, not a stored value, so a reprint shows a new hour. In this format
// "nn" is minutes.
rtl::Variant Hora(const kit::TDocumento&) { return rtl::FormatDateTime("hh:nn:ss", rtl::Now()); }

// Positions are line, then column. The table is static, so the returned reference stays valid, and
// "const auto&" keeps the array's length, which a pointer would lose. DATA_SAIDA is cut to ten
// characters, the length of dd/mm/yyyy.
const auto& CelulasCabecalho() {
  static const kit::TCelulas<V> celulas[] = {
      {kit::Fixo("X"), {}, {{2, 90}}},
      {kit::Calculado(Numero), {}, {{3, 124}}},
      {kit::Calculado(Natureza), {}, {{7, 2}}},
      {kit::Coluna("CODIGO_NATUREZA_OPERACAO"), {}, {{7, 47}}},
      {kit::Coluna("RAZAO_SOCIAL_CLIENTE"), {}, {{10, 2}}},
      {kit::Calculado(Documento), {}, {{10, 90}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{10, 125}}},
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {{12, 2}}},
      {kit::Coluna("BAIRRO_CLIENTE"), {}, {{12, 65}}},
      {kit::Coluna("CEP_CLIENTE"), {}, {{12, 104}}},
      {kit::Coluna("DATA_SAIDA"), kit::Fatia(1, 10), {{12, 125}}},
      {kit::Coluna("CIDADE_CLIENTE"), {}, {{14, 2}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{14, 84}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_CLIENTE"), {}, {{14, 90}}},
      {kit::Calculado(Hora), {}, {{14, 126}}},
  };
  return celulas;
}

// The installments, two to a line from line 17, in due-date order (the date,
// not its text).
void Parcelas(TNotaAvulsa& n) {
  // The due date is chosen inside the subquery, the original one when the configuration says 'O',
  // so the outer ORDER BY sorts on the date that is printed. Title number and sequence settle
  // equal dates. CONFIG_QUELM is joined without a condition, so a title comes back once only while
  // that table holds one row.
  const std::vector<quadro::TLinhaConsulta> r = quadro::Consulta(
      n.Banco,
      {"SELECT V.* FROM (", " SELECT COUNT(N.SEQUENCIAL_NOTA_SAIDA) OVER() TOTAL_TITULOS,", " T.NUMERO_TITULO,",
       " T.VALOR VALOR_PARCELA,",
       " decode(C.impressao_vencimento_fat, 'O', T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO) VENCIMENTO,",
       " T.SEQUENCIAL_TITULO_RECEBER",
       " FROM QUELM_MAT.NOTA_SAIDA N, ", " QUELM_FIN.TITULO_RECEBER T, ", " QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R, ",
       " QUELM.CONFIG_QUELM C", " WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA",
       " AND R.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA",
       " AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER", " ) V",
       "ORDER BY V.VENCIMENTO, V.NUMERO_TITULO, V.SEQUENCIAL_TITULO_RECEBER"},
      {{"SEQUENCIAL_NOTA_SAIDA", n.Valor("SEQUENCIAL_NOTA_SAIDA")}});
  int linha = 17;
  int lugar = 0;
  for (const quadro::TLinhaConsulta& t : r) {
    // Both assignments belong to the if. The third installment takes lugar to 3, which resets it
    // to 1 and moves linha from 17 to 18, the left half of the next line.
    if (++lugar > 2) lugar = 1, ++linha;
    const bool esquerda = lugar == 1;
    n.Imprime(linha, esquerda ? 2 : 70, rtl::VarToStr(quadro::Campo(t, "NUMERO_TITULO")));
    const rtl::Variant vencimento = quadro::Campo(t, "VENCIMENTO");
    // A null due date prints as blank and is never converted to a date.
    n.Imprime(linha, esquerda ? 24 : 89,
              vencimento.IsNull() ? std::string() : rtl::FormatDateTime("dd/mm/yyyy", vencimento.AsDateTime()));
    // A null amount counts as 0. The 21 characters span columns 44 to 64 on the left and 108 to
    // 128 on the right.
    n.Imprime(linha, esquerda ? 44 : 108,
              AlinhaDireitaNota(rtl::FormatFloat(kMoeda, rtl::VarToFloatDef(quadro::Campo(t, "VALOR_PARCELA"), 0)),
                                21));
  }
}

// A rate as a whole number and "%", right-justified; a null rate is the
// percent sign alone.
rtl::Variant Icms(const kit::TDocumento& d) {
  const db::TField* f = d.Dados->FieldByName("ALIQUOTA_ICMS");
  // "#" drops a zero but "0" keeps it, so a stored rate of zero prints "0%", distinct from a null
  // one.
  return JustificaDireita(f->IsNull() ? rtl::FormatFloat("##%", 0) : rtl::FormatFloat("0%", f->AsFloat()), 5);
}

const auto& CelulasItem() {
  // The line is 0 in these cells, unlike the fixed lines of the other tables, because an item's
  // line depends on its place in the body.
  static const kit::TCelulas<V> celulas[] = {
      {kit::Coluna("CODIGO_PRODUTO"), kit::Alinhado(JD, 8), {{0, 1}}},
      {kit::Coluna("CODIGO_CLASSIFICACAO"), {}, {{0, 62}}},
      {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 67}}},
      {kit::Coluna("CODIGO_UNIDADE_MEDIDA"), {}, {{0, 74}}},
      {kit::Coluna("QUANTIDADE"), kit::Numero(",0.00", 6, JD), {{0, 84}}},
      {kit::Coluna("VALOR_UNITARIO"), kit::Numero("#,##0.00####", 12, JD), {{0, 95}}},
      {kit::Coluna("VALOR_TOTAL_PRODUTO"), kit::Numero(kMoeda, 14, JD), {{0, 115}}},
      {kit::Calculado(Icms), {}, {{0, 132}}},
  };
  return celulas;
}

// A description slice of 50 characters from column 10 ends at column 59, clear of the
// classification code at 62. Widening it means moving the columns after it.
std::vector<kit::TLinhaCorpo> Itens(TNotaAvulsa& nota) {
  quadro::TItensObservacoes c;
  c.Ipi = true;
  c.Classificacao = true;
  c.LarguraDescricao = 50;
  c.FatiasDescricao = 4;
  c.ColunaDescricao = 10;
  c.ColunaObservacao = 7;
  return quadro::ItensObservacoes(nota, c, [&] { return quadro::Textos(nota, CelulasItem()); });
}

kit::TContinuacao Continuacao() {
  kit::TContinuacao c;
  c.ATransportar = {"A TRANSPORTAR....    ", 28, "##,###,##0.00"};
  c.DeTransporte = {"DE TRANSPORTE .....  ", 10, "###,###,##0.00"};
  c.Condicao = kit::TCondicaoTransporte::TotalPositivo;
  c.QuebraCheia = kit::TQuebraCheia::AposUltima;
  c.PrimeiraLinha = 21, c.Linhas = 14, c.PrimeiraLinhaSeguinte = 20, c.LinhasSeguinte = 14;
  c.AfastamentoTransportar = 1;
  // Two lines by five columns give ten entries, on the lines where CelulasTotais puts its amounts.
  // The entries added next sit on its carrier and volume lines, 47, 49 and 51, so a change of
  // position there must be matched here.
  for (int l : {42, 44})
    for (int col : {14, 40, 63, 93, 123}) c.Preenchimentos.push_back({l, col, "******"});
  c.Preenchimentos.insert(c.Preenchimentos.end(), {{47, 6, std::string(16, '*')},
                                                   {47, 82, "***"},
                                                   {47, 87, std::string(8, '*')},
                                                   {47, 102, "***"},
                                                   {47, 114, std::string(8, '*')},
                                                   {49, 6, std::string(16, '*')},
                                                   {49, 65, std::string(16, '*')},
                                                   {49, 102, "***"},
                                                   {49, 114, std::string(9, '*')},
                                                   {51, 6, "***"},
                                                   {51, 28, std::string(5, '*')},
                                                   {51, 103, std::string(7, '*')},
                                                   {51, 127, std::string(7, '*')}});
  return c;
}

// Kept apart from the totals so that the layout's Deixa callback can print it alone.
const auto& CelulasCanhoto() {
  static const kit::TCelulas<V> celulas[] = {
      {kit::Calculado(Numero), {}, {{63, 124}}},
  };
  return celulas;
}

const auto& CelulasTotais() {
  // The three "0,00" cells are fixed text, printed whatever the invoice holds.
  static const kit::TCelulas<V> celulas[] = {
      {kit::Coluna("BASE_ICMS"), kit::Numero(kMoeda, 15), {{42, 10}}},
      {kit::Coluna("IMPOSTO_ICMS"), kit::Numero(kMoeda, 15), {{42, 35}}},
      {kit::Fixo("0,00"), {}, {{42, 72}}},
      {kit::Fixo("0,00"), {}, {{42, 99}}},
      {kit::Coluna("TOTAL_PRODUTOS"), kit::Numero(kMoeda, 21), {{42, 114}}},
      {kit::Coluna("FRETE"), kit::Numero(kMoeda, 15), {{44, 10}}},
      {kit::Fixo("0,00"), {}, {{44, 72}}},
      {kit::Coluna("VALOR_IPI"), kit::Numero(kMoeda, 12), {{44, 91}}},
      {kit::Coluna("VALOR_TOTAL"), kit::Numero(kMoeda, 21), {{44, 114}}},
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{47, 2}}},
      {kit::Coluna("TIPO_FRETE"), {}, {{47, 81}}},
      {kit::Coluna("PLACA_VEICULO"), {}, {{47, 85}}},
      {kit::Coluna("CGC_TRANSPORTADORA"), {}, {{47, 107}}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{49, 2}}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {{49, 64}}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{49, 101}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{49, 107}}},
      {kit::Coluna("QUANTIDADE_VOLUMES"), {}, {{51, 4}}},
      {kit::Coluna("ESPECIE_VOLUMES"), {}, {{51, 21}}},
      {kit::Coluna("PESO_BRUTO"), kit::Numero("#,##0.000", 9), {{51, 103}}},
      {kit::Coluna("PESO_LIQUIDO"), kit::Numero("#,##0.000", 9), {{51, 126}}},
  };
  return celulas;
}

void Fecho(TNotaAvulsa& n, int /*linhaAposItens*/) {
  const std::vector<std::string> corpo = kit::Fatias(JuntaLinhas(n.Texto("OBSERVACOES_CORPO")), 90, 4);
  for (std::size_t i = 0; i < corpo.size(); ++i) n.Imprime(36 + static_cast<int>(i), 7, corpo[i]);
  kit::ImprimeCelulas(n, CelulasTotais());
  kit::ImprimeCelulas(n, CelulasCanhoto());
}

// Only a value that reads as zero gives false. A null or empty setting gives true, and the default
// of 1 does the same for one that cannot be read as a number.
bool FormularioLivre() {
  const rtl::Variant v = PegaConfig("controla_formulario");
  return v.IsNull() || v.IsEmpty() || rtl::VarToFloatDef(v, 1) != 0;
}

void Imprime(TF_Nota_Avulsa& form, prn::TRDprint& rd) {
  quadro::TLayout layout;
  layout.Linhas = 66;
  layout.Colunas = 140;
  layout.Lpp = prn::Seis;
  layout.Fonte = prn::S17cpp;
  layout.Portao = false;
  layout.Consulta = quadro::ConsultaCliente({});
  // The invoice prints its own number; with the forms not numbered by the
  // system it is marked of series 'U'. Nothing else of it is written.
  layout.MarcaSoSituacao = true;
  // Read once and captured by value, so the whole run uses the same answer.
  const bool livre = FormularioLivre();
  layout.ColunasMarca = [livre](const TNotaAvulsa&) {
    return livre ? std::vector<std::pair<std::string, rtl::Variant>>{{"serie", std::string("U")}}
                 : std::vector<std::pair<std::string, rtl::Variant>>{};
  };
  layout.Cabecalho = [](TNotaAvulsa& n) {
    kit::ImprimeCelulas(n, CelulasCabecalho());
    // Installments belong to the first page only, and without them the body of a later page can
    // start one line higher.
    if (n.Pagina == 1) Parcelas(n);
  };
  layout.Itens = Itens;
  layout.Continuacao = Continuacao();
  layout.Deixa = [](TNotaAvulsa& n) { kit::ImprimeCelulas(n, CelulasCanhoto()); };
  layout.Fecho = Fecho;
  quadro::Imprime(form, rd, layout);
}

}  // namespace

}  // namespace standalone::kelvorin

// Both pointers are dereferenced at once, so neither may be null.
void impressao_nota_avulsa_kelvorin(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint) {
  standalone::kelvorin::Imprime(*Form, *RDprint);
}
