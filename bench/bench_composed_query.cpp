// The rewrite of a print's query (its texts compared composed) against the
// plain translation of the same text: a text of 2,000 grouped keys, one
// sorted 2,000 times by its first column, the 60-line invoice query of
// bench_translate.cpp; texts nested past the rewrite's bounds (sub-queries
// sorted by the one inside, or taking its MAX; chains of operators); and
// every query the demo's prints run (the capture of
// tests/platform/db/dialect/consultas_impressao.txt, read from the
// checkout or $QUELM_ROOT). Each is an Oracle text met for the first
// time. BM_ComposedTranslation's "peak_mb" is the peak resident memory of
// a process that translates the text once, "base_mb" that of one that
// does nothing (both forked off the benchmark, its own memory counted in).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/composed_query.h"
#include "platform/db/oracle_translate.h"
#include "tests/platform/db/dialect/consultas_impressao.h"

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

std::string Vezes(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// n sub-queries, each the value of the one around it.
std::string Aninhadas(const char* antes, const char* depois, int n) {
  std::string s = "NOME";
  for (int i = 0; i < n; ++i) s = antes + s + depois;
  return "SELECT " + s + " X FROM DUAL";
}

std::string Texto(int which, int n) {
  switch (which) {
    case 0:
      return Agrupada(n);
    case 1:
      return OrdemRepetida(n);
    case 2:
      return Nota();
    case 3:
      return Aninhadas("(SELECT ", " NOME FROM QUELM.TABELA GROUP BY NOME ORDER BY NOME)", n);
    case 4:
      return Aninhadas("(SELECT MAX(", ") FROM QUELM.TABELA)", n);
    case 5:
      return "SELECT 1" + Vezes(" + 1", n) + " X FROM DUAL ORDER BY 1";
    case 6:
      return "SELECT 'A'" + Vezes(" || 'A'", n) + " X FROM DUAL ORDER BY 1";
    default:
      return "SELECT 1 X FROM DUAL WHERE " + Vezes("NOT ", n) + "1 = 1 ORDER BY 1";
  }
}

// The peak resident memory, in MB, of a child process that forks off this
// one and runs `work` once (what this process held at the fork counted in).
template <class Work>
double PeakMegabytes(Work work) {
  const pid_t child = fork();
  if (child == 0) {
    work();
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Arguments: the text (0 grouped, 1 ORDER BY 1 repeated, 2 the invoice;
// 3 sorted sub-queries, 4 MAX of sub-queries, 5 "+", 6 "||" and 7 NOT
// chained) and its size.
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
  state.counters["peak_mb"] =
      PeakMegabytes([&] { benchmark::DoNotOptimize(db::ora::TranslateComposed(db::ora::Lex(sql))); });
  state.counters["base_mb"] = PeakMegabytes([] {});
}

// The rewrite alone, on the translation; 8: a chain of casts, which only
// PostgreSQL writes.
void BM_ComposedRewrite(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0)), size = static_cast<int>(state.range(1));
  const std::string sql =
      which == 8 ? "SELECT 1" + Vezes("::numeric", size) + " ORDER BY 1" : db::ora::Translate(Texto(which, size)).sql;
  size_t n = 0;
  for (auto _ : state) n += db::ora::ComposedSql(sql).sql.size();
  benchmark::DoNotOptimize(n);
  state.counters["bytes"] = static_cast<double>(sql.size());
  state.counters["rewritten"] = !db::ora::ComposedSql(sql).sql.empty();
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : {500, 1000, 2000}) b->Args({0, n});
  for (int n : {500, 1000, 2000}) b->Args({1, n});
  b->Args({2, 60});
  for (int n : {3, 14, 17, 100}) b->Args({3, n});
  for (int n : {3, 10}) b->Args({4, n});
  for (int which : {5, 6, 7}) b->Args({which, 4370});
}

// The queries of the demo's prints.
const std::vector<std::string>& Impressoes() {
  static const std::vector<std::string> textos = [] {
    const char* root = std::getenv("QUELM_ROOT");
    const std::string arquivo = consultas_impressao::Arquivo(root ? root : ".");
    std::vector<std::string> out;
    for (const consultas_impressao::TConsulta& c : consultas_impressao::Le(arquivo)) out.push_back(c.sql);
    if (out.empty()) throw std::runtime_error("run from the checkout: no " + arquivo);
    return out;
  }();
  return textos;
}

// Every query of the demo's prints, each met for the first time: its plain
// translation (0), as a print translates it (1: parsed for the rewrite only
// where db::ora::MayCompose finds something), the rewrite alone (2).
// "parsed" counts the texts the scan sends to the parser.
void BM_PrintQueries(benchmark::State& state) {
  const std::vector<std::string>& textos = Impressoes();
  std::vector<std::string> traduzidos;
  for (const std::string& t : textos) traduzidos.push_back(db::ora::Translate(t).sql);
  size_t n = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < textos.size(); ++i) {
      switch (state.range(0)) {
        case 0:
          n += db::ora::Translate(textos[i]).sql.size();
          break;
        case 1:
          n += db::ora::TranslateComposed(db::ora::Lex(textos[i])).sql.size();
          break;
        default:
          n += db::ora::ComposedSql(traduzidos[i]).sql.size();
          break;
      }
    }
  }
  benchmark::DoNotOptimize(n);
  size_t rewritten = 0, parsed = 0;
  for (const std::string& t : traduzidos) {
    rewritten += !db::ora::ComposedSql(t).sql.empty();
    parsed += db::ora::MayCompose(t);
  }
  state.counters["texts"] = static_cast<double>(textos.size());
  state.counters["rewritten"] = static_cast<double>(rewritten);
  state.counters["parsed"] = static_cast<double>(parsed);
}
BENCHMARK(BM_PrintQueries)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PlainTranslation)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposedTranslation)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposedRewrite)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
