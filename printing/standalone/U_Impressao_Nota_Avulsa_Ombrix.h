#pragma once

class TF_Nota_Avulsa;
namespace prn {
class TRDprint;
}

// The Ombrix form: goods and services, behind the print dialog, always in
// the preview; the company-3 form of the Drusenval group.
void impressao_nota_avulsa_ombrix(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint);

namespace standalone::ombrix {
void ImprimeNotasOmbrix(TF_Nota_Avulsa* form, prn::TRDprint* rd);
}
