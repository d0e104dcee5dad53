// The entity registry list over 100,000 and over 1,000,000 entities, as the
// forms use it: opening it through TF_Entidade2 (the role and active-state
// filter), a "Contendo" search on the name and a sort by the name's column
// title, each reading the first 50 rows and then, with the list still open,
// saving a change to one entity in a transaction of the same session (as the
// detail form opened from the list does); against bare libpq queries of the
// same 50 rows, each followed by the same save in a transaction of the same
// connection (BEGIN, UPDATE, COMMIT: as many round trips as the save of the
// list's session). The "rss_mb" counter is the process's peak resident
// memory after the run. Reading a list to its end by a column no index
// serves, with and without a save before: Ctrl+End in the form, and the
// same rows through the data layer.
//
// The tables are vacuumed and analysed after the load, as a live database
// is. The role filter is a scalar subquery per entity, so neither side's plan
// hashes the whole relationship table before its first row (an EXISTS ... OR
// NOT EXISTS filter did so whenever the hash fit work_mem, about 100 ms at
// 100,000 entities, a second at 1,000,000 with work_mem at 64 MB).
// The benchmark makes its own cluster (bench_cluster.h) and removes it at
// the end.
#include <benchmark/benchmark.h>
#include <postgresql/libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "bench/bench_cluster.h"
#include "bench/bench_libpq.h"
#include "bench/bench_lista_entidades.h"
#include "bench/bench_memoria.h"
#include "platform/db/dbtables.h"
#include "platform/db/transaction.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/ui.h"
#include "platform/ui/user.h"
#include "registry/U_Entidade2.h"

