// What the files of the supplier form share: control helpers, the program
// tag and the company group of the session.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/variant.h"

namespace db {
class TDataSource;
class TQuery;
}  // namespace db
namespace rtl {
class TComponent;
}
namespace ui {
class TDBGrid;
class TSpeedButton;
class TWinControl;
}  // namespace ui

namespace registry::fornecedor {

inline constexpr const char* kTag = "/*PRG # 4371*/";

// The popup menu `nome` of `grade`: one item per (caption, shortcut,
// button); an item clicks its button while the button is enabled.
struct TItemGrade {
  const char* caption;
  const char* atalho;
  ui::TSpeedButton* botao;
};
void MenuDaGrade(rtl::TComponent* dono, ui::TDBGrid* grade, const char* nome, const std::vector<TItemGrade>& itens);

// The company of the session and its group: itself and every company a
// QUELM_FIS.FILIAL row links to it, either way. `kGrupo` is the SQL list;
// BindGrupo fills its three parameters.
inline constexpr const char* kGrupo =
    "(SELECT :GRUPO_1 FROM DUAL UNION SELECT FL.CODIGO_EMPRESA_FILIAL FROM QUELM_FIS.FILIAL FL"
    " WHERE FL.CODIGO_EMPRESA = :GRUPO_2 UNION SELECT FL.CODIGO_EMPRESA FROM QUELM_FIS.FILIAL FL"
    " WHERE FL.CODIGO_EMPRESA_FILIAL = :GRUPO_3)";
void BindGrupo(db::TQuery& consulta, double empresa);

}  // namespace registry::fornecedor
