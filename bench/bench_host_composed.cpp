// Long prints through quelm-host, their texts read composed as every print
// reads them, against the same prints with the server's composing turned
// into the identity (quelm_compat.composed(text) giving its text): what
// composing costs a print.
// - BM_Nota2000/<dados>: the continuous-form outgoing invoice 579201
//   (ex_impressao_nota_saida_quorvel_continuo, 2,000 items of the demo's
//   invoice 570101 and their ICMS observation) reprinted to a port file;
// - BM_Certificado2000/<dados>: the Quorvel sanitary certificate of invoice
//   7001 with 2,000 item rows, printed to a port file;
// - BM_Certificado2000Distintos/<dados>: the same certificate where the items
//   share no row (their products without a certificate description: each
//   item its own description, 2,000 rows).
// <dados>: "ascii" (the demo's texts, without accents), "ascii_2000" (its
// ICMS observation 2,000 letters long), "acentos" (accented descriptions
// and a 2,000-letter accented observation, composed), "decompostos" (the
// same, each accent a mark of its own, as pasted from some systems);
// "_identidade" the same data with the identity for composed(). Each iteration is one program run; run with
// --benchmark_repetitions and --benchmark_enable_random_interleaving so
// that the load of a shared machine falls on every side alike.
// With QUELM_HOST_BIN naming another build's quelm-host (bench_programa.h)
// and QUELM_ROOT its checkout (its compatibility schema), the figures are
// that build's.
//
// The benchmark makes its own cluster (bench_cluster.h) and removes it at
// the end; run it from the checkout (or with QUELM_ROOT naming one).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_cluster.h"
#include "bench/bench_programa.h"

namespace {

using bench_programa::Conexao;
using bench_programa::Roda;

std::string g_host;
std::string g_trabalho;

const char* const kDados[] = {"ascii",   "ascii_identidade",   "ascii_2000",  "ascii_2000_identidade",
                              "acentos", "acentos_identidade", "decompostos", "decompostos_identidade"};

// On the demo data: 579201, a copy of 570101 with 2,000 items (its rows in
// turn), not printed yet; 1,994 more item rows on the certificate of 7001
// (2,000 in all), over its five products.
const char* const kCopias = R"(
CREATE TEMP TABLE c_n AS SELECT * FROM quelm_mat.nota_saida WHERE sequencial_nota_saida = 570101;
UPDATE c_n SET sequencial_nota_saida = 579201, situacao = 'G';
INSERT INTO quelm_mat.nota_saida SELECT * FROM c_n;
CREATE TEMP SEQUENCE s_i;
CREATE TEMP TABLE c_i AS SELECT i.* FROM quelm_ven.item_saida_produto i CROSS JOIN generate_series(1, 200) g
  WHERE i.sequencial_nota_saida = 570101 ORDER BY g, i.id_item_saida_produto LIMIT 2000;
UPDATE c_i SET sequencial_nota_saida = 579201,
  id_item_saida_produto = (SELECT max(id_item_saida_produto) FROM quelm_ven.item_saida_produto) + nextval('s_i');
INSERT INTO quelm_ven.item_saida_produto SELECT * FROM c_i;
CREATE TEMP TABLE c_t AS SELECT * FROM quelm_fis.tributacao_saida WHERE sequencial_nota_saida = 570101;
UPDATE c_t SET sequencial_nota_saida = 579201, sequencial_tributacao_saida = sequencial_tributacao_saida + 9000000;
INSERT INTO quelm_fis.tributacao_saida SELECT * FROM c_t;
CREATE TEMP TABLE c_c AS SELECT * FROM quelm_ven.conta_corrente_entidade WHERE sequencial_nota_saida = 570101;
UPDATE c_c SET sequencial_nota_saida = 579201,
  sequencial_conta_corrente_entidade = sequencial_conta_corrente_entidade + 9000000;
INSERT INTO quelm_ven.conta_corrente_entidade SELECT * FROM c_c;
INSERT INTO quelm_mat.item_nota_servico (sequencial_nota_saida, codigo_produto, descricao, unidade, quantidade, peso)
  SELECT 90001, (ARRAY[1010, 1020, 1030, 1070, 1090])[1 + g % 5], 'CORTE ' || g, 'KG', 1, 10
    FROM generate_series(1, 1994) g;
)";

// The invoice's products and the certificate's texts accented; the
// products' ICMS observation 2,000 letters long, accented or not.
std::string Textos(bool acentos, bool observacaoLonga) {
  const std::string pedaco = acentos ? "CONSERVAÇÃO A -18 GRAUS EM CÂMARA FRIGORÍFICA; NÃO ACEITAMOS DEVOLUÇÃO APÓS A "
                                       "CONFERÊNCIA DA CARGA NA RECEPÇÃO DO ARMAZÉM. "
                                     : "CONSERVACAO A -18 GRAUS EM CAMARA FRIGORIFICA; NAO ACEITAMOS DEVOLUCAO APOS A "
                                       "CONFERENCIA DA CARGA NA RECEPCAO DO ARMAZEM. ";
  std::string sql;
  if (observacaoLonga)
    sql += "UPDATE quelm_ven.item_grupo_icms SET observacao = substr(repeat('" + pedaco +
           "', 20), 1, 2000) WHERE sequencial_grupo_icms IN (SELECT p.sequencial_grupo_icms FROM quelm_ven.produto p, "
           "quelm_ven.item_saida_produto i WHERE i.sequencial_nota_saida = 579201 AND p.sequencial_produto = "
           "i.sequencial_produto);\n";
  if (acentos)
    sql +=
        "UPDATE quelm_ven.produto SET descricao_faturamento = 'CORAÇÃO BOVINO CONGELADO PEÇA ' || codigo_produto "
        "WHERE sequencial_produto IN (SELECT sequencial_produto FROM quelm_ven.item_saida_produto WHERE "
        "sequencial_nota_saida = 579201);\n"
        "UPDATE quelm_ven.produto SET descricao_certificado = 'FÍGADO E CORAÇÃO ' || descricao_certificado WHERE "
        "codigo_produto IN (1010, 1020, 1030, 1070, 1090);\n"
        "UPDATE quelm_mat.item_nota_servico SET descricao = 'CORAÇÃO BOVINO CONGELADO PEÇA ' || descricao WHERE "
        "sequencial_nota_saida = 90001;\n";
  return sql;
}

