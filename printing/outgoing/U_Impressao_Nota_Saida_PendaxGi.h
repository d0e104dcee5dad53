#pragma once

class TF_Nota_Faturada;

// PendaxGi's form (its boxes lower, the printer setup for each invoice).
void impressao_nota_saida_pendaxgi(TF_Nota_Faturada** Form);
