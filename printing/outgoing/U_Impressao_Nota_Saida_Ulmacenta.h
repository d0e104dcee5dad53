#pragma once

class TF_Nota_Faturada;

// The Ulmacenta plant's invoice form: 66 lines, 13 item lines.
void ImpressaoNotaSaidaUlmacenta(TF_Nota_Faturada** Form);
