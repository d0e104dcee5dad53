// Sanitary certificate of the client firm Mervaso, and the short pages that
// it shares with the Melkir and Quessamar guides: the body of every page is
// printed here, the rest by the host form's frame of the document.
#pragma once

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;

void impressao_certificado_sanitario_mervaso(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);

namespace sanitario {

enum class TPaginaCurta { Mervaso, Melkir, Quessamar };
// Rows, a line of asterisks and up to three memo slices on pages of ten or
// twelve body lines, the frame of `pagina` on every page.
void ImprimePaginaCurta(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form, TPaginaCurta pagina);

}  // namespace sanitario
