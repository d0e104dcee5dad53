// The dialect bridge's translation of a 60-line invoice query (an Oracle
// text met for the first time; the session keeps translations of texts it
// has seen), as any statement and as a print's (its texts cut and sorted
// composed). The lookups through the session and libpq are in
// bench_db_lookup.cpp.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/db/composed_query.h"
#include "platform/db/oracle_translate.h"

namespace {

// A standalone-invoice main query as the layouts build it: 60 lines, comma
// joins with (+), DECODE, NVL, TO_CHAR, sub-queries and the selection list.
const char* const kInvoice[] = {
    "SELECT /*PRG#6201*/ NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA,",
    "       NOTA_SAIDA.NOTA_SAIDA,",
    "       NOTA_SAIDA.SERIE,",
    "       NOTA_SAIDA.SITUACAO,",
    "       NOTA_SAIDA.CODIGO_EMPRESA,",
    "       NOTA_SAIDA.DATA_EMISSAO,",
    "       TO_CHAR(NOTA_SAIDA.DATA_SAIDA, 'DD/MM/YYYY') DATA_SAIDA,",
    "       TO_CHAR(SYSDATE, 'HH24:MI:SS') HORA_SAIDA,",
    "       NATUREZA.DESCRICAO DESCRICAO_NATUREZA_OPERACAO,",
    "       NATUREZA.CODIGO_NATUREZA_OPERACAO,",
    "       ENTIDADE.NOME RAZAO_SOCIAL,",
    "       DECODE(ENTIDADE.TIPO_ENTIDADE, 'J', 'J', 'F') TIPO_PESSOA,",
    "       ENTIDADE.CPF_CNPJ CGC_CLIENTE,",
    "       NVL(CLIENTE.INSCRICAO_ESTADUAL, 'ISENTO') INSCRICAO_ESTADUAL,",
    "       CLIENTE.ENDERECO || ', ' || CLIENTE.NUMERO ENDERECO,",
    "       CLIENTE.BAIRRO,",
    "       C.DESCRICAO CIDADE,",
    "       C.UF UF_CLIENTE,",
    "       SUBSTR(CEP.CEP, 1, 5) || '-' || SUBSTR(CEP.CEP, 6, 3) CEP,",
    "       CLIENTE.TELEFONE,",
    "       NVL(NOTA_SAIDA.VALOR_PRODUTOS, 0) VALOR_PRODUTOS,",
    "       NVL(NOTA_SAIDA.VALOR_FRETE, 0) VALOR_FRETE,",
    "       NVL(NOTA_SAIDA.VALOR_SEGURO, 0) VALOR_SEGURO,",
    "       NVL(NOTA_SAIDA.VALOR_DESCONTO, 0) VALOR_DESCONTO,",
    "       NVL(NOTA_SAIDA.VALOR_TOTAL, 0) VALOR_TOTAL,",
    "       QUELM_FIS.BASE_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS,",
    "       QUELM_FIS.VALOR_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) VALOR_ICMS,",
    "       TRANSPORTADORA.RAZAO_SOCIAL NOME_TRANSPORTADORA,",
    "       TRANSPORTADORA.CGC CGC_TRANSPORTADORA,",
    "       DECODE(NOTA_SAIDA.TIPO_FRETE, 1, '1', 2, '2', '9') TIPO_FRETE,",
    "       NOTA_SAIDA.PLACA_VEICULO,",
    "       NOTA_SAIDA.QUANTIDADE_VOLUMES,",
    "       NOTA_SAIDA.ESPECIE_VOLUMES,",
    "       NOTA_SAIDA.PESO_BRUTO,",
    "       NOTA_SAIDA.PESO_LIQUIDO,",
    "       PEDIDO.SEQUENCIAL_PEDIDO,",
    "       PEDIDO.OBSERVACAO OBSERVACOES_CORPO,",
    "       (SELECT MAX(T.DATA_VENCIMENTO)",
    "          FROM QUELM_FIN.TITULO_RECEBER T, QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R",
    "         WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER",
    "           AND R.SEQUENCIAL_NOTA_SAIDA = NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) ULTIMO_VENCIMENTO,",
    "       EMPRESA.RAZAO_SOCIAL NOME_EMPRESA",
    "  FROM QUELM_MAT.NOTA_SAIDA,",
    "       QUELM_VEN.PEDIDO,",
    "       QUELM_FIN.CLIENTE,",
    "       QUELM_VEN.ENTIDADE,",
    "       QUELM_FIN.CIDADE C,",
    "       QUELM_FIN.CEP,",
    "       QUELM_VEN.TRANSPORTADORA,",
    "       QUELM_FIS.NATUREZA_OPERACAO NATUREZA,",
    "       QUELM_FIS.EMPRESA",
    " WHERE NOTA_SAIDA.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO",
    "   AND NOTA_SAIDA.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE",
    "   AND CLIENTE.ID_ENTIDADE = ENTIDADE.ID_ENTIDADE(+)",
    "   AND CLIENTE.CODIGO_CIDADE = C.ID_CIDADE(+)",
    "   AND CLIENTE.CEP = CEP.CEP(+)",
    "   AND NOTA_SAIDA.SEQUENCIAL_TRANSPORTADORA = TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA(+)",
    "   AND NOTA_SAIDA.CODIGO_NATUREZA_OPERACAO = NATUREZA.CODIGO_NATUREZA_OPERACAO(+)",
    "   AND EMPRESA.CODIGO_EMPRESA = NOTA_SAIDA.CODIGO_EMPRESA",
    "   AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = 0)",
    " ORDER BY NOTA_SAIDA.NOTA_SAIDA",
};

void BM_TranslateInvoiceQuery(benchmark::State& state) {
  std::string sql;
  for (const char* line : kInvoice) sql += std::string(line) + "\r\n";
  size_t n = 0;
  for (auto _ : state) {
    db::ora::Translation t = db::ora::Translate(sql);
    n += t.sql.size();
  }
  benchmark::DoNotOptimize(n);
  state.counters["lines"] = static_cast<double>(sizeof kInvoice / sizeof kInvoice[0]);
}
BENCHMARK(BM_TranslateInvoiceQuery);

void BM_TranslateInvoiceQueryOfAPrint(benchmark::State& state) {
  std::string sql;
  for (const char* line : kInvoice) sql += std::string(line) + "\r\n";
  size_t n = 0;
  for (auto _ : state) {
    db::ora::Translation t = db::ora::TranslateComposed(db::ora::Lex(sql));
    n += t.sql.size();
  }
  benchmark::DoNotOptimize(n);
  state.counters["lines"] = static_cast<double>(sizeof kInvoice / sizeof kInvoice[0]);
}
BENCHMARK(BM_TranslateInvoiceQueryOfAPrint);

}  // namespace

BENCHMARK_MAIN();
