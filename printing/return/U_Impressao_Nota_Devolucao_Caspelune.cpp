/*
 * Prints returns on a single form with its own queries, numbering and marking. The entry function
 * at the end fills a layout with three callbacks and hands it to ImprimeDevolucoes: Numero settles
 * the invoice number, ImprimeDocumento prints, and MarcaLotes records the result. ImprimeDocumento
 * first collects the referenced invoices, because their text decides the shape of the item query,
 * then opens d.Itens itself. LinhasCorpo reads that query once to build the body lines and reads
 * it again, forward, while they are printed, so the query must not be moved or replaced in
 * between.
 */
#include <memory>
#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/continuacao.h"
#include "printing/kit/textos.h"
#include "printing/kit/transacao.h"
#include "printing/return/U_Devolucao_Moldura.h"
#include "printing/return/rotinas.h"

namespace devolucao {

namespace {

// One form, so each cell below has a single position; Quantidade is the count.
enum class TCaspelune { Caspelune, Quantidade };
using C = kit::TCelulas<TCaspelune>;
constexpr prn::TFormatos C17 = prn::Comprimir17;

// An SQL comment, so it does not affect any result. The statements written here carry it right
// after their first keyword, and the query of the returns receives it through its options.
const char* const kEtiqueta = "/*PRG #6470*/";

// Pads a number on the left to the given width, so that the decimals of a column stand below each
// other.
kit::TFormato Justificado(const char* mascara, int largura) {
  return kit::Numero(mascara, largura, kit::TAlinhamento::JustificaDireita);
}

// The products (their fiscal and ICMS rules from the material's base
// product), the distinct ICMS observations of the products, and, when the
// return refers to invoices, the line that names them (bound, never written
// into the text). The observation rows come after the products.
std::vector<std::string> SqlItensCaspelune(bool referencias) {
  // Shared by the product and the observation branch. The last table has no comma after it,
  // because the product branch goes on with LINHA while the other ends the list there.
  const std::vector<std::string> tabelas = {
      "  FROM QUELM_VEN.DEVOLUCAO_CLIENTE_ITEM DCI, QUELM_VEN.DEVOLUCAO_CLIENTE_NOTA DCN, ",
      "       QUELM_VEN.ITEM_SAIDA_PRODUTO, QUELM_VEN.PRODUTO, QUELM_VEN.PRODUTO PRODUTO_P, QUELM_MAT.MATERIAL, ",
      "       QUELM_MAT.FAMILIA, QUELM_MAT.GRUPO, QUELM_FIS.CLASSIFICACAO_FISCAL, QUELM_FIN.CLIENTE, ",
      "       QUELM_VEN.ITEM_GRUPO_ICMS, QUELM_VEN.GRUPO_ICMS, QUELM_MAT.ESTADO, QUELM_MAT.NOTA_SAIDA"};
  // PRODUTO is the product that was returned; PRODUTO_P is the one of the same material in the
  // material's own unit with one per box. The fiscal class and the ICMS group are taken from
  // PRODUTO_P, then narrowed by the client's region and the order category of the outgoing
  // invoice. Both branches use the same conditions, so the observations belong to the rules of the
  // listed products.
  const std::vector<std::string> condicoes = {
      " WHERE DCI.ID_DEVOLUCAO_CLIENTE_NOTA = DCN.ID_DEVOLUCAO_CLIENTE_NOTA ",
      "   AND DCN.ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE ",
      "   AND DCI.SEQUENCIAL_PRODUTO = PRODUTO.SEQUENCIAL_PRODUTO ",
      "   AND ITEM_SAIDA_PRODUTO.SEQUENCIAL_NOTA_SAIDA = DCN.SEQUENCIAL_NOTA_SAIDA ",
      "   AND ITEM_SAIDA_PRODUTO.SEQUENCIAL_PRODUTO = DCI.SEQUENCIAL_PRODUTO ",
      "   AND MATERIAL.CODIGO_MATERIAL = PRODUTO.CODIGO_MATERIAL ",
      "   AND PRODUTO_P.CODIGO_MATERIAL = MATERIAL.CODIGO_MATERIAL ",
      "   AND PRODUTO_P.CODIGO_UNIDADE_MEDIDA = MATERIAL.CODIGO_UNIDADE_MEDIDA ",
      "   AND PRODUTO_P.QUANTIDADE_CAIXA = 1 ",
      "   AND FAMILIA.CODIGO_FAMILIA = MATERIAL.CODIGO_FAMILIA ",
      "   AND GRUPO.CODIGO_FAMILIA = FAMILIA.CODIGO_FAMILIA ",
      "   AND GRUPO.CODIGO_GRUPO = MATERIAL.CODIGO_GRUPO ",
      "   AND CLASSIFICACAO_FISCAL.ID_CLASSIFICACAO_FISCAL (+) = PRODUTO_P.ID_CLASSIFICACAO_FISCAL ",
      "   AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA = DCN.SEQUENCIAL_NOTA_SAIDA ",
      "   AND CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE ",
      "   AND ESTADO.UF = CLIENTE.UF ",
      "   AND GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = PRODUTO_P.SEQUENCIAL_GRUPO_ICMS ",
      "   AND ITEM_GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS ",
      "   AND ITEM_GRUPO_ICMS.DESTINO = ESTADO.CODIGO_REGIAO_UF ",
      "   AND ITEM_GRUPO_ICMS.SEQUENCIAL_CATEGORIA_PEDIDO = NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO "};
  // OBSERVACAO is NULL in each product row and filled in the rows of the other branches;
  // LinhasCorpo tells the two kinds apart by that alone. The branches match by position, 15
  // columns each, and the ORDER BY uses 10 and 11 for the tax situation and the ICMS rate, so a
  // new column must go into all branches. The product's note with its lots is cut to 85
  // characters, which Pecas turns into at most two lines.
  std::vector<std::string> s = {
      "SELECT " + std::string(kEtiqueta) + " DCI.QUANTIDADE, DCI.VALOR_UNITARIO, ",
      "       DCI.QUANTIDADE * DCI.VALOR_UNITARIO VALOR_TOTAL_PRODUTO, PRODUTO.CODIGO_PRODUTO, ",
      "       SUBSTR(PRODUTO.DESCRICAO_FATURAMENTO, 1, 25) || '/' || SUBSTR(LINHA.DESCRICAO, 1, 20) DESCRICAO_PRODUTO, ",
      "       PRODUTO.CODIGO_UNIDADE_MEDIDA, PRODUTO.ALIQUOTA_IPI, ",
      "       SUBSTR(PRODUTO.OBSERVACAO || ",
      "              DECODE(QUELM_VEN.PKG_DEVOLUCAO_CLIENTE_ITEM.NUMERO_LOTE(DCI.ID_DEVOLUCAO_CLIENTE_ITEM), NULL, NULL, ",
      "                     '     Lotes: ' || ",
      "                     QUELM_VEN.PKG_DEVOLUCAO_CLIENTE_ITEM.NUMERO_LOTE(DCI.ID_DEVOLUCAO_CLIENTE_ITEM)), ",
      "              1, 85) OBSERVACAO_PRODUTO, ",
      "       CLASSIFICACAO_FISCAL.CODIGO_CLASSIFICACAO, ITEM_GRUPO_ICMS.CODIGO_SITUACAO_TRIBUTARIA, ",
      "       ITEM_GRUPO_ICMS.ALIQUOTA ALIQUOTA_ICMS, NOTA_SAIDA.NOTA_SAIDA, CAST(NULL AS VARCHAR(4000)) OBSERVACAO, ",
      "       1 ORDEM_LINHA, DCI.ID_DEVOLUCAO_CLIENTE_ITEM ORDEM_ITEM "};
  s.insert(s.end(), tabelas.begin(), tabelas.end());
  s.push_back(", QUELM_VEN.LINHA ");
  s.insert(s.end(), condicoes.begin(), condicoes.end());
  s.push_back("   AND LINHA.SEQUENCIAL_LINHA = PRODUTO.SEQUENCIAL_LINHA ");
  s.insert(s.end(), {" UNION ALL ",
                     "SELECT DISTINCT 0, 0, 0, CAST(NULL AS NUMERIC), NULL, NULL, 0, NULL, NULL, NULL, 0, 0, ",
                     "       ITEM_GRUPO_ICMS.OBSERVACAO, ",
                     "       2, 0 "});
  s.insert(s.end(), tabelas.begin(), tabelas.end());
  s.push_back(" ");
  s.insert(s.end(), condicoes.begin(), condicoes.end());
  // Without this filter a rule that has no observation would give a row with NULL in OBSERVACAO,
  // and the body would print it as a product with zeros.
  s.push_back("   AND ITEM_GRUPO_ICMS.OBSERVACAO IS NOT NULL ");
  // The parameter :TEXTO_REFERENCIAS exists in the statement just in this case, so the caller
  // binds it under the same condition.
  if (referencias)
    s.insert(s.end(), {" UNION ALL ",
                       "SELECT 0, 0, 0, CAST(NULL AS NUMERIC), NULL, NULL, 0, NULL, NULL, NULL, 0, 0, ",
                       "       CAST(:TEXTO_REFERENCIAS AS VARCHAR(4000)), 3, 0 FROM DUAL "});
  // an item's rows (one for each ICMS rule of its group) by the rule's values
  s.push_back(" ORDER BY ORDEM_LINHA, ORDEM_ITEM, OBSERVACAO, 10, 11 ");
  return s;
}

// The outgoing invoices of a return, with the rural property each names.
std::vector<std::string> SqlReferencias() {
  // The order matters beyond the printed list: the first row also decides whose rural property is
  // used for the address.
  return {" SELECT " + std::string(kEtiqueta) + " NS.NOTA_SAIDA, NS.DATA_EMISSAO, NS.ID_PROPRIEDADE_RURAL ",
          "   FROM QUELM_MAT.NOTA_SAIDA NS, QUELM_VEN.DEVOLUCAO_CLIENTE_NOTA DCN ",
          "  WHERE NS.SEQUENCIAL_NOTA_SAIDA = DCN.SEQUENCIAL_NOTA_SAIDA ",
          "    AND DCN.ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE ",
          "  ORDER BY NS.NOTA_SAIDA, NS.SEQUENCIAL_NOTA_SAIDA "};
}

std::vector<std::string> SqlPropriedadeCaspelune() {
  // The aliases are the names that CelulasEnderecoPropriedade reads. Missing parts become '0' and
  // the district is a blank, so a property called Sitio without an address gives "Sitio-0".
  return {"select " + std::string(kEtiqueta) + " nome ||'-'|| nvl(endereco,'0') endereco, ' ' bairro, ",
          "       nvl(cidade,'0') cidade, nvl(cep,'0') cep, nvl(uf,'0') uf, ",
          "       nvl(inscricao_estadual,'0') inscricao_produtor ",
          "  from quelm_agr.propriedade_rural ", " where id_propriedade_rural = :propriedade "};
}

// ---- Cells -----------------------------------------------------------------------

const auto& CelulasCabecalho() {
  // These cells do not depend on the address, which has two sources and is printed by one of the
  // two tables below. The entry date is cut to ten characters, the length of a dd/mm/yyyy date.
  static const C celulas[] = {
      {kit::Fixo("XX"), {}, {{2, 75}}},
      {kit::Coluna("DESCRICAO_NATUREZA_OPERACAO"), kit::Fatia(1, 25), {{7, 2}}},
      {kit::Coluna("CODIGO_NATUREZA_OPERACAO"), {}, {{7, 34}}},
      {kit::Coluna("RAZAO_SOCIAL_CLIENTE"), {}, {{10, 2}}},
      {CnpjCpf(), {}, {{10, 64}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{10, 87}}},
      {kit::Coluna("DATA_ENTRADA"), kit::Fatia(1, 10), {{12, 87}}},
  };
  return celulas;
}
// The address block: the property's, or the client's.
const auto& CelulasEnderecoPropriedade() {
  // Same six positions as the client's table below, since both fill the same boxes; move a box in
  // both.
  static const C celulas[] = {
      {kit::Coluna("ENDERECO"), {}, {{12, 2}}},  {kit::Coluna("BAIRRO"), {}, {{12, 48}}},
      {kit::Coluna("CEP"), {}, {{12, 73}}},      {kit::Coluna("CIDADE"), {}, {{14, 2}}},
      {kit::Coluna("UF"), {}, {{14, 60}}},       {kit::Coluna("INSCRICAO_PRODUTOR"), {}, {{14, 64}}},
  };
  return celulas;
}
const auto& CelulasEnderecoCliente() {
  static const C celulas[] = {
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {{12, 2}}}, {kit::Coluna("BAIRRO_CLIENTE"), {}, {{12, 48}}},
      {kit::Coluna("CEP_CLIENTE"), {}, {{12, 73}}},     {kit::Coluna("CIDADE_CLIENTE"), {}, {{14, 2}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{14, 60}}},      {kit::Coluna("INSCRICAO_ESTADUAL_CLIENTE"), {}, {{14, 64}}},
  };
  return celulas;
}

const auto& CelulasProduto() {
  // The unit and the quantity both start at column 53. The quantity is right-justified over 10
  // columns, so 12.000 has its digits in columns 57 to 62 and leaves the front to the unit.
  static const C celulas[] = {
      {kit::Coluna("CODIGO_PRODUTO"), {}, {{0, 2}}},
      {kit::Coluna("DESCRICAO_PRODUTO"), kit::Fatia(1, 39), {{0, 8}}},
      {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 48}}},
      {kit::Coluna("CODIGO_UNIDADE_MEDIDA"), {}, {{0, 53}}},
      {kit::Coluna("QUANTIDADE"), Justificado("##0.000#", 10), {{0, 53}}},
      {kit::Coluna("VALOR_UNITARIO"), Justificado("###,###,##0.00", 10), {{0, 65}}},
      {kit::Coluna("VALOR_TOTAL_PRODUTO"), Justificado("###,###,##0.00", 11), {{0, 79}}},
      {kit::Calculado([](const kit::TDocumento& d) {
         // A missing rate and a rate of zero look different: '#' drops a zero, so NULL leaves just
         // the percent sign, while 0 prints as 0% and 18 as 18%.
         const db::TField* f = d.Dados->FieldByName("ALIQUOTA_ICMS");
         return rtl::Variant(f->IsNull() ? rtl::FormatFloat("###%", 0) : rtl::FormatFloat("0%", f->AsFloat()));
       }),
       {}, {{0, 94}}},
  };
  return celulas;
}

