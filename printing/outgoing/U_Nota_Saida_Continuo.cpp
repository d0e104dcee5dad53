// The continuous forms of the Quorvel group: one column of positions per
// form (Continuo, Novalgo, Oskaveli) in every table, the body carried from
// form to form by the kit's continuation, and the blocks of the last form.
// Every list stops on the line above the next block printed at its columns.
#include "printing/outgoing/U_Nota_Saida_Continuo.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Faturada.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/extenso.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/continuo.h"
#include "printing/kit/moeda.h"
#include "printing/kit/textos.h"
#include "printing/outgoing/U_Impressao_Nota_Saida_Quorvel.h"
#include "printing/outgoing/U_Nota_Saida_Interno.h"

namespace saida {

namespace {

using V = TContinuo;
using kit::Fora;
using TCelula = kit::TCelulas<TContinuo>;
// Sizes the per-form tables below. Their entries stand in the order of TContinuo, because the
// variant's number is used directly as the index.
constexpr std::size_t kN = kit::kVariantes<TContinuo>;
constexpr prn::TFormatos E = prn::Expandido;
constexpr prn::TFormatos C12 = prn::Comprimir12;
constexpr prn::TFormatos C17 = prn::Comprimir17;
constexpr prn::TFormatos C20 = prn::Comprimir20;
constexpr auto JD = kit::TAlinhamento::JustificaDireita;

// The 0 before the decimal point makes amounts under one print a leading digit, and zero prints as
// a number rather than as blanks.
const char* const kDinheiro = "###,###,##0.00";
const char* const kCif = "VENDA SOB. CLAUSULA CIF. FRETE INCLUSO NO VALOR DA MERCADORIA......FRETE R$ ";

// The kit hands cells a plain TDocumento. Every document printed through these tables must be a
// TNotaSaida, or this cast does not hold.
const TNotaSaida& Nota(const kit::TDocumento& d) { return d.Como<TNotaSaida>(); }
std::string Coluna(const kit::TDocumento& d, const char* nome) { return Nota(d).Texto(nome); }
bool Estrangeiro(const kit::TDocumento& d) { return kit::MesmoCodigo(Coluna(d, "TIPO_PESSOA"), "E"); }
// Reads from whatever data set Dados points at now: the item row while Corpo walks the items, the
// invoice otherwise. A cell function using it is only right under the matching Dados.
db::TField* Campo(const kit::TDocumento& d, const char* nome) { return d.Dados->FieldByName(nome); }
double ValorDe(const kit::TDocumento& d, const char* nome) { return Campo(d, nome)->AsFloat(); }
// A value of spaces alone counts as empty, just like null or unassigned.
bool Vazio(const rtl::Variant& v) { return v.IsNull() || v.IsEmpty() || rtl::Trim(v.AsString()).empty(); }
// Index into the per-form tables. ImprimeNota has to set Variante before anything calls this.
std::size_t I(const TNotaSaida& n) { return n.Variante; }
V Qual(const TNotaSaida& n) { return static_cast<V>(n.Variante); }

// ---- Header (every form) -------------------------------------------------------------

const auto& CelulasCabecalho() {
  static const TCelula celulas[] = {
      {kit::Fixo("XX"), {}, {{3, 102}, {3, 104}, {2, 102}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant { return Nota(d).NumeroNota; }),
       kit::Numero("000000"),
       {{4, 147, E}, {1, 147, E}, {3, 145, E}}},
      // the stub's number
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant { return Nota(d).NumeroNota; }),
       kit::Numero("000000"),
       {{85, 147, E}, {81, 147, E}, {83, 145, E}}},
      {kit::Coluna("DESCRICAO_NATUREZA_OPERACAO"), kit::Fatia(1, 40), {{10, 3, C17}, {9, 2, C20}, {9, 3, C17}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         return kit::NaturezaOperacao(Coluna(d, "CODIGO_NATUREZA_OPERACAO"));
       }),
       {},
       {{10, 55}, {9, 48}, {9, 55}}},
      {kit::Coluna("NOME_CLIENTE"), {}, {{13, 3}, {13, 3}, {12, 3}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         // A foreign customer gets this fixed zero mask, and CGC_CLIENTE is not read.
         if (Estrangeiro(d)) return std::string("00.000.000/0000-00");
         // Any person type other than "J" is formatted as "F", so a blank or unknown type takes
         // that path too.
         return kit::DocumentoPessoa(kit::MesmoCodigo(Coluna(d, "TIPO_PESSOA"), "J") ? "J" : "F",
                                     Coluna(d, "CGC_CLIENTE"));
       }),
       {},
       {{13, 104}, {13, 104}, {12, 104}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{13, 150}, {13, 150}, {12, 150}}},
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {{15, 3}, {16, 3}, {14, 3}}},
      {kit::Coluna("BAIRRO_CLIENTE"), {}, {{15, 90}, {16, 90}, {14, 90}}},
      {kit::Coluna("CEP_CLIENTE"), {}, {{15, 119}, {16, 119}, {14, 119}}},
      {kit::Coluna("DATA_SAIDA"), {}, {{15, 150}, {16, 150}, {14, 150}}},
      {kit::Coluna("CIDADE_CLIENTE"), {}, {{17, 3}, {19, 3}, {16, 3}}},
      {kit::Coluna("FONE_CLIENTE"), {}, {{17, 64}, {19, 66}, {16, 64}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{17, 93}, {19, 95}, {16, 93}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         // A foreign customer prints as ISENTO whatever registration is stored.
         return Estrangeiro(d) ? std::string("ISENTO") : Coluna(d, "INSCRICAO_ESTADUAL_CLIENTE");
       }),
       {},
       {{17, 103}, {19, 103}, {16, 103}}},
      {kit::Coluna("HORA_SAIDA"), {}, {{17, 150}, {19, 150}, {16, 150}}},
  };
  return celulas;
}

