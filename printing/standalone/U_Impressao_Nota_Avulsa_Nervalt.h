// The Nervalt standalone-invoice form (company 7 of Caspelune; no export of its own).
#pragma once

class TF_Nota_Avulsa;
namespace prn {
class TRDprint;
}

void impressao_nota_avulsa_nervalt(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint);
