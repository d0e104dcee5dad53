/*
 * Prints the standalone invoice in three related layouts, with one variant value choosing the
 * position of each cell and the differences in queries, rows and texts. Imprime describes a layout
 * to the shared frame: page size, invoice query, continuation rules and callbacks. Itens turns the
 * item query into body lines, so unlike a form with its own walk this one leaves paging to the
 * frame and its continuation settings. Fecho then fills the rest of the last page, reading columns
 * through the invoice's current data set, which Itens must have set back to the invoice row. The
 * entry point at the end looks up the company of the selection and dispatches on it.
 */
#include "printing/standalone/U_Impressao_Nota_Avulsa_Pendax.h"

#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Avulsa.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/selecao.h"
#include "printing/kit/textos.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Pendax_Familia.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Pendax_Quimica.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Quadro.h"

namespace standalone::pendax {

namespace {

using quadro::TNotaAvulsa;
using V = TVariante;
using kit::Fora;
using kit::TAlinhamento;
constexpr prn::TFormatos C12 = prn::Comprimir12;
constexpr prn::TFormatos Exp = prn::Expandido;
constexpr auto AD = TAlinhamento::AlinhaDireita;

// The cell functions receive the general document type; this cast assumes that the document is a
// TNotaAvulsa, as it is for each table in this file.
const TNotaAvulsa& N(const kit::TDocumento& d) { return d.Como<TNotaAvulsa>(); }

const char* const kMoeda = "###,###,##0.00";

// Shared by the header and the stub, so both show the same zero-padded number.
rtl::Variant NumeroNota(const kit::TDocumento& d) { return kit::NumeroComZeros(N(d).NumeroNota); }

rtl::Variant CodigoNatureza(const kit::TDocumento& d) {
  return kit::NaturezaOperacao(N(d).Texto("CODIGO_NATUREZA_OPERACAO"));
}

// Governs the two cells below: a client of type "E" prints a zero document number and "ISENTO"
// whatever the record holds.
bool Exterior(const kit::TDocumento& d) { return kit::MesmoCodigo(N(d).Texto("TIPO_PESSOA"), "E"); }

rtl::Variant Documento(const kit::TDocumento& d) {
  return Exterior(d) ? std::string("00.000.000/0000-00") : N(d).DocumentoCliente;
}
rtl::Variant Inscricao(const kit::TDocumento& d) {
  return Exterior(d) ? std::string("ISENTO") : N(d).Texto("INSCRICAO_ESTADUAL_CLIENTE");
}

const auto& CelulasCabecalho() {
  // The three positions follow the variant order Pendax, PendaxGi, PendaxQuimica. The number
  // passed as layout.Variante picks the column, so a new variant needs a position in each table.
  static const kit::TCelulas<V> celulas[] = {
      //                                                       Pendax         PendaxGi        Pendax_Quimica
      {kit::Fixo("XX"), {}, {{4, 106, C12}, {8, 102, C12}, {4, 108, C12}}},
      {kit::Calculado(NumeroNota), {}, {{4, 144, C12}, {4, 144, C12}, {4, 144, C12}}},
      {kit::Coluna("DESCRICAO_NATUREZA_OPERACAO"), kit::Fatia(1, 40), {{9, 2}, {14, 2}, {9, 5}}},
      {kit::Calculado(CodigoNatureza), {}, {{9, 49}, {14, 49}, {9, 50}}},
      {kit::Coluna("NOME_CLIENTE"), {}, {{12, 2}, {17, 2}, {12, 5}}},
      {kit::Calculado(Documento), {}, {{12, 104}, {17, 104}, {12, 105}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{12, 148}, {17, 148}, {12, 148}}},
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {{14, 4}, {19, 4}, {14, 5}}},
      {kit::Coluna("BAIRRO_CLIENTE"), {}, {{14, 90}, {19, 79}, {14, 90}}},
      {kit::Coluna("CEP_CLIENTE"), {}, {{14, 124}, {19, 124}, {14, 124}}},
      {kit::Coluna("DATA_SAIDA"), {}, {{14, 148}, {19, 148}, {14, 148}}},
      {kit::Coluna("CIDADE_CLIENTE"), {}, {{16, 4}, {21, 4}, {16, 5}}},
      {kit::Coluna("FONE_CLIENTE"), {}, {{16, 66}, {21, 66}, {16, 66}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{16, 95}, {21, 95}, {16, 96}}},
      {kit::Calculado(Inscricao), {}, {{16, 106}, {21, 106}, {16, 106}}},
  };
  return celulas;
}

// Every item row: the product code.
const auto& CelulasCodigo() {
  // Kept apart from the other item cells because a Pendax row that is not full prints just its
  // code and description.
  static const kit::TCelulas<V> celulas[] = {
      {kit::Coluna("CODIGO_PRODUTO"), kit::Alinhado(AD, 7), {{0, 2}, {0, 2}, {0, 6}}},
  };
  return celulas;
}

// A full item row.
const auto& CelulasItem() {
  // Fora marks a cell that the form does not have. ICMS appears twice since the forms differ in
  // format, and the IPI columns differ by form in step with the query switches set in Itens:
  // IPI_VALOR for Pendax, ALIQUOTA_IPI for PendaxQuimica.
  static const kit::TCelulas<V> celulas[] = {
      {kit::Coluna("PESO"), kit::Numero("#####.00", 6), {{0, 58}, {0, 72}, Fora}},
      {kit::Coluna("CODIGO_CLASSIFICACAO"), kit::Fatia(1, 4), {{0, 70}, {0, 83}, {0, 63}}},
      {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 75}, {0, 88}, {0, 67}}},
      {kit::Coluna("CODIGO_UNIDADE_MEDIDA"), kit::Fatia(1, 3), {{0, 81}, {0, 94}, {0, 75}}},
      {kit::Coluna("QUANTIDADE"), kit::Numero("00#.###", 7), {{0, 87}, {0, 99}, {0, 82}}},
      {kit::Coluna("VALOR_UNITARIO"), kit::Numero("###,###,##0.0000", 10), {{0, 100}, {0, 119}, {0, 97}}},
      {kit::Coluna("VALOR_TOTAL"), kit::Numero(kMoeda, 10), {{0, 120}, {0, 145}, {0, 112}}},
      {kit::Coluna("ICMS"), kit::Numero("#0.0"), {{0, 136}, {0, 156}, Fora}},
      {kit::Coluna("ICMS"), kit::Numero("#0"), {Fora, Fora, {0, 135}}},
      {kit::Coluna("IPI"), kit::Numero("#0.0"), {{0, 142}, Fora, Fora}},
      {kit::Coluna("ALIQUOTA_IPI"), kit::Numero("#0"), {Fora, Fora, {0, 142}}},
      {kit::Coluna("IPI_VALOR"), kit::Numero(kMoeda, 8), {{0, 150}, Fora, Fora}},
      {kit::Coluna("VALOR_IPI"), kit::Numero(kMoeda), {Fora, Fora, {0, 150}}},
  };
  return celulas;
}

