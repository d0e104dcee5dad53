// The rewrite of a print's query (its texts compared composed) against the
// plain translation of the same text: a text of 2,000 grouped keys, one
// sorted 2,000 times by its first column, and the 60-line invoice query of
// bench_translate.cpp. Each is an Oracle text met for the first time.
// BM_PrintQueries: the queries the demo's prints run
// (tests/platform/db/dialect/consultas_impressao.txt, read from the
// checkout or $QUELM_ROOT), each lexed and translated as a print's session
// does it the first time: /0 every one parsed and deparsed for the rewrite,
// /1 only those composed_gate.h lets through (as a print runs them), /2
// none (the translation alone).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/composed_gate.h"
#include "platform/db/composed_query.h"
#include "platform/db/oracle_lexer.h"
#include "platform/db/oracle_translate.h"

namespace {

// SELECT C1, ..., Cn, COUNT(*) FROM T GROUP BY C1, ..., Cn ORDER BY C1
std::string Agrupada(int n) {
  std::string itens, chaves;
  for (int i = 1; i <= n; ++i) {
    const std::string c = "T.COLUNA_" + std::to_string(i);
    itens += c + ", ";
    chaves += (i > 1 ? ", " : "") + c;
  }
  return "SELECT " + itens + "COUNT(*) QUANTIDADE FROM QUELM.TABELA T GROUP BY " + chaves + " ORDER BY 1";
}

// SELECT DESCRICAO, CODIGO FROM T ORDER BY 1, 1, ... (n times)
std::string OrdemRepetida(int n) {
  std::string s = "SELECT T.DESCRICAO, T.CODIGO FROM QUELM.TABELA T ORDER BY 1";
  for (int i = 1; i < n; ++i) s += ", 1";
  return s;
}

std::string Nota() {
  return "SELECT NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.SERIE, NOTA_SAIDA.SITUACAO,\r\n"
         "       TO_CHAR(NOTA_SAIDA.DATA_SAIDA, 'DD/MM/YYYY') DATA_SAIDA, TO_CHAR(SYSDATE, 'HH24:MI:SS') HORA_SAIDA,\r\n"
         "       NATUREZA.DESCRICAO DESCRICAO_NATUREZA_OPERACAO, NATUREZA.CODIGO_NATUREZA_OPERACAO,\r\n"
         "       ENTIDADE.NOME RAZAO_SOCIAL, DECODE(ENTIDADE.TIPO_ENTIDADE, 'J', 'J', 'F') TIPO_PESSOA,\r\n"
         "       ENTIDADE.CPF_CNPJ CGC_CLIENTE, NVL(CLIENTE.INSCRICAO_ESTADUAL, 'ISENTO') INSCRICAO_ESTADUAL,\r\n"
         "       CLIENTE.ENDERECO || ', ' || CLIENTE.NUMERO ENDERECO, CLIENTE.BAIRRO, C.DESCRICAO CIDADE,\r\n"
         "       C.UF UF_CLIENTE, SUBSTR(CEP.CEP, 1, 5) || '-' || SUBSTR(CEP.CEP, 6, 3) CEP, CLIENTE.TELEFONE,\r\n"
         "       NVL(NOTA_SAIDA.VALOR_PRODUTOS, 0) VALOR_PRODUTOS, NVL(NOTA_SAIDA.VALOR_FRETE, 0) VALOR_FRETE,\r\n"
         "       NVL(NOTA_SAIDA.VALOR_SEGURO, 0) VALOR_SEGURO, NVL(NOTA_SAIDA.VALOR_DESCONTO, 0) VALOR_DESCONTO,\r\n"
         "       NVL(NOTA_SAIDA.VALOR_TOTAL, 0) VALOR_TOTAL,\r\n"
         "       QUELM_FIS.BASE_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS,\r\n"
         "       QUELM_FIS.VALOR_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) VALOR_ICMS,\r\n"
         "       TRANSPORTADORA.RAZAO_SOCIAL NOME_TRANSPORTADORA, TRANSPORTADORA.CGC CGC_TRANSPORTADORA,\r\n"
         "       DECODE(NOTA_SAIDA.TIPO_FRETE, 1, '1', 2, '2', '9') TIPO_FRETE, NOTA_SAIDA.PLACA_VEICULO,\r\n"
         "       NOTA_SAIDA.QUANTIDADE_VOLUMES, NOTA_SAIDA.ESPECIE_VOLUMES, NOTA_SAIDA.PESO_BRUTO,\r\n"
         "       NOTA_SAIDA.PESO_LIQUIDO, PEDIDO.SEQUENCIAL_PEDIDO, PEDIDO.OBSERVACAO OBSERVACOES_CORPO,\r\n"
         "       (SELECT MAX(T.DATA_VENCIMENTO)\r\n"
         "          FROM QUELM_FIN.TITULO_RECEBER T, QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R\r\n"
         "         WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\r\n"
         "           AND R.SEQUENCIAL_NOTA_SAIDA = NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) ULTIMO_VENCIMENTO,\r\n"
         "       EMPRESA.RAZAO_SOCIAL NOME_EMPRESA\r\n"
         "  FROM QUELM_MAT.NOTA_SAIDA, QUELM_VEN.PEDIDO, QUELM_FIN.CLIENTE, QUELM_VEN.ENTIDADE,\r\n"
         "       QUELM_FIN.CIDADE C, QUELM_FIN.CEP, QUELM_VEN.TRANSPORTADORA,\r\n"
         "       QUELM_FIS.NATUREZA_OPERACAO NATUREZA, QUELM_FIS.EMPRESA\r\n"
         " WHERE NOTA_SAIDA.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO\r\n"
         "   AND NOTA_SAIDA.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE\r\n"
         "   AND CLIENTE.ID_ENTIDADE = ENTIDADE.ID_ENTIDADE(+)\r\n"
         "   AND CLIENTE.CODIGO_CIDADE = C.ID_CIDADE(+)\r\n"
         "   AND CLIENTE.CEP = CEP.CEP(+)\r\n"
         "   AND NOTA_SAIDA.SEQUENCIAL_TRANSPORTADORA = TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA(+)\r\n"
         "   AND NOTA_SAIDA.CODIGO_NATUREZA_OPERACAO = NATUREZA.CODIGO_NATUREZA_OPERACAO(+)\r\n"
         "   AND EMPRESA.CODIGO_EMPRESA = NOTA_SAIDA.CODIGO_EMPRESA\r\n"
         "   AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = 0)\r\n"
         " ORDER BY NOTA_SAIDA.NOTA_SAIDA\r\n";
}

std::string Texto(int which, int n) { return which == 0 ? Agrupada(n) : which == 1 ? OrdemRepetida(n) : Nota(); }

// Arguments: the text (0 grouped, 1 ORDER BY 1 repeated, 2 the invoice) and its size.
void BM_PlainTranslation(benchmark::State& state) {
  const std::string sql = Texto(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  size_t n = 0;
  for (auto _ : state) n += db::ora::Translate(sql).sql.size();
  benchmark::DoNotOptimize(n);
  state.counters["bytes"] = static_cast<double>(sql.size());
}

void BM_ComposedTranslation(benchmark::State& state) {
  const std::string sql = Texto(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  size_t n = 0;
  for (auto _ : state) n += db::ora::TranslateComposed(db::ora::Lex(sql)).sql.size();
  benchmark::DoNotOptimize(n);
  state.counters["bytes"] = static_cast<double>(sql.size());
  state.counters["rewritten"] = db::ora::TranslateComposed(db::ora::Lex(sql)).sql != db::ora::Translate(sql).sql;
}

// The rewrite alone, on the translation.
void BM_ComposedRewrite(benchmark::State& state) {
  const std::string sql = db::ora::Translate(Texto(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))).sql;
  size_t n = 0;
  for (auto _ : state) n += db::ora::ComposedSql(sql).sql.size();
  benchmark::DoNotOptimize(n);
  state.counters["bytes"] = static_cast<double>(sql.size());
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : {500, 1000, 2000}) b->Args({0, n});
  for (int n : {500, 1000, 2000}) b->Args({1, n});
  b->Args({2, 60});
}

BENCHMARK(BM_PlainTranslation)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposedTranslation)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposedRewrite)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// The queries of consultas_impressao.txt, each after its "==== " line.
const std::vector<std::string>& PrintQueries() {
  static const std::vector<std::string> queries = [] {
    const char* root = std::getenv("QUELM_ROOT");
    const std::string file =
        std::string(root ? root : ".") + "/tests/platform/db/dialect/consultas_impressao.txt";
    std::ifstream in(file);
    if (!in) throw std::runtime_error("run from the checkout: no " + file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("==== ", 0) == 0) {
        out.emplace_back();
        continue;
      }
      if (!out.empty()) out.back() += (out.back().empty() ? "" : "\n") + line;
    }
    return out;
  }();
  return queries;
}

void BM_PrintQueries(benchmark::State& state) {
  const int64_t mode = state.range(0);
  const std::vector<std::string>& queries = PrintQueries();
  size_t n = 0, parsed = 0;
  for (auto _ : state) {
    parsed = 0;
    for (const std::string& q : queries) {
      const std::vector<db::ora::Token> tokens = db::ora::Lex(q);
      db::ora::Translation t = db::ora::TranslateTokens(tokens);
      if (mode == 0 || (mode == 1 && db::ora::MayNeedComposing(tokens))) {
        ++parsed;
        n += db::ora::ComposedSql(t.sql).sql.size();
      }
      n += t.sql.size();
    }
  }
  benchmark::DoNotOptimize(n);
  state.counters["queries"] = static_cast<double>(queries.size());
  state.counters["parsed"] = static_cast<double>(parsed);
}
BENCHMARK(BM_PrintQueries)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
