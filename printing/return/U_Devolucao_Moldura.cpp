/*
 * Builds the SQL for customer returns and their items, and runs the print loop that the return
 * layouts share. ImprimeDevolucoes opens the selected returns, opens the items of one at a time,
 * settles its number, lets the layout print it and queues its mark as printed. The layout supplies
 * the options, SQL and callbacks; the TDevolucaoImpressa object carries the current queries and
 * number between these steps. Numbers and marks go through one kit::TMarcacoes, closed after the
 * last page. The selection is read from QUELM.CLAUSULA_IN under CHAVE 0, so those rows must be
 * there before a query opens.
 */
#include "printing/return/U_Devolucao_Moldura.h"

#include "framework/U_Rotinas.h"
#include "host/U_Devolucao_Nota_Saida.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "printing/kit/marcacao.h"
#include "printing/kit/numeracao.h"
#include "printing/kit/selecao.h"
#include "printing/kit/textos.h"

namespace devolucao {

namespace {

// The label goes in unchanged right after SELECT, so it must be text that Oracle accepts in that
// place. An empty one leaves a plain SELECT.
std::string Select(const std::string& etiqueta) { return etiqueta.empty() ? "SELECT " : "SELECT " + etiqueta + " "; }

// Holds no list itself: the queries using it see whatever rows carry CHAVE 0 when they open. With
// no such rows they return nothing, and the report has no returns to print.
const char* const kSelecionadas = "(SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = 0)";

}  // namespace

// Spooler and Preview are optional: left unset, the report keeps its own setting.
// ImprimeDevolucoes calls this before it reads OpcoesPreview.Preview, because that value decides
// between real and merely predicted numbers.
void AplicaGeometria(prn::TRDprint& report, const TGeometria& g) {
  report.TamanhoQteLinhas = g.Linhas;
  report.TamanhoQteColunas = g.Colunas;
  report.TamanhoQteLPP = g.LPP;
  report.FonteTamanhoPadrao = g.Fonte;
  if (g.Spooler) report.UsaGerenciadorImpr = *g.Spooler;
  if (g.Preview) report.OpcoesPreview.Preview = *g.Preview;
}

// Gives one row for each outgoing invoice tied to the selected returns. There is no DISTINCT, so a
// company repeats when several of its invoices are involved.
std::vector<std::string> SqlEmpresaSelecao(const std::string& etiqueta) {
  return {" " + Select(etiqueta) + "NS.CODIGO_EMPRESA ",
          "   FROM QUELM_MAT.NOTA_SAIDA NS, QUELM_VEN.DEVOLUCAO_CLIENTE_NOTA DCN ",
          "  WHERE NS.SEQUENCIAL_NOTA_SAIDA = DCN.SEQUENCIAL_NOTA_SAIDA ",
          "    AND DCN.ID_DEVOLUCAO_CLIENTE IN " + std::string(kSelecionadas) + " "};
}

// A null column comes back as the text '0', never as null, and so a property with no district
// recorded carries '0' into the printed address. The row is picked by the :PROPRIEDADE parameter.
std::vector<std::string> SqlPropriedade(const std::string& etiqueta) {
  return {Select(etiqueta) + "NVL(ENDERECO, '0') ENDERECO, NVL(BAIRRO, '0') BAIRRO, NVL(CIDADE, '0') CIDADE, ",
          "       NVL(CEP, '0') CEP, NVL(UF, '0') UF, NVL(INSCRICAO_PRODUTOR, '0') INSCRICAO_PRODUTOR ",
          "  FROM QUELM_COOP.PROPRIEDADE_RURAL ", " WHERE ID_PROPRIEDADE_RURAL = :PROPRIEDADE "};
}

// The pieces are joined in order into one statement, so each select column must end in a comma
// except the last before FROM. With `propriedade` the text holds six more parameters, which the
// caller has to bind with ParametrosPropriedade. The return's situation is renamed
// SITUACAO_DEVOLUCAO because SITUACAO is the entry invoice's; GuardaPermite reads both.
std::vector<std::string> SqlDevolucoes(const TOpcoesDevolucao& o, bool propriedade) {
  std::vector<std::string> s = {
      Select(o.Etiqueta) + "DEVOLUCAO_CLIENTE.ID_DEVOLUCAO_CLIENTE, DEVOLUCAO_CLIENTE.SITUACAO SITUACAO_DEVOLUCAO, ",
      o.ObservacoesEntrada ? "       NOTA_ENTRADA.OBSERVACOES, " : "       DEVOLUCAO_CLIENTE.OBSERVACAO, ",
      "       NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA.NOTA_ENTRADA, NOTA_ENTRADA.CODIGO_EMPRESA, ",
      "       NOTA_ENTRADA.CODIGO_FORNECEDOR, NOTA_ENTRADA.ESPECIE, NOTA_ENTRADA.SERIE, NOTA_ENTRADA.DATA_ENTRADA, ",
      "       NOTA_ENTRADA.DATA_EMISSAO, "};
  // This is the database server's clock when the query runs, not a time recorded on the entry
  // invoice. One statement has one SYSDATE, so the returns of a run share the same hour.
  if (o.HoraEntrada) s.push_back("       TO_CHAR(SYSDATE, 'HH24:MI:SS') HORA_ENTRADA, ");
  s.insert(s.end(),
           {"       NOTA_ENTRADA.TOTAL_PRODUTOS, NOTA_ENTRADA.VALOR_TOTAL, NOTA_ENTRADA.DESCONTOS DESCONTO, ",
            "       NOTA_ENTRADA.FRETE, NOTA_ENTRADA.DESPESAS_ACESSORIAS, ",
            o.VolumesZero ? "       0 QUANTIDADE_VOLUMES, "
                          : "       (SELECT SUM(DCI.QUANTIDADE) "
                            "          FROM QUELM_VEN.DEVOLUCAO_CLIENTE_ITEM DCI, QUELM_VEN.DEVOLUCAO_CLIENTE_NOTA DCN "
                            "         WHERE DCI.ID_DEVOLUCAO_CLIENTE_NOTA = DCN.ID_DEVOLUCAO_CLIENTE_NOTA "
                            "           AND DCN.ID_DEVOLUCAO_CLIENTE = DEVOLUCAO_CLIENTE.ID_DEVOLUCAO_CLIENTE) "
                            "QUANTIDADE_VOLUMES, ",
            "       NOTA_ENTRADA.ESPECIE_VOLUMES, NOTA_ENTRADA.SITUACAO, ",
            "       DECODE(NOTA_ENTRADA.TIPO_FRETE, 'C', '1', '2') TIPO_FRETE, ",
            "       NOTA_ENTRADA.SEQUENCIAL_LANCAMENTO, NOTA_ENTRADA.PESO_BRUTO, NOTA_ENTRADA.PESO_LIQUIDO, ",
            "       CLIENTE.CODIGO_CLIENTE, "});
  // TIPO_NOTA can stand in one of two places or be absent, depending on the option. A layout that
  // reads the column must ask for one of the two places.
  if (o.TipoNota == TTipoNota::AposCodigoCliente) s.push_back("       DEVOLUCAO_CLIENTE.TIPO_NOTA, ");
  s.push_back("       CLIENTE.SEQUENCIAL_MODELO_ROTULO, CLIENTE.SEQUENCIAL_REGIAO_VENDA, ");
  if (o.TipoNota == TTipoNota::AposRegiaoVenda) s.push_back("       DEVOLUCAO_CLIENTE.TIPO_NOTA, ");
  s.insert(s.end(), {o.ClienteProprio ? "       CLIENTE.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, "
                                      : "       ENTIDADE.CODIGO_ENTIDADE || ' - ' || ENTIDADE.NOME RAZAO_SOCIAL_CLIENTE, ",
                     "       CLIENTE.NOME_FANTAZIA, "});
  // Both branches yield the same six column names, so a layout reads the client's address without
  // knowing where it came from. The casts give the bound values a text type and length, which a
  // bare parameter in a select list lacks.
  if (propriedade) {
    s.insert(s.end(), {"       CAST(:PROPRIEDADE_ENDERECO AS VARCHAR(200)) ENDERECO_CLIENTE, ",
                       "       CAST(:PROPRIEDADE_BAIRRO AS VARCHAR(200)) BAIRRO_CLIENTE, ",
                       "       CAST(:PROPRIEDADE_INSCRICAO AS VARCHAR(100)) INSCRICAO_ESTADUAL_CLIENTE, ",
                       "       CAST(:PROPRIEDADE_CIDADE AS VARCHAR(200)) CIDADE_CLIENTE, ",
                       "       CAST(:PROPRIEDADE_CEP AS VARCHAR(9)) CEP_CLIENTE, ",
                       "       CAST(:PROPRIEDADE_UF AS VARCHAR(2)) UF_CLIENTE, "});
  } else {
    // For a client whose UF is 'EX' the state registration, CEP and UF come out empty, while
    // street, district and city are kept.
    s.insert(s.end(), {"       CLIENTE.ENDERECO || ' ' || CLIENTE.NUMERO ENDERECO_CLIENTE, ",
                       "       CLIENTE.BAIRRO BAIRRO_CLIENTE, ",
                       "       DECODE(CLIENTE.UF, 'EX', '', CLIENTE.INSCRICAO_ESTADUAL) INSCRICAO_ESTADUAL_CLIENTE, ",
                       "       CLIENTE.CIDADE CIDADE_CLIENTE, ",
                       "       DECODE(CLIENTE.UF, 'EX', '', CLIENTE.CEP) CEP_CLIENTE, ",
                       "       DECODE(CLIENTE.UF, 'EX', '', CLIENTE.UF) UF_CLIENTE, "});
  }
  // The tax number has three sources. ClienteProprio takes CLIENTE.CGC as stored. Otherwise, under
  // 'METODO_C' it is the entity's CPF_CNPJ without dots, dashes and slashes ('12.345/6-7' becomes
  // '1234567'), and under other settings the client's CGC; these two come out empty when the UF of
  // the table they read is 'EX'.
  s.insert(s.end(),
           {o.ClienteProprio ? "       CLIENTE.CGC CGC_CLIENTE, "
                             : "       DECODE(CONFIG_QUELM.CALCULO_FATURAMENTO, 'METODO_C', "
                               "              DECODE(ENTIDADE.UF, 'EX', '', "
                               "                     REPLACE(REPLACE(REPLACE(ENTIDADE.CPF_CNPJ, '.', ''), '-', ''), '/', '')), "
                               "              DECODE(CLIENTE.UF, 'EX', '', CLIENTE.CGC)) CGC_CLIENTE, ",
            "       CLIENTE.E_MAIL, CLIENTE.FONE FONE_CLIENTE, CLIENTE.FAX FAX_CLIENTE, CLIENTE.CEP_COBRANCA, ",
            "       CLIENTE.CIDADE_COBRANCA, CLIENTE.CAIXA_POSTAL, ",
            "       CLIENTE.ENDERECO_COBRANCA || ' ' || CLIENTE.NUMERO_COBRANCA ENDERECO_COBRANCA, ",
            "       CLIENTE.BAIRRO_COBRANCA, CLIENTE.UF_COBRANCA, CLIENTE.E_MAIL_COBRANCA, CLIENTE.FONE_COBRANCA, ",
            "       CLIENTE.FAX_COBRANCA, CLIENTE.CAIXA_POSTAL_COBRANCA, CLIENTE.TIPO_PESSOA, CLIENTE.CGC_MATRIZ, ",
            "       CLIENTE.CODIGO_CONTA_CONTABIL, CLIENTE.SUFRAMA, CLIENTE.LIMITE_CREDITO, CLIENTE.ID_ENTIDADE, ",
            "       CLIENTE.PONTO_REFERENCIA, TIPO_CLIENTE.DESCRICAO RAMO_ATIVIDADE, ",
            o.TipoPessoaTransportadora ? "       (SELECT ET.TIPO_ENTIDADE FROM QUELM_VEN.ENTIDADE ET "
                                         "         WHERE ET.ID_ENTIDADE = TRANSPORTADORA.ID_ENTIDADE) TIPO_PESSOA_TRANSP, "
                                       : "",
            "       TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA, ",
            "       CASE WHEN TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA IS NULL THEN 'O PROPRIO' ",
            "            ELSE TRANSPORTADORA.RAZAO_SOCIAL END RAZAO_SOCIAL_TRANSPORTADORA, ",
            "       TRANSPORTADORA.ENDERECO || ' ' || TRANSPORTADORA.NUMERO ENDERECO_TRANSPORTADORA, ",
            "       TRANSPORTADORA.BAIRRO BAIRRO_TRANSPORTADORA, TRANSPORTADORA.CIDADE CIDADE_TRANSPORTADORA, ",
            "       TRANSPORTADORA.CEP CEP_TRANSPORTADORA, TRANSPORTADORA.UF UF_TRANSPORTADORA, ",
            "       TRANSPORTADORA.CGC CGC_TRANSPORTADORA, TRANSPORTADORA.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRANSP, ",
            "       TRANSPORTADORA.TELEFONE FONE_TRANSPORTADORA, TRANSPORTADORA.FAX FAX_TRANSPORTADORA, ",
            "       TRANSPORTADORA.PLACA_VEICULO, ",
            "       QUELM_MAT.F_NATUREZA_OPERACAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) CODIGO_NATUREZA_OPERACAO, ",
            "       NATUREZA_OPERACAO.NOME DESCRICAO_NATUREZA_OPERACAO, ",
            "       QUELM_MAT.F_ALIQUOTA_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) ALIQUOTA_ICMS, ",
            "       QUELM_MAT.F_BASE_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) BASE_ICMS, ",
            "       QUELM_MAT.F_VALOR_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) IMPOSTO_ICMS, ",
            std::string("       QUELM_MAT.F_VALOR_IPI(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) VALOR_TOTAL_IPI") +
                (o.Substituicao ? ", " : " ")});
  // These become the last select columns and so end without a comma. The comma after
  // VALOR_TOTAL_IPI hangs on the same flag; change one without the other and the statement no
  // longer parses.
  if (o.Substituicao)
    s.insert(s.end(),
             {"       QUELM_FIS.BASE_ICMS_SUBSTITUICAO_ENTR(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) "
              "BASE_ICMS_SUBSTITUICAO, ",
              "       QUELM_FIS.VALOR_ICMS_SUBSTITUICAO_ENTR(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) "
              "IMPOSTO_ICMS_SUBSTITUICAO "});
  // Carrier, operation nature and client type are outer joins, so a return lacking them still
  // prints; a missing carrier shows as 'O PROPRIO'. Entity, client and entry invoice are inner
  // joins, and a return without one of them drops out. CONFIG_QUELM has no join condition: a
  // second row in it would repeat each return.
  s.insert(s.end(),
           {"  FROM QUELM.CONFIG_QUELM, QUELM_VEN.TRANSPORTADORA, QUELM_MAT.NATUREZA_OPERACAO, QUELM_FIN.TIPO_CLIENTE, ",
            "       QUELM_VEN.ENTIDADE, QUELM_FIN.CLIENTE, QUELM_MAT.NOTA_ENTRADA, QUELM_VEN.DEVOLUCAO_CLIENTE ",
            " WHERE TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA (+) = NOTA_ENTRADA.SEQUENCIAL_TRANSPORTADORA ",
            "   AND NATUREZA_OPERACAO.CODIGO_NATUREZA_OPERACAO (+) = ",
            "       QUELM_MAT.NATUREZA_DEVOLUCAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) ",
            "   AND TIPO_CLIENTE.SEQUENCIAL_TIPO_CLIENTE (+) = CLIENTE.SEQUENCIAL_TIPO_CLIENTE ",
            "   AND ENTIDADE.ID_ENTIDADE = CLIENTE.ID_ENTIDADE ",
            "   AND CLIENTE.CODIGO_CLIENTE = NOTA_ENTRADA.CODIGO_CLIENTE ",
            "   AND NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = DEVOLUCAO_CLIENTE.SEQUENCIAL_NOTA_ENTRADA ",
            "   AND DEVOLUCAO_CLIENTE.ID_DEVOLUCAO_CLIENTE IN (select numero from quelm.clausula_in where chave = 0) "});
  // Without an order of its own, the run's returns in the order of their keys
  // (not the table's storage order, which updates change).
  s.push_back(o.OrdemEntrada ? " ORDER BY NOTA_ENTRADA.NOTA_ENTRADA, DEVOLUCAO_CLIENTE.ID_DEVOLUCAO_CLIENTE "
                             : " ORDER BY DEVOLUCAO_CLIENTE.ID_DEVOLUCAO_CLIENTE ");
  return s;
}

// The names must match the parameters in the property branch of SqlDevolucoes. They exist in the
// text just when that branch was chosen, so these values go with `propriedade` true and an empty
// set goes with false.
kit::TParametros ParametrosPropriedade(const TPropriedade& p) {
  return {{"PROPRIEDADE_ENDERECO", p.Endereco}, {"PROPRIEDADE_BAIRRO", p.Bairro},
          {"PROPRIEDADE_INSCRICAO", p.InscricaoProdutor}, {"PROPRIEDADE_CIDADE", p.Cidade},
          {"PROPRIEDADE_CEP", p.Cep}, {"PROPRIEDADE_UF", p.Uf}};
}

// Stacks product rows, discount rows and, on request, slices of the invoice's body text with UNION
// ALL. The parts must agree in the number and type of their columns, so a column added to one
// needs a filler in the others. LinhasItens later tells the three kinds apart by CODIGO_PRODUTO
// and OBSERVACAO being null or not.
std::vector<std::string> SqlItens(const TOpcoesItens& o) {
  // Two extra columns for the products need two zeros in the other parts, in the same position;
  // these strings must change together.
  const std::string ipiProduto = o.Ipi ? "ITEM_SAIDA_PRODUTO.VALOR_IPI, PRODUTO.ALIQUOTA_IPI, " : "";
  const std::string ipiOutros = o.Ipi ? "0, 0, " : "";
  // With IPI, the observation of a rule marked for the decree is dropped unless the client is
  // marked too. A rule with 1 and a client with null gives NVL 0, which differs from 1, so the
  // text is null; a client with 1 keeps it.
  const std::string observacao =
      o.Ipi ? "       CASE WHEN ITEM_GRUPO_ICMS.REGIME_RICMS_DECRETO_49113 = 1 "
              "AND NVL(CLIENTE.REGIME_RICMS_DECRETO_49113, 0) <> 1 THEN NULL "
              "ELSE ITEM_GRUPO_ICMS.OBSERVACAO END OBSERVACAO, "
            : "       ITEM_GRUPO_ICMS.OBSERVACAO, ";
  // Goods sold by 'KG' are valued by weight, others by quantity: 2 pieces weighing 10.5 at 4.00
  // make 42.00 in KG and 8.00 otherwise. The joins are inner, so an item appears when the outgoing
  // invoice has its product and an ICMS rule exists for the client's region and the order
  // category. Discount rows carry zero as product value and their own amount in VALOR_DESCONTO;
  // type 'ES' is left out.
  std::vector<std::string> s = {
      Select(o.Etiqueta) + "DCI.ID_DEVOLUCAO_CLIENTE_ITEM, DCI.ID_DEVOLUCAO_CLIENTE_NOTA, DCI.SEQUENCIAL_PRODUTO, ",
      "       DCI.QUANTIDADE, DCI.VALOR_UNITARIO, DCI.CODIGO_ALMOXARIFADO, DCI.SEQUENCIAL_CONTA_CORRENTE, DCI.PESO, ",
      "       DCI.SEQUENCIAL_CONTA_CORRENTE_CANC, ",
      "       DECODE(PRODUTO.CODIGO_UNIDADE_MEDIDA, 'KG', DCI.PESO * DCI.VALOR_UNITARIO, ",
      "              DCI.QUANTIDADE * DCI.VALOR_UNITARIO) VALOR_TOTAL_PRODUTO, ",
      "       PRODUTO.CODIGO_PRODUTO, PRODUTO.DESCRICAO_FATURAMENTO DESCRICAO_PRODUTO, PRODUTO.CODIGO_UNIDADE_MEDIDA, ",
      "       PRODUTO.CLASSIFICACAO_FISCAL, ITEM_GRUPO_ICMS.CODIGO_SITUACAO_TRIBUTARIA, ",
      observacao,
      "       PRODUTO.EMBALAGEM, ITEM_SAIDA_PRODUTO.DESCONTO, ITEM_GRUPO_ICMS.ALIQUOTA ALIQUOTA_ICMS, " + ipiProduto,
      // a returned item meets each outgoing row of its product and each ICMS
      // rule of its group: those rows' keys order them
      "       NOTA_SAIDA.NOTA_SAIDA, 0 VALOR_DESCONTO, ITEM_SAIDA_PRODUTO.ID_ITEM_SAIDA_PRODUTO ORDEM_LINHA, ",
      "       ITEM_GRUPO_ICMS.SEQUENCIAL_ITEM_GRUPO_ICMS ORDEM_ITEM ",
      "  FROM QUELM_VEN.DEVOLUCAO_CLIENTE_ITEM DCI, QUELM_VEN.DEVOLUCAO_CLIENTE_NOTA DCN, ",
      "       QUELM_VEN.ITEM_SAIDA_PRODUTO, QUELM_VEN.PRODUTO, QUELM_FIN.CLIENTE, QUELM_VEN.ITEM_GRUPO_ICMS, ",
      "       QUELM_VEN.GRUPO_ICMS, QUELM_MAT.ESTADO, QUELM_MAT.NOTA_SAIDA ",
      " WHERE DCI.ID_DEVOLUCAO_CLIENTE_NOTA = DCN.ID_DEVOLUCAO_CLIENTE_NOTA ",
      "   AND DCN.ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE ",
      "   AND DCI.SEQUENCIAL_PRODUTO = PRODUTO.SEQUENCIAL_PRODUTO ",
      "   AND ITEM_SAIDA_PRODUTO.SEQUENCIAL_NOTA_SAIDA = DCN.SEQUENCIAL_NOTA_SAIDA ",
      "   AND ITEM_SAIDA_PRODUTO.SEQUENCIAL_PRODUTO = DCI.SEQUENCIAL_PRODUTO ",
      "   AND ITEM_SAIDA_PRODUTO.SEQUENCIAL_NOTA_SAIDA = NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA ",
      "   AND CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE ",
      "   AND ESTADO.UF = CLIENTE.UF ",
      "   AND GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = PRODUTO.SEQUENCIAL_GRUPO_ICMS ",
      "   AND ITEM_GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS ",
      "   AND ITEM_GRUPO_ICMS.DESTINO = ESTADO.CODIGO_REGIAO_UF ",
      "   AND ITEM_GRUPO_ICMS.SEQUENCIAL_CATEGORIA_PEDIDO = NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO ",
      " UNION ALL ",
      "SELECT 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, ",
      "       DECODE(NSD.TIPO, 'PR', 'DESCONTO PROMOCIONAL.....:  ', 'CO', 'DESCONTO CONCEDIDO.......:  ', '') || ",
      "       TRIM(TO_CHAR(NSD.PERCENTUAL, '990.00')) || '%', ",
      "       NULL, NULL, NULL, NULL, NULL, 0, 0, " + ipiOutros + "0, NSD.VALOR, 1, NSD.SEQUENCIAL_NOTA_SAIDA_DESCONTO ",
      "  FROM QUELM_MAT.NOTA_SAIDA_DESCONTO NSD, QUELM_VEN.DEVOLUCAO_CLIENTE_NOTA DCN ",
      " WHERE NSD.SEQUENCIAL_NOTA_SAIDA = DCN.SEQUENCIAL_NOTA_SAIDA ",
      "   AND NSD.TIPO <> 'ES' ",
      "   AND DCN.ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE "};
  // Cuts the body text into rows of 130 characters, starting at 1, 131 and 261. A text of 300
  // characters gives rows of 130, 130 and 40; what lies beyond character 390 is not selected. The
  // slice number comes from the start: (131 + 129) / 130 = 2.
  if (o.ObservacaoCorpo) {
    const std::pair<int, const char*> fatias[] = {{1, ""}, {131, " > 130"}, {261, " > 260"}};
    for (const auto& [inicio, condicao] : fatias) {
      s.insert(s.end(),
               {" UNION ALL ",
                "SELECT 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, ",
                "       SUBSTR(N.OBSERVACOES_CORPO, " + std::to_string(inicio) + ", 130), NULL, 0, 0, " + ipiOutros +
                    "0, 0, 2, " + std::to_string((inicio + 129) / 130) + " ",
                "  FROM QUELM_MAT.NOTA_SAIDA N, QUELM_VEN.DEVOLUCAO_CLIENTE_NOTA DCN ",
                " WHERE N.SEQUENCIAL_NOTA_SAIDA = DCN.SEQUENCIAL_NOTA_SAIDA ",
                "   AND DCN.ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE ",
                "   AND N.OBSERVACOES_CORPO IS NOT NULL "});
      // Without this condition a short text would still give rows for the later slices, with
      // SUBSTR returning null. LinhasItens would then see neither product code nor observation and
      // take them for discount lines. The first slice is covered by the IS NOT NULL test.
      if (*condicao) s.push_back("   AND LENGTH(N.OBSERVACOES_CORPO)" + std::string(condicao) + " ");
    }
  }
  // Position 11 is CODIGO_PRODUTO and position 1 the item's key, so a column inserted before them
  // changes the order without an error. Oracle sorts nulls last when ascending, which puts
  // discounts and body text after the products. Both have 0 in column 1, so ORDEM_LINHA decides
  // between them: 1 for discounts, 2 for text.
  s.push_back(" ORDER BY 11, 1, ORDEM_LINHA, ORDEM_ITEM ");
  return s;
}

// Returns product rows without the discount and body text rows of SqlItens. PorQuantidade values
// KG goods by quantity as well, instead of by weight. Ordem is pasted into ORDER BY followed by a
// comma, so it must be a valid, non-empty sort expression.
std::vector<std::string> SqlProdutos(const TOpcoesProdutos& o) {
  std::vector<std::string> s = {"SELECT DCI.*, "};
  if (o.PorQuantidade)
    s.push_back("       DCI.QUANTIDADE * DCI.VALOR_UNITARIO VALOR_TOTAL_PRODUTO, ");
  else
    s.insert(s.end(), {"       DECODE(PRODUTO.CODIGO_UNIDADE_MEDIDA, 'KG', DCI.PESO * DCI.VALOR_UNITARIO, ",
                       "              DCI.QUANTIDADE * DCI.VALOR_UNITARIO) VALOR_TOTAL_PRODUTO, "});
  s.push_back("       PRODUTO.CODIGO_PRODUTO, PRODUTO.DESCRICAO_FATURAMENTO DESCRICAO_PRODUTO, PRODUTO.CODIGO_UNIDADE_MEDIDA, ");
  // The Classificacao flag acts in three places: these columns, the extra table in FROM and the
  // join condition further down. They have to stay in step, or the query names a table it does not
  // join, or joins one it does not list.
  s.push_back(o.Classificacao ? "       PRODUTO.ALIQUOTA_IPI, CLASSIFICACAO_FISCAL.CODIGO_CLASSIFICACAO, "
                              : "       PRODUTO.CLASSIFICACAO_FISCAL, ");
  s.insert(s.end(),
           {"       ITEM_GRUPO_ICMS.CODIGO_SITUACAO_TRIBUTARIA, ITEM_GRUPO_ICMS.OBSERVACAO, ",
            std::string("       PRODUTO.EMBALAGEM, ITEM_SAIDA_PRODUTO.DESCONTO, ITEM_GRUPO_ICMS.ALIQUOTA ALIQUOTA_ICMS, ") +
                (o.IpiSaida ? "ITEM_SAIDA_PRODUTO.ALIQUOTA_IPI, ITEM_SAIDA_PRODUTO.VALOR_IPI, " : ""),
            "       NOTA_SAIDA.NOTA_SAIDA ",
            "  FROM QUELM_VEN.DEVOLUCAO_CLIENTE_ITEM DCI, QUELM_VEN.DEVOLUCAO_CLIENTE_NOTA DCN, ",
            "       QUELM_VEN.ITEM_SAIDA_PRODUTO, QUELM_VEN.PRODUTO, QUELM_FIN.CLIENTE, QUELM_VEN.ITEM_GRUPO_ICMS, ",
            std::string("       QUELM_VEN.GRUPO_ICMS, QUELM_MAT.ESTADO, QUELM_MAT.NOTA_SAIDA") +
                (o.Classificacao ? ", QUELM_FIS.CLASSIFICACAO_FISCAL " : " "),
            " WHERE DCI.ID_DEVOLUCAO_CLIENTE_NOTA = DCN.ID_DEVOLUCAO_CLIENTE_NOTA ",
            "   AND DCN.ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE ",
            "   AND DCI.SEQUENCIAL_PRODUTO = PRODUTO.SEQUENCIAL_PRODUTO ",
            "   AND ITEM_SAIDA_PRODUTO.SEQUENCIAL_NOTA_SAIDA = DCN.SEQUENCIAL_NOTA_SAIDA ",
            "   AND ITEM_SAIDA_PRODUTO.SEQUENCIAL_PRODUTO = DCI.SEQUENCIAL_PRODUTO ",
            "   AND ITEM_SAIDA_PRODUTO.SEQUENCIAL_NOTA_SAIDA = NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA ",
            "   AND CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE ",
            "   AND ESTADO.UF = CLIENTE.UF ",
            "   AND GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = PRODUTO.SEQUENCIAL_GRUPO_ICMS ",
            "   AND ITEM_GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS ",
            "   AND ITEM_GRUPO_ICMS.DESTINO = ESTADO.CODIGO_REGIAO_UF ",
            "   AND ITEM_GRUPO_ICMS.SEQUENCIAL_CATEGORIA_PEDIDO = NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO "});
  // The outer join keeps a product that has no fiscal classification; its code then comes back
  // null instead of the item vanishing from the form.
  if (o.Classificacao)
    s.push_back("   AND CLASSIFICACAO_FISCAL.ID_CLASSIFICACAO_FISCAL (+) = PRODUTO.ID_CLASSIFICACAO_FISCAL ");
  // ties of the order broken by the outgoing row and the ICMS rule the item met
  s.push_back(" ORDER BY " + o.Ordem + ", ITEM_SAIDA_PRODUTO.ID_ITEM_SAIDA_PRODUTO, ITEM_GRUPO_ICMS.SEQUENCIAL_ITEM_GRUPO_ICMS ");
  return s;
}

// The observation is cut to 20 characters before DISTINCT compares the rows, so two entries that
// differ only after that point come out as one. Sorting by all five columns makes the order the
// same on each run.
std::vector<std::string> SqlCreditosIcms() {
  return {"SELECT DISTINCT CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO, ",
          "       SUBSTR(OBSERVACOES, 1, 20) OBSERVACAO ",
          "  FROM QUELM_MAT.TRIBUTACAO_ENTRADA ",
          " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA ",
          "   AND CODIGO_TIPO_IMPOSTO = 1 ",
          "   AND CODIGO_TIPO_TRIBUTACAO = 3 ",
          " ORDER BY 1, 2, 3, 4, 5 "};
}

// A return may cover several outgoing invoices; they come in the order of their number, with the
// key settling equal numbers. TDevolucaoImpressa::NotasReferenciadas prints them in this order.
std::vector<std::string> SqlNotasReferenciadas(const std::string& etiqueta) {
  return {" " + Select(etiqueta) + "NS.NOTA_SAIDA, NS.DATA_EMISSAO ",
          "   FROM QUELM_MAT.NOTA_SAIDA NS, QUELM_VEN.DEVOLUCAO_CLIENTE_NOTA DCN ",
          "  WHERE NS.SEQUENCIAL_NOTA_SAIDA = DCN.SEQUENCIAL_NOTA_SAIDA ",
          "    AND DCN.ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE ",
          "  ORDER BY NS.NOTA_SAIDA, NS.SEQUENCIAL_NOTA_SAIDA "};
}

// Callers get a reference to a database reached through the default session and must not free it.
// Abre and ImprimeDevolucoes both come here, so queries and marks work on the same named database.
db::TDatabase& Banco() { return *db::DefaultSession().OpenDatabase("Data_Base"); }

std::unique_ptr<db::TQuery> Abre(const std::vector<std::string>& linhas, const kit::TParametros& parametros) {
  return kit::Abre(Banco(), linhas, parametros);
}

// Returns nullopt when no property has this key. ImprimeDevolucoes then builds the query without
// the property branch, and the client's own address is printed.
std::optional<TPropriedade> LePropriedade(db::TDatabase& /*db*/, double idPropriedade, const std::string& etiqueta) {
  auto q = Abre(SqlPropriedade(etiqueta), {{"PROPRIEDADE", idPropriedade}});
  if (q->Eof()) return std::nullopt;
  auto c = [&](const char* nome) { return q->FieldByName(nome)->AsString(); };
  return TPropriedade{c("ENDERECO"), c("BAIRRO"), c("CIDADE"), c("CEP"), c("UF"), c("INSCRICAO_PRODUTOR")};
}

rtl::Variant EmpresaDaSelecao(db::TDatabase& db, const std::string& etiqueta) {
  return kit::EmpresaDaSelecao(db, SqlEmpresaSelecao(etiqueta));
}

// Turns a failure to find the company into a warning and Null, so the caller must test the result
// before using it. EAbort is itself an rtl exception in the Delphi manner: its handler has to come
// first, or a silent cancel would show this message.
rtl::Variant EmpresaDaSelecaoOuAviso(db::TDatabase& db, const std::string& etiqueta) {
  try {
    return EmpresaDaSelecao(db, etiqueta);
  } catch (const rtl::EAbort&) {
    throw;
  } catch (const rtl::Exception&) {
    ui::Application->MessageBox("Nota Fiscal não encontrada para impressão.", ".:: Advertência ::.",
                                ui::MB_OK | ui::MB_ICONWARNING);
  }
  return rtl::Null;
}

std::string AlinhaDireita(std::string_view texto, int largura) { return AlinhaDireitaNota(texto, largura); }

// A carriage return is what marks a text as having several lines; a line feed alone does not split
// it. Without one, the whole text is a single line with its special characters replaced, and an
// empty text still gives one empty line.
std::vector<std::string> LinhasObservacaoCorpo(std::string_view texto) {
  if (texto.find('\r') == std::string_view::npos) return {TrocaCaracteresEspeciais(texto)};
  return kit::LinhasObservacao(texto);
}

// `linha` ends on the last line printed, not on the next free one. Three lines starting at 20 go
// to 20, 21 and 22 and leave 22, so the caller must advance before printing more.
void ImprimeObservacaoCorpo(prn::TRDprint& report, std::string_view texto, int& linha, int coluna) {
  const std::vector<std::string> linhas = LinhasObservacaoCorpo(texto);
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (i > 0) ++linha;
    report.Imp(linha, coluna, linhas[i]);
  }
}

