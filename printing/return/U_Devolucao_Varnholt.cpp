/*
 * Prints returns on two paper forms with one set of code, the differences held in tables indexed
 * by variant. ImprimeVarnholt fills a layout with the geometry, the gate, the item query and the
 * ImprimeDocumento callback, then hands it to ImprimeDevolucoes. ImprimeDocumento prints the
 * header, turns the query rows into body lines, lets kit::ImprimeCorpo break them into sheets and
 * closes the last sheet with totals, references and stub. Cells find their data by column name, so
 * the query aliases must match them. TVarnholt, kFormas and the two positions of a cell must keep
 * the same variant order.
 */
#include "printing/return/U_Devolucao_Varnholt.h"

#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/continuacao.h"
#include "printing/kit/textos.h"
#include "printing/return/U_Devolucao_Moldura.h"

namespace devolucao {

namespace {

using C = kit::TCelulas<TVarnholt>;
constexpr prn::TFormatos E = prn::Expandido, C12 = prn::Comprimir12, C17 = prn::Comprimir17,
                         C20 = prn::Comprimir20;

// Three cells hang on this test: the client's document, the state registration and the gross
// weight, which is given a value for 'E' alone.
bool Exterior(const db::TDataSet& q) { return kit::MesmoCodigo(q.FieldByName("TIPO_PESSOA")->AsString(), "E"); }
// Decides which figure and description a row shows. The amount has its own KG test inside the
// query, on the billing unit of the order item, so a change here leaves VALOR_TOTAL_PRODUTO as it
// was.
bool Kg(const db::TDataSet& q) { return kit::MesmoCodigo(q.FieldByName("CODIGO_UNIDADE_MEDIDA")->AsString(), "KG"); }

const kit::TFormato kQuantidade = kit::Numero("##,###.000", 12);
const kit::TFormato kUnitario = kit::Numero("###,###,##0.00", 9);
const char* const k10 = "**********";
const char* const k20 = "********************";

// The returned products (DISTINCT: an invoice item may meet its order item
// more than once), the discounts of the referenced invoices and one Suframa
// line per referenced invoice that grants it; the rows without product
// after the products, the discounts first, each kind by its rows' keys.
std::vector<std::string> SqlItensVarnholt() {
  // The three SELECTs are matched by position, 25 columns each, and the ORDER BY also counts
  // positions: 11 is the product code, 1 the return item, 10 the amount. A column added or moved
  // in one branch must be added or moved in all three, and the numbers adjusted. Oracle sorts NULL
  // last in ascending order, so the discount and Suframa rows, whose columns 11 and 1 are NULL,
  // fall behind the products; ORDEM_LINHA 1 and 2 then puts discounts before Suframa lines.
  return {
      "SELECT DISTINCT DCI.ID_DEVOLUCAO_CLIENTE_ITEM, DCI.ID_DEVOLUCAO_CLIENTE_NOTA, DCI.SEQUENCIAL_PRODUTO, ",
      "       DCI.QUANTIDADE, DCI.VALOR_UNITARIO, DCI.CODIGO_ALMOXARIFADO, DCI.SEQUENCIAL_CONTA_CORRENTE, DCI.PESO, ",
      "       DCI.SEQUENCIAL_CONTA_CORRENTE_CANC, ",
      "       DECODE(NVL(ITEM_PEDIDO.UNIDADE_MEDIDA_FATURAMENTO, PRODUTO.CODIGO_UNIDADE_MEDIDA), 'KG', ",
      "              DCI.PESO * DCI.VALOR_UNITARIO, DCI.QUANTIDADE * DCI.VALOR_UNITARIO) VALOR_TOTAL_PRODUTO, ",
      "       PRODUTO.CODIGO_PRODUTO, ",
      "       NVL(ITEM_PEDIDO.DESCRICAO_FATURAMENTO, PRODUTO.DESCRICAO_FATURAMENTO) DESCRICAO_PRODUTO, ",
      "       NVL(ITEM_SAIDA_PRODUTO.CODIGO_UNIDADE_MEDIDA, PRODUTO.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA, ",
      "       DECODE(TRUNC(MOD(NA.CODIGO_NATUREZA_REVERSA, 1) * 10), 0, TO_CHAR(NA.CODIGO_NATUREZA_REVERSA, '9999'), ",
      "              TO_CHAR(NA.CODIGO_NATUREZA_REVERSA, '9999.9')) CODIGO_NATUREZA_OPERACAO, ",
      "       CF.CODIGO_CLASSIFICACAO CLASSIFICACAO_FISCAL, DCN.SEQUENCIAL_NOTA_SAIDA, ",
      "       ITEM_GRUPO_ICMS.CODIGO_SITUACAO_TRIBUTARIA, ITEM_GRUPO_ICMS.OBSERVACAO, PRODUTO.EMBALAGEM, ",
      "       ITEM_SAIDA_PRODUTO.DESCONTO, ITEM_GRUPO_ICMS.ALIQUOTA ALIQUOTA_ICMS, NOTA_SAIDA.NOTA_SAIDA, ",
      "       0 VALOR_DESCONTO, 0 ORDEM_LINHA, 0 ORDEM_ITEM ",
      "  FROM QUELM_VEN.DEVOLUCAO_CLIENTE_ITEM DCI, QUELM_VEN.DEVOLUCAO_CLIENTE_NOTA DCN, ",
      "       QUELM_VEN.ITEM_SAIDA_PRODUTO, QUELM_VEN.PRODUTO, QUELM_FIN.CLIENTE, QUELM_VEN.ITEM_GRUPO_ICMS, ",
      "       QUELM_VEN.GRUPO_ICMS, QUELM_MAT.ESTADO, QUELM_MAT.NOTA_SAIDA, QUELM_VEN.ITEM_PEDIDO, ",
      "       QUELM_MAT.NATUREZA_OPERACAO NA, QUELM_FIS.CLASSIFICACAO_FISCAL CF ",
      " WHERE DCI.ID_DEVOLUCAO_CLIENTE_NOTA = DCN.ID_DEVOLUCAO_CLIENTE_NOTA ",
      "   AND DCN.ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE ",
      "   AND DCI.SEQUENCIAL_PRODUTO = PRODUTO.SEQUENCIAL_PRODUTO ",
      "   AND ITEM_SAIDA_PRODUTO.SEQUENCIAL_NOTA_SAIDA = DCN.SEQUENCIAL_NOTA_SAIDA ",
      "   AND ITEM_SAIDA_PRODUTO.SEQUENCIAL_PRODUTO = DCI.SEQUENCIAL_PRODUTO ",
      "   AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA = ITEM_SAIDA_PRODUTO.SEQUENCIAL_NOTA_SAIDA ",
      "   AND CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE ",
      "   AND ESTADO.UF = CLIENTE.UF ",
      "   AND GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = PRODUTO.SEQUENCIAL_GRUPO_ICMS ",
      "   AND ITEM_GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS ",
      "   AND ITEM_GRUPO_ICMS.DESTINO = ESTADO.CODIGO_REGIAO_UF ",
      "   AND ITEM_GRUPO_ICMS.SEQUENCIAL_CATEGORIA_PEDIDO = NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO ",
      "   AND ITEM_PEDIDO.SEQUENCIAL_PEDIDO = NOTA_SAIDA.SEQUENCIAL_PEDIDO ",
      "   AND ITEM_SAIDA_PRODUTO.SEQUENCIAL_PRODUTO = ",
      "       NVL(ITEM_PEDIDO.SEQUENCIAL_PRODUTO_FATURAMENTO, ITEM_PEDIDO.SEQUENCIAL_PRODUTO) ",
      "   AND NA.CODIGO_NATUREZA_OPERACAO = ITEM_GRUPO_ICMS.CODIGO_NATUREZA_OPERACAO ",
      "   AND CF.ID_CLASSIFICACAO_FISCAL (+) = PRODUTO.ID_CLASSIFICACAO_FISCAL ",
      " UNION ALL ",
      "SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NSD.VALOR, NULL, ",
      "       DECODE(NSD.TIPO, 'PR', 'DESCONTO PROMOCIONAL.....:  ', 'CO', 'DESCONTO CONCEDIDO.......:  ', ",
      "              'SF', 'DESCONTO DE ', '') || ",
      "       TRIM(TO_CHAR(NSD.PERCENTUAL, '990.00')) || '% ' || ",
      "       DECODE(NSD.TIPO, 'SF', '(Art. 84 do anexo I do RICMS)', ''), ",
      "       NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, 0, 1, NSD.SEQUENCIAL_NOTA_SAIDA_DESCONTO ",
      "  FROM QUELM_MAT.NOTA_SAIDA_DESCONTO NSD, QUELM_VEN.DEVOLUCAO_CLIENTE_NOTA DCN ",
      " WHERE NSD.SEQUENCIAL_NOTA_SAIDA = DCN.SEQUENCIAL_NOTA_SAIDA ",
      "   AND NSD.TIPO <> 'ES' ",
      "   AND DCN.ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE ",
      " UNION ALL ",
      "SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, ",
      "       'Cod. Suframa: ' || CLIENTE.SUFRAMA, ",
      "       NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, 0, 2, DCN.ID_DEVOLUCAO_CLIENTE_NOTA ",
      "  FROM QUELM_MAT.NOTA_SAIDA, QUELM_VEN.PEDIDO, QUELM_FIN.CLIENTE, QUELM_VEN.CATEGORIA_PEDIDO, ",
      "       QUELM_VEN.DEVOLUCAO_CLIENTE_NOTA DCN ",
      " WHERE DCN.ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE ",
      "   AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA = DCN.SEQUENCIAL_NOTA_SAIDA ",
      "   AND CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE ",
      "   AND PEDIDO.SEQUENCIAL_PEDIDO = NOTA_SAIDA.SEQUENCIAL_PEDIDO ",
      "   AND CATEGORIA_PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO ",
      "   AND CATEGORIA_PEDIDO.VALIDA_SUFRAMA = 1 ",
      "   AND CLIENTE.SUFRAMA IS NOT NULL ",
      "   AND CLIENTE.DATA_VALIDADE_SUFRAMA >= NOTA_SAIDA.DATA_EMISSAO ",
      // then by what differs among an item's rows (its outgoing row's discount,
      // ICMS rule, order item): the rows are DISTINCT, so the order is total
      " ORDER BY 11, 1, ORDEM_LINHA, ORDEM_ITEM, 20, 17, 21, 18, 14, 12, 13, 10 "};
}

// The distinct ICMS observations of the products of one outgoing invoice.
std::vector<std::string> SqlObservacoesIcms() {
  // DISTINCT works on the text already cut to 450 characters and freed of carriage returns, so two
  // rules that differ just beyond that print once. Oracle treats an empty string as NULL, which is
  // why the RTRIM test also drops observations made of blanks.
  return {" SELECT DISTINCT (REPLACE(SUBSTR(ITEM_GRUPO_ICMS.OBSERVACAO, 1, 450), CHR(13), '')) OBSERVACAO ",
          "   FROM QUELM_VEN.ITEM_GRUPO_ICMS, QUELM_MAT.ESTADO, QUELM_VEN.ITEM_SAIDA_PRODUTO, QUELM_MAT.NOTA_SAIDA, ",
          "        QUELM_VEN.PEDIDO, QUELM_FIN.CLIENTE, QUELM_VEN.PRODUTO ",
          "  WHERE ITEM_SAIDA_PRODUTO.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA ",
          "    AND PRODUTO.SEQUENCIAL_PRODUTO = ITEM_SAIDA_PRODUTO.SEQUENCIAL_PRODUTO ",
          "    AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA = ITEM_SAIDA_PRODUTO.SEQUENCIAL_NOTA_SAIDA ",
          "    AND PEDIDO.SEQUENCIAL_PEDIDO = NOTA_SAIDA.SEQUENCIAL_PEDIDO ",
          "    AND CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE ",
          "    AND ESTADO.UF = CLIENTE.UF ",
          "    AND ITEM_GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = PRODUTO.SEQUENCIAL_GRUPO_ICMS ",
          "    AND ITEM_GRUPO_ICMS.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO ",
          "    AND ITEM_GRUPO_ICMS.DESTINO = ESTADO.CODIGO_REGIAO_UF ",
          "    AND RTRIM(ITEM_GRUPO_ICMS.OBSERVACAO) IS NOT NULL ",
          "  ORDER BY 1 "};
}

// ---- Cells: Varnholt | Tirolanz ------------------------------------------------------

// A foreign client ('E') shows the zero CNPJ and an exempt registration.
rtl::Variant DocumentoCliente(const db::TDataSet& q) {
  // The type is tested before the stored document is read, so whatever a foreign client has in
  // CGC_CLIENTE does not reach the paper.
  if (Exterior(q)) return rtl::Variant("00.000.000/0000-00");
  return rtl::Variant(
      kit::DocumentoPessoa(q.FieldByName("TIPO_PESSOA")->AsString(), q.FieldByName("CGC_CLIENTE")->AsString()));
}
rtl::Variant InscricaoCliente(const db::TDataSet& q) {
  // A foreign client gets the fixed word even when a registration is stored.
  return Exterior(q) ? rtl::Variant("ISENTO") : q.FieldByName("INSCRICAO_ESTADUAL_CLIENTE")->Value();
}

const auto& CelulasCabecalho() {
  // Each entry holds a source, a format and one position per variant, Varnholt first, as line,
  // column and an optional print format. kit::Fora keeps a cell off that form. A field that needs
  // a cut on one form and none on the other therefore takes two entries, as the client's name
  // does: 94 characters on Varnholt, uncut on Tirolanz.
  static const C celulas[] = {
      {kit::Fixo("XX"), {}, {{6, 61}, {4, 125}}},
      {NumeroDocumento(), kit::Numero("000000"), {{6, 70, E}, {4, 155}}},
      {kit::Coluna("DESCRICAO_NATUREZA_OPERACAO"), k40, {{11, 2, C17}, {11, 2}}},
      {CampoCalculado([](const db::TDataSet& q) {
         return rtl::Variant(kit::NaturezaOperacao(rtl::Trim(q.FieldByName("CODIGO_NATUREZA_OPERACAO")->AsString())));
       }),
       {}, {{11, 28, C20}, {11, 62}}},
      {kit::Coluna("RAZAO_SOCIAL_CLIENTE"), kit::Fatia(1, 94), {{14, 2, C17}, kit::Fora}},
      {kit::Coluna("RAZAO_SOCIAL_CLIENTE"), {}, {kit::Fora, {15, 2}}},
      {CampoCalculado(DocumentoCliente), {}, {{14, 53}, {15, 110}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{14, 73}, {15, 151}}},
      {kit::Coluna("ENDERECO_CLIENTE"), kit::Fatia(1, 77), {{16, 2, C17}, kit::Fora}},
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {kit::Fora, {17, 2}}},
      {kit::Coluna("BAIRRO_CLIENTE"), kit::Fatia(1, 23), {{16, 49, C17}, kit::Fora}},
      {kit::Coluna("BAIRRO_CLIENTE"), {}, {kit::Fora, {17, 90}}},
      {kit::Coluna("CEP_CLIENTE"), {}, {{16, 62}, {17, 130}}},
      {kit::Coluna("DATA_ENTRADA"), {}, {{16, 73}, {17, 151}}},
      {kit::Coluna("CIDADE_CLIENTE"), {}, {{18, 2}, {20, 2}}},
      {kit::Coluna("FONE_CLIENTE"), {}, {{18, 38, C17}, {20, 75}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{18, 49}, {20, 103}}},
      {CampoCalculado(InscricaoCliente), {}, {{18, 53}, {20, 115}}},
  };
  // The table is a function-local static: it is built at the first call and the same object is
  // returned afterwards, so the reference stays valid for the whole run.
  return celulas;
}

// The aliquot only for a client without a Suframa code.
kit::TFonte AliquotaSemSuframa() {
  return kit::Calculado([](const kit::TDocumento& d) {
    // The Suframa code belongs to the return's own record, while the rate below comes from the
    // item row being printed. One code on the return thus leaves the rate box without a value on
    // all its product rows.
    if (!Doc(d).Devolucao->FieldByName("SUFRAMA")->AsString().empty()) return rtl::Unassigned;
    return d.Dados->FieldByName("ALIQUOTA_ICMS")->Value();
  });
}

const auto& CelulasProduto() {
  static const C celulas[] = {
      {kit::Coluna("CODIGO_PRODUTO"), kit::Numero("#####", 5), {{0, 2, C12}, {0, 1}}},
      // Sold by weight: the quantity in the description, the weight in the quantity box.
      {CampoCalculado([](const db::TDataSet& q) {
         // For a row in KG the description gives up 7 of its 27 characters, since the quantity is
         // appended after " - " and has to fit before the operation code that starts at column 31.
         const std::string descricao = q.FieldByName("DESCRICAO_PRODUTO")->AsString();
         if (!Kg(q)) return rtl::Variant(rtl::Copy(descricao, 1, 27));
         return rtl::Variant(rtl::Copy(descricao, 1, 20) + " - " +
                             rtl::FormatFloat("00#.###", q.FieldByName("QUANTIDADE")->AsFloat()));
       }),
       {}, {{0, 8, C12}, kit::Fora}},
      {kit::Coluna("DESCRICAO_PRODUTO"), kit::Fatia(1, 27), {kit::Fora, {0, 11}}},
      {kit::Coluna("CODIGO_NATUREZA_OPERACAO"), kit::Fatia(1, 25), {{0, 31, C12}, kit::Fora}},
      {kit::Coluna("CLASSIFICACAO_FISCAL"), kit::Fatia(1, 4), {{0, 36, C12}, {0, 87}}},
      {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 40, C12}, {0, 93}}},
      {kit::Coluna("CODIGO_UNIDADE_MEDIDA"), kit::Fatia(1, 2), {{0, 44, C12}, {0, 100}}},
      {CampoCalculado([](const db::TDataSet& q) { return q.FieldByName(Kg(q) ? "PESO" : "QUANTIDADE")->Value(); }), kQuantidade,
       {{0, 45, C12}, kit::Fora}},
      {kit::Coluna("PESO"), kQuantidade, {kit::Fora, {0, 69}}},
      {kit::Coluna("QUANTIDADE"), kQuantidade, {kit::Fora, {0, 103}}},
      {kit::Coluna("VALOR_UNITARIO"), kUnitario, {{0, 55, C12}, {0, 122}}},
      {kit::Coluna("VALOR_TOTAL_PRODUTO"), kDinheiro10, {{0, 65, C12}, {0, 145}}},
      {AliquotaSemSuframa(), kit::Numero("#0"), {{0, 76, C12}, {0, 160}}},
  };
  return celulas;
}
// A discount or Suframa line.
const auto& CelulasSemProduto() {
  // The text may run to 50 characters here because these rows leave the code, unit, quantity and
  // price columns empty. The amount stands in the same columns as a product's total, 65 and 145,
  // so the figures line up.
  static const C celulas[] = {
      {kit::Coluna("DESCRICAO_PRODUTO"), kit::Fatia(1, 50), {{0, 8, C12}, {0, 11}}},
      {CampoCalculado([](const db::TDataSet& q) {
         // A discount row has its value in this column, a Suframa row has NULL. The NULL is turned
         // into Unassigned so that the Suframa line carries text without an amount.
         const db::TField* f = q.FieldByName("VALOR_TOTAL_PRODUTO");
         return f->IsNull() ? rtl::Unassigned : f->Value();
       }),
       kDinheiro10, {{0, 65, C12}, {0, 145}}},
  };
  return celulas;
}

