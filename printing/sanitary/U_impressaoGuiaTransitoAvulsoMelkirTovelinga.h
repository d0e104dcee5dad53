// Transit guide of the Melkir plant Tovelinga: its frame prints at fixed
// lines from the form's shared fields and, for a company that prints its own
// data, the company selected on the standalone-invoice form.
#pragma once

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;

void impressao_guia_transito_melkir_tovelinga(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);