const auto& CelulasTotais() {
  static const C celulas[] = {
      {kit::Coluna("BASE_ICMS"), kDinheiro, {{42, 8}}},
      {kit::Coluna("IMPOSTO_ICMS"), kDinheiro, {{42, 24}}},
      {kit::Fixo("0,00"), {}, {{42, 50}}},
      {kit::Fixo("0,00"), {}, {{42, 70}}},
      {kit::Coluna("TOTAL_PRODUTOS"), kDinheiro, {{42, 82}}},
      {kit::Coluna("FRETE"), kDinheiro, {{44, 8}}},
      {kit::Fixo("0,00"), {}, {{44, 24}}},
      {kit::Fixo("0,00"), {}, {{44, 50}}},
      {kit::Coluna("VALOR_TOTAL_IPI"), kDinheiro, {{44, 70}}},
      {kit::Coluna("VALOR_TOTAL"), kDinheiro, {{44, 82}}},
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{47, 4}}},
      {kit::Coluna("TIPO_FRETE"), {}, {{47, 58}}},
      {kit::Coluna("PLACA_VEICULO"), {}, {{47, 60}}},
      {kit::Coluna("CGC_TRANSPORTADORA"), {}, {{47, 75}}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{49, 4}}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {{49, 48}}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{49, 71}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{49, 75}}},
      {kit::Coluna("ESPECIE_VOLUMES"), {}, {{51, 20}}},
      {kit::Coluna("PESO_BRUTO"), kPeso, {{51, 72}}},
      {kit::Coluna("PESO_LIQUIDO"), kPeso, {{51, 85}}},
      {NumeroDocumento(), kit::Numero("000000"), {{61, 5}}},
  };
  return celulas;
}

