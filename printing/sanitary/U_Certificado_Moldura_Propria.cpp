/*
 * Prints seven certificate and guide layouts with one routine driven by two tables: kCorpos gives
 * the measures of the body, CamposProprios the fields and positions of the frame. Variante maps
 * the requested layout to a TVariante, and that one value indexes both tables.
 * ImprimeLayoutProprio runs the product check where there is one, fills the body record, goes to
 * the first row and leaves the walk over rows, memo and page turns to
 * ImprimeCorpoObservacaoCompleta, which calls the frame back.
 */
#include "printing/sanitary/U_Certificado_Moldura_Propria.h"

#include <iterator>
#include <optional>

#include "framework/U_Rotinas.h"
#include "host/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "printing/sanitary/U_Certificado_Corpo.h"

namespace sanitario {

namespace {

using campo::R;
constexpr prn::TFormatos N10 = prn::Normal10;

// The columns of the frame table and of the body table.
enum TVariante : std::size_t {
  // The order is shared with kCorpos and with the positions inside each entry of CamposProprios; a
  // variant added or moved here has to be added or moved there in the same place.
  HalvestreC,
  TorvikBeefC,
  PolvaneC,
  HalvestreG,
  AltrevoG,
  TorvikBeefG,
  TorvikBeefGA,  // alternative model
  PolvaneG,
  // Counts the variants and so must stay last.
  Quantidade
};

struct TCorpo {
  const char* PrimeiraLinha;  // of the product check; nullptr: no check
  int Primeira;
  // Primeira + Linhas - 1 is the last body line and must stay above the first line of the frame:
  // HalvestreC runs from 14 to 29 and its frame starts at 31.
  int Linhas;
  TColunasItem Item;
  int ColunaContinua;
  std::optional<int> ContinuaAntesObservacao;  // guides: a page closed before the memo
  std::optional<TPos> ContinuaObservacao;      // certificates: a page turned by the memo
  int LarguraObservacao;
  int ColunaObservacao;
  int TamanhoConsignatario;  // 0: whole
};

// The query texts differ only in the tag inside the SQL comment. NVL with DISTINCT folds null and
// 0 into a single result row.
const char* const kCheck8938 = "SELECT /*PRG#8938*/ DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ";
const char* const kCheck8990 = "SELECT /*PRG#8990*/ DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ";
const char* const kCheck8939 = "SELECT /*PRG#8939*/ DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ";
const char* const kCheck = "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ";

// Indexed by TVariante.
const TCorpo kCorpos[] = {
    {kCheck8938, 14, 16, {5, 76, 97, 110}, 125, std::nullopt, TPos{33, 125}, 132, 5, 0},
    {kCheck8938, 14, 10, {5, 78, 95, 111}, 125, std::nullopt, TPos{25, 125}, 132, 5, 0},
    {kCheck8990, 12, 11, {7, 75, 95, 120}, 125, std::nullopt, TPos{25, 125}, 130, 7, 34},
    {kCheck8939, 14, 16, {5, 76, 97, 110}, 125, 125, std::nullopt, 132, 5, 0},
    {kCheck, 15, 10, {4, 76, 96, 113}, 124, 139, std::nullopt, 133, 4, 0},
    {nullptr, 15, 9, {8, 70, 90, 110}, 125, 125, std::nullopt, 128, 8, 0},
    {nullptr, 16, 12, {8, 70, 90, 114}, 125, 125, std::nullopt, 128, 8, 0},
    {nullptr, 12, 12, {13, 75, 95, 119}, 125, 125, std::nullopt, 125, 13, 34},
};
// Checks the count only; two rows in the wrong order would still compile.
static_assert(std::size(kCorpos) == kVariantes<TVariante>, "one body per variant");

R QuantidadePagina(const TCertificado& c) { return FormataPeso(c.TotalQuantidade, 9); }
R Cidade(const TCertificado& c) { return JustificaDireita(c.Texto("CIDADE"), 24) + ","; }

// Columns: TVariante. The certificates print the page totals, the guides the
// form's.
const auto& CamposProprios() {
  static const TCampos<TVariante> campos[] = {
      {campo::Notas, {{31, 22}, {24, 20}, {24, 25}, {31, 22}, {26, 19}, {25, 25}, {29, 32}, {24, 33}}},
      {campo::Serie, {{31, 53}, {24, 54}, {24, 55}, {31, 53}, {26, 52}, {25, 57}, {29, 63}, {24, 64}}},
      {campo::PesoPagina, {{31, 76}, {24, 78}, {24, 75}, X, X, X, X, X}},
      {QuantidadePagina, {{31, 97}, {24, 95}, {24, 95}, X, X, X, X, X}},
      {campo::PesoForm, {X, X, X, {31, 76}, {26, 76}, {25, 70}, {29, 70}, {24, 75}}},
      {campo::QuantidadeForm, {X, X, X, {31, 97}, {26, 96}, {25, 90}, {29, 90}, {24, 95}}},
      {campo::Temperatura, {{31, 110}, {24, 111}, {24, 120}, {31, 110}, {26, 113}, {25, 110}, {29, 114}, {24, 119}}},
      {campo::Coluna("PONTO_EMBARQUE"), {{34, 34}, {26, 25}, {26, 25}, {34, 34}, {28, 33}, {27, 32}, {31, 27}, {25, 36}}},
      {campo::Coluna("REMETENTE"), {{34, 90}, {26, 93}, {26, 87}, {34, 90}, {28, 89}, {27, 92}, {31, 98}, {25, 100}}},
      {campo::MarcaOuRegistro(&TRegistrosPlanta::Halvestre), {{35, 34}, X, X, {35, 34}, X, X, X, X}},
      {campo::MarcaOuRegistro(&TRegistrosPlanta::Altrevo, "SIF "), {X, X, X, X, {29, 33}, X, X, X}},
      {campo::Coluna("MARCA"), {X, {27, 24}, {27, 23}, X, X, {28, 30}, {33, 26}, {26, 34}}},
      {campo::ConsignatarioOuDiversos, {{35, 90}, {27, 94}, {27, 89}, {35, 90}, {29, 89}, {28, 97}, {33, 103}, {26, 104}}},
      {campo::Inspecao, {{36, 34}, {28, 28}, {28, 32}, {36, 34}, {30, 33}, {29, 37}, {35, 35}, {27, 44}}},
      {campo::Coluna("EMBARCADOR"), {{36, 90}, {28, 93}, {28, 88}, {36, 90}, {30, 89}, {29, 95}, {35, 102}, {27, 102}}},
      {campo::Rodoviario, {{38, 34}, {29, 25}, {29, 25}, {38, 34}, {31, 33}, {31, 30}, {37, 28}, {28, 36}}},
      {campo::DestinoOuDiversos, {{38, 90}, {29, 92}, {29, 84}, {38, 90}, {31, 89}, {31, 90}, {37, 97}, {28, 97}}},
      {campo::HoraLacreLongaInformada, {{39, 34}, {30, 29}, {30, 32}, {39, 34}, {32, 33}, {32, 39}, {39, 36}, {29, 45}}},
      {campo::NumeroLacre, {{39, 90}, {30, 93}, {30, 87}, {39, 90}, {32, 89}, {32, 92}, {39, 100}, {29, 101}}},
      {campo::Vias, {{40, 61}, {31, 61}, {31, 64}, {40, 61}, {34, 69}, {34, 78}, {41, 75}, {30, 87}}},
      {Cidade, {X, X, X, {44, 39}, X, {36, 50}, {49, 50}, {33, 38}}, N10},
      {campo::Dia, {{44, 76}, {33, 95}, {34, 87}, {44, 84}, {36, 94}, {36, 95}, {49, 92}, {33, 84}}, N10},
      {campo::Mes, {{44, 100}, {33, 105}, {34, 95}, {44, 105}, {36, 107}, {36, 108}, {49, 103}, {33, 95}}, N10},
      {campo::Ano2, {{44, 120}, {33, 134}, {34, 132}, {44, 130}, {36, 130}, {36, 134}, {49, 134}, {33, 132}}, N10},
  };
  return campos;
}

// There is no default, so the compiler can warn about a layout left out. PolvaneGuia breaks to the
// last return, which gives the function a value on every path.
TVariante Variante(const TFormCertificado& form, TLayoutProprio layout) {
  switch (layout) {
    case TLayoutProprio::HalvestreCertificado: return HalvestreC;
    case TLayoutProprio::TorvikBeefCertificado: return TorvikBeefC;
    case TLayoutProprio::PolvaneCertificado: return PolvaneC;
    case TLayoutProprio::HalvestreGuia: return HalvestreG;
    case TLayoutProprio::AltrevoGuia: return AltrevoG;
    case TLayoutProprio::TorvikBeefGuia: return form.ModeloGuiaAlternativo != 0 ? TorvikBeefGA : TorvikBeefG;
    case TLayoutProprio::PolvaneGuia: break;
  }
  return PolvaneG;
}

}  // namespace

void ImprimeLayoutProprio(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form, TLayoutProprio layout) {
  TCertificado c(Form);
  const TVariante variante = Variante(c.Form(), layout);
  const TCorpo& k = kCorpos[variante];
  // A null text marks the layouts without the check, the TorvikBeef and Polvane guides.
  if (k.PrimeiraLinha) ComestivelNota(c.Form(), k.PrimeiraLinha);
  c.SetVariante(variante);
  c.GravaCamposForm = true;
  TCorpoObservacaoCompleta corpo;
  corpo.Primeira = k.Primeira;
  corpo.Linhas = k.Linhas;
  corpo.Item = k.Item;
  corpo.ColunaContinua = k.ColunaContinua;
  corpo.ColunaContinuaAntesObservacao = k.ContinuaAntesObservacao;
  corpo.ContinuaObservacao = k.ContinuaObservacao;
  corpo.LarguraObservacao = k.LarguraObservacao;
  corpo.ColunaObservacao = k.ColunaObservacao;
  // Captures nothing: the variant set on c above travels with the certificate and selects the
  // position of each field.
  corpo.Moldura = [](TCertificado& cert) { ImprimeCampos(cert, CamposProprios()); };
  c.Primeiro();
  // Cut after Primeiro, so that a consignee loaded with the first row is cut too. With a limit of
  // 34, a name of 40 characters keeps its first 34 and a shorter one stays whole.
  if (k.TamanhoConsignatario > 0) c.Consignatario = rtl::Copy(c.Consignatario, 1, k.TamanhoConsignatario);
  ImprimeCorpoObservacaoCompleta(c, corpo);
}

}  // namespace sanitario