// True when at least one piece holds something other than a space. An empty list, empty strings
// and pure blanks count as nothing to show.
bool Visivel(const std::vector<std::string>& pecas) {
  for (const std::string& p : pecas)
    if (p.find_first_not_of(' ') != std::string::npos) return true;
  return false;
}

// The line breaks are joined away before cutting, so the pieces are filled to the width instead of
// following the breaks of the stored text. Trimming comes before cutting, which keeps leading
// blanks out of the first piece.
std::vector<std::string> PecasObservacao(std::string_view texto, int largura) {
  return kit::Fatias(rtl::Trim(JuntaLinhas(texto)), largura);
}

std::string LinhaNotaReferenciada(const db::TDataSet& notas) {
  return "NOTA FISCAL Nro. " + notas.FieldByName("NOTA_SAIDA")->AsString() + " EMITIDA EM: " +
         notas.FieldByName("DATA_EMISSAO")->AsString();
}

kit::TDocumentoNumerado DocumentoDevolucao(double idDevolucao) {
  kit::TDocumentoNumerado documento;
  documento.Tabela = "QUELM_VEN.DEVOLUCAO_CLIENTE";
  documento.Coluna = "NUMERO_NOTA_ENTRADA";
  documento.Chave = "ID_DEVOLUCAO_CLIENTE";
  documento.Valor = idDevolucao;
  return documento;
}