// The forms: the line the header leaves, the counted body lines, the boxes
// filled on a form that is continued. Oskaveli's volume fillers stand on the
// line of its volume fields.
const auto& Formularios() {
  // The asterisk lines are the lines of CelulasTotais on the same form: on Continuo 57 and 59 for
  // the tax boxes, 63 and 65 for the carrier, 67 for the volumes. Moving a totals line means
  // moving its asterisks as well. The second list of a call gives a shorter filler for a narrow
  // box, such as a single "*" at column 99.
  static const kit::TFormularioContinuo formularios[kN] = {
      {.LinhaCabecalho = 27,
       .Limite = 25,
       .Asteriscos = kit::Junta({kit::Asteriscos(57, {19, 50, 85, 115, 145}), kit::Asteriscos(59, {19, 50, 85, 115, 145}),
                                 kit::Asteriscos(63, {2, 99, 107, 133}, {{99, "*"}}),
                                 kit::Asteriscos(65, {2, 96, 126, 133}, {{126, "**"}}),
                                 kit::Asteriscos(67, {5, 23, 128, 151})})},
      {.LinhaCabecalho = 27,
       .Limite = 24,
       .Asteriscos = kit::Junta({kit::Asteriscos(53, {18, 45, 80, 110, 145}), kit::Asteriscos(56, {19, 45, 80, 110, 145}),
                                 kit::Asteriscos(60, {2, 92, 98, 133}, {{92, "*"}}),
                                 kit::Asteriscos(62, {3, 80, 119, 133}, {{119, "**"}}),
                                 kit::Asteriscos(65, {5, 23, 117, 145})})},
      {.LinhaCabecalho = 26,
       .Limite = 25,
       .Asteriscos = kit::Junta({kit::Asteriscos(52, {19, 50, 85, 115, 145}), kit::Asteriscos(54, {19, 50, 85, 115, 145}),
                                 kit::Asteriscos(58, {2, 99, 107, 133}, {{99, "*"}}),
                                 kit::Asteriscos(60, {3, 96, 126, 133}, {{126, "**"}}),
                                 kit::Asteriscos(62, {5, 23, 125, 149})})},
  };
  return formularios;
}

// ---- Body lines ------------------------------------------------------------------------

rtl::Variant PesoOuQuantidade(const kit::TDocumento& d) {
  // The test is for null only. With no billing unit the row shows its net weight, two decimals in
  // 10 places; with one it shows the quantity, up to three decimals in 8 places.
  if (Campo(d, "CODIGO_UNIDADE_MEDIDA_FATURAM")->IsNull())
    return JustificaDireita(rtl::FormatFloat("#####.00", ValorDe(d, "PESO_LIQUIDO")), 10);
  return JustificaDireita(rtl::FormatFloat("00#.###", ValorDe(d, "QUANTIDADE")), 8);
}

const auto& CelulasProduto() {
  // The line is 0 in every position because the body's paging decides the line; only the columns
  // count here. Novalgo packs the columns closer, so a widened field has to be checked on that
  // form first.
  static const TCelula celulas[] = {
      {kit::Coluna("CODIGO_PRODUTO"), kit::Numero("#######", 7), {{0, 2}, {0, 1}, {0, 2}}},
      {kit::Coluna("DESCRICAO"), kit::Fatia(1, 40), {{0, 14}, {0, 10}, {0, 14}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         // A zero quantity is handed on as no value, so that the mask has no zero to turn into
         // digits.
         if (ValorDe(d, "QUANTIDADE") == 0) return rtl::Unassigned;
         return ValorDe(d, "QUANTIDADE");
       }),
       kit::Numero("00#.###", 8, JD),
       {{0, 61}, {0, 53}, {0, 61}}},
      {kit::Coluna("CODIGO_CLASSIFICACAO"), kit::Fatia(1, 5), {{0, 71}, {0, 64}, {0, 71}}},
      {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 79}, {0, 70}, {0, 79}}},
      {kit::Coluna("CODIGO_UNIDADE_MEDIDA"), kit::Fatia(1, 3), {{0, 89}, {0, 75}, {0, 89}}},
      {kit::Calculado(PesoOuQuantidade), {}, {{0, 100}, {0, 79}, {0, 100}}},
      {kit::Coluna("VALOR_UNITARIO"), kit::Numero(kDinheiro, 10, JD), {{0, 120}, {0, 88}, {0, 120}}},
      {kit::Coluna("TOTAL_ITEM"), kit::Numero(kDinheiro, 10, JD), {{0, 140}, {0, 110}, {0, 140}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         // A SUFRAMA invoice shows no ICMS rate on its item rows.
         if (Nota(d).Suframa) return rtl::Unassigned;
         return ValorDe(d, "ALIQUOTA_ICMS");
       }),
       kit::Numero("#0.0"),
       {{0, 153}, {0, 132}, {0, 153}}},
  };
  return celulas;
}

