// The Caspelune standalone-invoice form; a selection of company 7 prints on
// the Nervalt form, one of company 3 on the Yundra form.
#pragma once

class TF_Nota_Avulsa;
namespace prn {
class TRDprint;
}

void impressao_nota_avulsa_caspelune(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint);
