/*
 * Prints customer return invoices at fixed positions on a preprinted form. The entry function
 * fills a layout with query options, a guard and callbacks, then hands it to ImprimeDevolucoes;
 * the drawing sits in ImprimeDocumento, set as the layout's Imprime. Cell tables tie a column, a
 * constant or a calculation to a line and column, while item lines are built as a list and paged
 * by kit::ImprimeCorpo. Header, body and footer must be drawn in that order, because the footer
 * and the observation belong on the page where the body ends.
 */
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/continuacao.h"
#include "printing/kit/textos.h"
#include "printing/kit/transacao.h"
#include "printing/return/U_Devolucao_Moldura.h"
#include "printing/return/rotinas.h"

namespace devolucao {

namespace {

// Quantidade comes last so that its value is the number of variants, here 1; a new variant goes
// before it.
enum class TKelvorine { Kelvorine, Quantidade };
using C = kit::TCelulas<TKelvorine>;

// Holds only for a document that really is a TDevolucaoImpressa, as are those ImprimeDocumento
// draws.
const TDevolucaoImpressa& Doc(const kit::TDocumento& d) { return d.Como<TDevolucaoImpressa>(); }

// Takes the number from the document object and not from the query row, so header, continued pages
// and footer show the same one.
kit::TFonte NumeroDocumento() {
  return kit::Calculado([](const kit::TDocumento& d) { return rtl::Variant(kit::SeisDigitos(Doc(d).Numero)); });
}
// The function is copied into the closure, so a temporary lambda can be passed; it runs on the
// document's dataset when the cell is drawn.
kit::TFonte Texto(std::function<std::string(const db::TDataSet&)> f) {
  return kit::Calculado([f](const kit::TDocumento& d) { return rtl::Variant(f(*d.Dados)); });
}
// Right justification keeps decimals aligned: a value at column 95 with width 10 ends in column
// 104 whatever its number of digits.
kit::TFormato Justificado(const char* mascara, int largura) {
  return kit::Numero(mascara, largura, kit::TAlinhamento::JustificaDireita);
}
const char* const kDinheiro = "###,###,##0.00";

// The table is built on the first call and shared by every later document, so its lambdas capture
// nothing and read the document they are given. Positions are line, then column. The header is
// drawn on each page, with CelulasPrimeira or CelulasSeguinte filling the places that differ.
const auto& CelulasCabecalho() {
  static const C celulas[] = {
      {kit::Fixo("X"), {}, {{2, 109}}},
      {NumeroDocumento(), {}, {{3, 124}}},
      {kit::Coluna("DESCRICAO_NATUREZA_OPERACAO"), kit::Fatia(1, 25), {{7, 2}}},
      {kit::Coluna("CODIGO_NATUREZA_OPERACAO"), {}, {{7, 47}}},
      {kit::Coluna("RAZAO_SOCIAL_CLIENTE"), {}, {{10, 2}}},
      {Texto([](const db::TDataSet& q) {
         return kit::DocumentoPessoa(q.FieldByName("TIPO_PESSOA")->AsString(), q.FieldByName("CGC_CLIENTE")->AsString());
       }),
       {}, {{10, 90}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{10, 125}}},
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {{12, 2}}},
      {kit::Coluna("BAIRRO_CLIENTE"), {}, {{12, 65}}},
      {kit::Coluna("DATA_ENTRADA"), kit::Fatia(1, 10), {{12, 125}}},
      {kit::Coluna("CIDADE_CLIENTE"), {}, {{14, 2}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{14, 84}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_CLIENTE"), {}, {{14, 90}}},
  };
  return celulas;
}
// First page only: the postal code as stored and the clock time. The time sits in a lambda so that
// it is read at drawing; a plain value would freeze at the moment the static table was built.
const auto& CelulasPrimeira() {
  static const C celulas[] = {
      {kit::Coluna("CEP_CLIENTE"), {}, {{12, 104}}},
      {kit::Calculado([](const kit::TDocumento&) { return rtl::Variant(rtl::FormatDateTime("hh:nn:ss", rtl::Now())); }),
       {}, {{14, 126}}},
  };
  return celulas;
}
const auto& CelulasSeguinte() {
  static const C celulas[] = {
      {Texto([](const db::TDataSet& q) {
         const std::string cep = q.FieldByName("CEP_CLIENTE")->AsString();
         // Expects eight bare digits: "12345678" prints as "12345-678". An empty code still prints
         // the hyphen.
         return rtl::Copy(cep, 1, 5) + "-" + rtl::Copy(cep, 6, 3);
       }),
       {}, {{12, 104}}},
      {kit::Coluna("DATA_ENTRADA"), kit::Fatia(11, 18), {{14, 126}}},
  };
  return celulas;
}

const auto& CelulasProduto() {
  static const C celulas[] = {
      {kit::Coluna("CODIGO_PRODUTO"), kit::Alinhado(kit::TAlinhamento::JustificaDireita, 8), {{0, 1}}},
      {kit::Coluna("DESCRICAO_PRODUTO"), kit::Fatia(1, 50), {{0, 10}}},
      {kit::Coluna("CODIGO_CLASSIFICACAO"), {}, {{0, 62}}},
      {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 67}}},
      {kit::Coluna("CODIGO_UNIDADE_MEDIDA"), {}, {{0, 74}}},
      {kit::Coluna("QUANTIDADE"), Justificado("##0.000#", 10), {{0, 84}}},
      {kit::Coluna("VALOR_UNITARIO"), Justificado(kDinheiro, 10), {{0, 95}}},
      {kit::Coluna("VALOR_TOTAL_PRODUTO"), Justificado(kDinheiro, 11), {{0, 115}}},
      {kit::Calculado([](const kit::TDocumento& d) {
         const db::TField* f = d.Dados->FieldByName("ALIQUOTA_ICMS");
         // A null rate and a stored zero print differently: the # places show no digit for zero,
         // so null leaves just the percent sign, while 0 gives "0%" and 18 gives "18%".
         return rtl::Variant(f->IsNull() ? rtl::FormatFloat("###%", 0) : rtl::FormatFloat("0%", f->AsFloat()));
       }),
       kit::Alinhado(kit::TAlinhamento::JustificaDireita, 5), {{0, 132}}},
  };
  return celulas;
}

const auto& CelulasRodape() {
  static const C celulas[] = {
      {kit::Coluna("BASE_ICMS"), Justificado(kDinheiro, 15), {{42, 10}}},
      {kit::Coluna("IMPOSTO_ICMS"), Justificado(kDinheiro, 15), {{42, 35}}},
      {kit::Fixo("0,00"), {}, {{42, 72}}},
      {kit::Fixo("0,00"), {}, {{42, 99}}},
      {kit::Coluna("TOTAL_PRODUTOS"), Justificado(kDinheiro, 21), {{42, 114}}},
      {kit::Coluna("FRETE"), Justificado(kDinheiro, 15), {{44, 10}}},
      {kit::Fixo("0,00"), {}, {{44, 72}}},
      {kit::Coluna("VALOR_TOTAL_IPI"), Justificado(kDinheiro, 15), {{44, 91}}},
      {kit::Coluna("VALOR_TOTAL"), Justificado(kDinheiro, 21), {{44, 114}}},
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{47, 2}}},
      {kit::Coluna("TIPO_FRETE"), {}, {{47, 81}}},
      {kit::Coluna("PLACA_VEICULO"), {}, {{47, 85}}},
      {kit::Coluna("CGC_TRANSPORTADORA"), {}, {{47, 107}}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{49, 2}}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {{49, 64}}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{49, 101}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{49, 107}}},
      {kit::Coluna("ESPECIE_VOLUMES"), {}, {{51, 21}}},
      {kit::Coluna("PESO_BRUTO"), Justificado("#,##0.000", 9), {{51, 103}}},
      {kit::Coluna("PESO_LIQUIDO"), Justificado("#,##0.000", 9), {{51, 126}}},
      {NumeroDocumento(), {}, {{62, 124}}},
  };
  return celulas;
}

