// A list open for reading row by row, through the session's cursor or
// through TQuery on "Data_Base", each asking for 50 rows at its opening.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/dbtables.h"

struct Leitor {
  virtual ~Leitor() = default;
  // false past the last row; `linha` gets the columns by name.
  virtual bool Proxima(std::map<std::string, rtl::Variant>& linha) = 0;
};

struct LeitorSessao : Leitor {
  std::unique_ptr<db::Cursor> cursor;
  int lote;
  std::vector<std::vector<rtl::Variant>> lidas;
  size_t proxima = 0;
  bool mais = true;
  LeitorSessao(db::Session& s, const std::string& sql, int lote) : cursor(s.OpenCursor(sql, {}, 50)), lote(lote) {}
  bool Proxima(std::map<std::string, rtl::Variant>& linha) override {
    while (proxima == lidas.size() && mais) {
      lidas.clear();
      proxima = 0;
      mais = cursor->Fetch(lote, lidas);
    }
    if (proxima == lidas.size()) return false;
    for (size_t c = 0; c < cursor->Columns().size(); ++c) linha[cursor->Columns()[c].name] = lidas[proxima][c];
    ++proxima;
    return true;
  }
};

struct LeitorQuery : Leitor {
  db::TQuery q;
  bool primeira = true;
  explicit LeitorQuery(const std::string& sql) {
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText(sql);
    q.FetchRows = 50;
    q.Open();
  }
  bool Proxima(std::map<std::string, rtl::Variant>& linha) override {
    if (!primeira) q.Next();
    primeira = false;
    if (q.Eof()) return false;
    for (int f = 0; f < q.FieldCount(); ++f) linha[q.Fields(f)->FieldName()] = q.Fields(f)->Value();
    return true;
  }
};
