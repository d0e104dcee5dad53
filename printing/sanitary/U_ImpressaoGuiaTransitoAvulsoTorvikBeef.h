// Transit guide of the client firm TorvikBeef: the form's
// ModeloGuiaAlternativo, when not 0, selects the alternative model (its own
// body and frame).
#pragma once

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;

void impressao_guia_transito_avulso_torvikbeef(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);
