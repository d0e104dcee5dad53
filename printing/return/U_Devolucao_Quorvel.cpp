/*
 * Prints a return on a single sheet in one of six form designs. ImprimeQuorvel takes the form's
 * row from Formas(), builds a layout from it with LinhasContadas and ImprimeDocumento as
 * callbacks, and passes it to ImprimeDevolucoes. ImprimeDocumento writes the header, the item
 * rows, the observation, the totals and the stub in that order. The form's index selects both the
 * row in Formas() and the position in each cell, so the enum, the rows and the position columns
 * must keep one order. The callbacks share the item cursor, and each pass over it starts with
 * First.
 */
#include "printing/return/U_Devolucao_Quorvel.h"

#include "platform/db/dbtables.h"
#include "printing/kit/textos.h"
#include "printing/return/U_Devolucao_Moldura.h"

namespace devolucao {

namespace {

using kit::Fora;
using C = kit::TCelulas<TQuorvel>;
constexpr prn::TFormatos E = prn::Expandido, C12 = prn::Comprimir12, C17 = prn::Comprimir17;

const kit::TFormato kPesoItem = kit::Numero("#,###,###.000", 7);

// Castrelo | Bruvena | Quorvel | Ulmacenta | Drusenval | Pelvo.
const auto& CelulasCabecalho() {
  static const C celulas[] = {
      {kit::Fixo("XX"), {}, {{3, 100}, {2, 85}, {6, 116}, {4, 96}, Fora, Fora}},
      {NumeroDocumento(), kit::Numero("000000"), {{3, 120, E}, {2, 120, E}, {4, 117, E}, {4, 128, E}, {6, 113, E}, {1, 127, E}}},
      {kit::Coluna("DESCRICAO_NATUREZA_OPERACAO"), k40,
       {{8, 5}, {7, 5}, {12, 1, C17}, {9, 1, C17}, {14, 12}, {11, 12}}},
      {kit::Coluna("CODIGO_NATUREZA_OPERACAO"), {}, {{8, 48}, {7, 47}, {12, 51}, {9, 52}, {14, 56}, {11, 59}}},
      {kit::Coluna("RAZAO_SOCIAL_CLIENTE"), {}, {{11, 5}, {10, 5}, {16, 1}, {12, 1}, {18, 12}, {15, 12}}},
      {CnpjCpf(), {}, {{11, 92}, {11, 88}, {16, 96}, {12, 96}, {18, 101}, {15, 114}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{11, 123}, {11, 123}, {16, 140}, {12, 138}, {18, 140}, {15, 149}}},
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {{13, 5}, {12, 5}, {19, 1}, {14, 1}, {20, 12}, {17, 12}}},
      {kit::Coluna("BAIRRO_CLIENTE"), {}, {{13, 81}, {13, 81}, {19, 83}, {14, 83}, {20, 83}, {17, 89}}},
      {kit::Coluna("CEP_CLIENTE"), {}, {{13, 104}, {13, 103}, {19, 112}, {14, 111}, {20, 112}, {17, 121}}},
      {kit::Coluna("DATA_ENTRADA"), {}, {{13, 123}, {13, 123}, {19, 140}, {14, 138}, {20, 140}, {17, 149}}},
      {kit::Coluna("CIDADE_CLIENTE"), {}, {{15, 5}, {14, 5}, {21, 1}, {16, 1}, {23, 12}, {20, 12}}},
      {kit::Coluna("FONE_CLIENTE"), {}, {{15, 61}, {15, 61}, {21, 61}, {16, 68}, {23, 65}, {20, 66}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{15, 83}, {15, 81}, {21, 89}, {16, 89}, {23, 91}, {20, 98}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_CLIENTE"), {}, {{15, 92}, {15, 92}, {21, 96}, {16, 96}, {23, 98}, {20, 106}}},
      {kit::Coluna("HORA_ENTRADA"), {}, {{15, 123}, {15, 123}, {21, 140}, Fora, Fora, Fora}},
  };
  return celulas;
}

const auto& CelulasProduto() {
  // The line is 0 because the caller passes it for each item. The product code takes two rows
  // since Ulmacenta uses a mask of five digits and the other forms one of seven; Ulmacenta also
  // has no quantity column.
  static const C celulas[] = {
      {kit::Coluna("CODIGO_PRODUTO"), kit::Numero("#######", 7), {{0, 6}, {0, 6}, {0, 1}, Fora, {0, 12}, {0, 11}}},
      {kit::Coluna("CODIGO_PRODUTO"), kit::Numero("#####", 5), {Fora, Fora, Fora, {0, 1}, Fora, Fora}},
      {kit::Coluna("DESCRICAO_PRODUTO"), k40, {{0, 16}, {0, 16}, {0, 11}, {0, 9}, {0, 22}, {0, 21}}},
      {kit::Coluna("QUANTIDADE"), kit::Numero("00#.###", 7), {{0, 68}, {0, 72}, {0, 60}, Fora, {0, 73}, {0, 79}}},
      {kit::Coluna("CLASSIFICACAO_FISCAL"), kit::Fatia(1, 5), {Fora, Fora, {0, 69}, {0, 76}, Fora, Fora}},
      {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 78}, {0, 83}, {0, 76}, {0, 84}, {0, 85}, {0, 91}}},
      {kit::Coluna("CODIGO_UNIDADE_MEDIDA"), kit::Fatia(1, 3), {{0, 82}, {0, 87}, {0, 84}, {0, 93}, {0, 91}, {0, 99}}},
      {kit::Coluna("PESO"), kPesoItem, {{0, 91}, {0, 91}, {0, 97}, {0, 97}, {0, 96}, {0, 109}}},
      {kit::Coluna("VALOR_UNITARIO"), kDinheiro10, {{0, 104}, {0, 100}, {0, 113}, {0, 108}, {0, 109}, {0, 124}}},
      {kit::Coluna("VALOR_TOTAL_PRODUTO"), kDinheiro10, {{0, 122}, {0, 118}, {0, 135}, {0, 127}, {0, 133}, {0, 145}}},
      {kit::Coluna("ALIQUOTA_ICMS"), kit::Numero("#0.0"), {{0, 134}, {0, 133}, {0, 148}, {0, 145}, {0, 147}, {0, 157}}},
  };
  return celulas;
}

const auto& CelulasDesconto() {
  // The value stands under the item totals on Castrelo, Quorvel and Drusenval (122, 135, 133) but
  // in a column of its own on Bruvena, Ulmacenta and Pelvo, so moving VALOR_TOTAL_PRODUTO does not
  // move the discount.
  static const C celulas[] = {
      {kit::Coluna("DESCRICAO_PRODUTO"), k40, {{0, 16}, {0, 16}, {0, 11}, {0, 11}, {0, 22}, {0, 20}}},
      {SoPositivo("VALOR_DESCONTO"), kit::Numero("#,0.00;0", 10),
       {{0, 122}, {0, 122}, {0, 135}, {0, 135}, {0, 133}, {0, 133}}},
  };
  return celulas;
}

// Totals, carrier and volumes.
const auto& CelulasRodape() {
  // These lines are absolute and do not follow the last item. Castrelo and Quorvel print the two
  // substitution amounts, the other forms a fixed 0,00 in those boxes: a form must have a position
  // in just one row of each such pair, or both would print.
  static const C celulas[] = {
      {kit::Coluna("BASE_ICMS"), kDinheiro, {{43, 21}, {39, 21}, {56, 19}, {41, 19}, {57, 23}, {58, 23}}},
      {kit::Coluna("IMPOSTO_ICMS"), kDinheiro, {{43, 46}, {39, 46}, {56, 50}, {41, 50}, {57, 52}, {58, 52}}},
      {kit::Coluna("BASE_ICMS_SUBSTITUICAO"), kDinheiro, {{43, 75}, Fora, {56, 85}, Fora, Fora, Fora}},
      {kit::Fixo("0,00"), {}, {Fora, {39, 75}, Fora, {41, 85}, {57, 83}, {58, 83}}},
      {kit::Coluna("IMPOSTO_ICMS_SUBSTITUICAO"), kDinheiro, {{43, 101}, Fora, {56, 115}, Fora, Fora, Fora}},
      {kit::Fixo("0,00"), {}, {Fora, {39, 101}, Fora, {41, 115}, {57, 111}, {58, 111}}},
      {kit::Coluna("TOTAL_PRODUTOS"), kDinheiro, {{43, 126}, {39, 126}, {56, 145}, {41, 140}, {57, 141}, {58, 141}}},
      {kit::Coluna("FRETE"), kDinheiro, {{45, 21}, {41, 21}, {59, 19}, {43, 19}, {59, 23}, {61, 23}}},
      {kit::Fixo("0,00"), {}, {{45, 46}, {41, 46}, {59, 54}, {43, 54}, {59, 52}, {61, 52}}},
      {kit::Coluna("DESPESAS_ACESSORIAS"), kDinheiro, {{45, 75}, {41, 75}, {59, 85}, {43, 85}, {59, 83}, {61, 83}}},
      {kit::Coluna("VALOR_TOTAL_IPI"), kDinheiro, {{45, 101}, {41, 101}, {59, 115}, {43, 115}, {59, 111}, {61, 111}}},
      {kit::Coluna("VALOR_TOTAL"), kDinheiro, {{45, 126}, {41, 126}, {59, 145}, {43, 140}, {59, 141}, {61, 141}}},
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{48, 5}, {44, 5}, {63, 2}, {46, 2}, {63, 12}, {65, 12}}},
      {kit::Coluna("TIPO_FRETE"), {}, {{48, 89}, {45, 89}, {63, 95}, {46, 73}, {63, 93}, {65, 102}}},
      {kit::Coluna("PLACA_VEICULO"), {},
       {{48, 92, C12}, {45, 91, C12}, {63, 100, C12}, {46, 79, C12}, {63, 100, C12}, {65, 107, C12}}},
      {kit::Coluna("CGC_TRANSPORTADORA"), {}, {{48, 120}, {45, 120}, {63, 126}, {46, 105}, {63, 126}, {65, 133}}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{50, 5}, {46, 5}, {65, 2}, {48, 2}, {65, 12}, {67, 12}}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {{50, 74}, {47, 74}, {65, 90}, {48, 70}, {65, 85}, {67, 87}}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{50, 102}, {47, 102}, {65, 120}, {48, 97}, {65, 118}, {67, 128}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{50, 120}, {47, 120}, {65, 126}, {48, 105}, {65, 124}, {67, 133}}},
      {kit::Coluna("QUANTIDADE_VOLUMES"), {}, {{52, 11}, {48, 11}, {68, 11}, {50, 11}, {68, 15}, {70, 15}}},
      {kit::Coluna("ESPECIE_VOLUMES"), {}, {{52, 32}, {48, 32}, {68, 20}, {50, 20}, {68, 38}, {70, 28}}},
      {kit::Coluna("PESO_BRUTO"), kPeso, {{52, 100}, {49, 100}, {68, 120}, {50, 105}, {68, 120}, {70, 120}}},
      {kit::Coluna("PESO_LIQUIDO"), kPeso, {{52, 120}, {49, 120}, {68, 146}, {50, 138}, {68, 141}, {70, 141}}},
  };
  return celulas;
}

