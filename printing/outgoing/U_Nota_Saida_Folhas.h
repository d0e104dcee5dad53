// The outgoing-invoice layouts whose items run over several sheets of one
// report per invoice (Pendax, Pendax Quimica, PendaxGi, Marvique, Varnholt):
// the print gate (print dialog, port of the billing type, printer setup),
// the series of the invoice's company, the sheets with their carried total,
// the bottom blocks, and the printed mark once the report was delivered.
#pragma once

#include <string>
#include <vector>

class TF_Nota_Faturada;

namespace saida::folhas {

// The forms of this group; each is a column of the position tables.
enum class TVariante { Pendax, PendaxQuimica, PendaxGi, Marvique, Varnholt, Quantidade };

// The warning of a billing type without a printer port.
extern const char* const kSemPorta;
// The warning of a company without a series (Pendax forms).
std::string SemSerie(double empresa);

// The selected invoices printed on the variant's form, one report each.
void ImprimeNotasFolhas(TF_Nota_Faturada** Form, TVariante variante);

// The billing type whose port prints the invoice: 4 for kind "NS" of
// category 99, 5 for kind "NA" of category 150, 3 otherwise.
int TipoFaturamento(const std::string& especie, const std::string& categoria);

}  // namespace saida::folhas
