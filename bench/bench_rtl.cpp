// FormatFloat and the alignment routines run for every printed value of a
// print job; these measure one call each.
#include <benchmark/benchmark.h>

#include "framework/U_Rotinas.h"
#include "platform/rtl/sysutils.h"

namespace {

void BM_FormatFloat(benchmark::State& state, const char* mask, double value) {
  for (auto _ : state) {
    std::string s = rtl::FormatFloat(mask, value);
    benchmark::DoNotOptimize(s);
  }
}

BENCHMARK_CAPTURE(BM_FormatFloat, amount, "###,###,##0.00", 1234567.891);
BENCHMARK_CAPTURE(BM_FormatFloat, amount_zero, "###,###,##0.00", 0.0);
BENCHMARK_CAPTURE(BM_FormatFloat, quantity, "00#.###", 12.5);
BENCHMARK_CAPTURE(BM_FormatFloat, weight, "#####.00", 1834.27);
BENCHMARK_CAPTURE(BM_FormatFloat, code, "#######", 120034.0);
BENCHMARK_CAPTURE(BM_FormatFloat, sections, "#,0.00;0", 57.3);

void BM_JustificaDireita(benchmark::State& state, const char* text, int width) {
  for (auto _ : state) {
    std::string s = JustificaDireita(text, width);
    benchmark::DoNotOptimize(s);
  }
}

BENCHMARK_CAPTURE(BM_JustificaDireita, amount, "1.234.567,89", 14);
BENCHMARK_CAPTURE(BM_JustificaDireita, accented, "São João da Boa Vista", 45);
BENCHMARK_CAPTURE(BM_JustificaDireita, trimmed, "  ABC  ", 10);

void BM_FormatAndAlign(benchmark::State& state) {
  double v = 0;
  for (auto _ : state) {
    std::string s = JustificaDireita(rtl::FormatFloat("###,###,##0.00", v), 14);
    benchmark::DoNotOptimize(s);
    v += 1.37;
  }
}
BENCHMARK(BM_FormatAndAlign);

}  // namespace

BENCHMARK_MAIN();
