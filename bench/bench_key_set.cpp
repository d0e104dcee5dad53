// The keys a keyed list keeps of the rows it gave, so that reading it on
// after a save hands out no row twice: 1,000,000, 1,700,000 and 2,000,000
// rows keyed by a number, each key written as a list's cursor writes it.
// The timing is the whole set made, one key after the other. "key_set_mib"
// is what the set holds at the end; "peak_rss_mib" the process's peak
// resident memory once its first set is made (the set's while it grows,
// with what its growth leaves: later sets reuse what the allocator kept),
// "start_rss_mib" the same when the process started, and
// "key_set_peak_mib" the one less the other. Run one size a process to see
// each one's own:
//   build/bench/bench_key_set --benchmark_filter=/2000000$
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_memoria.h"
#include "platform/db/read_on.h"

namespace {

const double kInicio = bench_memoria::PicoMib();
double primeiro = 0;  // the peak once the first set was made

void BM_ChavesDeUmaLista(benchmark::State& state) {
  const long linhas = state.range(0);
  double bytes = 0;
  std::string key;
  for (auto _ : state) {
    db::KeySet seen;
    for (long n = 1; n <= linhas; ++n) {
      key.clear();
      db::KeySet::AppendValue(key, std::to_string(n * 7));
      if (seen.Insert(key) != db::KeySet::Found::New) state.SkipWithError("a key taken for another");
    }
    bytes = static_cast<double>(seen.Bytes());
    if (primeiro == 0) primeiro = bench_memoria::PicoMib();
  }
  state.SetItemsProcessed(state.iterations() * linhas);
  state.counters["key_set_mib"] = bytes / (1024.0 * 1024.0);
  state.counters["peak_rss_mib"] = primeiro;
  state.counters["start_rss_mib"] = kInicio;
  state.counters["key_set_peak_mib"] = primeiro - kInicio;
}
BENCHMARK(BM_ChavesDeUmaLista)->Arg(1000000)->Arg(1700000)->Arg(2000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
