// What the duplicatas printed on the form's duplicata printer share: the
// emission date written out, the due date or "C/Apresen.", the amount in
// words in three pieces, and the printed mark of a title.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/datetime.h"

class TF_Nota_Faturada;

namespace bills {

// "05 DE MARÇO DE 2024": every letter of the month upper-cased.
std::string DiaMesAno(rtl::TDateTime data);
// The month's name upper-cased.
std::string MesMaiusculo(rtl::TDateTime data);
// "C/Apresen." when the title falls due on its emission day, else the due date.
std::string VencimentoOuApresentacao(rtl::TDateTime emissao, rtl::TDateTime vencimento);
// The amount in words followed by asterisks to the end of the third line, in
// three printer-safe upper-cased pieces of 43; the form's Extenso fields
// keep the last amount's.
std::vector<std::string> ExtensoPagina(TF_Nota_Faturada& form, double valor);
// The title printed: 'G' -> 'I', with no commit of its own (the host's
// transaction keeps it). A title already 'I' stays as it is.
void MarcaTitulo(double titulo);
// The title's page in the run's record of outcomes, under the title's
// invoice (or the title itself when it has none): not out (`impresso`
// false), or printed, stored or not.
void RegistraTitulo(double titulo, const std::string& numero, bool impresso, bool gravado);

}  // namespace bills