const auto& CelulasPreenchimentos() {
  static const C celulas[] = {
      {kit::Fixo("******"), {}, {{42, 8}}},     {kit::Fixo("******"), {}, {{42, 24}}},
      {kit::Fixo("******"), {}, {{42, 50}}},    {kit::Fixo("******"), {}, {{42, 70}}},
      {kit::Fixo("******"), {}, {{42, 82}}},    {kit::Fixo("******"), {}, {{44, 8}}},
      {kit::Fixo("******"), {}, {{44, 24}}},    {kit::Fixo("******"), {}, {{44, 50}}},
      {kit::Fixo("******"), {}, {{44, 70}}},    {kit::Fixo("******"), {}, {{44, 82}}},
      {kit::Fixo("****************"), {}, {{47, 4}}}, {kit::Fixo("***"), {}, {{47, 58}}},
      {kit::Fixo("********"), {}, {{47, 60}}},  {kit::Fixo("***"), {}, {{47, 75}}},
      {kit::Fixo("****************"), {}, {{49, 4}}}, {kit::Fixo("****************"), {}, {{49, 48}}},
      {kit::Fixo("***"), {}, {{49, 71}}},       {kit::Fixo("*********"), {}, {{49, 75}}},
      {kit::Fixo("***"), {}, {{51, 10}}},       {kit::Fixo("*****"), {}, {{51, 20}}},
      {kit::Fixo("*******"), {}, {{51, 72}}},   {kit::Fixo("*******"), {}, {{51, 85}}},
      {kit::Calculado([](const kit::TDocumento& d) { return rtl::Variant(kit::SeisDigitos(Doc(d).Numero)); }), {},
       {{63, 5}}},
  };
  return celulas;
}

