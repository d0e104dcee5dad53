// Sanitary certificate of the client firm Orquenta, and the long pages that
// it shares with the Orquenta guide: 22 body lines, the memo in slices
// filled with asterisks, the host form's Orquenta frames.
#pragma once

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;

void impressao_certificado_sanitario_orquenta(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);

namespace sanitario {

// The guide frames every page with the guide frame and closes a page that
// the rows filled before the memo with "CONTINUA...".
void ImprimePaginaOrquenta(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form, bool guia);

}  // namespace sanitario
