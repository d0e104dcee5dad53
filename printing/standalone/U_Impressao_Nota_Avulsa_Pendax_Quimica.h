// The standalone-invoice form of the Pendax group's company 6, reached from
// the Pendax routine only.
#pragma once

class TF_Nota_Avulsa;
namespace prn {
class TRDprint;
}

void impressao_nota_avulsa_pendax_quimica(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint);
