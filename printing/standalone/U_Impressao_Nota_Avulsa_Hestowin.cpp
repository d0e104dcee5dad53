/*
 * Prints standalone invoices on a family of continuous forms by handing position tables and
 * callbacks to the common standalone run. For each invoice the header, item, totals and stub
 * tables are read in the column of the current variant. Data that is not in the invoice row
 * travels in the note's Extras, which must be filled before the cells that read them are printed:
 * the Mervaso preparation does it once per invoice, the other forms do it with each header. The
 * item step turns a query into body lines, the continuation settings say where those lines go on
 * each page, and the closing step adds observations, totals and stub.
 */
#include "printing/standalone/U_Impressao_Nota_Avulsa_Hestowin.h"

#include <memory>
#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Avulsa.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/moeda.h"
#include "printing/kit/textos.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Hestowin_Familia.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Quadro.h"

namespace standalone::hestowin {

namespace {

using quadro::TNotaAvulsa;
using V = TVariante;
using kit::Fora;
constexpr prn::TFormatos N10 = prn::Normal10;
constexpr prn::TFormatos C12 = prn::Comprimir12;
constexpr prn::TFormatos C17 = prn::Comprimir17;
constexpr prn::TFormatos Exp = prn::Expandido;
constexpr auto AD = kit::TAlinhamento::AlinhaDireita;
constexpr auto JD = kit::TAlinhamento::JustificaDireita;

const char* const kMoeda = "###,###,##0.00";
// Passed to the query builders as their mark, while the queries written out below carry the same
// text inline. It is an SQL comment, so it does not change what a query returns.
const char* const kMarcaMervaso = "/*PRG# 4453*/";

const TNotaAvulsa& N(const kit::TDocumento& d) { return d.Como<TNotaAvulsa>(); }
// Relies on the order of the enum: the two Mervaso variants come last. A variant added after them
// would be treated as Mervaso in the items, the closing step and the type mark.
bool Mervaso(const kit::TDocumento& d) { return d.Variante >= kit::Variante(V::Mervaso); }

// The Hestowin form prints a number of more than six characters as its last
// six in the default pitch, a shorter one with six digits at 10 cpi.
rtl::Variant NumeroCurto(const kit::TDocumento& d) {
  // This cell and the next share one position, and opposite tests give exactly one of them a
  // value. 123456 has six characters and prints here; 1234567 has seven, so this returns
  // Unassigned and the other cell prints 234567.
  const double n = N(d).NumeroNota;
  return rtl::Length(rtl::FloatToStr(n)) > 6 ? rtl::Unassigned : rtl::Variant(kit::NumeroComZeros(n));
}
rtl::Variant NumeroLongo(const kit::TDocumento& d) {
  const double n = N(d).NumeroNota;
  return rtl::Length(rtl::FloatToStr(n)) > 6 ? rtl::Variant(kit::SeisDigitos(n)) : rtl::Unassigned;
}
rtl::Variant NumeroZeros(const kit::TDocumento& d) { return kit::NumeroComZeros(N(d).NumeroNota); }

// Mervaso prints the type mark only when its company's parameters say so.
rtl::Variant MarcaTipo(const kit::TDocumento& d) {
  if (!Mervaso(d)) return std::string("XX");
  // PreparaMervaso must have stored the parameter by now. A company without a parameter row has
  // Null there, which counts as 0 and gives no mark; 1 and 3 print it.
  const double tipo = rtl::VarToFloatDef(N(d).Extra("IMPRIME_TIPO_NOTA"), 0);
  return tipo == 1 || tipo == 3 ? rtl::Variant(std::string("XX")) : rtl::Unassigned;
}

rtl::Variant Natureza(const kit::TDocumento& d) {
  // Cutting the joined text at 25 characters makes it end at column 26, clear of the code printed
  // again at column 30. A four-digit code and the dash leave 20 characters for the description.
  return rtl::Copy(N(d).Texto("CODIGO_NATUREZA_OPERACAO") + "-" + N(d).Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 25);
}
rtl::Variant Documento(const kit::TDocumento& d) { return N(d).DocumentoCliente; }
// The value comes from PreparaMervaso on the Mervaso forms and from CabecalhoHestowin on the
// others, so the cell itself needs no test of the variant.
rtl::Variant Inscricao(const kit::TDocumento& d) { return N(d).Extra("INSCRICAO"); }
rtl::Variant Hora(const kit::TDocumento& d) { return N(d).Extra("HORA"); }

const auto& CelulasCabecalho() {
  // Where the forms need different widths or formats, one database column has several rows here,
  // each placed on its own forms and Fora on the rest. The operation's description is one case:
  // inside Natureza on Hestowin, 28 characters on HestowinNorte and Saltrevo, 40 on Mervaso.
  static const kit::TCelulas<V> celulas[] = {
      //                                              Hestowin       HestowinNorte  Saltrevo      Mervaso Mervaso
      //                                              (IPI)
      {kit::Calculado(MarcaTipo), {}, {{3, 60, N10}, {2, 61}, {4, 60}, {8, 105}, {8, 105}}},
      {kit::Calculado(NumeroCurto), {}, {{3, 86, N10}, Fora, Fora, Fora, Fora}},
      {kit::Calculado(NumeroLongo), {}, {{3, 86}, Fora, Fora, Fora, Fora}},
      {kit::Calculado(NumeroZeros), {}, {Fora, {2, 88}, {4, 86}, {7, 148, Exp}, {7, 148, Exp}}},
      {kit::Calculado(Natureza), {}, {{8, 2, N10}, Fora, Fora, Fora, Fora}},
      {kit::Coluna("DESCRICAO_NATUREZA_OPERACAO"), kit::Fatia(1, 28), {Fora, {7, 2}, {9, 2}, Fora, Fora}},
      {kit::Coluna("DESCRICAO_NATUREZA_OPERACAO"), kit::Fatia(1, 40), {Fora, Fora, Fora, {14, 5, C17}, {14, 5, C17}}},
      {kit::Coluna("CODIGO_NATUREZA_OPERACAO"), {}, {{8, 30, N10}, {7, 31}, {9, 30}, {14, 48}, {14, 48}}},
      {kit::Coluna("NOME_CLIENTE"), {}, {{11, 2, N10}, {10, 2}, {12, 2}, {17, 5}, {17, 5}}},
      {kit::Calculado(Documento), {}, {{11, 62, N10}, {10, 62}, {12, 62}, {17, 115}, {17, 115}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{11, 85, N10}, {10, 86}, {12, 86}, {17, 150}, {17, 150}}},
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {{13, 2, N10}, {12, 2}, {14, 2}, {19, 5}, {19, 5}}},
      {kit::Coluna("BAIRRO_CLIENTE"), {}, {{13, 53, N10}, {12, 53}, {14, 52}, {19, 85}, {19, 85}}},
      {kit::Coluna("CEP_CLIENTE"), {}, {{13, 73, N10}, {12, 73}, {14, 73}, {19, 128}, {19, 128}}},
      {kit::Coluna("DATA_SAIDA"), {}, {{13, 85, N10}, {12, 86}, {14, 86}, {19, 150}, {19, 150}}},
      {kit::Coluna("CIDADE_CLIENTE"), {}, {{15, 2, N10}, {14, 2}, {16, 2}, {21, 5}, {21, 5}}},
      {kit::Coluna("FONE_CLIENTE"), {}, {{15, 38, N10}, {14, 37}, {16, 37}, {21, 70}, {21, 70}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{15, 57, N10}, {14, 57}, {16, 56}, {21, 98}, {21, 98}}},
      {kit::Calculado(Inscricao), {}, {{15, 62, N10}, {14, 62}, {16, 62}, {21, 120}, {21, 120}}},
      {kit::Calculado(Hora), {}, {{14, 86}, {14, 86}, Fora, Fora, Fora}},
  };
  return celulas;
}

rtl::Variant CodigoProduto(const kit::TDocumento& d) {
  // Reads through Dados, which Itens has set to the item query. A null code is returned as
  // Unassigned so that it does not reach the number format as a value.
  const db::TField* f = d.Dados->FieldByName("CODIGO_PRODUTO");
  return f->IsNull() ? rtl::Unassigned : f->Value();
}

const auto& CelulasItem() {
  // The two Mervaso columns differ because the IPI variant has two more cells: its ICMS moves from
  // column 159 to 142 to make room for the rate at 148 and the amount at 154, and the cells before
  // it move left as well.
  static const kit::TCelulas<V> celulas[] = {
      {kit::Calculado(CodigoProduto), kit::Numero("#####", 5), {{0, 1, C12}, {0, 1}, {0, 1}, Fora, Fora}},
      {kit::Coluna("CODIGO_PRODUTO"), kit::Alinhado(AD, 7), {Fora, Fora, Fora, {0, 5}, {0, 5}}},
      {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 51, C12}, {0, 51}, {0, 50}, {0, 92}, {0, 86}}},
      {kit::Coluna("CODIGO_UNIDADE_MEDIDA"), kit::Fatia(1, 3), {{0, 55, C12}, {0, 55}, {0, 54}, {0, 97}, {0, 92}}},
      {kit::Coluna("QUANTIDADE"), kit::Numero("00#.###", 7), {{0, 57, C12}, {0, 57}, {0, 56}, {0, 105}, {0, 95}}},
      {kit::Coluna("PESO"), kit::Numero("#####.00", 6), {{0, 65, C12}, {0, 65}, Fora, Fora, Fora}},
      {kit::Coluna("PESO"), kit::Numero("#####.0", 6), {Fora, Fora, {0, 64}, Fora, Fora}},
      {kit::Coluna("PESO"), kit::Numero("#,###,###.000", 12), {Fora, Fora, Fora, {0, 77}, {0, 70}}},
      {kit::Coluna("VALOR_UNITARIO"), kit::Numero("###,##0.00", 8), {{0, 72, C12}, {0, 72}, {0, 72}, Fora, Fora}},
      {kit::Coluna("VALOR_UNITARIO"), kit::Numero(kMoeda, 10), {Fora, Fora, Fora, {0, 121}, {0, 103}}},
      {kit::Coluna("VALOR_TOTAL"), kit::Numero(kMoeda, 10), {{0, 83, C12}, {0, 83}, {0, 83}, {0, 147}, {0, 127}}},
      {kit::Coluna("ICMS"), kit::Numero("#0"), {{0, 94, C12}, {0, 94}, {0, 94}, Fora, Fora}},
      {kit::Coluna("ICMS"), kit::Numero("##0.00"), {Fora, Fora, Fora, {0, 159}, {0, 142}}},
      {kit::Coluna("IPI"), kit::Numero("##0.00"), {Fora, Fora, Fora, Fora, {0, 148}}},
      {kit::Coluna("IPI_VALOR"), kit::Numero("##0.00", 8, JD), {Fora, Fora, Fora, Fora, {0, 154}}},
  };
  return celulas;
}

