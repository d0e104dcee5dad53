// The Ludovena duplicata: one page per title listed by the host (CHAVE 2) on
// RDPrintDup, with the special conditions asked once per form, the title's
// observations and, for a rural-property sale, the property's address.
#pragma once

class TF_Nota_Faturada;

void impressao_duplicata_ludovena(TF_Nota_Faturada** Form);