// Rows of the totals, carrier and volume boxes, and of the closing blocks.
struct TLinhas {
  // Corpo is the first of two rows for the body observations. Impostos is the row of the tax
  // heading, and ImpostosDepois the row where the additional observations start when a tax summary
  // was printed.
  int Totais, Transporte, ObservacaoItens, Corpo, Impostos, ImpostosDepois, ColunaImpostos, Adicionais,
      ColunaAdicionais, Classificacao, PrimeiraColunaClassificacao;
};
// Indexed by kit::Variante(v), so the rows must stay in variant order. The third has 0 for
// ObservacaoItens because Fecho works that row out from where the items ended.
constexpr TLinhas kLinhas[] = {
    {39, 44, 32, 35, 50, 53, 2, 2, 2, 57, 2},
    {42, 47, 35, 38, 53, 59, 2, 2, 2, 60, 2},
    {39, 44, 0, 35, 51, 54, 3, 3, 3, 57, 3},
};

const auto& CelulasTotais() {
  // Read from the invoice row and printed by Fecho. Positions are repeated in the fills of
  // Continuacao, so a box moved here has to be moved there as well.
  static const kit::TCelulas<V> celulas[] = {
      {kit::Coluna("BASE_ICMS"), kit::Numero(kMoeda), {{39, 12}, {42, 12}, {39, 12}}},
      {kit::Coluna("IMPOSTO_ICMS"), kit::Numero(kMoeda), {{39, 44}, {42, 44}, {39, 44}}},
      {kit::Fixo("0,00"), {}, {{39, 80}, {42, 80}, {39, 80}}},
      {kit::Fixo("0,00"), {}, {{39, 110}, {42, 110}, {39, 110}}},
      {kit::Coluna("TOTAL_PRODUTOS"), kit::Numero(kMoeda), {{39, 138}, {42, 138}, {39, 138}}},
      {kit::Coluna("FRETE"), kit::Numero(kMoeda), {{41, 12}, {44, 12}, {41, 12}}},
      {kit::Fixo("0,00"), {}, {{41, 44}, {44, 44}, {41, 44}}},
      {kit::Coluna("DESPESAS_ACESSORIAS"), kit::Numero(kMoeda), {{41, 80}, {44, 80}, {41, 80}}},
      {kit::Coluna("VALOR_TOTAL_IPI"), kit::Numero(kMoeda), {{41, 110}, {44, 110}, {41, 110}}},
      {kit::Coluna("VALOR_TOTAL"), kit::Numero(kMoeda), {{41, 138}, {44, 138}, {41, 138}}},
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{44, 2}, {47, 2}, {44, 4}}},
      {kit::Coluna("TIPO_FRETE"), {}, {{44, 98}, {47, 98}, {44, 100}}},
      {kit::Coluna("PLACA_VEICULO"), {}, {{44, 102, C12}, {47, 102, C12}, {44, 104, C12}}},
      {kit::Coluna("CGC_TRANSPORTADORA"), {}, {{44, 128}, {47, 128}, {44, 128}}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{46, 2}, {49, 2}, {46, 4}}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {{46, 82}, {49, 82}, {46, 84}}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{46, 120}, {49, 120}, {46, 122}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{46, 128}, {49, 128}, {46, 128}}},
      {kit::Coluna("QUANTIDADE_VOLUMES"), {}, {{48, 12}, {51, 12}, {48, 12}}},
      {kit::Coluna("ESPECIE_VOLUMES"), {}, {{48, 20}, {51, 20}, {48, 22}}},
      {kit::Coluna("PESO_BRUTO"), kit::Numero("###.000"), {{48, 116}, {51, 116}, {48, 118}}},
      {kit::Coluna("PESO_LIQUIDO"), kit::Numero("###.000"), {{48, 142}, {51, 142}, {48, 144}}},
  };
  return celulas;
}

