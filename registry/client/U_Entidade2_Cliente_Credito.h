// The client form's credit page ("Crédito": the credit requests and the
// documents the credit department expects) and the credit panel of the
// identification page (the adjusted limit, its situation and "Solicitar
// Crédito"). Both register at the client form's attach points; the page is
// shown only with credit approval on (APROVACAO_LIMITE_CREDITO 1).
#pragma once

class TF_Entidade2_Cliente;
namespace db {
class TQuery;
}

namespace registry::cliente {

// The initial-limit request of a client saved with a changed adjusted
// limit: one "P" row, origin "EN", in the session's transaction.
void InsereLimiteCredito(TF_Entidade2_Cliente& f, db::TQuery& cliente);

}  // namespace registry::cliente
