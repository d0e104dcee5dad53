/*
 * Prints the Marvique standalone invoice through the shared quadro run, with its own item query,
 * tax summary and classification grid. Imprime fills a layout whose hooks print the header, build
 * the body lines, leave a page that continues and close the last one. Itens points the invoice's
 * Dados at the item query while the cell texts are read, then puts it back. Fecho prints in fixed
 * areas except for the additional observations, whose first row depends on how many tax rows came
 * before. Tables, fills and direct prints share one page grid of 66 rows by 160 columns.
 */
#include "printing/standalone/U_Impressao_Nota_Avulsa_Marvique.h"

#include <memory>
#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Avulsa.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/textos.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Quadro.h"

namespace standalone::marvique {

namespace {

using quadro::TNotaAvulsa;
// One form: the table has one column of positions.
enum class V { Marvique, Quantidade };
constexpr prn::TFormatos C12 = prn::Comprimir12;
constexpr prn::TFormatos Exp = prn::Expandido;
constexpr auto AD = kit::TAlinhamento::AlinhaDireita;

// Goes into the main query through Imprime. The queries written in this file spell the same marker
// out in their text, so changing this constant doesn't change them.
const char* const kMarca = "/*PRG#7593*/";
const char* const kMoeda = "###,###,##0.00";

const TNotaAvulsa& N(const kit::TDocumento& d) { return d.Como<TNotaAvulsa>(); }
// Tests for person type "E", for which Documento and Inscricao print fixed texts in place of the
// stored ones.
bool Estrangeiro(const kit::TDocumento& d) { return kit::MesmoCodigo(N(d).Texto("TIPO_PESSOA"), "E"); }

rtl::Variant Natureza(const kit::TDocumento& d) {
  return kit::NaturezaOperacao(N(d).Texto("CODIGO_NATUREZA_OPERACAO"));
}
rtl::Variant Documento(const kit::TDocumento& d) {
  return Estrangeiro(d) ? std::string("00.000.000/0000-00") : N(d).DocumentoCliente;
}
rtl::Variant Inscricao(const kit::TDocumento& d) {
  return Estrangeiro(d) ? std::string("ISENTO") : N(d).Texto("INSCRICAO_ESTADUAL_CLIENTE");
}
rtl::Variant Numero(const kit::TDocumento& d) { return kit::NumeroComZeros(N(d).NumeroNota); }
rtl::Variant ValorTotal(const kit::TDocumento& d) {
  return "Valor Total: " + rtl::FormatFloat(kMoeda, N(d).Valor("VALOR_TOTAL"));
}

// A position may carry a third value, the print format of that cell alone. The invoice number uses
// C12 here and Exp on the stub.
const auto& CelulasCabecalho() {
  static const kit::TCelulas<V> celulas[] = {
      {kit::Fixo("XX"), {}, {{3, 103, C12}}},
      {kit::Calculado(Numero), {}, {{3, 144, C12}}},
      {kit::Coluna("DESCRICAO_NATUREZA_OPERACAO"), kit::Fatia(1, 40), {{8, 1}}},
      {kit::Calculado(Natureza), {}, {{8, 56}}},
      {kit::Coluna("NOME_CLIENTE"), {}, {{11, 1}}},
      {kit::Calculado(Documento), {}, {{11, 104}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{11, 146}}},
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {{13, 1}}},
      {kit::Coluna("BAIRRO_CLIENTE"), {}, {{13, 80}}},
      {kit::Coluna("CEP_CLIENTE"), {}, {{13, 124}}},
      {kit::Coluna("DATA_SAIDA"), {}, {{13, 146}}},
      {kit::Coluna("CIDADE_CLIENTE"), {}, {{15, 1}}},
      {kit::Coluna("FONE_CLIENTE"), {}, {{15, 66}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{15, 97}}},
      {kit::Calculado(Inscricao), {}, {{15, 106}}},
  };
  return celulas;
}

bool Quilo(const kit::TDocumento& d) {
  return kit::MesmoCodigo(d.Dados->FieldByName("CODIGO_UNIDADE_MEDIDA")->AsString(), "KG");
}
// Reads a null number as 0, so an item with no quantity is treated by Quantidade like one with
// quantity zero.
double Campo(const kit::TDocumento& d, const char* c) {
  const db::TField* f = d.Dados->FieldByName(c);
  return f->IsNull() ? 0.0 : f->AsFloat();
}
// A quantity in kilograms prints at 58 with the weight at 91; any other
// unit prints its quantity at 94, when there is one.
rtl::Variant QuantidadeQuilo(const kit::TDocumento& d) {
  if (!Quilo(d)) return rtl::Unassigned;
  return AlinhaDireitaNota(rtl::FormatFloat("00#.###", Campo(d, "QUANTIDADE")), 7);
}
rtl::Variant Quantidade(const kit::TDocumento& d) {
  // An item in KG is left to QuantidadeQuilo and Peso. The split matters because Peso covers
  // columns 91 to 102 and this cell 94 to 100: both on one line would overprint. A unit of "UN"
  // with 3 prints here alone; with 0 or null nothing prints.
  if (Quilo(d) || Campo(d, "QUANTIDADE") == 0) return rtl::Unassigned;
  return AlinhaDireitaNota(rtl::FormatFloat("00#.###", Campo(d, "QUANTIDADE")), 7);
}
rtl::Variant Peso(const kit::TDocumento& d) {
  if (!Quilo(d)) return rtl::Unassigned;
  return AlinhaDireitaNota(rtl::FormatFloat("#,###,###.000", Campo(d, "PESO")), 12);
}

// Row 0 is the item's own first line. The three calculated cells decide by unit whether they have
// a text, so the table can list them all although they never print together.
const auto& CelulasItem() {
  static const kit::TCelulas<V> celulas[] = {
      {kit::Coluna("CODIGO_PRODUTO"), kit::Alinhado(AD, 7), {{0, 2}}},
      {kit::Calculado(QuantidadeQuilo), {}, {{0, 58}}},
      {kit::Coluna("CODIGO_CLASSIFICACAO"), kit::Fatia(1, 4), {{0, 70}}},
      {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 77}}},
      {kit::Coluna("CODIGO_UNIDADE_MEDIDA"), kit::Fatia(1, 3), {{0, 85}}},
      {kit::Calculado(Quantidade), {}, {{0, 94}}},
      {kit::Calculado(Peso), {}, {{0, 91}}},
      {kit::Coluna("VALOR_UNITARIO"), kit::Numero("###,###,##0.0000", 10), {{0, 106}}},
      {kit::Coluna("VALOR_TOTAL"), kit::Numero(kMoeda, 10), {{0, 126}}},
      {kit::Coluna("ICMS"), kit::Numero("#0.0"), {{0, 140}}},
      {kit::Coluna("IPI"), kit::Numero("#0.0"), {{0, 146}}},
      {kit::Coluna("IPI_VALOR"), kit::Numero(kMoeda, 8), {{0, 150}}},
  };
  return celulas;
}

