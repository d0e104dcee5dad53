#pragma once

class TF_Nota_Avulsa;
namespace prn {
class TRDprint;
}

// The Novalgo plant's continuous form; companies 4 and 5 go to their plants' forms.
void impressao_nota_avulsa_quorvel_novalgo(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint);
