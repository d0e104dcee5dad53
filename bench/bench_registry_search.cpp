// The name searches of the entity list (TF_Entidade2) at 1,000,000 entities
// filled as a plant's registry is (bench/registro_planta.sql: names in no
// order of the codes, roles as the detail form stores them, then VACUUM
// ANALYZE, as a live database has its statistics): a rare word, a word of
// one name in ten ("Contendo" and "Iniciado"), a word of nine in ten, a
// word of one in fifty, three trade words that one name in a hundred begins
// with (sorted by the name, their names come only after every name before
// them) and two words no name holds (one of three letters, whose trigrams
// no name holds, and one of two, which the trigram index cannot narrow),
// each in the list's own order and sorted by the name's column title. Each
// run searches as the clerk does (the column "nome", the operator, the word,
// "Pesquisar"; for the sorted row the title click after it, which alone is
// timed) and reads the first rows the grid draws (at most 50). "linhas" is
// how many it read (0: the search found nothing); "parcela" is the share of
// the entities whose composed name the pattern matches, counted once outside
// the timing.
//
// The database "nova" is made in the benchmark's own cluster by the scripts
// of the checkout it runs from ($QUELM_ROOT, else "."). Another database
// filled the same way, for example one an earlier release's scripts made
// and brought to this schema, is measured too when given as
// QUELM_BENCH_ATUALIZADA=DIR:NAME (a cluster made by hostdb.sh: DIR holds
// its socket and secrets/app_password); it is only read.
#include <benchmark/benchmark.h>
#include <postgresql/libpq-fe.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_cluster.h"
#include "bench/bench_libpq.h"
#include "bench/bench_lista_entidades.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/ui.h"
#include "registry/U_Entidade2.h"

