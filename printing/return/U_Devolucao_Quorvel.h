// The single-sheet return forms of the Quorvel design: the plants Castrelo
// and Bruvena, the Quorvel form of the general export, Ulmacenta, Drusenval
// and Pelvo. One field table with a column of positions per form; the items
// and the entry invoice's observation are counted against the form's limit,
// without continuation pages.
#pragma once

#include <string>
#include <vector>

class TF_Devolucao_Nota_Saida;
namespace prn {
class TRDprint;
}

namespace devolucao {

enum class TQuorvel { Castrelo, Bruvena, Quorvel, Ulmacenta, Drusenval, Pelvo, Quantidade };

void ImprimeQuorvel(TF_Devolucao_Nota_Saida& form, prn::TRDprint& report, TQuorvel variante);

// The continuous forms of the plants Novalgo and Oskaveli: no item limit; a
// return longer than a form carries its total over to the next form.
enum class TQuorvelContinuo { Novalgo, Oskaveli, Quantidade };

void ImprimeQuorvelContinuo(TF_Devolucao_Nota_Saida& form, prn::TRDprint& report, TQuorvelContinuo variante);
// Their item statement: products and discounts, ordered by description, with
// the row count (QTD_ITENS) on every row.
std::vector<std::string> SqlItensContinuo();

}  // namespace devolucao