// Cells for an item row that has neither a product code nor a body observation: a free description
// and, if there is one, its amount.
const auto& CelulasTexto() {
  static const TCelula celulas[] = {
      {kit::Coluna("DESCRICAO"), kit::Fatia(1, 50), {{0, 14}, {0, 10}, {0, 14}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         // Zero and negative totals give no value, so a purely descriptive row carries no amount.
         if (ValorDe(d, "TOTAL_ITEM") <= 0) return rtl::Unassigned;
         return ValorDe(d, "TOTAL_ITEM");
       }),
       kit::Numero(kDinheiro, 10, JD),
       {{0, 140}, {0, 140}, {0, 140}}},
  };
  return celulas;
}

// Kept apart from the other body cells because ObservacaoCorpo adds it to the end of a line that
// it builds itself.
const auto& CelulasDesconto() {
  static const TCelula celulas[] = {
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         // DESCONTO_SUFRAMA comes from the current item row, so Dados must still point at the
         // items when these cells are evaluated.
         if (ValorDe(d, "DESCONTO_SUFRAMA") == 0) return rtl::Unassigned;
         return ValorDe(d, "DESCONTO_SUFRAMA");
       }),
       kit::Numero(kDinheiro, 10, JD),
       {{0, 140}, {0, 140}, {0, 140}}},
  };
  return celulas;
}

// Where the ICMS observations and a body observation go.
constexpr int kColunaIcms[kN] = {14, 10, 14};
constexpr int kColunaObservacaoCorpo = 11;

// A body observation line by line (split at carriage returns, line feeds
// dropped, printer-safe), each line a body line; the SUFRAMA discount goes
// on the last.
void ObservacaoCorpo(const TNotaSaida& n, const std::string& texto, std::vector<kit::TLinhaCorpo>& linhas) {
  // Only a carriage return splits the text. Without one the whole observation becomes a single
  // body line, however long it is.
  std::vector<std::string> partes = texto.find('\r') == std::string::npos
                                        ? std::vector<std::string>{TrocaCaracteresEspeciais(texto)}
                                        : kit::LinhasObservacao(texto);
  // Splitting may leave nothing. One empty line is then added so that the discount still has a
  // line to stand on.
  if (partes.empty()) partes.emplace_back();
  // Taken once, before the loop, from the item row the caller stands on. With a zero discount
  // there is no value to show.
  const std::vector<kit::TTextoCorpo> desconto = kit::TextosCorpo(n, CelulasDesconto());
  for (std::size_t i = 0; i < partes.size(); ++i) {
    std::vector<kit::TTextoCorpo> t = {{kColunaObservacaoCorpo, partes[i]}};
    // With three parts, the discount goes on the line made when i is 2; with a single part it
    // shares that line.
    if (i + 1 == partes.size()) t.insert(t.end(), desconto.begin(), desconto.end());
    linhas.push_back(kit::LinhaCorpo(n, std::move(t)));
  }
}

// The company's state, for the freight line of the Continuo form.
std::string UfEmpresa(const TNotaSaida& n) {
  // A null state becomes an empty string, which differs from "MS", so Frete falls back to the CIF
  // text.
  return rtl::VarToStr(kit::Valor(n.Banco(), {"SELECT e.uf FROM quelm_fis.empresa e WHERE e.codigo_empresa = :empresa"},
                                  {{"empresa", n.Numero("CODIGO_EMPRESA")}}));
}

// Closes Q_Frete before setting the parameters so that Open runs it again with this invoice's
// values. The query stays open for the caller to read.
void AbreFrete(TNotaSaida& n, const std::string& tipo) {
  db::TQuery& q = *n.Form().Q_Frete;
  q.Close();
  q.ParamByName("sequencial_nota_saida")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  q.ParamByName("TIPO_FRETE")->SetAsString(tipo);
  q.Open();
}

