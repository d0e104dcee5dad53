#include "printing/sanitary/U_impressaoGuiaTransitoAvulsoMelkir.h"

#include "printing/sanitary/U_Impressao_Certificado_Avulso_Mervaso.h"

using namespace sanitario;

void impressaoGuiaTransitoMelkir(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) {
  ImprimePaginaCurta(Form, TPaginaCurta::Melkir);
}
