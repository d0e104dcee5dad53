// The demo data set (every host/demo/*.sql, in name order) loaded through a session, for
// the tests that print from it. Needs QUELM_SOURCE_DIR.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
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

// The data files of host/demo/, in name order (dados_demo.sql first).
inline std::vector<std::string> Arquivos() {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(std::string(QUELM_SOURCE_DIR) + "/host/demo"))
    if (e.path().extension() == ".sql") out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

inline void Carrega(db::Session& sessao) {
  std::vector<std::string> comandos;
  for (const std::string& arquivo : Arquivos()) {
    std::vector<std::string> parte = Comandos(arquivo);
    comandos.insert(comandos.end(), parte.begin(), parte.end());
  }
  if (comandos.empty()) throw std::runtime_error("no demo data");
  for (const std::string& c : comandos) sessao.Execute(c, {});
}

}  // namespace dados_demo