// The freight note as a body line: the CIF text, or on the Continuo form of a
// company in "MS" the freight's ICMS.
void Frete(TNotaSaida& n, const std::string& tipo, std::vector<kit::TLinhaCorpo>& linhas) {
  // Novalgo's body carries no freight note.
  if (Qual(n) == V::Novalgo) return;
  const double frete = n.Numero("FRETE");
  // Zero or negative freight adds no line and runs no query.
  if (frete <= 0) return;
  // The form is tested first, so Oskaveli takes the CIF text without the query for the company's
  // state.
  if (Qual(n) == V::Oskaveli || !kit::MesmoCodigo(UfEmpresa(n), "MS")) {
    linhas.push_back(kit::LinhaCorpo(n, {{11, kCif + rtl::FormatFloat("#,###,##0.00", frete)}}));
    return;
  }
  AbreFrete(n, tipo);
  db::TQuery& q = *n.Form().Q_Frete;
  // No freight row, or a null rate, counts as a rate of 0, and the line is still printed.
  const double aliquota = q.IsEmpty() ? 0 : rtl::VarToFloatDef(q.FieldByName("ALIQUOTA_ICMS")->Value(), 0);
  // The columns are fitted to the field widths: the freight takes 9 places from column 30 and ends
  // at 38, before the label at 42; the tax starts at 58 and ends at 66, right against " Aliq:" at
  // 67. Widening one field means shifting those after it.
  linhas.push_back(kit::LinhaCorpo(
      n, {{11, "Base Cálculo FRETE:"},
          {30, JustificaDireita(rtl::FormatFloat("#,###,##0.00", frete), 9)},
          {42, "Valor ICMS Frete:"},
          {58, JustificaDireita(rtl::FormatFloat("##,##0.00", kit::Percentual(frete, aliquota)), 9)},
          {67, " Aliq:"},
          {74, rtl::FormatFloat("##0.00", aliquota)}}));
}

// The body of the invoice: item rows, the ICMS observations (Oskaveli after
// one blank line), the freight note.
std::vector<kit::TLinhaCorpo> Corpo(TNotaSaida& n) {
  TF_Nota_Faturada& f = n.Form();
  db::TQuery& itens = *f.Q_Item_Nota;
  // The frame's counting pass opened the invoice's items and observations
  // before its number was drawn: they are read again only when it did not.
  AbreNaNota(itens, *f.Q_Item_Nota_Frig, n.Numero("SEQUENCIAL_NOTA_SAIDA"));

  // The whole body is collected before any of it is printed; ImprimeNota passes the finished list
  // to the kit, which spreads it over the forms.
  std::vector<kit::TLinhaCorpo> linhas;
  std::string tipoFrete;
  // The body cells read through Dados, so it must point at the items during this loop.
  n.Dados = &itens;
  for (itens.First(); !itens.Eof(); itens.Next()) {
    // Overwritten on each row, so the freight type passed to Frete is that of the last item. With
    // no items it stays an empty string.
    tipoFrete = itens.FieldByName("TIPO_FRETE")->AsString();
    const double total = itens.FieldByName("TOTAL_ITEM")->AsFloat();
    // The order of the tests decides the kind of row: a product code wins even if the row also has
    // an observation, then comes a row with a body observation, and what is left is a text row.
    if (!Vazio(itens.FieldByName("CODIGO_PRODUTO")->Value()))
      linhas.push_back(kit::LinhaCorpo(n, kit::TextosCorpo(n, CelulasProduto()), total));
    else if (Vazio(itens.FieldByName("OBSERVACAO_CORPO")->Value()))
      linhas.push_back(kit::LinhaCorpo(n, kit::TextosCorpo(n, CelulasTexto()), total));
    else
      ObservacaoCorpo(n, itens.FieldByName("OBSERVACAO_CORPO")->AsString(), linhas);
  }
  // Back to the invoice, since the cells printed later expect its columns and not those of an
  // item.
  n.Dados = &n.Nota();

  db::TQuery& obs = AbreObservacoes(n);
  // Index of the first line after the items. It may turn out to be an observation or, when there
  // are none, the freight note; if nothing follows, no line has this index and the blank line is
  // not asked for.
  const std::size_t aposItens = linhas.size();
  // Each observation is joined into one text and cut into pieces of at most 143 characters: 300
  // characters give 143, 143 and 14. Blank pieces are dropped so that they use up no body lines.
  for (; !obs.Eof(); obs.Next())
    for (const std::string& pedaco : kit::Fatias(JuntaLinhas(obs.FieldByName("OBSERVACAO")->AsString()), 143))
      if (!rtl::Trim(pedaco).empty()) linhas.push_back(kit::LinhaCorpo(n, {{kColunaIcms[I(n)], pedaco}}));
  // Comes after the observations, so the freight note is the last line of the body.
  Frete(n, tipoFrete, linhas);
  // Oskaveli leaves a blank line after the items, which takes no counted line.
  if (Qual(n) == V::Oskaveli && linhas.size() > aposItens) linhas[aposItens].Salto = 1;
  return linhas;
}

// ---- Before the body (first form) -----------------------------------------------------

// The amount in words in pieces of 80 at column 17, down to the line above
// the body.
struct TExtensoForm {
  // A first line of 0 marks a form without the amount in words.
  int Primeira = 0, Ultima = 0;
};
// Continuo has eight lines for the words (20 to 27), Novalgo none, Oskaveli eight (19 to 26).
constexpr TExtensoForm kExtenso[kN] = {{20, 27}, {}, {19, 26}};

void Extenso(TNotaSaida& n) {
  const TExtensoForm& e = kExtenso[I(n)];
  if (e.Primeira == 0) return;
  TF_Nota_Faturada& f = n.Form();
  // The component turns the value into words, so it has to be set before Text is read.
  f.Extenso1->SetValue(n.Numero("VALOR_TOTAL"));
  f.ExtensoTexto = rtl::AnsiUpperCase(f.Extenso1->Text());
  int linha = e.Primeira;
  for (const std::string& pedaco : kit::Fatias(f.ExtensoTexto, 80)) {
    if (linha > e.Ultima || rtl::Trim(pedaco).empty()) break;
    n.Imprime(linha++, 17, TrocaCaracteresEspeciais(pedaco));
  }
}

