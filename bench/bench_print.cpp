// The outputs of the print component: 1,000 pages of 60 placements each to
// ESC/P, to text and to PDF. The "page" counter is the time per page.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/print/rdprint.h"
#include "platform/print/render.h"

namespace {

constexpr int kPages = 1000;

struct Fixture {
  std::vector<prn::TPage> pages;
  prn::TPageSetup setup;
  Fixture() {
    setup.Linhas = 66;
    setup.Colunas = 160;
    setup.LPP = prn::Seis;
    setup.Pitch = prn::S20cpp;
    const prn::TFormatos formats[] = {0, 0, 0, prn::Comprimir17, prn::Comprimir12, prn::Expandido, prn::Negrito,
                                      prn::Normal10 | prn::Sublinhado};
    pages.resize(kPages);
    for (int p = 0; p < kPages; ++p) {
      for (int i = 0; i < 60; ++i) {
        const int line = 1 + (i * 7) % 60;  // out of line order, as layouts place them
        const int col = 1 + (i % 4) * 40;
        pages[p].push_back({line, col, "Frigorífico São João " + std::to_string(p * 60 + i), formats[i % 8]});
      }
    }
  }
};

const Fixture& Data() {
  static const Fixture f;
  return f;
}

void PerPage(benchmark::State& state, size_t bytes) {
  state.counters["page"] =
      benchmark::Counter(kPages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["bytes"] = static_cast<double>(bytes);
}

// One rendering of the fixture's pages an iteration.
template <class Render>
void RendersPages(benchmark::State& state, Render render) {
  const Fixture& f = Data();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string s = render(f.pages, f.setup);
    bytes = s.size();
    benchmark::DoNotOptimize(s);
  }
  PerPage(state, bytes);
}

void BM_EscP(benchmark::State& state) { RendersPages(state, prn::EscPStream); }
BENCHMARK(BM_EscP)->Unit(benchmark::kMillisecond);

void BM_Text(benchmark::State& state) { RendersPages(state, prn::ReportText); }
BENCHMARK(BM_Text)->Unit(benchmark::kMillisecond);

void BM_Pdf(benchmark::State& state) { RendersPages(state, prn::ReportPdf); }
BENCHMARK(BM_Pdf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
