// Transit guides of the plants Quintela and Dravo. Each takes the address of
// the host's variable that holds its certificate form.
#pragma once

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;

// Sets RDprint1 to eight lines per inch and 48 lines, and leaves it so.
void impressao_guia_transito_quintela(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);
// Reads CODIGO_PRODUTO_SIF: Q_Relatorio must carry the Q_RelatorioMelkir text.
void impressao_guia_transito_dravo(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);
