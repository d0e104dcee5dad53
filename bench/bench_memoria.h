// The process's peak resident memory, in MiB, as the memory benchmarks
// report it.
#pragma once

#include <sys/resource.h>

namespace bench_memoria {

inline double PicoMib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

}  // namespace bench_memoria
