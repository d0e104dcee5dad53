#pragma once

class TF_Nota_Avulsa;
namespace prn {
class TRDprint;
}

// The Olvira form; a selection of company 3 goes to the Ombrix form.
void impressao_nota_avulsa_olvira(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint);
