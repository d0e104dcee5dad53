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

}  // namespace registry::funcionario_form
