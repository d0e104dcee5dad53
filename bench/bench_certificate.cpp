// The Quorvel sanitary certificate of a printed invoice of 20 items: loaded
// by the host's certificate form and printed, on a database that holds only
// this invoice ("Propria") and on one that also holds 500,000 items of
// 100,000 other invoices ("Com500MilItens"). The "statements" counter is
// what one print sends to the server.
//
// The benchmark makes its own cluster (bench_cluster.h) and removes it at
// the end.
#include <benchmark/benchmark.h>
#include <postgresql/libpq-fe.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_cluster.h"
#include "bench/bench_libpq.h"
#include "host/U_Nota_Avulsa.h"
#include "host/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "platform/ui/forms.h"
#include "printing/sanitary/U_Impressao_Certificado_Avulso_Quorvel.h"

namespace {

db::ConnectParams Banco(const char* nome) {
  return db::ConnectParams{bench_cluster::pasta, 5432, nome, "quelm",
                           bench_cluster::LeArquivo(bench_cluster::ArquivoSenha())};
}

// The statements of a script, one per ";" at a line's end.
std::vector<std::string> Statements(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("run from the checkout: no " + path);
  std::vector<std::string> out;
  std::string line, current;
  while (std::getline(in, line)) {
    if (line.rfind("--", 0) == 0) continue;
    current += line + "\n";
    if (!line.empty() && line.back() == ';') {
      current.erase(current.find_last_of(';'));
      out.push_back(current);
      current.clear();
    }
  }
  return out;
}

// The demo invoice 7001 with 16 more items (20 in all); on "grande" also
// 100,000 other invoices of 5 items each.
void Carrega(const char* nome, bool outras) {
  auto session = db::OpenSession(Banco(nome));
  const char* root = std::getenv("QUELM_ROOT");
  for (const std::string& s : Statements(std::string(root ? root : ".") + "/host/certificado_demo.sql"))
    session->Execute(s, {});
  session.reset();
  PGconn* c = bench_libpq::Conecta(Banco(nome));
  auto exec = [&](const char* sql) {
    PGresult* r = PQexec(c, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!ok) throw std::runtime_error(std::string(sql) + ": " + PQerrorMessage(c));
  };
  exec("INSERT INTO quelm_mat.item_nota_servico (sequencial_nota_saida, codigo_produto, descricao, unidade, "
       "quantidade, peso) SELECT 9001, 10, 'CARNE BOV CONG ' || g, 'KG', 1, 10 FROM generate_series(1, 16) g");
  if (outras) {
    exec("INSERT INTO quelm_mat.nota_saida (nota_saida, sequencial_nota_saida, numero, serie, codigo_empresa, "
         "codigo_cliente, data_emissao, situacao, marca) "
         "SELECT 100000 + g, 200000 + g, 300000 + g, '1', 1, 501, timestamp '2024-03-05', 'I', 'MODELO' "
         "FROM generate_series(1, 100000) g");
    exec("INSERT INTO quelm_mat.item_nota_servico (sequencial_nota_saida, codigo_produto, descricao, unidade, "
         "quantidade, peso) SELECT 200001 + g % 100000, 10 * (g % 3 + 1), 'ITEM ' || g, 'KG', 1, 5 "
         "FROM generate_series(1, 500000) g");
  }
  PQfinish(c);
  // The tables belong to the loading superuser: only it refreshes their statistics.
  bench_cluster::Run(bench_cluster::HostdbScript() + " query " + bench_cluster::pasta + " " + nome + " ANALYZE");
}

void Prepara() {
  const std::string script = bench_cluster::HostdbScript();
  bench_cluster::Run(script + " createdb " + bench_cluster::pasta + " grande");
  bench_cluster::Run(script + " load " + bench_cluster::pasta + " grande");
  Carrega("bench", false);
  Carrega("grande", true);
}

void Imprime(benchmark::State& state, const char* nome) {
  auto session = db::OpenSession(Banco(nome));
  db::TDatabase database;
  database.SetDatabaseName("Data_Base");
  database.SetHandle(session.get());
  std::unique_ptr<TF_Nota_Avulsa> nota(ui::Create<TF_Nota_Avulsa>(nullptr));
  int statements = 0;
  database.SetTrace([&](const db::TraceEntry&) { ++statements; });
  int prints = 0;
  for (auto _ : state) {
    std::unique_ptr<TF_Rel_Nota_Avulsa_Certificado_Inspecao> form(
        ui::Create<TF_Rel_Nota_Avulsa_Certificado_Inspecao>(nullptr));
    if (!form->Carrega(*nota, 7001)) state.SkipWithError("invoice 7001 not loaded");
    form->RDprint1->Abrir();
    TF_Rel_Nota_Avulsa_Certificado_Inspecao* var = form.get();
    impressao_certificado_sanitario_quorvel(&var);
    benchmark::DoNotOptimize(form->RDprint1->PageText(1));
    ++prints;
  }
  state.counters["statements"] = prints ? static_cast<double>(statements) / prints : 0;
}

void BM_CertificadoPropria(benchmark::State& state) { Imprime(state, "bench"); }
BENCHMARK(BM_CertificadoPropria)->Unit(benchmark::kMillisecond);

void BM_CertificadoCom500MilItens(benchmark::State& state) { Imprime(state, "grande"); }
BENCHMARK(BM_CertificadoCom500MilItens)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_cluster::RodaBenchmarks(argc, argv, "bench_certificate", Prepara); }
