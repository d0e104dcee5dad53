// Transit guide of the client firm Quessamar, on the host form's Quessamar
// frame.
#pragma once

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;

void impressao_guia_transito_quessamar(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);
