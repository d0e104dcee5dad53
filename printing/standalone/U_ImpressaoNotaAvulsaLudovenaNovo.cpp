#include "printing/standalone/U_ImpressaoNotaAvulsaLudovenaNovo.h"

#include "printing/standalone/U_Impressao_Nota_Avulsa_Ludovena_Familia.h"

void ImpressaoNotaAvulsaLudovenaNovo(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint) {
  standalone::ludovena::Imprime(*Form, *RDprint, standalone::ludovena::TVariante::LudovenaNovo);
}
