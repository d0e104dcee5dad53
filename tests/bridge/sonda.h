// What the recording routines of the test build saw last.
#pragma once

struct TChamadaSonda {
  const char* Rotina = nullptr;  // the routine that ran
  int Argumentos = 0;
  const void* Argumento[2] = {nullptr, nullptr};
  bool LeituraComposta = false;  // it ran inside rtl::TComposedReads
};

// Exported by the test build.
extern "C" const TChamadaSonda* quelm_sonda_ultima();
using TSondaUltima = const TChamadaSonda* (*)();