// Item lines 22 to 36, the carry on 37; a continued sheet carries its total
// on 22 (when it is not 0) and holds 14 lines below it. The sheets turn at
// every full sheet while lines remain: the count is the real one.
kit::TContinuacao Continuacao() {
  // With an amount carried over, 30 plain lines take 15, 14 and 1, so three sheets: from the
  // second on, one of the 15 lines goes to "DE TRANSPORTE".
  kit::TContinuacao c;
  c.PrimeiraLinha = 22;
  c.Linhas = 15;
  c.PrimeiraLinhaSeguinte = 22;
  c.LinhasSeguinte = 15;
  c.ATransportar = {.Texto = "A TRANSPORTAR....    ", .Coluna = 28, .Mascara = "##,###,##0.00"};
  c.DeTransporte = {.Texto = "DE TRANSPORTE .....  ", .Coluna = 1, .Mascara = "###,###,##0.00"};
  c.Condicao = kit::TCondicaoTransporte::TotalNaoZero;
  return c;
}

// An observation in its pieces: 55 characters, then the next 100.
std::vector<std::string> Pecas(const std::string& texto) {
  // A text of 85 characters gives pieces of 55 and 30; beyond 155 characters the rest is not
  // printed. The result has at least one piece, even for an empty text, so a caller can count on a
  // first one.
  const std::string t = JuntaLinhas(texto);
  if (rtl::Length(t) <= 55) return {t};
  return {rtl::Copy(t, 1, 55), rtl::Copy(t, 56, 100)};
}