// Under ICMS substitution Mervaso prints zero ICMS, unless the company's
// branch is "SOAP".
rtl::Variant Icms(const kit::TDocumento& d, const char* coluna) {
  // PreparaMervaso sets this flag; the other forms never do, and the default 0 lets their real
  // amounts through. Base and tax both pass here, so the two boxes are zeroed together.
  if (rtl::VarToFloatDef(N(d).Extra("ZERA_ICMS"), 0) != 0) return std::string("0,00");
  return rtl::FormatFloat(kMoeda, N(d).Valor(coluna));
}
rtl::Variant BaseIcms(const kit::TDocumento& d) { return Icms(d, "BASE_ICMS"); }
rtl::Variant ValorIcms(const kit::TDocumento& d) { return Icms(d, "IMPOSTO_ICMS"); }

const auto& CelulasTotais() {
  // The first three forms print a fixed "0,00" where Mervaso prints the two substitution amounts.
  // A position changed in this table must also be changed in the asterisk lists of Continuacao,
  // which are written out separately.
  static const kit::TCelulas<V> celulas[] = {
      {kit::Calculado(BaseIcms), {}, {{41, 8, N10}, {40, 14}, {42, 8}, {45, 26}, {45, 26}}},
      {kit::Calculado(ValorIcms), {}, {{41, 24, N10}, {40, 30}, {42, 24}, {45, 60}, {45, 60}}},
      {kit::Fixo("0,00"), {}, {{41, 50, N10}, {40, 55}, {42, 50}, Fora, Fora}},
      {kit::Coluna("BASE_ICMS_SUBSTITUICAO"), kit::Numero(kMoeda), {Fora, Fora, Fora, {45, 85}, {45, 85}}},
      {kit::Fixo("0,00"), {}, {{41, 70, N10}, {40, 70}, {42, 70}, Fora, Fora}},
      {kit::Coluna("IMPOSTO_ICMS_SUBSTITUICAO"), kit::Numero(kMoeda), {Fora, Fora, Fora, {45, 120}, {45, 116}}},
      {kit::Coluna("TOTAL_PRODUTOS"), kit::Numero(kMoeda), {{41, 82, N10}, {40, 82}, {42, 82}, {45, 148}, {45, 148}}},
      {kit::Coluna("FRETE"), kit::Numero(kMoeda), {{43, 8, N10}, {42, 14}, {44, 8}, {47, 26}, {47, 26}}},
      {kit::Fixo("0,00"), {}, {{43, 24, N10}, {42, 30}, {44, 24}, {47, 60}, {47, 60}}},
      {kit::Coluna("DESPESAS_ACESSORIAS"),
       kit::Numero(kMoeda),
       {{43, 50, N10}, {42, 55}, {44, 50}, {47, 85}, {47, 85}}},
      {kit::Coluna("VALOR_TOTAL_IPI"), kit::Numero(kMoeda), {{43, 70, N10}, {42, 70}, {44, 70}, {47, 120}, {47, 116}}},
      {kit::Coluna("VALOR_TOTAL"), kit::Numero(kMoeda), {{43, 82, N10}, {42, 82}, {44, 82}, {47, 148}, {47, 148}}},
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{46, 2, N10}, {45, 4}, {47, 4}, {50, 9}, {50, 9}}},
      {kit::Coluna("TIPO_FRETE"), {}, {{46, 56, N10}, {45, 57}, {47, 55}, {50, 94}, {50, 94}}},
      {kit::Coluna("PLACA_VEICULO"), {}, {{46, 59, N10}, {45, 59}, {47, 59}, {50, 103, C12}, {50, 103, C12}}},
      {kit::Coluna("CGC_TRANSPORTADORA"), {}, {{46, 75, N10}, {45, 75}, {47, 75}, {50, 138}, {50, 138}}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{48, 2, N10}, {47, 4}, {49, 4}, {52, 9}, {52, 9}}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), kit::Fatia(1, 18), {{48, 48, N10}, Fora, Fora, Fora, Fora}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {Fora, {47, 48}, {49, 48}, {52, 79}, {52, 79}}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{48, 71, N10}, {47, 70}, {49, 70}, {52, 122}, {52, 122}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{48, 75, N10}, {47, 75}, {49, 75}, {52, 138}, {52, 138}}},
      {kit::Coluna("QUANTIDADE_VOLUMES"), {}, {{50, 10, N10}, {49, 10}, {51, 10}, {54, 20}, {54, 20}}},
      {kit::Coluna("ESPECIE_VOLUMES"), {}, {{50, 20, N10}, {49, 20}, {51, 20}, {54, 34}, {54, 34}}},
      {kit::Coluna("PESO_BRUTO"), kit::Numero("###.000"), {{50, 67, N10}, {49, 67}, {51, 67}, {54, 130}, {54, 130}}},
      {kit::Coluna("PESO_LIQUIDO"), kit::Numero("###.000"), {{50, 84, N10}, {49, 84}, {51, 84}, {54, 152}, {54, 152}}},
  };
  return celulas;
}

