// Transit guide of the client firm Halvestre, with its own page frame.
#pragma once

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;

void impressao_guia_transito_halvestre(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);