// Fills the totals, carrier and volume areas of a page that continues, so that no amounts appear
// there before the last page.
const auto& CelulasAsteriscos() {
  static const C celulas[] = {
      {kit::Fixo("******"), {}, {{42, 14}}}, {kit::Fixo("******"), {}, {{42, 40}}},
      {kit::Fixo("******"), {}, {{42, 63}}}, {kit::Fixo("******"), {}, {{42, 93}}},
      {kit::Fixo("******"), {}, {{42, 123}}}, {kit::Fixo("******"), {}, {{44, 14}}},
      {kit::Fixo("******"), {}, {{44, 40}}}, {kit::Fixo("******"), {}, {{44, 63}}},
      {kit::Fixo("******"), {}, {{44, 93}}}, {kit::Fixo("******"), {}, {{44, 123}}},
      {kit::Fixo("****************"), {}, {{47, 6}}}, {kit::Fixo("***"), {}, {{47, 82}}},
      {kit::Fixo("********"), {}, {{47, 87}}}, {kit::Fixo("***"), {}, {{47, 102}}},
      {kit::Fixo("********"), {}, {{47, 114}}}, {kit::Fixo("****************"), {}, {{49, 6}}},
      {kit::Fixo("****************"), {}, {{49, 65}}}, {kit::Fixo("***"), {}, {{49, 102}}},
      {kit::Fixo("*********"), {}, {{49, 114}}}, {kit::Fixo("***"), {}, {{51, 6}}},
      {kit::Fixo("*****"), {}, {{51, 28}}}, {kit::Fixo("*******"), {}, {{51, 103}}},
      {kit::Fixo("*******"), {}, {{51, 127}}}, {NumeroDocumento(), {}, {{63, 124}}},
  };
  return celulas;
}

