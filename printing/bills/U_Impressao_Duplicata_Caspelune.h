// The Caspelune duplicata: one page per title on RDPrintDup, the title value
// corrected by its index on the invoice's emission date.
#pragma once

class TF_Nota_Faturada;

void impressao_duplicata_caspelune(TF_Nota_Faturada** Form);