rtl::Variant Pedido(const kit::TDocumento& d) {
  // The order number is for company 60, and the table below places it on the Mervaso forms alone.
  if (N(d).Valor("CODIGO_EMPRESA") != 60) return rtl::Unassigned;
  return "Pedido No. - " + N(d).Texto("SEQUENCIAL_PEDIDO");
}

// The stub (and the stub of a page that is left).
const auto& CelulasCanhoto() {
  static const kit::TCelulas<V> celulas[] = {
      {kit::Calculado(NumeroCurto), {}, {{61, 86, N10}, Fora, Fora, Fora, Fora}},
      {kit::Calculado(NumeroLongo), {}, {{61, 86}, Fora, Fora, Fora, Fora}},
      {kit::Calculado(NumeroZeros), {}, {Fora, {61, 86}, {63, 86}, {68, 107, Exp}, {68, 107, Exp}}},
  };
  return celulas;
}
const auto& CelulasPedido() {
  // Kept apart from the stub because a page that is left gets only the stub cells, while Fecho
  // prints both tables on the last page.
  static const kit::TCelulas<V> celulas[] = {
      {kit::Calculado(Pedido), {}, {Fora, Fora, Fora, {69, 115}, {69, 115}}},
  };
  return celulas;
}

// Rows and slices of the observations.
struct TObservacoes {
  // FechoMervaso takes only the line and column of the additional observations from here; it has
  // its own width of 80, so a new width for Mervaso must be entered in both places.
  int Corpo, ColunaCorpo, Adicionais, ColunaAdicionais, LarguraAdicionais;
  prn::TFormatos FormatosAdicionais;
};
// Indexed by the note's variant, so the rows follow the enum. The two Mervaso rows are equal
// because the parameter for IPI changes the item columns, not the observations.
constexpr TObservacoes kObservacoes[] = {
    {34, 7, 53, 1, 42, C12}, {34, 7, 53, 2, 42, 0}, {33, 7, 54, 1, 42, 0}, {41, 9, 61, 1, 80, 0}, {41, 9, 61, 1, 80, 0},
};

