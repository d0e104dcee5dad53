// Transit guide of the client firm Melkir, on the host form's Melkir frame.
#pragma once

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;

void impressaoGuiaTransitoMelkir(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);
