#include "printing/sanitary/U_ImpressaoGuiaTransitoAvulsoPolvaneAlimentos.h"

#include "printing/sanitary/U_Certificado_Moldura_Propria.h"

using namespace sanitario;

void impressao_guia_transito_polvane_alimentos(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) { ImprimeLayoutProprio(Form, TLayoutProprio::PolvaneGuia); }