// The cut to 60 includes the nine characters of the label, which leaves 51 for the name and ends
// the text before the total printed further along the same row.
rtl::Variant Cliente(const kit::TDocumento& d) { return rtl::Copy("Cliente: " + N(d).Texto("NOME_CLIENTE"), 1, 60); }
rtl::Variant ValorTotal(const kit::TDocumento& d) {
  return "Valor Total: " + rtl::FormatFloat(kMoeda, N(d).Valor("VALOR_TOTAL"));
}

const auto& CelulasCanhotoNumero() {
  // A table of its own because the number is also printed on pages that are left, where the client
  // and the total are not.
  static const kit::TCelulas<V> celulas[] = {
      {kit::Calculado(NumeroNota), {}, {{62, 142, Exp}, {63, 144, Exp}, {62, 142, Exp}}},
  };
  return celulas;
}
const auto& CelulasCanhoto() {
  // Printed by Fecho alone, so the client and the invoice total appear on the last page's stub.
  static const kit::TCelulas<V> celulas[] = {
      {kit::Calculado(Cliente), {}, {{61, 30}, {64, 30}, {62, 31}}},
      {kit::Calculado(ValorTotal), {}, {{61, 95}, {64, 95}, {62, 96}}},
  };
  return celulas;
}

// The asterisks of the boxes of a page that is left: the totals (two rows
// of five boxes), then the carrier and volume boxes given.
std::vector<kit::TTextoFixo> Asteriscos(int linhaTotais, std::initializer_list<std::pair<int, int>> caixas,
                                        std::initializer_list<int> tamanhos) {
  std::vector<kit::TTextoFixo> out;
  // With linhaTotais at 39 this gives rows 39 and 41, ten boxes of six asterisks, at the columns
  // of the totals table.
  for (int l : {linhaTotais, linhaTotais + 2})
    for (int c : {12, 44, 80, 110, 138}) out.push_back({l, c, "******"});
  // Sizes are paired with boxes by position and the iterator is not checked, so tamanhos needs at
  // least as many entries as caixas.
  auto t = tamanhos.begin();
  for (const auto& [l, c] : caixas) out.push_back({l, c, std::string(static_cast<std::size_t>(*t++), '*')});
  return out;
}

