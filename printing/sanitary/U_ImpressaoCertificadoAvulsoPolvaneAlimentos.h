// Sanitary certificate of the client firm PolvaneAlimentos, with its own page frame.
#pragma once

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;

void impressao_certificado_sanitario_polvane_alimentos(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);