std::vector<kit::TTextoFixo> Asteriscos(int linhaTotais, std::initializer_list<int> colunasTotais,
                                        std::initializer_list<std::pair<int, int>> caixas) {
  // The lengths pair with the boxes by position: carrier name, freight type, plate, document,
  // address, city, state, registration, volumes, kind and the two weights. Each list of boxes must
  // keep that order and must not exceed these twelve entries, since the index is not checked.
  static const int tamanhos[] = {16, 2, 8, 8, 16, 16, 3, 9, 3, 5, 7, 7};
  std::vector<kit::TTextoFixo> out;
  // The totals stand on two rows, two lines apart. Five columns give ten groups of six asterisks,
  // and twelve boxes bring the list to 22 texts.
  for (int l : {linhaTotais, linhaTotais + 2})
    for (int c : colunasTotais) out.push_back({l, c, "******"});
  std::size_t i = 0;
  for (const auto& [l, c] : caixas) out.push_back({l, c, std::string(static_cast<std::size_t>(tamanhos[i++]), '*')});
  return out;
}

kit::TContinuacao Continuacao(V v) {
  kit::TContinuacao c;
  c.ATransportar = {"A TRANSPORTAR....    ", 28, "##,###,##0.00"};
  c.DeTransporte = {"DE TRANSPORTE .....  ", 10, "###,###,##0.00"};
  c.Condicao = kit::TCondicaoTransporte::TotalPositivo;
  c.QuebraCheia = kit::TQuebraCheia::AposUltima;
  switch (v) {
    case V::Hestowin:
      c.PrimeiraLinha = 19, c.Linhas = 14, c.PrimeiraLinhaSeguinte = 19, c.LinhasSeguinte = 14;
      c.Preenchimentos = Asteriscos(41, {8, 24, 50, 70, 82},
                                    {{46, 2},
                                     {46, 56},
                                     {46, 59},
                                     {46, 75},
                                     {48, 2},
                                     {48, 48},
                                     {48, 71},
                                     {48, 75},
                                     {50, 10},
                                     {50, 20},
                                     {50, 67},
                                     {50, 84}});
      break;
    case V::HestowinNorte:
      c.PrimeiraLinha = 22, c.Linhas = 11, c.PrimeiraLinhaSeguinte = 22, c.LinhasSeguinte = 11;
      c.Preenchimentos = Asteriscos(40, {14, 30, 55, 70, 82},
                                    {{45, 4},
                                     {45, 57},
                                     {45, 59},
                                     {45, 75},
                                     {47, 4},
                                     {47, 48},
                                     {47, 70},
                                     {47, 75},
                                     {49, 10},
                                     {49, 20},
                                     {49, 67},
                                     {49, 84}});
      break;
    case V::Saltrevo:
      c.PrimeiraLinha = 20, c.Linhas = 14, c.PrimeiraLinhaSeguinte = 20, c.LinhasSeguinte = 14;
      c.Preenchimentos = Asteriscos(42, {8, 24, 50, 70, 82},
                                    {{47, 4},
                                     {47, 55},
                                     {47, 59},
                                     {47, 75},
                                     {49, 4},
                                     {49, 48},
                                     {49, 70},
                                     {49, 75},
                                     {51, 10},
                                     {51, 20},
                                     {51, 67},
                                     {51, 84}});
      break;
    default:
      c.PrimeiraLinha = 28, c.Linhas = 14, c.PrimeiraLinhaSeguinte = 27, c.LinhasSeguinte = 14;
      c.Preenchimentos = Asteriscos(45, {26, 60, 90, 120, 148},
                                    {{50, 9},
                                     {50, 94},
                                     {50, 103},
                                     {50, 138},
                                     {52, 9},
                                     {52, 79},
                                     {52, 122},
                                     {52, 138},
                                     {54, 20},
                                     {54, 34},
                                     {54, 130},
                                     {54, 152}});
      break;
  }
  return c;
}