// Twelve widths in the order of the box lists below: carrier name, freight type, plate and CGC;
// address, city, UF and state registration; then quantity, kind, gross and net weight.
const std::initializer_list<int> kTamanhosCaixas = {16, 2, 8, 8, 16, 16, 3, 9, 3, 5, 7, 7};

// Gives the frame the carry texts, the item rows of first and later pages, and the fills for boxes
// whose real values appear on the last page.
kit::TContinuacao Continuacao(V v) {
  kit::TContinuacao c;
  c.ATransportar = {"A TRANSPORTAR....    ", 28, "##,###,##0.00"};
  c.DeTransporte = {"DE TRANSPORTE .....  ", 10, "###,###,##0.00"};
  c.Condicao = kit::TCondicaoTransporte::TotalPositivo;
  c.QuebraCheia = kit::TQuebraCheia::AposUltima;
  switch (v) {
    case V::Pendax:
      // Later pages start one row lower than the first, with the same number of item rows.
      c.PrimeiraLinha = 20, c.Linhas = 12, c.PrimeiraLinhaSeguinte = 21, c.LinhasSeguinte = 12;
      c.Preenchimentos = Asteriscos(39,
                                    {{44, 2},
                                     {44, 98},
                                     {44, 102},
                                     {44, 128},
                                     {46, 2},
                                     {46, 82},
                                     {46, 120},
                                     {46, 128},
                                     {48, 12},
                                     {48, 20},
                                     {48, 116},
                                     {48, 142}},
                                    kTamanhosCaixas);
      break;
    case V::PendaxGi:
      // Ten rows from 24 end on 33, and ten from 25 end on 34, which keeps both clear of this
      // form's item observations on 35.
      c.PrimeiraLinha = 24, c.Linhas = 10, c.PrimeiraLinhaSeguinte = 25, c.LinhasSeguinte = 10;
      c.Preenchimentos = Asteriscos(42,
                                    {{47, 2},
                                     {47, 98},
                                     {47, 102},
                                     {47, 128},
                                     {49, 2},
                                     {49, 82},
                                     {49, 120},
                                     {49, 128},
                                     {51, 12},
                                     {51, 20},
                                     {51, 116},
                                     {51, 142}},
                                    kTamanhosCaixas);
      break;
    // Stands for PendaxQuimica. A variant added later would fall in here too, with these rows and
    // boxes, unless it gets a case of its own.
    default:
      // This form uses row 20 and 13 item rows on first and later pages alike.
      c.PrimeiraLinha = 20, c.Linhas = 13, c.PrimeiraLinhaSeguinte = 20, c.LinhasSeguinte = 13;
      c.Preenchimentos = Asteriscos(39,
                                    {{44, 4},
                                     {44, 100},
                                     {44, 104},
                                     {44, 128},
                                     {46, 4},
                                     {46, 84},
                                     {46, 122},
                                     {46, 128},
                                     {48, 12},
                                     {48, 22},
                                     {48, 118},
                                     {48, 144}},
                                    kTamanhosCaixas);
      break;
  }
  return c;
}

// The mark is an SQL comment and does not alter the result. It is empty for the other two forms,
// so the queries below add the separating space just when there is one.
std::string Marca(V v) { return v == V::Pendax ? "/*PRG#6201*/" : ""; }

