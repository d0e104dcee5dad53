// The keys a keyed list keeps of the rows it gave, so that reading it on
// after a save hands out no row twice: 1,000,000 and 1,200,000 rows keyed
// by a number, each key written as a list's cursor writes it. The timing is
// the whole set made, one key after the other; "key_set_mib" is what the
// set holds at the end, "peak_rss_mib" the process's peak resident memory
// (the set's while it grows, with the slots it leaves; run one size a
// process to see each one's own:
//   build/bench/bench_key_set --benchmark_filter=/1000000$).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_memoria.h"
#include "platform/db/read_on.h"

namespace {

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
  }
  state.SetItemsProcessed(state.iterations() * linhas);
  state.counters["key_set_mib"] = bytes / (1024.0 * 1024.0);
  state.counters["peak_rss_mib"] = bench_memoria::PicoMib();
}
BENCHMARK(BM_ChavesDeUmaLista)->Arg(1000000)->Arg(1200000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
