// The Pendax standalone-invoice form; a selection of the group's company 6
// goes to the Pendax_Quimica form.
#pragma once

class TF_Nota_Avulsa;
namespace prn {
class TRDprint;
}

void impressao_nota_avulsa_pendax(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint);