// Builds one statement that returns the items and, after them, up to three slices of the body
// observation. Item rows have PARTE 0 and a sequence number, slices have a null sequence, and
// Oracle sorts nulls last in ascending order. The selects of the union must keep the same columns
// in the same order, so a column added to the first needs a partner in the slices. The CAST gives
// the observation column its type and width, since items have no text there. The outer joins keep
// an item whose product or classification isn't found.
std::vector<std::string> ConsultaItens() {
  std::vector<std::string> l = {
      " SELECT /*PRG#7593*/ TMP.* ",
      "   FROM ( ",
      " SELECT NS.CODIGO_PRODUTO, NS.DESCRICAO, ",
      "        DECODE(NS.CODIGO_UNIDADE_MEDIDA,'0',0,NS.QUANTIDADE) QUANTIDADE, NS.PESO, ",
      "        DECODE(NS.CODIGO_UNIDADE_MEDIDA,'0',0,NS.VALOR_UNITARIO) VALOR_UNITARIO, ",
      "        NS.VALOR_TOTAL, NS.INSS, NS.IRRF, NS.IPI, NS.IPI_VALOR, NS.ICMS, NS.CODIGO_SITUACAO_TRIBUTARIA, ",
      "        NS.CODIGO_UNIDADE_MEDIDA, CF.CODIGO_CLASSIFICACAO CODIGO_CLASSIFICACAO, P.CLASSIFICACAO_FISCAL, ",
      "        CAST(NULL AS VARCHAR(130)) OBSERVACAO_CORPO, NS.SEQUENCIAL_ITEM_NOTA_SERVICO, 0 PARTE ",
      "   FROM QUELM_MAT.ITEM_NOTA_SERVICO NS, QUELM_VEN.PRODUTO P, QUELM_FIS.CLASSIFICACAO_FISCAL CF ",
      "  WHERE P.CODIGO_PRODUTO (+) = NS.CODIGO_PRODUTO ",
      "    AND CF.ID_CLASSIFICACAO_FISCAL (+) = P.ID_CLASSIFICACAO_FISCAL ",
      "    AND NS.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA "};
  // Each pair is the slice's first character and the length the text must exceed for the slice to
  // exist. A text of 200 characters gives part 1 with 1 to 130 and part 2 with 131 to 200; part 3
  // needs more than 260. Together they cover the first 390 characters.
  const int partes[][2] = {{1, 0}, {131, 130}, {261, 260}};
  int parte = 0;
  for (const auto& [de, maior] : partes) {
    l.insert(l.end(),
             {"UNION ALL ", " SELECT NULL, NULL, 0, NULL, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, ",
              "        SUBSTR(NOTA_SAIDA.OBSERVACOES_CORPO," + std::to_string(de) + ",130), NULL, " +
                  std::to_string(++parte) + " ",
              "   FROM QUELM_MAT.NOTA_SAIDA ", "  WHERE NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA ",
              "    AND NOTA_SAIDA.OBSERVACOES_CORPO IS NOT NULL "});
    // The first slice needs no length test, as the null test above already decides whether it
    // exists.
    if (maior > 0) l.push_back("    AND LENGTH(NOTA_SAIDA.OBSERVACOES_CORPO) > " + std::to_string(maior) + " ");
  }
  // The slices of the body observation come after the items, in their order.
  l.insert(l.end(), {" ) TMP ", "ORDER BY TMP.SEQUENCIAL_ITEM_NOTA_SERVICO, TMP.PARTE   "});
  return l;
}