// The stub of the plant forms: the number, and on Castrelo the products again.
const auto& CelulasCanhoto() {
  // Fora on the other four forms lets ImprimeDocumento use this table without testing the form.
  static const C celulas[] = {
      {NumeroDocumento(), kit::Numero("000000"), {{66, 118, E}, {66, 118, E}, Fora, Fora, Fora, Fora}},
  };
  return celulas;
}
const auto& CelulasLinhaCanhoto() {
  // Only Castrelo has columns here, in step with LinhasCanhoto in Formas(). Setting that flag for
  // another form prints nothing until its columns are filled in too.
  static const C celulas[] = {
      {kit::Coluna("CODIGO_PRODUTO"), kit::Numero("#######", 7), {{0, 9}, Fora, Fora, Fora, Fora, Fora}},
      {kit::Coluna("DESCRICAO_PRODUTO"), k40, {{0, 17}, Fora, Fora, Fora, Fora, Fora}},
      {kit::Coluna("PESO"), kPesoItem, {{0, 101}, Fora, Fora, Fora, Fora, Fora}},
      {kit::Coluna("VALOR_UNITARIO"), kDinheiro10, {{0, 108}, Fora, Fora, Fora, Fora, Fora}},
      {kit::Coluna("VALOR_TOTAL_PRODUTO"), kDinheiro10, {{0, 122}, Fora, Fora, Fora, Fora, Fora}},
  };
  return celulas;
}

