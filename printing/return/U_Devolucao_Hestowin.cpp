/*
 * Prints customer returns on two preprinted forms that share their cells but not their positions.
 * ImprimeHestowin picks the form's row from kFormas, fills a TLayoutDevolucao and passes it to
 * ImprimeDevolucoes with Numero and ImprimeDocumento as callbacks. ImprimeDocumento then writes
 * header, items, observation, totals and credit rows from top to bottom. The cell tables hold one
 * position per variant, so the order of THestowin, of kFormas and of the positions in each cell
 * must stay the same.
 */
#include "printing/return/U_Devolucao_Hestowin.h"

#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/textos.h"
#include "printing/return/U_Devolucao_Moldura.h"

namespace devolucao {

namespace {

using kit::Fora;
using C = kit::TCelulas<THestowin>;
constexpr prn::TFormatos E = prn::Expandido, C12 = prn::Comprimir12, C17 = prn::Comprimir17;

// Cell sources receive the base TDocumento; this gets back to the return being printed. It fits
// only documents that are a TDevolucaoImpressa, as those handed to ImprimeDocumento are.
const TDevolucaoImpressa& Doc(const kit::TDocumento& d) { return d.Como<TDevolucaoImpressa>(); }

// The number as its plain decimal text.
kit::TFonte NumeroDocumento() {
  // The number is looked up when the cell is printed, not when the table is built. The tables are
  // static and serve many returns, so a source must take its values from the document passed in
  // and never capture one.
  return kit::Calculado([](const kit::TDocumento& d) { return rtl::Variant(rtl::FloatToStr(Doc(d).Numero)); });
}
kit::TFonte CnpjCpf() {
  // Person type and document are read together from the current row, since DocumentoPessoa needs
  // the type to treat the text as a company's or a person's.
  return kit::Calculado([](const kit::TDocumento& d) {
    return rtl::Variant(kit::DocumentoPessoa(d.Dados->FieldByName("TIPO_PESSOA")->AsString(),
                                             d.Dados->FieldByName("CGC_CLIENTE")->AsString()));
  });
}

const kit::TFormato kDinheiro = kit::Numero("###,###,##0.00");
const kit::TFormato kDinheiro10 = kit::Numero("###,###,##0.00", 10);
kit::TFormato Justificado(const char* mascara, int largura) {
  return kit::Numero(mascara, largura, kit::TAlinhamento::JustificaDireita);
}

// HestowinNorte | Mervaso.
const auto& CelulasCabecalho() {
  static const C celulas[] = {
      {NumeroDocumento(), {}, {{2, 145, E}, {7, 144, E}}},
      {kit::Fixo("XX"), {}, {{2, 101}, {8, 119}}},
      {kit::Coluna("DESCRICAO_NATUREZA_OPERACAO"), kit::Fatia(1, 40), {{7, 2, C17}, {14, 8}}},
      {kit::Coluna("CODIGO_NATUREZA_OPERACAO"), {}, {{7, 51}, {14, 52}}},
      {kit::Coluna("RAZAO_SOCIAL_CLIENTE"), {}, {{10, 2}, {17, 9}}},
      {CnpjCpf(), {}, {{10, 110}, {17, 115}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{10, 145}, {17, 150}}},
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {{12, 2}, {19, 9}}},
      {kit::Coluna("BAIRRO_CLIENTE"), {}, {{12, 90}, {19, 89}}},
      {kit::Coluna("CEP_CLIENTE"), {}, {{12, 123}, {19, 128}}},
      {kit::Coluna("DATA_ENTRADA"), {}, {{12, 145}, {19, 150}}},
      {kit::Coluna("CIDADE_CLIENTE"), {}, {{14, 2}, {21, 9}}},
      {kit::Coluna("FONE_CLIENTE"), {}, {{14, 64}, {21, 70}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{14, 94}, {21, 98}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_CLIENTE"), {}, {{14, 110}, {21, 120}}},
  };
  return celulas;
}

const auto& CelulasProduto() {
  static const C celulas[] = {
      {kit::Coluna("CODIGO_PRODUTO"), kit::Numero("#######", 7), {{0, 2}, Fora}},
      {kit::Coluna("DESCRICAO_PRODUTO"), kit::Fatia(1, 53), {{0, 11}, {0, 18}}},
      {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 86}, {0, 91}}},
      {kit::Coluna("CODIGO_UNIDADE_MEDIDA"), kit::Fatia(1, 3), {{0, 91}, {0, 97}}},
      {kit::Coluna("QUANTIDADE"), kit::Numero("00#.###", 7), {{0, 97}, {0, 100}}},
      {kit::Coluna("PESO"), kit::Numero("#,###,###.000", 12), {{0, 105}, {0, 70}}},
      {kit::Coluna("VALOR_UNITARIO"), kDinheiro10, {{0, 117}, {0, 108}}},
      {kit::Coluna("VALOR_TOTAL_PRODUTO"), kDinheiro10, {{0, 138}, {0, 135}}},
      {kit::Coluna("ALIQUOTA_ICMS"), kit::Numero("#0.0"), {{0, 157}, Fora}},
      {kit::Coluna("ALIQUOTA_ICMS"), kit::Numero("##0.00"), {Fora, {0, 156}}},
  };
  return celulas;
}

const auto& CelulasRodape() {
  // Where HestowinNorte prints a fixed "0,00" for the tax substitution, Mervaso prints the two
  // SUBSTITUICAO columns. This goes with the Substituicao flag in kFormas, which is passed on to
  // the selection; changing one side calls for changing the other.
  static const C celulas[] = {
      {kit::Coluna("BASE_ICMS"), kDinheiro, {{40, 12}, {45, 26}}},
      {kit::Coluna("IMPOSTO_ICMS"), kDinheiro, {{40, 44}, {45, 60}}},
      {kit::Fixo("0,00"), {}, {{40, 80}, Fora}},
      {kit::Coluna("BASE_ICMS_SUBSTITUICAO"), kDinheiro, {Fora, {45, 90}}},
      {kit::Fixo("0,00"), {}, {{40, 110}, Fora}},
      {kit::Coluna("IMPOSTO_ICMS_SUBSTITUICAO"), kDinheiro, {Fora, {45, 120}}},
      {kit::Coluna("TOTAL_PRODUTOS"), kDinheiro, {{40, 138}, {45, 148}}},
      {kit::Coluna("FRETE"), kDinheiro, {{42, 12}, {47, 26}}},
      {kit::Fixo("0,00"), {}, {{42, 44}, {47, 60}}},
      {kit::Coluna("DESPESAS_ACESSORIAS"), kDinheiro, {{42, 80}, {47, 90}}},
      {kit::Coluna("VALOR_TOTAL_IPI"), kDinheiro, {{42, 110}, {47, 120}}},
      {kit::Coluna("VALOR_TOTAL"), kDinheiro, {{42, 138}, {47, 148}}},
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{45, 4}, {50, 9}}},
      {kit::Coluna("TIPO_FRETE"), {}, {{45, 94}, {50, 92}}},
      {kit::Coluna("PLACA_VEICULO"), {}, {{45, 103, C12}, {50, 103, C12}}},
      {kit::Coluna("CGC_TRANSPORTADORA"), {}, {{45, 128}, {50, 138}}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{47, 4}, {52, 9}}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {{47, 82}, {52, 79}}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{47, 120}, {52, 122}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{47, 128}, {52, 138}}},
      {kit::Coluna("QUANTIDADE_VOLUMES"), {}, {{49, 15}, {54, 20}}},
      {kit::Coluna("ESPECIE_VOLUMES"), {}, {{49, 34}, {54, 34}}},
      {kit::Coluna("PESO_BRUTO"), kit::Numero("###.000"), {{49, 116}, {54, 130}}},
      {kit::Coluna("PESO_LIQUIDO"), kit::Numero("###.000"), {{49, 142}, {54, 152}}},
      {kit::Fixo("Nat. Op. Base Calculo ICMS                     Valor do ICMS  Aliquota"), {}, {{52, 4}, {57, 10}}},
      {NumeroDocumento(), {}, {{61, 142, E}, {68, 107, E}}},
  };
  return celulas;
}

