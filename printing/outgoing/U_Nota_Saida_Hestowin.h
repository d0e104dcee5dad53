// The Hestowin forms: one report per call, a page per invoice, each invoice
// numbered from its company's sequence under the lock (or with the host's
// number), marked once the report was delivered.
#pragma once

#include <string>

class TF_Nota_Faturada;

namespace saida::hestowin {

enum class TVariante { Hestowin, HestowinNorte, Quantidade };

// The refusal of a number given by the host for a selection of several invoices.
extern const char* const kNumeroUnico;

void ImprimeNotasHestowin(TF_Nota_Faturada** Form, TVariante variante);

// The number as the form prints it: Hestowin the last six digits of a
// longer number, else six digits with zeros in front.
std::string NumeroImpresso(TVariante variante, double numero);

}  // namespace saida::hestowin