void Extra(TNotaAvulsa& n, const std::string& nome, rtl::Variant valor) {
  // Replaces the value of an existing name instead of adding a second entry: CabecalhoHestowin
  // stores the same names again with each header. Names are compared exactly, including case.
  for (auto& [k, v] : n.Extras)
    if (k == nome) {
      v = std::move(valor);
      return;
    }
  n.Extras.emplace_back(nome, std::move(valor));
}

// Mervaso: the company's parameters choose the item columns and the type
// mark; ICMS substitution outside the branch "SOAP" zeroes the ICMS boxes.
void PreparaMervaso(TNotaAvulsa& n) {
  const double empresa = n.Valor("CODIGO_EMPRESA");
  const std::vector<quadro::TLinhaConsulta> p =
      quadro::Consulta(n.Banco,
                       {" SELECT /*PRG# 4453*/ IMPRIME_TIPO_NOTA, IMPRIME_IPI_NOTA  FROM QUELM_VEN.PARAMETROS ",
                        "  WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA "},
                       {{"CODIGO_EMPRESA", empresa}});
  // A company without a parameter row gets Null and 0, which means no type mark and the columns
  // without IPI.
  const rtl::Variant tipo = p.empty() ? rtl::Null : quadro::Campo(p[0], "IMPRIME_TIPO_NOTA");
  const double ipi = p.empty() ? 0 : rtl::VarToFloatDef(quadro::Campo(p[0], "IMPRIME_IPI_NOTA"), 0);
  Extra(n, "IMPRIME_TIPO_NOTA", tipo);
  // This changes the column that the tables use for the whole invoice, so it must happen before
  // the header and the items are built. Only the value 1 selects the IPI columns.
  n.Variante = kit::Variante(ipi == 1 ? V::MervasoIpi : V::Mervaso);
  // Both conditions are needed. With a substitution base of 500 in another branch the ICMS boxes
  // show "0,00"; with a base of 0, or in the branch "SOAP", they show the invoice's amounts.
  const bool zera = n.Valor("BASE_ICMS_SUBSTITUICAO") > 0 && !kit::MesmoCodigo(RamoAtividadeEmpresa(empresa), "SOAP");
  // Stored for either outcome, so that no earlier value can remain under this name.
  Extra(n, "ZERA_ICMS", zera ? 1 : 0);
  // Type "F" without a rural property prints "ISENTO"; the same type with one, or another type,
  // prints INSCRICAO_CLIENTE.
  const std::string inscricao = kit::MesmoCodigo(n.Texto("TIPO_PESSOA"), "F") && n.Nulo("ID_PROPRIEDADE_RURAL")
                                    ? std::string("ISENTO")
                                    : n.Texto("INSCRICAO_CLIENTE");
  Extra(n, "INSCRICAO", inscricao);
}