// The installments: slots of a line and its number, due date and value
// columns, in order; titles past the last slot are not printed.
struct TVaga {
  int Linha, Numero, Vencimento, Valor;
};
// Continuo holds four titles, Novalgo nine and Oskaveli six. The order of the slots is the order
// in which Parcelas fills them.
std::vector<TVaga> Vagas(V v) {
  std::vector<TVaga> out;
  switch (v) {
    case V::Continuo:
      for (int l = 21; l <= 24; ++l) out.push_back({l, 107, 130, 149});
      break;
    case V::Novalgo:
      for (int l = 22; l <= 25; ++l) out.push_back({l, 22, 34, 50});
      for (int l = 22; l <= 26; ++l) out.push_back({l, 60, 75, 85});
      break;
    case V::Oskaveli:
      for (int l = 19; l <= 24; ++l) out.push_back({l, 107, 130, 149});
      break;
    // Gives no slots. It is only the count at the end of the enumeration and is listed so that the
    // switch names every value.
    case V::Quantidade: break;
  }
  return out;
}

void Parcelas(TNotaSaida& n) {
  db::TQuery& q = *n.Form().Q_Fatura;
  // Closed first so that Open fetches the titles of this invoice, not those of the previous one.
  q.Close();
  q.ParamByName("Sequencial_Nota_Saida")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  q.Open();
  const std::vector<TVaga> vagas = Vagas(Qual(n));
  std::size_t i = 0;
  // Rows and slots advance together, and whichever runs out first ends the loop.
  for (q.First(); !q.Eof() && i < vagas.size(); q.Next(), ++i) {
    const TVaga& v = vagas[i];
    // the number the invoice gives its titles (stored once delivered)
    n.Imprime(v.Linha, v.Numero, kit::NumeroTitulo(q.FieldByName("NUMERO_TITULO")->AsString(), n.NumeroNota));
    n.Imprime(v.Linha, v.Vencimento, q.FieldByName("DATA_VENCIMENTO")->AsString());
    n.Imprime(v.Linha, v.Valor, JustificaDireita(rtl::FormatFloat(kDinheiro, q.FieldByName("VALOR")->AsFloat()), 10));
  }
  q.Close();
}

// ---- Last form -------------------------------------------------------------------------

rtl::Variant FreteTotais(const kit::TDocumento& d) {
  // Both queries must be open by now, which is why ImprimeNota calls AbreParametrosFrete just
  // before the totals.
  TF_Nota_Faturada& f = Nota(d).Form();
  const double imprime = rtl::VarToFloatDef(f.Q_Parametros->FieldByName("IMPRIME_FRETE_NOTA")->Value(), 0);
  const bool cif = !f.Q_Frete->IsEmpty() && rtl::VarToFloatDef(f.Q_Frete->FieldByName("TIPO_FRETE")->Value(), 0) == 1;
  // The freight is shown if the parameter is not zero or the freight type is 1. Otherwise the box
  // gets a fixed "0,00", even when the invoice has freight.
  if (imprime == 0 && !cif) return std::string("0,00");
  return rtl::FormatFloat(kDinheiro, Nota(d).Numero("FRETE"));
}

const kit::TFormato kValor = kit::Numero(kDinheiro);