const char* const kEtiquetaBruvena = "/*PRG#7920*/";

// What differs between the forms beyond the cells.
struct TForma {
  TGeometria Geometria;
  // Carries a tag of its own, so Bruvena's is given here and again in Etiqueta.
  TOpcoesDevolucao Devolucoes;
  const char* Etiqueta;       // of the item, property and referenced-invoice statements
  int LinhaInicial;           // the line before the first item
  int ColunaObservacaoCorpo;  // an item row's observation
  int LarguraPecas;           // the entry invoice's observation, in pieces
  int ColunaPecas;
  // Covers item rows plus observation pieces, as LinhasContadas adds them; the blank line between
  // the two is not counted.
  int Limite;                 // counted lines
  int Referencias, UltimaReferencia, ColunaReferencias;  // 0: none
  bool LinhasCanhoto;
};

// Shared by Castrelo and Bruvena, as kFolha is by Quorvel, Drusenval and Pelvo: a change here
// moves every form that uses it. Ulmacenta has its geometry in its own row.
const TGeometria kPlanta{96, 150, prn::Oito, prn::S20cpp, std::nullopt, std::nullopt};
const TGeometria kFolha{86, 160, prn::Oito, prn::S20cpp, std::nullopt, std::nullopt};

const auto& Formas() {
  // Rows are found by index and must stand in the order of TQuorvel. The values are positional, so
  // a field added in the middle of TForma shifts those after it. The last three rows name just the
  // first two return options and leave the rest at their defaults.
  static const TForma formas[] = {
      {kPlanta, {"", true, true, TTipoNota::AposRegiaoVenda, true}, "", 21, 16, 122, 16, 20, 55, 60, 5, true},
      {kPlanta, {kEtiquetaBruvena, true, true, TTipoNota::AposCodigoCliente, false}, kEtiquetaBruvena, 20, 16, 122, 16,
       20, 51, 60, 5, false},
      {kFolha, {"", true, true, TTipoNota::AposCodigoCliente, true}, "", 32, 8, 141, 11, 20, 72, 78, 2, false},
      {{66, 160, prn::Seis, prn::S20cpp, true, std::nullopt}, {"", true}, "", 21, 8, 141, 11, 13, 0, 0, 0, false},
      {kFolha, {"", true}, "", 28, 8, 133, 22, 20, 72, 78, 12, false},
      {kFolha, {"", true}, "", 25, 8, 133, 22, 20, 74, 85, 12, false},
  };
  return formas;
}

