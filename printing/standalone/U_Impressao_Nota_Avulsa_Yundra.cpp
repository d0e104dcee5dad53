#include "printing/standalone/U_Impressao_Nota_Avulsa_Yundra.h"

#include "printing/standalone/U_Impressao_Nota_Avulsa_Caspelune_Familia.h"

void impressao_nota_avulsa_yundra(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint) {
  standalone::caspelune::Imprime(*Form, *RDprint, standalone::caspelune::TVariante::Yundra);
}