// Printed once, after the body, so these cells appear on the last form only. The lines are
// absolute and must agree with the asterisk lines in Formularios. The invoice number at the end
// has a position on Oskaveli alone.
const auto& CelulasTotais() {
  static const TCelula celulas[] = {
      {kit::Coluna("BASE_ICMS"), kValor, {{57, 19}, {53, 18}, {52, 19}}},
      {kit::Coluna("IMPOSTO_ICMS"), kValor, {{57, 50}, {53, 45}, {52, 50}}},
      {kit::Coluna("BASE_ICMS_SUBSTITUICAO"), kValor, {{57, 85}, {53, 80}, {52, 85}}},
      {kit::Coluna("IMPOSTO_ICMS_SUBSTITUICAO"), kValor, {{57, 115}, {53, 110}, {52, 115}}},
      {kit::Coluna("TOTAL_PRODUTOS"), kValor, {{57, 145}, {53, 145}, {52, 145}}},
      {kit::Calculado(FreteTotais), {}, {{59, 19}, {56, 19}, {54, 19}}},
      {kit::Fixo("0,00"), {}, {{59, 50}, {56, 45}, {54, 50}}},
      {kit::Coluna("DESPESAS_ACESSORIAS"), kValor, {{59, 85}, {56, 80}, {54, 85}}},
      {kit::Coluna("VALOR_TOTAL_IPI"), kValor, {{59, 115}, {56, 110}, {54, 115}}},
      {kit::Coluna("VALOR_TOTAL"), kValor, {{59, 145}, {56, 145}, {54, 145}}},
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{63, 3}, {60, 3}, {58, 3}}},
      {kit::Coluna("TIPO_FRETE"), {}, {{63, 99}, {60, 92}, {58, 99}}},
      {kit::Coluna("PLACA_VEICULO"), {}, {{63, 107, C12}, {60, 98, C12}, {58, 107, C12}}},
      {kit::Coluna("CGC_TRANSPORTADORA"), {}, {{63, 133}, {60, 133}, {58, 133}}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{65, 3}, {62, 3}, {60, 3}}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {{65, 96}, {62, 80}, {60, 96}}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{65, 126}, {62, 119}, {60, 126}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{65, 133}, {62, 133}, {60, 133}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         // A null or zero number of volumes leaves the box without a value.
         if (rtl::VarToFloatDef(Nota(d).Valor("QUANTIDADE_VOLUMES"), 0) == 0) return rtl::Unassigned;
         return Coluna(d, "QUANTIDADE_VOLUMES");
       }),
       {},
       {{67, 11}, {65, 11}, {62, 11}}},
      {kit::Coluna("ESPECIE_VOLUMES"), {}, {{67, 23}, {65, 23}, {62, 23}}},
      {kit::Coluna("MARCA"), {}, {{67, 55}, {65, 55}, {62, 55}}},
      {kit::Coluna("PESO_BRUTO"), kit::Numero("###.00", 10, JD), {{67, 125}, {65, 117}, {62, 125}}},
      {kit::Coluna("PESO_LIQUIDO"), kit::Numero("###.00", 10, JD), {{67, 149}, {65, 145}, {62, 149}}},
      {kit::Calculado(
           [](const kit::TDocumento& d) -> rtl::Variant { return "Pedido No. - " + Coluna(d, "NUMERO_PEDIDO"); }),
       {},
       {{70, 23}, {67, 23}, {65, 3}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         // The cut at 60 includes the label's 9 characters, so 51 remain for the name. From column
         // 40 the text ends at 99 at the latest, clear of the total at 108; on Novalgo it ends at
         // 61, before the total at 68.
         return rtl::Copy("Cliente: " + Coluna(d, "NOME_CLIENTE"), 1, 60);
       }),
       {},
       {{85, 40}, {84, 2}, {84, 40}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         return "Valor Total: " + rtl::FormatFloat(kDinheiro, Nota(d).Numero("VALOR_TOTAL"));
       }),
       {},
       {{85, 108}, {84, 68}, {84, 108}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant { return Nota(d).NumeroNota; }),
       kit::Numero("000000"),
       {Fora, Fora, {69, 108}}},
  };
  return celulas;
}

// Lines of the blocks below the carrier; each list's last line is the one
// above the next block at its columns.
struct TBlocos {
  // Single lines, each used by one block: the producer, the SUFRAMA registration and the driver.
  int Produtor, Suframa, Motorista;
  int ResumoPrimeira, ResumoUltima;
  int Resumo[5];  // code, base, observation, tax, rate
  int NcmPrimeira, NcmUltima;
  int NcmPorLinha;  // codes on a line, 16 columns apart
  int NcmColuna;
};
// The values are positional and follow the field order of TBlocos, so a field added in the middle
// shifts all after it. Continuo has room for 36 classification codes (nine lines of four), Novalgo
// for three and Oskaveli for five.
constexpr TBlocos kBlocos[kN] = {
    {71, 73, 78, 72, 75, {87, 93, 110, 125, 143}, 76, 84, 4, 88},
    {68, 69, 76, 71, 72, {3, 10, 26, 44, 60}, 73, 75, 1, 3},
    {66, 67, 75, 69, 69, {3, 12, 26, 46, 65}, 70, 74, 1, 3},
};

// Builds a query with its text set but not opened; the caller binds the parameters and opens it.
// It has no owner component, so the returned pointer alone frees it.
std::unique_ptr<db::TQuery> Curta(const std::vector<std::string>& linhas) {
  auto q = std::make_unique<db::TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL().BeginUpdate();
  for (const std::string& l : linhas) q->SQL().Add(l);
  q->SQL().EndUpdate();
  return q;
}

// The plant of the invoice: its company's SIF and producer name (its own
// setting, else its legal name).
void Produtor(TNotaSaida& n) {
  auto q = Curta({"SELECT /*PRG#7780*/ E.SIF, NVL(E.NOME_PRODUTOR, E.RAZAO_SOCIAL) NOME",
                  "  FROM QUELM_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :codigo_empresa"});
  q->ParamByName("codigo_empresa")->SetAsFloat(n.Numero("CODIGO_EMPRESA"));
  q->Open();
  // Without a company row or with a blank SIF, the whole line is left out.
  if (q->Eof() || Vazio(q->FieldByName("SIF")->Value())) return;
  n.Imprime(kBlocos[I(n)].Produtor, 3,
            "MERCADORIA PRODUZIDA POR " + q->FieldByName("NOME")->AsString() + " SIF " +
                q->FieldByName("SIF")->AsString());
}