// Item lines 21 to 38, the carry on 39; a continued page opens with
// "DE TRANSPORTE" on 21 when there is a total to carry. A continued return
// whose last item fills its page turns it too: the totals go on a page of
// their own, under the header. With an observation (lines 36 to 38) the
// last page's items end on 35: a last item that would pass it goes to a
// further page.
kit::TContinuacao Continuacao(bool observacao) {
  kit::TContinuacao c;
  c.PrimeiraLinha = 21;
  c.Linhas = 18;
  c.PrimeiraLinhaSeguinte = 21;
  c.LinhasSeguinte = 18;
  c.ATransportar = {"A TRANSPORTAR....    ", 28, "##,###,##0.00"};
  c.DeTransporte = {"DE TRANSPORTE .....  ", 10, "###,###,##0.00"};
  c.Condicao = kit::TCondicaoTransporte::TotalNaoZero;
  // Concerns the lines LinhasCorpo marks ComAnterior: with an item on 38, its observation prints
  // on 39 and the carry moves to 40.
  c.JuntasTransbordam = true;
  // Keeping back 3 of the 18 lines leaves 15, 21 to 35, which frees 36 to 38 for the three
  // observation slices. Change this together with the slice count and start line in
  // ImprimeDocumento.
  c.ReservaUltima = observacao ? 3 : 0;
  c.QuebraCheia = kit::TQuebraCheia::AposUltima;
  c.TransporteComLinha = true;
  return c;
}

// An item takes a line, and its ICMS rule's observation the next one, on the
// same page even past its last item line (the carry then one lower).
std::vector<kit::TLinhaCorpo> LinhasCorpo(TDevolucaoImpressa& d) {
  const auto produto = [](TDevolucaoImpressa& doc, db::TDataSet& item, int l) {
    doc.Celulas(CelulasProduto(), &item, l);
  };
  // One renderer is passed for both row kinds, so this form draws them alike.
  std::vector<kit::TLinhaCorpo> itens = LinhasItens(d, produto, produto, 15);
  std::vector<kit::TLinhaCorpo> linhas;
  db::TQuery& q = *d.Itens;
  std::size_t i = 0;
  // Walks the query in step with the list, which relies on LinhasItens giving one line per row in
  // query order; at() throws if the list is shorter.
  for (q.First(); !q.Eof(); q.Next(), ++i) {
    linhas.push_back(std::move(itens.at(i)));
    if (!q.FieldByName("OBSERVACAO")->IsNull()) {
      // The text is cut to 80 characters and captured by value, because the line is printed after
      // this loop has moved the cursor on.
      const std::string texto = rtl::Copy(JuntaLinhas(q.FieldByName("OBSERVACAO")->AsString()), 1, 80);
      // A value of zero keeps the observation out of the carried total, and ComAnterior ties it to
      // its item's page.
      linhas.push_back({.Imprime = [&d, texto](int l) { d.Imprime(l, 15, texto); }, .Valor = 0.0, .ComAnterior = true});
    }
  }
  // The loop leaves the cursor past the last row, so it is put back on the first.
  q.First();
  return linhas;
}

