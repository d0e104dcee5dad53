/*
 * Builds the SQL, queries and printer reports behind the form that prints the invoices of a load.
 * The text functions in the unnamed namespace return statements as lines or as one string, and the
 * constructor hands them to named queries owned by the form, opening none of them. Some texts stop
 * inside their WHERE clause so that further conditions can be appended, and the invoices to print
 * are picked through the number list in QUELM.CLAUSULA_IN. AbreCarga must run first, as it binds a
 * load and a company and opens the queries that describe them; PosicionaNota then moves the cursor
 * of Q_Nota_Fiscal to one invoice. The marking blocks run on the server as single PL/SQL blocks
 * that commit their own work.
 */
#include "host/U_Nota_Faturada.h"

#include <string>
#include <vector>

#include "host/U_Nota_Avulsa.h"
#include "host/U_Nota_Faturada_Formularios.h"
#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/extenso.h"
#include "platform/ui/dialogs.h"

namespace {

using Linhas = std::vector<std::string>;

// NovaQuery takes an initializer_list, which a vector cannot become, so the query is created empty
// and filled here inside one update of the list. An element may itself hold many lines, as
// SQLImprimeNota does when it is passed whole. An empty `sql` gives a query without text, which
// needs one before it is opened.
db::TQuery* Query(rtl::TComponent* owner, const char* name, const Linhas& sql) {
  db::TQuery* q = NovaQuery(owner, name, {});
  q->SQL().BeginUpdate();
  for (const std::string& l : sql) q->SQL().Add(l);
  q->SQL().EndUpdate();
  return q;
}

// A client column: from the entity under the methods C and F, else from the
// client record; empty for a client abroad.
std::string ColunaCliente(const std::string& entidade, const std::string& cliente, const std::string& nome) {
  // The test on 'EX' comes first, so a client abroad gets NULL whatever the billing method, even
  // in UF_CLIENTE; a layout cannot recognise such a client by that column. `entidade` and
  // `cliente` may be whole expressions, since THEN, ELSE and END delimit them. The result ends in
  // a comma, so another column has to follow it in the SELECT.
  return "       CASE WHEN CLIENTE.UF = 'EX' THEN NULL"
         " WHEN CONFIG.CALCULO_FATURAMENTO IN ('METODO_C', 'METODO_F') THEN " +
         entidade + " ELSE " + cliente + " END " + nome + ",";
}

// The base SELECT of the invoices to print; it ends inside its WHERE so that
// the layouts append " AND ..." lines.
std::string TextoImprimeNota() {
  // Order, carrier, load, representative, payment term, client type, charge kind and delivery
  // place are outer joined, so an invoice lacking them still prints; client, entity and category
  // are inner joins, and a missing one drops the invoice. CONFIG has no join condition, so the
  // statement relies on that table holding one row: two would double each invoice. DISTINCT on the
  // list stops a number entered twice from printing twice. The text of ColunasNotaFormularios sits
  // amid the columns and must keep the commas right.
  Linhas l = {
      "SELECT /*+ ORDERED */ /*PRG#4492*/ NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA,",
      "       NOTA_SAIDA.SEQUENCIAL_PEDIDO,",
      "       NVL(PEDIDO.CODIGO_EMPRESA, NOTA_SAIDA.CODIGO_EMPRESA) CODIGO_EMPRESA, PEDIDO.NUMERO_PEDIDO,",
      "       NOTA_SAIDA.SITUACAO, NOTA_SAIDA.ESPECIE, NOTA_SAIDA.SERIE,",
      "       NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO CATEGORIA_PEDIDO_NOTA,",
      "       CATEGORIA_PEDIDO.SERIE SERIE_CATEGORIA, CATEGORIA_PEDIDO.ESPECIE ESPECIE_CATEGORIA,",
      "       CATEGORIA_PEDIDO.DESCRICAO DESCRICAO_CATEGORIA, NVL(CATEGORIA_PEDIDO.VALIDA_SUFRAMA, 0) VALIDA_SUFRAMA,",
      "       QUELM_VEN.CODIGO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) CODIGO_NATUREZA_OPERACAO,",
      "       QUELM_VEN.DESCRICAO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) DESCRICAO_NATUREZA_OPERACAO,",
      "       ENTIDADE.NOME NOME_ENTIDADE_CLIENTE, ENTIDADE.CODIGO_ENTIDADE || ' - ' || ENTIDADE.NOME NOME_CLIENTE,",
      "       CLIENTE.CODIGO_CLIENTE, CLIENTE.TIPO_PESSOA,",
      ColunaCliente("TRANSLATE(ENTIDADE.CPF_CNPJ, '0123456789.-/', '0123456789')",
                    "TRANSLATE(CLIENTE.CGC, '0123456789.-/', '0123456789')", "CGC_CLIENTE"),
      ColunaCliente("ENTIDADE.RG_INSCRICAO", "CLIENTE.INSCRICAO_ESTADUAL", "INSCRICAO_ESTADUAL_CLIENTE"),
      ColunaCliente("ENTIDADE.ENDERECO || ' ' || ENTIDADE.NUMERO", "CLIENTE.ENDERECO || ' ' || CLIENTE.NUMERO",
                    "ENDERECO_CLIENTE"),
      ColunaCliente("ENTIDADE.BAIRRO", "CLIENTE.BAIRRO", "BAIRRO_CLIENTE"),
      ColunaCliente("ENTIDADE.CEP", "CLIENTE.CEP", "CEP_CLIENTE"),
      ColunaCliente("ENTIDADE.CIDADE", "CLIENTE.CIDADE", "CIDADE_CLIENTE"),
      ColunaCliente("ENTIDADE.UF", "CLIENTE.UF", "UF_CLIENTE"),
      ColunaCliente("ENTIDADE.FONE", "CLIENTE.FONE", "FONE_CLIENTE"),
      ColunasNotaFormularios(),
      "       CLIENTE.SUFRAMA, CLIENTE.DATA_VALIDADE_SUFRAMA, NOTA_SAIDA.SELO_FISCAL,",
      "       NOTA_SAIDA.OBSERVACOES, NOTA_SAIDA.OBSERVACOES_CORPO,",
      "       NOTA_SAIDA.DATA_EMISSAO, NOTA_SAIDA.DATA_SAIDA, TO_CHAR(SYSDATE, 'HH24:MI:SS') HORA_SAIDA,",
      "       NOTA_SAIDA.TOTAL_PRODUTOS, NOTA_SAIDA.VALOR_TOTAL, NOTA_SAIDA.FRETE, NOTA_SAIDA.DESPESAS_ACESSORIAS,",
      "       QUELM_FIS.BASE_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS,",
      "       QUELM_FIS.VALOR_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS,",
      "       QUELM_FIS.VALOR_IPI(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) VALOR_TOTAL_IPI,",
      "       QUELM_FIS.BASE_ICMS_SUBSTITUICAO(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS_SUBSTITUICAO,",
      "       QUELM_FIS.VALOR_ICMS_SUBSTITUICAO(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS_SUBSTITUICAO,",
      "       DECODE(NOTA_SAIDA.SEQUENCIAL_TRANSPORTADORA, NULL, 'O PROPRIO', TRANSPORTADORA.RAZAO_SOCIAL)"
      " RAZAO_SOCIAL_TRANSPORTADORA,",
      "       DECODE(NOTA_SAIDA.TIPO_FRETE, 'C', '1', '2') TIPO_FRETE,",
      "       NVL(ROMANEIO.PLACA_VEICULO, TRANSPORTADORA.PLACA_VEICULO) PLACA_VEICULO,",
      "       TRANSPORTADORA.CGC CGC_TRANSPORTADORA,",
      "       TRANSPORTADORA.ENDERECO || ' ' || TRANSPORTADORA.NUMERO ENDERECO_TRANSPORTADORA,",
      "       TRANSPORTADORA.CIDADE CIDADE_TRANSPORTADORA, TRANSPORTADORA.UF UF_TRANSPORTADORA,",
      "       TRANSPORTADORA.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRANSP, TRANSPORTADORA.TIPO_PESSOA TIPO_PESSOA_TRANSP,",
      "       NOTA_SAIDA.QUANTIDADE_VOLUMES, NOTA_SAIDA.ESPECIE_VOLUMES, NOTA_SAIDA.MARCA,",
      "       NOTA_SAIDA.PESO_BRUTO, NOTA_SAIDA.PESO_LIQUIDO, NOTA_SAIDA.SEQUENCIAL_ROMANEIO,",
      "       PEDIDO.ORDEM_CARREGAMENTO,",
      "       (SELECT MIN(P2.ORDEM_CARREGAMENTO) FROM QUELM_VEN.PEDIDO P2",
      "         WHERE P2.SEQUENCIAL_ROMANEIO = NOTA_SAIDA.SEQUENCIAL_ROMANEIO) MENOR_ORDEM_CARREGAMENTO,",
      "       NVL(PEDIDO.VENDA_ORGAO_PUBLICO, 0) VENDA_ORGAO_PUBLICO, LOCAL_ENTREGA.NOME FILIAL_LOCAL_ENTREGA,",
      "       REPRESENTANTE.CODIGO_REPRESENTANTE, REPRESENTANTE.RAZAO_SOCIAL NOME_REPRESENTANTE,",
      "       REPRESENTANTE.NOME_FANTASIA NOME_FANTASIA_REPRESENTANTE, REPRESENTANTE.FONE FONE_REPRESENTANTE,",
      "       CONDICAO.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO,",
      "       (SELECT SUM(PC.QUANTIDADE_DIAS) FROM QUELM_VEN.PARCELA_CONDICAO PC",
      "         WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = CONDICAO.SEQUENCIAL_CONDICAO_PAGAMENTO) TOTAL_DIAS,",
      "       TIPO_CLIENTE.DESCRICAO RAMO_ATIVIDADE, ESPECIE_COBRANCA.DESCRICAO DESCRICAO_ESPECIE_COBRANCA",
      // The statement starts from the invoices listed to print (the list
      // the layouts select by again) and reaches each other table by its key
      // from one before it: joined in this order (the ORDERED hint), the plan
      // reads them by key at any size and the planner searches no other order.
      "  FROM (SELECT DISTINCT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = 0) SELECAO,",
      "       QUELM_MAT.NOTA_SAIDA NOTA_SAIDA, QUELM_VEN.PEDIDO PEDIDO, QUELM_FIN.CLIENTE CLIENTE,",
      "       QUELM_VEN.ENTIDADE ENTIDADE, QUELM_VEN.TRANSPORTADORA TRANSPORTADORA, QUELM_VEN.ROMANEIO ROMANEIO,",
      "       QUELM_VEN.CATEGORIA_PEDIDO CATEGORIA_PEDIDO, QUELM_FIN.REPRESENTANTE REPRESENTANTE,",
      "       QUELM_VEN.CONDICAO_PAGAMENTO CONDICAO, QUELM_FIN.TIPO_CLIENTE TIPO_CLIENTE,",
      "       QUELM_FIN.ESPECIE_COBRANCA ESPECIE_COBRANCA, QUELM_FIN.LOCAL_ENTREGA LOCAL_ENTREGA,",
      "       QUELM.CONFIG_QUELM CONFIG",
      " WHERE NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA = SELECAO.NUMERO",
      "   AND PEDIDO.SEQUENCIAL_PEDIDO (+) = NOTA_SAIDA.SEQUENCIAL_PEDIDO",
      "   AND CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE",
      "   AND ENTIDADE.ID_ENTIDADE = CLIENTE.ID_ENTIDADE",
      "   AND TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA (+) = NOTA_SAIDA.SEQUENCIAL_TRANSPORTADORA",
      "   AND ROMANEIO.SEQUENCIAL_ROMANEIO (+) = NOTA_SAIDA.SEQUENCIAL_ROMANEIO",
      "   AND CATEGORIA_PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO = NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO",
      "   AND REPRESENTANTE.CODIGO_REPRESENTANTE (+) = PEDIDO.CODIGO_REPRESENTANTE",
      "   AND CONDICAO.SEQUENCIAL_CONDICAO_PAGAMENTO (+) = PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO",
      "   AND TIPO_CLIENTE.SEQUENCIAL_TIPO_CLIENTE (+) = CLIENTE.SEQUENCIAL_TIPO_CLIENTE",
      "   AND ESPECIE_COBRANCA.ID_ESPECIE_COBRANCA (+) = PEDIDO.ID_ESPECIE_COBRANCA",
      "   AND LOCAL_ENTREGA.ID_LOCAL_ENTREGA (+) = PEDIDO.ID_LOCAL_ENTREGA",
      "   AND NOTA_SAIDA.ORIGEM = 'F'"};
  std::string s;
  // The last line gets its line break too, so a condition appended by a layout starts on a line of
  // its own after ORIGEM = 'F'.
  for (const std::string& x : l) s += x + "\n";
  return s;
}

// The item lines of one invoice by row kind (TIPO): 1 products, 2 discounts,
// 3 the load's seal, 4 to 6 the body observation in pieces of 130, 7 the
// delivery-place note, 8 and 9 the delivery place, 10 to 13 the SUFRAMA and
// waived-ICMS discounts; products first by code, then the text rows by kind.
// Rows of one product and kind follow by their own key (ID_LINHA: the item's,
// a discount's; the other kinds give one row each), so that a reprint pages
// as the print did. `pesoDoItem`: the weight of a product row is the item's
// own (billing methods C, F and J) instead of quantity times the product's
// unit weight.
Linhas TextoItens(bool pesoDoItem, bool soVarnholt) {
  // With false, a null item weight falls back to the quantity. With true, a null weight stays null
  // and makes the row's TOTAL_ITEM null as well, unless the unit is 'U', where the quantity is
  // used instead.
  const std::string peso = pesoDoItem ? "ISP.PESO" : "NVL(ISP.PESO, ISP.QUANTIDADE)";
  // The inner SELECT fixes the 21 columns that the text rows must match by position. TOTAL_ITEM
  // multiplies price by quantity for unit 'U' and by weight otherwise: quantity 10, weight 12.5,
  // price 4.00 and discount 10 give 36.00 for 'U' and 45.00 for other units. QUANTIDADE_REGISTROS
  // counts the text rows too. Each condition on IGI carries (+); losing one mark would drop
  // products without an ICMS line for the client's state. The CAST gives OBSERVACAO_CORPO a
  // character type wide enough for the text rows.
  Linhas l = {
      "SELECT /*PRG#4492*/ X.*, COUNT(*) OVER () QUANTIDADE_REGISTROS, SUM(X.TOTAL_ITEM) OVER () TOTAL_PRODUTOS",
      "  FROM (",
      "SELECT 1 TIPO, P.CODIGO_PRODUTO, P.SEQUENCIAL_PRODUTO,",
      "       SUBSTR(DECODE(C.UF, 'EX', NVL(P.DESCRICAO_EXPORTACAO, P.DESCRICAO_FATURAMENTO), P.DESCRICAO_FATURAMENTO), 1, 50)"
      " DESCRICAO,",
      "       " + peso + " PESO_LIQUIDO, NVL(ISP.CODIGO_SITUACAO_TRIBUTARIA, IGI.CODIGO_SITUACAO_TRIBUTARIA)"
                         " CODIGO_SITUACAO_TRIBUTARIA,",
      "       NVL(ISP.CODIGO_UNIDADE_MEDIDA, NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA)) CODIGO_UNIDADE_MEDIDA,",
      "       ISP.QUANTIDADE, ISP.VALOR_UNITARIO,",
      "       ROUND(DECODE(NVL(ISP.CODIGO_UNIDADE_MEDIDA, P.CODIGO_UNIDADE_MEDIDA), 'U', ISP.QUANTIDADE, " + peso +
          ")",
      "             * ISP.VALOR_UNITARIO * (1 - NVL(ISP.DESCONTO, 0) / 100), 2) TOTAL_ITEM,",
      "       NVL(IGI.ALIQUOTA, 0) ALIQUOTA_ICMS, NVL(ISP.ALIQUOTA_IPI, P.ALIQUOTA_IPI) ALIQUOTA_IPI, ISP.VALOR_IPI,",
      "       CF.CODIGO_CLASSIFICACAO, CF.CODIGO_NCM, DECODE(P.TIPO_FRETE, 'F', 2, 'S', 3, 1) TIPO_FRETE,",
      "       P.CODIGO_UNIDADE_MEDIDA_FATURAM, CAST(NULL AS VARCHAR(4000)) OBSERVACAO_CORPO, 0 DESCONTO_SUFRAMA,",
      "       QUELM_VEN.CODIGO_NATUREZA(N.SEQUENCIAL_NOTA_SAIDA) CODIGO_NATUREZA_OPERACAO,",
      "       ISP.ID_ITEM_SAIDA_PRODUTO ID_LINHA",
      "  FROM QUELM_VEN.ITEM_SAIDA_PRODUTO ISP, QUELM_VEN.PRODUTO P, QUELM_MAT.NOTA_SAIDA N, QUELM_FIN.CLIENTE C,",
      "       QUELM_MAT.ESTADO E, QUELM_VEN.ITEM_GRUPO_ICMS IGI, QUELM_FIS.CLASSIFICACAO_FISCAL CF",
      " WHERE ISP.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA",
      "   AND P.SEQUENCIAL_PRODUTO = ISP.SEQUENCIAL_PRODUTO",
      "   AND N.SEQUENCIAL_NOTA_SAIDA = ISP.SEQUENCIAL_NOTA_SAIDA",
      "   AND C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
      "   AND E.UF (+) = C.UF",
      "   AND IGI.SEQUENCIAL_GRUPO_ICMS (+) = P.SEQUENCIAL_GRUPO_ICMS",
      "   AND IGI.DESTINO (+) = E.CODIGO_REGIAO_UF",
      "   AND IGI.SEQUENCIAL_CATEGORIA_PEDIDO (+) = N.SEQUENCIAL_CATEGORIA_PEDIDO",
      "   AND CF.ID_CLASSIFICACAO_FISCAL (+) = P.ID_CLASSIFICACAO_FISCAL"};
  // A text row: its kind, description, body text and discount value (the
  // discounts of kind 2 carry theirs as the row's total); a discount's row
  // its key.
  const std::string umaLinha = "NULL", chaveDesconto = "D.SEQUENCIAL_NOTA_SAIDA_DESCONTO";
  // Appends one UNION ALL branch. The branches match the product SELECT by position, not by name,
  // so a column added there needs a value at the same place here. `from_where` must be a complete
  // FROM and WHERE, as nothing is added after it.
  auto texto = [&](const std::string& tipo, const std::string& descricao, const std::string& corpo,
                   const std::string& desconto, const std::string& from_where, const std::string& chave) {
    // Only kind 2 puts its value in TOTAL_ITEM, where the outer SUM adds it to TOTAL_PRODUTOS with
    // its stored sign. The other kinds carry theirs in DESCONTO_SUFRAMA and a total of 0, so they
    // leave that sum unchanged.
    const bool total = tipo == "2";
    l.push_back("UNION ALL");
    l.push_back("SELECT " + tipo + ", NULL, NULL, " + descricao + ", NULL, NULL, NULL, NULL, NULL, " +
                (total ? desconto : std::string("0")) + ", 0, NULL, NULL, NULL, NULL, NULL, NULL, " + corpo + ", " +
                (total ? std::string("0") : desconto) + ", NULL, " + chave);
    l.push_back(from_where);
  };
  // Ends in a finished condition, so a caller adds its own with " AND ".
  const std::string nota = "  FROM QUELM_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA";
  // Ends right after D.TIPO, so each caller must supply the operator and the values, such as "=
  // 'IC'".
  const std::string desconto =
      "  FROM QUELM_MAT.NOTA_SAIDA_DESCONTO D WHERE D.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA AND D.TIPO ";
  if (!soVarnholt) {
    // Types SF, IC, SP and SC are kept out because kinds 10 to 13 give them rows of their own;
    // 'ES' gets no row at all. The DECODE has no default, and Oracle joins a null as empty text,
    // so a type other than PR or CO shows the percentage alone. For PR at 5 percent the row reads
    // "DESCONTO PROMOCIONAL.....:  5.00%".
    texto("2",
          "DECODE(D.TIPO, 'PR', 'DESCONTO PROMOCIONAL.....:  ', 'CO', 'DESCONTO CONCEDIDO.......:  ')"
          " || TRIM(TO_CHAR(D.PERCENTUAL, '990.00')) || '%'",
          "NULL", "D.VALOR", desconto + "NOT IN ('ES', 'SF', 'IC', 'SP', 'SC')", chaveDesconto);
  }
  // An invoice without a load, or whose load has no seal number or the number '0', gives no row.
  // This kind is also kept for the Varnholt items.
  texto("3", "'NUMERO DO LACRE..........:  ' || R.NUMERO_LACRE", "NULL", "0",
        "  FROM QUELM_MAT.NOTA_SAIDA N, QUELM_VEN.ROMANEIO R WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA"
        " AND R.SEQUENCIAL_ROMANEIO = N.SEQUENCIAL_ROMANEIO AND R.NUMERO_LACRE IS NOT NULL AND R.NUMERO_LACRE <> '0'",
        umaLinha);
  if (!soVarnholt) {
    for (int i = 0; i < 3; ++i) {
      // The pieces start at characters 1, 131 and 261, and each row exists only if the text
      // reaches its start. An observation of 200 characters gives kind 4 with 1 to 130 and kind 5
      // with 131 to 200, but no kind 6. Characters past 390 are not returned, and a null
      // observation gives no rows, since its LENGTH is null.
      const std::string inicio = std::to_string(1 + 130 * i);
      texto(std::to_string(4 + i), "NULL", "SUBSTR(N.OBSERVACOES_CORPO, " + inicio + ", 130)", "0",
            nota + " AND LENGTH(N.OBSERVACOES_CORPO) >= " + inicio, umaLinha);
    }
    // These are inner joins, so an invoice without an order, or whose order names no delivery
    // place, gets none of the kinds 7 to 9.
    const std::string local =
        "  FROM QUELM_MAT.NOTA_SAIDA N, QUELM_VEN.PEDIDO P, QUELM_FIN.LOCAL_ENTREGA L"
        " WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA AND P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO"
        " AND L.ID_LOCAL_ENTREGA = P.ID_LOCAL_ENTREGA";
    texto("7", "NULL", "SUBSTR(L.OBSERVACAO_NOTA, 1, 80)", "0", local + " AND L.OBSERVACAO_NOTA IS NOT NULL",
          umaLinha);
    // Kinds 8 and 9 use the join without a further condition, so they come as a pair: name and
    // street first, then district, city, postal code and state. Each is cut to 130 characters, the
    // length of an observation piece.
    texto("8", "NULL",
          "SUBSTR('Local de Entrega: ' || L.NOME || ' Endereco: ' || L.ENDERECO || ' ' || L.NUMERO, 1, 130)", "0",
          local, umaLinha);
    texto("9", "NULL",
          "SUBSTR('Bairro: ' || L.BAIRRO || ' Cidade: ' || L.CIDADE || ' Cep: ' || L.CEP || ' UF: ' || L.UF, 1, 130)",
          "0", local, umaLinha);
  }
  // This discount is shown on stricter terms than kinds 11 to 13: the order category must have
  // VALIDA_SUFRAMA = 1, and the client needs a SUFRAMA registration still valid on the invoice's
  // issue date, so a null validity date hides the row. It is kept for the Varnholt items, which
  // thus consist of kinds 1, 3 and 10.
  texto("10", "NULL", "'Desconto Referente ICMS Suframa'", "D.VALOR",
        "  FROM QUELM_MAT.NOTA_SAIDA_DESCONTO D, QUELM_MAT.NOTA_SAIDA N, QUELM_FIN.CLIENTE C,"
        " QUELM_VEN.CATEGORIA_PEDIDO CP"
        " WHERE D.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA AND D.TIPO = 'SF'"
        " AND N.SEQUENCIAL_NOTA_SAIDA = D.SEQUENCIAL_NOTA_SAIDA AND C.CODIGO_CLIENTE = N.CODIGO_CLIENTE"
        " AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO AND CP.VALIDA_SUFRAMA = 1"
        " AND C.SUFRAMA IS NOT NULL AND C.DATA_VALIDADE_SUFRAMA >= N.DATA_EMISSAO",
        chaveDesconto);
  if (!soVarnholt) {
    texto("11", "NULL", "'ICMS DISPENSADO'", "D.VALOR", desconto + "= 'IC'", chaveDesconto);
    // The D in the format takes the decimal sign of the database session, unlike the fixed point
    // in kind 2: 3 percent shows as 3,00% in a session using the comma. The value goes to
    // DESCONTO_SUFRAMA, as for kinds 10, 11 and 13.
    texto("12", "NULL", "'Desconto Referente PIS Suframa: ' || TRIM(TO_CHAR(D.PERCENTUAL, 'FM990D00')) || '%'",
          "D.VALOR", desconto + "= 'SP'", chaveDesconto);
    texto("13", "NULL", "'Desconto Referente Cofins Suframa: ' || TRIM(TO_CHAR(D.PERCENTUAL, 'FM990D00')) || '%'",
          "D.VALOR", desconto + "= 'SC'", chaveDesconto);
  }
  l.push_back(") X");
  // Text rows have a null CODIGO_PRODUTO, and Oracle sorts nulls last in ascending order; that
  // alone puts them after the products. A database or clause placing nulls first would print them
  // at the top.
  l.push_back(" ORDER BY X.CODIGO_PRODUTO, X.TIPO, X.ID_LINHA");
  return l;
}

// The distinct ICMS-group observations of an invoice's products for the
// client's state, cut to `largura` characters, carriage returns removed.
Linhas TextoObservacao(int largura, bool clienteDoPedido) {
  // The order is outer joined, so its client can be null; the NVL below then falls back to the
  // client on the invoice, and an invoice without an order still finds its observations.
  const std::string cliente = clienteDoPedido ? "PE.CODIGO_CLIENTE" : "N.CODIGO_CLIENTE";
  // DISTINCT works on the text already cut, so two observations that differ only after `largura`
  // characters come out as one row. State and ICMS group are inner joins here, so a product
  // without a line for the client's state adds nothing. Oracle treats an empty string as null,
  // which lets the RTRIM test drop observations made of blanks. There is no ORDER BY, so callers
  // cannot count on the sequence of the rows.
  return {"SELECT /*PRG#4492*/ DISTINCT SUBSTR(REPLACE(IGI.OBSERVACAO, CHR(13), ''), 1, " + std::to_string(largura) +
              ") OBSERVACAO",
          "  FROM QUELM_VEN.ITEM_SAIDA_PRODUTO ISP, QUELM_VEN.PRODUTO P, QUELM_MAT.NOTA_SAIDA N,",
          "       QUELM_VEN.PEDIDO PE, QUELM_FIN.CLIENTE C, QUELM_MAT.ESTADO E, QUELM_VEN.ITEM_GRUPO_ICMS IGI",
          " WHERE ISP.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA",
          "   AND P.SEQUENCIAL_PRODUTO = ISP.SEQUENCIAL_PRODUTO",
          "   AND N.SEQUENCIAL_NOTA_SAIDA = ISP.SEQUENCIAL_NOTA_SAIDA",
          "   AND PE.SEQUENCIAL_PEDIDO (+) = N.SEQUENCIAL_PEDIDO",
          "   AND C.CODIGO_CLIENTE = NVL(" + cliente + ", N.CODIGO_CLIENTE)",
          "   AND E.UF = C.UF",
          "   AND IGI.SEQUENCIAL_GRUPO_ICMS = P.SEQUENCIAL_GRUPO_ICMS",
          "   AND IGI.DESTINO = E.CODIGO_REGIAO_UF",
          "   AND IGI.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO",
          "   AND RTRIM(IGI.OBSERVACAO) IS NOT NULL"};
}

// The titles of an order that belong to this invoice or to no invoice.
const char* const kTitulosDaNota =
    "  FROM QUELM_FIN.TITULO_RECEBER T, QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R, QUELM_MAT.NOTA_SAIDA N,"
    " QUELM.CONFIG_QUELM C"
    " WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA AND R.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO"
    " AND (R.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA OR R.SEQUENCIAL_NOTA_SAIDA IS NULL)"
    " AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER";

// The title renumbering loop: the invoice number, then the title number's
// part from its first "-" on (nothing when it has none). `semAdiantamento`:
// advance titles keep their numbers.
Linhas LoopTitulos(bool semAdiantamento) {
  // For invoice 1234, title '998-2' becomes '1234-2' and '998' becomes '1234', because a CASE
  // without ELSE yields null and Oracle joins that as nothing. Running it again with the same
  // number changes nothing further. The loop neither opens a block nor commits: the caller wraps
  // it and binds :nota, :sequencial_pedido and :sequencial_nota_saida. The closing parenthesis of
  // the FOR query comes from the conditional text, so both choices must carry it.
  return {"  FOR T IN (SELECT /*PRG#4492*/ TR.SEQUENCIAL_TITULO_RECEBER, TR.NUMERO_TITULO",
          "              FROM QUELM_FIN.TITULO_RECEBER TR, QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R",
          "             WHERE R.SEQUENCIAL_PEDIDO = :sequencial_pedido",
          "               AND (R.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida OR R.SEQUENCIAL_NOTA_SAIDA IS NULL)",
          std::string("               AND TR.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER") +
              (semAdiantamento ? " AND NVL(R.TITULO_ADIANTAMENTO, 0) = 0)" : ")"),
          "  LOOP",
          "    UPDATE /*PRG#4492*/ QUELM_FIN.TITULO_RECEBER",
          "       SET NUMERO_TITULO = TO_CHAR(:nota) || CASE WHEN QUELM.POS(T.NUMERO_TITULO, '-') > 0",
          "             THEN SUBSTR(T.NUMERO_TITULO, QUELM.POS(T.NUMERO_TITULO, '-'), LENGTH(T.NUMERO_TITULO)) END",
          "     WHERE SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER;",
          "  END LOOP;"};
}

// The marking block: the invoice printed with its number (and series and
// kind, or series '1'), the order's print date, the titles, the company's
// last number (never lowered), the current-account documents; commit.
Linhas BlocoMarca(bool serieEspecie) {
  // All the updates travel in one anonymous block, so an error in one of them stops the block
  // before its COMMIT and the invoice is not left half marked. Both variants bind :nota,
  // :sequencial_nota_saida, :sequencial_pedido and :empresa; :serie and :especie exist only when
  // `serieEspecie` is true.
  Linhas l = {"BEGIN",
              "  UPDATE /*PRG#4492*/ QUELM_MAT.NOTA_SAIDA",
              serieEspecie ? "     SET SITUACAO = 'I', SERIE = :serie, ESPECIE = :especie, NOTA_SAIDA = :nota"
                           : "     SET SITUACAO = 'I', SERIE = '1', NOTA_SAIDA = :nota",
              "   WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida;",
              "  UPDATE /*PRG#4492*/ QUELM_VEN.PEDIDO SET DATA_IMPRESSAO_NOTA = SYSDATE",
              "   WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido;"};
  // The flag is inverted on purpose of meaning: the variant with series and kind renumbers advance
  // titles as well, while the series '1' variant leaves them alone.
  for (const std::string& x : LoopTitulos(!serieEspecie)) l.push_back(x);
  l.push_back("  UPDATE /*PRG#4492*/ QUELM_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = :nota");
  // With 1500 stored, marking invoice 1450 leaves 1500, and marking 1501 raises it. The null test
  // is needed because a comparison with null is not true, so a company with no number yet would be
  // passed over. A company without a row in the table gets none, as this is an UPDATE.
  l.push_back("   WHERE CODIGO_EMPRESA = :empresa AND (SEQUENCIA_NOTA IS NULL OR SEQUENCIA_NOTA < :nota);");
  if (serieEspecie) {
    l.push_back("  UPDATE /*PRG#4492*/ QUELM_VEN.CONTA_CORRENTE_ENTIDADE SET DOCUMENTO = TO_CHAR(:nota)");
    l.push_back("   WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida");
    // Rows already carrying the number are left untouched. A null DOCUMENTO needs its own test,
    // since null <> value does not hold in SQL.
    l.push_back("     AND (DOCUMENTO IS NULL OR DOCUMENTO <> TO_CHAR(:nota));");
  }
  // The COMMIT ends the session's whole transaction, so work left pending by the caller on the
  // same session is committed with it.
  l.push_back("  COMMIT;");
  l.push_back("END;");
  return l;
}

// Duplicata rows of the invoices' titles of charge kind 'CA'; ends inside
// its WHERE.
Linhas TextoDuplicata() {
  // A title reaches an invoice through its own link or, when the link names no invoice, through
  // the order; such a title therefore appears for each invoice of that order. Nothing here limits
  // the invoices, so the user of this text has to append that condition. The charge kind decides
  // the due date shown: 'O' gives the original date, other values the current one. A client city
  // without a record falls back to the name and state typed on the client.
  return {"SELECT /*PRG#4492*/ T.SEQUENCIAL_TITULO_RECEBER, NF.DATA_EMISSAO, NF.NOTA_SAIDA, NF.SEQUENCIAL_NOTA_SAIDA,",
          "       T.VALOR, T.NUMERO_TITULO,",
          "       DECODE(EC.IMPRESSAO_VENCIMENTO_FAT, 'O', T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO)"
          " DATA_VENCIMENTO,",
          "       T.DESCONTO, T.DATA_DESCONTO, C.RAZAO_SOCIAL, C.ENDERECO || ' ' || C.NUMERO ENDERECO, C.BAIRRO,",
          "       NVL(CID.DESCRICAO, C.CIDADE) DESCRICAO, NVL(CID.UF, C.UF) UF, C.CEP, C.CGC, C.INSCRICAO_ESTADUAL,",
          "       C.TIPO_PESSOA, EC.TIPO",
          "  FROM QUELM_FIN.TITULO_RECEBER T, QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R, QUELM_MAT.NOTA_SAIDA NF,",
          "       QUELM_FIN.CLIENTE C, QUELM_FIN.CIDADE CID, QUELM_FIN.ESPECIE_COBRANCA EC",
          " WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER",
          "   AND (R.SEQUENCIAL_NOTA_SAIDA = NF.SEQUENCIAL_NOTA_SAIDA",
          "        OR (R.SEQUENCIAL_NOTA_SAIDA IS NULL AND R.SEQUENCIAL_PEDIDO = NF.SEQUENCIAL_PEDIDO))",
          "   AND C.CODIGO_CLIENTE = NF.CODIGO_CLIENTE",
          "   AND CID.ID_CIDADE (+) = C.CODIGO_CIDADE",
          "   AND EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA",
          "   AND EC.TIPO = 'CA'"};
}

// Duplicata rows of invoices without titles: one per installment of the
// order's payment term, the invoice number as title number.
Linhas TextoDuplicataSemTitulo() {
  // An invoice issued on 10 March with installments of 30 and 60 days gives due dates of 9 April
  // and 9 May. The text does not check that the invoice has no titles, nor does it limit the
  // invoices; both are left to its user. The typed null keeps DATA_DESCONTO present as a date, but
  // DESCONTO, TIPO and SEQUENCIAL_TITULO_RECEBER of the title rows are absent here, so a layout
  // shared by both must not read them.
  return {"SELECT /*PRG#4492*/ NF.DATA_EMISSAO, NF.NOTA_SAIDA, NF.SEQUENCIAL_NOTA_SAIDA, NF.VALOR_TOTAL VALOR,",
          "       TO_CHAR(NF.NOTA_SAIDA) NUMERO_TITULO, NF.DATA_EMISSAO + PC.QUANTIDADE_DIAS DATA_VENCIMENTO,",
          "       CAST(NULL AS DATE) DATA_DESCONTO, C.RAZAO_SOCIAL, C.ENDERECO || ' ' || C.NUMERO ENDERECO, C.BAIRRO,",
          "       NVL(CID.DESCRICAO, C.CIDADE) DESCRICAO, C.UF, C.CEP, C.CGC, C.INSCRICAO_ESTADUAL, C.TIPO_PESSOA",
          "  FROM QUELM_MAT.NOTA_SAIDA NF, QUELM_VEN.PEDIDO P, QUELM_VEN.CONDICAO_PAGAMENTO CP,",
          "       QUELM_VEN.PARCELA_CONDICAO PC, QUELM_FIN.CLIENTE C, QUELM_FIN.CIDADE CID",
          " WHERE P.SEQUENCIAL_PEDIDO = NF.SEQUENCIAL_PEDIDO",
          "   AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO",
          "   AND PC.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO",
          "   AND C.CODIGO_CLIENTE = NF.CODIGO_CLIENTE",
          "   AND CID.ID_CIDADE (+) = C.CODIGO_CIDADE"};
}

// The reports differ in name, page size, line spacing and font; print manager, port and disabled
// preview are the same for all of them. Lines come before columns in the parameters, and both are
// plain integers, so swapping them would compile.
prn::TRDprint* NovoRelatorio(rtl::TComponent* owner, const char* nome, int linhas, int colunas, prn::TTamanhoQteLPP lpp,
                             prn::TFonteTamanhoPadrao fonte) {
  auto* r = ui::New<prn::TRDprint>(owner, nome);
  r->TamanhoQteLinhas = linhas;
  r->TamanhoQteColunas = colunas;
  r->TamanhoQteLPP = lpp;
  r->FonteTamanhoPadrao = fonte;
  r->UsaGerenciadorImpr = true;
  r->PortaComunicacao = "LPT1";
  r->OpcoesPreview.Preview = false;
  return r;
}

}  // namespace

