// The Colvessa standalone-invoice form: goods above, services below.
#pragma once

class TF_Nota_Avulsa;
namespace prn {
class TRDprint;
}

void impressao_nota_avulsa_colvessa(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint);