// A body-observation row: a line at every carriage return (line feeds
// dropped), each at column 1 as it stands; an empty line keeps its row.
void LinhasObservacao(const TNotaAvulsa& nota, const std::string& texto, std::vector<kit::TLinhaCorpo>& linhas) {
  // The stored lines keep this pointer and use it when they are printed, so the invoice must
  // outlive them.
  const kit::TDocumento* d = &nota;
  auto acrescenta = [&](std::string linha) {
    kit::TLinhaCorpo l;
    // An empty line is added with no print action: it takes up a row of the page but prints
    // nothing.
    if (!linha.empty()) l.Imprime = [d, linha = std::move(linha)](int row) { d->Imprime(row, 1, linha); };
    linhas.push_back(std::move(l));
  };
  std::string pendente;
  // "A", CR, LF, CR, LF, "B" gives three rows: "A", a blank one and "B". A text ending in a
  // carriage return gets no further row, because nothing is pending after the loop.
  for (char ch : texto) {
    if (ch == '\r') {
      acrescenta(std::move(pendente));
      // A string that was moved from has no guaranteed content, so it is cleared before the next
      // line is collected.
      pendente.clear();
    } else if (ch != '\n') {
      pendente += ch;
    }
  }
  if (!pendente.empty()) acrescenta(std::move(pendente));
}

std::vector<kit::TLinhaCorpo> Itens(TNotaAvulsa& nota) {
  std::unique_ptr<db::TQuery> itens =
      quadro::AbreConsulta(nota, ConsultaItens(), {{"SEQ_NOTA", nota.Valor("SEQUENCIAL_NOTA_SAIDA")}});
  std::vector<kit::TLinhaCorpo> linhas;
  // The cell functions read their fields through Dados, so it has to point at the item query
  // before Textos runs.
  nota.Dados = itens.get();
  for (; !itens->Eof(); itens->Next()) {
    // The slices select NULL as product code, which is how an observation row is told from an item
    // here.
    if (itens->FieldByName("CODIGO_PRODUTO")->IsNull()) {
      if (!itens->FieldByName("OBSERVACAO_CORPO")->IsNull())
        LinhasObservacao(nota, itens->FieldByName("OBSERVACAO_CORPO")->AsString(), linhas);
      continue;
    }
    quadro::TItem item;
    // The texts are taken now, while the query stands on this item; after Next the same cells
    // would read another row.
    item.Celulas = quadro::Textos(nota, CelulasItem());
    item.Valor = itens->FieldByName("VALOR_TOTAL")->AsFloat();
    // Slices of 40 from column 14 end on 53, clear of the quantity at 58.
    item.Fatias = kit::Fatias(quadro::Descricao(itens->FieldByName("DESCRICAO")->AsString()), 40, 5);
    item.ColunaDescricao = 14;
    quadro::AcrescentaLinhas(nota, item, linhas);
  }
  // Puts the invoice's own data back before the query is destroyed at the end of this function;
  // otherwise Dados would point at a dead object and the totals would read from it.
  nota.Dados = &nota.Nota;
  itens->Close();
  return linhas;
}