const auto& CelulasCredito() {
  // The columns follow the heading that CelulasRodape prints as fixed text: it starts in column 4
  // or 10, and every cell here is likewise six columns further right on Mervaso. Move the heading
  // and these cells together.
  static const C celulas[] = {
      {kit::Coluna("CODIGO_NATUREZA_OPERACAO"),
       kit::Alinhado(kit::TAlinhamento::JustificaDireita, 7),
       {{0, 4}, {0, 10}}},
      {kit::Coluna("BASE_CALCULO"), Justificado("#,###,##0.00", 12), {{0, 13}, {0, 19}}},
      {kit::Coluna("OBSERVACAO"), kit::Alinhado(kit::TAlinhamento::JustificaEsquerda, 22), {{0, 26}, {0, 32}}},
      {kit::Coluna("IMPOSTO_CREDITADO"), Justificado("#,###,##0.00", 12), {{0, 51}, {0, 57}}},
      {kit::Coluna("ALIQUOTA"), kit::Numero("##0.00"), {{0, 68}, {0, 74}}},
  };
  return celulas;
}

// Holds what differs between the two forms apart from the cell positions. Creditos must equal the
// line of the credit heading in CelulasRodape (52 and 57), because the rows are counted from it.
struct TForma {
  TGeometria Geometria;
  TGuarda Guarda;
  int PrimeiroItem;      // items from this line on, without limit
  int LinhaObservacao;   // the return's observation, and its second piece below
  int ColunaObservacao;
  int Creditos;          // the credit rows' heading; the rows below it
  bool Substituicao;
};
// Indexed by the value of THestowin: first HestowinNorte, then Mervaso. Quantidade is only the
// count and has no row here.
const TForma kFormas[] = {
    {{66, 166, prn::Seis, prn::S20cpp, std::nullopt, std::nullopt}, TGuarda::SituacaoEntrada, 22, 36, 11, 52, false},
    {{72, 170, prn::Seis, prn::S20cpp, std::nullopt, true}, TGuarda::EntradaImpressa, 28, 41, 9, 57, true},
};