// Everything created here is given the form as its owner, which frees it, so the destructor does
// not delete these objects. No query is opened: parameters must be bound first.
TF_Nota_Faturada::TF_Nota_Faturada(rtl::TComponent* AOwner) : ui::TForm(AOwner) {
  SetName("F_Nota_Faturada");
  SetCaption("Notas Faturadas");
  // Must be set before Q_Imprime_Nota is created, because that query takes the text as it stands
  // at that moment; later changes to the string do not reach it.
  SQLImprimeNota = TextoImprimeNota();
  SQLDuplicata.clear();
  // Like SQLImprimeNota, this string ends inside its WHERE with a line break, ready for more
  // conditions.
  for (const std::string& l : TextoDuplicata()) SQLDuplicata += l + "\n";

  // Company is an inner join, so an invoice whose company has no record is not listed. The
  // sequence number after the invoice number keeps the order fixed when two invoices share a
  // number, for example at different companies.
  Q_Nota_Fiscal = Query(this, "Q_Nota_Fiscal",
                        {"SELECT /*PRG#4492*/ NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA.NOTA_SAIDA,",
                         "       NOTA_SAIDA.SEQUENCIAL_ROMANEIO, NOTA_SAIDA.CODIGO_EMPRESA, NOTA_SAIDA.SITUACAO,",
                         "       NOTA_SAIDA.TIPO_FRETE, NOTA_SAIDA.VALOR_TOTAL, E.SIF, E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA",
                         "  FROM QUELM_MAT.NOTA_SAIDA NOTA_SAIDA, QUELM_FIS.EMPRESA E",
                         " WHERE NOTA_SAIDA.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
                         "   AND NOTA_SAIDA.ORIGEM = 'F'", "   AND E.CODIGO_EMPRESA = NOTA_SAIDA.CODIGO_EMPRESA",
                         " ORDER BY NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA"});
  // The first element is the whole base text with its line breaks, and the " AND" line continues
  // its open WHERE. The query reads the number list when it is opened, so the list under CHAVE 0
  // has to be filled before that.
  Q_Imprime_Nota = Query(this, "Q_Imprime_Nota",
                         {SQLImprimeNota,
                          " AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = 0)",
                          " ORDER BY NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA"});
  // Same text as Q_Item_Nota below, but a separate object with its own parameter and cursor;
  // opening one does not move the other.
  Q_Item_Nota_Frig = Query(this, "Q_Item_Nota_Frig", TextoItens(false, false));
  Q_Item_Nota = Query(this, "Q_Item_Nota", TextoItens(false, false));
  // The second flag reduces the text rows to the seal and the SUFRAMA ICMS discount.
  Q_Item_Nota_Varnholt = Query(this, "Q_Item_Nota_Varnholt", TextoItens(false, true));
  // This query and Q_Item_Nota_Geral take the item's own weight, with no fallback to the quantity.
  Q_Item_Nota_MetodoC = Query(this, "Q_Item_Nota_MetodoC", TextoItens(true, false));
  Q_Item_Nota_Geral = Query(this, "Q_Item_Nota_Geral", TextoItens(true, false));
  Q_Item_Nota_Ludovena = Query(this, "Q_Item_Nota_Ludovena", TextoItensPedido());
  Q_Item_Pedido = Query(this, "Q_Item_Pedido", TextoItensPedido());
  // In the shared title text C is the configuration record, so one setting picks the due date for
  // all invoices, whereas the duplicatas take it from the charge kind. The ORDER BY names
  // T.DATA_VENCIMENTO, the stored column, so rows follow the current due date even when the
  // original one is shown.
  Q_Fatura = Query(this, "Q_Fatura",
                   {"SELECT /*PRG#4492*/ T.NUMERO_TITULO,",
                    "       DECODE(C.IMPRESSAO_VENCIMENTO_FAT, 'O', T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO)"
                    " DATA_VENCIMENTO,",
                    "       T.VALOR", kTitulosDaNota,
                    " ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO, T.SEQUENCIAL_TITULO_RECEBER"});
  // VENCIMENTO is text, not a date: a title due on the day of issue reads 'C/APRES.', the others
  // DD/MM/YYYY. TRUNC removes the time of day, which would otherwise make equal days differ.
  // Sorting by length first puts '1234-2' before '1234-10', which plain text order would reverse.
  Q_TituloNota = Query(this, "Q_TituloNota",
                       {"SELECT /*PRG#4492*/ T.NUMERO_TITULO,",
                        "       CASE WHEN TRUNC(T.DATA_VENCIMENTO) = TRUNC(N.DATA_EMISSAO) THEN 'C/APRES.'",
                        "            ELSE TO_CHAR(DECODE(C.IMPRESSAO_VENCIMENTO_FAT, 'O', T.DATA_VENCIMENTO_ORIGINAL,",
                        "                                T.DATA_VENCIMENTO), 'DD/MM/YYYY') END VENCIMENTO,",
                        "       T.VALOR VALOR_PARCELA", kTitulosDaNota,
                        " ORDER BY LENGTH(T.NUMERO_TITULO), T.NUMERO_TITULO, T.SEQUENCIAL_TITULO_RECEBER"});
  Q_Observacao = Query(this, "Q_Observacao", TextoObservacao(450, false));
  Q_Observacao_MetodoC = Query(this, "Q_Observacao_MetodoC", TextoObservacao(450, false));
  // Differs from the other two observation queries in both arguments: a cut at 145 characters and
  // the state of the order's client.
  Q_ObservacaoVedodoru = Query(this, "Q_ObservacaoVedodoru", TextoObservacao(145, true));
  Q_Obs_Caspo = Query(this, "Q_Obs_Caspo", TextoObservacoesNota());
  // A COUNT without grouping returns one row even when nothing matches, so the answer is in
  // QUANTIDADE, not in whether the query is empty. The same holds for the two counting queries
  // that follow.
  Q_VerificaVedodoru = Query(this, "Q_VerificaVedodoru",
                             {"SELECT /*PRG#4492*/ COUNT(*) QUANTIDADE",
                              "  FROM QUELM_VEN.PEDIDO P, QUELM_FIN.REPRESENTANTE R",
                              " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
                              "   AND R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE AND R.TIPO_COMISSAO = 3"});
  Q_ItemPedidoLote = Query(this, "Q_ItemPedidoLote",
                           {"SELECT /*PRG#4492*/ COUNT(*) QUANTIDADE",
                            "  FROM QUELM_VEN.ITEM_PEDIDO_LOTE L, QUELM_VEN.ITEM_PEDIDO I, QUELM_VEN.PEDIDO P",
                            " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
                            "   AND I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO",
                            "   AND L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO"});
  // A second name for the same object, not a copy: closing, rebinding or opening either one acts
  // on both. AbreCarga opens it under its other name.
  Q_VerificaCarga = Q_ItemPedidoLote;
  Q_VerificaDistribuicao = Query(this, "Q_VerificaDistribuicao",
                                 {"SELECT /*PRG#4492*/ COUNT(*) QUANTIDADE FROM QUELM_VEN.ROMANEIO R",
                                  " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND R.DISTRIBUIR = 'C'"});
  // CODIGO_NATUREZA_OPERACAO is returned as text, but the ORDER BY names the table's column, so
  // rows sort by the stored value and not by the converted text.
  Q_Resumo = Query(this, "Q_Resumo",
                   {"SELECT /*PRG#4492*/ TO_CHAR(T.CODIGO_NATUREZA_OPERACAO) CODIGO_NATUREZA_OPERACAO,",
                    "       T.BASE_CALCULO, T.ALIQUOTA, T.IMPOSTO_DEBITADO, SUBSTR(T.OBSERVACAO, 1, 20) OBSERVACAO",
                    "  FROM QUELM_FIS.TRIBUTACAO_SAIDA T",
                    " WHERE T.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA AND T.CODIGO_TIPO_IMPOSTO = 1",
                    " ORDER BY T.CODIGO_NATUREZA_OPERACAO, T.ALIQUOTA, T.SEQUENCIAL_TRIBUTACAO_SAIDA"});
  Q_Parametros = Query(this, "Q_Parametros",
                       {"SELECT /*PRG#4492*/ P.* FROM QUELM_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"});
  // The freight is looked up by the client's city and a type that the caller must bind as well; a
  // city without an entry gives no row.
  Q_Frete = Query(this, "Q_Frete",
                  {"SELECT /*PRG#4492*/ F.FRETE, F.ALIQUOTA_ICMS, F.TIPO_FRETE",
                   "  FROM QUELM_VEN.FRETE_CIDADE F, QUELM_MAT.NOTA_SAIDA N, QUELM_FIN.CLIENTE C",
                   " WHERE N.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida AND C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
                   "   AND F.CODIGO_CIDADE = C.CODIGO_CIDADE AND F.TIPO_FRETE = :TIPO_FRETE"});
  // Rows with a null, zero or negative price are filtered out, so an empty result means that the
  // product has no usable price in that table.
  Q_VerificaPauta = Query(this, "Q_VerificaPauta",
                          {"SELECT /*PRG#4492*/ I.PRECO FROM QUELM_VEN.ITEM_TABELA_PRECO I",
                           " WHERE I.SEQUENCIAL_PRODUTO = :Sequencial_Produto",
                           "   AND I.SEQUENCIAL_TABELA_PRECO = :Sequencial_Tabela_Preco AND I.PRECO > 0"});
  // The client and category come from the order, not from the invoice. The NVLs cover null columns
  // in a row that exists; when the ICMS group has no line for the state and category, the result
  // is empty and no zeros are returned.
  Q_VerificaReducao = Query(this, "Q_VerificaReducao",
                            {"SELECT /*PRG#4492*/ NVL(IGI.ALIQUOTA, 0) ALIQUOTA, NVL(IGI.REDUCAO, 0) REDUCAO",
                             "  FROM QUELM_VEN.PEDIDO PE, QUELM_VEN.PRODUTO P, QUELM_FIN.CLIENTE C, QUELM_MAT.ESTADO E,",
                             "       QUELM_VEN.ITEM_GRUPO_ICMS IGI",
                             " WHERE PE.SEQUENCIAL_PEDIDO = :sequencial_pedido AND P.SEQUENCIAL_PRODUTO = :sequencial_produto",
                             "   AND C.CODIGO_CLIENTE = PE.CODIGO_CLIENTE AND E.UF = C.UF",
                             "   AND IGI.SEQUENCIAL_GRUPO_ICMS = P.SEQUENCIAL_GRUPO_ICMS AND IGI.DESTINO = E.CODIGO_REGIAO_UF",
                             "   AND IGI.SEQUENCIAL_CATEGORIA_PEDIDO = PE.SEQUENCIAL_CATEGORIA_PEDIDO"});
  Q_PesquisaEmpresa = Query(this, "Q_PesquisaEmpresa", TextoPesquisaEmpresa());
  // Adds up the weights of the items, and the NVL turns the null sum of an invoice without items
  // into 0. Q_Nota_Farinha reads the weights stored on the invoice itself, which may differ.
  Q_PesoNota = Query(this, "Q_PesoNota",
                     {"SELECT /*PRG#4492*/ NVL(SUM(ISP.PESO), 0) PESO_LIQUIDO FROM QUELM_VEN.ITEM_SAIDA_PRODUTO ISP",
                      " WHERE ISP.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida"});
  Q_Nota_Farinha = Query(this, "Q_Nota_Farinha",
                         {"SELECT /*PRG#4492*/ N.VALOR_TOTAL, N.PESO_LIQUIDO, N.PESO_BRUTO FROM QUELM_MAT.NOTA_SAIDA N",
                          " WHERE N.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida"});

  // Wraps the renumbering loop in a block with its own COMMIT, so titles can be renumbered without
  // marking the invoice. Passing false includes the advance titles.
  Linhas titulo = {"BEGIN"};
  for (const std::string& l : LoopTitulos(false)) titulo.push_back(l);
  titulo.push_back("  COMMIT;");
  titulo.push_back("END;");
  Q_Atualiza_Titulo = Query(this, "Q_Atualiza_Titulo", titulo);
  // This variant needs :serie and :especie bound in addition; Q_Atualiza_Nota has no such
  // parameters.
  Q_Atualiza_NotaC = Query(this, "Q_Atualiza_NotaC", BlocoMarca(true));
  Q_Atualiza_Nota = Query(this, "Q_Atualiza_Nota", BlocoMarca(false));

  // Holds the bare text with no invoice condition, so opening it unchanged would return the 'CA'
  // titles of all invoices.
  Q_Impressao_Duplicata = Query(this, "Q_Impressao_Duplicata", TextoDuplicata());
  Q_DuplicataSemTitulo = Query(this, "Q_DuplicataSemTitulo", TextoDuplicataSemTitulo());
  // Selects its invoices from the list under CHAVE 1, apart from the CHAVE 0 list of the invoice
  // print, so each list has to be filled for its own use. The charge kind is outer joined and not
  // restricted to 'CA': a title without one is still printed, with its current due date.
  Linhas caspelune = {
      "SELECT /*PRG#4492*/ T.SEQUENCIAL_TITULO_RECEBER, NF.DATA_EMISSAO, T.NUMERO_TITULO,",
      "       DECODE(EC.IMPRESSAO_VENCIMENTO_FAT, 'O', T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO) DATA_VENCIMENTO,",
      "       T.DESCONTO, T.VALOR VALOR_DUPLICATA, T.DATA_DESCONTO, T.MORA_DIARIA, NF.NOTA_SAIDA,",
      "       NF.VALOR_TOTAL VALOR_NOTA_SAIDA, C.RAZAO_SOCIAL, C.CGC, C.INSCRICAO_ESTADUAL, C.TIPO_PESSOA,",
      "       NVL(C.ENDERECO_COBRANCA || ' ' || C.NUMERO_COBRANCA, C.ENDERECO || ' ' || C.NUMERO) ENDERECO_COBRANCA,",
      "       C.CIDADE_COBRANCA PRACA_PAGAMENTO, C.UF_COBRANCA, C.CEP_COBRANCA",
      "  FROM QUELM_FIN.TITULO_RECEBER T, QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R, QUELM_MAT.NOTA_SAIDA NF,",
      "       QUELM_FIN.CLIENTE C, QUELM_FIN.ESPECIE_COBRANCA EC",
      " WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER",
      "   AND (R.SEQUENCIAL_NOTA_SAIDA = NF.SEQUENCIAL_NOTA_SAIDA",
      "        OR (R.SEQUENCIAL_NOTA_SAIDA IS NULL AND R.SEQUENCIAL_PEDIDO = NF.SEQUENCIAL_PEDIDO))",
      "   AND C.CODIGO_CLIENTE = NF.CODIGO_CLIENTE AND EC.ID_ESPECIE_COBRANCA (+) = T.ID_ESPECIE_COBRANCA",
      "   AND NF.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = 1)",
      " ORDER BY NF.NOTA_SAIDA, T.NUMERO_TITULO, T.SEQUENCIAL_TITULO_RECEBER"};
  Q_Impressao_Duplicata_Caspelune = Query(this, "Q_Impressao_Duplicata_Caspelune", caspelune);
  Q_Duplicata_Vedodoru = Query(this, "Q_Duplicata_Vedodoru", TextoDuplicataSemTitulo());
  // Created without SQL; a text has to be assigned before it can be opened.
  Q_Titulo_Observacao = Query(this, "Q_Titulo_Observacao", {});

  // the page of the layouts that keep the host's: Mervaso takes 69 lines and 164 columns
  RDprint = NovoRelatorio(this, "RDprint", 69, 164, prn::Seis, prn::S17cpp);
  RDprint1 = NovoRelatorio(this, "RDprint1", 66, 136, prn::Seis, prn::S17cpp);
  RDprint2 = NovoRelatorio(this, "RDprint2", 66, 136, prn::Seis, prn::S17cpp);
  RDprint3 = NovoRelatorio(this, "RDprint3", 66, 136, prn::Seis, prn::S17cpp);
  RDprint4 = NovoRelatorio(this, "RDprint4", 66, 136, prn::Seis, prn::S17cpp);
  // The duplicata has a smaller page of its own, 36 lines by 80 columns, and the wider 10 cpi
  // type.
  RDPrintDup = NovoRelatorio(this, "RDPrintDup", 36, 80, prn::Seis, prn::S10cpp);
  PrintDialog1 = ui::New<ui::TPrintDialog>(this, "PrintDialog1", this);
  Extenso1 = new rtl::TExtenso(this);
  Extenso1->SetName("Extenso1");
}