// Names the entry invoice row that belongs to the return, by the key on the dataset's current row.
// The dataset must therefore stand on the return being numbered.
kit::TDocumentoNumerado::TVinculo EntradaDaDevolucao(const db::TDataSet& devolucao) {
  return {"QUELM_MAT.NOTA_ENTRADA", "NOTA_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA",
          devolucao.FieldByName("SEQUENCIAL_NOTA_ENTRADA")->AsFloat()};
}

// Gives the return its number in one of two ways. On delivery, Marcacoes takes it from the
// company's sequence. In a mere preview nothing is written: a stored number is shown if there is
// one, otherwise a prediction. `d.Devolucao` must stand on the return in question.
double NumeraDevolucao(TDevolucaoImpressa& d, bool seisDigitos) {
  const db::TDataSet& devolucao = *d.Devolucao;
  const double id = devolucao.FieldByName("ID_DEVOLUCAO_CLIENTE")->AsFloat();
  const double empresa = devolucao.FieldByName("CODIGO_EMPRESA")->AsFloat();
  kit::TSequencia sequencia;
  sequencia.SeisDigitos = seisDigitos;
  kit::TDocumentoNumerado documento = DocumentoDevolucao(id);
  // The situation column is left out of the numbering because the situation is handled by the
  // separate mark that ImprimeDevolucoes queues when the guard permits.
  documento.ColunaSituacao.clear();
  documento.MantemNumero = true;
  documento.Vinculo = EntradaDaDevolucao(devolucao);
  if (!d.Entrega) {
    const rtl::Variant gravado = kit::Valor(d.Banco,
                                            {"SELECT NUMERO_NOTA_ENTRADA FROM QUELM_VEN.DEVOLUCAO_CLIENTE ",
                                             " WHERE ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE "},
                                            {{"ID_DEVOLUCAO_CLIENTE", id}});
    // A null stored number converts to 0, and 0 means the return has not been numbered yet.
    if (rtl::VarToFloatDef(gravado, 0) != 0) return gravado.AsFloat();
    // A company met for the first time gets 0 here, which means its sequence was not asked yet.
    // The entry then holds the next number to hand out, so if the sequence says 501, two
    // unnumbered returns of that company show 501 and 502. Asking the sequence again would show
    // 501 twice, since a preview stores nothing.
    double& proximo = d.Previstos[empresa];
    if (proximo == 0) proximo = kit::ProximoNumero(d.Banco, empresa, sequencia);
    const double numero = proximo;
    proximo = seisDigitos ? kit::PulaSeisZeros(proximo + 1) : proximo + 1;
    return numero;
  }
  return d.Marcacoes->Numera(empresa, documento, sequencia).Nota;
}

