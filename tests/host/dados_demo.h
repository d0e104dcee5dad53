// The demo data set (host/demo/dados_demo.sql) loaded through a session, for
// the tests that print from it. Needs QUELM_SOURCE_DIR.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "platform/db/session.h"

namespace dados_demo {

// The statements of a script: one per ";" at a line's end; "--" lines skipped.
inline std::vector<std::string> Comandos(const std::string& arquivo) {
  std::ifstream in(arquivo);
  std::vector<std::string> out;
  std::string linha, atual;
  while (std::getline(in, linha)) {
    if (linha.rfind("--", 0) == 0) continue;
    atual += linha + "\n";
    if (!linha.empty() && linha.back() == ';') {
      atual.erase(atual.find_last_of(';'));
      out.push_back(atual);
      atual.clear();
    }
  }
  return out;
}

inline void Carrega(db::Session& sessao) {
  const std::vector<std::string> comandos = Comandos(std::string(QUELM_SOURCE_DIR) + "/host/demo/dados_demo.sql");
  if (comandos.empty()) throw std::runtime_error("no demo data");
  for (const std::string& c : comandos) sessao.Execute(c, {});
}

}  // namespace dados_demo