// The body: a product row on its line and its own observation on the lines
// below it, on the same sheet; the observation rows after the products, the
// first one a blank line below them.
std::vector<kit::TLinhaCorpo> LinhasCorpo(TDevolucaoImpressa& d) {
  // Works in two passes. The loop below only records lines with their amounts and page rules; the
  // lambdas print later, when ImprimeCorpo has decided the sheet and the line. They refer to d and
  // to the query itself, so both must outlive that call.
  db::TQuery& itens = *d.Itens;
  // The walk prints the lines in order: the query is moved forward to the row of each.
  auto atual = std::make_shared<int>(0);
  // Each lambda holds its own copy of this helper, but the copies share one counter through the
  // shared_ptr, so they agree on where the query stands. It moves forward only: asked for row 5
  // after row 3 it calls Next twice, asked for an earlier row it does nothing. The lines must
  // therefore be printed in the order they were built.
  auto posiciona = [&itens, atual](int k) {
    for (; *atual < k; ++*atual) itens.Next();
  };
  std::vector<kit::TLinhaCorpo> linhas;
  bool primeiraObservacao = true;
  int k = 0;
  for (itens.First(); !itens.Eof(); itens.Next(), ++k) {
    if (itens.FieldByName("OBSERVACAO")->IsNull()) {
      // The row number is captured by value, since k keeps changing in the loop. Only product
      // lines need the query again; the amount is read now because the carry is worked out from
      // the lines.
      linhas.push_back({.Imprime = [&d, &itens, posiciona, k](int l) {
                          posiciona(k);
                          d.Celulas(CelulasProduto(), &itens, l);
                        },
                        .Valor = itens.FieldByName("VALOR_TOTAL_PRODUTO")->AsFloat()});
      // The pieces are copied into their lambdas as text, so they need no row. Their value is 0,
      // which leaves the carried total alone, and ComAnterior ties them to the product line above.
      if (!itens.FieldByName("OBSERVACAO_PRODUTO")->IsNull())
        for (const std::string& p : Pecas(itens.FieldByName("OBSERVACAO_PRODUTO")->AsString()))
          linhas.push_back(
              {.Imprime = [&d, p](int l) { d.Imprime(l, 8, p, C17); }, .Valor = 0.0, .ComAnterior = true});
    } else {
      // Two flags with different scope: primeira starts again for each row, primeiraObservacao
      // holds for the whole body. For a first observation of two pieces the lines get Salto 1 and
      // then 0, and ComAnterior false and then true; the next observation starts with Salto 0 and
      // ComAnterior false, so it may begin on a new sheet.
      bool primeira = true;
      for (const std::string& p : Pecas(itens.FieldByName("OBSERVACAO")->AsString())) {
        linhas.push_back({.Imprime = [&d, p](int l) { d.Imprime(l, 2, p, C17); },
                          .Valor = 0.0,
                          .Salto = primeiraObservacao ? 1 : 0,
                          .ComAnterior = !primeira});
        primeira = primeiraObservacao = false;
      }
    }
  }
  // Puts the query back on row 0, where the shared counter starts. Without it the loop would leave
  // the query at its end and the first product line would have no row to read.
  itens.First();
  return linhas;
}

