// Transit guide of the client firm Orquenta, on the host form's Orquenta
// guide frame.
#pragma once

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;

void impressao_guia_transito_orquenta(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);