// The state registration as the database writes it and the server's time,
// read anew for every header.
void CabecalhoHestowin(TNotaAvulsa& n) {
  // The formatting is done by a database function, queried through DUAL with the registration, the
  // person type and the state. An empty result leaves Null in the cell.
  const std::vector<quadro::TLinhaConsulta> r = quadro::Consulta(
      n.Banco,
      {"Select quelm.formata_rg_inscricao(:inscricao, :tipo_pessoa, :uf ) INSCRICAO_ESTADUAL_CLIENTE From DUAL "},
      {{"inscricao", n.Texto("INSCRICAO_ESTADUAL_CLIENTE")},
       {"tipo_pessoa", n.Texto("TIPO_PESSOA")},
       {"uf", n.Texto("UF_CLIENTE")}});
  Extra(n, "INSCRICAO", r.empty() ? rtl::Null : quadro::Campo(r[0], "INSCRICAO_ESTADUAL_CLIENTE"));
  // Saltrevo has no place for the time in its header, so the server is not asked for it. In the
  // format string nn stands for minutes.
  if (n.Variante != kit::Variante(V::Saltrevo))
    Extra(n, "HORA", rtl::Copy(rtl::FormatDateTime("hh:nn", DataHoraServidor()), 1, 5));
}

std::vector<kit::TLinhaCorpo> Itens(TNotaAvulsa& nota) {
  // Taken from the note, not from the variant the run began with, because PreparaMervaso may have
  // changed it to the IPI one; the test covers both.
  const bool mervaso = Mervaso(nota);
  quadro::TConsultaItens ci;
  ci.Produto = false;
  ci.IpiValorETipo = false;
  if (mervaso) {
    ci.Marca = kMarcaMervaso;
    ci.CodigoTexto = true;
    ci.IpiValorNoFim = true;
  }
  std::unique_ptr<db::TQuery> itens =
      quadro::AbreConsulta(nota, quadro::ConsultaItens(ci), {{"SEQ_NOTA", nota.Valor("SEQUENCIAL_NOTA_SAIDA")}});
  std::vector<kit::TLinhaCorpo> linhas;
  // The item cells read their columns through Dados, so it has to be set before the first call to
  // Textos.
  nota.Dados = itens.get();
  for (; !itens->Eof(); itens->Next()) {
    quadro::TItem item;
    item.Celulas = quadro::Textos(nota, CelulasItem());
    item.Valor = itens->FieldByName("VALOR_TOTAL")->AsFloat();
    // The widths keep the description clear of the next cell. On Mervaso 53 characters from column
    // 15 end at 67, before the weight at 70 or 77; on the others 40 from column 7 end at 46,
    // before the tax code at 50 or 51.
    item.Fatias =
        kit::Fatias(quadro::Descricao(itens->FieldByName("DESCRICAO")->AsString()), mervaso ? 53 : 40, mervaso ? 4 : 5);
    item.ColunaDescricao = mervaso ? 15 : 7;
    // Hestowin's item cells are compressed, so its description must be too if the columns are to
    // line up.
    item.FormatosDescricao = nota.Variante == kit::Variante(V::Hestowin) ? C12 : 0;
    quadro::AcrescentaLinhas(nota, item, linhas);
  }
  // The query is a local that is destroyed on return; without this line Dados would point to freed
  // memory when the next cells are read.
  nota.Dados = &nota.Nota;
  itens->Close();
  return linhas;
}

double Numero(const rtl::Variant& v) { return rtl::VarToFloatDef(v, 0); }