// The packaging declaration with the return address, in pieces of 60 (the
// last of up to 40), each piece after the first opened by a blank.
std::vector<std::string> Declaracao() {
  // The address comes from the settings as separate lines, joined here by blanks.
  const TAjustesDevolucao& a = Ajustes();
  std::string endereco;
  for (const std::string& l : a.EnderecoCaspelune) endereco += (endereco.empty() ? "" : " ") + l;
  const std::string texto =
      std::string("Declaramos que o(s) produto(s) está(ao) adequadamente embalado(s) e acondicionado(s) para suportar ") +
      "os riscos de carregamento, transporte, descarga e transbordo conf. Legislação em vigor." +
      "Siga as instruções contidas no rotulo e bula. LOCAL DE DEVOLUCAO DE EMBALAGEM VAZIA:" + endereco;
  // Six pieces of 60 cover 360 characters. A longer text gets a seventh piece from character 361,
  // 40 characters at most, so anything past 400 is dropped and the declaration never takes more
  // than seven lines.
  std::vector<std::string> pecas = kit::Fatias(texto, 60, 6);
  if (rtl::Length(texto) > 360) pecas.push_back(rtl::Copy(texto, 361, 40));
  for (std::size_t i = 1; i < pecas.size(); ++i) pecas[i] = " " + pecas[i];
  return pecas;
}

