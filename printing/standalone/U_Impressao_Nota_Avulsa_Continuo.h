// The continuous standalone forms (88 lines by 165 columns at eight lines
// per inch): an invoice takes as many forms as its body needs, the totals
// and what follows them on the last. The four forms are the variants of one
// layout.
#pragma once

class TF_Nota_Avulsa;
namespace prn {
class TRDprint;
}

namespace standalone::continuo {

enum class TContinuo { Continuo, Novalgo, Oskaveli, Quintelas, Quantidade };

// The standalone run in the form's layout.
void ImprimeNotasContinuas(TF_Nota_Avulsa* form, prn::TRDprint* rd, TContinuo variante);
// The Quorvel group's hand-over: a selection of company 4 prints on the
// Castrelo form, of 5 on the Bruvena form, and the call ends with the silent
// abort; a selection of several companies is refused. Otherwise it returns.
void DespachoQuorvel(TF_Nota_Avulsa* form, prn::TRDprint* rd);

}  // namespace standalone::continuo
