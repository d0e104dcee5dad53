// Sanitary certificate of the client firm Pendax.
#pragma once

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;

void impressao_certificado_sanitario_pendax(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);