// Decides whether a return is marked after printing, not whether it is printed. The guards differ
// in whose situation they look at, the return's or the entry invoice's, and in whether 'C' blocks
// as well as 'I', the code the marks write. The situations are those read when the query opened.
bool GuardaPermite(TGuarda guarda, const db::TDataSet& d) {
  const std::string devolucao = d.FieldByName("SITUACAO_DEVOLUCAO")->AsString();
  const std::string entrada = d.FieldByName("SITUACAO")->AsString();
  switch (guarda) {
    case TGuarda::SituacaoDevolucao:
      return !kit::MesmoCodigo(devolucao, "I") && !kit::MesmoCodigo(devolucao, "C");
    case TGuarda::SituacaoEntrada:
      return !kit::MesmoCodigo(entrada, "I") && !kit::MesmoCodigo(entrada, "C");
    case TGuarda::EntradaImpressa:
      return !kit::MesmoCodigo(entrada, "I");
    case TGuarda::DevolucaoEEntrada:
      return !kit::MesmoCodigo(devolucao, "I") && !kit::MesmoCodigo(entrada, "I") && !kit::MesmoCodigo(entrada, "C");
    case TGuarda::EntradaNaoCancelada:
      return !kit::MesmoCodigo(entrada, "C");
    case TGuarda::DevolucaoNaoImpressa:
      return !kit::MesmoCodigo(devolucao, "I");
  }
  // Reached just by a value outside the cases above, which then leaves the return unmarked.
  return false;
}

