// The Yundra standalone-invoice form (company 3 of Caspelune; no export of its own).
#pragma once

class TF_Nota_Avulsa;
namespace prn {
class TRDprint;
}

void impressao_nota_avulsa_yundra(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint);