namespace {

constexpr int kLinhas = 50;

struct Base {
  std::string nome;
  db::ConnectParams params;
};
std::vector<Base> g_bases;

struct Pesquisa {
  const char* nome;  // the benchmark's name for it
  const char* operador;
  const char* valor;   // as the clerk types it
  const char* padrao;  // the LIKE pattern of the composed name, for "parcela"
};
const Pesquisa kPesquisas[] = {
    {"rara_Contendo_CONCEICAO", "Contendo", "CONCEIÇÃO", "%CONCEIÇÃO%"},
    {"2pc_Contendo_SANTOS", "Contendo", "SANTOS", "%SANTOS%"},
    {"1pc_Contendo_FRIGORIFICO_no_inicio", "Contendo", "FRIGORIFICO", "%FRIGORIFICO%"},
    {"1pc_Contendo_SUPERMERCADO_no_inicio", "Contendo", "SUPERMERCADO", "%SUPERMERCADO%"},
    {"1pc_Contendo_TRANSPORTES_no_inicio", "Contendo", "TRANSPORTES", "%TRANSPORTES%"},
    {"nenhum_Contendo_XPT", "Contendo", "XPT", "%XPT%"},
    {"nenhum_Contendo_ZZ", "Contendo", "ZZ", "%ZZ%"},
    {"10pc_Contendo_SILVA", "Contendo", "SILVA", "%SILVA%"},
    {"10pc_Iniciado_JOSE", "Iniciado", "JOSE", "JOSE%"},
    {"90pc_Contendo_LTDA", "Contendo", "LTDA", "%LTDA%"},
};

std::string Raiz() {
  const char* root = std::getenv("QUELM_ROOT");
  return root ? root : ".";
}

// The share of the entities whose name, composed, the pattern matches.
double Parcela(const db::ConnectParams& params, const char* padrao) {
  PGconn* c = bench_libpq::Conecta(params);
  const char* valores[] = {padrao};
  PGresult* r = PQexecParams(c,
                             "SELECT count(*) FILTER (WHERE normalize(nome, NFC) LIKE $1)::float8 / count(*) "
                             "FROM quelm_ven.entidade",
                             1, nullptr, valores, nullptr, nullptr, 0);
  const double parcela = PQresultStatus(r) == PGRES_TUPLES_OK ? std::strtod(PQgetvalue(r, 0, 0), nullptr) : -1;
  PQclear(r);
  PQfinish(c);
  return parcela;
}

void PreparaDados() {
  const std::string script = bench_cluster::HostdbScript();
  bench_cluster::Run(script + " sql " + bench_cluster::pasta + " bench " + Raiz() + "/bench/registro_planta.sql");
  // The tables belong to the loading superuser: only it vacuums them and
  // refreshes their statistics.
  bench_cluster::Run(script + " query " + bench_cluster::pasta + " bench \"VACUUM ANALYZE\"");
  g_bases.push_back({"nova", db::ConnectParams{bench_cluster::pasta, 5432, "bench", "quelm",
                                               bench_cluster::LeArquivo(bench_cluster::ArquivoSenha())}});
  if (const char* outra = std::getenv("QUELM_BENCH_ATUALIZADA")) {
    const std::string lugar = outra;
    const std::string::size_type dois = lugar.rfind(':');
    if (dois == std::string::npos) throw std::runtime_error("QUELM_BENCH_ATUALIZADA is DIR:NAME, not " + lugar);
    const std::string pasta = lugar.substr(0, dois);
    g_bases.push_back({"atualizada", db::ConnectParams{pasta, 5432, lugar.substr(dois + 1), "quelm",
                                                       bench_cluster::LeArquivo(pasta + "/secrets/app_password")}});
  }
}

// The list form, searched and read as the clerk does.
struct Lista : bench_lista::TListaEntidades {
  using TListaEntidades::TListaEntidades;
  void Pesquisa(const ::Pesquisa& p) {
    TF_Entidade2& f = *form;
    f.ComboBox1->SetItemIndex(f.ComboBox1->Items().IndexOf("nome"));
    f.ComboBox2->SetItemIndex(f.ComboBox2->Items().IndexOf(p.operador));
    f.Word_Search->SetText(p.valor);
    f.B_PesquisaClick(nullptr);
  }
  void OrdenaPorNome() {
    TF_Entidade2& f = *form;
    for (int i = 0; i < f.ListaEntidades->Columns().Count(); ++i)
      if (f.ListaEntidades->Columns()[i]->FieldName() == "NOME")
        f.ListaEntidadesTitleClick(nullptr, f.ListaEntidades->Columns()[i]);
  }
  // The rows the grid draws first; how many there were.
  int LePrimeiras() {
    db::TQuery* q = form->qryEntidades;
    db::TField* nome = q->FieldByName("NOME");
    int linhas = 0;
    for (int r = 1; r <= kLinhas && q->HasRecord(r); ++r) {
      q->ReadRecord(r, [&] { benchmark::DoNotOptimize(nome->AsString()); });
      ++linhas;
    }
    return linhas;
  }
};

void BM_PesquisaNomeTF_Entidade2(benchmark::State& state, size_t base, size_t pesquisa, bool porNome) {
  const Pesquisa& p = kPesquisas[pesquisa];
  Lista lista(g_bases.at(base).params);
  int linhas = 0;
  for (auto _ : state) {
    if (porNome) state.PauseTiming();
    lista.Pesquisa(p);
    if (porNome) {
      state.ResumeTiming();
      lista.OrdenaPorNome();
    }
    linhas = lista.LePrimeiras();
  }
  state.counters["linhas"] = linhas;
  state.counters["parcela"] = Parcela(g_bases.at(base).params, p.padrao);
}

}  // namespace

int main(int argc, char** argv) {
  return bench_cluster::RodaBenchmarks(argc, argv, "bench_registry_search", [] {
    PreparaDados();
    for (size_t b = 0; b < g_bases.size(); ++b)
      for (size_t p = 0; p < std::size(kPesquisas); ++p)
        for (bool porNome : {false, true})
          benchmark::RegisterBenchmark(("BM_PesquisaNomeTF_Entidade2/" + g_bases[b].nome + "/" + kPesquisas[p].nome +
                                        (porNome ? "/por_nome" : "/na_ordem_da_lista"))
                                           .c_str(),
                                       BM_PesquisaNomeTF_Entidade2, b, p, porNome)
              ->Unit(benchmark::kMillisecond);
  });
}
