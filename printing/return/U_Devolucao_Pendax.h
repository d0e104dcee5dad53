// The return forms of the Pendax group: Pendax, Pendax Quimica (company 6)
// and PendaxGi, one field table with a column of positions per form, their
// items carried over pages of 14 body lines.
#pragma once

#include <optional>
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
// Draws it under the company's lock in the report's unit of work and writes
// it as the return's NUMERO_NOTA_ENTRADA (kept with the delivery); a return
// printed meanwhile keeps its number.
double NumeraSerieSeis(kit::TMarcacoes& marcacoes, double empresa, double idDevolucao,
                       std::optional<kit::TDocumentoNumerado::TVinculo> entrada = std::nullopt);

}  // namespace devolucao