void Resumo(TNotaSaida& n) {
  const TBlocos& b = kBlocos[I(n)];
  db::TQuery& q = *n.Form().Q_Resumo;
  q.Close();
  q.ParamByName("Sequencial_nota_saida")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  q.Open();
  int linha = b.ResumoPrimeira;
  // Continuo takes four rows, Novalgo two and Oskaveli one. Rows past the last line are not
  // printed, so that they cannot run into the block below.
  for (q.First(); !q.Eof() && linha <= b.ResumoUltima; q.Next(), ++linha) {
    n.Imprime(linha, b.Resumo[0], JustificaDireita(q.FieldByName("CODIGO_NATUREZA_OPERACAO")->AsString(), 7));
    n.Imprime(linha, b.Resumo[1], JustificaDireita(rtl::FormatFloat("#,###,##0.00", q.FieldByName("BASE_CALCULO")->AsFloat()), 12));
    n.Imprime(linha, b.Resumo[2], JustificaEsquerda(q.FieldByName("OBSERVACAO")->AsString(), 22));
    n.Imprime(linha, b.Resumo[3],
              JustificaDireita(rtl::FormatFloat("#,###,##0.00", q.FieldByName("IMPOSTO_DEBITADO")->AsFloat()), 12));
    n.Imprime(linha, b.Resumo[4], rtl::FormatFloat("##0.00", q.FieldByName("ALIQUOTA")->AsFloat()));
  }
}

// Continuo's fiscal price list: products priced above their unit value, in
// blocks of four lines (74 to 77) at code columns 3, 27 and 51, at most 12.
// The prices come from the invoice (LePautas, read before the series was
// taken); a product not read there is looked up here.
void Pauta(TNotaSaida& n) {
  rtl::Variant tabela;
  // Makes the price table's code be read at most once per invoice, and only if some product is
  // missing from Pautas.
  bool lida = false;
  TF_Nota_Faturada& f = n.Form();
  db::TQuery& itens = *f.Q_Item_Nota;
  auto preco = [&](double produto) -> rtl::Variant {
    // Pautas may be unset, so it is tested before the lookup. A product found there is used as it
    // is, even if its price is empty.
    if (n.Pautas && n.Pautas->count(produto) != 0) return n.Pautas->at(produto);
    if (!lida) {
      auto config = Curta({"SELECT /*PRG#7780*/ C.tabela_pauta  ", "  FROM quelm.config_quelm C"});
      config->Open();
      // With no configuration row the table code is Null, and that is what PrecoPauta receives.
      tabela = config->Eof() ? rtl::Null : config->FieldByName("tabela_pauta")->Value();
      lida = true;
    }
    return PrecoPauta(n, tabela, produto);
  };
  int listados = 0;
  // Walks the item query again from its first row, so it must still be open from Corpo. The limit
  // counts listed products, not rows read.
  for (itens.First(); !itens.Eof() && listados < 12; itens.Next()) {
    if (itens.FieldByName("CODIGO_PRODUTO")->IsNull()) continue;
    const rtl::Variant valor = preco(itens.FieldByName("SEQUENCIAL_PRODUTO")->AsFloat());
    // A product is listed only if its price is strictly above the unit value; an equal price or an
    // empty one is skipped.
    if (Vazio(valor) || valor.AsFloat() <= itens.FieldByName("VALOR_UNITARIO")->AsFloat()) continue;
    const int bloco = listados / 4, naBloco = listados % 4;
    const int codigo = 3 + 24 * bloco;
    // Headings are printed only once there is a product to go under them. The title appears once
    // and the column heading at the start of each block.
    if (listados == 0) n.Imprime(72, 3, "Pauta Fiscal:");
    if (naBloco == 0) n.Imprime(73, codigo, "Produto   Valor Pauta");
    n.Imprime(74 + naBloco, codigo, JustificaDireita(itens.FieldByName("CODIGO_PRODUTO")->AsString(), 7));
    // The code takes 7 places and a space follows, hence the 8. The price's 12 places end at
    // column 22 in the first block, before the second starts at 27.
    n.Imprime(74 + naBloco, codigo + 8, JustificaDireita(rtl::FormatFloat("#,###,##0.00", valor.AsFloat()), 12));
    ++listados;
  }
}

void DadosAdicionais(TNotaSaida& n) {
  if (n.Suframa) {
    const rtl::Variant suframa = n.Valor("SUFRAMA");
    if (!Vazio(suframa)) n.Imprime(kBlocos[I(n)].Suframa, 3, "CADASTRO SUFRAMA Nº " + suframa.AsString());
    return;
  }
  // Without a customer state, neither the summary nor the price list is printed.
  if (rtl::Trim(n.Texto("UF_CLIENTE")).empty()) return;
  const double percentualBase = rtl::VarToFloatDef(n.Form().Q_Parametros->FieldByName("PERCENTUAL_BASE")->Value(), 0);
  // The summary is left out when the parameters hold a base percentage; the price list below does
  // not depend on it.
  if (percentualBase == 0) Resumo(n);
  // Novalgo and Oskaveli have no price-list block on their forms.
  if (Qual(n) == V::Continuo) Pauta(n);
}

