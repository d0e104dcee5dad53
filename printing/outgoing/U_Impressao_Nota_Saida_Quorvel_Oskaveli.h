#pragma once

class TF_Nota_Faturada;

// The Oskaveli plant's continuous form.
void impressao_nota_saida_quorvel_oskaveli(TF_Nota_Faturada** Form);