// Builds the whole body in memory: per item, its cell texts, its value for the carry and its
// description slices, which quadro turns into lines.
std::vector<kit::TLinhaCorpo> Itens(TNotaAvulsa& nota, V v) {
  quadro::TConsultaItens ci;
  ci.Marca = Marca(v);
  // These switches ask for the columns that the item cells of the same form read; change them
  // together with CelulasItem.
  ci.IpiValorETipo = v == V::Pendax;
  ci.AliquotaIpi = v == V::PendaxQuimica;
  std::unique_ptr<db::TQuery> itens =
      quadro::AbreConsulta(nota, quadro::ConsultaItens(ci), {{"SEQ_NOTA", nota.Valor("SEQUENCIAL_NOTA_SAIDA")}});
  std::vector<kit::TLinhaCorpo> linhas;
  // From here the cell tables read the item row. This points into a query owned by this function,
  // so it must be undone before returning.
  nota.Dados = itens.get();
  for (; !itens->Eof(); itens->Next()) {
    quadro::TItem item;
    const std::string descricao = quadro::Descricao(itens->FieldByName("DESCRICAO")->AsString());
    // Only the Pendax form tells full rows from the others.
    const bool completo = v != V::Pendax || (itens->FieldByName("QUANTIDADE")->AsFloat() != 0 &&
                                             kit::MesmoCodigo(itens->FieldByName("TIPO")->AsString(), "P") &&
                                             rtl::Length(descricao) <= 200);
    // Done for each item, full or not, and first, so the code leads the cells of the row.
    item.Celulas = quadro::Textos(nota, CelulasCodigo());
    if (completo) {
      for (quadro::TTextoLinha& t : quadro::Textos(nota, CelulasItem())) item.Celulas.push_back(std::move(t));
      // Set for full rows alone: a Pendax row with no quantity, of a type other than "P" or with
      // more than 200 characters of description leaves it at its initial value.
      item.Valor = itens->FieldByName("VALOR_TOTAL")->AsFloat();
    }
    const bool pendax = v == V::Pendax;
    // Slices of 40 end before the next cell: from column 12 they reach 51, with the weight at 58
    // on Pendax, and from column 22 they reach 61, with a cell at 63 on PendaxQuimica. A Pendax
    // row that is not full has no figures beside it and can use 140, so 250 characters take two
    // rows.
    item.Fatias = kit::Fatias(descricao, pendax && !completo ? 140 : 40, pendax ? 10 : 5);
    item.ColunaDescricao = v == V::PendaxQuimica ? 22 : 12;
    quadro::AcrescentaLinhas(nota, item, linhas);
  }
  // Back to the invoice row while itens is still alive. Otherwise Dados would be left pointing at
  // a destroyed query, and Fecho would read its columns from there.
  nota.Dados = &nota.Nota;
  itens->Close();
  return linhas;
}

void ObservacoesItens(TNotaAvulsa& nota, V v, int linha) {
  // Finds the ICMS group observations that match the client's region, the order category and the
  // item's tax situation. DISTINCT prints a text shared by several items once, and the RTRIM test
  // drops blank ones, since Oracle treats an empty string as null.
  const std::vector<quadro::TLinhaConsulta> obs = quadro::Consulta(
      nota.Banco,
      {" SELECT " + (Marca(v).empty() ? std::string() : Marca(v) + " ") + "V.OBSERVACAO FROM ( ",
       "  SELECT DISTINCT ITEM_GRUPO_ICMS.OBSERVACAO ",
       "    FROM QUELM_VEN.ITEM_GRUPO_ICMS, QUELM_VEN.GRUPO_ICMS, QUELM_MAT.ESTADO, QUELM_MAT.NOTA_SAIDA, ",
       "         QUELM_MAT.ITEM_NOTA_SERVICO, QUELM_FIN.CLIENTE, QUELM_VEN.PRODUTO ",
       "   WHERE ESTADO.UF = CLIENTE.UF ", "     AND GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = PRODUTO.SEQUENCIAL_GRUPO_ICMS ",
       "     AND ITEM_GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS ",
       "     AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota ",
       "     AND CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE ",
       "     AND NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO = ITEM_GRUPO_ICMS.SEQUENCIAL_CATEGORIA_PEDIDO ",
       "     AND ITEM_NOTA_SERVICO.SEQUENCIAL_NOTA_SAIDA = NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA ",
       "     AND PRODUTO.CODIGO_PRODUTO = ITEM_NOTA_SERVICO.CODIGO_PRODUTO ",
       "     AND ITEM_GRUPO_ICMS.DESTINO = ESTADO.CODIGO_REGIAO_UF ",
       "     AND ITEM_GRUPO_ICMS.CODIGO_SITUACAO_TRIBUTARIA = ITEM_NOTA_SERVICO.CODIGO_SITUACAO_TRIBUTARIA ",
       "     AND RTRIM(ITEM_GRUPO_ICMS.OBSERVACAO) IS NOT NULL ", "   ) V "},
      {{"sequencial_nota", nota.Valor("SEQUENCIAL_NOTA_SAIDA")}});
  for (const quadro::TLinhaConsulta& o : obs) {
    const std::string t = JuntaLinhas(quadro::Campo(o, "OBSERVACAO").AsString());
    // Three adjoining pieces, characters 1 to 139, 140 to 298 and 299 to 450; text beyond that is
    // not printed. The returned row becomes the start of the next observation, so they follow one
    // another.
    linha =
        quadro::ImprimeFatias(nota, {rtl::Copy(t, 1, 139), rtl::Copy(t, 140, 159), rtl::Copy(t, 299, 152)}, linha, 6);
  }
}