// The default mark, used when a layout brings none. It stores the number on the return together
// with 'I' and then records it as the company's sequence, so `nota` must be a number from that
// company's sequence.
void MarcaDevolucaoImpressa(db::TDatabase& db, double idDevolucao, double nota, double empresa) {
  kit::Executa(db,
               {"UPDATE QUELM_VEN.DEVOLUCAO_CLIENTE ", "   SET SITUACAO = 'I', NUMERO_NOTA_ENTRADA = :nota ",
                " WHERE ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE "},
               {{"nota", nota}, {"ID_DEVOLUCAO_CLIENTE", idDevolucao}});
  kit::GravaSequencia(db, empresa, nota);
}

// Sets the situation alone and leaves the stored number and the company's sequence untouched. It
// takes no number or company, so a layout needs a small wrapper to use it as its Marca.
void MarcaSituacaoDevolucao(db::TDatabase& db, double idDevolucao) {
  kit::Executa(db,
               {"UPDATE quelm_ven.devolucao_cliente ", "   SET situacao = 'I' ",
                " WHERE id_devolucao_cliente = :id_devolucao_cliente "},
               {{"id_devolucao_cliente", idDevolucao}});
}

// One instance for the whole program, created at the first call and handed out by reference. A
// change made through it is seen by later callers, so settings should be adjusted before printing
// starts.
TAjustesDevolucao& Ajustes() {
  static TAjustesDevolucao ajustes{{{1, "0101"}, {2, "0202"}, {3, "0303"}},
                                   "ESTABELECIMENTO REGISTRADO NO S.I.F. SOB O NUMERO 9999",
                                   {"DEVOLUCOES: RUA DAS INDUSTRIAS, 1000 - DISTRITO INDUSTRIAL",
                                    "CEP 00000-000 - CIDADE MODELO - UF"}};
  return ajustes;
}

