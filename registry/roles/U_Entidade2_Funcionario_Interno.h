// What the files of the employee form share.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/variant.h"

namespace db {
class TDataSource;
}
namespace ui {
class TDBGrid;
class TWinControl;
}  // namespace ui
namespace rtl {
class TComponent;
}

namespace registry::funcionario_form {

void Informa(const std::string& texto);
void Erro(const std::string& texto);
void Aviso(const std::string& texto);
// The shared lookup form on `sql`; Null when cancelled.
rtl::Variant Escolhe(const std::vector<std::string>& sql, int coluna, bool palavras);
bool Escolhido(const rtl::Variant& v);
// A read-only grid of the fields and titles given.
ui::TDBGrid* Grade(rtl::TComponent* dono, ui::TWinControl* pai, const char* nome, db::TDataSource* fonte,
                   std::initializer_list<std::pair<const char*, const char*>> colunas);

}  // namespace registry::funcionario_form