namespace {

constexpr int kPoucas = 100000;
constexpr int kMuitas = 1000000;
constexpr int kLinhas = 50;

// The database of each size.
std::map<int, db::ConnectParams> g_bases;

const db::ConnectParams& Base(const benchmark::State& state) { return g_bases.at(static_cast<int>(state.range(0))); }
void Exec(PGconn* c, const char* sql) { bench_libpq::Executa(c, sql); }

// The name of the last entity, stored with its accents apart from their
// letters (as pasted from a system that sends them so).
const char* const kNomeSeparado = "JOSE\u0301 DA CONCEIC\u0327A\u0303O LTDA";

// `n` active entities, one in ten a "SILVA", each with one of the nine
// roles (the last one's name kNomeSeparado); a few employees.
void Carrega(const db::ConnectParams& params, int n) {
  PGconn* c = bench_libpq::Conecta(params);
  const std::string ate = std::to_string(n);
  Exec(c, ("INSERT INTO quelm_ven.entidade (id_entidade, codigo_entidade, nome, fantasia, cpf_cnpj, tipo_entidade, "
           "ativa, cidade, uf, endereco, bairro) "
           "SELECT g, g, CASE WHEN g % 10 = 0 THEN 'JOSE DA SILVA ' ELSE 'ENTIDADE ' END || g, 'FANTASIA ' || g, "
           "lpad(g::text, 14, '0'), 'J', 1, 'BAURU', 'SP', 'RUA ' || (g % 500), 'CENTRO' "
           "FROM generate_series(1, " + ate + ") g")
              .c_str());
  Exec(
      c,
      ("UPDATE quelm_ven.entidade SET nome = '" + std::string(kNomeSeparado) + "' WHERE id_entidade = " + ate).c_str());
  Exec(c, ("INSERT INTO quelm_ven.relacionamento_entidade (id_relacionamento_entidade, id_entidade, id_tipo_entidade) "
           "SELECT g, g, 21 + g % 9 FROM generate_series(1, " + ate + ") g")
              .c_str());
  Exec(c, ("INSERT INTO quelm_rh.funcionario (codigo_funcionario, id_entidade, nome) "
           "SELECT g, g * " + std::to_string(n / 1000) + ", 'FUNCIONARIO ' || g FROM generate_series(1, 1000) g")
              .c_str());
  PQfinish(c);
  // The tables belong to the loading superuser: only it vacuums them and
  // refreshes their statistics. Vacuumed here, autovacuum does not run in
  // the middle of the timings either.
  bench_cluster::Run(bench_cluster::HostdbScript() + " query " + bench_cluster::pasta + " " + params.database +
                     " \"VACUUM ANALYZE\"");
}

void PreparaDados() { g_bases = bench_cluster::DuasBases(kMuitas, kPoucas, Carrega); }

// The list form, with a save of one entity beside it.
struct Lista : bench_lista::TListaEntidades {
  db::TQuery grava;
  int gravacoes = 0;
  explicit Lista(const db::ConnectParams& params) : TListaEntidades(params) {
    grava.SetDatabaseName("Data_Base");
    grava.SQL().SetText("UPDATE QUELM_VEN.ENTIDADE SET OBSERVACAO = :OBSERVACAO WHERE ID_ENTIDADE = 7");
  }
  // Reads the first rows as the grid draws them.
  void LePrimeiras(benchmark::State& state) {
    db::TQuery* q = form->qryEntidades;
    db::TField* nome = q->FieldByName("NOME");
    db::TField* documento = q->FieldByName("CPF_CNPJ");
    for (int r = 1; r <= kLinhas; ++r)
      q->ReadRecord(r, [&] {
        benchmark::DoNotOptimize(nome->AsString());
        benchmark::DoNotOptimize(documento->AsString());
      });
    if (!q->HasRecord(kLinhas)) state.SkipWithError("fewer rows than a screen");
  }
  // A change to one entity saved while the list stays open.
  void Grava() {
    db::TTransactionGuard trabalho(database);
    grava.ParamByName("OBSERVACAO")->SetAsString("GRAVACAO " + std::to_string(++gravacoes));
    grava.ExecSQL();
    trabalho.Commit();
  }
};

template <class Passo>
void NaLista(benchmark::State& state, Passo passo) {
  Lista lista(Base(state));
  for (auto _ : state) {
    passo(*lista.form);
    lista.LePrimeiras(state);
    lista.Grava();
  }
  state.counters["rss_mb"] = std::floor(bench_memoria::PicoMib());
}

void BM_ListaAbreTF_Entidade2(benchmark::State& state) {
  NaLista(state, [](TF_Entidade2& f) { f.Atualiza_Grid(); });
}
BENCHMARK(BM_ListaAbreTF_Entidade2)->Arg(kPoucas)->Arg(kMuitas)->Unit(benchmark::kMillisecond);

void BM_ListaContendoTF_Entidade2(benchmark::State& state) {
  NaLista(state, [](TF_Entidade2& f) {
    f.ComboBox1->SetItemIndex(f.ComboBox1->Items().IndexOf("nome"));
    f.ComboBox2->SetItemIndex(f.ComboBox2->Items().IndexOf("Contendo"));
    f.Word_Search->SetText("SILVA");
    f.B_PesquisaClick(nullptr);
  });
}
BENCHMARK(BM_ListaContendoTF_Entidade2)->Arg(kPoucas)->Arg(kMuitas)->Unit(benchmark::kMillisecond);

void BM_ListaOrdenaTituloTF_Entidade2(benchmark::State& state) {
  NaLista(state, [](TF_Entidade2& f) {
    ui::TColumn* nome = nullptr;
    for (int i = 0; i < f.ListaEntidades->Columns().Count(); ++i)
      if (f.ListaEntidades->Columns()[i]->FieldName() == "NOME") nome = f.ListaEntidades->Columns()[i];
    f.ListaEntidadesTitleClick(nullptr, nome);
  });
}
BENCHMARK(BM_ListaOrdenaTituloTF_Entidade2)->Arg(kPoucas)->Arg(kMuitas)->Unit(benchmark::kMillisecond);

// The name searches a clerk types, at 1,000,000 entities: "Contendo" a word
// of the one name stored with its accents apart (every row compared: what
// the comparison of each row costs), "Iniciado" its first word (the same),
// and "=" a whole name (by the name's index); each typed with its accents
// on their letters. Each reads the rows found (at most 50) and then saves,
// as the searches above. "linhas" is how many rows the search found.
void BM_ListaPesquisaNomeTF_Entidade2(benchmark::State& state) {
  struct Pesquisa {
    const char* operador;
    std::string valor;
  };
  const Pesquisa pesquisas[] = {
      {"Contendo", "CONCEIÇÃO"}, {"Iniciado", "JOSÉ"}, {"=", "ENTIDADE " + std::to_string(state.range(0) / 2 + 1)}};
  const Pesquisa& p = pesquisas[state.range(1)];
  Lista lista(Base(state));
  TF_Entidade2& f = *lista.form;
  db::TQuery* q = f.qryEntidades;
  int linhas = 0;
  for (auto _ : state) {
    f.ComboBox1->SetItemIndex(f.ComboBox1->Items().IndexOf("nome"));
    f.ComboBox2->SetItemIndex(f.ComboBox2->Items().IndexOf(p.operador));
    f.Word_Search->SetText(p.valor);
    f.B_PesquisaClick(nullptr);
    db::TField* nome = q->FieldByName("NOME");
    linhas = 0;
    for (int r = 1; r <= kLinhas && q->HasRecord(r); ++r) {
      q->ReadRecord(r, [&] { benchmark::DoNotOptimize(nome->AsString()); });
      ++linhas;
    }
    lista.Grava();
  }
  state.counters["linhas"] = linhas;
}
BENCHMARK(BM_ListaPesquisaNomeTF_Entidade2)
    ->Args({kMuitas, 0})
    ->Args({kMuitas, 1})
    ->Args({kMuitas, 2})
    ->Unit(benchmark::kMillisecond);

// Reading on after the save: the list sorted by name, its first 50 rows
// read, a save committed, then rows 51 to 300 (past those read ahead at the
// commit: the rows after the last one read, by the name and the key).
void BM_ListaLeAposGravarTF_Entidade2(benchmark::State& state) {
  Lista lista(Base(state));
  TF_Entidade2& f = *lista.form;
  ui::TColumn* nome = nullptr;
  for (int i = 0; i < f.ListaEntidades->Columns().Count(); ++i)
    if (f.ListaEntidades->Columns()[i]->FieldName() == "NOME") nome = f.ListaEntidades->Columns()[i];
  for (auto _ : state) {
    state.PauseTiming();
    f.ListaEntidadesTitleClick(nullptr, nome);
    lista.LePrimeiras(state);
    lista.Grava();
    state.ResumeTiming();
    db::TQuery* q = f.qryEntidades;
    db::TField* campo = q->FieldByName("NOME");
    for (int r = kLinhas + 1; r <= 300; ++r) q->ReadRecord(r, [&] { benchmark::DoNotOptimize(campo->AsString()); });
    if (!q->HasRecord(300)) state.SkipWithError("fewer rows than 300");
  }
  state.counters["rss_mb"] = std::floor(bench_memoria::PicoMib());
}
BENCHMARK(BM_ListaLeAposGravarTF_Entidade2)->Arg(kPoucas)->Arg(kMuitas)->Unit(benchmark::kMillisecond);

// The resident memory of the process now, in MB.
double MemoriaAtualMb() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  long paginas = 0, residentes = 0;
  if (f != nullptr) {
    if (std::fscanf(f, "%ld %ld", &paginas, &residentes) != 2) residentes = 0;
    std::fclose(f);
  }
  return static_cast<double>(residentes) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Reading a list to its end by a column no index serves, through the data
// layer, at both sizes, the rows handed out and dropped as they come (5,000
// a fetch, as the end of a list asks for them): the entities by their trade
// name, the first 50 read, a save committed in the session (with the second
// argument 1), then the rest. The rate is per row read; "memoria_mb" is how
// far the resident memory rose over the reading, the layer's own (no row is
// kept; registered before the form's benchmark, whose rows would leave freed
// memory for it to reuse).
void BM_ListaAteOFimSessao(benchmark::State& state) {
  std::unique_ptr<db::Session> session = db::OpenSession(Base(state));
  const char* const lista =
      "SELECT E.ID_ENTIDADE, E.CODIGO_ENTIDADE, E.NOME, E.FANTASIA, E.CPF_CNPJ, E.CIDADE, E.UF, E.ENDERECO, "
      "E.BAIRRO FROM QUELM_VEN.ENTIDADE E ORDER BY E.FANTASIA";
  int gravacoes = 0;
  int64_t linhas = 0;
  double memoria = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::vector<rtl::Variant>> lidas;
    std::unique_ptr<db::Cursor> cursor = session->OpenCursor(lista, {}, kLinhas);
    bool mais = cursor->Fetch(kLinhas, lidas);
    int64_t n = static_cast<int64_t>(lidas.size());
    if (state.range(1) == 1) {
      session->StartTransaction();
      session->Execute("UPDATE QUELM_VEN.ENTIDADE SET OBSERVACAO = :OBSERVACAO WHERE ID_ENTIDADE = 7",
                       {{"OBSERVACAO", db::TFieldType::ftString, "GRAVACAO " + std::to_string(++gravacoes)}});
      session->Commit();
    }
    const double antes = MemoriaAtualMb();
    state.ResumeTiming();
    while (mais) {
      lidas.clear();
      mais = cursor->Fetch(5000, lidas);
      n += static_cast<int64_t>(lidas.size());
      memoria = std::max(memoria, MemoriaAtualMb() - antes);
    }
    if (n != state.range(0)) state.SkipWithError("not every row was read");
    linhas += n;
  }
  state.SetItemsProcessed(linhas);
  state.counters["memoria_mb"] = memoria;
}
BENCHMARK(BM_ListaAteOFimSessao)
    ->Args({kPoucas, 0})
    ->Args({kPoucas, 1})
    ->Args({kMuitas, 0})
    ->Args({kMuitas, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// The same in the form: Ctrl+End in the list sorted by "Nome Fantasia",
// its first 50 rows read and, with the second argument 1, a save committed
// (outside the timing). "linhas" is the rows the
// list holds at the end; "rss_mb" the process's resident memory then (the
// list's rows are in it).
void BM_ListaAteOFimTF_Entidade2(benchmark::State& state) {
  Lista lista(Base(state));
  TF_Entidade2& f = *lista.form;
  ui::TColumn* fantasia = nullptr;
  for (int i = 0; i < f.ListaEntidades->Columns().Count(); ++i)
    if (f.ListaEntidades->Columns()[i]->FieldName() == "FANTASIA") fantasia = f.ListaEntidades->Columns()[i];
  if (fantasia == nullptr) state.SkipWithError("no \"Nome Fantasia\" column");
  db::TQuery* q = f.qryEntidades;
  for (auto _ : state) {
    state.PauseTiming();
    f.ListaEntidadesTitleClick(nullptr, fantasia);
    lista.LePrimeiras(state);
    if (state.range(1) == 1) lista.Grava();
    state.ResumeTiming();
    ui::user::Key(f.ListaEntidades, ui::VK_END, ui::ssCtrl);
    if (q->RecordCount() != static_cast<int>(state.range(0))) state.SkipWithError("not every row was read");
  }
  state.counters["linhas"] = static_cast<double>(q->RecordCount());
  state.counters["rss_mb"] = MemoriaAtualMb();
}
BENCHMARK(BM_ListaAteOFimTF_Entidade2)
    ->Args({kPoucas, 0})
    ->Args({kPoucas, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The first sorted search of a session at 1,000,000 entities: the list opened
// and searched ("Contendo SILVA"), then sorted by the name's column title,
// whose text the session runs for the first time; a new session each time
// (opened outside the timing). "execucoes" is how many times the server ran
// the sorted search's statement in one of them, read from its statement log.
void BM_ListaPrimeiraPesquisaOrdenadaTF_Entidade2(benchmark::State& state) {
  auto pesquisa = [](TF_Entidade2& f) {
    f.ComboBox1->SetItemIndex(f.ComboBox1->Items().IndexOf("nome"));
    f.ComboBox2->SetItemIndex(f.ComboBox2->Items().IndexOf("Contendo"));
    f.Word_Search->SetText("SILVA");
    f.B_PesquisaClick(nullptr);
  };
  auto ordena = [](TF_Entidade2& f) {
    for (int i = 0; i < f.ListaEntidades->Columns().Count(); ++i)
      if (f.ListaEntidades->Columns()[i]->FieldName() == "NOME") f.ListaEntidadesTitleClick(nullptr, f.ListaEntidades->Columns()[i]);
  };
  for (auto _ : state) {
    state.PauseTiming();
    auto lista = std::make_unique<Lista>(Base(state));
    pesquisa(*lista->form);
    state.ResumeTiming();
    ordena(*lista->form);
    lista->LePrimeiras(state);
    state.PauseTiming();
    lista.reset();
    state.ResumeTiming();
  }
  // Once more with the server's statement log on.
  const std::string log = bench_cluster::pasta + "/server.log";
  const std::string::size_type antes = bench_cluster::LeArquivo(log).size();
  bench_cluster::Run(bench_cluster::HostdbScript() + " query " + bench_cluster::pasta +
                     " bench \"ALTER ROLE quelm IN DATABASE bench SET log_statement = 'all'\"");
  auto lista = std::make_unique<Lista>(Base(state));  // a session that logs
  pesquisa(*lista->form);
  const std::string::size_type marca = bench_cluster::LeArquivo(log).size();
  ordena(*lista->form);
  lista->LePrimeiras(state);
  bench_cluster::Run(bench_cluster::HostdbScript() + " query " + bench_cluster::pasta +
                     " bench \"ALTER ROLE quelm IN DATABASE bench SET log_statement = 'none'\"");
  lista.reset();
  std::istringstream linhas(bench_cluster::LeArquivo(log).substr(std::max(antes, marca)));
  long execucoes = 0;
  for (std::string l; std::getline(linhas, l);) {
    const bool roda = l.find("LOG:  statement: ") != std::string::npos || l.find("LOG:  execute ") != std::string::npos;
    if (!roda || l.find("quelm_ven.entidade e") == std::string::npos || l.find("ARRAY[") != std::string::npos) continue;
    ++execucoes;
    std::fprintf(stderr, "%.160s ...\n", l.c_str());
  }
  state.counters["execucoes"] = static_cast<double>(execucoes);
  state.counters["rss_mb"] = std::floor(bench_memoria::PicoMib());
}
BENCHMARK(BM_ListaPrimeiraPesquisaOrdenadaTF_Entidade2)->Arg(kMuitas)->Unit(benchmark::kMillisecond);

// The list statement as PostgreSQL takes it, for the 50 rows alone.
std::string SqlBare(const std::string& condicao, const std::string& ordem) {
  return "select e.id_entidade, e.codigo_entidade, e.id_setup_tipo_cadastro, e.nome, e.fantasia, e.endereco, "
         "e.bairro, e.cidade, e.cep, e.uf, e.e_mail, e.caixa_postal, e.fone, e.fax, e.tipo_entidade, e.cpf_cnpj, "
         "e.rg_inscricao, e.aprovacao, e.data_validade, e.observacao, e.data_nascimento, e.codigo_antigo, e.celular, "
         "e.complemento_endereco, e.simples_nacional, e.numero_rg, "
         "(select max(f.codigo_funcionario) from quelm_rh.funcionario f where f.id_entidade = e.id_entidade "
         "and f.data_demissao is null) codigo_funcionario, e.ativa "
         "from quelm_ven.entidade e "
         "where coalesce((select max(case when r.id_tipo_entidade in ($1, $2, $3, $4, $5, $6, $7, $8, $9) "
         "then 1 else 0 end) from quelm_ven.relacionamento_entidade r where r.id_entidade = e.id_entidade), 1) = 1 "
         "and e.ativa = $10 " +
         condicao + " " + ordem + " limit 50";
}

// Reads the name (the fourth column) of every row, as the list shows them.
void LeNomes(PGresult* r) {
  for (int i = 0; i < PQntuples(r); ++i) {
    std::string nome = PQgetvalue(r, i, 3);
    benchmark::DoNotOptimize(nome);
  }
}

// The 50 rows, then the same save as the list's: one UPDATE in a transaction.
void Bare(benchmark::State& state, const std::string& sql) {
  PGconn* c = bench_libpq::Conecta(Base(state));
  const char* values[] = {"21", "22", "23", "24", "25", "26", "27", "28", "29", "1"};
  int gravacoes = 0;
  for (auto _ : state) {
    PGresult* r = PQexecParams(c, sql.c_str(), 10, nullptr, values, nullptr, nullptr, 0);
    if (PQntuples(r) != kLinhas) state.SkipWithError(PQerrorMessage(c));
    LeNomes(r);
    PQclear(r);
    const std::string observacao = "GRAVACAO " + std::to_string(++gravacoes);
    const char* grava[] = {observacao.c_str()};
    Exec(c, "BEGIN");
    r = PQexecParams(c, "UPDATE quelm_ven.entidade SET observacao = $1 WHERE id_entidade = 7", 1, nullptr, grava,
                     nullptr, nullptr, 0);
    const bool gravou = PQresultStatus(r) == PGRES_COMMAND_OK && std::string(PQcmdTuples(r)) == "1";
    PQclear(r);
    if (!gravou) state.SkipWithError(PQerrorMessage(c));
    Exec(c, "COMMIT");
  }
  PQfinish(c);
}

void BM_ListaAbreLibpq(benchmark::State& state) { Bare(state, SqlBare("", "")); }
BENCHMARK(BM_ListaAbreLibpq)->Arg(kPoucas)->Arg(kMuitas)->Unit(benchmark::kMillisecond);

void BM_ListaContendoLibpq(benchmark::State& state) { Bare(state, SqlBare("and nome like '%SILVA%'", "")); }
BENCHMARK(BM_ListaContendoLibpq)->Arg(kPoucas)->Arg(kMuitas)->Unit(benchmark::kMillisecond);

void BM_ListaOrdenaTituloLibpq(benchmark::State& state) { Bare(state, SqlBare("", "order by nome")); }
BENCHMARK(BM_ListaOrdenaTituloLibpq)->Arg(kPoucas)->Arg(kMuitas)->Unit(benchmark::kMillisecond);

// The rows after the 125th by name (those of the list after its read-ahead)
// as a bare client that knows the names are never NULL asks for them.
void BM_ListaLeAposGravarLibpq(benchmark::State& state) {
  PGconn* c = bench_libpq::Conecta(Base(state));
  const std::string sql = SqlBare("", "order by nome, id_entidade");
  const char* values[] = {"21", "22", "23", "24", "25", "26", "27", "28", "29", "1"};
  PGresult* r = PQexecParams(c, (sql.substr(0, sql.size() - 2) + "125").c_str(), 10, nullptr, values, nullptr, nullptr, 0);
  if (PQntuples(r) != 125) state.SkipWithError(PQerrorMessage(c));
  const std::string nome = PQntuples(r) ? PQgetvalue(r, PQntuples(r) - 1, 3) : "";
  const std::string id = PQntuples(r) ? PQgetvalue(r, PQntuples(r) - 1, 0) : "";
  PQclear(r);
  const std::string depois = SqlBare("and (e.nome, e.id_entidade) > ($11, $12::numeric)", "order by nome, id_entidade");
  const std::string resto = depois.substr(0, depois.size() - 2) + "175";
  const char* todos[] = {"21", "22", "23", "24", "25", "26", "27", "28", "29", "1", nome.c_str(), id.c_str()};
  for (auto _ : state) {
    r = PQexecParams(c, resto.c_str(), 12, nullptr, todos, nullptr, nullptr, 0);
    if (PQntuples(r) != 175) state.SkipWithError(PQerrorMessage(c));
    LeNomes(r);
    PQclear(r);
  }
  PQfinish(c);
}
BENCHMARK(BM_ListaLeAposGravarLibpq)->Arg(kPoucas)->Arg(kMuitas)->Unit(benchmark::kMillisecond);

// The sorted search's 50 rows on a new connection (made outside the timing).
void BM_ListaPrimeiraPesquisaOrdenadaLibpq(benchmark::State& state) {
  const std::string sql = SqlBare("and nome like '%SILVA%'", "order by nome");
  const char* values[] = {"21", "22", "23", "24", "25", "26", "27", "28", "29", "1"};
  for (auto _ : state) {
    state.PauseTiming();
    PGconn* c = bench_libpq::Conecta(Base(state));
    state.ResumeTiming();
    PGresult* r = PQexecParams(c, sql.c_str(), 10, nullptr, values, nullptr, nullptr, 0);
    if (PQntuples(r) != kLinhas) state.SkipWithError(PQerrorMessage(c));
    LeNomes(r);
    PQclear(r);
    state.PauseTiming();
    PQfinish(c);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ListaPrimeiraPesquisaOrdenadaLibpq)->Arg(kMuitas)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_cluster::RodaBenchmarks(argc, argv, "bench_registry_list", PreparaDados);
}