// The order of the queries is fixed by what each one needs: the references give the text and the
// property id, the text decides the item query, and the items must be open before LinhasCorpo is
// called.
void ImprimeDocumento(TDevolucaoImpressa& d) {
  const double id = d.Devolucao->FieldByName("ID_DEVOLUCAO_CLIENTE")->AsFloat();
  // The return's own invoices: the line naming them, and the property of the first.
  auto referencias = Abre(SqlReferencias(), {{"ID_DEVOLUCAO_CLIENTE", id}});
  std::string texto;
  double idPropriedade = 0;
  // An empty text marks the first row, which also supplies the property. Invoices 101 and 102 give
  // "DEVOLUCAO REFERENTE NF(s): 101/102".
  for (; !referencias->Eof(); referencias->Next()) {
    if (texto.empty()) {
      texto = "DEVOLUCAO REFERENTE NF(s): " + referencias->FieldByName("NOTA_SAIDA")->AsString();
      idPropriedade = referencias->FieldByName("ID_PROPRIEDADE_RURAL")->AsFloat();
    } else {
      texto += "/" + referencias->FieldByName("NOTA_SAIDA")->AsString();
    }
  }
  // With no referenced invoice the id is still 0. What counts afterwards is whether a row was
  // found: if not, the header falls back to the client's address.
  auto propriedade = Abre(SqlPropriedadeCaspelune(), {{"propriedade", idPropriedade}});
  kit::TParametros parametros = {{"ID_DEVOLUCAO_CLIENTE", id}};
  if (!texto.empty()) parametros.push_back({"TEXTO_REFERENCIAS", texto});
  // The layout sets no item query of its own for this form; the one opened here takes its place in
  // d.Itens, because its text and parameters depend on the references.
  d.Itens = Abre(SqlItensCaspelune(!texto.empty()), parametros);

  // Shared by the first sheet and the later ones. The property query is never advanced, so the Eof
  // test gives the same answer, and the same address, on each sheet.
  const auto cabecalho = [&d, &propriedade] {
    d.Celulas(CelulasCabecalho());
    if (!propriedade->Eof())
      d.Celulas(CelulasEnderecoPropriedade(), propriedade.get());
    else
      d.Celulas(CelulasEnderecoCliente());
  };
  cabecalho();
  kit::TPaginasCorpo paginas;
  paginas.Cabecalho = [&cabecalho](int) { cabecalho(); };
  // The page numbers are ignored, as this form prints no sheet count. The registration text is
  // repeated here because the one after the body reaches the last sheet only.
  paginas.Continua = [&d](int, int) {
    d.Imprime(40, 78, Ajustes().RegistroCaspelune);
    d.Celulas(CelulasPreenchimentos());
  };
  kit::ImprimeCorpo(d.Report(), Continuacao(), LinhasCorpo(d), paginas);
  const std::vector<std::string> observacao =
      kit::Fatias(JuntaLinhas(d.Devolucao->FieldByName("OBSERVACAO")->AsString()), 60, 3);
  for (std::size_t i = 0; i < observacao.size(); ++i) d.Imprime(36 + static_cast<int>(i), 2, observacao[i], C17);
  d.Imprime(40, 78, Ajustes().RegistroCaspelune);
  d.Celulas(CelulasTotais());
  // Adds up the volumes of the outgoing invoices of this return. SUM gives NULL when there are no
  // rows or no quantities, and then the box stays empty.
  const rtl::Variant volumes = kit::Valor(d.Banco,
                                          {"SELECT " + std::string(kEtiqueta) + " SUM(ns.quantidade_volumes) volumes ",
                                           "  FROM quelm_mat.nota_saida ns, quelm_ven.devolucao_cliente_nota dcn ",
                                           " WHERE ns.sequencial_nota_saida = dcn.sequencial_nota_saida ",
                                           "   AND dcn.id_devolucao_cliente = :id_devolucao_cliente "},
                                          {{"id_devolucao_cliente", id}});
  if (!volumes.IsNull() && !volumes.IsEmpty()) d.Imprime(51, 10, volumes.AsString());
  const std::vector<std::string> declaracao = Declaracao();
  for (std::size_t i = 0; i < declaracao.size(); ++i) d.Imprime(53 + static_cast<int>(i), 2, declaracao[i], C17);
}

