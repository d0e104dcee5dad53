#include "printing/sanitary/U_ImpressaoGuiaTransitoAvulsoOrquenta.h"

#include "printing/sanitary/U_ImpressaoCertificadoAvulsoOrquenta.h"

using namespace sanitario;

void impressao_guia_transito_orquenta(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) {
  ImprimePaginaOrquenta(Form, true);
}