const char* const kDecompostos = R"(
UPDATE quelm_ven.produto SET descricao_faturamento = normalize(descricao_faturamento, NFD),
  descricao_certificado = normalize(descricao_certificado, NFD);
UPDATE quelm_ven.item_grupo_icms SET observacao = normalize(observacao, NFD);
UPDATE quelm_mat.item_nota_servico SET descricao = normalize(descricao, NFD) WHERE sequencial_nota_saida = 90001;
)";

// The certificate's products without a description of their own: each item
// a row of its own.
const char* const kDistintos = R"(
UPDATE quelm_ven.produto SET descricao_certificado = NULL WHERE codigo_produto IN (1010, 1020, 1030, 1070, 1090);
)";

// composed() and its inlined form the identity (a build without the inlined
// form gets one it never calls).
const char* const kIdentidade = R"(
CREATE OR REPLACE FUNCTION quelm_compat.composed(s text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT s $$;
CREATE OR REPLACE FUNCTION quelm_compat.composed_inline(s text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT s $$;
)";

void Sql(const std::string& base, const std::string& texto) {
  if (texto.empty()) return;
  const std::string script = g_trabalho + "/" + base + ".sql";
  std::ofstream(script) << texto;
  bench_cluster::Run(bench_cluster::HostdbScript() + " sql " + bench_cluster::pasta + " " + base + " " + script);
}

std::vector<std::string> Argumentos(const std::string& base, std::vector<std::string> args) {
  args.insert(args.begin(), g_host);
  for (const std::string& a : {std::string("--port"), g_trabalho + "/" + base + ".escp", std::string("--answers"),
                               g_trabalho + "/respostas.txt"})
    args.push_back(a);
  for (const std::string& a : Conexao(base)) args.push_back(a);
  return args;
}
int Nota(const std::string& base) {
  return Roda(Argumentos(base, {"print", "ex_impressao_nota_saida_quorvel_continuo", "579201"}));
}
int Certificado(const std::string& base) {
  return Roda(Argumentos(base, {"print", "ex_impressao_certificado_sanitario_quorvel", "7001"}));
}

void Prepara() {
  g_host = bench_programa::Host();
  g_trabalho = bench_cluster::pasta + "/trabalho";
  std::filesystem::create_directories(g_trabalho);
  std::ofstream(g_trabalho + "/respostas.txt") << "printer-setup print\n";
  bench_cluster::CarregaDemo("bench");
  Sql("bench", kCopias);
  for (const std::string d : kDados) {
    bench_cluster::Run(bench_cluster::HostdbScript() + " query " + bench_cluster::pasta +
                       " postgres \"CREATE DATABASE " + d + " TEMPLATE bench OWNER quelm\"");
    const bool ascii = d.rfind("ascii", 0) == 0;
    Sql(d, Textos(!ascii, !ascii || d.rfind("ascii_2000", 0) == 0));
    if (d.rfind("decompostos", 0) == 0) Sql(d, kDecompostos);
    if (d.find("_identidade") != std::string::npos) Sql(d, kIdentidade);
    bench_cluster::Run(bench_cluster::HostdbScript() + " analyze " + bench_cluster::pasta + " " + d);
    // The first print numbers and marks the invoice; the runs measured reprint it.
    if (Nota(d) != 0) throw std::runtime_error("the invoice 579201 did not print on " + d);
    const std::string distintos = d + "_distintos";
    bench_cluster::Run(bench_cluster::HostdbScript() + " query " + bench_cluster::pasta +
                       " postgres \"CREATE DATABASE " + distintos + " TEMPLATE " + d + " OWNER quelm\"");
    Sql(distintos, kDistintos);
    bench_cluster::Run(bench_cluster::HostdbScript() + " analyze " + bench_cluster::pasta + " " + distintos);
  }
}

void Imprime(benchmark::State& state, int (*impressao)(const std::string&), const char* sufixo = "") {
  const std::string base = kDados[state.range(0)] + std::string(sufixo);
  state.SetLabel(base);
  for (auto _ : state)
    if (impressao(base) != 0) state.SkipWithError("the print failed");
}

void Dados(benchmark::internal::Benchmark* b) {
  for (int i = 0; i < static_cast<int>(std::size(kDados)); ++i) b->Arg(i);
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_Nota2000(benchmark::State& state) { Imprime(state, Nota); }
BENCHMARK(BM_Nota2000)->Apply(Dados);

void BM_Certificado2000(benchmark::State& state) { Imprime(state, Certificado); }
BENCHMARK(BM_Certificado2000)->Apply(Dados);

void BM_Certificado2000Distintos(benchmark::State& state) { Imprime(state, Certificado, "_distintos"); }
BENCHMARK(BM_Certificado2000Distintos)->Apply(Dados);

}  // namespace

int main(int argc, char** argv) { return bench_cluster::RodaBenchmarks(argc, argv, "bench_host_composed", Prepara); }
