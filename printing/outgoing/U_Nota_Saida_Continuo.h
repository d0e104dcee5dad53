// The Quorvel group's continuous invoice forms (88 lines by 165 columns at
// eight lines per inch): an invoice takes as many forms as its body needs,
// the totals and what follows them on the last. The three forms are the
// variants of one layout.
#pragma once

class TF_Nota_Faturada;

namespace saida {

enum class TContinuo { Continuo, Novalgo, Oskaveli, Quantidade };

// The run of the billed-invoice frame in the form's layout; companies 4 and
// 5 go to their plants' forms.
void ImprimeNotasContinuas(TF_Nota_Faturada** Form, TContinuo variante);

}  // namespace saida
