// Sanitary certificates of the client firm Quorvel and its plants Novalgo,
// Oskaveli and Dravo. Each takes the address of the host's variable that
// holds its certificate form.
#pragma once

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;

void impressao_certificado_sanitario_quorvel(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);
void impressao_certificado_sanitario_quorvel_novalgo(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);
void impressao_certificado_sanitario_quorvel_oskaveli(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);
void ImpressaoCertificadoSanitarioQuorvelDravo(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);