// Prints a heading on `primeira` and the invoices below it, down to `ultima` at most, and returns
// the last line used, or 0 when there are none. From 40 to 43 with five invoices, the heading is
// on 40, three invoices follow on 41 to 43, the other two are not printed and 43 is returned.
int TDevolucaoImpressa::NotasReferenciadas(int primeira, int ultima, int coluna, const std::string& etiqueta) {
  auto notas = Abre(SqlNotasReferenciadas(etiqueta),
                    {{"ID_DEVOLUCAO_CLIENTE", Devolucao->FieldByName("ID_DEVOLUCAO_CLIENTE")->AsFloat()}});
  if (notas->Eof()) return 0;
  Imprime(primeira, coluna, kReferente);
  int linha = primeira;
  for (; linha < ultima && !notas->Eof(); notas->Next()) Imprime(++linha, coluna, LinhaNotaReferenciada(*notas));
  return linha;
}

// Turns the open items into printable lines, each with the value it adds to the page totals. The
// printing is deferred: the lines keep references to `d` and its item query, so they must be used
// before AbreItens replaces that query for the next return.
std::vector<kit::TLinhaCorpo> LinhasItens(TDevolucaoImpressa& d, const TImprimeItem& produto,
                                          const TImprimeItem& desconto, int colunaObservacao) {
  db::TQuery& itens = *d.Itens;
  // The walk prints the lines in order: the query is moved forward to the row of each.
  auto atual = std::make_shared<int>(0);
  // The row counter is shared because the function is copied into each line; separate counters
  // would move the query too far. Going from row 0 to row 3 calls Next three times. It cannot go
  // back, so printing a line again after a later one would show the wrong item.
  auto posiciona = [&itens, atual](int k) {
    for (; *atual < k; ++*atual) itens.Next();
  };
  std::vector<kit::TLinhaCorpo> linhas;
  int k = 0;
  for (itens.First(); !itens.Eof(); itens.Next(), ++k) {
    const double valor = itens.FieldByName("VALOR_TOTAL_PRODUTO")->AsFloat();
    // A product code means a product line. With neither code nor observation the row is a
    // discount, and with an observation alone it is text. An item with a code prints as a product
    // even if it has an observation, which is left to the layout's callback.
    if (!itens.FieldByName("CODIGO_PRODUTO")->IsNull() || itens.FieldByName("OBSERVACAO")->IsNull()) {
      TImprimeItem imprime = itens.FieldByName("CODIGO_PRODUTO")->IsNull() ? desconto : produto;
      linhas.push_back({[&d, &itens, imprime, posiciona, k](int l) {
                          posiciona(k);
                          // A layout may pass no printer for a kind of row. The line is still
                          // counted, takes its place on the page and adds its value.
                          if (imprime) imprime(d, itens, l);
                        },
                        valor});
    } else {
      // A text broken into several lines gives its value to the first one; repeating it would
      // count the amount once per line in the totals.
      bool primeira = true;
      for (const std::string& texto : LinhasObservacaoCorpo(itens.FieldByName("OBSERVACAO")->AsString())) {
        linhas.push_back({[&d, texto, colunaObservacao](int l) { d.Imprime(l, colunaObservacao, texto); },
                          primeira ? valor : 0.0});
        primeira = false;
      }
    }
  }
  // The walk above left the query at its end. The lines count rows from 0, so it must be back on
  // the first row before the first line is printed.
  itens.First();
  return linhas;
}

