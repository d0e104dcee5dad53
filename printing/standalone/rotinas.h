// The print routines of the standalone invoices, as the print exports call
// them (each with the host's arguments unchanged).
#pragma once

#include "printing/standalone/U_ImpressaoNotaAvulsaLudovenaNovo.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Caspelune.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Colvessa.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Hestowin.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_HestowinNorte.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Kelvorin.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Ludovena.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Marvique.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Mervaso.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Nervalt.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Pendax.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_PendaxGi.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Pendax_Quimica.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Saltrevo.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Tirolanz.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Varnholt.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Quorvel_Continuo.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Quorvel_Novalgo.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Quorvel_Oskaveli.h"
#include "printing/standalone/U_ImpressaoNotaAvulsaQuintelasVorsimba.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Ombrix.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Drusenval.h"
#include "printing/standalone/U_ImpressaoNotaAvulsaPelvo.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Olvira.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Yundra.h"

class TF_Nota_Avulsa;
namespace prn {
class TRDprint;
}

// The Quorvel family (one page per invoice) and the Bruxenal text file.
void impressao_nota_avulsa_quorvel(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint);
void impressao_nota_avulsa_quorvel_castrelo(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint);
void impressao_nota_avulsa_quorvel_bruvena(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint);
void ImpressaoNotaAvulsaUlmacenta(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint);
void impressao_nota_avulsa_bruxenal(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint);
