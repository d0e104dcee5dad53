// The Tirolanz standalone-invoice form.
#pragma once

class TF_Nota_Avulsa;
namespace prn {
class TRDprint;
}

void impressao_nota_avulsa_tirolanz(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint);