// A return printed before, of kind 'T', or on controlled forms keeps the
// entry invoice's number; any other gets the company's next number once,
// stored on it at once (the six-digit rule applies).
double Numero(TDevolucaoImpressa& d) {
  const db::TDataSet& r = *d.Devolucao;
  const rtl::Variant controla = PegaConfig("controla_formulario");
  // Numbers are handed out only when the setting exists and is 0. A missing setting counts as
  // controlled forms, and the return keeps NOTA_ENTRADA. The null and empty tests come first so
  // that AsFloat is reached only with a value.
  const bool livre = !controla.IsNull() && !controla.IsEmpty() && controla.AsFloat() == 0;
  if (!livre || kit::MesmoCodigo(r.FieldByName("SITUACAO_DEVOLUCAO")->AsString(), "I") ||
      kit::MesmoCodigo(r.FieldByName("TIPO_NOTA")->AsString(), "T"))
    return r.FieldByName("NOTA_ENTRADA")->AsFloat();
  return NumeraDevolucao(d, true);
}

// The return printed, and its item lots' stock entries stamped with its number.
void MarcaLotes(db::TDatabase& db, double id, double nota) {
  // Two updates for one return: its status, then the stock entries reached from its invoices
  // through their items to the lots. Items without a lot row are not touched by the second.
  MarcaSituacaoDevolucao(db, id);
  kit::Executa(db,
               {"UPDATE " + std::string(kEtiqueta) + " quelm_ven.conta_corrente_produto ",
                "   SET documento = :nota ",
                " WHERE sequencial_conta_corrente IN ",
                "       (SELECT l.sequencial_conta_corrente ",
                "          FROM quelm_ven.devolucao_cliente_item_lote l, quelm_ven.devolucao_cliente_item i, ",
                "               quelm_ven.devolucao_cliente_nota d ",
                "         WHERE l.id_devolucao_cliente_item = i.id_devolucao_cliente_item ",
                "           AND i.id_devolucao_cliente_nota = d.id_devolucao_cliente_nota ",
                "           AND d.id_devolucao_cliente = :id_devolucao_cliente) "},
               {{"nota", nota}, {"id_devolucao_cliente", id}});
}

}  // namespace

}  // namespace devolucao

// Entry point of the form; both pointers are dereferenced, so neither may be null.
void impressao_nota_devolucao_caspelune(TF_Devolucao_Nota_Saida* Form, prn::TRDprint* RDprint) {
  using namespace devolucao;
  TLayoutDevolucao l;
  l.Geometria = {66, 140, prn::Seis, prn::S12cpp, std::nullopt, std::nullopt};
  l.Portao = TPortao::Setup;
  l.Guarda = TGuarda::DevolucaoNaoImpressa;
  TOpcoesDevolucao devolucoes;
  devolucoes.Etiqueta = kEtiqueta;
  devolucoes.TipoNota = TTipoNota::AposRegiaoVenda;
  devolucoes.ClienteProprio = true;
  devolucoes.OrdemEntrada = true;
  // The returns are selected by the shared builder with the options set above, so these must be
  // complete before this call.
  l.DevolucoesProprias = SqlDevolucoes(devolucoes, false);
  // The frame's three hooks for this form. Numero may store a new number on the return, and that
  // number is what the cells print and what MarcaLotes later writes to the stock entries.
  l.Numero = Numero;
  l.Imprime = ImprimeDocumento;
  // Adapts the four-argument hook to MarcaLotes, which has no use for the last value.
  l.Marca = [](db::TDatabase& db, double id, double nota, double) { MarcaLotes(db, id, nota); };
  ImprimeDevolucoes(*Form, *RDprint, l, kit::Variante(TCaspelune::Caspelune));
}
