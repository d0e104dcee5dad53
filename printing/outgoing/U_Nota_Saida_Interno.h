// The blocks the outgoing-invoice layouts share, placed at the positions of
// the layout's column of each table.
#pragma once

#include "printing/outgoing/U_Nota_Saida.h"

namespace saida {

// Header and client block.
void ImprimeCabecalho(TNotaSaida& n);
// The installments (Q_Fatura) in the layout's arrangement, with the title
// numbers the invoice's number gives them. Quorvel's list starts on the
// current line.
void ImprimeParcelas(TNotaSaida& n);
// Q_Parametros of the invoice's company and Q_Frete of its destination.
void AbreParametrosFrete(TNotaSaida& n);
// The totals, the carrier and the order number.
void ImprimeTotais(TNotaSaida& n);

}  // namespace saida
