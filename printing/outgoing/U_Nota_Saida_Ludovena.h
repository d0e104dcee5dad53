// The Ludovena forms (older and newer): the invoices of the host's key list,
// one report per call with continuation pages of 20 units, each invoice
// numbered under the sequence's lock and marked once the report was
// delivered.
#pragma once

#include <string>
#include <vector>

class TF_Nota_Faturada;

namespace saida::ludovena {

enum class TVariante { Ludovena, LudovenaNovo, Quantidade };

void ImprimeNotasLudovena(TF_Nota_Faturada** Form, TVariante variante);

// The selection statement for the keys: one bound parameter per key.
std::vector<std::string> SqlNotas(const std::vector<double>& chaves);

// The invoice number as the form prints it: its decimal text, only its last
// six characters when longer.
std::string NumeroImpresso(double numero);

}  // namespace saida::ludovena