kit::TContinuacao Continuacao() {
  kit::TContinuacao c;
  c.ATransportar = {"A TRANSPORTAR....    ", 28, "##,###,##0.00"};
  c.DeTransporte = {"DE TRANSPORTE .....  ", 10, "###,###,##0.00"};
  c.Condicao = kit::TCondicaoTransporte::TotalPositivo;
  c.QuebraCheia = kit::TQuebraCheia::Seguinte;
  // Seventeen lines from row 19 end on 35, on first and continued pages alike, just above the ICMS
  // observations that start on 37.
  c.PrimeiraLinha = 19, c.Linhas = 17, c.PrimeiraLinhaSeguinte = 19, c.LinhasSeguinte = 17;
  // These rows and columns are exactly those of the ten amounts in CelulasTotais, so the two must
  // change together.
  for (int l : {42, 44})
    for (int col : {12, 44, 80, 110, 138}) c.Preenchimentos.push_back({l, col, "******"});
  c.Preenchimentos.insert(c.Preenchimentos.end(), {{47, 2, std::string(16, '*')},
                                                   {47, 94, "**"},
                                                   {47, 102, std::string(8, '*')},
                                                   {47, 128, std::string(8, '*')},
                                                   {49, 2, std::string(16, '*')},
                                                   {49, 82, std::string(16, '*')},
                                                   {49, 120, "***"},
                                                   {49, 128, std::string(9, '*')},
                                                   {51, 5, "***"},
                                                   {51, 20, std::string(5, '*')},
                                                   {51, 116, std::string(7, '*')},
                                                   {51, 142, std::string(7, '*')}});
  return c;
}

// On every page: the stub.
const auto& CelulasCanhoto() {
  // Printed by Deixa on a page that continues and by Fecho on the last one.
  static const kit::TCelulas<V> celulas[] = {
      {kit::Coluna("NOME_CLIENTE"), kit::Fatia(1, 60), {{63, 40}}},
      {kit::Calculado(ValorTotal), {}, {{63, 105}}},
      {kit::Calculado(Numero), {}, {{63, 144, Exp}}},
  };
  return celulas;
}

// The carrier's CNPJ or CPF by its kind of person; any other kind, or a
// text without digits, as stored.
rtl::Variant DocumentoTransportadora(const kit::TDocumento& d) {
  const std::string doc = N(d).Texto("CGC_TRANSPORTADORA");
  const std::string tipo = N(d).Texto("TIPO_PESSOA_TRANSP");
  // A document of "." is returned before its kind is looked at, so it is never formatted as a CNPJ
  // or CPF.
  if (kit::MesmoCodigo(doc, ".") || (!kit::MesmoCodigo(tipo, "J") && !kit::MesmoCodigo(tipo, "F"))) return doc;
  return kit::DocumentoPessoa(tipo, doc);
}

// The fixed "0,00" entries fill boxes that have no column behind them. The carrier's document is
// calculated, because its format depends on the kind of person.
const auto& CelulasTotais() {
  static const kit::TCelulas<V> celulas[] = {
      {kit::Coluna("BASE_ICMS"), kit::Numero(kMoeda), {{42, 12}}},
      {kit::Coluna("IMPOSTO_ICMS"), kit::Numero(kMoeda), {{42, 44}}},
      {kit::Fixo("0,00"), {}, {{42, 80}}},
      {kit::Fixo("0,00"), {}, {{42, 110}}},
      {kit::Coluna("TOTAL_PRODUTOS"), kit::Numero(kMoeda), {{42, 138}}},
      {kit::Coluna("FRETE"), kit::Numero(kMoeda), {{44, 12}}},
      {kit::Fixo("0,00"), {}, {{44, 44}}},
      {kit::Coluna("DESPESAS_ACESSORIAS"), kit::Numero(kMoeda), {{44, 80}}},
      {kit::Coluna("VALOR_TOTAL_IPI"), kit::Numero(kMoeda), {{44, 110}}},
      {kit::Coluna("VALOR_TOTAL"), kit::Numero(kMoeda), {{44, 138}}},
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{47, 1}}},
      {kit::Coluna("TIPO_FRETE"), {}, {{47, 94}}},
      {kit::Coluna("PLACA_VEICULO"), {}, {{47, 102, C12}}},
      {kit::Calculado(DocumentoTransportadora), {}, {{47, 128}}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{49, 1}}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {{49, 82}}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{49, 120}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{49, 128}}},
      {kit::Coluna("QUANTIDADE_VOLUMES"), {}, {{51, 5}}},
      {kit::Coluna("ESPECIE_VOLUMES"), {}, {{51, 20}}},
      {kit::Coluna("PESO_BRUTO"), kit::Numero("###.000"), {{51, 116}}},
      {kit::Coluna("PESO_LIQUIDO"), kit::Numero("###.000"), {{51, 142}}},
  };
  return celulas;
}

