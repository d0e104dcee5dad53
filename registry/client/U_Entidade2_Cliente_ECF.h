// The client's point-of-sale export and its fiscal-printer discount (page
// "ECF"). The export may be switched off only while the client was not
// integrated into the point-of-sale module; switching it off cancels the
// client's active export requests, in the session's transaction.
#pragma once

class TF_Entidade2_Cliente;

namespace registry::cliente {

// The discount edit editable, or locked (an edited client's discount 0).
void habilitaDesabilitaECF(TF_Entidade2_Cliente& f, bool habilitar);
// Whether the export may change from `exportado` (the value it has before
// the change): an integrated client's may not (the warning is shown);
// otherwise its active requests are cancelled.
bool permiteDesabilitarECF(TF_Entidade2_Cliente& f, double exportado);

}  // namespace registry::cliente