// Mervaso's block at line 57: the freight service's ICMS, or the tax summary.
void FreteOuImpostos(TNotaAvulsa& n) {
  const std::vector<quadro::TLinhaConsulta> p =
      quadro::Consulta(n.Banco,
                       {" select /*PRG# 4453*/ percentual_base, imprime_frete_nota from quelm_ven.parametros ",
                        "  where codigo_empresa = :codigo_empresa "},
                       {{"codigo_empresa", n.Valor("CODIGO_EMPRESA")}});
  const double base = p.empty() ? 0 : Numero(quadro::Campo(p[0], "PERCENTUAL_BASE"));
  const int frete = p.empty() ? 0 : static_cast<int>(Numero(quadro::Campo(p[0], "IMPRIME_FRETE_NOTA")));
  // A generic lambda, because it formats both plain doubles and the results of Centavos. The
  // padding to 12 aligns the amounts.
  auto valor = [](auto v) { return JustificaDireita(rtl::FormatFloat("#,###,##0.00", v), 12); };
  if (base > 0 && frete == 1) {
    const double prestacao = n.Valor("FRETE");
    // the tax on the exact base, each rounded once where printed
    const kit::TValorExato calculo = kit::TValorExato(prestacao) * base / 100;
    n.Imprime(57, 10, "SERVICO DE TRANSPORTE(CONV.ICMS No 25/90 CLAUSULA 2a)");
    n.Imprime(58, 10, "VALOR DA PRESTACAO R$        " + valor(prestacao));
    n.Imprime(59, 10, "BASE DE CALCULO    R$        " + valor(calculo.Centavos()));
    // Works from the unrounded base, not from the figure printed above. Freight of 1000 with a
    // base of 80 percent and a rate of 12 prints 800.00 and then 96.00.
    n.Imprime(60, 10, "ICMS A SER RETIDO  R$        " + valor((calculo * n.Valor("ALIQUOTA_FRETE") / 100).Centavos()));
    n.Imprime(61, 10, "RESPONSAVEL PELO ICMS - " + rtl::VarToStr(PegaConfig("responsavel_icms_frete")));
    return;
  }
  n.Imprime(57, 10, "Nat. Op. Base Calculo dos PRODUTOS   Valor do ICMS PRODUTOS  Aliquota");
  int linha = 57;
  // TRUNC drops the decimals of the operation code and DISTINCT then merges rows that agree in the
  // other columns too: 5102.1 and 5102.2 with the same base, rate, tax and text print as one row.
  for (const quadro::TLinhaConsulta& r :
       quadro::Consulta(n.Banco,
                        {"SELECT /*PRG# 4453*/ DISTINCT TRUNC(CODIGO_NATUREZA_OPERACAO) CODIGO_NATUREZA_OPERACAO, ",
                         "       BASE_CALCULO, ALIQUOTA, IMPOSTO_DEBITADO, SUBSTR(OBSERVACOES,1,20) OBSERVACAO ",
                         "  FROM QUELM_FIS.TRIBUTACAO_SAIDA ", " WHERE SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA ",
                         "   AND CODIGO_TIPO_IMPOSTO = 1 ", "   AND CODIGO_TIPO_TRIBUTACAO = 1 "},
                        {{"SEQUENCIAL_NOTA_SAIDA", n.Valor("SEQUENCIAL_NOTA_SAIDA")}})) {
    ++linha;
    n.Imprime(linha, 10, JustificaDireita(rtl::VarToStr(quadro::Campo(r, "CODIGO_NATUREZA_OPERACAO")), 7));
    n.Imprime(linha, 19, valor(Numero(quadro::Campo(r, "BASE_CALCULO"))));
    n.Imprime(linha, 32, JustificaEsquerda(rtl::VarToStr(quadro::Campo(r, "OBSERVACAO")), 22));
    n.Imprime(linha, 57, valor(Numero(quadro::Campo(r, "IMPOSTO_DEBITADO"))));
    n.Imprime(linha, 74, rtl::FormatFloat("##0.00", Numero(quadro::Campo(r, "ALIQUOTA"))));
  }
}

void FechoMervaso(TNotaAvulsa& n, const TObservacoes& o) {
  FreteOuImpostos(n);
  int linha = o.Adicionais;
  if (!n.Nulo("OBSERVACOES_ADICIONAIS")) {
    const std::vector<std::string> f = kit::Fatias(JuntaLinhas(n.Texto("OBSERVACOES_ADICIONAIS")), 80, 4);
    for (std::size_t i = 0; i < f.size(); ++i) {
      // No step before the first slice: it belongs on the starting line itself.
      if (i > 0) ++linha;
      n.Imprime(linha, o.ColunaAdicionais, f[i]);
    }
  }
  // The inner sums have no GROUP BY, so they give one row even when nothing matches. The outer
  // condition removes it unless the tax is above 0, which lets the emptiness test below decide.
  // The company filter limits this text to company 6.
  const std::vector<quadro::TLinhaConsulta> soma = quadro::Consulta(
      n.Banco,
      {"SELECT *", "  FROM(SELECT SUM(base_calculo) base_calculo,",
       "              SUM(t.imposto_debitado) imposto_debitado", "         FROM quelm_mat.nota_saida n,",
       "              quelm_fis.tributacao_saida t", "        WHERE n.sequencial_nota_saida = t.sequencial_nota_saida",
       "          AND t.codigo_tipo_imposto   = 1", "          AND n.codigo_empresa        = 6",
       "          AND n.sequencial_nota_saida = :sequencial_nota_saida", ")WHERE imposto_debitado > 0"},
      {{"sequencial_nota_saida", n.Valor("SEQUENCIAL_NOTA_SAIDA")}});
  if (!soma.empty()) {
    ++linha;
    n.Imprime(
        linha, 10,
        "BASE ICMS(R$ " + rtl::FormatFloat("##,###,##0.00", Numero(quadro::Campo(soma[0], "BASE_CALCULO"))) + ")");
  }
  ++linha;
  n.Imprime(linha, 10, "FAVOR DEVOLVER O CANHOTO CARIMBADO E ASSINADO POR EXTENSO E DATADO.");
}

