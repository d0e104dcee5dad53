#pragma once

class TF_Nota_Faturada;

// The Quorvel continuous form.
void impressao_nota_saida_quorvel_continuo(TF_Nota_Faturada** Form);