// Both the count and the printing cut the observation here, with the same width, so the lines
// counted are the lines printed.
std::vector<std::string> Pecas(const TDevolucaoImpressa& d) {
  return PecasObservacao(d.Devolucao->FieldByName("OBSERVACOES")->AsString(), Formas()[d.Variante].LarguraPecas);
}

// A product, a discount and an observation row count as one line each: 17 rows and 3 pieces make
// 20, the limit of Castrelo. The loop leaves the cursor at the end, so whoever reads the items
// next must go back to the first.
int LinhasContadas(TDevolucaoImpressa& d) {
  int n = 0;
  for (d.Itens->First(); !d.Itens->Eof(); d.Itens->Next()) ++n;
  return n + static_cast<int>(Pecas(d).size());
}

void ImprimeDocumento(TDevolucaoImpressa& d) {
  const TForma& f = Formas()[d.Variante];
  db::TQuery& itens = *d.Itens;
  d.Celulas(CelulasCabecalho());
  int linha = f.LinhaInicial;
  for (itens.First(); !itens.Eof(); itens.Next()) {
    ++linha;
    // The product code is tested first: a row that has one prints as a product even if it also
    // holds an observation. Without a code, an empty observation marks a discount.
    if (!itens.FieldByName("CODIGO_PRODUTO")->IsNull())
      d.Celulas(CelulasProduto(), &itens, linha);
    else if (itens.FieldByName("OBSERVACAO")->IsNull())
      d.Celulas(CelulasDesconto(), &itens, linha);
    else
      ImprimeObservacaoCorpo(d.Report(), itens.FieldByName("OBSERVACAO")->AsString(), linha, f.ColunaObservacaoCorpo);
  }
  // Leaves one blank line before the observation. On Castrelo three items fill 22 to 24, this
  // makes it 25, and the first piece goes on 26. Without pieces it has no effect, since the totals
  // have their own lines.
  ++linha;
  for (const std::string& peca : Pecas(d)) d.Imprime(++linha, f.ColunaPecas, peca);
  d.Celulas(CelulasRodape());
  if (f.Referencias > 0) d.NotasReferenciadas(f.Referencias, f.UltimaReferencia, f.ColunaReferencias, f.Etiqueta);
  d.Celulas(CelulasCanhoto());
  if (f.LinhasCanhoto) {
    linha = 71;
    for (itens.First(); !itens.Eof(); itens.Next()) {
      ++linha;
      if (!itens.FieldByName("CODIGO_PRODUTO")->IsNull()) d.Celulas(CelulasLinhaCanhoto(), &itens, linha);
    }
  }
}

}  // namespace

void ImprimeQuorvel(TF_Devolucao_Nota_Saida& form, prn::TRDprint& report, TQuorvel variante) {
  // One index serves the whole run: it picks the row here and goes on to ImprimeDevolucoes with
  // the layout. Formas() has no row for Quantidade, which must not be passed.
  const std::size_t v = kit::Variante(variante);
  const TForma& f = Formas()[v];
  TLayoutDevolucao l;
  l.Geometria = f.Geometria;
  l.Portao = TPortao::Setup;
  l.Guarda = TGuarda::SituacaoDevolucao;
  l.Devolucoes = f.Devolucoes;
  l.Itens = TOpcoesItens{f.Etiqueta, false, false};
  l.EtiquetaPropriedade = f.Etiqueta;
  // The limit and the function that counts against it belong together; changing what
  // ImprimeDocumento prints in the body means changing LinhasContadas as well.
  l.Limite = f.Limite;
  l.LinhasContadas = LinhasContadas;
  l.Imprime = ImprimeDocumento;
  ImprimeDevolucoes(form, report, l, v);
}

}  // namespace devolucao
