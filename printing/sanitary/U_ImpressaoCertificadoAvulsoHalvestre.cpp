/*
 * Prints the Halvestre certificate by passing its layout value to ImprimeLayoutProprio, which does
 * the work.
 */
#include "printing/sanitary/U_ImpressaoCertificadoAvulsoHalvestre.h"

#include "printing/sanitary/U_Certificado_Moldura_Propria.h"

using namespace sanitario;

void impressao_certificado_sanitario_halvestre(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form) { ImprimeLayoutProprio(Form, TLayoutProprio::HalvestreCertificado); }