namespace {

// Drops the previous return's items first, so a layout with neither its own SQL nor options ends
// with no item query instead of the old one. The layout's own SQL wins over the options and has to
// use the :ID_DEVOLUCAO_CLIENTE parameter.
void AbreItens(TDevolucaoImpressa& doc, const TLayoutDevolucao& layout) {
  doc.Itens.reset();
  const kit::TParametros id = {{"ID_DEVOLUCAO_CLIENTE", doc.Devolucao->FieldByName("ID_DEVOLUCAO_CLIENTE")->AsFloat()}};
  if (!layout.ItensProprios.empty())
    doc.Itens = Abre(layout.ItensProprios, id);
  else if (layout.Itens)
    doc.Itens = Abre(SqlItens(*layout.Itens), id);
}

}  // namespace

// Prints the selected returns in one report, a new page between one and the next. Cancelling the
// print dialog returns quietly before the report is opened; refusing the setup raises an abort
// that the caller will see.
void ImprimeDevolucoes(TF_Devolucao_Nota_Saida& form, prn::TRDprint& report, const TLayoutDevolucao& layout,
                       std::size_t variante) {
  db::TDatabase& db = Banco();
  const bool dialogo = layout.Portao == TPortao::Dialogo || layout.Portao == TPortao::DialogoESetup;
  const bool setup = layout.Portao == TPortao::Setup || layout.Portao == TPortao::DialogoESetup;
  if (dialogo && !form.PrintDialog1->Execute()) return;
  kit::VerificaSemTransacao(db);
  AplicaGeometria(report, layout.Geometria);
  report.Abrir();
  if (setup && !report.Setup()) rtl::Abort();
  kit::TMarcacoes marcas(db);
  // Decides whether numbers are really assigned or merely predicted by NumeraDevolucao. A preview
  // counts as delivery when the layout lets the user print from it. It is read after the geometry
  // and the setup, since the geometry may set Preview.
  const bool entrega = !report.OpcoesPreview.Preview || layout.ImpressaoDaPreview;
  try {
    std::unique_ptr<db::TQuery> devolucoes;
    // A layout with its own query replaces the standard one entirely; the rural property chosen on
    // the form is then not looked up.
    if (!layout.DevolucoesProprias.empty()) {
      devolucoes = Abre(layout.DevolucoesProprias);
    } else {
      std::optional<TPropriedade> propriedade;
      if (form.IdPropriedadeRural != 0)
        propriedade = LePropriedade(db, form.IdPropriedadeRural, layout.EtiquetaPropriedade);
      devolucoes = Abre(SqlDevolucoes(layout.Devolucoes, propriedade.has_value()),
                        propriedade ? ParametrosPropriedade(*propriedade) : kit::TParametros{});
    }
    // `doc` holds plain pointers to the query and to `marcas`. Both are declared before it and so
    // outlive it. Devolucao and Dados are the same dataset, so moving `devolucoes` moves what the
    // field functions below read.
    TDevolucaoImpressa doc(report, variante, form, db);
    doc.Devolucao = devolucoes.get();
    doc.Dados = devolucoes.get();
    doc.Marcacoes = &marcas;
    doc.Entrega = entrega;
    // The keys and companies of the whole run are gathered before the first page, because the
    // documents are announced and the companies locked up front. The query must then be rewound
    // for printing.
    std::vector<double> numeros, empresas;
    for (devolucoes->First(); !devolucoes->Eof(); devolucoes->Next()) {
      numeros.push_back(devolucoes->FieldByName("ID_DEVOLUCAO_CLIENTE")->AsFloat());
      empresas.push_back(devolucoes->FieldByName("CODIGO_EMPRESA")->AsFloat());
    }
    devolucoes->First();
    marcas.Documentos("devolução", "devoluções", numeros);
    // A layout that numbers locks every company of the report first, in one order.
    if (entrega && layout.Numero) marcas.Bloqueia(empresas);
    // Checks the whole selection before a return is numbered or printed, so one form with too many
    // lines stops the report while nothing is laid out. With a limit of 19, 19 lines pass and 20
    // abort. The query is rewound afterwards.
    if (layout.Limite > 0 && layout.LinhasContadas) {
      for (; !devolucoes->Eof(); devolucoes->Next()) {
        AbreItens(doc, layout);
        if (layout.LinhasContadas(doc) > layout.Limite) {
          ui::MessageDlg(kMaisItens, ui::TMsgDlgType::mtInformation, ui::mbOK);
          rtl::Abort();
        }
      }
      devolucoes->First();
    }
    // The order within a turn matters: the items are opened first because the number and print
    // callbacks receive `doc`, and the number is set before printing because NumeroDocumento reads
    // it while the form is laid out.
    while (!devolucoes->Eof()) {
      AbreItens(doc, layout);
      // A layout without a numbering callback prints the number already on the entry invoice.
      doc.Numero = layout.Numero ? layout.Numero(doc) : devolucoes->FieldByName("NOTA_ENTRADA")->AsFloat();
      layout.Imprime(doc);
      const bool marcada = GuardaPermite(layout.Guarda, *devolucoes);
      // The return is registered even when its guard forbids marking, with the flag telling the
      // two cases apart.
      marcas.Leva(devolucoes->FieldByName("ID_DEVOLUCAO_CLIENTE")->AsFloat(), doc.Numero, !marcada,
                  "QUELM_VEN.DEVOLUCAO_CLIENTE");
      if (marcada) {
        const double id = devolucoes->FieldByName("ID_DEVOLUCAO_CLIENTE")->AsFloat();
        const double empresa = devolucoes->FieldByName("CODIGO_EMPRESA")->AsFloat();
        const double nota = doc.Numero;
        const auto marca = layout.Marca;
        // The values are copied because the mark runs later, when the query has moved on to
        // another return or is closed. Capturing the dataset instead would mark the wrong row.
        marcas.Adiciona([=](db::TDatabase& d) {
          if (marca)
            marca(d, id, nota, empresa);
          else
            MarcaDevolucaoImpressa(d, id, nota, empresa);
        });
      }
      // Moves on before asking for a page, so a new page starts just when another return follows
      // and the report does not end with a blank one.
      devolucoes->Next();
      if (!devolucoes->Eof()) report.NovaPagina();
    }
    devolucoes->Close();
  } catch (...) {
    // The error on its way is the one to tell; the report goes nowhere and
    // nothing of it is numbered or marked.
    marcas.Falhou(report);
  }
  // The queued marks stay pending until this call, after the last page is laid out and the query
  // closed.
  marcas.Fecha(report, layout.ImpressaoDaPreview);
}

