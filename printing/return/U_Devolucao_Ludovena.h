// The Ludovena return forms, old and new: the property recorded on the entry
// invoice, the company's next number (six-digit rule) for a return not
// printed yet, and the carry over pages of 19 item lines (18 after
// "DE TRANSPORTE").
#pragma once

#include <string>
#include <vector>

class TF_Devolucao_Nota_Saida;
namespace prn {
class TRDprint;
}

namespace devolucao {

enum class TLudovena { Antigo, Novo, Quantidade };

void ImprimeLudovena(TF_Devolucao_Nota_Saida& form, prn::TRDprint& report, TLudovena variante);
// The selected returns in entry-invoice order, the client's address taken
// from the property recorded on the entry invoice where it has one.
std::vector<std::string> SqlDevolucoesLudovena();
// The items, valued by quantity; with `ipi` the IPI rate and amount of the
// returned invoice's item.
std::vector<std::string> SqlItensLudovena(bool ipi);

}  // namespace devolucao
