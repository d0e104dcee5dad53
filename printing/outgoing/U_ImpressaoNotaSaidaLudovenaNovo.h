#pragma once

class TF_Nota_Faturada;

// Ludovena's newer form: through the spooler, with the IPI of each item.
void ImpressaoNotaSaidaLudovenaNovo(TF_Nota_Faturada** Form);