// The carrier's CNPJ; "." and a text without digits as stored.
rtl::Variant CnpjTransportadora(const db::TDataSet& q) {
  std::string documento = q.FieldByName("CGC_TRANSPORTADORA")->AsString();
  // The empty text is sorted out first, so FormataCNPJ is called just for a document that has some
  // content other than the lone dot.
  if (documento.empty()) return rtl::Unassigned;
  if (kit::MesmoCodigo(documento, ".")) return rtl::Variant(documento);
  return rtl::Variant(FormataCNPJ(documento));
}

const auto& CelulasTotais() {
  // Fixed lines of the sheet, not relative to the body: 47 to 56 on Varnholt, 60 to 72 on
  // Tirolanz. ImprimeDocumento prints them once, after the last body line, so they land on the
  // final sheet.
  static const C celulas[] = {
      {kit::Coluna("BASE_ICMS"), kDinheiro10, {{47, 3}, {60, 3}}},
      {kit::Coluna("IMPOSTO_ICMS"), kDinheiro10, {{47, 20}, {60, 40}}},
      {kit::Coluna("TOTAL_PRODUTOS"), kDinheiro10, {{47, 70}, {60, 145}}},
      {kit::Coluna("FRETE"), kDinheiro10, {{49, 3}, {63, 3}}},
      {kit::Coluna("DESPESAS_ACESSORIAS"), kDinheiro10, {{49, 36}, {63, 40}}},
      {kit::Coluna("VALOR_TOTAL_IPI"), kDinheiro10, {{49, 50}, {63, 110}}},
      {kit::Coluna("VALOR_TOTAL"), kDinheiro10, {{49, 70}, {63, 145}}},
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{52, 2}, {67, 2}}},
      {kit::Coluna("TIPO_FRETE"), {}, {{52, 50}, {67, 89}}},
      {kit::Coluna("PLACA_VEICULO"), {}, {{52, 53, C12}, {67, 105}}},
      {CampoCalculado(CnpjTransportadora), {}, {{52, 65}, {67, 135}}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{54, 2}, {69, 2}}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {{54, 44}, {69, 75}}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{54, 63}, {69, 124}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{54, 66}, {69, 135}}},
      {kit::Coluna("QUANTIDADE_VOLUMES"), {}, {{56, 6}, {72, 6}}},
      {kit::Coluna("ESPECIE_VOLUMES"), {}, {{56, 19}, {72, 30}}},
      {CampoCalculado([](const db::TDataSet& q) { return Exterior(q) ? q.FieldByName("PESO_BRUTO")->Value() : rtl::Unassigned; }),
       kit::Numero("###.00", 10), {{56, 56}, {72, 90}}},
      {kit::Coluna("PESO_LIQUIDO"), kit::Numero("###.00", 10), {{56, 70}, {72, 150}}},
  };
  return celulas;
}

