#pragma once

class TF_Nota_Faturada;

// The Quorvel group's own invoice form (86 lines at eight per inch); the
// invoices of companies 4 and 5 go to their plants' forms.
void impressao_nota_saida_quorvel(TF_Nota_Faturada** Form);
// The Castrelo and Bruvena plants' forms (96 lines at eight per inch).
void impressao_nota_saida_quorvel_castrelo(TF_Nota_Faturada** Form);
void impressao_nota_saida_quorvel_bruvena(TF_Nota_Faturada** Form);