TF_Nota_Faturada::~TF_Nota_Faturada() {
  // The file is a plain C stream that no owner closes, so it is closed here if still open. The
  // null test is required because fclose does not accept a null pointer. Code that closes the file
  // earlier must reset the member to null, or it would be closed twice.
  if (ArquivoDuplicata != nullptr) std::fclose(ArquivoDuplicata);
}

std::string TF_Nota_Faturada::AlinhaDireitaNota(const std::string& Texto, int Largura) const {
  // "125,00" in a width of 10 gets four blanks in front. A text as long as the width or longer is
  // returned whole, not cut, so it can run into the next column. The cast to int lets the
  // difference go negative; in unsigned arithmetic it would become a huge count of blanks.
  const int brancos = Largura - static_cast<int>(rtl::Length(Texto));
  return (brancos > 0 ? std::string(static_cast<size_t>(brancos), ' ') : std::string()) + Texto;
}

void TF_Nota_Faturada::AbreCarga(double sequencialRomaneio, double codigoEmpresa) {
  // Each query is closed before its parameter changes and reopened, so the rows belong to the new
  // load. A query added to this list must have a SEQUENCIAL_ROMANEIO parameter. Q_VerificaCarga
  // needs no entry, being the same object as Q_ItemPedidoLote.
  for (db::TQuery* q : {Q_Nota_Fiscal, Q_VerificaVedodoru, Q_ItemPedidoLote, Q_VerificaDistribuicao}) {
    q->Close();
    q->ParamByName("SEQUENCIAL_ROMANEIO")->SetAsFloat(sequencialRomaneio);
    q->Open();
  }
  // The parameters depend on the company alone, so they are opened apart from the load; the caller
  // must pass the company that matches it.
  Q_Parametros->Close();
  Q_Parametros->ParamByName("CODIGO_EMPRESA")->SetAsFloat(codigoEmpresa);
  Q_Parametros->Open();
}

bool TF_Nota_Faturada::PosicionaNota(double sequencialNotaSaida) {
  // Q_Nota_Fiscal must already be open. The scan runs from the first row and, on a match, leaves
  // the cursor there for the caller to read. Comparing doubles for equality works because these
  // keys are whole numbers, which a double holds exactly up to 2^53.
  for (Q_Nota_Fiscal->First(); !Q_Nota_Fiscal->Eof(); Q_Nota_Fiscal->Next())
    if (Q_Nota_Fiscal->FieldByName("SEQUENCIAL_NOTA_SAIDA")->AsFloat() == sequencialNotaSaida) return true;
  // When nothing matches, the cursor goes to the first invoice, not back to where it was, so a
  // caller must check the result before reading the row.
  Q_Nota_Fiscal->First();
  return false;
}