// The fills of the boxes of a sheet that is continued.
const auto& CelulasPreenchimentos() {
  // Asterisks stand on the same lines as the boxes of CelulasTotais, so a sheet that is not the
  // last shows that its totals are elsewhere. When a box moves to another line there, its fill has
  // to move here as well. The authorisation text in the first entry goes on Varnholt alone.
  static const C celulas[] = {
      {kit::Fixo("EMISSAO AUTORIZADA PELA PORTARIA CAT No. 32/96 ARTIGO 32"), {}, {{37, 8}, kit::Fora}},
      {kit::Fixo(k10), {}, {{47, 2}, {60, 3}}},   {kit::Fixo(k10), {}, {{47, 20}, {60, 40}}},
      {kit::Fixo(k10), {}, {{47, 36}, {60, 77}}}, {kit::Fixo(k10), {}, {{47, 50}, {60, 115}}},
      {kit::Fixo(k10), {}, {{47, 67}, {60, 145}}}, {kit::Fixo(k10), {}, {{49, 2}, {63, 3}}},
      {kit::Fixo(k10), {}, {{49, 20}, {63, 40}}}, {kit::Fixo(k10), {}, {{49, 36}, {63, 77}}},
      {kit::Fixo(k10), {}, {{49, 50}, {63, 115}}}, {kit::Fixo(k10), {}, {{49, 67}, {63, 145}}},
      {kit::Fixo(k20), {}, {{52, 2}, {67, 3}}},   {kit::Fixo(k10), {}, {{52, 53}, {67, 105}}},
      {kit::Fixo(k10), {}, {{52, 67}, {67, 135}}}, {kit::Fixo("**"), {}, {{52, 63}, {67, 89}}},
      {kit::Fixo("**"), {}, {kit::Fora, {67, 124}}}, {kit::Fixo(k20), {}, {{54, 2}, {69, 3}}},
      {kit::Fixo(k20), {}, {{54, 44}, {69, 75}}}, {kit::Fixo("**"), {}, {{54, 63}, {69, 124}}},
      {kit::Fixo(k10), {}, {{54, 67}, {69, 135}}}, {kit::Fixo("**"), {}, {{56, 2}, {72, 3}}},
      {kit::Fixo(k10), {}, {{56, 15}, {72, 30}}}, {kit::Fixo(k10), {}, {{56, 33}, {72, 45}}},
      {kit::Fixo(k10), {}, {{56, 44}, {72, 75}}}, {kit::Fixo(k10), {}, {{56, 57}, {72, 105}}},
      {kit::Fixo(k10), {}, {{56, 71}, {72, 150}}},
  };
  return celulas;
}

