// Sanitary certificate of the client firm Varnholt.
#pragma once

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;

// Sets RDprint1 to 44 lines of 94 columns at 10 characters per inch, and
// leaves it so; most texts print in that default pitch.
void impressao_certificado_sanitario_varnholt(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);
