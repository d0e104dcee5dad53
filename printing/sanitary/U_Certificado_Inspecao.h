// Routines of the host certificate form's unit: the consignee and
// destination check, the line-break routine, and the page frames that the
// Mervaso, Melkir, Orquenta and Quessamar layouts call once per page.
#pragma once

#include <string>
#include <string_view>

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;

// Copies CONSIGNATARIO and DESTINO of the current Q_Relatorio row into
// ConsignatarioAtual and DestinoAtual; the first time on a form it also sets
// ConsignatarioDestinoDiferem (both differ from ConsignatarioAnterior and
// DestinoAnterior) and ConsignatarioDestinoVerificado.
void VerificaConsignatarioDestino(TF_Rel_Nota_Avulsa_Certificado_Inspecao& form);

// The text with every CR and LF among its first n characters made a blank,
// n being its length without surrounding blanks and control characters.
std::string TrocaQuebraLinha(std::string_view texto);

namespace sanitario {
// True when the installation's billing method (calculo_faturamento) is
// "METODO_C": the Mervaso and Melkir pages and frames move.
bool MetodoC();
}  // namespace sanitario

// The data blocks of the pre-printed forms, from the current Q_Relatorio
// row, the form's edits and shared fields; every column moved by the form's
// DeslocamentoColuna. They print only: no page turn, no field written.
void ImprimeMolduraMervaso(TF_Rel_Nota_Avulsa_Certificado_Inspecao& form);
void ImprimeMolduraMelkir(TF_Rel_Nota_Avulsa_Certificado_Inspecao& form);
void ImprimeMolduraOrquenta(TF_Rel_Nota_Avulsa_Certificado_Inspecao& form);
void ImprimeMolduraOrquentaGuia(TF_Rel_Nota_Avulsa_Certificado_Inspecao& form);
void ImprimeMolduraQuessamar(TF_Rel_Nota_Avulsa_Certificado_Inspecao& form);