// On every sheet: Varnholt's stub, Tirolanz's number at the foot.
const auto& CelulasCanhoto() {
  // Printed from two places in ImprimeDocumento: the Continua callback for the sheets that are
  // left behind, and the last statement for the final one. The stub's VALOR_TOTAL is a column of
  // the return, not the amount carried so far.
  static const C celulas[] = {
      {kit::Coluna("RAZAO_SOCIAL_CLIENTE"), kit::Fatia(1, 60), {{69, 24, C17}, kit::Fora}},
      {kit::Coluna("VALOR_TOTAL"), kit::Numero("#0.00", 10), {{69, 57}, kit::Fora}},
      {NumeroDocumento(), kit::Numero("000000"), {{69, 71, E}, {90, 151}}},
  };
  return celulas;
}

// What sets one form apart from the other, apart from cell positions. ImprimeDocumento picks the
// row by d.Variante and ImprimeVarnholt by the same index, so a new form needs a row here and a
// place in TVarnholt at the same position.
struct TForma {
  TGeometria Geometria;
  TPortao Portao;
  int PrimeiraLinha;  // the first item line; a continued sheet carries its total there
  int Linhas;         // item rows a sheet
  // Where the sheet number is printed, line and then column.
  int LinhaFolha, ColunaFolha;
  const char* PrefixoFolha;
  bool Continua;      // " - Continua..." after the sheet number of a continued sheet
  // First and last line of the block that names the referenced invoices; the ICMS observations
  // start below what that block used.
  int Referencias, UltimaReferencia;
  bool Observacoes;   // the ICMS observations of the returned products
};
const TForma kFormas[] = {
    {{72, 83, prn::Seis, prn::S10cpp, std::nullopt, std::nullopt}, TPortao::DialogoESetup, 25, 11, 65, 13, "Folha ",
     true, 59, 62, true},
    {{96, 175, prn::Oito, prn::S20cpp, std::nullopt, true}, TPortao::Setup, 32, 15, 89, 153, "", false, 50, 56, false},
};

