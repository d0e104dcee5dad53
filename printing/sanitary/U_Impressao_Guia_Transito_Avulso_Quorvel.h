// Transit guides of the client firm Quorvel and its plants Novalgo and Dravo.
// Each takes the address of the host's variable that holds its certificate
// form.
#pragma once

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;

void impressao_guia_transito_quorvel(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);
void impressao_guia_transito_quorvel_novalgo(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);
void ImpressaoGuiaTransitoQuorvelDravo(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);