void Fecho(TNotaAvulsa& n, int /*linhaAposItens*/) {
  // Uses the variant as PreparaMervaso left it, so the table needs its row for the IPI variant
  // too.
  const TObservacoes& o = kObservacoes[n.Variante];
  const std::string corpo = JuntaLinhas(n.Texto("OBSERVACOES_CORPO"));
  if (Mervaso(n)) {
    const bool longo = rtl::Length(corpo) > 120;
    quadro::ImprimeFatias(n, {longo ? rtl::Copy(corpo, 1, 150) : corpo}, o.Corpo, o.ColunaCorpo);
    if (longo) quadro::ImprimeFatias(n, {rtl::Copy(corpo, 151, 300)}, o.Corpo + 1, o.ColunaCorpo);
  } else {
    quadro::ImprimeFatias(n, kit::Fatias(corpo, 90, 4), o.Corpo, o.ColunaCorpo);
  }
  kit::ImprimeCelulas(n, CelulasTotais());
  if (Mervaso(n)) {
    FechoMervaso(n, o);
  } else if (!n.Nulo("OBSERVACOES_ADICIONAIS")) {
    quadro::ImprimeFatias(n, kit::Fatias(JuntaLinhas(n.Texto("OBSERVACOES_ADICIONAIS")), o.LarguraAdicionais, 4),
                          o.Adicionais, o.ColunaAdicionais, o.FormatosAdicionais);
  }
  kit::ImprimeCelulas(n, CelulasCanhoto());
  kit::ImprimeCelulas(n, CelulasPedido());
}

}  // namespace

void Imprime(TF_Nota_Avulsa& form, prn::TRDprint& rd, TVariante v) {
  // Callers pass Mervaso and leave the IPI variant to PreparaMervaso. Given directly, MervasoIpi
  // would fail this test and receive the page, query and header of the other forms.
  const bool mervaso = v == V::Mervaso;
  quadro::TLayout layout;
  layout.Variante = kit::Variante(v);
  // Mervaso keeps the layout's own page size and font; the others set 66 lines at 12 cpi, with 96
  // columns on Hestowin and 166 on the rest.
  if (mervaso) {
    layout.LigaPreview = true;
  } else {
    layout.Linhas = 66;
    layout.Colunas = v == V::Hestowin ? 96 : 166;
    layout.Fonte = prn::S12cpp;
  }
  layout.PortaoAntes = true;
  layout.Numeracao = v == V::Hestowin ? quadro::TNumeracao::SequenciaSeisDigitos : quadro::TNumeracao::Sequencia;
  layout.GravaNumero = true;
  quadro::TConsulta consulta;
  consulta.NomeSemCodigo = !mervaso;
  consulta.EnderecoPropriedade = v == V::Saltrevo;
  consulta.ColunasMervaso = mervaso;
  if (mervaso) consulta.Marca = kMarcaMervaso;
  layout.Consulta = quadro::ConsultaPrincipal(consulta);
  if (mervaso) layout.Prepara = PreparaMervaso;
  // The Extras are refreshed before the cells are printed, since the registration and time cells
  // read them. Mervaso skips this step: PreparaMervaso has already stored its registration, and
  // its form has no time cell.
  layout.Cabecalho = [mervaso](TNotaAvulsa& n) {
    if (!mervaso) CabecalhoHestowin(n);
    kit::ImprimeCelulas(n, CelulasCabecalho());
  };
  layout.Itens = Itens;
  layout.Continuacao = Continuacao(v);
  layout.Deixa = [](TNotaAvulsa& n) { kit::ImprimeCelulas(n, CelulasCanhoto()); };
  layout.Fecho = Fecho;
  quadro::Imprime(form, rd, layout);
}

}  // namespace standalone::hestowin

void impressao_nota_avulsa_hestowin(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint) {
  // Both pointers are dereferenced without a test, so neither may be null.
  standalone::hestowin::Imprime(*Form, *RDprint, standalone::hestowin::TVariante::Hestowin);
}
