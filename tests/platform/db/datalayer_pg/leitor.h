// A list open for reading row by row, through the session's cursor or
// through TQuery on "Data_Base", each asking for 50 rows at its opening.
// A row whose values do not stand under the list's columns (more or fewer
// of them, a text under a number, a number under a text) is an error of
// the list: the readers raise it.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/dbtables.h"

struct Leitor {
  virtual ~Leitor() = default;
  // false past the last row; `linha` gets the columns by name.
  virtual bool Proxima(std::map<std::string, rtl::Variant>& linha) = 0;
  // The list's columns, in order, as the last row read had them.
  std::vector<std::string> colunas;

 protected:
  // Raises when `valor` cannot be a value of a column of type `tipo`.
  static void Confere(const std::string& coluna, db::TFieldType tipo, const rtl::Variant& valor) {
    if (valor.IsNull() || valor.IsEmpty()) return;
    const bool numero = tipo == db::TFieldType::ftFloat || tipo == db::TFieldType::ftInteger;
    const bool texto = tipo == db::TFieldType::ftString || tipo == db::TFieldType::ftMemo;
    if ((numero && !valor.IsNumeric()) || (texto && valor.Type() != rtl::VarType::String))
      throw std::runtime_error("the value '" + rtl::VarToStr(valor) + "' does not fit the column " + coluna);
  }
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
    const std::vector<db::ColumnInfo>& c = cursor->Columns();
    const std::vector<rtl::Variant>& valores = lidas[proxima];
    if (valores.size() != c.size())
      throw std::runtime_error("a row of " + std::to_string(valores.size()) + " values under " +
                               std::to_string(c.size()) + " columns");
    linha.clear();
    colunas.clear();
    for (size_t i = 0; i < c.size(); ++i) {
      Confere(c[i].name, c[i].type, valores[i]);
      linha[c[i].name] = valores[i];
      colunas.push_back(c[i].name);
    }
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
    linha.clear();
    colunas.clear();
    for (int f = 0; f < q.FieldCount(); ++f) {
      const db::TField* campo = q.Fields(f);
      Confere(campo->FieldName(), campo->DataType(), campo->Value());
      linha[campo->FieldName()] = campo->Value();
      colunas.push_back(campo->FieldName());
    }
    return true;
  }
};