// The tax summary; the row the additional observations start on.
int Impostos(TNotaAvulsa& nota, V v, const TLinhas& l) {
  const std::vector<quadro::TLinhaConsulta> linhas = quadro::Consulta(
      nota.Banco,
      {"SELECT " + (Marca(v).empty() ? std::string() : Marca(v) + " ") + "DISTINCT CODIGO_NATUREZA_OPERACAO, ",
       "       BASE_CALCULO, ALIQUOTA, IMPOSTO_DEBITADO, SUBSTR(OBSERVACOES,1,20) OBSERVACAO ",
       "  FROM QUELM_FIS.TRIBUTACAO_SAIDA ", " WHERE SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA ",
       "   AND CODIGO_TIPO_IMPOSTO = 1 ", "   AND CODIGO_TIPO_TRIBUTACAO = 1 "},
      {{"SEQUENCIAL_NOTA_SAIDA", nota.Valor("SEQUENCIAL_NOTA_SAIDA")}});
  // Without tax rows there is no heading either, and the additional observations move up to the
  // place of the summary.
  if (linhas.empty()) return l.Impostos;
  nota.Imprime(l.Impostos, l.ColunaImpostos, "Nat. Op. Base Calculo ICMS                     Valor do ICMS  Aliquota");
  int linha = l.Impostos;
  // A null or empty amount is shown as zero.
  auto numero = [](const rtl::Variant& x) { return x.IsNull() || x.IsEmpty() ? 0.0 : x.AsFloat(); };
  for (const quadro::TLinhaConsulta& r : linhas) {
    // The heading sits on l.Impostos, so the first tax row goes one below it: on 51 for the Pendax
    // form.
    ++linha;
    nota.Imprime(linha, 2, JustificaDireita(quadro::Campo(r, "CODIGO_NATUREZA_OPERACAO").AsString(), 7));
    nota.Imprime(linha, 11,
                 JustificaDireita(rtl::FormatFloat("#,###,##0.00", numero(quadro::Campo(r, "BASE_CALCULO"))), 12));
    nota.Imprime(linha, 24, JustificaEsquerda(quadro::Campo(r, "OBSERVACAO").AsString(), 22));
    nota.Imprime(linha, 49,
                 JustificaDireita(rtl::FormatFloat("#,###,##0.00", numero(quadro::Campo(r, "IMPOSTO_DEBITADO"))), 12));
    nota.Imprime(linha, 66, rtl::FormatFloat("##0.00", numero(quadro::Campo(r, "ALIQUOTA"))));
  }
  // A fixed row for each form, not worked out from the number of tax rows printed.
  return l.ImpostosDepois;
}

// Slices of 70 from `linha`: the first four as the text reaches them, the
// next three only while the row is above 57.
void Adicionais(TNotaAvulsa& nota, const TLinhas& l, int linha) {
  // Nothing is printed for a null column, and the rows stay blank.
  if (nota.Nulo("OBSERVACOES_ADICIONAIS")) return;
  const std::vector<std::string> f = kit::Fatias(JuntaLinhas(nota.Texto("OBSERVACOES_ADICIONAIS")), 70, 7);
  for (std::size_t i = 0; i < f.size(); ++i) {
    // From row 50 all seven slices fit, on 50 to 56. From row 59 the first four print on 59 to 62
    // and the fifth stops here.
    if (i >= 4 && linha >= 57) break;
    // The first slice uses the given row itself; the step down comes before each later one, so the
    // test above sees the last row written.
    if (i > 0) ++linha;
    nota.Imprime(linha, l.ColunaAdicionais, f[i]);
  }
}

