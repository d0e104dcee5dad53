// The queries the demo's prints run, as consultas_impressao.txt keeps them:
// each after a line "==== composes" or "==== plain" (whether
// db::ora::MayCompose sends it to the rewrite), the lines before the first
// its header.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace consultas_impressao {

struct TConsulta {
  std::string sql;  // the Oracle text, line ends as LF
  bool composes = false;
  int linha = 0;  // its "==== " line in the file
};

// The file's path in the checkout `raiz`.
inline std::string Arquivo(const std::string& raiz) {
  return raiz + "/tests/platform/db/dialect/consultas_impressao.txt";
}

// The queries of the file; none when it cannot be read.
inline std::vector<TConsulta> Le(const std::string& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  std::vector<TConsulta> out;
  std::string linha;
  for (int n = 1; std::getline(in, linha); ++n) {
    if (linha.rfind("==== ", 0) == 0) {
      out.push_back({"", linha == "==== composes", n});
      continue;
    }
    if (out.empty()) continue;
    out.back().sql += (out.back().sql.empty() ? "" : "\n") + linha;
  }
  return out;
}

}  // namespace consultas_impressao
