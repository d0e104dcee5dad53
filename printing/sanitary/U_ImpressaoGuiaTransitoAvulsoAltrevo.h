// Transit guide of the client firm Altrevo, with its own page frame.
#pragma once

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;

void ImpressaoGuiaTransitoAltrevo(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);
