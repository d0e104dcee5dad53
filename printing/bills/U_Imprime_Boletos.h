// The boletos: one page per title of the host's boleto dataset, on the
// host's print component, in the form of a bank (Bradesco, Banco do Brasil,
// Real, Credinosp) or of the Mervaso firm. The printer dialog comes first;
// every title gets the next number of its bank's boleto sequence, drawn
// under a lock (a title that holds a number keeps it), and the numbers and
// the printed status are stored in one commit once the report was delivered.
#pragma once

namespace db {
class TDataSet;
}
namespace prn {
class TRDprint;
}

void imprime_boletos_nota_saida_bradesco(db::TDataSet** Boletos, prn::TRDprint** Relatorio);
void imprime_boletos_nota_saida_banco_do_brasil(db::TDataSet** Boletos, prn::TRDprint** Relatorio);
void imprime_boletos_nota_saida_real(db::TDataSet** Boletos, prn::TRDprint** Relatorio);
void imprime_boletos_nota_saida_credinosp(db::TDataSet** Boletos, prn::TRDprint** Relatorio);
void impressao_boleto_mervaso(db::TDataSet** Boletos, prn::TRDprint** Relatorio);
