#include "printing/sanitary/U_Impressao_Guia_Transito_Avulso_Quessamar.h"

#include "printing/sanitary/U_Impressao_Certificado_Avulso_Mervaso.h"

using namespace sanitario;

void impressao_guia_transito_quessamar(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) {
  ImprimePaginaCurta(Form, TPaginaCurta::Quessamar);
}
