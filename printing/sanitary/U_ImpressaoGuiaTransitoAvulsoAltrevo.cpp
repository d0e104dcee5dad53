/*
 * Prints the Altrevo transit guide by handing its layout value to the shared ImprimeLayoutProprio.
 */
#include "printing/sanitary/U_ImpressaoGuiaTransitoAvulsoAltrevo.h"

#include "printing/sanitary/U_Certificado_Moldura_Propria.h"

using namespace sanitario;

void ImpressaoGuiaTransitoAltrevo(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) { ImprimeLayoutProprio(Form, TLayoutProprio::AltrevoGuia); }
