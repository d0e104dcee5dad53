// Sanitary certificate of the Kerimo plant of the client firm Quorvel, with
// its edible and not-edible layouts on one sheet.
#pragma once

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;

void impressao_certificado_sanitario_kerimo(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);
