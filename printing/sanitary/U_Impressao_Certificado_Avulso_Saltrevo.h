// Sanitary certificate of the client firm Saltrevo, on the Hestowin form.
#pragma once

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;

void impressao_certificado_sanitario_saltrevo(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);