// Falls back to 0, so a tax row with a missing amount still prints a number in each of its
// columns.
double Num(const rtl::Variant& v) { return rtl::VarToFloatDef(v, 0); }

// Prints the observations between the items and the totals. DISTINCT keeps a text shared by
// several items from being repeated, and each call returns the row where the next observation
// starts.
void ObservacoesIcms(TNotaAvulsa& n) {
  std::vector<std::string> l = {" SELECT /*PRG#7593*/ V.OBSERVACAO FROM ( ", "  SELECT DISTINCT ITEM_GRUPO_ICMS.OBSERVACAO "};
  for (const std::string& f : quadro::FonteObservacoesIcms()) l.push_back(f);
  l.push_back("   ) V ");
  int linha = 37;
  for (const quadro::TLinhaConsulta& o :
       quadro::Consulta(n.Banco, l, {{"sequencial_nota", n.Valor("SEQUENCIAL_NOTA_SAIDA")}}))
    linha = quadro::ImprimeFatias(n, kit::Fatias(JuntaLinhas(rtl::VarToStr(quadro::Campo(o, "OBSERVACAO"))), 152, 3),
                                  linha, 1);
}

// The tax summary from row 54; the row the additional observations start on.
int Impostos(TNotaAvulsa& n) {
  const std::vector<quadro::TLinhaConsulta> r = quadro::Consulta(
      n.Banco,
      {"SELECT /*PRG#7593*/ DISTINCT CODIGO_NATUREZA_OPERACAO, ",
       "       BASE_CALCULO, ALIQUOTA, IMPOSTO_DEBITADO, SUBSTR(OBSERVACOES,1,20) OBSERVACAO ",
       "  FROM QUELM_FIS.TRIBUTACAO_SAIDA ", " WHERE SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA ",
       "   AND CODIGO_TIPO_IMPOSTO = 1 ", "   AND CODIGO_TIPO_TRIBUTACAO = 1 "},
      {{"SEQUENCIAL_NOTA_SAIDA", n.Valor("SEQUENCIAL_NOTA_SAIDA")}});
  int linha = 54;
  // With no tax rows the title isn't printed either, and the additional observations take row 54
  // themselves.
  if (r.empty()) return linha;
  n.Imprime(54, 2, "Nat. Op. Base Calculo ICMS                     Valor do ICMS  Aliquota");
  for (const quadro::TLinhaConsulta& t : r) {
    ++linha;
    n.Imprime(linha, 2, JustificaDireita(rtl::VarToStr(quadro::Campo(t, "CODIGO_NATUREZA_OPERACAO")), 7));
    n.Imprime(linha, 11, JustificaDireita(rtl::FormatFloat("#,###,##0.00", Num(quadro::Campo(t, "BASE_CALCULO"))), 12));
    n.Imprime(linha, 24, JustificaEsquerda(rtl::VarToStr(quadro::Campo(t, "OBSERVACAO")), 22));
    n.Imprime(linha, 49,
              JustificaDireita(rtl::FormatFloat("#,###,##0.00", Num(quadro::Campo(t, "IMPOSTO_DEBITADO"))), 12));
    n.Imprime(linha, 66, rtl::FormatFloat("##0.00", Num(quadro::Campo(t, "ALIQUOTA"))));
  }
  // Two tax rows print on 55 and 56 under the title on 54, so the result is 57.
  return linha + 1;
}

