// Certificates and transit guides with their own page frame (Halvestre,
// Altrevo, TorvikBeef, PolvaneAlimentos): the rows, the memo after "OBS: "
// in slices filled with asterisks, lines of asterisks to the end of the
// body, and the layout's frame at the foot of every page.
#pragma once

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;

namespace sanitario {

enum class TLayoutProprio {
  HalvestreCertificado,
  TorvikBeefCertificado,
  PolvaneCertificado,
  HalvestreGuia,
  AltrevoGuia,
  TorvikBeefGuia,  // the alternative model when the form's ModeloGuiaAlternativo is not 0
  PolvaneGuia,
};

void ImprimeLayoutProprio(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form, TLayoutProprio layout);

}  // namespace sanitario