void Classificacoes(TNotaSaida& n) {
  const TBlocos& b = kBlocos[I(n)];
  // DISTINCT makes a classification shared by several products of the invoice appear once. Only
  // products linked to a classification take part in the join.
  auto q = Curta({" SELECT /*PRG#7780*/ DISTINCT CF.Codigo_Classificacao Codigo_Classificacao, ",
                  "        CF.CODIGO_NCM Classificacao_Fiscal ", "   FROM Quelm_Fis.Classificacao_Fiscal CF, ",
                  "        QUELM_VEN.PRODUTO P, ", "        QUELM_VEN.ITEM_SAIDA_PRODUTO NS ",
                  "  WHERE CF.Id_Classificacao_Fiscal          = P.Id_Classificacao_Fiscal ",
                  "    AND P.Sequencial_Produto                = NS.Sequencial_Produto ",
                  "    AND NS.SEQUENCIAL_NOTA_SAIDA            = :SEQ_NOTA "});
  q->ParamByName("SEQ_NOTA")->SetAsFloat(n.Numero("SEQUENCIAL_NOTA_SAIDA"));
  q->Open();
  int i = 0;
  for (q->First(); !q->Eof(); q->Next(), ++i) {
    const int linha = b.NcmPrimeira + i / b.NcmPorLinha;
    // Codes that do not fit are dropped, which keeps the lines below the block free.
    if (linha > b.NcmUltima) break;
    n.Imprime(linha, b.NcmColuna + 16 * (i % b.NcmPorLinha),
              q->FieldByName("Codigo_Classificacao")->AsString() + "-" +
                  q->FieldByName("Classificacao_Fiscal")->AsString());
  }
}

void Motorista(TNotaSaida& n) {
  auto q = Curta({" SELECT /*PRG#7780*/ R.SEQUENCIAL_ROMANEIO, ", "        R.CODIGO_MOTORISTA, F.NOME NOME_MOTORISTA ",
                  "   FROM QUELM_VEN.ROMANEIO R, ", "        QUELM_RH.FUNCIONARIO F",
                  "  WHERE R.CODIGO_MOTORISTA     = F.CODIGO_FUNCIONARIO ",
                  "    AND R.SEQUENCIAL_ROMANEIO  = :SEQUENCIAL_ROMANEIO "});
  q->ParamByName("SEQUENCIAL_ROMANEIO")->SetAsFloat(n.Numero("SEQUENCIAL_ROMANEIO"));
  q->Open();
  // No shipment, or one whose driver has no matching employee, gives no row and no line.
  if (q->Eof()) return;
  // The cut at 80 includes the label. From column 2 the text ends at 81 at the latest, which on
  // Continuo leaves the classification codes on the same line, from column 88, untouched.
  n.Imprime(kBlocos[I(n)].Motorista, 2, rtl::Copy("Motorista: " + q->FieldByName("NOME_MOTORISTA")->AsString(), 1, 80));
}

// One invoice over as many forms as its body takes.
void ImprimeNota(TNotaSaida& n, V variante) {
  // Must come first: the tables of this invoice are all chosen by Variante.
  n.Variante = kit::Variante(variante);
  n.Dados = &n.Nota();
  kit::ImprimeCelulas(n, CelulasCabecalho());
  Extenso(n);
  Parcelas(n);
  // The amount in words and the installments are already on the first form by now. They are not
  // repeated in the callback below, so a continued form gets only the header again.
  const std::vector<kit::TLinhaCorpo> linhas = Corpo(n);
  kit::TPaginasCorpo paginas;
  // Called by the kit for the header of a further form. It points Dados at the invoice itself, so
  // the header does not depend on where Dados was left.
  paginas.Cabecalho = [&n](int) {
    n.Dados = &n.Nota();
    kit::ImprimeCelulas(n, CelulasCabecalho());
  };
  kit::ImprimeCorpo(n.Report(), kit::Continuacao(Formularios()[I(n)]), linhas, paginas);
  // The last form's cells read the invoice's columns, so Dados is set again after the body.
  n.Dados = &n.Nota();
  AbreParametrosFrete(n);
  kit::ImprimeCelulas(n, CelulasTotais());
  Produtor(n);
  DadosAdicionais(n);
  Classificacoes(n);
  Motorista(n);
}

}  // namespace

void ImprimeNotasContinuas(TF_Nota_Faturada** Form, TContinuo variante) {
  DespachoPorEmpresa(Form, {{4, [Form] { impressao_nota_saida_quorvel_castrelo(Form); }},
                            {5, [Form] { impressao_nota_saida_quorvel_bruvena(Form); }}});
  // No item limit: a long invoice takes more forms.
  TLayoutNotaSaida layout{.Variante = TVariante::Quorvel,
                          .Linhas = 88,
                          .Colunas = 165,
                          .LPP = prn::Oito,
                          .Corpo = {.Limite = std::numeric_limits<int>::max(), .LarguraObservacao = 143},
                          .Imprime = [variante](TNotaSaida& n) { ImprimeNota(n, variante); }};
  // The layout carries ImprimeNota with the variant copied in. Its observation width of 143
  // repeats the piece width used in Corpo, so the two have to change together.
  ImprimeNotasSaida(Form, layout);
}

}  // namespace saida