// The company-6 form's due dates of the invoice's titles, in date order:
// one title's date alone, and each date after " / " when the invoice has
// several titles (`num`, the number of titles: the highest row number of
// the group read first, which hung on the table's storage order and left
// every date but the first out when that group came with the first row).
void Vencimentos(TNotaAvulsa& nota) {
  // The window sum over the grouped counts puts the number of titles on each row, so reading it
  // from the first row is enough.
  const std::vector<quadro::TLinhaConsulta> linhas = quadro::Consulta(
      nota.Banco,
      {"SELECT tr.Data_Vencimento, SUM(COUNT(*)) OVER () num ",
       "  FROM QUELM_MAT.nota_saida ns, quelm_fin.titulo_receber tr, quelm_fin.relacionamento_titulo_receber rtr ",
       " WHERE ns.CODIGO_EMPRESA = :codigo_empresa ", "   AND ns.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida ",
       "   AND ns.SEQUENCIAL_NOTA_SAIDA = rtr.SEQUENCIAL_NOTA_SAIDA ",
       "   AND tr.sequencial_titulo_receber = rtr.sequencial_titulo_receber ",
       " GROUP BY tr.Data_Vencimento ORDER BY tr.Data_Vencimento "},
      {{"sequencial_nota_saida", nota.Valor("SEQUENCIAL_NOTA_SAIDA")},
       {"codigo_empresa", nota.Valor("CODIGO_EMPRESA")}});
  std::string texto = "Data Vencimento: ";
  const double num = linhas.empty() ? 0 : rtl::VarToFloatDef(quadro::Campo(linhas[0], "NUM"), 0);
  // The test is on titles and not on dates: two titles due on the same day give one row with num
  // 2, and that date prints once, after " / ".
  if (num <= 1) {
    // An invoice without titles prints the bare label.
    if (!linhas.empty()) texto += quadro::Campo(linhas[0], "DATA_VENCIMENTO").AsString();
  } else {
    for (const quadro::TLinhaConsulta& r : linhas) texto += " / " + quadro::Campo(r, "DATA_VENCIMENTO").AsString();
  }
  // The label takes 17 of the 60 characters. With ten-character dates, each after a
  // three-character separator, three whole dates fit (17 + 39 = 56) and the fourth is cut.
  nota.Imprime(56, 5, rtl::Copy(texto, 1, 60));
}

// Lists the distinct classification codes of the invoice's items, each with its NCM. The outer
// joins keep items that have no product or no classification.
void Classificacoes(TNotaAvulsa& nota, V v, const TLinhas& l) {
  const std::vector<quadro::TLinhaConsulta> linhas = quadro::Consulta(
      nota.Banco,
      {" SELECT " + (Marca(v).empty() ? std::string() : Marca(v) + " ") +
           "DISTINCT CF.Codigo_Classificacao Codigo_Classificacao, ",
       "        CF.codigo_ncm Classificacao_Fiscal ",
       "   FROM Quelm_Fis.Classificacao_Fiscal CF, QUELM_VEN.PRODUTO P, QUELM_MAT.ITEM_NOTA_SERVICO NS ",
       "  WHERE CF.ID_CLASSIFICACAO_FISCAL (+) = P.ID_CLASSIFICACAO_FISCAL ",
       "    AND P.CODIGO_PRODUTO (+) = NS.CODIGO_PRODUTO ", "    AND NS.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA "},
      {{"SEQ_NOTA", nota.Valor("SEQUENCIAL_NOTA_SAIDA")}});
  // The first column differs by form; the other three are common to all.
  const int colunas[] = {l.PrimeiraColunaClassificacao, 18, 34, 50};
  // Eight codes at most, four to a row: the seventh, i = 6, goes one row below l.Classificacao at
  // column 34.
  for (std::size_t i = 0; i < linhas.size() && i < 8; ++i)
    nota.Imprime(l.Classificacao + static_cast<int>(i / 4), colunas[i % 4],
                 quadro::Campo(linhas[i], "CODIGO_CLASSIFICACAO").AsString() + "-" +
                     quadro::Campo(linhas[i], "CLASSIFICACAO_FISCAL").AsString());
}