// The forms not controlled (0): a return whose entry invoice is not printed
// yet gets the company's next number, once; otherwise the entry invoice's.
double Numero(TDevolucaoImpressa& d) {
  const db::TDataSet& r = *d.Devolucao;
  const rtl::Variant controla = PegaConfig("controla_formulario");
  // A missing or empty setting counts as controlled forms. The null tests stand before AsFloat so
  // that an absent value cannot pass for the 0 that allows a new number to be drawn.
  const bool livre = !controla.IsNull() && !controla.IsEmpty() && controla.AsFloat() == 0;
  if (!livre || kit::MesmoCodigo(r.FieldByName("SITUACAO")->AsString(), "I"))
    return r.FieldByName("NOTA_ENTRADA")->AsFloat();
  return NumeraDevolucao(d);
}

void ImprimeDocumento(TDevolucaoImpressa& d) {
  const TForma& f = kFormas[d.Variante];
  d.Celulas(CelulasCabecalho());
  int linha = f.PrimeiroItem;
  for (d.Itens->First(); !d.Itens->Eof(); d.Itens->Next()) d.Celulas(CelulasProduto(), d.Itens.get(), linha++);
  const std::string observacao = JuntaLinhas(d.Devolucao->FieldByName("OBSERVACAO")->AsString());
  const int tamanho = rtl::Length(observacao);
  if (tamanho <= 120) {
    d.Imprime(f.LinhaObservacao, f.ColunaObservacao, observacao);
  } else {
    // Up to 150 characters fit on the first line, so a text of 130 still prints whole there. One
    // of 200 is split into characters 1 to 150 and, on the line below, 151 to 200.
    d.Imprime(f.LinhaObservacao, f.ColunaObservacao, rtl::Copy(observacao, 1, 150));
    if (tamanho > 150) d.Imprime(f.LinhaObservacao + 1, f.ColunaObservacao, rtl::Copy(observacao, 151, 300));
  }
  d.Celulas(CelulasRodape());
  auto creditos = Abre(SqlCreditosIcms(), {{"SEQUENCIAL_NOTA_ENTRADA",
                                            d.Devolucao->FieldByName("SEQUENCIAL_NOTA_ENTRADA")->AsFloat()}});
  linha = f.Creditos;
  for (; !creditos->Eof(); creditos->Next()) d.Celulas(CelulasCredito(), creditos.get(), ++linha);
}

}  // namespace

// The variant is used as an index into kFormas without a range check here, so it must be one of
// the two real forms and not Quantidade.
void ImprimeHestowin(TF_Devolucao_Nota_Saida& form, prn::TRDprint& report, THestowin variante) {
  const std::size_t v = kit::Variante(variante);
  const TForma& f = kFormas[v];
  TLayoutDevolucao l;
  l.Geometria = f.Geometria;
  l.Portao = TPortao::Dialogo;
  l.Guarda = f.Guarda;
  l.Devolucoes.Substituicao = f.Substituicao;
  l.Devolucoes.VolumesZero = true;
  l.ItensProprios = SqlProdutos();
  l.Numero = Numero;
  l.Imprime = ImprimeDocumento;
  // Preview is optional in the geometry; a form that leaves it unset counts as false.
  l.ImpressaoDaPreview = f.Geometria.Preview.value_or(false);
  ImprimeDevolucoes(form, report, l, v);
}

}  // namespace devolucao