void Adicionais(TNotaAvulsa& n, int linha) {
  if (n.Nulo("OBSERVACOES_ADICIONAIS")) return;
  // The length is measured after both conversions, so the cuts below count the characters that are
  // really printed.
  const std::string t = JuntaLinhas(TrocaCaracteresEspeciais(n.Texto("OBSERVACOES_ADICIONAIS")));
  const int tamanho = rtl::Length(t);
  if (tamanho <= 78) {
    n.Imprime(linha, 1, t);
    return;
  }
  n.Imprime(linha, 1, rtl::Copy(t, 1, 79));
  // Each start is 79 past the one before, and a slice prints just when the text reaches it. With
  // 200 characters from row 55, rows 55 to 57 hold 1 to 79, 80 to 158 and 159 to 200, and the
  // slice at 238 is skipped.
  for (int de : {80, 159, 238})
    if (tamanho > de - 1) n.Imprime(++linha, 1, rtl::Copy(t, de, 79));
  // The fifth slice is conditional on space: the row is raised before printing, so it can't land
  // below 59. Starting from row 54 it prints on 58; starting from 56 the fourth slice is already
  // on 59 and the fifth is dropped.
  if (tamanho > 316 && linha < 59) n.Imprime(++linha, 1, rtl::Copy(t, 317, 79));
}

void Classificacoes(TNotaAvulsa& n) {
  // Eight places, filled along row 59 and then along row 60: the fifth classification goes to row
  // 60, column 1.
  static const std::pair<int, int> grade[] = {{59, 1}, {59, 18}, {59, 34}, {59, 50},
                                              {60, 1}, {60, 18}, {60, 34}, {60, 50}};
  const std::vector<quadro::TLinhaConsulta> r = quadro::Consulta(
      n.Banco,
      {" SELECT /*PRG#7593*/ DISTINCT CF.Codigo_Classificacao Codigo_Classificacao, ",
       "        CF.codigo_ncm Classificacao_Fiscal ",
       "   FROM Quelm_Fis.Classificacao_Fiscal CF, QUELM_VEN.PRODUTO P, QUELM_MAT.ITEM_NOTA_SERVICO NS ",
       "  WHERE CF.Id_Classificacao_Fiscal (+) = P.Id_Classificacao_Fiscal ",
       "    AND P.Codigo_Produto (+) = NS.Codigo_Produto ", "    AND NS.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA ",
       "  ORDER BY 1, 2 "},
      {{"SEQ_NOTA", n.Valor("SEQUENCIAL_NOTA_SAIDA")}});
  std::size_t i = 0;
  for (const quadro::TLinhaConsulta& c : r) {
    // Stops at the end of the grid, so a ninth classification isn't printed and the array isn't
    // read past its end.
    if (i == std::size(grade)) break;
    n.Imprime(grade[i].first, grade[i].second,
              rtl::VarToStr(quadro::Campo(c, "CODIGO_CLASSIFICACAO")) + "-" +
                  rtl::VarToStr(quadro::Campo(c, "CLASSIFICACAO_FISCAL")));
    ++i;
  }
}

void Fecho(TNotaAvulsa& n, int /*linhaAposItens*/) {
  ObservacoesIcms(n);
  kit::ImprimeCelulas(n, CelulasTotais());
  // Impostos runs first, as the argument, and its result is the row on which the additional
  // observations begin.
  Adicionais(n, Impostos(n));
  Classificacoes(n);
  kit::ImprimeCelulas(n, CelulasCanhoto());
}

// Fills the layout and starts the run. No variant is set, since the tables have a single column of
// positions.
void Imprime(TF_Nota_Avulsa& form, prn::TRDprint& rd) {
  quadro::TLayout layout;
  layout.Linhas = 66;
  layout.Colunas = 160;
  layout.Lpp = prn::Seis;
  layout.Fonte = prn::S20cpp;
  layout.Setup = true;
  quadro::TConsulta consulta;
  consulta.Marca = kMarca;
  // DocumentoTransportadora reads TIPO_PESSOA_TRANSP to choose between CNPJ and CPF, so the main
  // query is asked for the carrier's kind of person.
  consulta.TipoPessoaTransportadora = true;
  layout.Consulta = quadro::ConsultaPrincipal(consulta);
  layout.Cabecalho = [](TNotaAvulsa& n) { kit::ImprimeCelulas(n, CelulasCabecalho()); };
  layout.Itens = Itens;
  layout.Continuacao = Continuacao();
  layout.Deixa = [](TNotaAvulsa& n) { kit::ImprimeCelulas(n, CelulasCanhoto()); };
  layout.Fecho = Fecho;
  quadro::Imprime(form, rd, layout);
}

}  // namespace

}  // namespace standalone::marvique

// Both pointers are dereferenced here, so neither may be null.
void impressao_nota_avulsa_marvique(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint) {
  standalone::marvique::Imprime(*Form, *RDprint);
}