// The rows of a sheet from its first item line; a continued sheet opens
// with "DE TRANSPORTE" there (while the total is above 0) and holds as many
// rows below it. A continued return whose last row fills its sheet carries
// it over too: the totals then stand on a sheet of their own, without a
// "DE TRANSPORTE" line.
kit::TContinuacao Continuacao(const TForma& f) {
  // Both captions are 13 letters and blanks plus 43 dots, 56 characters, so from column 8 they end
  // at 63, clear of the amounts. The amounts end together at column 74: 66 with a width of 9, and
  // 65 with a width of 10.
  const std::string pontos(43, '.');
  kit::TContinuacao c;
  c.PrimeiraLinha = f.PrimeiraLinha;
  c.Linhas = f.Linhas;
  c.PrimeiraLinhaSeguinte = f.PrimeiraLinha;
  // The extra line is the one taken by "DE TRANSPORTE". On Varnholt that makes 12 lines, 25 to 36:
  // the carry on 25 and 11 rows below it.
  c.LinhasSeguinte = f.Linhas + 1;
  c.ATransportar = {.Texto = "A TRANSPORTAR" + pontos, .Coluna = 8, .Mascara = "##,###,##0.00", .ColunaValor = 66,
                    .Largura = 9};
  c.DeTransporte = {.Texto = "DE TRANSPORTE" + pontos, .Coluna = 8, .Mascara = "###,###,##0.00", .ColunaValor = 65,
                    .Largura = 10};
  c.Condicao = kit::TCondicaoTransporte::TotalPositivo;
  c.QuebraCheia = kit::TQuebraCheia::AposUltima;
  c.TransporteComLinha = true;
  return c;
}

