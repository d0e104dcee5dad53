#pragma once

class TF_Nota_Faturada;

// Ludovena's older form (17 cpi, eight lines per inch), the invoices of the host's key list.
void impressao_nota_saida_ludovena(TF_Nota_Faturada** Form);