// The field functions below work just with documents that are a TDevolucaoImpressa; this is where
// the general type is narrowed.
const TDevolucaoImpressa& Doc(const kit::TDocumento& d) { return d.Como<TDevolucaoImpressa>(); }

// Reads the number when the field is printed, not when the layout is built, so one layout serves
// return after return.
kit::TFonte NumeroDocumento() {
  return kit::Calculado([](const kit::TDocumento& d) { return rtl::Variant(Doc(d).Numero); });
}

// Needs TIPO_PESSOA and CGC_CLIENTE in the data. The standard query gives both; a layout with its
// own SQL has to select them under these names to use this field.
kit::TFonte CnpjCpf() {
  return kit::Calculado([](const kit::TDocumento& d) {
    return rtl::Variant(kit::DocumentoPessoa(d.Dados->FieldByName("TIPO_PESSOA")->AsString(),
                                             d.Dados->FieldByName("CGC_CLIENTE")->AsString()));
  });
}

// Zero, negative and null amounts give an unassigned value instead of a number: 12.5 passes
// through, 0 does not. The column name is kept as a pointer, so it should be a literal or other
// text that outlives the layout.
kit::TFonte SoPositivo(const char* coluna) {
  return kit::Calculado([coluna](const kit::TDocumento& d) {
    const double v = d.Dados->FieldByName(coluna)->AsFloat();
    return v > 0 ? rtl::Variant(v) : rtl::Unassigned;
  });
}

// Lets a layout compute a field from the current row of Dados. The function is copied and called
// at printing time, so whatever it captures by reference must still exist then.
kit::TFonte CampoCalculado(std::function<rtl::Variant(const db::TDataSet&)> calculo) {
  return kit::Calculado([calculo](const kit::TDocumento& d) { return calculo(*d.Dados); });
}

}  // namespace devolucao