void ImprimeFolha(TDevolucaoImpressa& d, const TForma& f, int pagina, int paginas, bool continua) {
  // Sheet 1 of 3 on Varnholt reads "Folha 01 / 03 - Continua..."; Tirolanz has no prefix and no
  // suffix and reads "01 / 03".
  std::string texto =
      std::string(f.PrefixoFolha) + rtl::FormatFloat("00", pagina) + " / " + rtl::FormatFloat("00", paginas);
  if (continua && f.Continua) texto += " - Continua...";
  d.Imprime(f.LinhaFolha, f.ColunaFolha, texto);
}

void ImprimeDocumento(TDevolucaoImpressa& d) {
  const TForma& f = kFormas[d.Variante];
  // The first sheet gets its header here, before the body starts; the Cabecalho callback below
  // repeats it on the sheets that follow.
  d.Celulas(CelulasCabecalho());
  const auto produto = [](TDevolucaoImpressa& doc, db::TDataSet& item, int l) {
    doc.Celulas(CelulasProduto(), &item, l);
  };
  const auto semProduto = [](TDevolucaoImpressa& doc, db::TDataSet& item, int l) {
    doc.Celulas(CelulasSemProduto(), &item, l);
  };
  // The outgoing invoice whose products' ICMS observations are printed: the first row's.
  d.Itens->First();
  // Read while the query stands on its first row, before LinhasItens is given the document.
  // Products sort first, so this row names an outgoing invoice whenever the return has a product.
  // An empty query gives 0.
  const double sequencialNotaSaida = d.Itens->Eof() ? 0.0 : d.Itens->FieldByName("SEQUENCIAL_NOTA_SAIDA")->AsFloat();
  const kit::TContinuacao continuacao = Continuacao(f);
  const std::vector<kit::TLinhaCorpo> linhas = LinhasItens(d, produto, semProduto, 8);
  // The sheets the rows fill: a sheet of the totals alone is not counted, and
  // repeats the number of the sheet before it.
  kit::TContinuacao cheias = continuacao;
  // Everything else is copied from the real rules, so the count and the printing differ in this
  // one point. With 22 product rows and a positive total on Varnholt, the sheets hold 11 and 11
  // rows and the totals go to a third sheet; the count stays at 2, and that third sheet is again
  // marked 02 / 02.
  cheias.QuebraCheia = kit::TQuebraCheia::Seguinte;
  const int total = kit::PaginasCorpo(cheias, linhas);
  kit::TPaginasCorpo paginas;
  paginas.Cabecalho = [&d](int) { d.Celulas(CelulasCabecalho()); };
  // Closes a sheet that will be followed by another: fills instead of totals, the sheet number
  // with its continuation mark, and the stub. The lambda holds d and f by reference, which is fine
  // because ImprimeCorpo runs it within this function.
  paginas.Continua = [&d, &f, total](int pagina, int) {
    d.Celulas(CelulasPreenchimentos());
    ImprimeFolha(d, f, pagina, total, true);
    d.Celulas(CelulasCanhoto());
  };
  // The real continuation rules go in here, not the copy made for counting. When it returns, the
  // last sheet is the current one, and the cells below rely on that.
  kit::ImprimeCorpo(d.Report(), continuacao, linhas, paginas);
  d.Celulas(CelulasTotais());
  // A return that fits on one sheet gets no sheet number.
  if (total > 1) ImprimeFolha(d, f, total, total, false);
  const int ultima = d.NotasReferenciadas(f.Referencias, f.UltimaReferencia, 2);
  // The observations explain why the ICMS base is not the full product total, so they are left out
  // when the two are equal. With products of 1000.00 and a base of 700.00 they are printed; with
  // 1000.00 on both sides the query is not even opened.
  if (f.Observacoes && d.Devolucao->FieldByName("TOTAL_PRODUTOS")->AsFloat() !=
                           d.Devolucao->FieldByName("BASE_ICMS")->AsFloat()) {
    int linha = ultima == 0 ? f.Referencias + 1 : ultima + 2;
    auto observacoes = Abre(SqlObservacoesIcms(), {{"SEQUENCIAL_NOTA_SAIDA", sequencialNotaSaida}});
    // Each observation gives up to three pieces of 70 characters, so at most 210 of the 450 read
    // are printed. The line advances just for a piece that has text: 100 characters take two
    // lines.
    for (; !observacoes->Eof(); observacoes->Next())
      for (const std::string& fatia : kit::Fatias(JuntaLinhas(observacoes->FieldByName("OBSERVACAO")->AsString()), 70, 3))
        if (!fatia.empty()) d.Imprime(linha++, 2, fatia, C17);
  }
  d.Celulas(CelulasCanhoto());
}

}  // namespace

void ImprimeVarnholt(TF_Devolucao_Nota_Saida& form, prn::TRDprint& report, TVarnholt variante) {
  // The index picks the row of kFormas here and travels on to the document as d.Variante.
  // Quantidade is the count of the forms and has no row, so it must not be passed.
  const std::size_t v = kit::Variante(variante);
  const TForma& f = kFormas[v];
  TLayoutDevolucao l;
  l.Geometria = f.Geometria;
  l.Portao = f.Portao;
  l.Guarda = TGuarda::SituacaoEntrada;
  // ImprimeDocumento reads d.Itens without opening it, so the frame needs this query before it
  // calls the callback.
  l.ItensProprios = SqlItensVarnholt();
  l.Imprime = ImprimeDocumento;
  // A geometry that leaves the preview open counts as false, so the flag is true for Tirolanz and
  // false for Varnholt.
  l.ImpressaoDaPreview = f.Geometria.Preview.value_or(false);
  ImprimeDevolucoes(form, report, l, v);
}

}  // namespace devolucao
