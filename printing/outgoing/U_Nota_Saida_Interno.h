// The blocks the outgoing-invoice layouts share, placed at the positions of
// the layout's column of each table. A block a layout does not have places
// nothing there.
#pragma once

#include "printing/outgoing/U_Nota_Saida.h"

namespace saida {

// Header and client block.
void ImprimeCabecalho(TNotaSaida& n);
// The amount in words (Quorvel): ExtensoTexto in pieces of 80 from line 25.
void ImprimeExtenso(TNotaSaida& n);
// The installments (Q_Fatura) in the layout's arrangement, with the title
// numbers the invoice's number gives them. Quorvel's list starts on the
// current line.
void ImprimeParcelas(TNotaSaida& n);
// Q_Parametros of the session's company (EmpresaAtual: the company the user
// works in, which prints the invoices of the selection whatever their own)
// and Q_Frete of the invoice's destination.
void AbreParametrosFrete(TNotaSaida& n);
// The totals, the carrier and the order number.
void ImprimeTotais(TNotaSaida& n);
// "MERCADORIA PRODUZIDA POR ..." of the invoice's plant.
void ImprimeProdutor(TNotaSaida& n);
// The SUFRAMA registration, or the ICMS summary and the fiscal price list.
void ImprimeDadosAdicionais(TNotaSaida& n);
// The products' tax classifications, up to eight on two lines.
void ImprimeClassificacoes(TNotaSaida& n);
// The load's driver.
void ImprimeMotorista(TNotaSaida& n);
// The receipt line or stub at the foot of the form.
void ImprimeCanhoto(TNotaSaida& n);

// One invoice of any layout of the group, block after block.
void ImprimeLayout(TNotaSaida& n, const TCorpo& corpo);

}  // namespace saida
