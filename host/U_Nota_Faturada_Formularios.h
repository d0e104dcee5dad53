// The columns of the billed-invoice form's invoice query (SQLImprimeNota)
// that the Tirolanz, Ostravene and Mervaso forms read beyond the others:
// the client's trade name and sales region, the order's date, the
// category's ICMS flags and the invoice's promotional discount.
#pragma once

#include <string>

// Lines of the SELECT list, each ending with a comma.
std::string ColunasNotaFormularios();