// The order matters in one place: Impostos has to run before Adicionais, which starts on the row
// it returns. The cell tables rely on Dados being the invoice row again.
void Fecho(TNotaAvulsa& nota, V v, int linhaAposItens) {
  const TLinhas& l = kLinhas[kit::Variante(v)];
  // PendaxQuimica puts the observations right after short item lists: 22 gives row 23, while 23 or
  // more gives row 35. The other two forms use their fixed row.
  const int observacoes = v == V::PendaxQuimica ? (linhaAposItens < 23 ? linhaAposItens + 1 : 35) : l.ObservacaoItens;
  ObservacoesItens(nota, v, observacoes);
  kit::ImprimeCelulas(nota, CelulasTotais());
  const std::string corpo = JuntaLinhas(nota.Texto("OBSERVACOES_CORPO"));
  const int colunaCorpo = v == V::PendaxQuimica ? 4 : 2;
  // The two halves are printed separately so that each has its own fixed row: characters 1 to 150
  // on l.Corpo and 151 to 300 on the next. Anything longer is cut.
  quadro::ImprimeFatias(nota, {rtl::Copy(corpo, 1, 150)}, l.Corpo, colunaCorpo);
  quadro::ImprimeFatias(nota, {rtl::Copy(corpo, 151, 150)}, l.Corpo + 1, colunaCorpo);
  // The inner call prints the tax summary and then yields the starting row for the outer one.
  Adicionais(nota, l, Impostos(nota, v, l));
  if (v == V::PendaxQuimica) Vencimentos(nota);
  Classificacoes(nota, v, l);
  kit::ImprimeCelulas(nota, CelulasCanhotoNumero());
  kit::ImprimeCelulas(nota, CelulasCanhoto());
}

}  // namespace

// Everything that differs between the forms is derived from v here, through the variant index, the
// query switches and the callbacks, which capture v by value.
void Imprime(TF_Nota_Avulsa& form, prn::TRDprint& rd, TVariante v) {
  quadro::TLayout layout;
  layout.Variante = kit::Variante(v);
  layout.Linhas = 66;
  layout.Colunas = 166;
  layout.Lpp = prn::Seis;
  layout.Fonte = prn::S20cpp;
  layout.Setup = v == V::Pendax;
  quadro::TConsulta consulta;
  // The invoice query carries the same mark as the item and closing queries of this form.
  consulta.Marca = Marca(v);
  consulta.RegimeRicms = v == V::PendaxQuimica;
  layout.Consulta = quadro::ConsultaPrincipal(consulta);
  layout.Cabecalho = [](TNotaAvulsa& n) { kit::ImprimeCelulas(n, CelulasCabecalho()); };
  layout.Itens = [v](TNotaAvulsa& n) { return Itens(n, v); };
  // Plain data and not a callback, so it is worked out once, before any invoice is read.
  layout.Continuacao = Continuacao(v);
  // A page that is left gets the invoice number on its stub; the client and the total wait for
  // Fecho.
  layout.Deixa = [](TNotaAvulsa& n) { kit::ImprimeCelulas(n, CelulasCanhotoNumero()); };
  layout.Fecho = [v](TNotaAvulsa& n, int linha) { Fecho(n, v, linha); };
  quadro::Imprime(form, rd, layout);
}

}  // namespace standalone::pendax

// Entry point for the current selection, whose invoice numbers are taken from the rows of
// clausula_in under key 0.
void impressao_nota_avulsa_pendax(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint) {
  // The selection's one company decides the form; a selection of several is
  // refused before anything is printed.
  const rtl::Variant empresa = kit::EmpresaDaSelecao(
      *db::DefaultSession().OpenDatabase("Data_Base"),
      {" SELECT codigo_empresa", "   FROM quelm_mat.nota_saida",
       "  WHERE sequencial_nota_saida in (select numero from quelm.clausula_in where chave = 0)"});
  // Company 6 has its own entry point, which receives the same form and report; the lambda
  // captures both pointers by reference and is meant for use during this call.
  kit::DespachoPorEmpresa(empresa, {{6, [&] { impressao_nota_avulsa_pendax_quimica(Form, RDprint); }}});
  // Both pointers are dereferenced here without a test, so the caller must pass a live form and
  // report.
  standalone::pendax::Imprime(*Form, *RDprint, standalone::pendax::TVariante::Pendax);
}
