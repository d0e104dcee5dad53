#pragma once

class TF_Nota_Faturada;

// The Pendax group's form (66 lines, to the port of the billing type); the
// invoices of company 6 go to the Pendax Quimica form.
void impressao_nota_saida_pendax(TF_Nota_Faturada** Form);