void ImprimeDocumento(TDevolucaoImpressa& d) {
  d.Celulas(CelulasCabecalho());
  d.Celulas(CelulasPrimeira());
  kit::TPaginasCorpo paginas;
  // Runs for the pages after the first, whose own header is drawn above before the body starts.
  paginas.Cabecalho = [&d](int) {
    d.Celulas(CelulasCabecalho());
    d.Celulas(CelulasSeguinte());
  };
  paginas.Continua = [&d](int, int) { d.Celulas(CelulasAsteriscos()); };
  // Cut before the body is printed, because whether there is any visible text decides how many
  // lines the last page must keep free.
  const std::vector<std::string> pecas =
      kit::Fatias(JuntaLinhas(d.Devolucao->FieldByName("OBSERVACAO")->AsString()), 80, 3);
  kit::ImprimeCorpo(d.Report(), Continuacao(Visivel(pecas)), LinhasCorpo(d), paginas);
  // Slices go on 36, 37 and 38, the lines reserved on the last page.
  for (std::size_t i = 0; i < pecas.size(); ++i) d.Imprime(36 + static_cast<int>(i), 30, pecas[i]);
  d.Celulas(CelulasRodape());
  // Adds up the volumes of all outgoing invoices linked to this return, with the return's id bound
  // as a parameter.
  const rtl::Variant volumes =
      kit::Valor(d.Banco,
                 {"SELECT SUM(NS.QUANTIDADE_VOLUMES) VOLUMES ",
                  "  FROM QUELM_MAT.NOTA_SAIDA NS, QUELM_VEN.DEVOLUCAO_CLIENTE_NOTA DCN ",
                  " WHERE NS.SEQUENCIAL_NOTA_SAIDA = DCN.SEQUENCIAL_NOTA_SAIDA ",
                  "   AND DCN.ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE "},
                 {{"ID_DEVOLUCAO_CLIENTE", d.Devolucao->FieldByName("ID_DEVOLUCAO_CLIENTE")->AsFloat()}});
  // SUM over no rows gives null, which prints as an empty text and not as zero.
  d.Imprime(51, 4, volumes.IsNull() || volumes.IsEmpty() ? std::string() : volumes.AsString());
  // The invoices are listed only while the fiscal classifications have a row.
  if (!kit::Valores(d.Banco, {"SELECT CODIGO_CLASSIFICACAO, CODIGO_NCM DESCRICAO FROM QUELM_FIS.CLASSIFICACAO_FISCAL "})
           .empty())
    d.NotasReferenciadas(53, 57, 23);
}

}  // namespace

}  // namespace devolucao

// The number stored on the entry invoice; the return marked printed (its
// status alone) once the report was delivered, unless its entry invoice is
// cancelled.
void impressao_nota_devolucao_kelvorine(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint) {
  using namespace devolucao;
  TLayoutDevolucao l;
  l.Geometria = {66, 140, prn::Seis, prn::S12cpp, std::nullopt, std::nullopt};
  l.Portao = TPortao::Nenhum;
  l.Guarda = TGuarda::EntradaNaoCancelada;
  l.Devolucoes.ClienteProprio = true;
  l.Devolucoes.OrdemEntrada = true;
  // Every option must be set before SqlProdutos is called, since the item query is made from them
  // there.
  TOpcoesProdutos itens;
  itens.PorQuantidade = true;
  itens.Classificacao = true;
  // The item id breaks ties, so repeated lines of one product print in a stable order.
  itens.Ordem = "PRODUTO.CODIGO_PRODUTO, DCI.ID_DEVOLUCAO_CLIENTE_ITEM";
  l.ItensProprios = SqlProdutos(itens);
  l.Imprime = ImprimeDocumento;
  // Only the return's id is used; the other two values of the callback are ignored.
  l.Marca = [](db::TDatabase& db, double id, double, double) { MarcaSituacaoDevolucao(db, id); };
  ImprimeDevolucoes(*Form, *RDprint, l, kit::Variante(TKelvorine::Kelvorine));
}
