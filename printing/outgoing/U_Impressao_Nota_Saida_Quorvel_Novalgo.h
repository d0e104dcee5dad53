#pragma once

class TF_Nota_Faturada;

// The Novalgo plant's continuous form.
void impressao_nota_saida_novalgo(TF_Nota_Faturada** Form);
