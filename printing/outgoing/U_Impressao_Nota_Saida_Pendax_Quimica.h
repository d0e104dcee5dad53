#pragma once

class TF_Nota_Faturada;

// Pendax Quimica's form (wider item line, through the print dialog); reached from the Pendax layout.
void impressao_nota_saida_pendax_quimica(TF_Nota_Faturada** Form);
