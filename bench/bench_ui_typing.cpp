// Typing into a memo and setting a field's value: each key costs what it
// types, so 100 kB go in as fast as the first kilobyte did.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/ui/ui.h"
#include "platform/ui/user.h"

namespace {

// At least `bytes` of lines of 60 characters, some of them accented.
std::string Texto(int64_t bytes) {
  const std::string linha = "Observação do certificado: carga de 12.500 kg, lacre nº 0045\n";
  std::string t;
  while (static_cast<int64_t>(t.size()) < bytes) t += linha;
  return t;
}

template <class Edit>
void Digita(benchmark::State& state, bool set) {
  const std::string texto = Texto(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
    auto* campo = ui::New<Edit>(form.get(), "Campo", form.get());
    form->Show();
    state.ResumeTiming();
    if (set) {
      ui::user::SetText(campo, texto);
    } else {
      ui::user::Type(campo, texto);
    }
    benchmark::DoNotOptimize(campo->Text().size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(texto.size()));
}

void BM_TypeIntoMemo(benchmark::State& state) { Digita<ui::TMemo>(state, false); }
void BM_SetMemo(benchmark::State& state) { Digita<ui::TMemo>(state, true); }
void BM_TypeIntoEdit(benchmark::State& state) { Digita<ui::TEdit>(state, false); }

BENCHMARK(BM_TypeIntoMemo)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetMemo)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeIntoEdit)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
