#pragma once

class TF_Nota_Avulsa;
namespace prn {
class TRDprint;
}

// The Drusenval form; a selection of company 3 goes to the Ombrix form.
void impressao_nota_avulsa_drusenval(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint);

namespace standalone::drusenval {

// The one-page forms of the group, the variants of one layout.
enum class TFormulario { Drusenval, Pelvo, Olvira, Quantidade };
void ImprimeNotas(TF_Nota_Avulsa* form, prn::TRDprint* rd, TFormulario formulario);

}  // namespace standalone::drusenval
