// The client form's commercial segmentation page ("Informações
// Comerciais"): client type, size, attendance type with the area, employees,
// level and tray flag its items give, sales public and level, and the sales
// channel that follows from the client type and the attendance type. Each
// coded attribute is picked from a search list (button or F3) and checked
// and described when its edit is left; the combination is checked when the
// client row is saved, while the company's sales parameters ask for it.
#pragma once

class TF_Entidade2_Cliente;

namespace registry::cliente {

// The save check: the attendance type has an item row matching the
// client's area, employees, level and tray flag, and the client has a
// sales channel. False after the warning.
bool ValidaTipoAtendimento(TF_Entidade2_Cliente& f);

}  // namespace registry::cliente
