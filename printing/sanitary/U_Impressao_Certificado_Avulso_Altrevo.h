// Sanitary certificate of the client firm Altrevo, with its edible and
// not-edible page forms.
#pragma once

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;

void impressao_certificado_sanitario_altrevo(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);
