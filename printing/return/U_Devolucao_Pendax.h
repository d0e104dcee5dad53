// The return forms of the Pendax group: Pendax, Pendax Quimica (company 6)
// and PendaxGi, one field table with a column of positions per form, their
// items carried over pages of 14 body lines.
#pragma once

#include <vector>

#include "printing/return/U_Devolucao_Moldura.h"

class TF_Devolucao_Nota_Saida;
namespace prn {
class TRDprint;
}

namespace devolucao {

enum class TPendax { Pendax, Quimica, Gi, Quantidade };

void ImprimePendax(TF_Devolucao_Nota_Saida& form, prn::TRDprint& report, TPendax variante);

// The PendaxGi number of series '6', kind 'NF': one above the highest of
// the company's entry and outgoing invoices (0 when there is none).
std::vector<std::string> SqlSerieSeis();
// Draws it and stores it as the return's NUMERO_NOTA_ENTRADA in one
// committed step under the sequence lock.
double NumeraSerieSeis(db::TDatabase& db, double empresa, double idDevolucao);

}  // namespace devolucao
