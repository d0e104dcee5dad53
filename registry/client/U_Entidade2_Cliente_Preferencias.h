// The client form's preferences page ("Preferências"): its own fields
// (price-table type, billing, label and shipping layouts, credit-analysis
// form, receiving hours, tax switches, fixed due days) and the sub-page
// control PgCtrl_Preferencias the preference lists put their sub-pages in.
#pragma once

class TF_Entidade2_Cliente;
namespace ui {
class TTabSheet;
}

namespace registry::cliente {

// The sub-page `nome` of PgCtrl_Preferencias (the control and the sub-page
// are made by whichever module asks first).
ui::TTabSheet* SubPaginaPreferencias(TF_Entidade2_Cliente& f, const char* nome, const char* caption);

}  // namespace registry::cliente
