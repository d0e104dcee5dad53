#pragma once

class TF_Nota_Faturada;

// The forms of one design (100 lines of 165 columns at eight per inch) of
// the client Drusenval and of the plants Pelvo and Olvira.
void impressao_nota_saida_drusenval(TF_Nota_Faturada** Form);
void ImpressaoNotaSaidaPelvo(TF_Nota_Faturada** Form);
void impressao_nota_saida_olvira(TF_Nota_Faturada** Form);
